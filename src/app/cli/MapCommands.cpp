// The "vantor zone" command: the zone at a point.
#include "app/cli/MapCommands.h"
#include "app/cli/CommandLine.h"

#include "astro/Calendar.h"
#include "foundation/Json.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"
#include "views/WorldMap.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

const char* ZoneCommandUsage() {
    return "usage: vantor zone --lat DEG --lon DEG [--at YYYY-MM-DDTHH:MM[:SS]Z] [--json]";
}

// The longitude and latitude are placed on a 3600 x 1800 copy of the zone map, and the hit test
// gives the area key. The zone table then gives the name and local time for that instant, both
// empty for "SEA", "ANT" or no area.
int RunZoneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("zone", ZoneCommandUsage(), out, err);
    line.Flag("--json").Option("--lat").Option("--lon").Option("--at");
    if (!line.Parse(args)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    std::optional<double> latitude, longitude;
    // Filled by line.Instant from --at.
    SYSTEMTIME at;
    if (!line.Number("--lat", -90, 90, latitude) || !line.Number("--lon", -180, 180, longitude) ||
        !line.Instant(at))
        return line.Status();
    if (!latitude || !longitude) return line.Fail("--lat and --lon are required");
    const bool json = line.Has("--json");

    // The zone map over a 3600-wide rectangle: ten pixels to a degree. The 180th meridian is the map's left
    // edge and the south pole its last row.
    const std::string dataDir = CommandDataDir();
    ZoneHitTest hitTest;
    hitTest.SetFileName(DefaultZoneMapFile());
    const QRect map = RectFromEdges(0, 0, 3600, 1800);
    hitTest.SetRectangle(map);
    // A longitude of exactly 180 becomes -180, so both spellings of the 180th meridian give the
    // same column at the map's left edge.
    const double lon = *longitude >= 180 ? *longitude - 360 : *longitude;
    QPoint p = MapPoint(map, lon, *latitude);
    // If MapPoint gives column 3600 or row 1800 for an edge value such as latitude -90, the clamps
    // pull it to the last column or row, keeping the hit test inside the map.
    p.setX(std::clamp(p.x(), 0, 3599));
    p.setY(std::clamp(p.y(), 0, 1799));
    const std::string key = hitTest.ZoneAt(p.x(), p.y());
    const std::string shownKey = LanguageTextToUtf8(key);

    std::string name, local;
    if (!key.empty() && key != "SEA" && key != "ANT") {
        TtimeZone zones(dataDir + "timezone.ini", ShowAppMessage);
        zones.SetUniversalTime(at);
        const int index = zones.IndexOf(key);
        // LocalTime fills zones.Local, which IsoLocalText reads two lines later, so it must come
        // after SetUniversalTime and before that read.
        zones.LocalTime(key);
        if (index >= 0) name = LanguageTextToUtf8(zones.Zones[std::size_t(index)].Name.Text());
        local = IsoLocalText(zones.Local);
    }
    if (json) {
        JsonWriter zone;
        zone.Object().Key("key").String(shownKey).Key("name").String(name).Key("local").String(local).End();
        out << zone.Text() << "\n";
    } else {
        out << "Zone         " << (key.empty() ? "(none)" : shownKey) << (name.empty() ? "" : "  " + name)
            << "\n";
        if (!local.empty()) out << "Local time   " << local << "\n";
    }
    return 0;
}
