// The calendar tables: a month laid out in week rows, the notes of the days (a notes file kept by month and
// day), the moon marks, the month page and the year page recorded in tenths of a millimetre, and the notes
// of the days around a date.
#pragma once

#include "views/View.h"

#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

class Temf;
class TmyCanvas;
class QRect;

// The years the calendar accepts: the engine reads earlier dates by the Julian calendar.
inline constexpr int FirstCalendarYear = 1583, LastCalendarYear = 3999;

// One day of a month laid out: its weekday (1 = Sunday to 7 = Saturday) and its week row (0 for the 1st).
struct CalendarDay {
    int Weekday = 1;
    int Row = 0;
};

// A month laid out for a first day of the week (1 = Sunday to 7 = Saturday).
struct MonthLayout {
    int MonthDays = 0;
    int WeekRows = 0; // rows minus one
    std::vector<CalendarDay> DayTable;
};
MonthLayout LayOutMonth(int year, int month, int firstDay);
// The column (0 to 36) of a day on the year page: the weekday's column under the common heading.
int YearColumn(int weekdayOfFirst, int firstDay, int day);

// The notes file: section "month M", key the day, value the note. Read whole by the store's rules (a note
// keeps "//" and may be "none"); each edit writes one key of the file atomically.
class CalendarNotes {
public:
    CalendarNotes() = default;
    explicit CalendarNotes(std::string fileName);
    // Reads the file again (a missing file has no notes).
    void Reload();
    const std::string& FileName() const { return fileName; }
    // The note of a day ("" for none).
    const std::string& NoteOf(int day, int month) const;
    // Stores the note of a day (cleaned by CleanNote; an empty note removes the key) and writes the file.
    // False with the file and the reason when it could not be written; the notes then stay as they were.
    bool SetNote(int day, int month, const std::string& text, std::string& error);

private:
    std::string fileName;
    std::array<std::array<std::string, 31>, 12> notes{};
};

// A note as the file keeps it: control characters (line breaks...) as blanks, at most 255 bytes cut at a
// character boundary (UTF-8), blanks at the ends removed.
std::string CleanNote(const std::string& text);

// The notes of the days from five days before to sixty days after the date, in date order: the day, a
// blank, the month's name, two blanks, the note. True when there is any.
bool UpcomingNotes(const CalendarNotes& notes, std::vector<std::string>& list, int day, int year, int month,
                   const std::function<std::string(int)>& words);

// The moon of the days of a month: full and new moons, each day's illumination and waxing, tested at the
// place's local noon.
struct MoonDay {
    bool FullMoon = false, NewMoon = false, Waxing = false;
    double Illumination = 0; // per cent
};
struct CalendarPlace {
    double LatitudeDegrees = 0, LongitudeDegrees = 0;
    TtimeZone* Zones = nullptr; // the offset on each date from the zone, else ZoneHours
    std::string ZoneKey;
    double ZoneHours = 0;
};
std::vector<MoonDay> MoonDays(int year, int month, const CalendarPlace& place); // index 0 = the 1st

// The moon icon in a day box: the disc, the unlit part grey (seen from the place's hemisphere).
void DrawMoonIcon(TmyCanvas& canvas, const QRect& dayBox, bool small, const MoonDay& moon, bool northern,
                  const std::function<std::string(int)>& words);

// What a page is drawn with.
struct CalendarInput {
    int Year = 2000, Month = 1;
    int FirstDay = 1;
    bool ShowMoon = true;
    bool ShowNotes = false; // the notes are on ("version" 6)
    const CalendarNotes* Notes = nullptr;
    double WidthMm = 297, HeightMm = 210;
    std::string FontName = "Arial";
    std::function<std::string(int)> Words;
    CalendarPlace Place;
};
void RecordMonthPage(Temf& recorder, const CalendarInput& input);
void RecordYearPage(Temf& recorder, const CalendarInput& input);

// The calendar as a view: the month page or the year page for the context's place, recorded and fitted.
class CalendarView : public ViewPicture {
public:
    CalendarView(bool yearPage, int year, int month, int firstDay, std::shared_ptr<const CalendarNotes> notes)
        : yearPage(yearPage), year(year), month(month), firstDay(firstDay), notes(std::move(notes)) {}
    QSize SizeFor(int width) const override;
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return yearPage ? QStringLiteral("Year") : QStringLiteral("Month"); }
    // The input for a context: year 0 for the place's local year at the instant (month likewise).
    CalendarInput InputFor(const ViewContext& context) const;

private:
    bool yearPage;
    int year, month, firstDay;
    std::shared_ptr<const CalendarNotes> notes;
};

// The notes file the program keeps: "notes.ini" of the data folder.
std::string DefaultNotesFile();
