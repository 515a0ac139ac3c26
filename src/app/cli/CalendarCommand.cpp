// The "vantor calendar" command: months laid out, their moon marks and notes, the coming notes of a date.
#include "app/cli/CalendarCommand.h"

#include "app/cli/CommandLine.h"
#include "app/cli/PlaceOptions.h"
#include "foundation/Json.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "views/CalendarPages.h"
#include "views/ViewTable.h"

#include <map>
#include <memory>

namespace {

// Joins the values as text for the plain output, with a comma and space between items: {3, 17}
// becomes "[3, 17]" and an empty vector becomes "[]".
std::string IntList(const std::vector<int>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "]";
}

} // namespace

// This text is printed after every Fail message and, through CommandLine, as the answer to --help
// or -h.
const char* CalendarCommandUsage() {
    return "usage: vantor calendar [--place N|LABEL | --lat D --lon D [--zone-hours H]] [--at "
           "YYYY-MM-DDTHH:MM[:SS]Z]\n"
           "                       [--year Y] [--month M] [--first-day 1-7] [--notes FILE] [--date "
           "YYYY-MM-DD] "
           "[--json]";
}

// Each check below returns line.Status() when it fails: 2 after a Fail, or 0 when Parse stopped at
// --help after printing the usage.
int RunCalendarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("calendar", CalendarCommandUsage(), out, err);
    line.Flag("--json").Options({"--at", "--year", "--month", "--first-day", "--notes", "--date"});
    DeclarePlaceOptions(line);
    if (!line.Parse(args)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    SYSTEMTIME at;
    std::optional<int> year, month, firstDay;
    // The || chain stops at the first bad value, so only one error message is written. Options
    // that are not given leave their optional empty.
    if (!line.Instant(at) || !line.Whole("--year", FirstCalendarYear, LastCalendarYear, year) ||
        !line.Whole("--month", 1, 12, month) || !line.Whole("--first-day", 1, 7, firstDay))
        return line.Status();
    // The date parts stay 0 without --date. They are still passed on, as the fallback year and to
    // UpcomingNotes.
    int dateYear = 0, dateMonth = 0, dateDay = 0;
    const std::optional<std::string> date = line.Value("--date");
    if (date && !ParseViewDate(*date, dateYear, dateMonth, dateDay))
        return line.Fail("--date wants a date YYYY-MM-DD of the years " + std::to_string(FirstCalendarYear) +
                         " to " + std::to_string(LastCalendarYear) + ", not \"" + *date + "\"");
    ViewPlace place;
    if (!ReadPlaceOptions(line, place)) return line.Status();
    // notes stays null without --notes. Each month then gets an empty "notes" object and the
    // upcoming list stays empty.
    std::shared_ptr<const CalendarNotes> notes;
    if (const std::optional<std::string> file = line.Value("--notes"))
        notes = std::make_shared<CalendarNotes>(*file);

    // CommandDataDir finds the data folder on first use, so the zone table is read from there.
    TtimeZone zones(CommandDataDir() + "timezone.ini", ShowAppMessage);
    ViewContext context = CurrentViewContext(at, &zones);
    // The place from the options replaces the one CurrentViewContext chose.
    context.Place = place;
    // Without --year the year of --date is used, and 0 when neither is given. Month 0 stands for
    // no month, and the week starts on day 1 unless --first-day says otherwise.
    const CalendarView view(false, year.value_or(dateYear), month.value_or(0), firstDay.value_or(1), notes);
    CalendarInput input = view.InputFor(context);
    // The year is checked here, after InputFor, because the year it returns may come from the
    // context rather than from --year.
    if (input.Year < FirstCalendarYear || input.Year > LastCalendarYear)
        return line.Fail("the year must be from " + std::to_string(FirstCalendarYear) + " to " +
                         std::to_string(LastCalendarYear));
    const bool json = line.Has("--json");
    std::vector<int> months;
    if (month)
        months.push_back(*month);
    else
        for (int m = 1; m <= 12; ++m) months.push_back(m);

    JsonWriter calendar;
    calendar.Object().Key("year").Integer(input.Year).Key("first_day").Integer(input.FirstDay);
    calendar.Key("months").Array();
    // Unlike IntList, which makes text, this writes the values into the JSON writer as an inline
    // array.
    const auto intList = [&calendar](const std::vector<int>& values) {
        calendar.Array(JsonWriter::Inline);
        for (const int value : values) calendar.Integer(value);
        calendar.End();
    };
    for (const int m : months) {
        const MonthLayout layout = LayOutMonth(input.Year, m, input.FirstDay);
        const std::vector<MoonDay> moons = MoonDays(input.Year, m, input.Place);
        std::vector<int> full, fresh, columns;
        // moons is read at index d - 1, so day 1 is at index 0.
        for (int d = 1; d <= layout.MonthDays; ++d) {
            if (moons[std::size_t(d - 1)].FullMoon) full.push_back(d);
            if (moons[std::size_t(d - 1)].NewMoon) fresh.push_back(d);
            // Every day's column is computed from the weekday of the first DayTable entry.
            columns.push_back(YearColumn(layout.DayTable.front().Weekday, input.FirstDay, d));
        }
        if (!json) {
            // Month 3 prints as "03" and month 11 as "11". Week rows print as WeekRows + 1, while
            // the JSON below writes WeekRows unchanged.
            out << input.Year << "-" << (m < 10 ? "0" : "") << m << "  " << layout.MonthDays << " days, "
                << layout.WeekRows + 1 << " week rows, full moon " << IntList(full) << ", new moon "
                << IntList(fresh) << "\n";
            continue;
        }
        // The month on four lines, each new line under the first key.
        calendar.Object(JsonWriter::Inline).Key("month").Integer(m);
        calendar.Key("month_days").Integer(layout.MonthDays);
        calendar.Key("week_rows").Integer(layout.WeekRows).Break().Key("day_table").Array(JsonWriter::Inline);
        // Each day is written as a pair [weekday, row].
        for (const auto& day : layout.DayTable) intList({day.Weekday, day.Row});
        calendar.End().Break().Key("columns");
        intList(columns);
        calendar.Break().Key("full_moons");
        intList(full);
        calendar.Key("new_moons");
        intList(fresh);
        calendar.Break().Key("notes").Object(JsonWriter::Inline);
        // The notes check sits in the loop condition, so without notes the loop never runs and the
        // object stays empty. Days with an empty note are left out.
        for (int d = 1; notes && d <= layout.MonthDays; ++d)
            if (const std::string& note = notes->NoteOf(d, m); !note.empty())
                calendar.Key(std::to_string(d)).String(note);
        // Closes the notes object, then the month object.
        calendar.End().End();
    }
    std::vector<std::string> upcoming;
    // The upcoming list is filled only when both --date and --notes are given.
    if (date && notes) UpcomingNotes(*notes, upcoming, dateDay, dateYear, dateMonth, Translate);
    if (json) {
        // Closes the months array, so "upcoming" becomes a key of the top object.
        calendar.End();
        // With --date the key is written even when the list is empty, for example because there is
        // no notes file.
        if (date) {
            calendar.Key("upcoming").Array(JsonWriter::Inline);
            for (const std::string& item : upcoming) calendar.String(item);
            calendar.End();
        }
        out << calendar.End().Text() << "\n";
    } else {
        // In plain output the upcoming notes follow the month lines, one per line.
        for (const std::string& item : upcoming) out << item << "\n";
    }
    return 0;
}
