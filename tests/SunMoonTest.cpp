// The sun and moon panel: sky and glow by altitude, the moon's phase and its limb angle, the discs and the
// offsets on one scale (eclipses that happen and one that does not), the earth's shadow, the titles, small
// views, the frame, and "render sunmoon".
#include "SettingsFixture.h"

#include "app/cli/MapCommands.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "settings/Setup.h"
#include "ui/views/PanelFrames.h"
#include "views/SunMoon.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

constexpr double PI = std::numbers::pi;

// A daytime sky with the sun 30 degrees up, the moon 60 degrees of azimuth away, 37.6 percent lit
// and its bright limb at π/2, plus the four words the titles use; each test copies it and changes
// only the fields it checks.
SunMoonValues SampleSky() {
    SunMoonValues v;
    v.SunAltitude = 30, v.SunAzimuth = 180;
    v.MoonAltitude = 20, v.MoonAzimuth = 120;
    v.MoonGeoAltitude = 19.2, v.MoonGeoAzimuth = 120.3;
    v.SunDiameter = 0.0093, v.MoonDiameter = 0.0090, v.MoonParallax = 0.0166;
    v.MoonIllumination = 37.6;
    v.LimbAngle = PI / 2;
    v.SunWord = "Sun", v.WaxingWord = "Waxing moon", v.WaningWord = "Waning moon", v.BelowWord = "Below";
    return v;
}

// Masks off the top byte so a Format_RGB32 pixel compares equal to a plain 0xRRGGBB constant.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(SunMoon, SkyShadeFollowsTheSunsAltitude) {
    struct Case {
        double altitude;
        Colour expected;
    };
    const Colour sky = Colours::SkyBlue;
    // Black from -10 degrees down and the full sky colour from 5 degrees up, with -2.5 degrees
    // checking one shade in between.
    for (const Case& c : {Case{-30, Colours::Black}, Case{-10, Colours::Black}, Case{-2.5, Rgb(64, 96, 128)},
                          Case{5, sky}, Case{40, sky}})
        EXPECT_EQ(SkyShade(c.altitude, sky), c.expected) << c.altitude;
}

TEST(SunMoon, GlowRunsFromWhiteThroughRedToBlackWithoutAJump) {
    struct Case {
        double altitude;
        Colour expected;
    };
    // The red falls linearly from 255 at -3 to 0 at -8: at -5.5, halfway, 127.5 rounds to 128, and
    // -3.01 already gives 254, so there is no step at -3. Green and blue fall the same way between
    // 2 and -3: at -1 they are 255 × 0.4 = 102.
    for (const Case& c : {Case{10, Colours::White}, Case{2, Colours::White}, Case{-1, Rgb(255, 102, 102)},
                          Case{-3, Colours::Red}, Case{-3.01, Rgb(254, 0, 0)}, Case{-5.5, Rgb(128, 0, 0)},
                          Case{-8, Colours::Black}, Case{-40, Colours::Black}})
        EXPECT_EQ(GlowColour(c.altitude), c.expected) << c.altitude;
}

TEST(SunMoon, LimbAngleFacesTheSunInEachQuadrant) {
    struct Case {
        double sunAltitude, sunAzimuth, expected;
    };
    // The moon at altitude 0, azimuth 180; the sun 10 degrees away in four directions.
    for (const Case& c :
         {Case{10, 180, 0}, Case{0, 190, PI / 2}, Case{-10, 180, PI}, Case{0, 170, -PI / 2}}) {
        // The moon is fixed at altitude 0, azimuth 180. The sun straight above gives 0, below
        // gives π, and a larger azimuth gives +π/2.
        const double angle = LimbAngleOf(c.sunAltitude, c.sunAzimuth, 0, 180);
        // The remainder modulo 2π folds the difference into [-π, π], so -π/2 and 3π/2 count as the
        // same angle.
        EXPECT_NEAR(std::remainder(angle - c.expected, 2 * PI), 0, 1e-6)
            << c.sunAltitude << " " << c.sunAzimuth;
    }
}

TEST(SunMoon, ShadowPolygonLiesOppositeTheBrightLimb) {
    struct Case {
        double limb;
        int dx, dy; // the sign of the dark part's centroid from the centre
    };
    for (const Case& c : {Case{0, 0, 1}, Case{PI / 2, -1, 0}, Case{PI, 0, -1}, Case{-PI / 2, 1, 0}}) {
        // The polygon has 181 points. Their mean offset from the centre (1000, 1000) shows which
        // side the dark part lies on; at limb 0 it lies below, since screen y grows downward.
        const std::vector<QPoint> points = MoonShadowPolygon(1000, 1000, 1000, c.limb, 50);
        ASSERT_EQ(points.size(), 181u);
        double sx = 0, sy = 0;
        for (const QPoint& p : points) sx += p.x() - 1000, sy += p.y() - 1000;
        sx /= 181, sy /= 181;
        // Reduces the mean to -1, 0 or 1, with a dead band of ±100 so that an axis the dark part
        // is centred on reads as zero.
        EXPECT_EQ((sx > 100) - (sx < -100), c.dx) << c.limb;
        EXPECT_EQ((sy > 100) - (sy < -100), c.dy) << c.limb;
    }
}

TEST(SunMoon, PhasePixelsByLimbAngleAndSize) {
    struct Case {
        double limb, q, f;
        QRgb left, right, edge; // at x 60, 140 and 40 on the middle row of a 200-pixel square
    };
    const QRgb white = 0xFFFFFF, grey = 0xDCDCDC, red = 0xFF0000;
    // π/2 lights the right half and -π/2 the left. An unknown limb angle draws a full white disc.
    // q 0 is all grey and q 100 all white. With f = 50 the disc shrinks, so x = 40 stays outside
    // it.
    for (const Case& c :
         {Case{PI / 2, 50, 100, grey, white, grey}, Case{-PI / 2, 50, 100, white, grey, white},
          Case{LimbAngleUnknown, 50, 100, white, white, white}, Case{PI / 2, 0, 100, grey, grey, grey},
          Case{PI / 2, 100, 100, white, white, white}, Case{PI / 2, 50, 50, grey, white, red}}) {
        QImage image(200, 200, QImage::Format_RGB32);
        // The red fill marks any pixel the disc does not cover.
        image.fill(Qt::red);
        {
            PainterCanvas canvas(&image);
            DrawMoonPhase(canvas, 0, 0, 200, 200, false, c.f, c.limb, c.q);
        }
        EXPECT_EQ(At(image, 60, 100), c.left) << c.limb << " q " << c.q << " f " << c.f;
        EXPECT_EQ(At(image, 140, 100), c.right) << c.limb << " q " << c.q << " f " << c.f;
        EXPECT_EQ(At(image, 40, 100), c.edge) << c.limb << " q " << c.q << " f " << c.f;
    }
}

TEST(SunMoon, DiscsAndOffsetsShareOneScale) {
    SunMoonValues v = SampleSky();
    // 0.4 degrees of azimuth × cos 30° = 0.3464 degrees of true separation.
    v.MoonAltitude = 30, v.MoonAzimuth = 180.4; // 0.4 degrees of azimuth at altitude 30: 0.3464 degrees apart
    Temf recorder;
    const SunMoonLayout layout = RecordSunMoon(recorder, v, QSize(650, 300));
    const double scale = SkyBoxScale(v.PanelScale);
    // Each disc's radius is its diameter in radians, halved, times the box scale, then rounded:
    // 0.0093 / 2 × scale for the sun.
    EXPECT_EQ(layout.SunRadius, std::lround(0.0093 / 2 * scale));
    EXPECT_EQ(layout.MoonRadius, std::lround(0.0090 / 2 * scale));
    ASSERT_EQ(layout.Boxes.size(), 2u);
    ASSERT_TRUE(layout.Boxes[0].Other);
    // Other is the other body's offset inside this box; the sun's box comes first.
    const double apart = std::hypot(layout.Boxes[0].Other->x(), layout.Boxes[0].Other->y());
    EXPECT_NEAR(apart, 0.3464 * PI / 180 * scale, 2);
    EXPECT_GT(layout.Boxes[0].Other->x(), 0); // the moon east of the sun: to the right
    ASSERT_TRUE(layout.Boxes[1].Other);
    // The moon's box holds the sun at the exact mirror of the moon's offset in the sun's box.
    EXPECT_EQ(*layout.Boxes[1].Other, -*layout.Boxes[0].Other);
    // The umbra's radius is the moon's parallax minus the fixed angle written here, times the same
    // scale, rounded.
    EXPECT_EQ(layout.Umbra, std::lround((0.0166 - 0.004712388980384689777) * scale));
    // Far from each other: neither box shows the other body.
    v.MoonAzimuth = 60;
    v.MoonAltitude = -50;
    // With the moon 120 degrees of azimuth away and 50 degrees below the horizon, neither box has
    // an Other.
    const SunMoonLayout apartLayout = RecordSunMoon(recorder, v, QSize(650, 300));
    EXPECT_FALSE(apartLayout.Boxes[0].Other);
    EXPECT_FALSE(apartLayout.Boxes[1].Other);
}

TEST(SunMoon, TitlesAndTheBelowTheHorizonText) {
    struct Case {
        double moonAltitude;
        bool waxing;
        std::string title;
        bool below;
    };
    for (const Case& c :
         {Case{-0.6, true, "Waxing moon (38%)", true}, Case{-0.4, false, "Waning moon (38%)", false}}) {
        SunMoonValues v = SampleSky();
        v.SunAltitude = -20; // a black sky and white grid lines; the grey text stands apart
        v.MoonAltitude = c.moonAltitude;
        v.MoonWaxing = c.waxing;
        Temf recorder;
        const SunMoonLayout layout = RecordSunMoon(recorder, v, QSize(650, 300));
        EXPECT_EQ(layout.Boxes[1].Title, c.title);
        EXPECT_EQ(layout.Boxes[0].Title, "Sun");
        const SunMoonPicture picture(v, QSize(650, 300));
        QImage image(650, 300, QImage::Format_RGB32);
        {
            PainterCanvas canvas(&image);
            const ViewContext context;
            picture.Draw(canvas, image.rect(), context);
        }
        // The moon box's top band (page units y1 + 30 to y1 + 200 of a 1750-unit page).
        const SkyBox& box = layout.Boxes[1];
        // Converts page units to pixels: for example, 200 units × 300 / 1750 ≈ 34 pixels.
        const double k = 300.0 / 1750;
        int grey = 0;
        for (int y = int((box.Y1 + 30) * k); y < int((box.Y1 + 200) * k); ++y)
            for (int x = int(box.X1 * k) + 2; x < int(box.X2 * k) - 2; ++x) {
                const QRgb p = At(image, x, y);
                // Counts mid greys only, with equal channels between 121 and 229, so the black sky
                // and the white grid are left out; the 2-pixel inset from the box sides keeps its
                // edges out of the count.
                if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 120 && qRed(p) < 230) ++grey;
            }
        // More than 20 grey pixels in the band counts as the text being drawn.
        EXPECT_EQ(grey > 20, c.below) << c.moonAltitude << ": " << grey;
    }
}

TEST(SunMoon, PanelIsRedrawnOnlyWhenWhatItShowsChanges) {
    struct Case {
        // A pointer to a member lets one loop nudge each field in turn.
        double SunMoonValues::*field;
        double change;
        bool same;
    };
    // Each pair brackets a field's tolerance: a sun altitude change of 0.01 is ignored and one of
    // 0.1 is not; likewise 0.02 and 0.2 for moon azimuth, 0.2 and 1 for illumination, and 0.001
    // and 0.02 radians for the limb angle.
    for (const Case& c :
         {Case{&SunMoonValues::SunAltitude, 0.01, true}, Case{&SunMoonValues::SunAltitude, 0.1, false},
          Case{&SunMoonValues::MoonAzimuth, 0.02, true}, Case{&SunMoonValues::MoonAzimuth, 0.2, false},
          Case{&SunMoonValues::MoonIllumination, 0.2, true}, Case{&SunMoonValues::MoonIllumination, 1, false},
          Case{&SunMoonValues::LimbAngle, 0.001, true}, Case{&SunMoonValues::LimbAngle, 0.02, false}}) {
        const SunMoonValues a = SampleSky();
        SunMoonValues b = a;
        b.*c.field += c.change;
        EXPECT_EQ(SameShownSky(a, b), c.same) << c.change;
    }
    SunMoonValues words = SampleSky();
    words.SunWord = "Sonne";
    // A different word alone makes the sky count as changed, even with every number equal.
    EXPECT_FALSE(SameShownSky(SampleSky(), words));
}

TEST(SunMoon, SmallViewsNeitherHangNorDrawBoxes) {
    Temf recorder;
    // Views too narrow, or with a zero side, return without any boxes; 650 by 300 is enough for
    // both.
    for (const QSize size : {QSize(1, 400), QSize(100, 300), QSize(0, 10), QSize(10, 0)})
        EXPECT_TRUE(RecordSunMoon(recorder, SampleSky(), size).Boxes.empty()) << size.width();
    EXPECT_EQ(RecordSunMoon(recorder, SampleSky(), QSize(650, 300)).Boxes.size(), 2u);
}

namespace {

class SunMoonHolderTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The shipped languages, zones and settings are copied into the fixture's data folder so
        // the render command can find places such as Nairobi by name.
        CopyShippedLanguagesAndZones();
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    }
    QJsonObject Render(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        // Expects exit code 0, prints the error stream on failure, and parses standard output as
        // one JSON object.
        EXPECT_EQ(RunRenderCommand(args, out, err), 0) << err.str();
        return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    }
    static double Length(const QJsonValue& point) {
        const QJsonArray a = point.toArray();
        return std::hypot(a[0].toDouble(), a[1].toDouble());
    }
};

} // namespace

TEST_F(SunMoonHolderTest, EclipsesShowExactlyWhenThereIsOne) {
    // Nairobi, 17 February 2026 at 14:15 UT: the moon passes near the sun without covering it.
    QJsonObject nairobi = Render({"sunmoon", "--place", "Nairobi", "--at", "2026-02-17T14:15Z", "--json"});
    QJsonObject radii = nairobi["radii"].toObject();
    const double apart = Length(nairobi["offsets"].toObject()["moon_in_sun"]);
    // An offset larger than the sum of the radii means the discs neither touch nor overlap.
    EXPECT_GT(apart, radii["sun"].toDouble() + radii["moon"].toDouble());
    // Dividing the offset by SkyBoxScale(4) and converting to degrees recovers the true
    // separation.
    EXPECT_NEAR(apart / SkyBoxScale(4) * 180 / PI, 0.635, 0.01); // the true separation in degrees
    // Los Angeles in the total lunar eclipse of 3 March 2026 at 11:33 UT: the moon deep in the umbra.
    QJsonObject la = Render({"sunmoon", "--place", "Los Angeles", "--at", "2026-03-03T11:33Z", "--json"});
    radii = la["radii"].toObject();
    const double shadow = Length(la["offsets"].toObject()["shadow"]);
    // The moon's disc lies wholly inside the umbra's circle.
    EXPECT_LT(shadow + radii["moon"].toDouble(), radii["umbra"].toDouble());
    EXPECT_NEAR(shadow / SkyBoxScale(4) * 180 / PI, 0.37, 0.05);
}

TEST_F(SunMoonHolderTest, PanelShowsTheTicksOwnMoonAfterAPlaceChange) {
    Tsetup setup;
    setup.SetZoneFile(data + "timezone.ini");
    settings_test::WriteText(
        data + "vantor.ini",
        "[default]\nlocations=1\ncurrent=1\n\n[location 1]\nlabel=London\nzone=GMT\nlong=0\nlat=51.5\n");
    setup.Start(data + "vantor.ini");
    setup.SetClock(UtcTime(2026, 1, 26, 12));
    setup.LocationFrame->ShowLocation(1); // the rise and set search leaves the engine at its last trial
    // The illumination shown with no decimals.
    EXPECT_EQ(FloatText(0, setup.MoonIllumination), "54");
    Temf recorder;
    // The values are taken from the setup's own moon, so the title must read the same 54%.
    const SunMoonValues values = SunMoonValuesOf(setup, PanelScreen{});
    EXPECT_EQ(RecordSunMoon(recorder, values, QSize(650, 300)).Boxes[1].Title,
              Translate(Word::WaxingMoon) + " (54%)");

    TSunMoon panel(nullptr, &setup, PanelScreen{1920, 1080, 1});
    panel.view->resize(650, 300);
    panel.Redraw();
    // Redraw does nothing until Ready is set.
    EXPECT_EQ(panel.RedrawCount(), 0); // not Ready
    panel.Ready = 1;
    panel.RedrawIfChanged();
    // The second call finds nothing changed and does not draw.
    panel.RedrawIfChanged();
    EXPECT_EQ(panel.RedrawCount(), 1);
    EXPECT_EQ(panel.Picture.size(), QSize(650, 300));
    // Five minutes move the sky beyond the tolerances, so the next call redraws.
    setup.SetClock(UtcTime(2026, 1, 26, 12, 5));
    panel.RedrawIfChanged();
    EXPECT_EQ(panel.RedrawCount(), 2);
    QObject* clicked = nullptr;
    // The handler receives the panel itself as the sender.
    panel.OnViewClick = [&](QObject* sender) { clicked = sender; };
    panel.viewClick();
    EXPECT_EQ(clicked, &panel);
}
