// The almanac book: a year of sun and moon tables and sun-altitude charts for one place, with an index.
#include "astro/Calendar.h"
#include "astro/Sky.h"
#include "foundation/Colour.h"
#include "graphics/MetafileRecorder.h"
#include "printbook/TavWrite.h"

#include <cmath>
#include <cstdio>

namespace {

// A4 portrait; page positions are in tenths of a millimetre, so a page is 2100 x 2970 units.
constexpr double PageWidthMm = 210, PageHeightMm = 297;
// The mean length of the moon's cycle; an age divided by it gives the fraction of the cycle.
constexpr double SynodicDays = 29.530588853;
const char* const MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char* const DayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const PhaseNames[4] = {"New moon", "First quarter", "Full moon", "Last quarter"};

int TablePage(int month) {
    // January's table is page 2 and its chart page 3; December's are pages 24 and 25, so the book
    // has 25 pages. The contents entries take their page numbers from here as well.
    return 2 * month; // the cover is page 1; month m has its table on page 2m and its chart on 2m + 1
}

std::string HoursText(double hours) {
    // Exactly 0, 24, anything outside them and non-numbers show as dashes, so an event at midnight
    // shows as none. 23.999 rounds to 1440 minutes and is held at 23:59.
    if (!std::isfinite(hours) || hours <= 0 || hours >= 24) return "--:--";
    int minutes = static_cast<int>(std::lround(hours * 60));
    if (minutes >= 24 * 60) minutes = 24 * 60 - 1;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

// The name of the moon's phase for its age in days.
const char* PhaseOfAge(double age) {
    static const char* const names[8] = {"New",  "Waxing crescent", "First quarter", "Waxing gibbous",
                                         "Full", "Waning gibbous",  "Last quarter",  "Waning crescent"};
    // The cycle is cut into eight sectors centred on the four principal phases, each 3.69 days
    // wide. Age 1.8 gives floor(0.49 + 0.5) = 0 (New), age 2 gives 1 (Waxing crescent), and age 28
    // gives 8, which wraps to 0 (New).
    const int k = static_cast<int>(std::floor(age / SynodicDays * 8 + 0.5)) % 8;
    return names[k < 0 ? k + 8 : k];
}

// A page being recorded, 210 x 297 mm; positions in tenths of a millimetre from the top left.
class PageRecorder {
public:
    PageRecorder() {
        emf.SetWidthMm(PageWidthMm);
        emf.SetHeightMm(PageHeightMm);
        emf.Canvas();
    }
    TmyCanvas& Canvas() { return emf.Canvas(); }
    // The font height is in page units; bold sets weight 700, else 400. The font is set again on
    // every call.
    void Text(int x, int y, const std::string& text, int heightUnits, bool bold = false) {
        Font font;
        font.face = QStringLiteral("Arial");
        font.height = heightUnits;
        font.weight = bold ? 700 : 400;
        Canvas().SetFont(font);
        Canvas().TextAt(x, y, QString::fromUtf8(text));
    }
    int TextWidth(const std::string& text) { return Canvas().TextWidthUnits(QString::fromUtf8(text)); }
    // A link over a text line whose top is at y (units from the top) and which is heightUnits high.
    void LinkOver(int x, int y, int width, int heightUnits, int target, int style) {
        // Links count y from the page's bottom: a text top at y = 900 is stored as 2970 - 900 =
        // 2070.
        links.push_back(
            {x, static_cast<std::int32_t>(PageHeightMm * 10) - y, width, heightUnits, target, style});
    }
    TavPage Finish() {
        emf.Finish();
        const auto& bytes = emf.Document().Bytes();
        // The recorded page's bytes are copied together with the links gathered so far.
        return {std::string(bytes.begin(), bytes.end()), links};
    }

private:
    Temf emf;
    std::vector<TlinkArea> links;
};

// month is 1 to 12 and phase indexes PhaseNames (0 to 3).
struct PhaseEvent {
    int month = 0;
    int phase = 0;
    std::string text; // "Full moon 13 January 22:27"
};

// The place's zone hours at a local date's noon.
double ZoneOn(const AlmanacPlace& place, int year, int month, int day) {
    double zone = 0;
    // Adding 0.5 to the date serial asks for the zone at local noon.
    if (place.ZoneHoursAt) zone = place.ZoneHoursAt(EncodeDateSerial(year, month, day) + 0.5);
    // With no callback, a non-number or more than 15 hours, universal time (0) is used.
    if (!std::isfinite(zone) || std::fabs(zone) > 15) zone = 0;
    return zone;
}

SkyObserver ObserverOf(const AlmanacPlace& place) {
    return {place.LatitudeDegrees, place.LongitudeDegrees};
}

// The moon's quarter (0 new .. 3 last quarter) at an hour of a local date of a zone zoneHours ahead of
// universal time.
int QuarterAt(const SkyObserver& observer, double zoneHours, int year, int month, int day, double hours) {
    const MoonPlace moon = MoonAt(observer, {year, month, day, hours - zoneHours});
    // Each quarter spans 7.38 days: age 7.5 gives floor(1.016) = 1 (First quarter). A change of
    // this index marks a principal phase.
    return static_cast<int>(std::floor(moon.AgeDays / (SynodicDays / 4))) % 4;
}

// The principal phases of the year, found hour by hour and refined to the minute, in the place's time.
std::vector<PhaseEvent> PhasesOf(const AlmanacPlace& place, int year) {
    const SkyObserver observer = ObserverOf(place);
    std::vector<PhaseEvent> events;
    for (int month = 1; month <= 12; ++month) {
        // Each day is read hour by hour in that day's zone. Hour 24 of one day equals hour 0 of
        // the next, so a change in the last hour is caught on that day. Events come out in time
        // order.
        for (int day = 1; day <= DaysInMonth(year, month); ++day) {
            const double zone = ZoneOn(place, year, month, day);
            int before = QuarterAt(observer, zone, year, month, day, 0);
            for (int hour = 1; hour <= 24; ++hour) {
                const int now = QuarterAt(observer, zone, year, month, day, hour);
                if (now != before) {
                    double lo = hour - 1, hi = hour;
                    // Twelve halvings narrow the hour to 60/4096 of a minute. hi stays the first
                    // time past the change.
                    for (int k = 0; k < 12; ++k) {
                        const double mid = (lo + hi) / 2;
                        (QuarterAt(observer, zone, year, month, day, mid) == before ? lo : hi) = mid;
                    }
                    // The time is capped at 23.99 so a phase in the last minutes shows a time
                    // rather than the dashes HoursText gives for 24.
                    const std::string at = HoursText(std::min(hi, 23.99));
                    events.push_back({month, now,
                                      std::string(PhaseNames[now]) + " " + std::to_string(day) + " " +
                                          MonthNames[month - 1] + " " + at});
                    // Later hours of the day are compared with the new quarter.
                    before = now;
                }
            }
        }
    }
    return events;
}

TavPage CoverPage(int year, const AlmanacPlace& place) {
    PageRecorder page;
    page.Text(200, 300, "Almanac " + std::to_string(year), 120, true);
    page.Text(200, 480, place.Name, 60);
    char where[96];
    // Signs become hemisphere letters: a latitude of -33.8688 prints as "33.8688 S".
    std::snprintf(where, sizeof where, "%.4f%s  %.4f%s", std::fabs(place.LatitudeDegrees),
                  place.LatitudeDegrees < 0 ? " S" : " N", std::fabs(place.LongitudeDegrees),
                  place.LongitudeDegrees < 0 ? " W" : " E");
    page.Text(200, 580, where, 40);
    page.Text(200, 800, "Contents", 60, true);
    for (int month = 1; month <= 12; ++month) {
        const int y = 900 + (month - 1) * 100;
        const std::string line = MonthNames[month - 1];
        page.Text(300, y, line, 50);
        page.Text(1200, y, "page " + std::to_string(TablePage(month)), 50);
        // The link covers only the month name's width, not the page number beside it.
        page.LinkOver(300, y, page.TextWidth(line), 55, TablePage(month), 3);
    }
    return page.Finish();
}

TavPage TablePageOf(int year, int month, const AlmanacPlace& place) {
    PageRecorder page;
    page.Text(150, 150,
              std::string(MonthNames[month - 1]) + " " + std::to_string(year) + "  -  " + place.Name, 60,
              true);
    // The nine x positions match heads and cells by index; the empty head stands over the weekday
    // column.
    const int columns[] = {150, 250, 380, 580, 780, 980, 1180, 1400, 1560};
    const char* const heads[] = {"Day",     "",           "Sunrise", "Sunset", "Moonrise",
                                 "Moonset", "Day length", "Lit %",   "Phase"};
    for (int k = 0; k < 9; ++k) page.Text(columns[k], 320, heads[k], 32, true);
    TmyCanvas& canvas = page.Canvas();
    canvas.SetPen(Pen::Solid(0, 2));
    canvas.MoveTo(150, 370);
    canvas.LineTo(2000, 370);
    const SkyObserver observer = ObserverOf(place);
    for (int day = 1; day <= DaysInMonth(year, month); ++day) {
        const double zone = ZoneOn(place, year, month, day);
        // Rises and sets are reckoned for the local day in that day's zone hours.
        const SkyDay civilDay{year, month, day, zone};
        const auto [rise, set] = RiseSet(RiseSetBody::Sun, observer, civilDay);
        const auto [moonRise, moonSet] = RiseSet(RiseSetBody::Moon, observer, civilDay);
        // Twelve minus the zone gives universal hours for local noon: a zone of +2 gives 10.
        const MoonPlace noonMoon = MoonAt(observer, {year, month, day, 12 - zone});
        const double lit = noonMoon.IlluminatedPercent;
        const double age = noonMoon.AgeDays;
        // Rows are 72 units apart, so day 31 sits at 2560, above the links row at 2780.
        const int y = 400 + (day - 1) * 72;
        const int weekday = DayOfWeekOf(EncodeDateSerial(year, month, day));
        // Day length is shown only when the sun both rises and sets that day with the set after
        // the rise; otherwise it shows dashes.
        const std::string length = rise > 0 && set > rise ? HoursText(set - rise) : "--:--";
        char litText[16];
        std::snprintf(litText, sizeof litText, "%.0f", lit);
        const std::string cells[] = {std::to_string(day), DayNames[weekday],  HoursText(rise), HoursText(set),
                                     HoursText(moonRise), HoursText(moonSet), length,          litText,
                                     PhaseOfAge(age)};
        for (int k = 0; k < 9; ++k) page.Text(columns[k], y, cells[k], 30);
    }
    // Links to the months before and after.
    const int navY = 2780;
    if (month > 1) {
        const std::string text = std::string("< ") + MonthNames[month - 2];
        page.Text(150, navY, text, 36);
        page.LinkOver(150, navY, page.TextWidth(text), 40, TablePage(month - 1), 2);
    }
    if (month < 12) {
        // The next month's link ends at x = 2000, the right edge of the table's rule.
        const std::string text = std::string(MonthNames[month]) + " >";
        const int width = page.TextWidth(text);
        page.Text(2000 - width, navY, text, 36);
        page.LinkOver(2000 - width, navY, width, 40, TablePage(month + 1), 2);
    }
    // The chart is always the page after the month's table.
    page.Text(900, navY, "Sun altitude: page " + std::to_string(TablePage(month) + 1), 36);
    page.LinkOver(900, navY, page.TextWidth("Sun altitude: page " + std::to_string(TablePage(month) + 1)), 40,
                  TablePage(month) + 1, 2);
    return page.Finish();
}

TavPage ChartPage(int year, int month, const AlmanacPlace& place) {
    PageRecorder page;
    page.Text(150, 150, std::string("Sun altitude, ") + MonthNames[month - 1] + " " + std::to_string(year),
              60, true);
    // The chart: hours 0 to 24 across 1700 units, altitude -90 to 90 degrees over 1800 units.
    const int left = 250, top = 400, width = 1680, height = 1800;
    // Hours map onto the chart's width: 12 hours gives 250 + 840 = 1090. Altitude 90 is at the top
    // and -90 at the bottom, with 0 at 1300.
    auto X = [&](double hours) { return left + static_cast<int>(std::lround(hours / 24 * width)); };
    auto Y = [&](double degrees) {
        return top + static_cast<int>(std::lround((90 - degrees) / 180 * height));
    };
    TmyCanvas& canvas = page.Canvas();
    canvas.SetPen(Pen::Solid(Rgb(160, 160, 160), 1));
    for (int h = 0; h <= 24; h += 3) {
        canvas.MoveTo(X(h), top);
        canvas.LineTo(X(h), top + height);
        page.Text(X(h) - 20, top + height + 20, std::to_string(h), 30);
    }
    for (int a = -90; a <= 90; a += 30) {
        // The horizon line is black and thicker than the grey grid lines.
        canvas.SetPen(Pen::Solid(a == 0 ? Rgb(0, 0, 0) : Rgb(160, 160, 160), a == 0 ? 3 : 1));
        canvas.MoveTo(left, Y(a));
        canvas.LineTo(left + width, Y(a));
        page.Text(120, Y(a) - 15, std::to_string(a), 30);
    }
    const int last = DaysInMonth(year, month);
    const int days[3] = {1, 15, last};
    const Colour colours[3] = {Rgb(200, 0, 0), Rgb(0, 140, 0), Rgb(0, 0, 200)};
    const SkyObserver observer = ObserverOf(place);
    for (int k = 0; k < 3; ++k) {
        const double zone = ZoneOn(place, year, month, days[k]);
        std::vector<QPoint> points;
        // There are 145 samples, one every ten minutes from 0 to 24 local hours inclusive, each
        // converted to universal hours with that day's zone.
        for (int step = 0; step <= 24 * 6; ++step) {
            const SunPlace sun = SunAt(observer, {year, month, days[k], step / 6.0 - zone});
            points.emplace_back(X(step / 6.0), Y(sun.AltitudeDegrees));
        }
        canvas.SetPen(Pen::Solid(colours[k], 4));
        canvas.Polyline(points);
        // Below the chart is a legend line per curve, in the same colour and order.
        const int y = top + height + 150 + k * 60;
        canvas.MoveTo(left, y + 15);
        canvas.LineTo(left + 100, y + 15);
        page.Text(left + 130, y, std::to_string(days[k]) + " " + MonthNames[month - 1], 30);
    }
    page.Text(left, top + height + 360, "Hours of the place's civil time; degrees above the horizon.", 30);
    page.Text(150, 2780, std::string("< Table of ") + MonthNames[month - 1], 36);
    page.LinkOver(150, 2780, page.TextWidth(std::string("< Table of ") + MonthNames[month - 1]), 40,
                  TablePage(month), 2);
    return page.Finish();
}

} // namespace

bool MakeAlmanac(TtavWrite& book, int year, const AlmanacPlace& place, std::string& error) {
    if (year < 1 || year > 3999) {
        error = "The year must be from 1 to 3999";
        return false;
    }
    book.Title = "Almanac " + std::to_string(year) + " " + place.Name;
    book.WidthMm = PageWidthMm;
    book.HeightMm = PageHeightMm;
    // The phases are found for the whole year before any page is made; the Phases chapter is built
    // from them.
    std::vector<PhaseEvent> phases = PhasesOf(place, year);
    book.AddPage(CoverPage(year, place));
    for (int month = 1; month <= 12; ++month) {
        book.AddPage(TablePageOf(year, month, place));
        book.AddPage(ChartPage(year, month, place));
    }
    // Each && chain stops at the first failing call, whose error text is kept, and every later
    // loop checks ok first. In the entries the code puts the day in the first field, the page in
    // the second, the month in the third and the phase in the fifth.
    bool ok = book.AddChapter("Contents", error) && book.AddEntry("Cover", {0, 1, 0, 0, 0}, error);
    for (int month = 1; ok && month <= 12; ++month)
        ok = book.AddEntry(MonthNames[month - 1], {0, static_cast<std::uint16_t>(TablePage(month)), 0, 0, 0},
                           error);
    for (int month = 1; ok && month <= 12; ++month) {
        const auto table = static_cast<std::uint16_t>(TablePage(month));
        ok = book.AddChapter(std::string(MonthNames[month - 1]) + " " + std::to_string(year), error) &&
             book.AddEntry("Table", {0, table, 0, 0, 0}, error) &&
             book.AddEntry("Sun altitude", {0, static_cast<std::uint16_t>(table + 1), 0, 0, 0}, error);
        for (int day = 1; ok && day <= DaysInMonth(year, month); ++day)
            ok = book.AddEntry(
                std::to_string(day) + " " + MonthNames[month - 1],
                {static_cast<std::uint32_t>(day), table, static_cast<std::uint16_t>(month), 0, 0}, error);
    }
    if (ok) ok = book.AddChapter("Phases", error);
    for (const PhaseEvent& e : phases) {
        if (!ok) break;
        // Each phase entry points at the table page of its month and carries its phase index.
        ok = book.AddEntry(
            e.text,
            {0, static_cast<std::uint16_t>(TablePage(e.month)), 0, 0, static_cast<std::uint16_t>(e.phase)},
            error);
    }
    return ok;
}
