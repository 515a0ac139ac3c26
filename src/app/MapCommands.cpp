// The "vantor render" and "vantor zone" commands: any view's picture to a file, the zone at a point.
#include "app/MapCommands.h"
#include "app/CommandLine.h"
#include "app/PanelRender.h"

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
        if (view.MakeFromHolder) {
            usage += PanelRenderUsage(view);
            continue;
        }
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
    CommandLine line("render", RenderCommandUsage(), out, err);
    line.Flag("--list");
    const ViewEntry* view = nullptr;
    if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
        view = FindView(args[0]);
        if (!view) return line.Fail("unknown view \"" + args[0] + "\" (vantor render --list names them)");
        if (view->MakeFromHolder)
            return RunPanelRender(*view, std::vector<std::string>(args.begin() + 1, args.end()), out, err);
        line.Option("--at").Option("--size").Option("-o");
        for (const ViewSwitch& option : view->Switches) line.Flag(option.Name);
    }
    if (!line.Parse(view ? std::vector<std::string>(args.begin() + 1, args.end()) : args))
        return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    if (line.Has("--list")) {
        for (const ViewEntry& entry : ViewTable()) {
            out << entry.Name << "  " << entry.Summary << "\n";
            for (const ViewSwitch& option : entry.Switches)
                out << "    " << option.Name << "  " << option.Help << "\n";
        }
        return 0;
    }
    if (!view) return line.Fail("the view to render is missing");
    SYSTEMTIME at;
    std::optional<int> width;
    if (!line.Instant(at) || !line.Whole("--size", 60, 10000, width)) return line.Status();
    const std::string output = line.Value("-o").value_or("");
    if (output.empty()) return line.Fail("-o FILE is required");
    if (PictureFormatOf(output) == PictureFormat::Unknown)
        return line.Fail("the file \"" + output + "\" must end in .png, .svg, .pdf or .emf");
    std::set<std::string> switches;
    for (const ViewSwitch& option : view->Switches)
        if (line.Has(option.Name)) switches.insert(option.Name);

    std::string error;
    const std::shared_ptr<const ViewPicture> picture = view->Make(switches, error);
    if (!picture) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    TtimeZone zones(ZoneDataDir() + "timezone.ini");
    const ViewContext context = CurrentViewContext(at, &zones);
    const QSize size = picture->SizeFor(width.value_or(view->DefaultWidth));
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
    ZoneHitTest hitTest;
    hitTest.SetFileName(DefaultZoneMapFile());
    const QRect map = RectFromEdges(0, 0, 3600, 1800);
    hitTest.SetRectangle(map);
    const double lon = *longitude >= 180 ? *longitude - 360 : *longitude;
    QPoint p = MapPoint(map, lon, *latitude);
    p.setX(std::clamp(p.x(), 0, 3599));
    p.setY(std::clamp(p.y(), 0, 1799));
    const std::string key = hitTest.ZoneAt(p.x(), p.y());
    const std::string shownKey = LanguageTextToUtf8(key);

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
        out << "{\n  \"key\": " << JsonString(shownKey) << ",\n  \"name\": " << JsonString(name)
            << ",\n  \"local\": " << JsonString(local) << "\n}\n";
    } else {
        out << "Zone         " << (key.empty() ? "(none)" : shownKey) << (name.empty() ? "" : "  " + name)
            << "\n";
        if (!local.empty()) out << "Local time   " << local << "\n";
    }
    return 0;
}
