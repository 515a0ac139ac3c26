// The sun path diagram: chart placement, segments across the side edge, hour labels, caption, the texts of
// the page, the engine left as it was; "vantor sunpath" and "vantor render sunpath".
#include "views/SunPath.h"
#include "app/window/MainWindow.h"
#include "app/cli/MapCommands.h"
#include "app/cli/SunPathCommand.h"
#include "ui/views/ViewWindows.h"
#include "astro/Sun.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "places/Locations.h"
#include "settings/Setup.h"
#include "views/MapGeometry.h"
#include "ui/views/SunPathFrame.h"

#include "SettingsFixture.h"

#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using settings_test::SettingsFixture;

// Collects the texts a picture writes, in order.
class TextCollector : public MeasuringCanvas {
public:
    // Built on the metafile reference device and overriding only ExtTextOut, so every other
    // drawing call keeps the base canvas's behaviour and only the strings are kept.
    TextCollector() : MeasuringCanvas(EmfReferenceDevice()) {}
    void ExtTextOut(int, int, std::uint32_t, const QRect&, const QString& text,
                    const std::vector<int>&) override {
        // Appends with no separator, so the tests look for runs of neighbouring labels, such as
        // the whole row of altitude marks, as one string.
        texts += text;
    }
    QString texts;
};

// Words gives DefaultWord of "w" and the number, and the tests expect dictionary words to show as
// w and their number: the caption test expects w181 and w17, not translated text.
SunPathInput Place(double latitude, double longitude, double offset, int year, int month, int day) {
    SunPathInput input;
    input.LatitudeDegrees = latitude;
    input.LongitudeDegrees = longitude;
    input.OffsetHours = offset;
    input.Year = year, input.Month = month, input.Day = day;
    input.Label = "Here";
    input.Words = [](int number) { return DefaultWord("w" + std::to_string(number), number); };
    return input;
}

// Pairs the angles with the chart point that ChartPoint gives for them, the same shape the day
// path's points have, so SegmentPieces gets points whose angles and position agree.
SunPathPoint Position(double altitude, double azimuth, bool northern) {
    return {altitude, azimuth, ChartPoint(altitude, azimuth, northern)};
}

// The longest horizontal run of any piece.
int WidestPiece(const std::vector<SunPathPiece>& pieces) {
    // Starts at zero, so an empty list gives 0; the absolute difference counts a piece drawn right
    // to left as well.
    int widest = 0;
    for (const SunPathPiece& piece : pieces)
        widest = std::max(widest, std::abs(piece.second.x() - piece.first.x()));
    return widest;
}

// From the cases, x is 200 plus 10 per degree of azimuth, counted from north on a northern chart
// and from south on a southern one, and y is 1000 less 10 per degree of altitude. For example, 45°
// at azimuth 90 gives (200 + 900, 1000 - 450) = (1100, 550). On a southern chart, azimuth 270 lies
// 90° past south and gives x = 1100, while due south (180) lands on the right edge at 3800, not
// the left.
TEST(SunPathChart, PlacesAltitudeAndAzimuthOnTheChart) {
    struct Case {
        double altitude, azimuth;
        bool northern;
        QPoint expected;
    } cases[] = {
        {0, 0, true, {200, 1000}},    {90, 180, true, {2000, 100}},   {45, 90, true, {1100, 550}},
        {0, 359, true, {3790, 1000}}, {-10, 270, true, {2900, 1100}}, // below the horizon: below the chart
        {0, 0, false, {2000, 1000}},  {15, 270, false, {1100, 850}},  {30, 180, false, {3800, 700}},
        {0, 90, false, {2900, 1000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartPoint(c.altitude, c.azimuth, c.northern), c.expected)
            << c.altitude << " " << c.azimuth << " " << c.northern;
}

TEST(SunPathChart, SegmentsAcrossTheSideEdgeBreakAtBothEdges) {
    // 359 to 1 degrees at 10 degrees on a northern chart: to the right edge, on from the left edge.
    const std::vector<SunPathPiece> wrap =
        SegmentPieces(Position(10, 359, true), Position(10, 1, true), true);
    // 359° maps to x 3790 and 1° to x 210, 3580 apart. The segment is cut into a piece out to the
    // right edge at 3800 and a piece in from the left edge at 200, both at y 900 for 10°.
    ASSERT_EQ(wrap.size(), 2u);
    EXPECT_EQ(wrap[0], SunPathPiece({3790, 900}, {3800, 900}));
    EXPECT_EQ(wrap[1], SunPathPiece({200, 900}, {210, 900}));
    // The same through south on a southern chart, heights differing: the crossing height by proportion.
    const std::vector<SunPathPiece> south =
        SegmentPieces(Position(20, 178, false), Position(10, 184, false), false);
    // 178° from south is x 3780 and 184° is x 240; south is crossed 2 of the 6 degrees along, at
    // altitude 20 - 10 × 2/6 ≈ 16.7, so y ≈ 833.
    ASSERT_EQ(south.size(), 2u);
    EXPECT_EQ(south[0].second.x(), 3800);
    EXPECT_EQ(south[1].first.x(), 200);
    EXPECT_EQ(south[0].second.y(), south[1].first.y());
    EXPECT_GT(south[0].second.y(), 800);
    EXPECT_LT(south[0].second.y(), 900);
    // Both points on the edges themselves: the height of the right-hand point.
    SunPathPoint right{10, 360, {3800, 900}}, left{20, 0, {200, 800}};
    const std::vector<SunPathPiece> edges = SegmentPieces(right, left, true);
    ASSERT_EQ(edges.size(), 2u);
    // The shared height 900 comes from the right-hand point, so the first piece has zero length
    // and the second runs from 900 on the left edge down to the left point's own 800.
    EXPECT_EQ(edges[0], SunPathPiece({3800, 900}, {3800, 900}));
    EXPECT_EQ(edges[1], SunPathPiece({200, 900}, {200, 800}));
    // An ordinary segment stays whole.
    EXPECT_EQ(SegmentPieces(Position(10, 100, true), Position(12, 103, true), true),
              std::vector<SunPathPiece>({{ChartPoint(10, 100, true), ChartPoint(12, 103, true)}}));
}

TEST(SunPathChart, DayPathsThroughNorthOrSouthNeverCrossTheWholeChart) {
    struct Case {
        const char* name;
        double latitude, longitude, offset;
        // DayPath steps by quarter hours, so index 52 is 13:00 and index 53 is 13:15.
        int year, month, day, quarter; // the segment from quarter / 4 hours on
    } cases[] = {
        {"Singapore", 1.3521, 103.8198, 8, 2026, 6, 21, 52},
        {"Tromso", 69.6492, 18.9553, 2, 2026, 6, 21, 3},
        {"Jakarta", -6.2088, 106.8456, 7, 2026, 12, 21, 47},
    };
    for (const Case& c : cases) {
        const SunPathChart chart =
            ComputeSunPath(Place(c.latitude, c.longitude, c.offset, c.year, c.month, c.day));
        const std::size_t i = std::size_t(c.quarter);
        // The two ends lie near opposite side edges.
        EXPECT_GT(std::abs(chart.DayPath[i].At.x() - chart.DayPath[i + 1].At.x()), 1800) << c.name;
        const std::vector<SunPathPiece> pieces =
            SegmentPieces(chart.DayPath[i], chart.DayPath[i + 1], chart.Northern);
        EXPECT_EQ(pieces.size(), 2u) << c.name;
        EXPECT_LT(WidestPiece(pieces), 200) << c.name;
        // Checks every consecutive pair of the day, not just the chosen one: after splitting, no
        // piece may span half the chart.
        for (std::size_t k = 0; k + 1 < chart.DayPath.size(); ++k)
            EXPECT_LE(WidestPiece(SegmentPieces(chart.DayPath[k], chart.DayPath[k + 1], chart.Northern)),
                      1800)
                << c.name << " " << k;
    }
    // Singapore's 13:00 and 13:15 lie where the straight segment would have run.
    const SunPathChart singapore = ComputeSunPath(Place(1.3521, 103.8198, 8, 2026, 6, 21));
    // x 239 is about 4° east of north and x 3748 about 5° west of north, so the sun crosses due
    // north between these two points.
    EXPECT_EQ(singapore.DayPath[52].At, QPoint(239, 321));
    EXPECT_EQ(singapore.DayPath[53].At, QPoint(3748, 322));
    // The right-edge piece comes first even though the sun moves from the left point to the right
    // one, as in the 359-to-1 case above. The edge height 321 lies between the two ends' 321 and
    // 322.
    EXPECT_EQ(SegmentPieces(singapore.DayPath[52], singapore.DayPath[53], true),
              std::vector<SunPathPiece>({{{3748, 322}, {3800, 321}}, {{200, 321}, {239, 321}}}));
}

TEST(SunPathChart, HourLabelsStandAboveTheSolsticePositions) {
    for (const double latitude : {51.5, -33.9}) {
        const bool northern = latitude >= 0;
        const SunPathChart chart = ComputeSunPath(Place(latitude, 10, 1, 2026, 3, 5));
        // The chart's day is 5 March, yet the labels are checked against 21 June or 21 December
        // below, so their place does not depend on the chosen day.
        ASSERT_EQ(chart.Analemmas[7].size(), 60u);
        // Recomputes each expected label with the engine directly, for the same zone, longitude
        // and latitude as the input. The label must stand 70 units above the hour's point on the
        // summer solstice of its hemisphere: June for the north and December for the south.
        SetObserver(1, 0, 10, latitude);
        for (const int hour : {6, 12, 17}) {
            SetInstant(21, northern ? 6 : 12, 2026, hour);
            ComputeSun();
            const QPoint p = ChartPoint(AstroState.Altitude, AstroState.Azimuth, northern);
            EXPECT_EQ(chart.HourLabels[std::size_t(hour)], QPoint(p.x(), p.y() - 70))
                << latitude << " " << hour;
        }
    }
}

TEST(SunPathChart, CaptionWritesTheOffsetWithTheDecimalsItNeeds) {
    struct Case {
        double offset;
        const char* ending;
    } cases[] = {{5.75, "   (GMT+5.75 w180)"},
                 {5.5, "   (GMT+5.5 w180)"},
                 {2, "   (GMT+2 w180)"},
                 {-3.5, "   (GMT-3.5 w180)"},
                 {0, "   (GMT)"}};
    for (const Case& c : cases) {
        const SunPathChart chart = ComputeSunPath(Place(10, 10, c.offset, 2026, 7, 4));
        // The offset keeps only the decimals it needs (5.75, 5.5, 2). An offset of zero drops both
        // the number and word 180, leaving just "GMT".
        EXPECT_EQ(chart.Caption.toStdString(), std::string("w181 Here   4 w17 2026") + c.ending);
    }
}

TEST(SunPathChart, PageTextsUseTheDegreeSignAndTurnTheAxisForTheSouth) {
    for (const bool northern : {true, false}) {
        const SunPathInput input = Place(northern ? 51.5 : -33.9, 151.2, 10, 2026, 1, 15);
        Temf recorder;
        RecordSunPath(recorder, input, ComputeSunPath(input));
        EXPECT_EQ(recorder.WidthMm(), 390);
        EXPECT_EQ(recorder.HeightMm(), 120);
        TextCollector texts;
        recorder.Draw(texts, RectFromEdges(0, 0, 3900, 1200));
        // Labels must use the degree sign U+00B0, not the look-alike U+00BA.
        EXPECT_FALSE(texts.texts.contains(QChar(0xBA))); // the ordinal sign
        EXPECT_TRUE(texts.texts.contains(QStringLiteral("15\u00B030\u00B045\u00B060\u00B075\u00B090\u00B0")));
        // The southern row of direction words is the northern row moved on by two places, because
        // that chart starts from south.
        EXPECT_TRUE(texts.texts.contains(northern ? QStringLiteral("w137w138w139w140w137")
                                                  : QStringLiteral("w139w140w137w138w139")));
        // Azimuth labels run every 30°. On a southern chart the axis starts at south, so 360 falls
        // in the middle and the count goes on at 30 and 60.
        EXPECT_TRUE(texts.texts.contains(
            northern
                ? QStringLiteral("30\u00B060\u00B090\u00B0120\u00B0150\u00B0180\u00B0210\u00B0")
                : QStringLiteral("210\u00B0240\u00B0270\u00B0300\u00B0330\u00B0360\u00B030\u00B060\u00B0")));
    }
}

TEST(SunPathChart, LeavesTheEngineAsItWas) {
    SetObserver(3, 10, 20, 30);
    SetInstant(2, 3, 2001, 4.5);
    ComputeSun();
    // A copy taken after a full ComputeSun. ComputeSunPath drives the same global AstroState, so
    // it must put the place, instant and results back as it found them.
    const TAstroState before = AstroState;
    ComputeSunPath(Place(-40, -70, -4, 2026, 11, 30));
    EXPECT_EQ(AstroState.Latitude, before.Latitude);
    EXPECT_EQ(AstroState.ZoneHours, before.ZoneHours);
    EXPECT_EQ(AstroState.Day, before.Day);
    EXPECT_EQ(AstroState.Hours, before.Hours);
    EXPECT_EQ(AstroState.Altitude, before.Altitude);
    EXPECT_EQ(AstroState.Azimuth, before.Azimuth);
}

class SunPathCommandTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The commands resolve places such as London from the copied vantor.ini and use the
        // shipped language and zone files, so the data folder needs them before any Run.
        CopyShippedLanguagesAndZones();
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    }
    int Run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& args) {
        // Both streams are emptied first, so each check sees only the output of the call just
        // made.
        out.str(""), err.str("");
        return command(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(SunPathCommandTest, WrongArgumentsGiveStatusTwo) {
    // In turn: a year too early, a day that does not exist, a year too late, an unknown place, a
    // place together with a latitude, a latitude without a longitude, and an instant with a year
    // too early. Each must give status 2 with a message on err.
    const std::vector<std::vector<std::string>> cases = {
        {"--date", "1500-06-21", "--lat", "1", "--lon", "2"},
        {"--date", "2026-02-30", "--lat", "1", "--lon", "2"},
        {"--date", "4000-01-01", "--lat", "1", "--lon", "2"},
        {"--place", "Atlantis"},
        {"--place", "London", "--lat", "3"},
        {"--lat", "3"},
        {"--at", "1200-01-01T00:00Z", "--lat", "1", "--lon", "2"},
    };
    for (const std::vector<std::string>& args : cases) {
        EXPECT_EQ(Run(RunSunPathCommand, args), 2) << args[0] << " " << args[1];
        EXPECT_FALSE(err.str().empty());
    }
}

TEST_F(SunPathCommandTest, JsonGivesTheDayPathSegmentsAndLabels) {
    ASSERT_EQ(Run(RunSunPathCommand, {"--place", "London", "--date", "2026-06-21", "--json"}), 0)
        << err.str();
    // With the shipped dictionary the caption has real words; London in late June is shown as
    // GMT+1.
    EXPECT_NE(out.str().find("\"caption\": \"Sun path at London   21 June 2026   (GMT+1 hours)\""),
              std::string::npos)
        << out.str().substr(0, 200);
    ASSERT_EQ(Run(RunSunPathCommand, {"--lat", "1.3521", "--lon", "103.8198", "--zone-hours", "8", "--date",
                                      "2026-06-21", "--json"}),
              0)
        << err.str();
    const std::string json = out.str();
    EXPECT_NE(json.find("\"northern\": true"), std::string::npos);
    EXPECT_NE(json.find("\"offset_hours\": 8"), std::string::npos);
    // The JSON carries the same split pieces that SegmentPieces gave for Singapore's 13:00 to
    // 13:15.
    EXPECT_NE(json.find("[[[3748, 322], [3800, 321]], [[200, 321], [239, 321]]]"), std::string::npos);
    EXPECT_NE(json.find("\"hour_labels\": [[0, "), std::string::npos);
    // 97 points.
    const std::size_t points = json.find("\"points\": ["), end = json.find("]],", points);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(std::count(json.begin() + long(points), json.begin() + long(end), '['), 1 + 97);
}

TEST_F(SunPathCommandTest, RenderDrawsThePageInItsProportions) {
    const std::string png = Path("sun.png");
    ASSERT_EQ(Run(RunRenderCommand,
                  {"sunpath", "--lat", "51.5", "--lon", "-0.12", "--date", "2026-06-21", "-o", png}),
              0)
        << err.str();
    QImage image(QString::fromStdString(png));
    // The default size is half the page's 3900 by 1200 units, so chart points are halved to find
    // pixels.
    ASSERT_EQ(image.size(), QSize(1950, 600));
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);                               // the white page
    // Pixel (150, 75) is chart unit (300, 150), inside the sky area; pixel (10, 10) lies left of
    // the chart's edge at 200.
    EXPECT_EQ(image.pixel(150, 75) & 0xFFFFFF, QColor(128, 192, 255).rgb() & 0xFFFFFF); // the sky
    // The chosen day is red: the sun at noon over London stands about 62 degrees high due south.
    const QPoint noon = ChartPoint(62, 180, true) / 2;
    bool red = false;
    // Searches a 17 by 17 square for one clearly red pixel, since 62° is only approximate and line
    // edges are smoothed.
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx) {
            const QColor c = image.pixelColor(noon.x() + dx, noon.y() + dy);
            red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
        }
    EXPECT_TRUE(red);
    ASSERT_EQ(Run(RunRenderCommand, {"sunpath", "--lat", "1", "--lon", "2", "--size", "800x300", "-o", png}),
              0);
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(800, 300));
    EXPECT_EQ(Run(RunRenderCommand, {"map", "--size", "800x300", "-o", png}), 2);
    EXPECT_EQ(
        Run(RunRenderCommand, {"sunpath", "--lat", "1", "--lon", "2", "--date", "1499-01-01", "-o", png}), 2);
    // An output path that cannot be written gives 1, apart from the status 2 of bad arguments such
    // as the 1499 date above.
    EXPECT_EQ(Run(RunRenderCommand, {"sunpath", "--lat", "1", "--lon", "2", "-o", Path("no/such/dir/x.png")}),
              1);
}

TEST_F(SunPathCommandTest, TheWindowIsOneAndFollowsThePlaceAndThePicker) {
    MainWindow window;
    window.Clock().stop();
    // A fixed universal time with the clock stopped, so ClockTick sets the picker to 21 June 2026
    // and nothing changes while the test runs.
    window.UniversalClock = [] { return UtcTime(2026, 6, 21, 12); };
    window.ClockTick();
    ViewWindows& pages = *window.PageWindows();
    TSunPath* frame = pages.OpenSunPath();
    // A second OpenSunPath returns the frame already open instead of making another.
    EXPECT_EQ(pages.OpenSunPath(), frame);
    EXPECT_EQ(frame->RedrawCount(), 1);
    EXPECT_TRUE(frame->Northern);
    EXPECT_EQ(frame->DateTimePicker1->date(), QDate(2026, 6, 21));
    // Follow compares place and date and redraws only on a change, so the count stays at 1.
    pages.Follow(); // nothing changed
    EXPECT_EQ(frame->RedrawCount(), 1);

    window.Setup().LocationFrame->ShowLocation(51); // Sydney
    pages.Follow();
    EXPECT_EQ(frame->RedrawCount(), 2);
    EXPECT_FALSE(frame->Northern);
    // Changing the picker alone redraws and stores the new day as a date serial in ChosenDate.
    frame->DateTimePicker1->setDate(QDate(2026, 12, 21));
    EXPECT_EQ(frame->RedrawCount(), 3);
    EXPECT_EQ(frame->ChosenDate, EncodeDateSerial(2026, 12, 21));

    // The recording fills the paint box: the sky in the chart's top-left corner, the page white beside it.
    frame->resize(1170, 500);
    frame->FrameResize();
    // The view keeps the page's 390:120 shape at whatever width the frame gives it.
    EXPECT_EQ(frame->view->height(), RoundEven(frame->view->width() * 120.0 / 390));
    const QImage shown = frame->view->grab().toImage();
    const double scale = shown.width() / 3900.0;
    // Chart unit (300, 150) is sky; (100, 1150) lies left of the chart's edge at 200, on white
    // page.
    EXPECT_EQ(shown.pixel(int(300 * scale), int(150 * scale)) & 0xFFFFFF,
              QColor(128, 192, 255).rgb() & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(int(100 * scale), int(1150 * scale)) & 0xFFFFFF, 0xFFFFFFu);

    // Print without a printer: one landscape page with the diagram's texts in the PDF file the user chose
    // through the window's services, named in a message afterwards.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    std::vector<std::string> told;
    // The save dialog and message box go through the window's services, so replacing them lets the
    // test choose the file and collect what the user is told.
    window.Services().SaveFile = [&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(Path("printed.pdf"));
    };
    window.Services().ShowMessage = [&](const std::string& text) { told.push_back(text); };
    frame->Button1Click();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(Path("printed.pdf")), std::string::npos) << told[0];
    EXPECT_FALSE(std::filesystem::exists(data + "sunpath.pdf"));
    QFile file(QString::fromStdString(Path("printed.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    const QRegularExpressionMatch box =
        QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    // A MediaBox wider than it is high is a landscape page, and a single MediaBox means a single
    // page.
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
    EXPECT_EQ(pdf.count("/MediaBox"), 1);
    EXPECT_TRUE(pdf.contains("/FontFile")); // the texts drawn, their font embedded
}

} // namespace
