// The calendar tables: month layout against the system calendar, year columns under their headings, moon
// marks at the place's local noon, the moon icon's side, the notes file, the coming notes; "vantor calendar"
// and "vantor render calendar".
#include "views/CalendarPages.h"
#include "app/cli/CalendarCommand.h"
#include "app/window/MainWindow.h"
#include "app/cli/MapCommands.h"
#include "ui/views/ViewWindows.h"
#include "astro/Moon.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "language/Dictionary.h"
#include "settings/Settings.h"
#include "ui/views/CalendarFrame.h"
#include "ui/common/OwnerDraw.h"

#include "SettingsFixture.h"

#include <QComboBox>
#include <QDate>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using settings_test::SettingsFixture;

// Converts Qt's weekday, which runs from 1 for Monday to 7 for Sunday, to the numbering the layout
// uses, which runs from 1 for Sunday to 7 for Saturday. Sunday gives 7 % 7 + 1 = 1 and Saturday
// gives 6 % 7 + 1 = 7.
int SystemWeekday(int year, int month, int day) {
    return QDate(year, month, day).dayOfWeek() % 7 + 1; // 1 = Sunday
}

// Checks every month of four years against Qt's calendar, for each of the seven possible first
// weekdays. The years include 1900, which is not a leap year, and 2000 and 2028, which are.
TEST(CalendarLayout, MonthsFollowTheSystemCalendarForEveryFirstDay) {
    for (const int year : {1900, 2000, 2026, 2028})
        for (int month = 1; month <= 12; ++month)
            for (int firstDay = 1; firstDay <= 7; ++firstDay) {
                const MonthLayout layout = LayOutMonth(year, month, firstDay);
                ASSERT_EQ(layout.MonthDays, QDate(year, month, 1).daysInMonth());
                // Counts the empty cells before the 1st in the first row. March 2026 starts on a
                // Sunday (1), so with weeks from Monday (2) the lead is (1 - 2 + 7) % 7 = 6, and
                // the 1st sits in the last column.
                const int lead = (SystemWeekday(year, month, 1) - firstDay + 7) % 7;
                for (int d = 1; d <= layout.MonthDays; ++d) {
                    const CalendarDay& day = layout.DayTable[std::size_t(d - 1)];
                    EXPECT_EQ(day.Weekday, SystemWeekday(year, month, d)) << year << "-" << month << "-" << d;
                    // Rows are counted from zero. With that lead of 6, the 31st lands in row (30 +
                    // 6) / 7 = 5.
                    EXPECT_EQ(day.Row, (d - 1 + lead) / 7)
                        << year << "-" << month << "-" << d << " " << firstDay;
                }
                // WeekRows is the row index of the last day, one less than the number of rows, so
                // six rows read as 5 in the cases below.
                EXPECT_EQ(layout.WeekRows, layout.DayTable.back().Row);
            }
    struct Case {
        int year, month, firstDay, weekRows;
    } cases[] = {
        {2026, 3, 2, 5}, // 31 days from a Sunday, weeks from Monday: six rows
        {2026, 3, 1, 4}, // the same from Sunday: five
        {2026, 2, 1, 3}, // a common February from the first day: four
    };
    for (const Case& c : cases) EXPECT_EQ(LayOutMonth(c.year, c.month, c.firstDay).WeekRows, c.weekRows);
    EXPECT_EQ(LayOutMonth(2026, 3, 2).DayTable[0].Row, 0); // the 1st alone in the last column
}

// Checks that the column YearColumn gives each day names that day's weekday when column 0 is the
// first day of the week, for every month and every first weekday.
TEST(CalendarLayout, YearColumnsStandUnderTheirWeekdays) {
    for (const int year : {2026, 2028})
        for (int month = 1; month <= 12; ++month)
            for (int firstDay = 1; firstDay <= 7; ++firstDay) {
                const MonthLayout layout = LayOutMonth(year, month, firstDay);
                const int first = layout.DayTable[0].Weekday;
                // The 1st always falls in the first week's seven columns, 0 to 6.
                EXPECT_GE(YearColumn(first, firstDay, 1), 0);
                EXPECT_LE(YearColumn(first, firstDay, 1), 6);
                for (int d = 1; d <= layout.MonthDays; ++d) {
                    const int column = YearColumn(first, firstDay, d);
                    // Up to six lead cells plus 31 days need 37 columns, numbered 0 to 36.
                    EXPECT_LE(column, 36);
                    // Turns the column back into a weekday, taking column 0 as firstDay. For
                    // January 2028 with weeks from Sunday, column 36 gives (36 + 0) % 7 + 1 = 2,
                    // Monday, which is the weekday of the 31st.
                    EXPECT_EQ((column + firstDay - 1) % 7 + 1, layout.DayTable[std::size_t(d - 1)].Weekday);
                }
            }
    // January 2028 begins on a Saturday: columns 6 to 36.
    EXPECT_EQ(YearColumn(7, 1, 1), 6);
    EXPECT_EQ(YearColumn(7, 1, 31), 36);
}

// Two places see the same full moon on different calendar days. Each place is run after three
// different earlier observer settings, because the marks must not depend on them and AstroState's
// zone must come back unchanged.
TEST(CalendarMoon, MarksAreTestedAtThePlacesLocalNoon) {
    struct Case {
        const char* name;
        double latitude, longitude, zoneHours;
        int month;
        std::vector<int> full, fresh;
    } cases[] = {
        // The full moon of 1 February 2026, 22:09 universal time.
        {"London", 51.5, -0.12, 0, 2, {1}, {18}},
        {"Sydney", -33.87, 151.2, 11, 2, {2}, {18}},
    };
    for (const Case& c : cases)
        for (const double before : {-10.0, 0.0, 12.0}) {
            SetObserver(before, 0, 0, 0); // whatever ran before
            CalendarPlace place;
            place.LatitudeDegrees = c.latitude, place.LongitudeDegrees = c.longitude,
            place.ZoneHours = c.zoneHours;
            // A copy of the global state taken before the call; only its zone is compared
            // afterwards.
            const TAstroState kept = AstroState;
            // In London the full moon at 22:09 universal time on the 1st is still the 1st. Sydney
            // is eleven hours ahead, so there it is 09:09 on the 2nd and the mark moves a day.
            const std::vector<MoonDay> days = MoonDays(2026, c.month, place);
            EXPECT_EQ(AstroState.ZoneHours, kept.ZoneHours);
            std::vector<int> full, fresh;
            // MoonDays holds one entry per day starting at index 0, so index d is day d + 1.
            for (std::size_t d = 0; d < days.size(); ++d) {
                if (days[d].FullMoon) full.push_back(int(d) + 1);
                if (days[d].NewMoon) fresh.push_back(int(d) + 1);
            }
            EXPECT_EQ(full, c.full) << c.name;
            EXPECT_EQ(fresh, c.fresh) << c.name;
        }
}

// Draws a waxing half moon into a recording, plays it back onto white, then reads one pixel on
// each side of the icon's centre.
TEST(CalendarMoon, TheUnlitHalfFacesAwayFromTheSunAsSeenFromThePlace) {
    // A half moon, waxing: lit on the right from the north, on the left from the south.
    for (const bool northern : {true, false}) {
        Temf recorder;
        recorder.SetWidthMm(10);
        recorder.SetHeightMm(10);
        MoonDay moon;
        moon.Waxing = true, moon.Illumination = 50;
        // The icon is drawn into a 100 by 100 rectangle, and between the two runs only the
        // northern flag differs.
        DrawMoonIcon(recorder.Canvas(), RectFromEdges(0, 0, 100, 100), false, moon, northern, {});
        recorder.Finish();
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block closes the canvas before the pixels are read.
            PainterCanvas canvas(&image);
            recorder.Draw(canvas, RectFromEdges(0, 0, 100, 100));
        }
        // The icon: 40 units from (10, 50) to (50, 90); its centre row at y = 70.
        const QRgb left = image.pixel(20, 70) & 0xFFFFFF, right = image.pixel(40, 70) & 0xFFFFFF;
        // The unlit half shows grey 0x808080 and the lit half stays white. From the north the left
        // sample is the unlit one; from the south it is the right one.
        EXPECT_EQ(northern ? left : right, 0x808080u) << northern;
        EXPECT_EQ(northern ? right : left, 0xFFFFFFu) << northern;
    }
}

// Runs the command-line entry points into two string streams that are cleared before each run, so
// out and err hold only the last command's output.
class CalendarNotesTest : public SettingsFixture {
protected:
    int Run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& args) {
        out.str(""), err.str("");
        return command(args, out, err);
    }
    // Reads a whole file; a file that cannot be opened reads as an empty string.
    std::string FileText(const std::string& name) {
        QFile file(QString::fromStdString(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    std::ostringstream out, err;
};

TEST_F(CalendarNotesTest, NotesKeepTheirTextAndNeverBreakTheFile) {
    const std::string file = Path("notes.ini");
    CalendarNotes notes(file);
    std::string error;
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "\xC3\xA9"; // 400 bytes
    // Pairs each note as given with the text NoteOf must give back. Each CR and LF turns into a
    // space, so a note cannot start a section or key of its own in the file. The long note is cut
    // to 254 bytes, which is 127 whole two-byte characters.
    struct Case {
        int day, month;
        std::string text, stored;
    } cases[] = {
        {1, 9, "see http://x", "see http://x"},
        {2, 9, "none", "none"},
        {3, 9, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {4, 9, "a\r\nb\n[month 2]\n3=evil", "a  b [month 2] 3=evil"},
        {5, 9, accents, accents.substr(0, 254)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(notes.SetNote(c.day, c.month, c.text, error)) << error;
        EXPECT_EQ(notes.NoteOf(c.day, c.month), c.stored);
    }
    // A second reader of the same file shows that every note was written out, not only kept in
    // memory.
    const CalendarNotes again(file);
    for (const Case& c : cases) EXPECT_EQ(again.NoteOf(c.day, c.month), c.stored) << c.day;
    EXPECT_EQ(again.NoteOf(3, 2), "");
    // Reading the cut note through QString and back gives the same bytes, so the cut left no half
    // character.
    EXPECT_EQ(QString::fromStdString(again.NoteOf(5, 9)).toStdString(), again.NoteOf(5, 9)); // valid UTF-8
    // Emptying a note removes its key.
    ASSERT_TRUE(notes.SetNote(2, 9, "  ", error));
    EXPECT_EQ(FileText(file).find("2=none"), std::string::npos);
    EXPECT_NE(FileText(file).find("1=see http://x"), std::string::npos);
    // A file that cannot be written: the reason, and the note as it was.
    CalendarNotes lost(Path("no/such/folder/notes.ini"));
    EXPECT_FALSE(lost.SetNote(1, 1, "x", error));
    EXPECT_NE(error.find("no/such/folder/notes.ini"), std::string::npos);
    EXPECT_EQ(lost.NoteOf(1, 1), "");
}

// UpcomingNotes fills list and returns whether it found any note. The notes' own texts mark the
// days that lie just outside the span of the first call.
TEST_F(CalendarNotesTest, UpcomingNotesCrossTheYearsEndAndLeapDays) {
    const std::string file = Path("notes.ini");
    settings_test::WriteText(file, "[month 12]\n22=too early\n23=first\n[month 1]\n1=new year\n"
                                   "[month 2]\n26=last\n27=too late\n29=leap\n");
    const CalendarNotes notes(file);
    // Month names come from DefaultWord; the expected lists show December, January and February as
    // M22, M11 and M12.
    const auto words = [](int number) { return DefaultWord("m" + std::to_string(number), number); };
    std::vector<std::string> list;
    // Starting in December 2026, the list runs over the new year into February.
    EXPECT_TRUE(UpcomingNotes(notes, list, 28, 2026, 12, words));
    EXPECT_EQ(list, std::vector<std::string>({"23 M22  first", "1 M11  new year", "26 M12  last"}));
    // In leap year 2028 the 29 February note is listed; the same call for 2027 leaves it out.
    EXPECT_TRUE(UpcomingNotes(notes, list, 20, 2028, 2, words));
    EXPECT_EQ(list, std::vector<std::string>({"26 M12  last", "27 M12  too late", "29 M12  leap"}));
    EXPECT_TRUE(UpcomingNotes(notes, list, 20, 2027, 2, words));
    EXPECT_EQ(list, std::vector<std::string>({"26 M12  last", "27 M12  too late"}));
    // With no note in reach the call returns false and leaves the list empty.
    EXPECT_FALSE(UpcomingNotes(notes, list, 1, 2026, 6, words));
    EXPECT_TRUE(list.empty());
}

// Runs the calendar command for Sydney in February 2026 and checks its JSON, then feeds both
// commands out-of-range values.
TEST_F(CalendarNotesTest, CommandsCheckTheirYearsAndGiveTheMonths) {
    CopyShippedLanguagesAndZones();
    settings_test::WriteText(Path("notes.ini"), "[month 2]\n14=see http://x\n");
    ASSERT_EQ(Run(RunCalendarCommand,
                  {"--lat", "-33.87", "--lon", "151.2", "--zone-hours", "11", "--year", "2026", "--month",
                   "2", "--notes", Path("notes.ini"), "--date", "2026-02-10", "--json"}),
              0)
        << err.str();
    const std::string json = out.str();
    // February 2026 has 28 days starting on a Sunday, with no lead cells, so the last row index is
    // 3, as in the layout test.
    EXPECT_NE(json.find("\"month_days\": 28, \"week_rows\": 3"), std::string::npos) << json;
    // The full moon on the 2nd matches the Sydney case of the moon test.
    EXPECT_NE(json.find("\"full_moons\": [2], \"new_moons\": [18]"), std::string::npos);
    EXPECT_NE(json.find("\"notes\": {\"14\": \"see http://x\"}"), std::string::npos);
    // With --date 2026-02-10, the note on the 14th is four days ahead and is listed as upcoming.
    EXPECT_NE(json.find("\"upcoming\": [\"14 February  see http://x\"]"), std::string::npos);
    // Without --month the whole year is given, and December's entry is looked for.
    ASSERT_EQ(Run(RunCalendarCommand, {"--lat", "0", "--lon", "0", "--year", "2026", "--json"}), 0);
    EXPECT_NE(out.str().find("{\"month\": 12,"), std::string::npos);
    // Each bad set must make both commands end with 2. The sets are years out of range, month 13,
    // first day 8, 29 February in a common year, and an --at time in year 1200.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--year", "1500"},
                                                {"--year", "-5"},
                                                {"--year", "4000"},
                                                {"--month", "13"},
                                                {"--first-day", "8"},
                                                {"--date", "2026-02-29"},
                                                {"--first-day", "2", "--at", "1200-06-01T00:00Z"}}) {
        std::vector<std::string> args = {"--lat", "0", "--lon", "0"};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(Run(RunCalendarCommand, args), 2) << bad[0] << " " << bad[1];
        // The render command takes the kind of picture first and an output file last.
        args.insert(args.begin(), "calendar");
        args.insert(args.end(), {"-o", Path("c.png")});
        EXPECT_EQ(Run(RunRenderCommand, args), 2) << bad[0] << " " << bad[1];
    }
    ASSERT_EQ(Run(RunRenderCommand,
                  {"calendar-year", "--lat", "0", "--lon", "0", "--year", "2026", "-o", Path("y.png")}),
              0)
        << err.str();
    // The year sheet comes out 1485 by 1050 pixels, a width-to-height ratio of about 1.414.
    EXPECT_EQ(QImage(QString::fromStdString(Path("y.png"))).size(), QSize(1485, 1050));
}

// Draws a tab or list item into a 120 by 30 image and checks three things. It reads the fill at
// (100, 15), looks for the expected text colour in the left 40 columns, and checks that (100, 27)
// is grey only for the chosen tab.
TEST(CalendarOwnerDraw, TabsAndListItemsByPixels) {
    struct Case {
        bool tab, chosen, enabled;
        QRgb fill;     // inside, away from the text
        QRgb text;     // the darkest text colour expected
        bool greyLine; // the active tab's line along its bottom
    } cases[] = {
        {true, true, true, 0xACC8EA, 0x0000FF, true},    {true, false, true, 0xFFFFFF, 0x000000, false},
        {true, false, false, 0xFFFFFF, 0x808080, false}, {false, true, true, 0xACC8EA, 0x0000FF, false},
        {false, false, true, 0xFFFFFF, 0x000000, false}, {false, false, false, 0xECECEC, 0x808080, false},
    };
    for (const Case& c : cases) {
        QImage image(120, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            PainterCanvas canvas(&image);
            canvas.SetBrush(Brush::White());
            canvas.SetFont(Font::Stock(DEFAULT_GUI_FONT));
            if (c.tab)
                DrawTabItem(canvas, "Wm", RectFromEdges(0, 0, 120, 30), c.chosen, c.enabled);
            else
                DrawListItem(canvas, "Wm", RectFromEdges(0, 0, 120, 30), c.chosen, c.enabled);
        }
        EXPECT_EQ(image.pixel(100, 15) & 0xFFFFFF, c.fill) << c.tab << c.chosen << c.enabled;
        bool text = false;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) text = text || (image.pixel(x, y) & 0xFFFFFF) == c.text;
        EXPECT_TRUE(text) << c.tab << c.chosen << c.enabled;
        EXPECT_EQ((image.pixel(100, 27) & 0xFFFFFF) == 0x808080, c.greyLine)
            << c.tab << c.chosen << c.enabled;
    }
}

// Builds the main window with a stopped clock fixed at noon universal time on 20 December 2026, so
// the calendar and the coming notes are judged from that day.
TEST_F(CalendarNotesTest, TheWindowRedrawsEditsNotesAndListsTheComingOnes) {
    CopyShippedLanguagesAndZones();
    std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    settings_test::WriteText(data + "notes.ini", "[month 12]\n24=presents\n");
    MainWindow window;
    window.Clock().stop();
    window.UniversalClock = [] { return UtcTime(2026, 12, 20, 12); };
    // Because the clock is stopped, one tick by hand makes the window take up the fixed time.
    window.ClockTick();
    ViewWindows& pages = *window.PageWindows();
    pages.Follow();
    ASSERT_TRUE(Version6); // shipped on
    ASSERT_NE(pages.ComingNotes(), nullptr);
    // The note for 24 December lies after 20 December, so the coming notes are shown.
    EXPECT_FALSE(pages.ComingNotes()->isHidden());

    TCalender* frame = pages.OpenCalendar();
    // A second call returns the frame already open, not a new one.
    EXPECT_EQ(pages.OpenCalendar(), frame);
    EXPECT_EQ(frame->ShownYear, 2026);
    EXPECT_EQ(frame->ShownMonth, 12);
    // RedrawCount is the baseline; each step below adds exactly one redraw or none.
    const int shown = frame->RedrawCount();
    frame->Tabs->setCurrentIndex(1);
    EXPECT_EQ(frame->RedrawCount(), shown + 1);
    frame->ComboBox3->setEditText("abc");  // ignored
    frame->ComboBox3->setEditText("1500"); // refused, with the range beside
    EXPECT_EQ(frame->RedrawCount(), shown + 1);
    // Refused text leaves both the year and the drawing as they were, and puts a message beside
    // the box.
    EXPECT_FALSE(frame->YearMessage->text().isEmpty());
    frame->ComboBox3->setEditText("2027");
    EXPECT_EQ(frame->ShownYear, 2027);
    EXPECT_EQ(frame->RedrawCount(), shown + 2);

    // A note typed into the grid goes to the file at once and into the coming notes.
    frame->Tabs->setCurrentIndex(2);
    // Tabs1 picks the month, with 0 for January. The grid has one row per day starting at 0 and
    // the note in column 1, so item(1, 1) is 2 January.
    frame->Tabs1->setCurrentIndex(0);
    frame->grid->item(1, 1)->setText("see http://x");
    // The note reaches the file at once, with CRLF line ends.
    EXPECT_NE(FileText(data + "notes.ini").find("[month 1]\r\n2=see http://x"), std::string::npos)
        << FileText(data + "notes.ini");
    frame->Tabs1->setCurrentIndex(11);
    EXPECT_EQ(frame->grid->item(23, 1)->text(), "presents");
    frame->grid->item(23, 1)->setText("");
    EXPECT_EQ(FileText(data + "notes.ini").find("24="), std::string::npos);
    EXPECT_FALSE(pages.ComingNotes()->isHidden()); // 2 January is still to come
    frame->Tabs1->setCurrentIndex(0);
    frame->grid->item(1, 1)->setText("");
    // Once no note lies ahead, the coming notes are hidden.
    EXPECT_TRUE(pages.ComingNotes()->isHidden());
}

} // namespace
