// The table of views: every picture the program can render by name (the render command, export, print).
#include "views/ViewTable.h"

#include "views/MapPicture.h"
#include "views/SunPath.h"
#include "views/Tide.h"
#include "views/ZoneMap.h"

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
         {},
         nullptr,
         nullptr},
        {"sunpath",
         "the sun path: the sun's altitude against its azimuth over a year, the chosen day in red",
         1950,
         {},
         nullptr,
         {{"--date", "the day drawn in red (YYYY-MM-DD; the place's local date at --at without it)"}},
         CheckDateValue,
         MakeSunPath},
        {"tide",
         "the tide: the world's tide levels with the coasts, the place's level and its curve over a day",
         1440,
         {},
         nullptr,
         {},
         nullptr,
         MakeTide},
    };
    return table;
}

const ViewEntry* FindView(const std::string& name) {
    for (const ViewEntry& entry : ViewTable())
        if (entry.Name == name) return &entry;
    return nullptr;
}
