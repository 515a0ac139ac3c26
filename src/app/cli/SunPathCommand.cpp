// The "vantor sunpath" command: the sun path diagram of a place and a day as figures.
#include "app/cli/SunPathCommand.h"

#include "app/cli/CommandLine.h"
#include "app/cli/PlaceOptions.h"
#include "foundation/DataFolder.h"
#include "places/TimeZone.h"
#include "views/SunPath.h"
#include "views/ViewTable.h"

#include <QString>

#include <cstdio>

namespace {

std::string PointJson(QPoint p) {
    char text[32];
    std::snprintf(text, sizeof text, "[%d, %d]", p.x(), p.y());
    return text;
}

std::string PiecesJson(const std::vector<SunPathPiece>& pieces) {
    std::string text = "[";
    for (const SunPathPiece& piece : pieces)
        text +=
            (text.size() > 1 ? ", [" : "[") + PointJson(piece.first) + ", " + PointJson(piece.second) + "]";
    return text + "]";
}

template <typename T, typename F>
void JsonList(std::ostream& out, const char* name, const T& items, F item, bool last = false) {
    out << "  \"" << name << "\": [";
    bool first = true;
    for (const auto& value : items) {
        out << (first ? "" : ", ") << item(value);
        first = false;
    }
    out << "]" << (last ? "\n" : ",\n");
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
    if (const std::optional<std::string> date = line.Value("--date");
        date && !ParseViewDate(*date, year, month, day))
        return line.Fail("--date wants a date YYYY-MM-DD of the years " + std::to_string(FirstSunPathYear) +
                         " to " + std::to_string(LastSunPathYear) + ", not \"" + *date + "\"");
    ViewPlace place;
    if (!ReadPlaceOptions(line, place)) return line.Status();

    TtimeZone zones(CommandDataDir() + "timezone.ini", ShowAppMessage);
    ViewContext context = CurrentViewContext(at, &zones);
    context.Place = place;
    const SunPathInput input = SunPathInputFor(context, year, month, day);
    if (input.Year < FirstSunPathYear || input.Year > LastSunPathYear)
        return line.Fail("the date must fall in the years " + std::to_string(FirstSunPathYear) + " to " +
                         std::to_string(LastSunPathYear));
    const SunPathChart chart = ComputeSunPath(input);
    const std::vector<SunPathPoint> points(chart.DayPath.begin(), chart.DayPath.begin() + 97);

    if (!line.Has("--json")) {
        out << chart.Caption.toStdString() << "\n";
        out << "Hour   Altitude   Azimuth   Chart\n";
        for (std::size_t i = 0; i < points.size(); i += 4) {
            char row[96];
            std::snprintf(row, sizeof row, "%4zu  %9.3f  %8.3f   (%d, %d)\n", i / 4, points[i].Altitude,
                          points[i].Azimuth, points[i].At.x(), points[i].At.y());
            out << row;
        }
        return 0;
    }
    out << "{\n  \"northern\": " << (chart.Northern ? "true" : "false") << ",\n";
    out << "  \"offset_hours\": " << JsonNumber(chart.OffsetHours) << ",\n";
    out << "  \"caption\": " << JsonString(chart.Caption.toStdString()) << ",\n";
    JsonList(out, "points", points, [](const SunPathPoint& p) { return PointJson(p.At); });
    JsonList(out, "altitudes", points, [](const SunPathPoint& p) { return JsonNumber(p.Altitude); });
    JsonList(out, "azimuths", points, [](const SunPathPoint& p) { return JsonNumber(p.Azimuth); });
    std::vector<std::string> segments;
    for (std::size_t i = 0; i < points.size(); ++i)
        segments.push_back(PiecesJson(SegmentPieces(chart.DayPath[i], chart.DayPath[i + 1], chart.Northern)));
    JsonList(out, "segments", segments, [](const std::string& s) { return s; });
    std::vector<std::string> labels;
    for (int h = 0; h < 24; ++h) {
        const QPoint p = chart.HourLabels[std::size_t(h)];
        char text[48];
        std::snprintf(text, sizeof text, "[%d, %d, %d]", h, p.x(), p.y());
        labels.push_back(text);
    }
    JsonList(out, "hour_labels", labels, [](const std::string& s) { return s; });
    JsonList(
        out, "analemmas", chart.Analemmas,
        [](const std::vector<SunPathPoint>& curve) {
            std::string text = "[";
            for (const SunPathPoint& p : curve) text += (text.size() > 1 ? ", " : "") + PointJson(p.At);
            return text + "]";
        },
        true);
    out << "}\n";
    return 0;
}
