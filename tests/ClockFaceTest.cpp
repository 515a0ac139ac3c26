// The clock face: hands by the local time, numerals, the moon's rectangle, the arch, the dial file's
// safety, the state's name of an unknown zone, the composed clock's pixels and "render clock" and "moon".
#include "SettingsFixture.h"

#include "app/cli/MapCommands.h"
#include "foundation/IniStore.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "views/ClockFace.h"
#include "ui/views/PanelFrames.h"
#include "views/SunMoon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(ClockFace, HandsPointByTheLocalTime) {
    struct Case {
        double hours;
        double second, minute, hour; // degrees
    };
    for (const Case& c : {Case{15.5, 0, 180, 105}, Case{0 + 30 / 3600.0, 180, 3, 0.25}, Case{-1, 0, 0, 330},
                          Case{12, 0, 0, 0}, Case{9.75, 0, 270, 292.5}}) {
        const HandSet hands = HandsFor(c.hours, 72, RectFromEdges(0, 0, 1000, 1000));
        EXPECT_NEAR(hands.Second.AngleDeg, c.second, 1e-6) << c.hours;
        EXPECT_NEAR(std::fmod(hands.Minute.AngleDeg, 360), c.minute, 1e-6) << c.hours;
        EXPECT_NEAR(std::fmod(hands.Hour.AngleDeg, 360), c.hour, c.hours >= 0 && c.hours < 1 ? 0.25 : 1e-6)
            << c.hours;
    }
    const HandSet hands = HandsFor(15.5, 72, RectFromEdges(0, 0, 1000, 1000));
    EXPECT_DOUBLE_EQ(hands.Second.Length, 360);
    EXPECT_DOUBLE_EQ(hands.Minute.Length, 324);
    EXPECT_DOUBLE_EQ(hands.Hour.Length, 252);
    EXPECT_EQ(hands.Second.Tip, QPoint(500, 140));
    EXPECT_EQ(hands.Minute.Tip, QPoint(500, 824));
}

// The window's hands, set pixel by pixel through a one-bit mask, are the hands the painter draws: every
// hand direction (level, upright, steep and shallow), several clock sizes, dark and light dials.
TEST(ClockFace, HandsThroughMasksEqualHandsPainted) {
    QImage mask;
    for (const int side : {97, 312, 640}) {
        for (const double hours : {0.0, 3.0, 6.5, 9.25, 7.7225, 1.9999, 4.0833, 10.55, 11.999}) {
            ClockValues values;
            values.LocalHours = hours;
            values.StateName = "Standard time";
            values.Background = side == 312 ? Colours::White : Colours::Black;
            QImage painted(side, side, QImage::Format_RGB32);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    painted.setPixel(x, y, qRgb(x * 255 / side, y * 255 / side, 90));
            QImage masked = painted.copy();
            {
                PainterCanvas canvas(&painted);
                DrawHands(canvas, painted.rect(), values);
            }
            DrawHandsOnImage(masked, mask, values);
            EXPECT_EQ(masked, painted) << side << " px at " << hours << " h";
        }
    }
}

TEST(ClockFace, NumeralsAndTheirPlaces) {
    struct Case {
        int i;
        bool roman;
        std::string text;
        QPoint at;
    };
    for (const Case& c :
         {Case{4, true, "IV", QPoint(16062, 12800)}, Case{9, true, "IX", QPoint(3000, 9300)},
          Case{12, true, "XII", QPoint(10000, 2300)}, Case{3, false, "3", QPoint(17000, 9300)},
          Case{6, false, "6", QPoint(10000, 16300)}}) {
        EXPECT_EQ(DialNumeral(c.i, c.roman), c.text);
        EXPECT_EQ(DialNumeralPosition(c.i), c.at) << c.i;
    }
}

TEST(ClockFace, MoonRectangleIsCentredAndFollowsThePixelAspect) {
    EXPECT_EQ(MoonRectangle(0, 0, 300, 300, 1), RectFromEdges(68, 68, 232, 232));
    EXPECT_EQ(MoonRectangle(0, 0, 300, 300, 1.1), RectFromEdges(68, 68, 232, 248));
    EXPECT_EQ(MoonRectangle(100, 50, 300, 250, 1), RectFromEdges(145, 95, 255, 205));
}

TEST(ClockFace, ComposedClockShowsTheSecondHandAndTheMoon) {
    ClockValues values;
    values.LocalHours = 15.5;
    values.LimbAngle = LimbAngleUnknown; // the moon fully lit
    Temf dial, moon;
    RecordDial(dial, false, "Arial");
    RecordMoonPicture(moon, values.LimbAngle, 50);
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        PainterCanvas canvas(&image);
        ComposeClock(canvas, 300, dial, moon, values);
    }
    EXPECT_EQ(At(image, 150, 100), 0xC00000u); // the second hand, red (192, 0, 0), straight up
    EXPECT_EQ(At(image, 100, 150), 0xFFFFFFu); // the lit moon left of the hub
    EXPECT_EQ(At(image, 2, 2), 0x000000u);     // the background
    EXPECT_EQ(At(image, 179, 41), 0x0040A0u);  // the ring between XII and I, in the accent colour
}

namespace {

class ClockFaceHolderTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        settings_test::WriteText(data + "vantor.ini",
                                 "[default]\nlocations=1\ncurrent=1\nclock face=vantor.ini\n"
                                 "\n[location 1]\nlabel=London\nzone=UK\nlong=0\nlat=51.5\n");
        setup = std::make_unique<Tsetup>();
        setup->SetZoneFile(data + "timezone.ini");
        setup->Start(data + "vantor.ini");
        setup->SetClock(UtcTime(2026, 1, 26, 15, 30));
        setup->LocationFrame->ShowLocation(1);
    }
    void TearDown() override {
        setup.reset();
        SettingsFixture::TearDown();
    }
    std::unique_ptr<Tsetup> setup;
};

} // namespace

TEST_F(ClockFaceHolderTest, DialIsWrittenOnlyToItsOwnFileAndShowsWhenTheWriteFails) {
    const std::string settings = settings_test::ReadText(data + "vantor.ini");
    TclockFace clock(nullptr, true, setup->Zones.get(), setup.get(), PanelScreen{1920, 1080, 1});
    EXPECT_EQ(settings_test::ReadText(data + "vantor.ini"), settings);
    EmfDocument written;
    std::string error;
    ASSERT_TRUE(written.LoadFromFile(data + "clock.emf", error)) << error;
    EXPECT_TRUE(messages.empty());
    // A folder in the dial file's place: the write fails, is reported, and the dial is still there.
    std::filesystem::remove(data + "clock.emf");
    std::filesystem::create_directory(data + "clock.emf");
    clock.BuildDial(false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Write file failed: " + data + "clock.emf");
    EXPECT_FALSE(clock.DialPicture.Document().Empty());
    EXPECT_EQ(clock.RomanNumerals, 0);
    EXPECT_EQ(settings_test::ReadText(data + "vantor.ini"), settings);
}

TEST_F(ClockFaceHolderTest, UnknownZoneShowsTwelveWithoutAStateName) {
    ClockValues known = ClockValuesOf(*setup, *setup->Zones, PanelScreen{});
    EXPECT_FALSE(known.StateName.empty());
    EXPECT_NEAR(known.LocalHours, 15.5, 1e-9);
    setup->Zones->CurrentKey = "NOWHERE";
    const ClockValues unknown = ClockValuesOf(*setup, *setup->Zones, PanelScreen{});
    EXPECT_EQ(unknown.StateName, "");
    EXPECT_EQ(unknown.LocalHours, 0);
}

TEST_F(ClockFaceHolderTest, FaceShowsTheClockThroughTheArch) {
    TclockFace clock(nullptr, false, setup->Zones.get(), setup.get(), PanelScreen{1920, 1080, 1}, false);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(data + "clock.emf")));
    clock.face->resize(100, 200);
    const auto paint = [&] {
        QImage shown(100, 200, QImage::Format_RGB32);
        QPainter painter(&shown);
        clock.facePaint(painter);
        return shown;
    };
    // Before the clock is composed: only the background.
    QImage shown = paint();
    for (const QPoint p : {QPoint(50, 20), QPoint(50, 150), QPoint(50, 100)})
        EXPECT_EQ(At(shown, p.x(), p.y()), 0u);
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    clock.ClockPicture = red;
    shown = paint();
    EXPECT_EQ(At(shown, 50, 20), 0u); // the top quarter: background only
    EXPECT_EQ(At(shown, 50, 48), 0u);
    EXPECT_EQ(At(shown, 50, 60), 0xFF0000u);  // inside the half circle
    EXPECT_EQ(At(shown, 50, 190), 0xFF0000u); // the rectangle below it
    EXPECT_EQ(At(shown, 2, 150), 0u);         // left of the arch
    EXPECT_EQ(At(shown, 12, 70), 0u);         // outside the circle, above its centre line
    // On a device of two pixels per point the face is made in the device's pixels: the arch's edge lies at
    // twice the coordinates, with no blurred step between background and clock.
    QImage sharp(200, 400, QImage::Format_RGB32);
    sharp.setDevicePixelRatio(2);
    {
        QPainter painter(&sharp);
        clock.facePaint(painter);
    }
    EXPECT_EQ(clock.Picture.size(), QSize(200, 400));
    EXPECT_EQ(At(sharp, 100, 40), 0u);
    EXPECT_EQ(At(sharp, 100, 96), 0u);
    EXPECT_EQ(At(sharp, 100, 120), 0xFF0000u);
    EXPECT_EQ(At(sharp, 100, 380), 0xFF0000u);
    EXPECT_EQ(At(sharp, 4, 300), 0u);
    EXPECT_EQ(At(sharp, 24, 140), 0u);
    // The composed clock: the dial's raster kept per size.
    BackgroundColour = Colours::Black;
    clock.BuildMoonPicture();
    clock.ComposeClockPicture(300);
    EXPECT_EQ(clock.ClockPicture.size(), QSize(300, 300));
    EXPECT_EQ(At(clock.ClockPicture, 179, 41), 0x0040A0u);
    EXPECT_EQ(clock.DialBuilds(), 1);
    QObject* clicked = nullptr;
    clock.OnViewClick = [&](QObject* sender) { clicked = sender; };
    clock.faceClick();
    EXPECT_EQ(clicked, &clock);
}

// A square face as large as the composed clock takes a shortcut (the clock with the arch's surround laid
// over it); it must give the very pixels of the clip-and-stretch composition, on any background.
TEST_F(ClockFaceHolderTest, SquareFaceShortcutMatchesTheClippedComposition) {
    TclockFace clock(nullptr, false, setup->Zones.get(), setup.get(), PanelScreen{1920, 1080, 1}, false);
    for (const Colour background : {Colours::Black, Rgb(30, 60, 90)}) {
        BackgroundColour = background;
        clock.face->resize(151, 151);
        clock.BuildMoonPicture();
        clock.ComposeClockPicture(151);
        QImage shown(151, 151, QImage::Format_RGB32);
        {
            QPainter painter(&shown);
            clock.facePaint(painter);
        }
        QImage expected(151, 151, QImage::Format_RGB32);
        {
            PainterCanvas canvas(&expected);
            canvas.SetPen(Pen::Null());
            canvas.SetBrush(Brush::Solid(background));
            canvas.FillRect(0, 0, 151, 151);
            canvas.BeginPath();
            canvas.Polygon(ArchPolygon(151, 151));
            canvas.EndPath();
            canvas.SelectClipPath(ClipMode::And);
            canvas.SetStretchMode(StretchMode::Halftone);
            canvas.StretchBitmap(RectFromEdges(0, 0, 151, 151), clock.ClockPicture, QRect(0, 0, 151, 151));
            canvas.RemoveClip();
        }
        EXPECT_EQ(shown, expected) << "background " << background;
        EXPECT_EQ(At(shown, 2, 140), ToQColor(background).rgb() & 0xFFFFFFu); // left of the arch
    }
    BackgroundColour = Colours::Black;
}

// The dial with the moon is kept between ticks; a clock that lived through a change of the moon must show
// what a new one shows.
TEST_F(ClockFaceHolderTest, KeptDialAndMoonFollowTheMoon) {
    TclockFace kept(nullptr, false, setup->Zones.get(), setup.get(), PanelScreen{1920, 1080, 1}, false);
    kept.BuildMoonPicture();
    kept.ComposeClockPicture(200);
    const QImage before = kept.ClockPicture;
    setup->SetClock(UtcTime(2026, 2, 2, 15, 30)); // a week on: another phase, the hands where they were
    kept.BuildMoonPicture();
    kept.ComposeClockPicture(200);
    TclockFace fresh(nullptr, false, setup->Zones.get(), setup.get(), PanelScreen{1920, 1080, 1}, false);
    fresh.BuildMoonPicture();
    fresh.ComposeClockPicture(200);
    EXPECT_NE(kept.ClockPicture, before);
    EXPECT_EQ(kept.ClockPicture, fresh.ClockPicture);
}

TEST_F(ClockFaceHolderTest, RenderClockAndMoonGiveTheirNumbersAndWriteNothing) {
    setup.reset();
    const auto before = settings_test::SnapshotOf(data);
    std::ostringstream out, err;
    ASSERT_EQ(
        RunRenderCommand({"clock", "--at", "2026-01-26T15:30:00Z", "--set", "roman numerals=yes", "--json"},
                         out, err),
        0)
        << err.str();
    const QJsonObject clock = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    EXPECT_EQ(clock["hours"].toDouble(), 3.5);
    EXPECT_EQ(clock["hands"].toObject()["hour"].toObject()["angle_deg"].toDouble(), 105);
    EXPECT_EQ(clock["numerals"].toArray()[3].toArray()[0].toString(), "IV");
    out.str("");
    ASSERT_EQ(
        RunRenderCommand({"moon", "--limb-angle", "1.5707963", "--illumination", "50", "--json"}, out, err),
        0);
    const QJsonObject moon = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    EXPECT_EQ(moon["shadow"].toArray().size(), 181);
    ASSERT_EQ(RunRenderCommand({"clock", "--at", "2026-01-26T15:30:00Z", "-o", Path("clock.png")}, out, err),
              0);
    EXPECT_EQ(QImage(QString::fromStdString(Path("clock.png"))).size(), QSize(300, 300));
    EXPECT_EQ(settings_test::SnapshotOf(data), before);
    EXPECT_NE(MoonPhasePicture(LimbAngleUnknown, 50).Json().find("\"shadow\": null"), std::string::npos);
    EXPECT_EQ(RunRenderCommand({"moon", "--limb-angle", "7", "--json"}, out, err), 2);
}
