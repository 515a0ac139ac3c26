// The table of views: every picture the program can render by name (the render command, export, print).
#include "views/ViewTable.h"

#include "views/MapPicture.h"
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

} // namespace

const std::vector<ViewEntry>& ViewTable() {
    static const std::vector<ViewEntry> table = {
        {"map",
         "the world map: zones by local hour, night, the moon's shade, the hour strip",
         1920,
         {{"--no-shadows", "without night, the moon's shade and the marks"},
          {"--no-moon", "without the moon's shade and mark"},
          {"--no-strip", "without the hour strip"},
          {"--white-sea", "the sea white"}},
         MakeWorldMap},
    };
    return table;
}

const ViewEntry* FindView(const std::string& name) {
    for (const ViewEntry& entry : ViewTable())
        if (entry.Name == name) return &entry;
    return nullptr;
}
