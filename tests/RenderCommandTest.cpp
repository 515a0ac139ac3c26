// "vantor render" and "vantor zone": every view of the table in every format, arguments, the picture's size
// and layers in each format, the zone at a point; and the main window's map: redrawn only when it changes,
// the zone under the pointer, export.
#include "app/window/MainWindow.h"
#include "app/cli/MapCommands.h"
#include "graphics/EmfDocument.h"
#include "settings/Setup.h"
#include "ui/views/MapView.h"
#include "views/ViewTable.h"
#include "views/WorldMap.h"

#include "SettingsFixture.h"
#include "ZoneMapFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

using namespace zonemap_test;

namespace {

// Fixture for the command and window tests: on top of the settings fixture's data folder it copies
// the shipped languages and zones and writes a small world as zonemap.emf, so every test reads the
// same known zones.
class RenderCommandTest : public settings_test::SettingsFixture {
protected:
    // The base SetUp runs first because it provides the `data` folder the map is written into.
    // ResetMapState is called only after the file is in place.
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        const QByteArray map = SmallWorld();
        settings_test::WriteText(data + "zonemap.emf", map.toStdString());
        ResetMapState();
    }

    // Both streams are emptied before each call (the comma joins two statements), so checks see
    // only this call's output. The command's exit status is returned as it is.
    int Run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& args) {
        out.str(""), err.str("");
        return command(args, out, err);
    }

    // Hold the last command's standard output and error text; the next Run clears them.
    std::ostringstream out, err;
};

// Drops the alpha byte so a pixel can be compared with qRgb(...) & 0xFFFFFF whatever alpha the
// image stores.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// Channel sum from 0 to 765, used only to compare which of two pixels is darker.
int Brightness(QRgb c) {
    return qRed(c) + qGreen(c) + qBlue(c);
}

} // namespace

// The cases cover a missing view, an unknown view, a missing or dangling -o, an output extension
// outside the four formats, sizes and times the command refuses, and an option it does not take.
// Each must give status 2 and print the usage line.
TEST_F(RenderCommandTest, BadArgumentsGiveStatusTwoAndAMessage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"globe", "-o", "x.png"},
        {"map"},
        {"map", "-o"},
        {"map", "-o", Path("x.gif")},
        {"map", "--size", "12", "-o", Path("x.png")},
        {"map", "--size", "wide", "-o", Path("x.png")},
        {"map", "--at", "2026-03-20 14:46", "-o", Path("x.png")},
        {"map", "--at", "2026-02-30T14:46Z", "-o", Path("x.png")},
        {"map", "--shadows", "-o", Path("x.png")},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Run(RunRenderCommand, args), 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(err.str().find("usage: vantor render map"), std::string::npos);
    }
    // No failing run may leave the output file behind, even where its path was valid.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("x.png"))));
    // The zone command must refuse, with status 2, a missing point, a latitude without a
    // longitude, latitude 91, a non-numeric or out-of-range longitude, "now" as the time, and an
    // unknown option.
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {"--lat", "10"},
                                                                  {"--lat", "91", "--lon", "0"},
                                                                  {"--lat", "0", "--lon", "east"},
                                                                  {"--lat", "0", "--lon", "181"},
                                                                  {"--lat", "0", "--lon", "0", "--at", "now"},
                                                                  {"--where"}})
        EXPECT_EQ(Run(RunZoneCommand, args), 2);
}

// At size 720 the picture is 720 wide, with a 24-pixel strip above a map of half the width: 720 x
// 384.
TEST_F(RenderCommandTest, PictureHasTheStripAboveAMapOfHalfItsWidth) {
    const std::string file = Path("map.png");
    ASSERT_EQ(Run(RunRenderCommand, {"map", "--at", "2026-03-20T14:46Z", "--size", "720", "-o", file}), 0)
        << err.str();
    QImage image(QString::fromStdString(file));
    ASSERT_EQ(image.size(), QSize(720, 24 + 360));
    // Row 2 lies in the strip's upper half; more than 500 of its 720 pixels must be navy, which
    // leaves room for text.
    int navy = 0; // the upper half of the strip is navy where it carries no text
    for (int x = 0; x < 720; ++x) navy += At(image, x, 2) == (qRgb(0, 0, 128) & 0xFFFFFF);
    EXPECT_GT(navy, 500);
    // Sea at 2 S, 60 W (morning) in daylight; the same sea at 2 S, 140 E (night) darker.
    const QRect r = RectFromEdges(0, 24, 720, 384);
    const QPoint day = MapPoint(r, -60, -2), night = MapPoint(r, 140, -2);
    // The daylight sea point must be exactly the sea colour, while the night point must be more
    // than 60 darker in channel sum.
    EXPECT_EQ(At(image, day.x(), day.y()), qRgb(192, 255, 255) & 0xFFFFFF);
    EXPECT_LT(Brightness(At(image, night.x(), night.y())), Brightness(At(image, day.x(), day.y())) - 60);

    // With --no-strip the picture is just the 720 x 360 map, and with --no-shadows the night point
    // keeps the plain sea colour.
    ASSERT_EQ(Run(RunRenderCommand, {"map", "--at", "2026-03-20T14:46Z", "--size", "720", "--no-strip",
                                     "--no-shadows", "-o", file}),
              0);
    image.load(QString::fromStdString(file));
    ASSERT_EQ(image.size(), QSize(720, 360));
    const QRect plain = RectFromEdges(0, 0, 720, 360);
    const QPoint night2 = MapPoint(plain, 140, -2);
    EXPECT_EQ(At(image, night2.x(), night2.y()), qRgb(192, 255, 255) & 0xFFFFFF); // no night
    // No --at is given here; with --no-shadows the result does not depend on the time, and
    // --white-sea makes the sea point pure white.
    ASSERT_EQ(Run(RunRenderCommand, {"map", "--size", "720", "--white-sea", "--no-shadows", "-o", file}), 0);
    image.load(QString::fromStdString(file));
    const QPoint sea = MapPoint(RectFromEdges(0, 24, 720, 384), -40, -2);
    EXPECT_EQ(At(image, sea.x(), sea.y()), qRgb(255, 255, 255) & 0xFFFFFF);
}

// NightOpacity is 0 at 0, 36 at 20 and 100 at 100, and the sign of the strength does not matter.
// The loop checks it rises strictly at every step of 5; previous starts at -1 so the first value,
// 0, passes.
TEST_F(RenderCommandTest, NightFollowsTheSunShadowStrength) {
    EXPECT_EQ(NightOpacity(0), 0);
    EXPECT_NEAR(NightOpacity(20), 36, 1e-9);
    EXPECT_EQ(NightOpacity(100), 100);
    EXPECT_EQ(NightOpacity(-20), NightOpacity(20));
    double previous = -1;
    for (int s = 0; s <= 100; s += 5) {
        EXPECT_GT(NightOpacity(s), previous);
        previous = NightOpacity(s);
    }
}

// Each format is checked by the bytes the file starts with. EMF has no start string here and is
// instead loaded and must hold more than 100 records. The upper-case MAP.PNG must still be written
// as PNG.
TEST_F(RenderCommandTest, EveryFormatIsWritten) {
    const struct {
        const char* name;
        const char* start;
    } formats[] = {{"map.svg", "<?xml"}, {"map.pdf", "%PDF"}, {"map.emf", nullptr}, {"MAP.PNG", "\x89PNG"}};
    for (const auto& f : formats) {
        const std::string file = Path(f.name);
        ASSERT_EQ(Run(RunRenderCommand, {"map", "--at", "2026-01-08T18:30Z", "--size", "480", "-o", file}), 0)
            << f.name << err.str();
        const std::string bytes = settings_test::ReadText(file);
        if (f.start) {
            // rfind with position 0 finds the string only at the start, so a result of 0 means the
            // file begins with it.
            EXPECT_EQ(bytes.rfind(f.start, 0), 0u) << f.name;
        } else {
            EmfDocument document;
            std::string error;
            EXPECT_TRUE(document.LoadFromFile(file, error)) << error;
            EXPECT_GT(document.RecordCount(), 100u);
        }
    }
    // A folder that does not exist gives status 1, apart from the 2 of bad arguments.
    EXPECT_EQ(Run(RunRenderCommand, {"map", "-o", Path("no/such/folder/map.png")}), 1);
}

TEST_F(RenderCommandTest, ZoneAtAPointAsJson) {
    ASSERT_EQ(Run(RunZoneCommand, {"--lat", "51.5", "--lon", "-0.12", "--at", "2026-07-01T12:00Z", "--json"}),
              0)
        << err.str();
    EXPECT_NE(out.str().find("\"key\": \"UK\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"local\": \"2026-07-01T13:00:00\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"name\": \"UK, Ireland"), std::string::npos) << out.str();
    ASSERT_EQ(Run(RunZoneCommand, {"--lat", "35.7", "--lon", "139.7", "--at", "2026-07-01T12:00Z", "--json"}),
              0);
    EXPECT_NE(out.str().find("\"local\": \"2026-07-01T21:00:00\""), std::string::npos) << out.str();
    // Open sea and Antarctic points give keys SEA and ANT with an empty name and local time. The
    // whole output is compared, so key order and the two-space indent are part of the format; -90,
    // 180 checks the map's corner.
    for (const auto& [lat, lon, key] :
         {std::tuple{"0", "-30", "SEA"}, std::tuple{"-80", "10", "ANT"}, std::tuple{"-90", "180", "ANT"}}) {
        ASSERT_EQ(Run(RunZoneCommand, {"--lat", lat, "--lon", lon, "--json"}), 0);
        EXPECT_EQ(out.str(),
                  std::string("{\n  \"key\": \"") + key + "\",\n  \"name\": \"\",\n  \"local\": \"\"\n}\n");
    }
}

// ---- the main window -------------------------------------------------------------------------------------

namespace {

// Window fixture: the window's timer is stopped and UniversalClock returns `now`, so a test moves
// time by changing `now` and calling ClockTick itself.
class MapWindowTest : public RenderCommandTest {
protected:
    void SetUp() override {
        RenderCommandTest::SetUp();
        window = std::make_unique<MainWindow>();
        window->Clock().stop();
        window->UniversalClock = [this] { return now; };
        window->resize(900, 600);
        window->show();
        // The first tick draws; events are then processed until the map stops settling, or for at
        // most 5 seconds, so each test starts from a finished drawing.
        window->ClockTick();
        QElapsedTimer waited;
        waited.start();
        while (window->Map()->Settling() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    }
    // The window is destroyed before the base fixture's teardown runs.
    void TearDown() override {
        window.reset();
        RenderCommandTest::TearDown();
    }

    // The fixed UTC instant the window starts at; tests change its fields to move time.
    SYSTEMTIME now = UtcTime(2026, 3, 20, 14, 46);
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Ticks at seconds 1, 8 and so on up to 57 of the same minute must not redraw. The next minute
// gives exactly one more drawing. A changed SunShadow redraws within that minute and reaches the
// map's options as 60.
TEST_F(MapWindowTest, DrawsAgainOnlyWhenTheMinuteOrTheSettingsChange) {
    window->ClockTick();
    const int first = window->Map()->RenderCount();
    EXPECT_GE(first, 1);
    for (int second = 1; second < 59; second += 7) {
        now.wSecond = std::uint16_t(second);
        window->ClockTick();
    }
    EXPECT_EQ(window->Map()->RenderCount(), first);
    now.wMinute = 47, now.wSecond = 0;
    window->ClockTick();
    EXPECT_EQ(window->Map()->RenderCount(), first + 1);
    SunShadow = 60; // the setting changes: the night is drawn at the new strength
    window->ClockTick();
    EXPECT_EQ(window->Map()->RenderCount(), first + 2);
    EXPECT_EQ(window->Map()->Options().SunShadow, 60);
}

// The picture keeps the proportions MapPictureSize gives and fills either the view's width or its
// height. Map points are reckoned in picture coordinates and shifted by the picture's top-left
// into view coordinates. ZoneAtPoint takes picture coordinates directly, and a point above and
// left of the picture names no zone.
TEST_F(MapWindowTest, PictureKeepsItsProportionsAndNamesTheZoneUnderThePointer) {
    window->ClockTick();
    MapView* map = window->Map();
    const QRect r = map->PictureRect();
    EXPECT_EQ(r.height(), MapPictureSize(r.width(), true).height());
    EXPECT_TRUE(r.width() == map->width() || r.height() == map->height());
    EXPECT_EQ(map->Picture().size(), MapPictureSize(map->PictureWidth(), true));
    // London in the picture: the zone named, with its local time.
    const int strip = StripHeight(map->PictureWidth(), true);
    const QRect mapRect = RectFromEdges(0, strip, map->PictureWidth(), strip + map->PictureWidth() / 2);
    const QPoint london = MapPoint(mapRect, 0, 51.5) + r.topLeft();
    EXPECT_EQ(map->ZoneAt(london), "UK");
    // The map draws into the window's hit test: ZoneAtPoint answers in picture points alike.
    EXPECT_EQ(ZoneAtPoint(london.x() - r.left(), london.y() - r.top()), "UK");
    EXPECT_TRUE(window->ZoneStatusText("UK").startsWith("Zone: UK, Ireland"))
        << window->ZoneStatusText("UK").toStdString();
    // The status text ends with the local time, which for the UK point is the same 14:46 as the
    // fixed UTC instant.
    EXPECT_TRUE(window->ZoneStatusText("UK").endsWith("2:46:00 pm"))
        << window->ZoneStatusText("UK").toStdString();
    EXPECT_EQ(window->ZoneStatusText("SEA"), "Sea");
    EXPECT_EQ(map->ZoneAt(r.topLeft() - QPoint(5, 5)), "");
}

// The zone map's raster for the window's size is built at an idle moment after the first drawing at that
// size, not at the next minute's drawing.
TEST_F(MapWindowTest, TheRasterIsBuiltSoonAfterTheFirstDrawingAtASize) {
    window->ClockTick();
    const ZoneMapPicture* zones = window->Map()->ZonePicture();
    ASSERT_NE(zones, nullptr);
    // If the raster was already built there is nothing left to time, so the test is skipped rather
    // than failed.
    if (!zones->RasterWanted()) GTEST_SKIP() << "the raster was already built";
    QElapsedTimer waited;
    waited.start();
    // Events are processed in slices of up to 50 ms for at most 5 seconds. The raster must be
    // built within that time, but not sooner than 1.5 seconds.
    while (zones->RasterWanted() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(zones->RasterWanted());
    EXPECT_GE(waited.elapsed(), 1500); // not at once: a resize that goes on does not pay for it
}

TEST_F(MapWindowTest, ExportKeepsTheHitTestOnTheWindow) {
    window->ClockTick();
    QString error;
    const QString file = QString::fromStdString(Path("export.png"));
    // The export is written at the size MapPictureSize gives for the window's picture width.
    // Afterwards the point at 139.7 E, 35.7 N must still be found as JPN in the window.
    ASSERT_TRUE(window->ExportPicture(file, error)) << error.toStdString();
    EXPECT_EQ(QImageReader(file).size(), MapPictureSize(window->Map()->PictureWidth(), true));
    MapView* map = window->Map();
    const int strip = StripHeight(map->PictureWidth(), true);
    const QRect mapRect = RectFromEdges(0, strip, map->PictureWidth(), strip + map->PictureWidth() / 2);
    EXPECT_EQ(map->ZoneAt(MapPoint(mapRect, 139.7, 35.7) + map->PictureRect().topLeft()), "JPN");
}

// Every entry of the table of views, made through the one runner at its default size, gives a picture with
// something drawn on it in each of the four formats.
TEST_F(RenderCommandTest, EveryViewOfTheTableRendersSomethingInEveryFormat) {
    // The shipped vantor.ini is copied in so every view reads full settings.
    std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    for (const ViewEntry& view : ViewTable()) {
        for (const char* format : {"png", "svg", "pdf", "emf"}) {
            const std::string file = Path(view.Name + "." + format);
            ASSERT_EQ(Run(RunRenderCommand, {view.Name, "--at", "2026-03-20T14:46Z", "-o", file}), 0)
                << view.Name << ": " << err.str();
            QFile written(QString::fromStdString(file));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file;
            const QByteArray bytes = written.readAll();
            const std::string what = view.Name + "." + format;
            if (std::string(format) == "png") {
                QImage image;
                ASSERT_TRUE(image.loadFromData(bytes)) << what;
                // A view whose default height is 0 is only checked for width; any other view must
                // match its default size exactly.
                if (view.DefaultSize.height() > 0) {
                    EXPECT_EQ(image.size(), view.DefaultSize) << what;
                }
                EXPECT_EQ(image.width(), view.DefaultSize.width()) << what;
                std::set<QRgb> colours;
                // Every seventh pixel in each direction is sampled, stopping once 3 distinct
                // colours are found; fewer than 3 counts as blank.
                for (int y = 0; y < image.height() && colours.size() < 3; y += 7)
                    for (int x = 0; x < image.width() && colours.size() < 3; x += 7)
                        colours.insert(image.pixel(x, y));
                EXPECT_GE(colours.size(), 3u) << what << " is blank";
            } else if (std::string(format) == "svg") {
                // An SVG must contain at least one path, polyline, text or image element. A PDF
                // must start with its header and exceed 2000 bytes. An EMF must load and hold more
                // than 20 records.
                EXPECT_GT(bytes.count("<path") + bytes.count("<polyline") + bytes.count("<text") +
                              bytes.count("<image"),
                          0)
                    << what;
            } else if (std::string(format) == "pdf") {
                EXPECT_TRUE(bytes.startsWith("%PDF")) << what;
                EXPECT_GT(bytes.size(), 2000) << what;
            } else {
                EmfDocument document;
                std::string error;
                ASSERT_TRUE(document.LoadFromFile(file, error)) << what << ": " << error;
                EXPECT_GT(document.RecordCount(), 20u) << what;
            }
        }
    }
}

// The map the command draws follows the user's settings as the window's does: the night's strength and the
// font of the hour strip.
// The star file's note (lines skipped) is the picture's to give and the command's to tell, once.
TEST_F(RenderCommandTest, TheStarFilesNoteIsToldByTheCommand) {
    const std::string stars = Path("stars.csv");
    settings_test::WriteText(
        stars, "ra_deg,dec_deg,mag,bv,name\n101.2872,-16.7161,-1.44,0.009,Sirius\n400,10,3,,\n");
    std::string error;
    const auto picture = FindView("stars")->Make(
        [&] {
            ViewRequest request;
            request.Values["--stars"] = stars;
            return request;
        }(),
        error);
    ASSERT_TRUE(picture) << error;
    const std::vector<std::string> note = {stars + ": 1 line was not a star and skipped (the first: line 3)"};
    // The picture keeps the note and adds nothing to messages; only the render command passes it
    // on, exactly once.
    EXPECT_EQ(picture->Notes(), note);
    EXPECT_TRUE(messages.empty()); // the view shows nothing itself
    ASSERT_EQ(Run(RunRenderCommand, {"stars", "--stars", stars, "--size", "200", "-o", Path("stars.png")}), 0)
        << err.str();
    EXPECT_EQ(messages, note);
}

TEST_F(RenderCommandTest, WorldAndPlaceMapsShowTheSeaBedAsTheSettingsSay) {
    for (const char* name : {"terrain256.bmp", "vantor.ini"})
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + name, data + name);
    const auto render = [&](const std::string& view, const std::string& setting) {
        const std::string file = Path("m.png");
        EXPECT_EQ(Run(RunRenderCommand, {view, "--at", "2026-03-20T14:46Z", "--size", "720", "--no-shadows",
                                         "--no-strip", "--set", setting, "-o", file}),
                  0)
            << err.str();
        return QImage(QString::fromStdString(file));
    };
    const QRect r = RectFromEdges(0, 0, 720, 360);
    // Two sea points at 30 N: one at 43 W, which must draw brighter with the sea bed on, and one
    // at 60 W for comparison.
    const QPoint ridge = MapPoint(r, -43, 30), plain = MapPoint(r, -60, 30);
    for (const std::string view : {"map", "places"}) {
        const QImage flat = render(view, "show sea bed=no"), floor = render(view, "show sea bed=yes");
        // With the sea bed off the point is plain sea colour in both views. With it on, the point
        // differs from that colour and is brighter than the 60 W point.
        EXPECT_EQ(At(flat, ridge.x(), ridge.y()), qRgb(192, 255, 255) & 0xFFFFFF) << view;
        EXPECT_NE(At(floor, ridge.x(), ridge.y()), qRgb(192, 255, 255) & 0xFFFFFF) << view;
        EXPECT_GT(Brightness(At(floor, ridge.x(), ridge.y())), Brightness(At(floor, plain.x(), plain.y())))
            << view;
    }
}

TEST_F(RenderCommandTest, RenderMapFollowsTheUsersNightStrengthAndFont) {
    std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    const auto render = [&](const std::string& setting) {
        const std::string file = Path("m.png");
        // --no-moon is passed to every render so the night point's brightness depends on the sun
        // shadow setting alone.
        EXPECT_EQ(Run(RunRenderCommand, {"map", "--at", "2026-03-20T14:46Z", "--size", "720", "--no-moon",
                                         "--set", setting, "-o", file}),
                  0)
            << err.str();
        return QImage(QString::fromStdString(file));
    };
    const QRect r = RectFromEdges(0, 24, 720, 384);
    const QPoint night = MapPoint(r, 140, -2), day = MapPoint(r, -60, -2);
    const QImage none = render("sun shadow=0"), usual = render("sun shadow=20"),
                 full = render("sun shadow=100");
    // Shadow strength leaves the daylight point unchanged, while the night point gets darker from
    // 0 to 20 to 100.
    EXPECT_EQ(At(none, day.x(), day.y()), At(full, day.x(), day.y()));
    EXPECT_LT(Brightness(At(usual, night.x(), night.y())), Brightness(At(none, night.x(), night.y())));
    EXPECT_LT(Brightness(At(full, night.x(), night.y())), Brightness(At(usual, night.x(), night.y())));

    const QImage serif = render("font=Liberation Serif");
    // Only the top 24 rows, the strip, are compared: a different font must change them.
    EXPECT_NE(usual.copy(0, 0, 720, 24), serif.copy(0, 0, 720, 24)); // the strip's words in the other font
}
