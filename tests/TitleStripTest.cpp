// The title strip: the page by screen, font sizes, colours by background, the maker line, the day of the
// year, the fitting of the place's name, small views, the picture's pixels, the frame and "render title".
#include "SettingsFixture.h"

#include "app/cli/MapCommands.h"
#include "foundation/IniStore.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "ui/views/PanelFrames.h"
#include "views/TitleStrip.h"

#include <QImage>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// The tests below derive their expected numbers from these values. The short label keeps the name
// at its full 212 points.
TitleValues SampleValues() {
    TitleValues v;
    v.Label = "London";
    v.Time = "12:00:10";
    v.Date = "Monday  26 January 2026";
    v.Place = "51 30 N  0 7 W";
    v.SunTimes = "Sunrise: 7:48   Sunset: 16:38";
    v.MoonTimes = "Moonrise: 10:43   Moonset: 2:39";
    v.Maker = "Qor";
    return v;
}

// Returns null for a line the layout left out, so callers must know which lines exist.
const TitleLine* LineOf(const TitleLayout& layout, int number) {
    for (const TitleLine& line : layout.Lines)
        if (line.Line == number) return &line;
    return nullptr;
}

} // namespace

// The page height depends only on the screen height for wide screens. For example, 1080 * 175 /
// 600 = 315 px, so 1920x1080 and 2560x1080 get the same result.
TEST(TitleStrip, PageHeightByScreenKeepsEveryLineOnThePage) {
    struct Case {
        int width, height, t, pageMm;
    };
    // 4:3 and 5:4 keep the nominal height; wide screens are held at 175/600 of the screen height.
    for (const Case& c : {Case{800, 600, 175, 175}, Case{1024, 768, 231, 180}, Case{1280, 1024, 359, 210},
                          Case{1920, 1080, 315, 175}, Case{2560, 1080, 315, 175}}) {
        const PanelScreen screen{c.width, c.height, 1};
        EXPECT_EQ(PanelPageHeightPx(screen), c.t) << c.width << "x" << c.height;
        EXPECT_EQ(PanelPageHeightMm(screen), c.pageMm) << c.width << "x" << c.height;
        TitleValues v = SampleValues();
        v.Screen = screen;
        Temf recorder;
        const TitleLayout layout = RecordTitle(recorder, v, QSize(1000, 250));
        for (const TitleLine& line : layout.Lines)
            EXPECT_LT(line.Y + line.SizePt * 96 / 72, layout.PageHeightMm * 10) << line.Line;
    }
}

TEST(TitleStrip, FontSizesFollowTheScreenWidth) {
    struct Case {
        int points, screenWidth, expected;
    };
    // At 800 pixels wide the size is kept. At 1024 and 1920 it falls to about 85% of the points,
    // rounded: 250 becomes 212 and 180 becomes 153.
    for (const Case& c : {Case{250, 1024, 212}, Case{90, 1024, 76}, Case{70, 1024, 60}, Case{250, 800, 250},
                          Case{90, 800, 90}, Case{180, 1920, 153}})
        EXPECT_EQ(ScreenFontSize(c.points, c.screenWidth), c.expected) << c.points << " at " << c.screenWidth;
}

TEST(TitleStrip, ColoursFollowTheBackgroundAndThePlaceIsReadableOnDark) {
    struct Case {
        Colour background, text;
    };
    for (const Case& c : {Case{Rgb(100, 150, 200), Colours::Black}, Case{Rgb(0, 0, 128), Colours::White},
                          Case{Colours::Black, Colours::White}}) {
        TitleValues v = SampleValues();
        v.Background = c.background;
        v.Extra = "Julian day";
        Temf recorder;
        const TitleLayout layout = RecordTitle(recorder, v, QSize(1000, 250));
        for (int line : {1, 3, 4, 5, 6}) EXPECT_EQ(LineOf(layout, line)->TextColour, c.text) << line;
        EXPECT_EQ(LineOf(layout, 2)->TextColour, Colours::White);
        EXPECT_EQ(LineOf(layout, 7)->TextColour, Colours::Grey);
        EXPECT_EQ(LineOf(layout, 8)->TextColour, Colours::Grey);
    }
}

TEST(TitleStrip, MakerLineChangesEveryFiveSecondsAndRepeatsEveryTwenty) {
    struct Case {
        int second;
        std::string windowText, expected;
    };
    const std::string address = MakerWebAddress;
    // The second, taken modulo 20, picks a five-second phase. For example, 50 % 20 = 10 gives the
    // same text as second 10. At second 19 a non-empty window text replaces the phase's text.
    for (const Case& c :
         {Case{0, "", "Qor " + Translate(Word::PresentsProgram)},
          Case{7, "", address + " " + Translate(Word::NewsAndUpdates)},
          Case{10, "", "Qor " + Translate(Word::MakerTrade)}, Case{15, "", Translate(Word::ThankYou)},
          Case{19, "Hello", "Hello"}, Case{20, "", "Qor " + Translate(Word::PresentsProgram)},
          Case{50, "", "Qor " + Translate(Word::MakerTrade)}})
        EXPECT_EQ(MakerLineText(c.second, c.windowText), c.expected) << c.second;
}

TEST(TitleStrip, DayOfYearTextsByMode) {
    struct Case {
        int mode;
        double day;
        std::string expected;
    };
    // Modes 0 and 5 give no text. Modes 1 and 2 show the day with five decimals, and modes 3 and 4
    // as a whole number plus one (day 0 gives 1, day 364 gives 365). Modes 1 and 3 add "GMT".
    for (const Case& c :
         {Case{0, 12.5, ""}, Case{1, 16.25, "  (Day 16.25000 GMT)"}, Case{2, 16.25, "  (Day 16.25000)"},
          Case{3, 0, "  (Day 1 GMT)"}, Case{4, 364, "  (Day 365)"}, Case{5, 3, ""}})
        EXPECT_EQ(DayOfYearText(c.mode, c.day, "Day"), c.expected) << c.mode;
}

TEST(TitleStrip, ALongPlaceNameTakesTheLargestSizeThatFits) {
    TitleValues v = SampleValues();
    v.Label = "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch";
    Temf recorder;
    const TitleLayout layout = RecordTitle(recorder, v, QSize(1000, 250));
    const TitleLine* line = LineOf(layout, 1);
    ASSERT_NE(line, nullptr);
    // The size drops from 212 in steps of 2. The checks below prove the chosen size fits the page
    // width and the next step up does not.
    EXPECT_LT(line->SizePt, 212);
    EXPECT_EQ((212 - line->SizePt) % 2, 0);
    Temf measure;
    // A fresh recorder with the same page size measures text in the same units as PUnits.
    measure.SetWidthMm(layout.PageWidthMm);
    measure.SetHeightMm(layout.PageHeightMm);
    TmyCanvas& canvas = measure.Canvas();
    Font font;
    canvas.SetFont(font);
    canvas.SetFontSize(line->SizePt);
    EXPECT_LT(canvas.TextWidthUnits(QString::fromStdString(v.Label)), layout.PUnits);
    canvas.SetFontSize(line->SizePt + 2);
    EXPECT_GE(canvas.TextWidthUnits(QString::fromStdString(v.Label)), layout.PUnits);
    // The short name keeps the full size.
    EXPECT_EQ(LineOf(RecordTitle(recorder, SampleValues(), QSize(1000, 250)), 1)->SizePt, 212);
}

TEST(TitleStrip, ThinAndEmptyViewsNeitherHangNorDraw) {
    Temf recorder;
    // 1 x 400: a page 0 mm wide; the name's size stops at 2 points.
    const TitleLayout thin = RecordTitle(recorder, SampleValues(), QSize(1, 400));
    EXPECT_EQ(thin.PUnits, 0);
    EXPECT_EQ(LineOf(thin, 1)->SizePt, 2);
    for (const QSize size : {QSize(0, 100), QSize(100, 0), QSize(-3, 5)})
        EXPECT_TRUE(RecordTitle(recorder, SampleValues(), size).Lines.empty());
}

TEST(TitleStrip, EmptyLinesAreLeftOutAndTheExtraLineShrinksWithBothTexts) {
    TitleValues v = SampleValues();
    v.SunTimes.clear();
    v.Extra = "Julian day: 2461067.0   Kiblah: 119";
    v.ExtraSmall = true;
    v.DayOfYearMode = 3;
    Temf recorder;
    const TitleLayout layout = RecordTitle(recorder, v, QSize(1000, 250));
    // An empty text removes its line rather than leaving a gap.
    EXPECT_EQ(LineOf(layout, 5), nullptr);
    EXPECT_EQ(LineOf(layout, 8)->SizePt, 60);
    EXPECT_EQ(LineOf(layout, 8)->Y, 900);
    EXPECT_EQ(LineOf(layout, 3)->SizePt, 76);
    v.ExtraSmall = false;
    v.DayOfYearMode = 0;
    const TitleLayout plain = RecordTitle(recorder, v, QSize(1000, 250));
    EXPECT_EQ(LineOf(plain, 8)->SizePt, 68);
    EXPECT_EQ(LineOf(plain, 3)->SizePt, 85);
}

TEST(TitleStrip, PictureFillsTheBackgroundAndDrawsTheTimeInWhite) {
    TitleValues v = SampleValues();
    v.Background = Rgb(0, 0, 128);
    v.Time = "88:88:88";
    const TitlePicture picture(v, QSize(1000, 250));
    QImage image(1000, 250, QImage::Format_RGB32);
    // Pixels the picture does not paint would stay red, so the corner checks prove the whole
    // background is filled.
    image.fill(Qt::red);
    {
        PainterCanvas canvas(&image);
        const ViewContext context;
        // The inner block ends the canvas before any pixel is read.
        picture.Draw(canvas, image.rect(), context);
    }
    // The mask drops the alpha byte that QImage::pixel returns with the colour.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0x000080u);
    EXPECT_EQ(image.pixel(997, 247) & 0xFFFFFF, 0x000080u);
    // The time's band (y 450 to about 650 of a 1750-unit page: rows 64 to 93) holds white, centred.
    int white = 0, whiteOutside = 0;
    // 450 / 1750 * 250 is about 64.3 and 650 / 1750 * 250 about 92.9, which gives rows 64 to 93.
    for (int y = 64; y < 94; ++y)
        for (int x = 0; x < 1000; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFFu) ++(x > 350 && x < 650 ? white : whiteOutside);
    EXPECT_GT(white, 200);
    EXPECT_EQ(whiteOutside, 0);
}

namespace {

// Each test gets its own one-zone file holding only GMT, and a single London place that uses it.
class TitleHolderTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        settings_test::WriteText(data + "test-zones.ini", "[GMT]\nname=Greenwich\ntime=0\n");
    }
    void TearDown() override {
        // The holder is released before the base fixture's TearDown runs.
        setup.reset();
        SettingsFixture::TearDown();
    }
    // Replaces any earlier holder. The zone file is set before Start, and the clock is set before
    // the place is shown.
    Tsetup& Started(const std::string& more, const SYSTEMTIME& at) {
        settings_test::WriteText(data + "vantor.ini",
                                 "[default]\nlocations=1\ncurrent=1\n" + more +
                                     "\n[location 1]\nlabel=London\nzone=GMT\nlong=0\nlat=51.5\n");
        setup = std::make_unique<Tsetup>();
        setup->SetZoneFile(data + "test-zones.ini");
        setup->Start(data + "vantor.ini");
        setup->SetClock(at);
        setup->LocationFrame->ShowLocation(1);
        return *setup;
    }
    std::unique_ptr<Tsetup> setup;
};

} // namespace

TEST_F(TitleHolderTest, WholeDayOfYearModeComesFromTheSettingsAtLoadAndReload) {
    Tsetup& holder =
        Started("show day of year=yes\nshow day as whole number=yes\nshow julian=no\nshow mecca=no\n",
                UtcTime(2026, 1, 1, 10, 0, 20));
    // At load, whole number without "show day as GMT=no" gives mode 3. Turning GMT off gives 4,
    // and then turning whole number off gives 2.
    EXPECT_EQ(holder.DayOfYearMode, 3);
    const TitleValues v = TitleValuesOf(holder, PanelScreen{});
    EXPECT_NE(v.Date.find("(" + Translate(Word::Day) + " 1 GMT)"), std::string::npos) << v.Date;
    EXPECT_EQ(v.Label, "London");
    // Second 20 is phase 0 of the maker line, because 20 % 20 = 0.
    EXPECT_EQ(v.Maker, "Qor " + Translate(Word::PresentsProgram));
    EXPECT_TRUE(v.Extra.empty());
    IniWriteString(holder.SettingsFile, DefaultSection, "show day as GMT", "no");
    holder.ReloadDisplayFlags();
    EXPECT_EQ(holder.DayOfYearMode, 4);
    IniWriteString(holder.SettingsFile, DefaultSection, "show day as whole number", "no");
    holder.ReloadDisplayFlags();
    EXPECT_EQ(holder.DayOfYearMode, 2);
}

TEST_F(TitleHolderTest, FrameWaitsForReadyAndRaisesItsEvents) {
    Tsetup& holder = Started("", UtcTime(2026, 1, 26, 12));
    TTitle title(nullptr, &holder, PanelScreen{1920, 1080, 1});
    title.resize(600, 150);
    title.view->resize(600, 150);
    title.FrameResize();
    // Until Ready is set, a resize draws nothing. The export picture is sized from the screen
    // anyway: 315 px high, as for 1080-line screens, and four times that wide.
    EXPECT_EQ(title.RedrawCount(), 0);
    EXPECT_TRUE(title.Picture.isNull());
    EXPECT_EQ(title.ExportPicture.size(), QSize(1260, 315));
    title.Ready = 1;
    title.Redraw();
    EXPECT_EQ(title.RedrawCount(), 1);
    EXPECT_EQ(title.Picture.deviceIndependentSize().toSize(), QSize(600, 150));
    EXPECT_EQ(title.Layout().Lines.front().Text, "London");
    QObject* clicked = nullptr;
    QPoint moved;
    title.OnViewClick = [&](QObject* sender) { clicked = sender; };
    title.OnViewMouseMove = [&](QObject*, Qt::KeyboardModifiers, int x, int y) { moved = QPoint(x, y); };
    title.viewClick();
    title.viewMouseMove(Qt::NoModifier, 5, 7);
    // Each event reaches its callback with the title itself as the sender.
    EXPECT_EQ(clicked, &title);
    EXPECT_EQ(moved, QPoint(5, 7));
}

// Each second only the time line is drawn anew over the still lines; the strip must still look and lay out
// exactly as one recording of every line, across a change of the maker line and a larger view.
TEST_F(TitleHolderTest, SecondBySecondRedrawEqualsTheWholeRecording) {
    Tsetup& holder = Started("show julian=yes", UtcTime(2026, 1, 26, 12));
    TTitle title(nullptr, &holder, PanelScreen{1920, 1080, 1});
    title.Ready = 1;
    for (const QSize size : {QSize(600, 150), QSize(900, 260)}) {
        title.view->resize(size);
        // Seconds 3 to 6 cross second 5, where the maker line changes phase.
        for (int second : {3, 4, 5, 6}) {
            holder.SetClock(UtcTime(2026, 1, 26, 12, 0, second));
            title.Redraw();
            Temf whole;
            const TitleLayout expected = RecordTitle(whole, title.Values(), size);
            // In device pixels (a scaled screen has more of them than the view has points).
            const double ratio = title.view->devicePixelRatioF();
            QImage image = NewImage(size * ratio, QImage::Format_RGB32);
            {
                PainterCanvas canvas(&image);
                DrawRecordedPage(canvas, image.rect(), whole, title.Values().Background);
            }
            image.setDevicePixelRatio(ratio);
            EXPECT_EQ(title.Picture, image) << "second " << second << " at " << size.width();
            ASSERT_EQ(title.Layout().Lines.size(), expected.Lines.size());
            for (std::size_t i = 0; i < expected.Lines.size(); ++i) {
                EXPECT_EQ(title.Layout().Lines[i].Line, expected.Lines[i].Line);
                EXPECT_EQ(title.Layout().Lines[i].Text, expected.Lines[i].Text);
            }
        }
    }
    // The time line is still present after the partial redraws.
    EXPECT_NE(LineOf(title.Layout(), 2), nullptr);
}

TEST_F(TitleHolderTest, RenderTitleGivesItsNumbersAndRefusesBadArguments) {
    Started("", UtcTime(2026, 1, 26, 12));
    // Started only writes the settings files here; the holder is dropped before the command runs.
    setup.reset();
    std::ostringstream out, err;
    ASSERT_EQ(RunRenderCommand({"title", "--at", "2026-01-26T12:00:10Z", "--screen", "2560x1080", "--set",
                                "background colour=" + std::to_string(Rgb(100, 150, 200)), "--json"},
                               out, err),
              0)
        << err.str();
    const std::string json = out.str();
    // These match the cases above: 2560x1080 gives 315 px, and the light background gives a black
    // 212 pt name.
    EXPECT_NE(json.find("\"t_px\": 315"), std::string::npos) << json;
    EXPECT_NE(json.find("\"page_mm\": [700,175]"), std::string::npos);
    EXPECT_NE(json.find("\"text\": \"London\", \"y\": 100, \"size_pt\": 212, \"colour\": [0,0,0]"),
              std::string::npos);
    // A "--set" value applies only to that run and is not written to vantor.ini.
    EXPECT_EQ(settings_test::ReadText(data + "vantor.ini").find("background colour"), std::string::npos);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"title", "--place", "Atlantis", "--json"},
          {"title", "--size", "0x250", "--json"},
          {"title", "--screen", "0x0", "--json"},
          {"title", "--set", "novalue", "--json"},
          {"title", "--json", "-o", Path("t.png")},
          {"title"}}) {
        // Both streams are emptied so that one case's output does not carry into the next.
        out.str(""), err.str("");
        EXPECT_EQ(RunRenderCommand(args, out, err), 2) << args[1];
    }
}
