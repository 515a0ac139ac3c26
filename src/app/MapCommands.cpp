// The "vantor render" and "vantor zone" commands: any view's picture to a file, the zone at a point.
#include "app/MapCommands.h"
#include "app/CommandLine.h"

#include "astro/Calendar.h"
#include "graphics/Canvas.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"
#include "views/ViewTable.h"
#include "views/WorldMap.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

std::string RenderCommandUsage() {
    std::string usage;
    for (const ViewEntry& view : ViewTable()) {
        usage += usage.empty() ? "usage: " : "\n       ";
        usage += "vantor render " + view.Name + " [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size W]";
        for (const ViewSwitch& option : view.Switches) usage += " [" + option.Name + "]";
        usage += " -o FILE.png|svg|pdf|emf";
    }
    return usage + "\n       vantor render --list";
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
    if (args[0] == "--list") {
        for (const ViewEntry& view : ViewTable()) {
            out << view.Name << "  " << view.Summary << "\n";
            for (const ViewSwitch& option : view.Switches)
                out << "    " << option.Name << "  " << option.Help << "\n";
        }
        return 0;
    }
    const ViewEntry* view = FindView(args[0]);
    if (!view) return fail("unknown view \"" + args[0] + "\" (vantor render --list names them)");
    std::set<std::string> switches;
    std::optional<SYSTEMTIME> at;
    int width = view->DefaultWidth;
    std::string output;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool isSwitch = std::any_of(view->Switches.begin(), view->Switches.end(),
                                          [&](const ViewSwitch& option) { return option.Name == a; });
        if (isSwitch) {
            switches.insert(a);
        } else if (a == "--at" || a == "--size" || a == "-o") {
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
    if (PictureFormatOf(output) == PictureFormat::Unknown)
        return fail("the file \"" + output + "\" must end in .png, .svg, .pdf or .emf");

    std::string error;
    const std::shared_ptr<const ViewPicture> picture = view->Make(switches, error);
    if (!picture) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    TtimeZone zones(ZoneDataDir() + "timezone.ini");
    const ViewContext context = CurrentViewContext(at ? *at : UniversalNow(), &zones);
    const QSize size = picture->SizeFor(width);
    const auto draw = [&](Canvas& canvas) { picture->Draw(canvas, QRect(QPoint(0, 0), size), context); };
    if (!SavePicture(output, size, draw, error, picture->Title())) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    return 0;
}

int RunZoneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("zone", ZoneCommandUsage(), out, err);
    line.Flag("--json").Option("--lat").Option("--lon").Option("--at");
    if (!line.Parse(args)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    std::optional<double> latitude, longitude;
    SYSTEMTIME at;
    if (!line.Number("--lat", -90, 90, latitude) || !line.Number("--lon", -180, 180, longitude) ||
        !line.Instant(at))
        return line.Status();
    if (!latitude || !longitude) return line.Fail("--lat and --lon are required");
    const bool json = line.Has("--json");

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

    std::string name, local;
    if (!key.empty() && key != "SEA" && key != "ANT") {
        TtimeZone zones(dataDir + "timezone.ini");
        zones.SetUniversalTime(at);
        const int index = zones.IndexOf(key);
        zones.LocalTime(key);
        if (index >= 0) name = LanguageTextToUtf8(zones.Zones[std::size_t(index)].Name.Text());
        local = IsoLocalText(zones.Local);
    }
    if (json) {
        out << "{\n  \"key\": " << JsonString(key) << ",\n  \"name\": " << JsonString(name)
            << ",\n  \"local\": " << JsonString(local) << "\n}\n";
    } else {
        out << "Zone         " << (key.empty() ? "(none)" : key) << (name.empty() ? "" : "  " + name) << "\n";
        if (!local.empty()) out << "Local time   " << local << "\n";
    }
    return 0;
}
