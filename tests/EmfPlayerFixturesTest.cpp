// EMF files written by Inkscape and LibreOffice play in our player as those programs show them: the
// colours at known places of the SVG pictures they were made from.
#include "graphics/EmfPlayer.h"
#include "graphics/PainterCanvas.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct Spot {
    double xMm, yMm; // in the SVG picture
    QRgb colour;
};

struct Fixture {
    const char* file;
    double originMm; // where the file's frame starts in the SVG picture (both axes)
    std::vector<Spot> spots;
};

const QRgb White = qRgb(255, 255, 255), Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255),
           Green = qRgb(0, 160, 0), Line = qRgb(0, 128, 0), Yellow = qRgb(255, 255, 0),
           Magenta = qRgb(255, 0, 255);

const std::vector<Spot> ShapeSpots = {{60, 65, Red},    {30, 80, Red},   {150, 30, Blue},  {130, 30, Blue},
                                      {155, 85, Green}, {20, 20, White}, {100, 30, White}, {150, 55, White}};
const std::vector<Spot> BitmapSpots = {{15, 15, Red},     {35, 15, Green}, {15, 35, Blue},  {35, 35, Yellow},
                                       {75, 75, Magenta}, {91, 91, White}, {60, 60, White}, {75, 10, Line},
                                       {95, 25, Line},    {75, 25, White}};

const Fixture Fixtures[] = {
    {"shapes-inkscape.emf", 0, ShapeSpots},
    {"shapes-libreoffice.emf", 5.98, ShapeSpots},
    {"bitmap-inkscape.emf", 0, BitmapSpots},
    {"bitmap-libreoffice.emf", 3.95, BitmapSpots},
};

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// The picture played over a white image of five pixels to a millimetre of its frame.
QImage Render(const EmfDocument& doc, double& pixelsPerMm) {
    const EmfRectL& f = doc.Header().Frame;
    pixelsPerMm = 5;
    const int width = int(std::lround((f.Right - f.Left) / 100.0 * pixelsPerMm));
    const int height = int(std::lround((f.Bottom - f.Top) / 100.0 * pixelsPerMm));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        PlayEmf(canvas, doc, RectFromEdges(0, 0, width, height), true);
    }
    return image;
}

} // namespace

TEST(EmfPlayerFixtures, ColoursLandWhereTheSvgHasThem) {
    for (const Fixture& fixture : Fixtures) {
        EmfDocument doc;
        std::string error;
        ASSERT_TRUE(doc.LoadFromFile(std::string(VANTOR_FIXTURES_DIR "emf/") + fixture.file, error)) << error;
        double perMm = 0;
        const QImage image = Render(doc, perMm);
        for (const Spot& spot : fixture.spots) {
            const int x = int((spot.xMm - fixture.originMm) * perMm),
                      y = int((spot.yMm - fixture.originMm) * perMm);
            ASSERT_TRUE(image.valid(x, y)) << fixture.file << " " << spot.xMm << "," << spot.yMm;
            EXPECT_TRUE(Near(image.pixel(x, y), spot.colour))
                << fixture.file << " at " << spot.xMm << "," << spot.yMm << " mm: " << std::hex
                << image.pixel(x, y);
        }
    }
}

TEST(EmfPlayerFixtures, TextAndDashesShow) {
    for (const char* file : {"shapes-inkscape.emf", "shapes-libreoffice.emf"}) {
        EmfDocument doc;
        std::string error;
        ASSERT_TRUE(doc.LoadFromFile(std::string(VANTOR_FIXTURES_DIR "emf/") + file, error)) << error;
        const double origin = std::string(file) == "shapes-libreoffice.emf" ? 5.98 : 0;
        double perMm = 0;
        const QImage image = Render(doc, perMm);
        // "Vantor" in 12 mm letters from (125, 75): dark pixels in its box, none just above it.
        auto darkIn = [&](double x0, double y0, double x1, double y1) {
            int dark = 0;
            for (int y = int((y0 - origin) * perMm); y < int((y1 - origin) * perMm); ++y)
                for (int x = int((x0 - origin) * perMm); x < int((x1 - origin) * perMm); ++x)
                    if (image.valid(x, y) && qGray(image.pixel(x, y)) < 80) ++dark;
            return dark;
        };
        EXPECT_GT(darkIn(125, 66, 165, 75), 300) << file;
        EXPECT_EQ(darkIn(125, 58, 165, 64), 0) << file;
        if (origin == 0) {
            // The dashed line along y = 97 mm: dark and light stretches alternate.
            int changes = 0;
            bool wasDark = false;
            for (int x = int(10 * perMm); x < int(190 * perMm); ++x) {
                const bool dark = qGray(image.pixel(x, int(97 * perMm))) < 80;
                changes += dark != wasDark;
                wasDark = dark;
            }
            EXPECT_GT(changes, 40) << file;
        }
    }
}
