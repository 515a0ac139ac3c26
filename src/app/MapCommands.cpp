// The "vantor render" and "vantor zone" commands: any view's picture to a file, the zone at a point.
#include "app/MapCommands.h"
#include "app/CommandLine.h"
#include "app/DialogRender.h"
#include "app/PanelRender.h"
#include "app/PlaceOptions.h"
#include "app/TimeLapse.h"

#include "astro/Calendar.h"
#include "foundation/Json.h"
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
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

// Builds one usage line per view of the table, the first after "usage: " and each later one on a
// new line indented seven spaces so it lines up under "vantor". Views made from the settings
// holder take PanelRenderUsage's text. The dialog and time-lapse usages and the --list line are
// appended last.
std::string RenderCommandUsage() {
    std::string usage;
    for (const ViewEntry& view : ViewTable()) {
        usage += usage.empty() ? "usage: " : "\n       ";
        if (view.MakeFromHolder) {
            usage += PanelRenderUsage(view);
            continue;
        }
        usage += "vantor render " + view.Name;
        // Only views built from option values take a place, given by list entry or by coordinates.
        if (view.MakeWithValues) usage += " [--place N|LABEL | --lat D --lon D [--zone-hours H]]";
        // Only those same views accept WxH. For the others the height follows the width, which
        // RunRenderCommand enforces once it has read --size.
        usage += view.MakeWithValues ? " [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size W|WxH]"
                                     : " [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size W]";
        for (const ViewSwitch& option : view.Switches) usage += " [" + option.Name + "]";
        for (const ViewSwitch& option : view.Options) usage += " [" + option.Name + " VALUE]";
        usage += " -o FILE.png|svg|pdf|emf";
    }
    std::string dialogs = DialogRenderUsage();
    // Drops whatever comes before the first "vantor" in the dialog usage, so its line starts at
    // the same column as the rest.
    dialogs.erase(0, dialogs.find("vantor"));
    return usage + "\n       " + dialogs + "\n       " +
           TimeLapseUsage().substr(std::string_view("usage: ").size()) + "\n       vantor render --list";
}

const char* ZoneCommandUsage() {
    return "usage: vantor zone --lat DEG --lon DEG [--at YYYY-MM-DDTHH:MM[:SS]Z] [--json]";
}

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // --list is declared before any view is known, so "vantor render --list" parses with no view
    // name.
    CommandLine line("render", RenderCommandUsage(), out, err);
    line.Flag("--list");
    const ViewEntry* view = nullptr;
    // "dialog" is handed off at once with the words after it, before any option of this command is
    // declared.
    if (!args.empty() && args[0] == "dialog")
        return RunDialogRender(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    // A first word that does not start with '-' names the view. Otherwise every word is parsed as
    // an option, which is how --list arrives.
    if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
        view = FindView(args[0]);
        if (!view) return line.Fail("unknown view \"" + args[0] + "\" (vantor render --list names them)");
        // Holder views, and the map when "--from" appears anywhere in the words, go to their own
        // commands with the words after the view name.
        if (view->MakeFromHolder)
            return RunPanelRender(*view, std::vector<std::string>(args.begin() + 1, args.end()), out, err);
        if (view->Name == "map" && std::find(args.begin(), args.end(), "--from") != args.end())
            return RunTimeLapseCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
        // Only the chosen view's switches become flags and only its options take values, so an
        // option of another view is rejected by the parser.
        line.Option("--at").Option("--size").Option("-o");
        for (const ViewSwitch& option : view->Switches) line.Flag(option.Name);
        for (const ViewSwitch& option : view->Options) line.Option(option.Name);
        if (view->MakeWithValues) DeclarePlaceOptions(line);
    }
    // When a view was named, its name is left out of the words handed to the parser.
    if (!line.Parse(view ? std::vector<std::string>(args.begin() + 1, args.end()) : args))
        return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    if (line.Has("--list")) {
        for (const ViewEntry& entry : ViewTable()) {
            out << entry.Name << "  " << entry.Summary << "\n";
            for (const ViewSwitch& option : entry.Switches)
                out << "    " << option.Name << "  " << option.Help << "\n";
            for (const ViewSwitch& option : entry.Options)
                out << "    " << option.Name << " VALUE  " << option.Help << "\n";
        }
        return 0;
    }
    // Reached when no view was named and --list was not given, for example "vantor render --at
    // ...".
    if (!view) return line.Fail("the view to render is missing");
    SYSTEMTIME at;
    std::optional<int> width, height;
    if (!line.Instant(at)) return line.Status();
    // "1920" has no 'x', so the whole text is the width and the height stays unset. "800x600"
    // gives 800 and 600. A width outside 60 to 10000, or a height outside 30 to 10000, fails.
    if (const std::optional<std::string> size = line.Value("--size")) {
        const std::size_t x = size->find('x');
        int w = 0, h = 0;
        if (!ParseDigits(size->substr(0, x), w) || w < 60 || w > 10000 ||
            (x != std::string::npos && (!ParseDigits(size->substr(x + 1), h) || h < 30 || h > 10000)))
            return line.Fail(
                "--size wants W or WxH, from 60 to 10000 pixels wide and 30 to 10000 high, not \"" + *size +
                "\"");
        width = w;
        // The WxH form is rejected here for views whose height follows the width, after the
        // numbers themselves have been checked.
        if (x != std::string::npos && !view->MakeWithValues)
            return line.Fail("the " + view->Name + " picture's height follows its width: --size W");
        if (x != std::string::npos) height = h;
    }
    const std::string output = line.Value("-o").value_or("");
    if (output.empty()) return line.Fail("-o FILE is required");
    if (PictureFormatOf(output) == PictureFormat::Unknown)
        return line.Fail("the file \"" + output + "\" must end in .png, .svg, .pdf or .emf");
    // Switches and values are collected only under the names this view declared.
    std::set<std::string> switches;
    for (const ViewSwitch& option : view->Switches)
        if (line.Has(option.Name)) switches.insert(option.Name);
    std::map<std::string, std::string> values;
    for (const ViewSwitch& option : view->Options)
        if (const std::optional<std::string> value = line.Value(option.Name)) values[option.Name] = *value;
    // The view's own check of its option values: a non-empty message means failure.
    if (view->CheckValues)
        if (const std::string message = view->CheckValues(values); !message.empty())
            return line.Fail(message);
    ViewPlace place;
    if (view->MakeWithValues && !ReadPlaceOptions(line, place)) return line.Status();
    // The 1583 to 3999 range for --at applies only when the view's values hold neither --date nor
    // --year.
    if (view->MakeWithValues && !values.count("--date") && !values.count("--year") &&
        (at.wYear < 1583 || at.wYear > 3999))
        return line.Fail("--at must fall in the years 1583 to 3999 for this view");

    std::string error;
    const std::shared_ptr<const ViewPicture> picture =
        view->MakeWithValues ? view->MakeWithValues(switches, values, error) : view->Make(switches, error);
    if (!picture) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    // The zone table from the zone data folder supplies the context of the shown instant.
    TtimeZone zones(ZoneDataDir() + "timezone.ini");
    ViewContext context = CurrentViewContext(at, &zones);
    context.Place = place;
    // SizeFor gives the height for the width (DefaultWidth when --size was not given). A height
    // from WxH replaces it.
    QSize size = picture->SizeFor(width.value_or(view->DefaultWidth));
    if (height) size.setHeight(*height);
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
    // An option that is absent leaves its optional empty rather than failing, hence the check just
    // below.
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
    // Only 180 itself is moved, to -180, the map's left edge. Every other longitude is already
    // within -180 to 180.
    const double lon = *longitude >= 180 ? *longitude - 360 : *longitude;
    QPoint p = MapPoint(map, lon, *latitude);
    // Keeps the point inside the 3600 by 1800 rectangle, so ZoneAt is never asked for a pixel
    // outside it, whatever MapPoint gives at the edges and poles.
    p.setX(std::clamp(p.x(), 0, 3599));
    p.setY(std::clamp(p.y(), 0, 1799));
    const std::string key = hitTest.ZoneAt(p.x(), p.y());
    const std::string shownKey = LanguageTextToUtf8(key);

    std::string name, local;
    // An empty key, "SEA" and "ANT" have no zone to look up, so name and local time stay empty.
    if (!key.empty() && key != "SEA" && key != "ANT") {
        TtimeZone zones(dataDir + "timezone.ini");
        zones.SetUniversalTime(at);
        const int index = zones.IndexOf(key);
        // LocalTime fills zones.Local, read two lines below. When the key is not in the table,
        // index is negative and only the name stays empty.
        zones.LocalTime(key);
        if (index >= 0) name = LanguageTextToUtf8(zones.Zones[std::size_t(index)].Name.Text());
        local = IsoLocalText(zones.Local);
    }
    // The JSON always carries all three keys, with empty strings where nothing was found.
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
