// EMF files we write, rendered by LibreOffice: the shapes land where our own drawing puts them.
// Runs only with VANTOR_LIBREOFFICE_TESTS=1 and soffice installed (not part of the normal test run).
#include "graphics/EmfCanvas.h"
#include "graphics/EmfPlayer.h"
#include "graphics/PainterCanvas.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 100 x 50 mm picture in tenths of a millimetre: coloured shapes at known places on white.
QByteArray Picture() {
    EmfReferenceDevice device;
    device.pixels = QSize(1920, 1080);
    device.millimetres = QSizeF(508, 285.75);
    EmfCanvas c(device, RectFromEdges(0, 0, 10000, 5000));
    const int viewport = int(std::lround(device.PixelsPerMm() * 25.4 * 10));
    c.SetMapMode(MapMode::Anisotropic);
    c.SetWindowExt(2540, 2540);
    c.SetViewportExt(viewport, viewport);
    c.SetPen(Pen::Null());
    c.SetPen(Pen::Solid(0x808080));
    c.Polyline({{0, 0}, {1000, 0}, {1000, 500}, {0, 500}, {0, 0}}); // a grey frame to find the picture by
    c.SetPen(Pen::Null());
    c.SetBrush(Brush::Solid(0x0000FF)); // red
    c.Rectangle(50, 50, 300, 250);
    c.SetBrush(Brush::Solid(0x00FF00)); // green
    c.Ellipse(400, 50, 650, 250);
    c.SetBrush(Brush::Solid(0xFF0000)); // blue
    c.Polygon({{700, 250}, {950, 250}, {825, 50}});
    c.SetPen(Pen::Solid(0, 20));
    c.MoveTo(50, 400);
    c.LineTo(950, 400);
    c.SetBkMode(BkMode::Transparent);
    Font font;
    font.height = -60;
    c.SetFont(font);
    c.TextOut(60, 420, QStringLiteral("Qor"));
    return c.Finish();
}

} // namespace

TEST(CanvasLibreOffice, RendersOurShapesInPlace) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (qgetenv("VANTOR_LIBREOFFICE_TESTS") != "1" || soffice.isEmpty())
        GTEST_SKIP() << "set VANTOR_LIBREOFFICE_TESTS=1 with LibreOffice installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("picture.emf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = Picture();
    file.write(bytes);
    file.close();
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(soffice,
                  {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                   QStringLiteral("--outdir"), dir.path(), file.fileName()});
    ASSERT_TRUE(process.waitForFinished(120000));
    QImage image(dir.filePath(QStringLiteral("picture.png")));
    ASSERT_FALSE(image.isNull()) << process.readAllStandardError().toStdString();
    // LibreOffice places the picture on a page: find it by its frame, the outermost non-white pixels.
    QRect frame;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) frame = frame.united(QRect(x, y, 1, 1));
    ASSERT_GT(frame.width(), 100);
    EXPECT_NEAR(double(frame.width()) / frame.height(), 2.0, 0.05);
    // Sample at fractions of the picture: centres of the shapes, and white between them.
    auto at = [&](double fx, double fy) {
        return image
                   .pixelColor(frame.left() + int(fx * frame.width()), frame.top() + int(fy * frame.height()))
                   .rgb() &
               0xFFFFFF;
    };
    // Our own player, into a picture of the same size, gives the same colours at the same places.
    EmfDocument doc;
    std::string error;
    ASSERT_TRUE(doc.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "picture", error));
    QImage ours(frame.size(), QImage::Format_RGB32);
    ours.fill(Qt::white);
    {
        PainterCanvas canvas(&ours);
        PlayEmf(canvas, doc, RectFromEdges(0, 0, ours.width(), ours.height()), true);
    }
    auto oursAt = [&](double fx, double fy) {
        return ours.pixelColor(int(fx * ours.width()), int(fy * ours.height())).rgb() & 0xFFFFFF;
    };
    for (const auto& [fx, fy] :
         {std::pair{0.175, 0.3}, {0.525, 0.3}, {0.825, 0.35}, {0.36, 0.3}, {0.5, 0.8}, {0.5, 0.7}})
        EXPECT_EQ(at(fx, fy), oursAt(fx, fy)) << fx << ", " << fy;
    EXPECT_EQ(at(0.175, 0.3), 0xFF0000u) << "red rectangle";
    EXPECT_EQ(at(0.525, 0.3), 0x00FF00u) << "green ellipse";
    EXPECT_EQ(at(0.825, 0.35), 0x0000FFu) << "blue triangle";
    EXPECT_EQ(at(0.36, 0.3), 0xFFFFFFu) << "white between";
    EXPECT_EQ(at(0.5, 0.8), 0x000000u) << "the 2 mm line";
    EXPECT_EQ(at(0.5, 0.7), 0xFFFFFFu) << "white above the line";
}
