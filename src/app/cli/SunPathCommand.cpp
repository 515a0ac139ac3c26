// The "vantor sunpath" command: the sun path diagram of a place and a day as figures.
#include "app/cli/SunPathCommand.h"

#include "app/cli/CommandLine.h"
#include "app/cli/PlaceOptions.h"
#include "foundation/DataFolder.h"
#include "foundation/Json.h"
#include "places/TimeZone.h"
#include "views/SunPath.h"
#include "views/ViewTable.h"

#include <QString>

#include <cstdio>

namespace {

// A chart point as [x, y].
void WritePoint(JsonWriter& json, QPoint p) {
    // Writes the point inline as a two-integer array.
    json.Array(JsonWriter::Inline).Integer(p.x()).Integer(p.y()).End();
}

} // namespace

const char* SunPathCommandUsage() {
    return "usage: vantor sunpath [--place N|LABEL | --lat D --lon D [--zone-hours H]] [--at "
           "YYYY-MM-DDTHH:MM[:SS]Z]\n"
           "                      [--date YYYY-MM-DD] [--json]";
}

int RunSunPathCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("sunpath", SunPathCommandUsage(), out, err);
    line.Flag("--json").Option("--at").Option("--date");
    DeclarePlaceOptions(line);
    if (!line.Parse(args)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    SYSTEMTIME at;
    if (!line.Instant(at)) return line.Status();
    int year = 0, month = 0, day = 0;
    // When --date is absent, year, month and day stay 0 and are passed on as such to
    // SunPathInputFor.
    if (const std::optional<std::string> date = line.Value("--date");
        date && !ParseViewDate(*date, year, month, day))
        return line.Fail("--date wants a date YYYY-MM-DD of the years " + std::to_string(FirstSunPathYear) +
                         " to " + std::to_string(LastSunPathYear) + ", not \"" + *date + "\"");
    ViewPlace place;
    if (!ReadPlaceOptions(line, place)) return line.Status();

    // The time zones are read from the data folder's timezone.ini, and problems are shown as app
    // messages.
    TtimeZone zones(CommandDataDir() + "timezone.ini", ShowAppMessage);
    ViewContext context = CurrentViewContext(at, &zones);
    // The given place, whether a list entry or coordinates, replaces the place of the current
    // context.
    context.Place = place;
    const SunPathInput input = SunPathInputFor(context, year, month, day);
    // A --date that was given has already been checked for range, so this mainly rejects a day
    // taken from --at outside the chart's years.
    if (input.Year < FirstSunPathYear || input.Year > LastSunPathYear)
        return line.Fail("the date must fall in the years " + std::to_string(FirstSunPathYear) + " to " +
                         std::to_string(LastSunPathYear));
    const SunPathChart chart = ComputeSunPath(input);
    // Keeps the first 97 points of the day path. The table below labels every fourth point as hour
    // i/4, so 97 points cover hours 0 to 24 in 25 rows.
    const std::vector<SunPathPoint> points(chart.DayPath.begin(), chart.DayPath.begin() + 97);

    if (!line.Has("--json")) {
        out << chart.Caption.toStdString() << "\n";
        out << "Hour   Altitude   Azimuth   Chart\n";
        // Rows are i = 0, 4, ..., 96. Row 96, for example, prints hour 24.
        for (std::size_t i = 0; i < points.size(); i += 4) {
            char row[96];
            std::snprintf(row, sizeof row, "%4zu  %9.3f  %8.3f   (%d, %d)\n", i / 4, points[i].Altitude,
                          points[i].Azimuth, points[i].At.x(), points[i].At.y());
            out << row;
        }
        return 0;
    }
    JsonWriter json;
    json.Object().Key("northern").Bool(chart.Northern).Key("offset_hours").Number(chart.OffsetHours);
    json.Key("caption").String(chart.Caption.toStdString()).Key("points").Array(JsonWriter::Inline);
    for (const SunPathPoint& p : points) WritePoint(json, p.At);
    json.End().Key("altitudes").Array(JsonWriter::Inline);
    for (const SunPathPoint& p : points) json.Number(p.Altitude);
    json.End().Key("azimuths").Array(JsonWriter::Inline);
    for (const SunPathPoint& p : points) json.Number(p.Azimuth);
    json.End().Key("segments").Array(JsonWriter::Inline);
    // Segment i joins DayPath[i] and DayPath[i + 1], so this reads up to index 97 of the full
    // path. Each segment is written as a list of pieces, and each piece is an array of two points.
    for (std::size_t i = 0; i < points.size(); ++i) {
        json.Array(JsonWriter::Inline);
        for (const SunPathPiece& piece :
             SegmentPieces(chart.DayPath[i], chart.DayPath[i + 1], chart.Northern)) {
            json.Array(JsonWriter::Inline);
            WritePoint(json, piece.first);
            WritePoint(json, piece.second);
            json.End();
        }
        json.End();
    }
    json.End().Key("hour_labels").Array(JsonWriter::Inline);
    // Writes the 24 hour labels, each as [hour, x, y].
    for (int h = 0; h < 24; ++h) {
        const QPoint p = chart.HourLabels[std::size_t(h)];
        json.Array(JsonWriter::Inline).Integer(h).Integer(p.x()).Integer(p.y()).End();
    }
    json.End().Key("analemmas").Array(JsonWriter::Inline);
    // Each analemma is written as one array of its chart points.
    for (const std::vector<SunPathPoint>& curve : chart.Analemmas) {
        json.Array(JsonWriter::Inline);
        for (const SunPathPoint& p : curve) WritePoint(json, p.At);
        json.End();
    }
    // The first End closes the analemmas array and the second closes the top-level object.
    out << json.End().End().Text() << "\n";
    return 0;
}
