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

#include "foundation/Json.h"
#include "foundation/Messages.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// The world map's switches, shared by the place map.
const std::vector<ViewOption> MapSwitches = {
    {"--no-shadows", "without night, the moon's shade and the marks", false, nullptr},
    {"--no-moon", "without the moon's shade and mark", false, nullptr},
    {"--no-strip", "without the hour strip", false, nullptr},
    {"--white-sea", "the sea white", false, nullptr},
};

// Loads the zone map from the default zone map file before anything else; when loading fails, the
// message LoadFromFile left in error goes back with a null view, as the entry's Make expects. The
// switches given (--no-shadows, --no-moon, --no-strip, --white-sea) reach the view only through
// MapOptionsOf, together with the context.
std::shared_ptr<const ViewPicture> MakeWorldMap(const ViewRequest& request, std::string& error) {
    auto zoneMap = std::make_shared<ZoneMapPicture>();
    if (!zoneMap->LoadFromFile(DefaultZoneMapFile(), error)) return nullptr;
    return std::make_shared<MapPictureView>(std::move(zoneMap),
                                            MapOptionsOf(request.Context, request.Switches));
}

// The place map: the world map with the user's selected places, their labels and clocks.
std::shared_ptr<const ViewPicture> MakePlaceMap(const ViewRequest& request, std::string& error) {
    // The place map needs two files: the zone map and the place values. Either read failing
    // returns null with that reader's message in error, and the zone map is read first.
    auto zoneMap = std::make_shared<ZoneMapPicture>();
    if (!zoneMap->LoadFromFile(DefaultZoneMapFile(), error)) return nullptr;
    PlaceMapValues places;
    if (!ReadPlaceMapValues(places, error)) return nullptr;
    // Overrides whatever pixel aspect ReadPlaceMapValues filled in, so a rendered place map always
    // uses 1.
    places.PixelAspect = 1;
    auto view = std::make_shared<PlaceMapView>(
        std::move(zoneMap), MapOptionsOf(request.Context, request.Switches), std::move(places));
    // The places entry is marked Numbers in the table, and the view receives the request's context
    // here as well as through MapOptionsOf.
    view->SetNumbersContext(request.Context);
    return view;
}

// A picture of the bottom panel with its numbers: the drawing is the picture's own, the numbers come from
// `json` for a size.
template <class Picture> class NumberedView : public ViewPicture {
public:
    using JsonFunction = std::string (*)(const Picture& picture, QSize size);
    // Every argument after the JSON function goes to Picture's constructor. For example,
    // NumberedView<TitlePicture>(TitleNumbers, values, QSize(1000, 250)) builds
    // TitlePicture(values, QSize(1000, 250)).
    template <class... Arguments>
    explicit NumberedView(JsonFunction json, Arguments&&... arguments)
        : picture(std::forward<Arguments>(arguments)...), json(json) {}
    // Size, drawing and title pass straight to the wrapped picture. Only Json differs: it calls
    // the stored function with the picture and the size.
    QSize SizeFor(int width) const override { return picture.SizeFor(width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        picture.Draw(canvas, rect, context);
    }
    QString Title() const override { return picture.Title(); }
    std::string Json(QSize size) const override { return json(picture, size); }

private:
    // Held by value, so the wrapper owns the picture and lives exactly as long as it.
    Picture picture;
    JsonFunction json;
};

// The numbers come from a recorded drawing: the title's values are recorded into a fresh Temf at
// the asked size, and TitleJson turns what RecordTitle returns into text.
std::string TitleNumbers(const TitlePicture& picture, QSize size) {
    Temf recorder;
    return TitleJson(RecordTitle(recorder, picture.Values(), size));
}

// Records the sun and moon panel at the asked size into a fresh recorder. SunMoonJson then reads
// both the values and that recording.
std::string SunMoonNumbers(const SunMoonPicture& picture, QSize size) {
    Temf recorder;
    return SunMoonJson(picture.Values(), RecordSunMoon(recorder, picture.Values(), size));
}

// The clock's numbers; the dial stays in memory.
std::string ClockNumbers(const ClockPicture& picture, QSize size) {
    // The clock picture makes its own JSON for the size; no recorder is involved here.
    return picture.Json(size);
}

// The moon's phase picture: its shadow's corners.
std::string MoonNumbers(const MoonPhasePicture& picture, QSize) {
    // The size is ignored because MoonPhasePicture's Json takes none, so every size gives the same
    // text.
    return picture.Json();
}

// A decimal number from min to max, the whole text.
bool NumberIn(const std::string& text, double min, double max, double& value) {
    // Leading whitespace is refused because strtod would skip it silently. The 40-character limit
    // keeps absurd texts out, and end must reach the text's end so trailing characters fail. For
    // example, with 0 to 100, "12.5" passes, while "12.5x", " 5", "inf" and "1e400" (not finite)
    // all fail.
    char* end = nullptr;
    if (text.empty() || text.size() > 40 || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value) && value >= min && value <= max;
}

// Builds a value-taking option whose check returns "" on a valid number, else a message. For the
// illumination option, "abc" gives: --illumination wants a number from 0 to 100, not "abc". %g
// prints 2π as 6.28319.
ViewOption NumberOption(const std::string& name, const std::string& help, double min, double max) {
    return {name, help, true, [name, min, max](const std::string& value) -> std::string {
                double number = 0;
                if (NumberIn(value, min, max, number)) return {};
                // 96 bytes comfortably hold two %g numbers and " to ".
                char range[96];
                std::snprintf(range, sizeof range, "%g to %g", min, max);
                return name + " wants a number from " + range + ", not \"" + value + "\"";
            }};
}

// The moon's lit percentage and bright-limb angle a request gives, else the holder's.
const std::vector<ViewOption> MoonOptions = {
    NumberOption("--illumination", "the moon's lit percentage (0 to 100; the engine's without it)", 0, 100),
    NumberOption("--limb-angle", "the moon's bright-limb angle in radians, clockwise from the top",
                 -2 * std::numbers::pi, 2 * std::numbers::pi),
};

// The holder's sun and moon; the limb angle and the lit percentage as asked.
SunMoonValues RequestedSunMoon(const ViewRequest& request) {
    // Starts from the holder's sun and moon, then replaces the limb angle and the illumination
    // only when a request value is present and parses; otherwise the holder's numbers stay. It
    // dereferences Holder, which PanelEntry checks with HolderGiven first.
    const ViewContext& context = request.Context;
    SunMoonValues values = SunMoonValuesOf(*context.Holder, context.Screen);
    double number = 0;
    if (const auto angle = request.Value("--limb-angle"); angle && NumberIn(*angle, -10, 10, number))
        values.LimbAngle = number;
    if (const auto lit = request.Value("--illumination"); lit && NumberIn(*lit, 0, 100, number))
        values.MoonIllumination = number;
    return values;
}

// The clock takes its limb angle and illumination from RequestedSunMoon. This way --limb-angle and
// --illumination change the clock's moon exactly as they change the sun and moon panel. Zones is
// dereferenced too, which HolderGiven also checks.
ClockValues RequestedClock(const ViewRequest& request) {
    const ViewContext& context = request.Context;
    const SunMoonValues sky = RequestedSunMoon(request);
    ClockValues values = ClockValuesOf(*context.Holder, *context.Zones, context.Screen);
    values.LimbAngle = sky.LimbAngle;
    values.Illumination = sky.MoonIllumination;
    return values;
}

// The views of the bottom panel read the holder: without one they cannot be made.
bool HolderGiven(const ViewRequest& request, std::string& error) {
    // Both pointers are required: every panel maker reads Holder, and RequestedClock also reads
    // Zones.
    if (request.Context.Holder && request.Context.Zones) return true;
    error = "the bottom panel's views need the settings holder";
    return false;
}

// A box as [left,top,width,height].
void BoxJson(JsonWriter& json, const QRect& r) {
    // Writes the rectangle's left, top, width and height in that order as a tight array, so
    // QRect(10, 20, 300, 250) becomes [10,20,300,250].
    json.Array(JsonWriter::Tight)
        .Integer(r.left())
        .Integer(r.top())
        .Integer(r.width())
        .Integer(r.height())
        .End();
}

// The whole bottom panel as the window lays it out.
class BottomView : public ViewPicture {
public:
    // The title and sun and moon pictures get 1 by 1 proportions, but their SizeFor is never
    // consulted here. The layout hands each part its own rectangle, and BottomView has its own
    // size.
    BottomView(TitleValues title, SunMoonValues sky, ClockValues clock)
        : title(std::move(title), QSize(1, 1)), sky(std::move(sky), QSize(1, 1)), clock(std::move(clock)) {}
    // Keeps the 1200 by 250 proportions of the default size: a width of 1200 gives 250, and 1000
    // gives lround(208.33) = 208.
    QSize SizeFor(int width) const override { return QSize(width, int(std::lround(width * 250.0 / 1200))); }
    QString Title() const override { return QStringLiteral("Bottom panel"); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        // The layout depends on the rectangle and on the screen stored in the sun and moon values.
        // Parts the layout leaves empty, as at very small sizes, are skipped rather than drawn
        // into a zero rectangle.
        const BottomPanelLayout parts = BottomPanelLayoutOf(rect, sky.Values().Screen);
        if (!parts.Clock.isEmpty()) clock.Draw(canvas, parts.Clock, context);
        if (!parts.Title.isEmpty()) title.Draw(canvas, parts.Title, context);
        if (!parts.SunMoon.isEmpty()) sky.Draw(canvas, parts.SunMoon, context);
    }
    std::string Json(QSize size) const override {
        // Lays out at the origin for the size, so the boxes match a Draw into QRect(0, 0, size). A
        // single recorder serves both the title and the sun and moon recordings, and the clock's
        // JSON is made for its box's size alone.
        const BottomPanelLayout parts = BottomPanelLayoutOf(QRect(QPoint(0, 0), size), sky.Values().Screen);
        Temf recorder;
        // The object holds three boxes first, then each part's own JSON text handed to Written,
        // and the result ends with a newline.
        JsonWriter json(0);
        json.Object().Key("clock_box");
        BoxJson(json, parts.Clock);
        json.Key("title_box");
        BoxJson(json, parts.Title);
        json.Key("sunmoon_box");
        BoxJson(json, parts.SunMoon);
        json.Key("clock").Written(clock.Json(parts.Clock.size()));
        json.Key("title").Written(TitleJson(RecordTitle(recorder, title.Values(), parts.Title.size())));
        json.Key("sunmoon").Written(
            SunMoonJson(sky.Values(), RecordSunMoon(recorder, sky.Values(), parts.SunMoon.size())));
        return json.End().Text() + "\n";
    }

private:
    TitlePicture title;
    SunMoonPicture sky;
    ClockPicture clock;
};

// ---- the sun path, the calendar pages and the tide -------------------------------------------------------

std::string CheckDate(const std::string& value) {
    // The whole check is ParseViewDate; the message names the sun path's year range that
    // ParseViewDate enforces.
    int y = 0, m = 0, d = 0;
    if (!ParseViewDate(value, y, m, d))
        return "--date wants a date YYYY-MM-DD of the years " + std::to_string(FirstSunPathYear) + " to " +
               std::to_string(LastSunPathYear) + ", not \"" + value + "\"";
    return {};
}

// The parse result is ignored because CheckDate has already refused bad dates. Without --date,
// year, month and day stay 0 and reach SunPathView as zeros.
std::shared_ptr<const ViewPicture> MakeSunPath(const ViewRequest& request, std::string&) {
    int y = 0, m = 0, d = 0;
    if (const auto date = request.Value("--date")) ParseViewDate(*date, y, m, d);
    return std::make_shared<SunPathView>(y, m, d);
}

// The request is unused: the tide depends only on the world outline file, and a failed load
// returns null with the loader's message.
std::shared_ptr<const ViewPicture> MakeTide(const ViewRequest&, std::string& error) {
    const std::string file = DefaultWorldOutlineFile();
    std::shared_ptr<const EmfDocument> outline = LoadWorldOutline(file, error);
    if (!outline) return nullptr;
    return std::make_shared<TideView>(std::move(outline));
}

// A whole number from min to max, the whole text.
bool WholeIn(const std::string& text, int min, int max, int& value) {
    // Only digits are accepted, so signs ("-1", "+3") and spaces fail. At most 6 digits keeps stoi
    // far below int overflow. The value is written before the range test, so "13" for a month
    // leaves 13 and returns false.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= min && value <= max;
}

// A whole-number option from min to max with its message.
std::function<std::string(const std::string&)> WholeCheck(int min, int max, std::string message) {
    // The returned check yields "" for a whole number in range, else the message with the value
    // appended, for example: --month wants 1 to 12, not "13".
    return [min, max, message](const std::string& value) -> std::string {
        int v = 0;
        return WholeIn(value, min, max, v) ? std::string() : message + ", not \"" + value + "\"";
    };
}

// The order matters: --date sets the year and month first, then --year and --month override them.
// For example, --date 2026-06-21 --month 3 draws March 2026. Without any of them, year and month
// reach CalendarView as 0. firstDay starts at 1.
std::shared_ptr<const ViewPicture> MakeCalendar(bool yearPage, const ViewRequest& request) {
    int year = 0, month = 0, day = 0, firstDay = 1;
    if (const auto date = request.Value("--date")) ParseViewDate(*date, year, month, day);
    if (const auto y = request.Value("--year")) WholeIn(*y, 1, 9999, year);
    if (const auto m = request.Value("--month")) WholeIn(*m, 1, 12, month);
    if (const auto f = request.Value("--first-day")) WholeIn(*f, 1, 7, firstDay);
    std::shared_ptr<const CalendarNotes> notes;
    // A notes file is opened only when --notes is given; otherwise the view gets a null notes
    // pointer.
    if (const auto file = request.Value("--notes")) notes = std::make_shared<CalendarNotes>(*file);
    return std::make_shared<CalendarView>(yearPage, year, month, firstDay, std::move(notes));
}

// The month and year pages share these options. --notes has no check, so any path passes
// CheckViewRequest.
const std::vector<ViewOption> CalendarOptions = {
    {"--date", "a day of the month shown (YYYY-MM-DD)", true, CheckDate},
    {"--year", "the year shown (1583 to 3999; the place's local year at --at without it)", true,
     WholeCheck(FirstCalendarYear, LastCalendarYear,
                "--year wants a year from " + std::to_string(FirstCalendarYear) + " to " +
                    std::to_string(LastCalendarYear))},
    {"--month", "the month shown (1 to 12)", true, WholeCheck(1, 12, "--month wants 1 to 12")},
    {"--first-day", "the first day of the week, 1 (Sunday) to 7 (Saturday)", true,
     WholeCheck(1, 7, "--first-day wants 1 (Sunday) to 7 (Saturday)")},
    {"--notes", "the notes file (INI: [month M] DAY=note)", true, nullptr},
};

// The star sky of the star file given with --stars, else of the settings' file.
std::shared_ptr<const ViewPicture> MakeStarSky(const ViewRequest& request, std::string& error) {
    // value_or evaluates DefaultStarsFile even when --stars is given, because its argument is
    // computed before the call. A failed read returns null with ReadStarFile's message.
    const std::string file = request.Value("--stars").value_or(DefaultStarsFile(std::string()));
    auto catalogue = std::make_shared<StarCatalogue>();
    if (!ReadStarFile(file, *catalogue, error)) return nullptr;
    return std::make_shared<StarSkyPicture>(std::move(catalogue));
}

// Only these five fields are set. Numbers, Animates, Coordinates, FixedProportions, FirstYear and
// MinimumSize keep ViewEntry's defaults (false, false, true, false, 1, 60 by 30).
ViewEntry Entry(std::string name, std::string summary, QSize size, std::vector<ViewOption> options,
                std::function<std::shared_ptr<const ViewPicture>(const ViewRequest&, std::string&)> make) {
    ViewEntry entry;
    entry.Name = std::move(name);
    entry.Summary = std::move(summary);
    entry.DefaultSize = size;
    entry.Options = std::move(options);
    entry.Make = std::move(make);
    return entry;
}

// An entry of the bottom panel: drawn for a place of the list, its numbers as JSON, any size from 1 pixel.
ViewEntry PanelEntry(std::string name, std::string summary, QSize size, std::vector<ViewOption> options,
                     std::function<std::shared_ptr<const ViewPicture>(const ViewRequest&)> make) {
    // Wraps the maker so HolderGiven runs before it. Panel makers can then dereference Holder and
    // Zones freely and cannot fail for any other reason.
    ViewEntry entry =
        Entry(std::move(name), std::move(summary), size, std::move(options),
              [make](const ViewRequest& request, std::string& error) -> std::shared_ptr<const ViewPicture> {
                  if (!HolderGiven(request, error)) return nullptr;
                  return make(request);
              });
    entry.Numbers = true;
    entry.Coordinates = false;
    entry.MinimumSize = QSize(1, 1);
    return entry;
}

} // namespace

// Looks only in Values: a name given as a switch yields nullopt here, though Has reports it.
std::optional<std::string> ViewRequest::Value(const std::string& name) const {
    const auto value = Values.find(name);
    if (value == Values.end()) return std::nullopt;
    return value->second;
}

// With no zone table, the instant is a zeroed SYSTEMTIME and Zones stays null. Without a location
// frame, the place keeps ViewPlace's defaults. The context stores a pointer to holder, so the
// holder must outlive any use of the context.
ViewContext ViewContextOf(Tsetup& holder, const PanelScreen& screen) {
    TtimeZone* zones = holder.Zones.get();
    ViewContext context = CurrentViewContext(zones ? zones->Universal : SYSTEMTIME{}, zones);
    if (const TstLocationModel* list = holder.LocationFrame.get()) {
        context.Place.Name = LanguageTextToUtf8(list->CurrentLabel);
        context.Place.LatitudeDegrees = list->Latitude;
        context.Place.LongitudeDegrees = list->Longitude;
    }
    if (zones) context.Place.ZoneKey = zones->CurrentKey;
    context.SunShadow = SunShadow; // loaded with the holder's settings
    context.NightColour = holder.NightColour;
    context.MoonShade = holder.ShowMoonShadow;
    context.ShowSeaBed = holder.ShowSeaBed;
    context.Screen = screen;
    context.Holder = &holder;
    return context;
}

// Only the entry's own options are checked, in the entry's order, and only those given with a
// value and having a Check. Unknown names and switches pass. The first non-empty message wins.
std::string CheckViewRequest(const ViewEntry& entry, const ViewRequest& request) {
    for (const ViewOption& option : entry.Options)
        if (const auto value = request.Value(option.Name); value && option.Check)
            if (std::string message = option.Check(*value); !message.empty()) return message;
    return {};
}

// Checks the shape before stoi, so stoi only ever sees digits. Day validity uses DaysInMonth, so a
// 29 February passes only in a year DaysInMonth gives 29 days. The outputs are written only on
// success.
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

// A function-local static is built once, on first call, and C++ makes that initialisation
// thread-safe. The order of push_back is the order the list shows.
const std::vector<ViewEntry>& ViewTable() {
    static const std::vector<ViewEntry> table = [] {
        std::vector<ViewEntry> views;
        ViewEntry map =
            Entry("map", "the world map: zones by local hour, night, the moon's shade, the hour strip",
                  QSize(1920, 0), MapSwitches, MakeWorldMap);
        // The world map alone animates over --from, --to and --step. Its fixed proportions allow
        // --size W only.
        map.Animates = true;
        map.FixedProportions = true;
        views.push_back(map);
        ViewEntry places =
            Entry("places",
                  "the place map: the world map with the selected places of the list, their labels and "
                  "local times",
                  QSize(1920, 0), MapSwitches, MakePlaceMap);
        // The place map shares the map's switches and proportions but does not animate, and it
        // gives JSON numbers.
        places.FixedProportions = true;
        places.Numbers = true;
        views.push_back(places);
        // The title picture's proportions equal its default size, so a width of 2000 gives a
        // height of 500.
        views.push_back(PanelEntry(
            "title",
            "the title strip: the place, its time and date, its coordinates, rise and set times, the maker "
            "line",
            QSize(1000, 250), {}, [](const ViewRequest& request) -> std::shared_ptr<const ViewPicture> {
                const ViewContext& context = request.Context;
                return std::make_shared<NumberedView<TitlePicture>>(
                    TitleNumbers, TitleValuesOf(*context.Holder, context.Screen), QSize(1000, 250));
            }));
        // The proportions are 650 by 300, so a width of 1300 gives 600. --illumination and
        // --limb-angle apply through RequestedSunMoon.
        views.push_back(PanelEntry("sunmoon",
                                   "the sun and moon panel: both bodies as through a telescope, the sky, the "
                                   "grid, the earth's shadow",
                                   QSize(650, 300), MoonOptions,
                                   [](const ViewRequest& request) -> std::shared_ptr<const ViewPicture> {
                                       return std::make_shared<NumberedView<SunMoonPicture>>(
                                           SunMoonNumbers, RequestedSunMoon(request), QSize(650, 300));
                                   }));
        views.push_back(PanelEntry(
            "clock",
            "the clock face: the dial, the moon's phase, the hands and the state's name through the arch",
            QSize(300, 300), MoonOptions,
            [](const ViewRequest& request) -> std::shared_ptr<const ViewPicture> {
                // The clock picture is built from ClockValues alone; its size comes from its own
                // SizeFor.
                return std::make_shared<NumberedView<ClockPicture>>(ClockNumbers, RequestedClock(request));
            }));
        views.push_back(
            PanelEntry("moon", "the moon's phase as the clock face shows it", QSize(200, 200), MoonOptions,
                       [](const ViewRequest& request) -> std::shared_ptr<const ViewPicture> {
                           // The moon picture takes just the two numbers RequestedSunMoon settles,
                           // after any request override.
                           const SunMoonValues sky = RequestedSunMoon(request);
                           return std::make_shared<NumberedView<MoonPhasePicture>>(MoonNumbers, sky.LimbAngle,
                                                                                   sky.MoonIllumination);
                       }));
        // The default 1200 by 250 matches BottomView's own ratio, so the default render needs no
        // rescaling.
        views.push_back(PanelEntry(
            "bottom",
            "the whole bottom panel: the clock face, the title strip and the sun and moon panel side by side",
            QSize(1200, 250), MoonOptions,
            [](const ViewRequest& request) -> std::shared_ptr<const ViewPicture> {
                const ViewContext& context = request.Context;
                return std::make_shared<BottomView>(TitleValuesOf(*context.Holder, context.Screen),
                                                    RequestedSunMoon(request), RequestedClock(request));
            }));
        views.push_back(
            Entry("sunpath",
                  "the sun path: the sun's altitude against its azimuth over a year, the chosen day in red",
                  QSize(1950, 0),
                  {{"--date", "the day drawn in red (YYYY-MM-DD; the place's local date at --at without it)",
                    true, CheckDate}},
                  MakeSunPath));
        views.push_back(
            Entry("tide",
                  "the tide: the world's tide levels with the coasts, the place's level and its curve over "
                  "a day",
                  QSize(1440, 0), {}, MakeTide));
        // MakeCalendar cannot fail, so the lambda leaves error untouched and never returns null.
        views.push_back(Entry("calendar", "the month page: a box for every day with its moon and its note",
                              QSize(1485, 0), CalendarOptions, [](const ViewRequest& request, std::string&) {
                                  return MakeCalendar(false, request);
                              }));
        views.push_back(
            Entry("calendar-year",
                  "the year page: the twelve months under common weekday columns, full and new moons marked",
                  QSize(1485, 0), CalendarOptions,
                  [](const ViewRequest& request, std::string&) { return MakeCalendar(true, request); }));
        views.push_back(
            Entry("stars",
                  "the star sky: the stars, the planets, the sun and the moon above the place, the horizon "
                  "round them",
                  QSize(1000, 0),
                  {{"--stars",
                    "the star file (CSV: ra_deg,dec_deg,mag,bv,name; the data folder's stars.csv without it)",
                    true, nullptr}},
                  MakeStarSky));
        // The planets view reads no file and no option, so it is always made.
        views.push_back(Entry(
            "planets",
            "the planets: altitude, azimuth, distance and the rise and set in the next 24 hours at the "
            "place",
            QSize(800, 0), {}, [](const ViewRequest&, std::string&) -> std::shared_ptr<const ViewPicture> {
                return std::make_shared<PlanetsPicture>();
            }));
        // The pages drawn for a place at a date of the calendar's years.
        for (ViewEntry& view : views)
            if (view.DefaultSize.height() == 0 && !view.FixedProportions) view.FirstYear = FirstSunPathYear;
        // The loop above gives FirstYear = FirstSunPathYear to the entries with a zero default
        // height that are not fixed-proportioned: sunpath, tide, both calendar pages, stars and
        // planets. Map and places keep 1, as do the panel entries with their set heights.
        return views;
    }();
    return table;
}

// A linear, case-sensitive search by name. The returned pointer points into the static table, so
// it stays valid for the whole program.
const ViewEntry* FindView(const std::string& name) {
    for (const ViewEntry& entry : ViewTable())
        if (entry.Name == name) return &entry;
    return nullptr;
}
