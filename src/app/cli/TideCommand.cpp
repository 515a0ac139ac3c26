// The "vantor tide" command: the tide model's levels at a place and at points, and the place's curve.
#include "app/cli/TideCommand.h"

#include "app/cli/CommandLine.h"
#include "app/cli/PlaceOptions.h"
#include "foundation/Json.h"
#include "views/Tide.h"

#include <cstdio>

namespace {

// A colour as "#rrggbb".
std::string ColourText(Colour c) {
    // The low byte is written first as rr, the next byte as gg and the third as bb; any higher
    // bits are dropped.
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

std::string InstantText(const TideInstant& t) {
    // The fractional hours are rounded to the nearest minute: Hours 13.5 gives 810 minutes,
    // written as 13:30.
    const int minutes = int(t.Hours * 60 + 0.5);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02dZ", t.Year, t.Month, t.Day, minutes / 60,
                  minutes % 60);
    return text;
}

} // namespace

const char* TideCommandUsage() {
    return "usage: vantor tide [--place N|LABEL | --lat D --lon D [--zone-hours H]] [--at "
           "YYYY-MM-DDTHH:MM[:SS]Z]\n"
           "                   [--point LAT,LON]... [--json]";
}

int RunTideCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("tide", TideCommandUsage(), out, err);
    line.Flag("--json").Option("--at");
    DeclarePlaceOptions(line);
    // "--point" may come many times; the parser keeps one value per option, so they are taken out first.
    std::vector<std::string> rest, points;
    // Each "--point" and the word after it are taken out of the list; every other word stays, in
    // its order, for Parse.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--point") {
            rest.push_back(args[i]);
            continue;
        }
        // A "--point" at the very end stops the command before any option is parsed.
        if (i + 1 >= args.size()) return line.Fail("--point wants LAT,LON");
        points.push_back(args[++i]);
    }
    if (!line.Parse(rest)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    SYSTEMTIME at;
    if (!line.Instant(at)) return line.Status();
    if (at.wYear < 1583) return line.Fail("--at must fall in the years 1583 to 3999");
    std::vector<std::pair<double, double>> where;
    for (const std::string& point : points) {
        // The text is split at its first comma, so "51.5,-0.1" gives 51.5 and -0.1. A missing
        // comma, a bad number on either side or a value out of range fails the whole command.
        const std::size_t comma = point.find(',');
        double lat = 0, lon = 0;
        if (comma == std::string::npos || !ParseNumber(point.substr(0, comma), lat) ||
            !ParseNumber(point.substr(comma + 1), lon) || lat < -90 || lat > 90 || lon < -180 || lon > 180)
            return line.Fail("--point wants LAT,LON in degrees (-90 to 90, -180 to 180), not \"" + point +
                             "\"");
        where.emplace_back(lat, lon);
    }
    ViewPlace place;
    if (!ReadPlaceOptions(line, place)) return line.Status();

    TideModel model;
    model.PlaceLatitude = place.LatitudeDegrees;
    model.PlaceLongitude = place.LongitudeDegrees;
    // ComputeTides takes the day, month and year in that order, and the hour as a fraction:
    // 06:45:30 gives 6 + 0.75 + 0.00833 = 6.758 hours.
    model.ComputeTides(at.wDay, at.wMonth, at.wYear, at.wHour + at.wMinute / 60.0 + at.wSecond / 3600.0);

    // Text output has the place's tide with a percent sign, the raw curve values, then each
    // point's level in the order the points were given.
    if (!line.Has("--json")) {
        out << "Place level  " << model.PlaceTide << "%\n";
        out << "Curve        ";
        for (int v : model.CurveValues) out << v << " ";
        out << "\n";
        for (std::size_t i = 0; i < where.size(); ++i)
            out << "Point " << where[i].first << "," << where[i].second << "  "
                << JsonNumber(model.MapLevel(where[i].first, where[i].second)) << "\n";
        return 0;
    }
    JsonWriter json;
    // JSON output opens the top object and the inline "place" object; the End on the colour line
    // closes "place".
    json.Object().Key("place").Object(JsonWriter::Inline).Key("level").Number(model.PlaceLevel);
    json.Key("place_tide").Integer(model.PlaceTide);
    json.Key("colour").String(ColourText(model.LevelColour(model.PlaceLevel))).End();
    json.Key("curve").Object().Key("instants").Array(JsonWriter::Inline);
    for (const TideInstant& instant : model.CurveInstants) json.String(InstantText(instant));
    json.End().Key("levels").Array(JsonWriter::Inline);
    // The curve is written twice: "levels" holds each value divided by ten, and "values" holds the
    // integers unchanged.
    for (const int value : model.CurveValues) json.Number(value / 10.0);
    json.End().Key("values").Array(JsonWriter::Inline);
    for (const int value : model.CurveValues) json.Integer(value);
    json.End().Key("max").Integer(model.CurveMax).Key("offset").Integer(model.CurveOffset);
    json.Key("polygon").Array(JsonWriter::Inline);
    for (const QPoint& p : model.CurvePolygon)
        json.Array(JsonWriter::Inline).Integer(p.x()).Integer(p.y()).End();
    // The two Ends close the polygon array and the "curve" object, so "levels" is a key of the top
    // object, with one entry per point.
    json.End().End().Key("levels").Array(JsonWriter::Inline);
    for (const auto& [lat, lon] : where) {
        const double level = model.MapLevel(lat, lon);
        json.Object(JsonWriter::Inline).Key("lat").Number(lat).Key("lon").Number(lon);
        json.Key("level").Number(level);
        json.Key("colour").String(ColourText(model.LevelColour(level))).End();
    }
    // These Ends close the points array and then the top object before the text is written.
    out << json.End().End().Text() << "\n";
    return 0;
}
