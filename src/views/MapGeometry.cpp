// The world map's geometry and drawing basics shared by its layers: rounding, map points, the map's clip,
// the map font.
#include "views/MapGeometry.h"

#include <cmath>

// Turns map positions into canvas points at W / 360 units per degree on both axes, clips drawing
// to that map area and builds the map font. Each position goes through RoundEven, so points and
// clip edges round alike.
int RoundEven(double x) {
    return static_cast<int>(std::nearbyint(x));
}

QPoint MapPoint(const QRect& r, double longitude, double latitude) {
    const double s = r.width() / 360.0;
    // Example: width 720 gives s = 2, so longitude 0, latitude 0 lands at (left + 360, bottom -
    // 180).
    return QPoint(r.left() + RoundEven((longitude + 180) * s),
                  BottomEdge(r) - RoundEven((latitude + 90) * s));
}

void ClipToMap(Canvas& canvas, const QRect& r) {
    const double s = r.width() / 360.0;
    const int bottom = BottomEdge(r);
    canvas.IntersectClipRect(r.left(), bottom - RoundEven(180 * s), r.left() + RoundEven(360 * s), bottom);
}

Font MapFont(const std::string& faceName, int heightPixels) {
    std::string face = faceName;
    const std::size_t bracket = face.find('[');
    if (bracket != std::string::npos) {
        std::size_t end = bracket;
        // "Arial [x]" becomes "Arial": the space before the bracket goes too.
        if (end > 0 && face[end - 1] == ' ') --end;
        face.resize(end);
    }
    Font font;
    font.face = QString::fromStdString(face);
    font.height = -heightPixels;
    font.weight = 400;
    font.italic = false;
    return font;
}
