// The sun path diagram: computed with the engine as chart positions, recorded as a page in 0.1 mm.
#include "views/SunPath.h"

#include "astro/Sky.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/TimeZone.h"
#include "views/MapGeometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace SunPathPage;

namespace {

// Where the chart is drawn for: the observer, its clock's hours ahead of universal time, its hemisphere.
struct ChartSite {
    SkyObserver Observer;
    double OffsetHours = 0;
    bool Northern = true;
};

// The sun at an hour of a day of the site's clock.
SunPathPoint PathPointAt(const ChartSite& site, int day, int month, int year, double hours) {
    // The site's clock hour minus its offset gives universal time: noon on a clock two hours ahead
    // is asked of the engine as 10 h, and an hour past 24 or below 0 is passed as it stands.
    const SunPlace sun = SunAt(site.Observer, {year, month, day, hours - site.OffsetHours});
    SunPathPoint p;
    p.Altitude = sun.AltitudeDegrees;
    p.Azimuth = sun.AzimuthDegrees;
    p.At = ChartPoint(p.Altitude, p.Azimuth, site.Northern);
    return p;
}

// The azimuth by which a segment is ordered: reduced to -180..180 on a southern chart.
double OrderingAzimuth(double azimuth, bool northern) {
    // On a southern chart north sits in the middle, so the west half is counted negative: 350°
    // orders as -10°, before 10°, and the two ends of a segment across south keep one order.
    return !northern && azimuth > 180 ? azimuth - 360 : azimuth;
}

QString WordOf(const SunPathInput& input, int number) {
    // With no words function every word is an empty text.
    return input.Words ? QString::fromStdString(LanguageTextToUtf8(input.Words(number))) : QString();
}

std::vector<SunPathPoint> DayPathOf(const ChartSite& site, int day, int month, int year) {
    std::vector<SunPathPoint> path;
    path.reserve(98);
    // Positions at each quarter hour from 0 h to 24.25 h, so the last segment runs a quarter hour
    // past midnight.
    for (int i = 0; i <= 97; ++i) path.push_back(PathPointAt(site, day, month, year, i / 4.0));
    return path;
}

void DrawPieces(TmyCanvas& canvas, const std::vector<SunPathPiece>& pieces) {
    for (const SunPathPiece& piece : pieces) {
        canvas.MoveTo(piece.first.x(), piece.first.y());
        canvas.LineTo(piece.second.x(), piece.second.y());
    }
}

void DrawDayPath(TmyCanvas& canvas, const std::vector<SunPathPoint>& path, bool northern, bool dots) {
    // At most 97 segments, from the first point to the last; on a dotted path every fourth point,
    // each whole hour from 0 h to 24 h, gets a dot of radius 10 units (1 mm).
    for (int i = 0; i + 1 < int(path.size()) && i <= 96; ++i) {
        DrawPieces(canvas, SegmentPieces(path[std::size_t(i)], path[std::size_t(i) + 1], northern));
        if (dots && i % 4 == 0) {
            const QPoint p = path[std::size_t(i)].At;
            canvas.Ellipse(p.x() - 10, p.y() - 10, p.x() + 10, p.y() + 10);
        }
    }
}

void DrawChart(TmyCanvas& canvas, const SunPathInput& input, bool northern) {
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(input.Sky));
    canvas.Rectangle(Left, Top, Right + 1, Bottom + 1);
    canvas.SetPen(Pen::Solid(Colours::Silver));
    Font font;
    font.face = QString::fromStdString(input.FontName);
    font.height = -60;
    canvas.SetFont(font);
    // Azimuth grid lines every 15° (360 / 24), 150 units apart.
    for (int i = 0; i <= 24; ++i) {
        const int x = RoundEven((Right - Left) / 24.0 * i + Left);
        canvas.MoveTo(x, Top);
        canvas.LineTo(x, Bottom);
    }
    // Altitude grid lines every 15° from the horizon at Bottom to 90° at Top.
    for (int i = 0; i <= 6; ++i) {
        const int y = RoundEven(Bottom - (Bottom - Top) / 6.0 * i);
        canvas.MoveTo(Left, y);
        canvas.LineTo(Right, y);
    }
    canvas.SetTextAlignBoth(TA_CENTER | TA_TOP);
    canvas.SetBkMode(BkMode::Transparent);
    static constexpr int northernWords[] = {Word::North, Word::East, Word::South, Word::West, Word::North};
    static constexpr int southernWords[] = {Word::South, Word::West, Word::North, Word::East, Word::South};
    // Compass words at the fifths of the width, 0° to 360° of chart azimuth; a southern chart
    // starts at south because ChartAzimuth puts north in its middle.
    for (int i = 0; i <= 4; ++i)
        canvas.TextAt(RoundEven((Right - Left) / 4.0 * i + Left), Bottom + 10,
                      WordOf(input, northern ? northernWords[i] : southernWords[i]));
    const QString degree = QStringLiteral("\u00B0");
    for (int i = 1; i <= 6; ++i)
        canvas.TextAt(Left - 40, RoundEven(Bottom - (Bottom - Top) / 6.0 * i) - 30,
                      QString::number(15 * i) + degree);
    // Azimuth labels every 30° above the chart; a southern chart adds 180 and wraps, so i = 1
    // reads 210°, i = 7 reads 30° and i = 12 reads 180°.
    for (int i = 1; i <= 12; ++i) {
        int v = 30 * i + (northern ? 0 : 180);
        if (v > 360) v -= 360;
        canvas.TextAt(RoundEven((Right - Left) / 12.0 * i + Left), Top - 70, QString::number(v) + degree);
    }
}

} // namespace

double ChartAzimuth(double azimuthDegrees, bool northern) {
    if (northern) return azimuthDegrees;
    // Southern: azimuth 0° (north) goes to 180, the middle; 180° (south) goes to 360, the right
    // edge; 190° becomes -170 and then 10, near the left edge.
    double z = azimuthDegrees > 180 ? azimuthDegrees - 360 : azimuthDegrees;
    z += 180;
    return z > 360 ? z - 360 : z;
}

QPoint ChartPoint(double altitudeDegrees, double azimuthDegrees, bool northern) {
    const double z = ChartAzimuth(azimuthDegrees, northern);
    // Both axes take 10 units per degree: altitude 45°, azimuth 90° on a northern chart lands at
    // (1100, 550); negative altitudes fall below Bottom, where RecordSunPath's clip hides them.
    return QPoint(RoundEven((Right - Left) * z / 360 + Left),
                  RoundEven(Bottom - (Bottom - Top) * altitudeDegrees / 90));
}

std::vector<SunPathPiece> SegmentPieces(const SunPathPoint& p, const SunPathPoint& q, bool northern) {
    const bool pFirst = OrderingAzimuth(p.Azimuth, northern) <= OrderingAzimuth(q.Azimuth, northern);
    const QPoint start = pFirst ? p.At : q.At, end = pFirst ? q.At : p.At;
    // Points no more than half the chart (1800 units) apart are joined directly.
    if (std::abs(start.x() - end.x()) <= (Right - Left) / 2) return {{start, end}};
    // Across the side edge: (a, b) the point nearer the right edge, (c, d) the other.
    const QPoint ab = start.x() > end.x() ? start : end, cd = start.x() > end.x() ? end : start;
    const int a = ab.x(), b = ab.y(), c = cd.x(), d = cd.y();
    // The distance between the two points measured through the side edge, (Right - a) + (c -
    // Left); the crossing height is b moved toward d by the share (Right - a) of it. Example: a =
    // 3750, b = 500, c = 250, d = 600 gives divisor 100 and y = 550. When both points stand on the
    // edges the divisor is 0 and b is used.
    const int divisor = c + Right - Left - a;
    const int y = divisor == 0 ? b : RoundEven(double(d - b) * (Right - a) / divisor + b);
    return {{ab, QPoint(Right, y)}, {QPoint(Left, y), cd}};
}

std::string OffsetText(double hours) {
    char text[32];
    // The sign is dropped here and written by the caption; trailing zeros and then a bare point
    // are cut, so 5.5 gives "5.5", 5 gives "5" and -3.25 gives "3.25".
    std::snprintf(text, sizeof text, "%.10f", std::fabs(hours));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

SunPathChart ComputeSunPath(const SunPathInput& input) {
    SunPathChart chart;
    // A latitude of exactly 0 is drawn as a northern chart.
    const bool northern = input.LatitudeDegrees >= 0;
    chart.Northern = northern;
    chart.OffsetHours = input.OffsetHours;
    const ChartSite site{{input.LatitudeDegrees, input.LongitudeDegrees}, input.OffsetHours, northern};
    for (int m = 1; m <= 12; ++m) chart.MonthPaths[std::size_t(m - 1)] = DayPathOf(site, 1, m, input.Year);
    for (int h = 0; h <= 23; ++h) {
        std::vector<SunPathPoint>& curve = chart.Analemmas[std::size_t(h)];
        curve.reserve(60);
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 25; d += 6) curve.push_back(PathPointAt(site, d, m, input.Year, h));
        // Each hour's label stands 70 units above the sun's position at that hour on 21 June on a
        // northern chart, 21 December on a southern one.
        const SunPathPoint label = PathPointAt(site, 21, northern ? 6 : 12, input.Year, h);
        chart.HourLabels[std::size_t(h)] = QPoint(label.At.x(), label.At.y() - 70);
    }
    chart.DayPath = DayPathOf(site, input.Day, input.Month, input.Year);

    QString caption = WordOf(input, Word::SunPathAt) + " " + QString::fromStdString(input.Label) + "   " +
                      QString::number(input.Day) + " " + WordOf(input, Word::January + input.Month - 1) +
                      " " + QString::number(input.Year);
    // A nonzero offset reads, for example, "(GMT+5.5 hours)".
    if (input.OffsetHours == 0)
        caption += QStringLiteral("   (GMT)");
    else
        caption += QStringLiteral("   (GMT") + (input.OffsetHours > 0 ? "+" : "-") +
                   QString::fromStdString(OffsetText(input.OffsetHours)) + " " + WordOf(input, Word::Hours) +
                   ")";
    chart.Caption = caption;
    return chart;
}

void RecordSunPath(Temf& recorder, const SunPathInput& input, const SunPathChart& chart) {
    recorder.SetWidthMm(WidthMm);
    recorder.SetHeightMm(HeightMm);
    // The page size is set before Restart so the new page takes it.
    recorder.Restart();
    TmyCanvas& canvas = recorder.Canvas();
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::White());
    canvas.Rectangle(0, 0, Width + 1, Height + 1);
    DrawChart(canvas, input, chart.Northern);

    // Paths, analemmas and hour labels are clipped to the chart; RestoreDC removes the clip so the
    // caption below the chart can be drawn.
    canvas.SaveDC();
    canvas.IntersectClipRect(Left, Top, Right, Bottom);
    canvas.SetPen(Pen::Solid(Colours::Silver));
    for (const std::vector<SunPathPoint>& path : chart.MonthPaths)
        DrawDayPath(canvas, path, chart.Northern, false);
    for (int h = 0; h <= 23; ++h) {
        const std::vector<SunPathPoint>& curve = chart.Analemmas[std::size_t(h)];
        for (std::size_t k = 1; k < curve.size(); ++k)
            DrawPieces(canvas, SegmentPieces(curve[k - 1], curve[k], chart.Northern));
        canvas.TextAt(chart.HourLabels[std::size_t(h)].x(), chart.HourLabels[std::size_t(h)].y(),
                      QString::number(h));
    }
    canvas.SetPen(Pen::Solid(Colours::Red));
    DrawDayPath(canvas, chart.DayPath, chart.Northern, true);
    canvas.RestoreDC(-1);

    // The caption keeps the face DrawChart chose and only grows from 60 to 80 units, centred 90
    // units below the chart, under the compass words.
    Font font = canvas.CurrentFont();
    font.height = -80;
    canvas.SetFont(font);
    canvas.SetTextAlignBoth(TA_CENTER | TA_TOP);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.TextAt((Left + Right) / 2, Bottom + 90, chart.Caption);
    recorder.Finish();
}

SunPathInput SunPathInputFor(const ViewContext& context, int year, int month, int day) {
    SunPathInput input;
    input.LatitudeDegrees = context.Place.LatitudeDegrees;
    input.LongitudeDegrees = context.Place.LongitudeDegrees;
    input.Label = context.Place.Name;
    input.Words = context.Words;
    input.FontName = context.FontName;
    // The zone table is used only when there is one and the place names a zone; otherwise the
    // place's fixed ZoneHours serve.
    const bool zoned = context.Zones && !context.Place.ZoneKey.empty();
    if (year == 0) {
        if (zoned) {
            // The universal time must be set before LocalTime, whose result is then read from
            // Local.
            context.Zones->SetUniversalTime(context.Universal);
            context.Zones->LocalTime(context.Place.ZoneKey);
            year = context.Zones->Local.wYear, month = context.Zones->Local.wMonth,
            day = context.Zones->Local.wDay;
        } else {
            const CalendarDate local =
                DecodeDateSerial(SystemTimeToSerial(context.Universal) + context.Place.ZoneHours / 24);
            year = local.Year, month = local.Month, day = local.Day;
        }
    }
    input.Year = year, input.Month = month, input.Day = day;
    // With a zone the offset is the one in force on the shown date, not at the context's instant.
    input.OffsetHours = zoned ? context.Zones->OffsetOnDate(context.Place.ZoneKey, day, year, month)
                              : context.Place.ZoneHours;
    return input;
}

QSize SunPathView::SizeFor(int width) const {
    // The height keeps the page's 3900 : 1200 proportion: a width of 390 gives 120.
    return QSize(width, RoundEven(width * double(Height) / Width));
}

void SunPathView::Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const {
    const SunPathInput input = SunPathInputFor(context, year, month, day);
    Temf recorder;
    // The chart is computed and recorded again on every draw.
    RecordSunPath(recorder, input, ComputeSunPath(input));
    recorder.Draw(canvas, rect);
}
