// The sun path diagram: the sun's altitude against its azimuth over a year for one place (the paths of the
// first day of every month, one analemma per clock hour, the chosen day in red), computed as values and
// recorded as a page of 390 mm x 120 mm in tenths of a millimetre.
#pragma once

#include "foundation/Colour.h"
#include "views/View.h"

#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Temf;

namespace SunPathPage {
inline constexpr int Width = 3900, Height = 1200;                        // the page, 0.1 mm
inline constexpr int Left = 200, Top = 100, Right = 3800, Bottom = 1000; // the chart
inline constexpr double WidthMm = 390, HeightMm = 120;
} // namespace SunPathPage

// The years the diagram accepts: the engine reads earlier dates by the Julian calendar.
inline constexpr int FirstSunPathYear = 1583, LastSunPathYear = 3999;

// The sun's position placed on the chart.
struct SunPathPoint {
    double Altitude = 0; // degrees
    double Azimuth = 0;  // degrees from north through east, 0 to 360
    QPoint At;           // chart position, 0.1 mm
};

// A straight piece of a drawn segment.
using SunPathPiece = std::pair<QPoint, QPoint>;

// The azimuth as placed on the chart: north at both side edges on a northern chart, in the middle otherwise.
double ChartAzimuth(double azimuthDegrees, bool northern);
// The chart position of an altitude and azimuth (degrees).
QPoint ChartPoint(double altitudeDegrees, double azimuthDegrees, bool northern);
// The pieces that draw the segment between two positions: one straight piece, or two when the segment
// crosses the chart's side edge (the two points more than half the chart apart), joined at the edges at
// the crossing height.
std::vector<SunPathPiece> SegmentPieces(const SunPathPoint& p, const SunPathPoint& q, bool northern);

// The offset in hours written as the caption writes it: as many decimals as it needs, up to ten.
std::string OffsetText(double hours);

// What the diagram is drawn for.
struct SunPathInput {
    double LatitudeDegrees = 0;  // north positive
    double LongitudeDegrees = 0; // east positive
    double OffsetHours = 0;      // the zone's offset on the chosen day, daylight saving included
    int Year = 2000, Month = 1, Day = 1;
    std::string Label;                     // the place's name (UTF-8)
    std::function<std::string(int)> Words; // the language's words (language-file text)
    std::string FontName = "Arial";
    Colour Sky = Colours::SkyBlue;
};

// The diagram as values.
struct SunPathChart {
    bool Northern = true;
    double OffsetHours = 0;
    QString Caption;
    std::array<std::vector<SunPathPoint>, 12> MonthPaths; // 98 positions each: i / 4 hours, i = 0 to 97
    std::vector<SunPathPoint> DayPath;                    // the chosen day, likewise
    std::array<std::vector<SunPathPoint>, 24> Analemmas;  // 60 positions each, days 1, 7, 13, 19, 25
    std::array<QPoint, 24> HourLabels;                    // where each hour's label stands
};

// Computes the diagram with the engine's pure front; the engine's shared state is not touched.
SunPathChart ComputeSunPath(const SunPathInput& input);
// Records the page on the recorder (its size set to the page's).
void RecordSunPath(Temf& recorder, const SunPathInput& input, const SunPathChart& chart);

// The input for a view context: the place, its zone's offset on the date, the date (the place's local date
// at the instant when year is 0), the settings' font and the language's words.
SunPathInput SunPathInputFor(const ViewContext& context, int year = 0, int month = 0, int day = 0);

// The diagram as a view: recorded for the context, then played into the rectangle.
class SunPathView : public ViewPicture {
public:
    // The date shown; year 0 for the place's local date at the context's instant.
    explicit SunPathView(int year = 0, int month = 0, int day = 0) : year(year), month(month), day(day) {}
    QSize SizeFor(int width) const override;
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Sun path"); }

private:
    int year, month, day;
};
