// The world map's shadows: where the sun and the moon stand overhead, the outline of the half of the world
// where each is below the horizon, the shadow polygons and the bodies' marks.
#include "views/Shadows.h"

#include "astro/Sky.h"
#include "graphics/DrawHelpers.h"
#include "views/MapGeometry.h"

#include <algorithm>
#include <cmath>

OverheadPoint OverheadPointOf(double altitudeDegrees, double azimuthDegrees) {
    const double a = altitudeDegrees * RadiansPerDegree, z = azimuthDegrees * RadiansPerDegree;
    const double latitude = ArcSinRatio(1, std::cos(a) * std::cos(z));
    double longitude = ArcSinRatio(std::cos(latitude), std::cos(a) * std::sin(z)) / RadiansPerDegree;
    if (altitudeDegrees < 0) longitude = longitude >= 0 ? 180 - longitude : -180 - longitude;
    return {latitude / RadiansPerDegree, longitude};
}

OverheadPoint BodyOverheadPoint(const SYSTEMTIME& universal, bool moon) {
    const SkyObserver origin; // 0 N 0 E
    const SkyInstant at{universal.wYear, universal.wMonth, universal.wDay,
                        universal.wHour + universal.wMinute / 60.0};
    if (moon) {
        const MoonPlace place = MoonAt(origin, at);
        return OverheadPointOf(place.AltitudeDegrees, place.AzimuthDegrees);
    }
    const SunPlace place = SunAt(origin, at);
    return OverheadPointOf(place.AltitudeDegrees, place.AzimuthDegrees);
}

namespace {

// The longitude step, wrapped to -180..180 degrees.
double LongitudeStep(double from, double to) {
    return std::remainder(to - from, 360.0);
}

// The point 90 degrees of arc from the overhead point on an initial bearing (degrees from north through
// east), as longitude and latitude in degrees. The same point as the projection's rim point, computed without
// the cut-offs that put rim points within a few thousandths of a degree of a pole onto the pole itself (with
// a meaningless longitude), which is where the horizon runs when the body stands over the equator.
QPointF RimAt(const OverheadPoint& overhead, double bearingDegrees) {
    const double latitude0 = overhead.Latitude * RadiansPerDegree;
    const double bearing = bearingDegrees * RadiansPerDegree;
    const double sinLatitude = std::clamp(std::cos(latitude0) * std::cos(bearing), -1.0, 1.0);
    const double latitude = std::asin(sinLatitude);
    double longitude = overhead.Longitude + std::atan2(std::sin(bearing) * std::cos(latitude0),
                                                       -std::sin(latitude0) * sinLatitude) /
                                                RadiansPerDegree;
    longitude = std::remainder(longitude, 360.0);
    return {longitude, latitude / RadiansPerDegree};
}

// Points between two rim points whose longitudes lie more than a degree apart (near a pole a one-degree
// step can sweep up to half the world), by halving the bearing step.
void RefineStep(const OverheadPoint& overhead, double fromBearing, QPointF from, double toBearing, QPointF to,
                int depth, std::vector<QPointF>& rim) {
    if (depth >= 24 || std::fabs(LongitudeStep(from.x(), to.x())) <= 1.0) return;
    const double middleBearing = (fromBearing + toBearing) / 2;
    const QPointF middle = RimAt(overhead, middleBearing);
    RefineStep(overhead, fromBearing, from, middleBearing, middle, depth + 1, rim);
    rim.push_back(middle);
    RefineStep(overhead, middleBearing, middle, toBearing, to, depth + 1, rim);
}

// Whether the winding rule puts the map point inside the outline.
bool OutlineHolds(const std::vector<QPointF>& outline, QPointF p) {
    int winding = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i], b = outline[(i + 1) % outline.size()];
        const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && cross > 0) ++winding;
        } else if (b.y() <= p.y() && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// The horizon points cut at the 180th meridian and closed round the pole edge.
std::vector<QPointF> CloseOutline(const std::vector<QPointF>& rim, double poleEdge) {
    std::vector<QPointF> points;
    points.reserve(rim.size() + 8);
    for (std::size_t k = 0; k < rim.size(); ++k) {
        const QPointF next = rim[k];
        if (k > 0) {
            const QPointF previous = rim[k - 1];
            const double lp = previous.x(), pp = previous.y(), lk = next.x(), pk = next.y();
            // A jump of more than half the world between neighbours is the curve leaving one edge of
            // the map and coming back at the other.
            if (lk - lp < -180) { // leaves at the right edge
                const double f = (180 - lp) / ((180 - lp) + (lk + 180));
                const double crossing = pp + (pk - pp) * f;
                points.insert(points.end(),
                              {{180, crossing}, {180, poleEdge}, {-180, poleEdge}, {-180, crossing}});
            } else if (lk - lp > 180) { // leaves at the left edge
                const double f = (lp + 180) / ((lp + 180) + (180 - lk));
                const double crossing = pp + (pk - pp) * f;
                points.insert(points.end(),
                              {{-180, crossing}, {-180, poleEdge}, {180, poleEdge}, {180, crossing}});
            }
        }
        points.push_back(next);
    }
    return points;
}

} // namespace

std::vector<QPointF> ShadowOutline(const OverheadPoint& overhead) {
    std::vector<QPointF> rim;
    rim.reserve(1024);
    QPointF previous = RimAt(overhead, 0);
    rim.push_back(previous);
    for (int k = 1; k <= 360; ++k) {
        const QPointF next = k == 360 ? rim.front() : RimAt(overhead, k); // the circle closes exactly
        RefineStep(overhead, k - 1, previous, k, next, 0, rim);
        rim.push_back(next);
        previous = next;
    }
    // The polygon closes round the pole in shadow. When the overhead point lies on the equator both poles
    // are on the horizon; the outline must then hold the point opposite the body, whichever edge does it.
    const double poleEdge = overhead.Latitude > 0 ? -90 : 90;
    std::vector<QPointF> outline = CloseOutline(rim, poleEdge);
    double antipode = overhead.Longitude + 180;
    if (antipode > 180) antipode -= 360;
    antipode = std::clamp(antipode, -179.9, 179.9); // off the edges, where the outline runs
    if (!OutlineHolds(outline, QPointF(antipode, -overhead.Latitude))) outline = CloseOutline(rim, -poleEdge);
    return outline;
}

const QImage& ShadeBitmap() {
    static const QImage shade = [] {
        QImage image(QStringLiteral(":/views/shade.png"));
        if (!image.isNull()) return image;
        // Without the resource: one dark pixel in four, on a diagonal grid.
        image = QImage(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + 2 * y) % 4 == 0) image.setPixel(x, y, qRgb(0, 0, 0));
        return image;
    }();
    return shade;
}

namespace {

// The shadow's outline as points of the map, filled with the current brush (no clip, no mix mode change).
void FillShadow(Canvas& canvas, const QRect& r, const OverheadPoint& overhead) {
    const std::vector<QPointF> outline = ShadowOutline(overhead);
    std::vector<QPoint> points;
    points.reserve(outline.size());
    for (const QPointF& p : outline) points.push_back(MapPoint(r, p.x(), p.y()));
    canvas.Polygon(points);
}

} // namespace

void DrawShadowPolygon(Canvas& canvas, const QRect& r, const OverheadPoint& overhead) {
    ClipToMap(canvas, r);
    canvas.SetMixMode(MixMode::MaskPen);
    FillShadow(canvas, r, overhead);
    canvas.RemoveClip();
    canvas.SetMixMode(MixMode::CopyPen);
}

void DrawBodyMark(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name) {
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextColour(Colours::Black);
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    const int d = RoundEven(r.width() * 0.4 / 30);
    const int radius = d / 2;
    const double longitudes[2] = {overhead.Longitude, overhead.Longitude < 0 ? overhead.Longitude + 360
                                                                             : overhead.Longitude - 360};
    for (const double longitude : longitudes) {
        const QPoint p = MapPoint(r, longitude, overhead.Latitude);
        canvas.SetPen(Pen::Black());
        DrawCircleSafe(canvas, p.x() - radius, p.y() - radius, p.x() + radius, p.y() + radius);
        canvas.TextOut(p.x(), p.y() + radius, name);
    }
    canvas.SetPen(Pen::Null());
}

void DrawClippedBodyMark(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name) {
    ClipToMap(canvas, r);
    canvas.SetMixMode(MixMode::MaskPen);
    DrawBodyMark(canvas, r, overhead, name);
    canvas.RemoveClip();
    canvas.SetMixMode(MixMode::CopyPen);
}
