// The table of views: every picture the program can render by name (the render command, export, print).
#include "views/ViewTable.h"

#include "views/CalendarPages.h"
#include "views/ClockFace.h"
#include "views/MapPicture.h"
#include "views/PlaceMap.h"
#include "views/PlanetTable.h"
#include "views/StarSky.h"
#include "views/SunMoon.h"
#include "views/SunPath.h"
#include "views/Tide.h"
#include "views/TitleStrip.h"
#include "views/ZoneMap.h"

#include "foundation/Environment.h"
#include "graphics/MetafileRecorder.h"
#include "settings/Setup.h"

#include <cstdio>

namespace {

std::shared_ptr<const ViewPicture> MakeWorldMap(const std::set<std::string>& switches, std::string& error) {
    MapPictureOptions options;
    options.Shadows = !switches.count("--no-shadows");
    options.Moon = options.Shadows && !switches.count("--no-moon");
    options.Strip = !switches.count("--no-strip");
    options.WhiteSea = switches.count("--white-sea") > 0;
    auto zoneMap = std::make_shared<ZoneMapPicture>();
    if (!zoneMap->LoadFromFile(DefaultZoneMapFile(), error)) return nullptr;
    return std::make_shared<MapPictureView>(std::move(zoneMap), options);
}

// The place map: the world map with the user's selected places, their labels and clocks.
std::shared_ptr<const ViewPicture> MakePlaceMap(const std::set<std::string>& switches, std::string& error) {
    MapPictureOptions options;
    options.Shadows = !switches.count("--no-shadows");
    options.Moon = options.Shadows && !switches.count("--no-moon");
    options.Strip = !switches.count("--no-strip");
    options.WhiteSea = switches.count("--white-sea") > 0;
    auto zoneMap = std::make_shared<ZoneMapPicture>();
    if (!zoneMap->LoadFromFile(DefaultZoneMapFile(), error)) return nullptr;
    PlaceMapValues places;
    if (!ReadPlaceMapValues(places, error)) return nullptr;
    places.PixelAspect = 1;
    return std::make_shared<PlaceMapView>(std::move(zoneMap), options, std::move(places));
}

// A picture of the bottom panel with its numbers: the drawing is the picture's own, the numbers come from
// `json` for a size.
template <class Picture> class NumberedView : public NumberedPicture {
public:
    using JsonFunction = std::string (*)(const Picture& picture, QSize size);
    template <class... Arguments>
    explicit NumberedView(JsonFunction json, Arguments&&... arguments)
        : picture(std::forward<Arguments>(arguments)...), json(json) {}
    QSize SizeFor(int width) const override { return picture.SizeFor(width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        picture.Draw(canvas, rect, context);
    }
    QString Title() const override { return picture.Title(); }
    std::string Json(QSize size) const override { return json(picture, size); }

private:
    Picture picture;
    JsonFunction json;
};

std::string TitleNumbers(const TitlePicture& picture, QSize size) {
    Temf recorder;
    return TitleJson(RecordTitle(recorder, picture.Values(), size));
}

std::string SunMoonNumbers(const SunMoonPicture& picture, QSize size) {
    Temf recorder;
    return SunMoonJson(picture.Values(), RecordSunMoon(recorder, picture.Values(), size));
}

// The clock's numbers; the dial stays in memory.
std::string ClockNumbers(const ClockPicture& picture, QSize size) {
    return picture.Json(size);
}

// The moon's phase picture: its shadow's corners.
std::string MoonNumbers(const MoonPhasePicture& picture, QSize) {
    return picture.Json();
}

// The holder's sun and moon; the limb angle and the lit percentage as asked, else as the clock face's moon
// picture finds them.
SunMoonValues RequestedSunMoon(Tsetup& holder, const PanelRequest& request) {
    SunMoonValues values = SunMoonValuesOf(holder, request.Screen);
    values.LimbAngle = request.LimbAngle.value_or(
        LimbAngleOf(values.SunAltitude, values.SunAzimuth, values.MoonAltitude, values.MoonAzimuth));
    if (request.Illumination) values.MoonIllumination = *request.Illumination;
    return values;
}

ClockValues RequestedClock(Tsetup& holder, const PanelRequest& request) {
    const SunMoonValues sky = RequestedSunMoon(holder, request);
    ClockValues values = ClockValuesOf(holder, *holder.Zones, request.Screen);
    values.LimbAngle = sky.LimbAngle;
    values.Illumination = sky.MoonIllumination;
    return values;
}

// The whole bottom panel: the clock face (square), the title strip and the sun and moon panel at its
// natural width, side by side.
class BottomView : public NumberedPicture {
public:
    BottomView(TitleValues title, SunMoonValues sky, ClockValues clock)
        : title(std::move(title), QSize(1, 1)), sky(std::move(sky), QSize(1, 1)), clock(std::move(clock)) {}
    QSize SizeFor(int width) const override { return QSize(width, int(std::lround(width * 250.0 / 1200))); }
    QString Title() const override { return QStringLiteral("Bottom panel"); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        const Parts parts = Divide(rect);
        if (!parts.clock.isEmpty()) clock.Draw(canvas, parts.clock, context);
        if (!parts.title.isEmpty()) title.Draw(canvas, parts.title, context);
        if (!parts.sky.isEmpty()) sky.Draw(canvas, parts.sky, context);
    }
    std::string Json(QSize size) const override {
        const Parts parts = Divide(QRect(QPoint(0, 0), size));
        const auto box = [](const QRect& r) {
            char text[64];
            std::snprintf(text, sizeof text, "[%d,%d,%d,%d]", r.left(), r.top(), r.width(), r.height());
            return std::string(text);
        };
        Temf recorder;
        return "{\n\"clock_box\": " + box(parts.clock) + ",\n\"title_box\": " + box(parts.title) +
               ",\n\"sunmoon_box\": " + box(parts.sky) + ",\n\"clock\": " + clock.Json(parts.clock.size()) +
               ",\"title\": " + TitleJson(RecordTitle(recorder, title.Values(), parts.title.size())) +
               ",\"sunmoon\": " +
               SunMoonJson(sky.Values(), RecordSunMoon(recorder, sky.Values(), parts.sky.size())) + "}\n";
    }

private:
    struct Parts {
        QRect clock, title, sky;
    };
    Parts Divide(const QRect& r) const {
        const int h = r.height();
        const int side = std::min(h, r.width());
        const int panel =
            std::min(SunMoonNaturalWidth(h, sky.Values().Screen), std::max(0, r.width() - side));
        return {QRect(r.left(), r.top(), side, h),
                QRect(r.left() + side, r.top(), r.width() - side - panel, h),
                QRect(r.left() + r.width() - panel, r.top(), panel, h)};
    }

    TitlePicture title;
    SunMoonPicture sky;
    ClockPicture clock;
};

// ---- the sun path, the calendar pages and the tide -------------------------------------------------------

std::string CheckDateValue(const std::map<std::string, std::string>& values) {
    const auto date = values.find("--date");
    int y = 0, m = 0, d = 0;
    if (date != values.end() && !ParseViewDate(date->second, y, m, d))
        return "--date wants a date YYYY-MM-DD of the years " + std::to_string(FirstSunPathYear) + " to " +
               std::to_string(LastSunPathYear) + ", not \"" + date->second + "\"";
    return {};
}

std::shared_ptr<const ViewPicture>
MakeSunPath(const std::set<std::string>&, const std::map<std::string, std::string>& values, std::string&) {
    int y = 0, m = 0, d = 0;
    if (const auto date = values.find("--date"); date != values.end()) ParseViewDate(date->second, y, m, d);
    return std::make_shared<SunPathView>(y, m, d);
}

std::shared_ptr<const ViewPicture> MakeTide(const std::set<std::string>&,
                                            const std::map<std::string, std::string>&, std::string& error) {
    const std::string file = DefaultWorldOutlineFile();
    std::shared_ptr<const EmfDocument> outline = LoadWorldOutline(file, error);
    if (!outline) return nullptr;
    return std::make_shared<TideView>(std::move(outline));
}

// A whole number from min to max, the whole text.
bool WholeIn(const std::string& text, int min, int max, int& value) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= min && value <= max;
}

std::string CheckCalendarValues(const std::map<std::string, std::string>& values) {
    if (std::string message = CheckDateValue(values); !message.empty()) return message;
    int v = 0;
    if (const auto year = values.find("--year");
        year != values.end() && !WholeIn(year->second, FirstCalendarYear, LastCalendarYear, v))
        return "--year wants a year from " + std::to_string(FirstCalendarYear) + " to " +
               std::to_string(LastCalendarYear) + ", not \"" + year->second + "\"";
    if (const auto month = values.find("--month"); month != values.end() && !WholeIn(month->second, 1, 12, v))
        return "--month wants 1 to 12, not \"" + month->second + "\"";
    if (const auto first = values.find("--first-day");
        first != values.end() && !WholeIn(first->second, 1, 7, v))
        return "--first-day wants 1 (Sunday) to 7 (Saturday), not \"" + first->second + "\"";
    return {};
}

std::shared_ptr<const ViewPicture> MakeCalendar(bool yearPage,
                                                const std::map<std::string, std::string>& values) {
    int year = 0, month = 0, day = 0, firstDay = 1;
    if (const auto date = values.find("--date"); date != values.end())
        ParseViewDate(date->second, year, month, day);
    if (const auto y = values.find("--year"); y != values.end()) WholeIn(y->second, 1, 9999, year);
    if (const auto m = values.find("--month"); m != values.end()) WholeIn(m->second, 1, 12, month);
    if (const auto f = values.find("--first-day"); f != values.end()) WholeIn(f->second, 1, 7, firstDay);
    std::shared_ptr<const CalendarNotes> notes;
    if (const auto file = values.find("--notes"); file != values.end())
        notes = std::make_shared<CalendarNotes>(file->second);
    return std::make_shared<CalendarView>(yearPage, year, month, firstDay, std::move(notes));
}

const std::vector<ViewSwitch> CalendarOptions = {
    {"--date", "a day of the month shown (YYYY-MM-DD)"},
    {"--year", "the year shown (1583 to 3999; the place's local year at --at without it)"},
    {"--month", "the month shown (1 to 12)"},
    {"--first-day", "the first day of the week, 1 (Sunday) to 7 (Saturday)"},
    {"--notes", "the notes file (INI: [month M] DAY=note)"},
};

// The star sky of the star file given with --stars, else of the settings' file.
std::shared_ptr<const ViewPicture> MakeStarSky(const std::set<std::string>&,
                                               const std::map<std::string, std::string>& values,
                                               std::string& error) {
    const auto given = values.find("--stars");
    const std::string file = given != values.end() ? given->second : DefaultStarsFile(std::string());
    auto catalogue = std::make_shared<StarCatalogue>();
    if (!ReadStarFile(file, *catalogue, error)) return nullptr;
    if (!catalogue->Message.empty()) ShowAppMessage(catalogue->Message);
    return std::make_shared<StarSkyPicture>(std::move(catalogue));
}

} // namespace

bool ParseViewDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)),
              d = std::stoi(text.substr(8, 2));
    if (y < FirstSunPathYear || y > LastSunPathYear || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    year = y, month = m, day = d;
    return true;
}

const std::vector<ViewEntry>& ViewTable() {
    static const std::vector<ViewEntry> table = {
        {"map",
         "the world map: zones by local hour, night, the moon's shade, the hour strip",
         1920,
         {{"--no-shadows", "without night, the moon's shade and the marks"},
          {"--no-moon", "without the moon's shade and mark"},
          {"--no-strip", "without the hour strip"},
          {"--white-sea", "the sea white"}},
         MakeWorldMap,
         nullptr,
         {},
         {},
         nullptr,
         nullptr},
        {"places",
         "the place map: the world map with the selected places of the list, their labels and local times",
         1920,
         {{"--no-shadows", "without night, the moon's shade and the marks"},
          {"--no-moon", "without the moon's shade and mark"},
          {"--no-strip", "without the hour strip"},
          {"--white-sea", "the sea white"}},
         MakePlaceMap,
         nullptr,
         {},
         {},
         nullptr,
         nullptr},
        {"title",
         "the title strip: the place, its time and date, its coordinates, rise and set times, the maker line",
         1000,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             return std::make_shared<NumberedView<TitlePicture>>(
                 TitleNumbers, TitleValuesOf(holder, request.Screen), QSize(1000, 250));
         },
         QSize(1000, 250),
         {},
         nullptr,
         nullptr},
        {"sunmoon",
         "the sun and moon panel: both bodies as through a telescope, the sky, the grid, the earth's shadow",
         650,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             return std::make_shared<NumberedView<SunMoonPicture>>(
                 SunMoonNumbers, RequestedSunMoon(holder, request), QSize(650, 300));
         },
         QSize(650, 300),
         {},
         nullptr,
         nullptr},
        {"clock",
         "the clock face: the dial, the moon's phase, the hands and the state's name through the arch",
         300,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             return std::make_shared<NumberedView<ClockPicture>>(ClockNumbers,
                                                                 RequestedClock(holder, request));
         },
         QSize(300, 300),
         {},
         nullptr,
         nullptr},
        {"moon",
         "the moon's phase as the clock face shows it",
         200,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             const SunMoonValues sky = RequestedSunMoon(holder, request);
             return std::make_shared<NumberedView<MoonPhasePicture>>(MoonNumbers, sky.LimbAngle,
                                                                     sky.MoonIllumination);
         },
         QSize(200, 200),
         {},
         nullptr,
         nullptr},
        {"bottom",
         "the whole bottom panel: the clock face, the title strip and the sun and moon panel side by side",
         1200,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             // The moon picture first: it sets the limb angle the panel shows.
             ClockValues clock = RequestedClock(holder, request);
             SunMoonValues sky = RequestedSunMoon(holder, request);
             return std::make_shared<BottomView>(TitleValuesOf(holder, request.Screen), std::move(sky),
                                                 std::move(clock));
         },
         QSize(1200, 250),
         {},
         nullptr,
         nullptr},
        {"sunpath",
         "the sun path: the sun's altitude against its azimuth over a year, the chosen day in red",
         1950,
         {},
         nullptr,
         nullptr,
         {},
         {{"--date", "the day drawn in red (YYYY-MM-DD; the place's local date at --at without it)"}},
         CheckDateValue,
         MakeSunPath},
        {"tide",
         "the tide: the world's tide levels with the coasts, the place's level and its curve over a day",
         1440,
         {},
         nullptr,
         nullptr,
         {},
         {},
         nullptr,
         MakeTide},
        {"calendar",
         "the month page: a box for every day with its moon and its note",
         1485,
         {},
         nullptr,
         nullptr,
         {},
         CalendarOptions,
         CheckCalendarValues,
         [](const std::set<std::string>&, const std::map<std::string, std::string>& values, std::string&) {
             return MakeCalendar(false, values);
         }},
        {"calendar-year",
         "the year page: the twelve months under common weekday columns, full and new moons marked",
         1485,
         {},
         nullptr,
         nullptr,
         {},
         CalendarOptions,
         CheckCalendarValues,
         [](const std::set<std::string>&, const std::map<std::string, std::string>& values, std::string&) {
             return MakeCalendar(true, values);
         }},
        {"stars",
         "the star sky: the stars, the planets, the sun and the moon above the place, the horizon round them",
         1000,
         {},
         nullptr,
         nullptr,
         {},
         {{"--stars",
           "the star file (CSV: ra_deg,dec_deg,mag,bv,name; the data folder's stars.csv without it)"}},
         nullptr,
         MakeStarSky},
        {"planets",
         "the planets: altitude, azimuth, distance and the rise and set in the next 24 hours at the place",
         800,
         {},
         nullptr,
         nullptr,
         {},
         {},
         nullptr,
         [](const std::set<std::string>&, const std::map<std::string, std::string>&, std::string&)
             -> std::shared_ptr<const ViewPicture> { return std::make_shared<PlanetsPicture>(); }},
    };
    return table;
}

const ViewEntry* FindView(const std::string& name) {
    for (const ViewEntry& entry : ViewTable())
        if (entry.Name == name) return &entry;
    return nullptr;
}
