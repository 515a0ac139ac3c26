// The calendar tables: month layout, notes, moon marks, the month and year pages, the coming notes.
#include "views/CalendarPages.h"

#include "astro/Sky.h"
#include "foundation/DataFolder.h"
#include "foundation/FileIo.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/TimeZone.h"
#include "views/MapGeometry.h"

#include <QRect>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Adds one to DayOfWeekOf's result so weekdays come out in the 1-to-7 range that CalendarDay and
// MonthLayout use.
int WeekdayOf(int year, int month, int day) {
    return DayOfWeekOf(EncodeDateSerial(year, month, day)) + 1;
}

// Without a words function the text is an empty QString, so pages can still be recorded with no
// dictionary; otherwise the language text is converted to UTF-8 first.
QString Text(const std::function<std::string(int)>& words, int number) {
    return words ? QString::fromStdString(LanguageTextToUtf8(words(number))) : QString();
}

// The word with its first letter in upper case, unless it starts with "<".
QString Capital(const std::function<std::string(int)>& words, int number) {
    QString word = Text(words, number);
    if (!word.isEmpty() && word[0] != u'<') word[0] = word[0].toUpper();
    return word;
}

// For example month 3 gives "month 3", the section name that Reload reads and SetNote looks for
// and writes.
std::string MonthSection(int month) {
    return "month " + std::to_string(month);
}

// Only spaces and tabs count as blanks; a string of nothing but blanks gives "". For example "  a
// b\t" gives "a b".
std::string Trim(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The section name of a header line, or false.
bool HeaderOf(const std::string& line, std::string& name) {
    const std::string t = Trim(line);
    if (t.empty() || t.front() != '[') return false;
    const std::size_t closing = t.find(']');
    // The name starts after "[" and stops before the first "]", or runs to the end of the line
    // when there is none; "[ month 3 ]" and "[month 3" both give "month 3".
    name = Trim(t.substr(1, closing == std::string::npos ? std::string::npos : closing - 1));
    return true;
}

bool KeyOf(const std::string& line, std::string& key) {
    const std::string t = Trim(line);
    const std::size_t equals = t.find('=');
    // Lines starting with ";" and lines without "=" are not keys; the key is the trimmed text
    // before the first "=", so "  12 = x" gives "12".
    if (t.empty() || t.front() == ';' || equals == std::string::npos) return false;
    key = Trim(t.substr(0, equals));
    return true;
}

// With a zone table and a key, the offset comes from the table for that very date, so it can
// differ from date to date; otherwise the fixed ZoneHours is used. The table call takes the year
// before the month.
double OffsetOn(const CalendarPlace& place, int day, int month, int year) {
    if (place.Zones && !place.ZoneKey.empty())
        return place.Zones->OffsetOnDate(place.ZoneKey, day, year, month);
    return place.ZoneHours;
}

// The weight is 700 when bold and 400 otherwise; the size in points is set after the font so it
// applies to the new face.
void SetFont(TmyCanvas& canvas, const std::string& face, int points, bool bold = false, bool italic = false) {
    Font font;
    font.face = QString::fromStdString(face);
    font.weight = bold ? 700 : 400;
    font.italic = italic;
    canvas.SetFont(font);
    canvas.SetFontSize(points);
}

} // namespace

// ---- layout -------------------------------------------------------------------------------------------

MonthLayout LayOutMonth(int year, int month, int firstDay) {
    // A new row starts on each day that falls on firstDay, except the 1st, which is always row 0.
    // Example: a month whose 1st is a Wednesday (4) with firstDay 1: days 1 to 4 are row 0 and day
    // 5, a Sunday, starts row 1.
    MonthLayout layout;
    layout.MonthDays = DaysInMonth(year, month);
    layout.DayTable.reserve(std::size_t(layout.MonthDays));
    for (int d = 1; d <= layout.MonthDays; ++d) {
        const int w = WeekdayOf(year, month, d);
        if (w == firstDay && d != 1) ++layout.WeekRows;
        layout.DayTable.push_back({w, layout.WeekRows});
    }
    return layout;
}

// The 1st sits at its weekday's distance from firstDay, wrapped by 7, and each later day one
// column on. Example: 1st on Sunday (1), firstDay Monday (2): the 1st gives -1 + 7 = 6 and the
// 31st gives 36, the last column.
int YearColumn(int weekdayOfFirst, int firstDay, int day) {
    int c = weekdayOfFirst - firstDay + (day - 1);
    if (weekdayOfFirst < firstDay) c += 7;
    return c;
}

// ---- notes --------------------------------------------------------------------------------------------

CalendarNotes::CalendarNotes(std::string file) : fileName(std::move(file)) {
    Reload();
}

void CalendarNotes::Reload() {
    // All 12 × 31 slots are cleared first, so an empty file name or a missing file leaves no notes
    // from an earlier read.
    for (auto& month : notes)
        for (std::string& note : month) note.clear();
    if (fileName.empty()) return;
    TmyIniFile store(fileName, 4096);
    // Every day number 1 to 31 is read for every month, including days a month lacks, such as 31
    // February.
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            notes[std::size_t(m - 1)][std::size_t(d - 1)] =
                store.ReadString(MonthSection(m), std::to_string(d), "");
}

const std::string& CalendarNotes::NoteOf(int day, int month) const {
    static const std::string none;
    // Days are checked only against 1 to 31, not against the month's length. Out of range, a
    // reference to a static empty string is returned, so callers can keep the reference.
    if (month < 1 || month > 12 || day < 1 || day > 31) return none;
    return notes[std::size_t(month - 1)][std::size_t(day - 1)];
}

// Edits the file's lines directly instead of rewriting them through the store, so other sections,
// comments and line order are kept. The note in memory changes only after the write succeeds.
bool CalendarNotes::SetNote(int day, int month, const std::string& text, std::string& error) {
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        error = "no such day";
        return false;
    }
    const std::string note = CleanNote(text);
    const std::string section = MonthSection(month), key = std::to_string(day);
    std::vector<std::string> lines;
    ReadFileLines(fileName, lines);
    // The section's header and the key's line.
    std::size_t header = std::string::npos, at = std::string::npos, end = lines.size();
    // Only the first header matching the section counts, compared with SameText. The next header
    // after it ends the scan and sets end, and only the section's first line with a matching key
    // is taken.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (HeaderOf(lines[i], name)) {
            if (header != std::string::npos) {
                end = i;
                break;
            }
            if (SameText(name, section)) header = i;
        } else if (header != std::string::npos && at == std::string::npos) {
            std::string k;
            if (KeyOf(lines[i], k) && SameText(k, key)) at = i;
        }
    }
    const std::string line = key + "=" + note;
    // An empty note deletes the key's line when there is one; when there is none the file is
    // written back as it was read.
    if (note.empty()) {
        if (at != std::string::npos) lines.erase(lines.begin() + std::ptrdiff_t(at));
    } else if (at != std::string::npos) {
        lines[at] = line;
    } else if (header != std::string::npos) {
        // The new key goes after the section's last non-blank line, so blank lines before the next
        // header stay below it. Example: "[month 3]", "5=a", "", "[month 4]" gives header 0, end
        // 3, last 1, and the line is inserted at index 2.
        std::size_t last = header;
        for (std::size_t i = header + 1; i < end; ++i)
            if (!Trim(lines[i]).empty()) last = i;
        lines.insert(lines.begin() + std::ptrdiff_t(last + 1), line);
    } else {
        // A missing section is appended at the end, after a blank line unless the file is empty or
        // already ends with a blank line.
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + section + "]");
        lines.push_back(line);
    }
    std::string contents;
    // Every line, the last one included, is written with a CR LF ending.
    for (const std::string& l : lines) contents += l + "\r\n";
    // errno is cleared first so that a value left by an earlier call is not reported; a failed
    // write that sets no errno gets a generic reason.
    errno = 0;
    if (!WriteFileAtomic(fileName, contents)) {
        error = "could not write the notes file " + fileName + ": " +
                (errno ? std::string(std::strerror(errno)) : std::string("the write failed"));
        return false;
    }
    notes[std::size_t(month - 1)][std::size_t(day - 1)] = note;
    return true;
}

std::string CleanNote(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    s = Trim(s);
    if (s.size() > 255) {
        std::size_t cut = 255;
        // Back to the start of a character: never inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
        // Trimmed again because the cut can leave a blank at the end.
        s = Trim(s);
    }
    return s;
}

bool UpcomingNotes(const CalendarNotes& notes, std::vector<std::string>& list, int day, int year, int month,
                   const std::function<std::string(int)>& words) {
    list.clear();
    // The 66 days come from date serials, so months and years roll over (on 3 January the scan
    // starts at 29 December). Notes are keyed by day and month only, so every year shows the same
    // notes.
    for (int i = -5; i <= 60; ++i) {
        const CalendarDate date = DecodeDateSerial(EncodeDateSerial(year, month, day) + i);
        const int d = date.Day, m = date.Month;
        const std::string& note = notes.NoteOf(d, m);
        if (note.empty()) continue;
        // The month's name is the word at Word::January plus the month's index.
        list.push_back(std::to_string(d) + " " + Capital(words, Word::January + m - 1).toStdString() + "  " +
                       note);
    }
    return !list.empty();
}

std::string DefaultNotesFile() {
    return DataDir + "notes.ini";
}

// ---- the moon -----------------------------------------------------------------------------------------

std::vector<MoonDay> MoonDays(int year, int month, const CalendarPlace& place) {
    const SkyObserver observer{place.LatitudeDegrees, place.LongitudeDegrees};
    const int days = DaysInMonth(year, month);
    // The day before the 1st to the day after the last, each at the place's local noon.
    std::vector<double> illumination(static_cast<std::size_t>(days) + 2);
    std::vector<bool> waxing(static_cast<std::size_t>(days) + 2);
    // Index 0 is the day before the 1st and index days + 1 the day after the last, so every day of
    // the month has a neighbour on each side to compare with.
    for (int i = 0; i <= days + 1; ++i) {
        const CalendarDate date = DecodeDateSerial(EncodeDateSerial(year, month, 1) + i - 1);
        const int d = date.Day, m = date.Month, y = date.Year;
        // The hour is local noon in universal hours: for example, an offset of +2 gives 10.
        const MoonPlace moon = MoonAt(observer, {y, m, d, 12 - OffsetOn(place, d, m, y)});
        illumination[std::size_t(i)] = moon.IlluminatedPercent;
        waxing[std::size_t(i)] = moon.Waxing;
    }
    std::vector<MoonDay> result(static_cast<std::size_t>(days));
    for (int d = 1; d <= days; ++d) {
        const std::size_t i = std::size_t(d);
        MoonDay& day = result[i - 1];
        day.Illumination = illumination[i];
        day.Waxing = waxing[i];
        // A new moon marks the first sampled day that is waxing after a waning day. The day before
        // the 1st is sampled, so a new moon falling on the 1st is caught.
        day.NewMoon = !waxing[i - 1] && waxing[i];
        // A full moon needs a strictly higher illumination than both neighbours, so when two days
        // tie at the top neither of them is marked.
        day.FullMoon = illumination[i] > illumination[i - 1] && illumination[i] > illumination[i + 1];
    }
    return result;
}

void DrawMoonIcon(TmyCanvas& canvas, const QRect& box, bool small, const MoonDay& moon, bool northern,
                  const std::function<std::string(int)>& words) {
    // The disc is 22 units wide on small icons and 40 on large ones, set 10 units in from the
    // box's left and bottom edges; r is its radius and c the x of its centre.
    const int s = small ? 22 : 40;
    const int x1 = box.left() + 10, y2 = BottomEdge(box) - 10;
    const int x2 = x1 + s, y1 = y2 - s;
    const double r = s / 2.0, c = x1 + r;
    if (!small) {
        // Only large icons get the full or new moon label, written to the right of the disc at its
        // top.
        if (moon.FullMoon) canvas.TextAt(x2, y1, " " + Text(words, Word::FullMoon));
        if (moon.NewMoon) canvas.TextAt(x2, y1, " " + Text(words, Word::NewMoon));
    }
    canvas.SetPen(Pen::Black());
    canvas.SetBrush(Brush::White());
    canvas.Ellipse(x1, y1, x2, y2);
    canvas.SetBrush(Brush::Solid(Colours::Grey));
    // The unlit half: on the right of a waxing moon seen from the south, on its left seen from the north.
    const double side = moon.Waxing != northern ? 1 : -1;
    // f runs from 1 at 0 % to 0 at 50 % and -1 at 100 %; the terminator's half-width is r times f.
    // For example, 25 % gives f = 0.5.
    const double f = (50 - moon.Illumination) / 50;
    canvas.BeginPath();
    // The first loop follows the limb on the unlit side from the top of the disc (a = 0, y = y1)
    // down to its bottom (y = y2). The second loop climbs back along the terminator, so at 0 % the
    // whole disc is grey and at 100 % the path has no area.
    for (int i = 0; i <= 18; ++i) {
        const double a = i * std::numbers::pi / 18;
        const int x = RoundEven(c + side * r * std::sin(a)), y = RoundEven(y2 - r - r * std::cos(a));
        if (i == 0)
            canvas.MoveTo(x, y);
        else
            canvas.LineTo(x, y);
    }
    for (int i = 17; i >= 0; --i) {
        const double a = i * std::numbers::pi / 18;
        canvas.LineTo(RoundEven(c - side * r * f * std::sin(a)), RoundEven(y2 - r - r * std::cos(a)));
    }
    canvas.EndPath();
    canvas.FillPath();
    // The brush is left white, as it was when the disc was drawn.
    canvas.SetBrush(Brush::White());
}

// ---- the pages ----------------------------------------------------------------------------------------

void RecordMonthPage(Temf& recorder, const CalendarInput& input) {
    const MonthLayout layout = LayOutMonth(input.Year, input.Month, input.FirstDay);
    recorder.SetWidthMm(input.WidthMm);
    recorder.SetHeightMm(input.HeightMm);
    recorder.Restart();
    TmyCanvas& canvas = recorder.Canvas();
    // Page units are tenths of a millimetre, so a 297 mm width gives 2970 units. The white
    // background reaches one unit past the right and bottom edges.
    const int w10 = RoundEven(input.WidthMm * 10), h10 = RoundEven(input.HeightMm * 10);
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::White());
    canvas.Rectangle(0, 0, w10 + 1, h10 + 1);
    canvas.SetPen(Pen::Black());
    canvas.SetTextColour(Colours::Black);
    canvas.SetTextAlignBoth(TA_LEFT | TA_TOP);
    SetFont(canvas, input.FontName, 80);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.TextAt(50, 0,
                  Capital(input.Words, Word::January + input.Month - 1) + "  " + QString::number(input.Year));
    SetFont(canvas, input.FontName, 25);
    // Seven columns follow a 50-unit left margin, and 220 units are kept for the title and
    // margins. Example: 297 × 210 mm with five rows gives l = 2920 / 7 = 417 and e = 1880 / 5 =
    // 376.
    const int l = (w10 - 50) / 7, e = (h10 - 220) / (layout.WeekRows + 1);
    const std::vector<MoonDay> moons =
        input.ShowMoon ? MoonDays(input.Year, input.Month, input.Place) : std::vector<MoonDay>();
    const bool northern = input.Place.LatitudeDegrees >= 0;
    for (int d = 1; d <= layout.MonthDays; ++d) {
        const CalendarDay& day = layout.DayTable[std::size_t(d - 1)];
        // The day's column counts from firstDay, wrapped by 7.
        int c = day.Weekday - input.FirstDay;
        if (c < 0) c += 7;
        const int left = l * c + 50, top = e * day.Row + 170;
        canvas.RectOutline(left, top, left + l, top + e);
        canvas.TextAt(left + 10, top, QString::number(d));
        canvas.TextAt(left + 100, top, Capital(input.Words, Word::Sunday + day.Weekday - 1));
        const std::string note =
            input.ShowNotes && input.Notes ? input.Notes->NoteOf(d, input.Month) : std::string();
        if (!note.empty()) {
            SetFont(canvas, input.FontName, 25, true, true);
            canvas.SetTextColour(Colours::Red);
            // The note is clipped to its day box so long text cannot run into the next box;
            // RestoreDC removes the clip again, and the colour and font are then put back for the
            // next day.
            canvas.SaveDC();
            canvas.IntersectClipRect(left, top, left + l, top + e);
            canvas.TextAt(left + 10, top + 35, QString::fromStdString(note));
            canvas.RestoreDC(-1);
            canvas.SetTextColour(Colours::Black);
            SetFont(canvas, input.FontName, 25);
        }
        if (input.ShowMoon) {
            DrawMoonIcon(canvas, RectFromEdges(left, top, left + l, top + e), false,
                         moons[std::size_t(d - 1)], northern, input.Words);
            canvas.SetBkMode(BkMode::Transparent);
        }
    }
    recorder.Finish();
}

void RecordYearPage(Temf& recorder, const CalendarInput& input) {
    recorder.SetWidthMm(input.WidthMm);
    recorder.SetHeightMm(input.HeightMm);
    recorder.Restart();
    TmyCanvas& canvas = recorder.Canvas();
    const int w10 = RoundEven(input.WidthMm * 10), h10 = RoundEven(input.HeightMm * 10);
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::White());
    canvas.Rectangle(0, 0, w10 + 1, h10 + 1);
    canvas.SetBrush(Brush::Null());
    canvas.SetPen(Pen::Black());
    canvas.SetTextColour(Colours::Black);
    canvas.SetTextAlignBoth(TA_LEFT | TA_TOP);
    SetFont(canvas, input.FontName, 80);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.TextAt(50, 0, QString::number(input.Year));
    SetFont(canvas, input.FontName, 25);
    // 37 columns hold five full weeks plus two days, which is enough for the 1st on the last
    // weekday of a week followed by 31 days. 13 rows hold the headings and the twelve months.
    // Example: 297 × 210 mm gives l = 78, g = 144 and y0 = 314.
    const int l = (w10 - 50) / 37, g = (h10 - 220) / 13, y0 = g + 170;
    canvas.MoveTo(50, y0);
    canvas.LineTo(l * 37 + 50, y0);
    Font turned;
    turned.face = QString::fromStdString(input.FontName);
    turned.height = -30;
    turned.escapement = turned.orientation = 900;
    // Column j shows the weekday j places after firstDay, wrapped by 7: with firstDay 2, column 0
    // gives Monday and column 6 gives (6 + 1) % 7 = 0, Sunday.
    const auto weekdayName = [&](int j) {
        return Capital(input.Words, Word::Sunday + (j + input.FirstDay - 1) % 7);
    };
    // Five week blocks of seven columns are outlined with a 5-unit pen, and each has its seven
    // rotated headings.
    for (int i = 0; i <= 4; ++i) {
        const int x = 7 * l * i + 50;
        canvas.SetPen(Pen::Solid(Colours::Black, 5));
        canvas.RectOutline(x, y0, x + 7 * l, h10 - 50);
        canvas.SetPen(Pen::Black());
        canvas.SetFont(turned);
        for (int j = 0; j <= 6; ++j) canvas.TextAtAngle(l / 3 + l * j + x, y0 - 15, weekdayName(j), 2700);
    }
    // Columns 35 and 36, which YearColumn can reach, get their two headings here.
    for (int j = 0; j <= 1; ++j)
        canvas.TextAtAngle(l / 3 + l * j + l * 35 + 50, y0 - 15, weekdayName(j), 2700);
    SetFont(canvas, input.FontName, 25);
    const bool northern = input.Place.LatitudeDegrees >= 0;
    for (int m = 1; m <= 12; ++m) {
        // Month m's row starts at g × m + 170, so January starts at y0, just under the headings.
        const int t = g * m + 170;
        const QString name = Capital(input.Words, Word::January + m - 1);
        canvas.SetTextAlignBoth(TA_RIGHT | TA_TOP);
        canvas.TextAt(l * 35 + 35, t + 40, name);
        canvas.SetTextAlignBoth(TA_LEFT | TA_TOP);
        canvas.TextAt(65, t + 40, name);
        const MonthLayout layout = LayOutMonth(input.Year, m, input.FirstDay);
        // The weekday of the 1st, which YearColumn needs for every day of this month.
        const int first = layout.DayTable.front().Weekday;
        const std::vector<MoonDay> moons =
            input.ShowMoon ? MoonDays(input.Year, m, input.Place) : std::vector<MoonDay>();
        for (int d = 1; d <= layout.MonthDays; ++d) {
            const int left = l * YearColumn(first, input.FirstDay, d) + 50;
            canvas.RectOutline(left, t, left + l, t + g);
            const bool noted = input.ShowNotes && input.Notes && !input.Notes->NoteOf(d, m).empty();
            // On the year page a note only turns the day's number red; the note's text is not
            // drawn.
            canvas.SetTextColour(noted ? Colours::Red : Colours::Black);
            canvas.TextAt(left + 10, t, QString::number(d));
            canvas.SetTextColour(Colours::Black);
            if (input.ShowMoon) {
                const MoonDay& moon = moons[std::size_t(d - 1)];
                // The year page shows only the full and new moons, as small icons.
                if (moon.FullMoon || moon.NewMoon)
                    DrawMoonIcon(canvas, RectFromEdges(left, t, left + l, t + g), true, moon, northern,
                                 input.Words);
                canvas.SetBrush(Brush::Null());
                canvas.SetBkMode(BkMode::Transparent);
            }
        }
    }
    recorder.Finish();
}

// ---- the view -----------------------------------------------------------------------------------------

CalendarInput CalendarView::InputFor(const ViewContext& context) const {
    CalendarInput input;
    int y = year, m = month;
    // A year or month of 0 takes the place's local date at the context's instant. With a zone
    // table, SetUniversalTime must come before LocalTime and the reading of Local. Otherwise the
    // fixed offset is added in days: ZoneHours -5 at 02:00 universal time on 1 March gives 28 or
    // 29 February, month 2.
    if (y == 0 || m == 0) {
        int localYear = 0, localMonth = 0;
        if (context.Zones && !context.Place.ZoneKey.empty()) {
            context.Zones->SetUniversalTime(context.Universal);
            context.Zones->LocalTime(context.Place.ZoneKey);
            localYear = context.Zones->Local.wYear, localMonth = context.Zones->Local.wMonth;
        } else {
            const CalendarDate local =
                DecodeDateSerial(SystemTimeToSerial(context.Universal) + context.Place.ZoneHours / 24);
            localYear = local.Year, localMonth = local.Month;
        }
        if (y == 0) y = localYear;
        if (m == 0) m = localMonth;
    }
    input.Year = y, input.Month = m, input.FirstDay = firstDay;
    input.Notes = notes.get();
    // Notes are shown whenever a notes object is held; ShowMoon keeps its default of true.
    input.ShowNotes = notes != nullptr;
    input.FontName = context.FontName;
    input.Words = context.Words;
    input.Place.LatitudeDegrees = context.Place.LatitudeDegrees;
    input.Place.LongitudeDegrees = context.Place.LongitudeDegrees;
    input.Place.Zones = context.Zones;
    input.Place.ZoneKey = context.Place.ZoneKey;
    input.Place.ZoneHours = context.Place.ZoneHours;
    return input;
}

QSize CalendarView::SizeFor(int width) const {
    // The height keeps the 297 × 210 proportions of the default page: a width of 1000 gives 707.
    return QSize(width, RoundEven(width * 210.0 / 297));
}

void CalendarView::Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const {
    const CalendarInput input = InputFor(context);
    // The page is recorded again on every draw, so it always shows the context's current date and
    // place, and is then fitted into rect.
    Temf recorder;
    if (yearPage)
        RecordYearPage(recorder, input);
    else
        RecordMonthPage(recorder, input);
    QRect out;
    recorder.DrawFitted(canvas, rect, out);
}
