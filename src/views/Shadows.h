// The world map's shadows: where the sun and the moon stand overhead, the outline of the half of the world
// where each is below the horizon, the shadow polygons and the bodies' marks.
#pragma once

#include "astro/Calendar.h"
#include "foundation/Colour.h"
#include "graphics/Canvas.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

// The point (degrees) where a body stands overhead.
struct OverheadPoint {
    double Latitude = 0;
    double Longitude = 0;
};
// The overhead point from the body's altitude and azimuth (degrees) seen from latitude 0, longitude 0.
OverheadPoint OverheadPointOf(double altitudeDegrees, double azimuthDegrees);

// The sun's (moon = false) or the moon's overhead point at the instant (seconds not used).
OverheadPoint BodyOverheadPoint(const SYSTEMTIME& universal, bool moon);

// The outline of the region where the body is below the horizon, as map points (longitude, latitude in
// degrees): the horizon circle round the overhead point, cut at the 180th meridian and closed round the
// pole in shadow. Steps that sweep far in longitude near a pole are refined, so the outline follows the
// horizon to within a small fraction of a degree.
std::vector<QPointF> ShadowOutline(const OverheadPoint& overhead);

// Fills the shadow of a body with the current brush in the mask mix mode, clipped to the map; leaves the
// clip removed and the mix mode plain copy.
void DrawShadowPolygon(Canvas& canvas, const QRect& r, const OverheadPoint& overhead);
// The body's mark (circle and name) at its overhead point and repeated at the opposite edge, with the
// current brush and mix mode; ends with the null pen selected.
void DrawBodyMark(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name);
// The mark alone, clipped to the map like the shadow it belongs to, in the mask mix mode; leaves the clip
// removed and the mix mode plain copy.
void DrawClippedBodyMark(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name);

// The "shade" pattern the moon's shade is drawn with.
const QImage& ShadeBitmap();
