// The sea bed: the bounded reader and the writer of palette BMPs, the shipped picture, the world map's sea
// with and without it (raster, replay and vector drawing), and the options that follow the settings.
#include "views/SeaBed.h"

#include "SettingsFixture.h"
#include "ZoneMapFixture.h"

#include "app/window/MainWindow.h"
#include "foundation/DataFolder.h"
#include "graphics/BmpFile.h"
#include "graphics/PainterCanvas.h"
#include "places/TimeZone.h"
#include "ui/views/MapView.h"
#include "views/MapGeometry.h"
#include "views/MapPicture.h"
#include "views/WorldMap.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace zonemap_test;

namespace {

const std::string ShippedSeaBed = std::string(VANTOR_SOURCE_DATA_DIR) + SeaBedFileName;

// A small bitmap whose rows need padding: 5 x 3 pixels of a palette of 7 colours.
IndexedBitmap SmallBitmap() {
    IndexedBitmap b;
    b.Width = 5, b.Height = 3;
    for (int i = 0; i < 7; ++i) b.Palette.push_back(Rgb(10 * i, 20 * i, 30 * i));
    for (int i = 0; i < 15; ++i) b.Pixels.push_back(std::uint8_t(i % 7));
    return b;
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

int Lightness(QRgb c) {
    return 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c);
}

TtimeZone& Zones() {
    static TtimeZone zones(std::string(VANTOR_SOURCE_DATA_DIR) + "timezone.ini");
    return zones;
}

std::shared_ptr<ZoneMapPicture> ShippedZoneMap() {
    static std::shared_ptr<ZoneMapPicture> picture = [] {
        auto loaded = std::make_shared<ZoneMapPicture>();
        std::string error;
        EXPECT_TRUE(loaded->LoadFromFile(std::string(VANTOR_SOURCE_DATA_DIR) + "zonemap.emf", error))
            << error;
        return loaded;
    }();
    return picture;
}

std::shared_ptr<const SeaBedPicture> ShippedPicture() {
    static std::shared_ptr<const SeaBedPicture> picture = [] {
        IndexedBitmap bitmap;
        std::string error;
        EXPECT_TRUE(ReadIndexedBmpFile(ShippedSeaBed, bitmap, error)) << error;
        return std::make_shared<const SeaBedPicture>(std::move(bitmap));
    }();
    return picture;
}

// The zone map alone (no strip, no shadows), W x W / 2, with or without the sea bed.
enum class Drawing { Raster, Replay };
QImage ZonesOnly(int width, std::shared_ptr<const SeaBedPicture> seaBed, Drawing drawing,
                 bool whiteSea = false) {
    QImage image(width, width / 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    MapPictureOptions options;
    options.Strip = options.Shadows = options.Moon = false;
    options.WhiteSea = whiteSea;
    options.SeaBed = std::move(seaBed);
    SetZoneMapRasterCache(drawing == Drawing::Raster);
    {
        PainterCanvas canvas(&image);
        DrawMapPicture(canvas, width, CurrentViewContext(UtcTime(2026, 3, 20, 14, 46), &Zones()),
                       ShippedZoneMap(), options);
    }
    SetZoneMapRasterCache(true);
    return image;
}

QRgb At(const QImage& image, double longitude, double latitude) {
    const QPoint p = MapPoint(RectFromEdges(0, 0, image.width(), image.height()), longitude, latitude);
    return image.pixel(p);
}

} // namespace

// ---- the BMP reader and writer ---------------------------------------------------------------------------

TEST(SeaBedBmp, WrittenBitmapsReadBackBottomUpAndTopDown) {
    const IndexedBitmap small = SmallBitmap();
    std::vector<std::uint8_t> bytes = EncodeIndexedBmp(small);
    ASSERT_EQ(bytes.size(), 14u + 40 + 7 * 4 + 3 * 8); // rows of 5 padded to 8
    IndexedBitmap read;
    std::string error;
    ASSERT_TRUE(DecodeIndexedBmp(bytes, read, error)) << error;
    EXPECT_EQ(read, small);
    // The same rows stored top-down (a negative height) give the same picture.
    Put32(bytes, 22, std::uint32_t(-3));
    const std::size_t rows = 14 + 40 + 7 * 4;
    std::vector<std::uint8_t> flipped(bytes.begin(), bytes.begin() + std::ptrdiff_t(rows));
    for (int r = 2; r >= 0; --r)
        flipped.insert(flipped.end(), bytes.begin() + std::ptrdiff_t(rows + 8 * r),
                       bytes.begin() + std::ptrdiff_t(rows + 8 * r + 8));
    ASSERT_TRUE(DecodeIndexedBmp(flipped, read, error)) << error;
    EXPECT_EQ(read, small);
    // What breaks the rules is not written.
    IndexedBitmap bad = small;
    bad.Pixels[4] = 7; // beyond the palette
    EXPECT_TRUE(EncodeIndexedBmp(bad).empty());
}

TEST(SeaBedBmp, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<std::uint8_t> good = EncodeIndexedBmp(SmallBitmap());
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason; // a part of the message
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a BMP"},
        {"signature", [](auto& b) { b[0] = 'P'; }, "not a BMP"},
        {"cut short", [](auto& b) { b.resize(b.size() - 5); }, "file size"},
        {"grown", [](auto& b) { b.push_back(0); }, "file size"},
        {"cut and size field fixed",
         [](auto& b) { b.resize(b.size() - 8), Put32(b, 2, std::uint32_t(b.size())); }, "past the end"},
        {"header size", [](auto& b) { Put32(b, 14, 12); }, "information header"},
        {"no width", [](auto& b) { Put32(b, 18, 0); }, "size of 0 x"},
        {"huge height", [](auto& b) { Put32(b, 22, 1u << 30); }, "pixels (1 to"},
        {"planes", [](auto& b) { b[26] = 2; }, "planes"},
        {"24 bits", [](auto& b) { b[28] = 24; }, "bits a pixel"},
        {"compressed", [](auto& b) { Put32(b, 30, 1); }, "compressed"},
        {"palette count", [](auto& b) { Put32(b, 46, 300); }, "palette of 300"},
        {"palette over the pixels", [](auto& b) { Put32(b, 46, 0); }, "overlaps"},
        {"pixels offset", [](auto& b) { Put32(b, 10, 0xFFFFFF00u); }, "past the end"},
        {"image size field", [](auto& b) { Put32(b, 34, 5); }, "bytes of pixels"},
        {"pixel beyond the palette", [](auto& b) { b[14 + 40 + 7 * 4 + 1] = 200; }, "names colour 200"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        IndexedBitmap read = SmallBitmap();
        std::string error;
        EXPECT_FALSE(DecodeIndexedBmp(bytes, read, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(read, IndexedBitmap()) << c.what;
    }
}

TEST(SeaBedBmp, FileReaderNamesTheFileAndRefusesWhatIsNoFile) {
    const QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    IndexedBitmap read;
    std::string error;
    EXPECT_FALSE(ReadIndexedBmpFile(folder, read, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(ReadIndexedBmpFile(folder + "/none.bmp", read, error));
    EXPECT_NE(error.find("none.bmp: missing"), std::string::npos) << error;
    settings_test::WriteText(folder + "/text.bmp", "BM is how it starts, but that is all");
    EXPECT_FALSE(ReadIndexedBmpFile(folder + "/text.bmp", read, error));
    EXPECT_EQ(error.rfind(folder + "/text.bmp: ", 0), 0u) << error;
}

// ---- the shipped picture ---------------------------------------------------------------------------------

TEST(SeaBedShipped, PictureIsAPaletteWorldWhoseRidgesAreLighterThanTheDeepPlains) {
    const IndexedBitmap& b = ShippedPicture()->Bitmap();
    ASSERT_EQ(b.Width, 1350);
    ASSERT_EQ(b.Height, 675);
    EXPECT_EQ(b.Palette.size(), 256u);
    const auto lightness = [&](double longitude, double latitude) {
        const int x = int((longitude + 180) / 360 * b.Width), y = int((90 - latitude) / 180 * b.Height);
        const Colour c = b.Palette[b.Pixels[std::size_t(y) * b.Width + x]];
        return Lightness(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    };
    // The Mid-Atlantic Ridge and the abyssal plains either side of it.
    EXPECT_GT(lightness(-43, 30), 4 * lightness(-60, 30) + 10000);
    EXPECT_GT(lightness(-46, 20), 4 * lightness(-40, 20) + 10000);
    // The shelf round the British Isles is lighter than the deep Atlantic west of it.
    EXPECT_GT(lightness(-7, 50), lightness(-25, 50));
}

// ---- the map's sea ---------------------------------------------------------------------------------------

TEST(SeaBedMap, SeaShowsTheFloorAndEveryOtherPixelKeepsItsColour) {
    const Colour flatSea = Rgb(192, 255, 255);
    for (const Drawing drawing : {Drawing::Raster, Drawing::Replay}) {
        SCOPED_TRACE(drawing == Drawing::Raster ? "raster" : "replay");
        const QImage flat = ZonesOnly(1920, nullptr, drawing);
        const QImage bed = ZonesOnly(1920, ShippedPicture(), drawing);
        // Land (the zones, Antarctica) is never taken from the picture: a pixel that is not sea without the
        // sea bed is the same with it. Along the coasts the replay's clip may take a pixel the flat sea
        // covers only in part, so a few are allowed there (7 at this size).
        int changedLand = 0, seaPixels = 0;
        for (int y = 0; y < flat.height(); ++y)
            for (int x = 0; x < flat.width(); ++x) {
                const bool sea = flat.pixel(x, y) == ToRgb(flatSea);
                seaPixels += sea;
                changedLand += !sea && bed.pixel(x, y) != flat.pixel(x, y);
            }
        EXPECT_GT(seaPixels, flat.width() * flat.height() / 2);
        EXPECT_LE(changedLand, drawing == Drawing::Raster ? 0 : 20);
        // The sea shows the floor: the ridge lighter than the plain beside it; the land its zone colour.
        EXPECT_EQ(At(flat, -43, 30), ToRgb(flatSea));
        EXPECT_NE(At(bed, -43, 30), ToRgb(flatSea));
        EXPECT_GT(Lightness(At(bed, -43, 30)), Lightness(At(bed, -60, 30)));
        EXPECT_EQ(At(bed, 20, 20), At(flat, 20, 20)); // the Sahara
        EXPECT_NE(At(bed, 20, 20), ToRgb(SeaBedColour(Rgb(200, 160, 100), flatSea)));
    }
}

TEST(SeaBedMap, WhiteSeaWinsAndDeepColoursTintTheFloor) {
    const QImage white = ZonesOnly(720, ShippedPicture(), Drawing::Raster, true);
    EXPECT_EQ(At(white, -43, 30), qRgb(255, 255, 255));
    const QImage usual = ZonesOnly(720, ShippedPicture(), Drawing::Raster);
    DeepColours = true;
    const QImage deep = ZonesOnly(720, ShippedPicture(), Drawing::Raster);
    DeepColours = false;
    EXPECT_LT(qRed(At(deep, -43, 30)), qRed(At(usual, -43, 30))); // toward (128, 255, 255)
    EXPECT_EQ(At(deep, 20, 20), At(usual, 20, 20));
}

TEST(SeaBedMap, TintRunsFromADeeperBlueToTheSeaColour) {
    for (const Colour sea : {Rgb(192, 255, 255), Rgb(128, 255, 255)}) {
        const QRgb abyss = ToRgb(SeaBedColour(Rgb(1, 4, 47), sea)),
                   ridge = ToRgb(SeaBedColour(Rgb(20, 40, 100), sea)),
                   shelf = ToRgb(SeaBedColour(Rgb(60, 120, 200), sea));
        EXPECT_LT(Lightness(abyss), Lightness(ridge));
        EXPECT_LT(Lightness(ridge), Lightness(shelf));
        EXPECT_EQ(shelf, ToRgb(sea)); // the shallows are the sea colour, never lighter
        EXPECT_EQ(ToRgb(SeaBedColour(Rgb(255, 255, 255), sea)), ToRgb(sea));
        EXPECT_LT(qRed(abyss), qGreen(abyss)); // still a sea: blue and green above red
        EXPECT_LT(qGreen(abyss), qBlue(abyss));
    }
}

TEST(SeaBedMap, VectorPagesShowTheFloorThroughTheSeaOutline) {
    // A picture device that is not an image: the sea bed is drawn at its own size through the outline of
    // the last "SEA" areas, and the land stays the zones' own.
    QPicture recording;
    {
        QPainter painter(&recording);
        PainterCanvas canvas(painter);
        ASSERT_EQ(canvas.DrawingTarget(), Canvas::Target::Vector);
        MapPictureOptions options;
        options.Strip = options.Shadows = options.Moon = false;
        options.SeaBed = ShippedPicture();
        DrawMapPicture(canvas, 1440, CurrentViewContext(UtcTime(2026, 3, 20, 14, 46), &Zones()),
                       ShippedZoneMap(), options);
    }
    QImage page(1440, 720, QImage::Format_RGB32);
    page.fill(Qt::black);
    {
        QPainter painter(&page);
        painter.drawPicture(0, 0, recording);
    }
    const QImage flat = ZonesOnly(1440, nullptr, Drawing::Replay);
    EXPECT_NE(At(page, -43, 30), ToRgb(Rgb(192, 255, 255)));
    EXPECT_GT(Lightness(At(page, -43, 30)), Lightness(At(page, -60, 30)));
    EXPECT_EQ(At(page, 20, 20), At(flat, 20, 20));
    EXPECT_EQ(At(page, 0, -80), qRgb(255, 255, 255)); // Antarctica
}

// ---- the data folder's picture and the settings ----------------------------------------------------------

using SeaBedDataFolderTest = settings_test::SettingsFixture;

TEST_F(SeaBedDataFolderTest, MapOptionsTakeTheDataFoldersPictureWhenTheSettingsShowTheSeaBed) {
    const std::string file = data + SeaBedFileName;
    ViewContext context;
    context.ShowSeaBed = true;
    std::string error;

    EXPECT_EQ(MapOptionsOf(context).SeaBed, nullptr);
    EXPECT_EQ(DataFolderSeaBed(error), nullptr);
    EXPECT_EQ(error, "The sea-bed picture " + file + " is missing");

    std::filesystem::copy_file(ShippedSeaBed, file);
    const MapPictureOptions shown = MapOptionsOf(context);
    ASSERT_NE(shown.SeaBed, nullptr);
    EXPECT_EQ(shown.SeaBed->Size(), QSize(1350, 675));
    EXPECT_TRUE(MapOptionsOf(context) == shown); // read once: the same picture while the file stays
    EXPECT_EQ(MapOptionsOf(context, {"--white-sea"}).SeaBed, nullptr);
    context.ShowSeaBed = false;
    EXPECT_EQ(MapOptionsOf(context).SeaBed, nullptr);
    EXPECT_TRUE(SeaBedOffered());

    // Damaged: refused with its reason, the option not offered, the map's sea flat.
    std::filesystem::resize_file(file, 1000);
    context.ShowSeaBed = true;
    EXPECT_EQ(MapOptionsOf(context).SeaBed, nullptr);
    EXPECT_EQ(DataFolderSeaBed(error), nullptr);
    EXPECT_NE(error.find("The sea-bed picture cannot be read: " + file + ": "), std::string::npos) << error;
    EXPECT_FALSE(SeaBedOffered());
}

TEST_F(SeaBedDataFolderTest, WindowShowsTheFloorOrSaysOnceWhyNot) {
    CopyShippedLanguagesAndZones();
    const std::string file = data + SeaBedFileName;
    const struct {
        const char* what;
        const char* setting;
        bool damaged;
        bool floorShown;
        bool told;
    } cases[] = {
        {"good", "yes", false, true, false},
        {"damaged", "yes", true, false, true},
        {"damaged, not shown", "no", true, false, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file);
        std::filesystem::copy_file(ShippedSeaBed, file);
        if (c.damaged) std::filesystem::resize_file(file, 3000);
        settings_test::WriteText(data + "vantor.ini",
                                 std::string("[default]\nshow sea bed=") + c.setting + "\n");
        MainWindow window;
        window.Clock().stop();
        window.UniversalClock = [] { return UtcTime(2026, 1, 26, 12); };
        window.ClockTick();
        EXPECT_EQ(window.Map()->Options().SeaBed != nullptr, c.floorShown) << c.what;
        const QString message = window.statusBar()->currentMessage();
        EXPECT_EQ(message.contains("The sea-bed picture cannot be read"), c.told)
            << c.what << ": " << message.toStdString();
        window.statusBar()->clearMessage();
        window.ClockTick();
        EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty()) << c.what; // said once
    }
}
