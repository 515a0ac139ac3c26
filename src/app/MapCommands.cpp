// The "vantor render map" and "vantor zone" commands: the world-map picture to a file, the zone at a point.
#include "app/MapCommands.h"
#include "app/CommandLine.h"

#include "astro/Calendar.h"
#include "graphics/Canvas.h"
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
#include <memory>
#include <optional>
#include <string_view>

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

} // namespace

const char* RenderCommandUsage() {
    return "usage: vantor render map [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size W] [--no-shadows] [--no-moon] "
           "[--no-strip] [--white-sea] -o FILE.png|svg|pdf|emf";
}

const char* ZoneCommandUsage() {
    return "usage: vantor zone --lat DEG --lon DEG [--at YYYY-MM-DDTHH:MM[:SS]Z] [--json]";
}

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& message) {
        err << "vantor render: " << message << "\n" << RenderCommandUsage() << "\n";
        return 2;
    };
    if (args.empty()) return fail("the view to render is missing");
    if (args[0] == "--help" || args[0] == "-h") {
        out << RenderCommandUsage() << "\n";
        return 0;
    }
    if (args[0] != "map") return fail("unknown view \"" + args[0] + "\"");
    MapPictureOptions options;
    std::optional<SYSTEMTIME> at;
    int width = 1920;
    std::string output;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--no-shadows")
            options.Shadows = false;
        else if (a == "--no-moon")
            options.Moon = false;
        else if (a == "--no-strip")
            options.Strip = false;
        else if (a == "--white-sea")
            options.WhiteSea = true;
        else if (a == "--at" || a == "--size" || a == "-o") {
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--at") {
                SYSTEMTIME t;
                if (!ParseInstant(v, t))
                    return fail("--at \"" + v +
                                "\" is not a universal time YYYY-MM-DDTHH:MM[:SS]Z (years 1 to 3999)");
                at = t;
            } else if (a == "--size") {
                if (!ParseDigits(v, width) || width < 60 || width > 10000)
                    return fail("--size \"" + v + "\" is not a width in pixels from 60 to 10000");
            } else {
                output = v;
            }
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    if (output.empty()) return fail("-o FILE is required");
    if (!EndsWith(output, ".png") && !EndsWith(output, ".svg") && !EndsWith(output, ".pdf") &&
        !EndsWith(output, ".emf"))
        return fail("the file \"" + output + "\" must end in .png, .svg, .pdf or .emf");
    if (!options.Shadows) options.Moon = false;

    const std::string dataDir = ZoneDataDir();
    auto picture = std::make_shared<ZoneMapPicture>();
    std::string error;
    if (!picture->LoadFromFile(DefaultZoneMapFile(), error)) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    TtimeZone zones(dataDir + "timezone.ini");
    if (!SaveMapPicture(output, width, at ? *at : UniversalNow(), zones, picture, options, error)) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    return 0;
}

int RunZoneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& message) {
        err << "vantor zone: " << message << "\n" << ZoneCommandUsage() << "\n";
        return 2;
    };
    std::optional<double> latitude, longitude;
    std::optional<SYSTEMTIME> at;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << ZoneCommandUsage() << "\n";
            return 0;
        }
        if (a == "--json") {
            json = true;
            continue;
        }
        if (a != "--lat" && a != "--lon" && a != "--at") return fail("unknown argument \"" + a + "\"");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--at") {
            SYSTEMTIME t;
            if (!ParseInstant(v, t))
                return fail("--at \"" + v +
                            "\" is not a universal time YYYY-MM-DDTHH:MM[:SS]Z (years 1 to 3999)");
            at = t;
            continue;
        }
        double value = 0;
        if (!ParseNumber(v, value)) return fail(a + " \"" + v + "\" is not a number of degrees");
        if (a == "--lat") {
            if (value < -90 || value > 90) return fail("--lat must lie from -90 to 90 degrees");
            latitude = value;
        } else {
            if (value < -180 || value > 180) return fail("--lon must lie from -180 to 180 degrees");
            longitude = value;
        }
    }
    if (!latitude || !longitude) return fail("--lat and --lon are required");

    // The zone map over a 3600-wide rectangle: ten pixels to a degree. The 180th meridian is the map's left
    // edge and the south pole its last row.
    const std::string dataDir = ZoneDataDir();
    SetZoneMapFileName(DefaultZoneMapFile());
    const QRect map = RectFromEdges(0, 0, 3600, 1800);
    SetZoneMapRectangle(map);
    const double lon = *longitude >= 180 ? *longitude - 360 : *longitude;
    QPoint p = MapPoint(map, lon, *latitude);
    p.setX(std::clamp(p.x(), 0, 3599));
    p.setY(std::clamp(p.y(), 0, 1799));
    const std::string key = ZoneAtPoint(p.x(), p.y());
    const std::string shownKey = LanguageTextToUtf8(key);

    std::string name, local;
    if (!key.empty() && key != "SEA" && key != "ANT") {
        TtimeZone zones(dataDir + "timezone.ini");
        zones.SetUniversalTime(at ? *at : UniversalNow());
        const int index = zones.IndexOf(key);
        zones.LocalTime(key);
        if (index >= 0) name = LanguageTextToUtf8(zones.Zones[std::size_t(index)].Name.Text());
        local = IsoLocalText(zones.Local);
    }
    if (json) {
        out << "{\n  \"key\": " << JsonString(shownKey) << ",\n  \"name\": " << JsonString(name)
            << ",\n  \"local\": " << JsonString(local) << "\n}\n";
    } else {
        out << "Zone         " << (key.empty() ? "(none)" : shownKey) << (name.empty() ? "" : "  " + name)
            << "\n";
        if (!local.empty()) out << "Local time   " << local << "\n";
    }
    return 0;
}
