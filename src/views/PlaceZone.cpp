// The zone key of a point of the earth, from the zone map.
#include "views/PlaceZone.h"

#include "views/MapGeometry.h"
#include "views/MapPicture.h"
#include "views/ZoneMap.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The zone map over a 3600-wide rectangle: ten pixels to a degree.
const QRect& ZoneRectangle() {
    static const QRect map = RectFromEdges(0, 0, 3600, 1800);
    return map;
}

std::string KeyAt(ZoneHitTest& hitTest, double latitude, double longitude) {
    const double lon = longitude >= 180 ? longitude - 360 : longitude < -180 ? longitude + 360 : longitude;
    QPoint p = MapPoint(ZoneRectangle(), lon, std::clamp(latitude, -90.0, 90.0));
    p.setX(std::clamp(p.x(), 0, 3599));
    p.setY(std::clamp(p.y(), 0, 1799));
    return hitTest.ZoneAt(p.x(), p.y());
}

bool IsZoneKey(const std::string& name) {
    return !name.empty() && name != "SEA" && name != "ANT";
}

} // namespace

std::string ZoneKeyAtPoint(ZoneHitTest& hitTest, double latitude, double longitude, std::string& message) {
    message.clear();
    hitTest.SetRectangle(ZoneRectangle());
    const std::string here = KeyAt(hitTest, latitude, longitude);
    if (IsZoneKey(here)) return here;
    // Off the coast: the zone of the nearest point of land within half a degree, searched on rings of a
    // tenth of a degree (distances measured on the ground, the longitude shrunk by the latitude).
    std::string best;
    double bestDistance = 1e9;
    const double shrink = std::max(0.05, std::cos(latitude * M_PI / 180));
    for (int ring = 1; ring <= 5 && best.empty(); ++ring) {
        const double step = ring * 0.1;
        const int count = 8 * ring;
        for (int k = 0; k < count; ++k) {
            const double angle = 2 * M_PI * k / count;
            const double dLat = step * std::sin(angle);
            const double dLon = step * std::cos(angle) / shrink;
            const std::string key = KeyAt(hitTest, latitude + dLat, longitude + dLon);
            if (!IsZoneKey(key)) continue;
            const double distance = std::hypot(dLat, dLon * shrink);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = key;
            }
        }
    }
    if (!best.empty()) return best;
    message = here == "ANT" ? "the point lies in Antarctica, which has no zone of its own; the zone is UNK"
                            : "no zone within half a degree of the point; the zone is UNK";
    return "UNK";
}

std::string ZoneKeyAtPoint(double latitude, double longitude, std::string& message) {
    static std::mutex mutex;
    static ZoneHitTest hitTest;
    static bool loaded = false;
    const std::lock_guard lock(mutex);
    if (!loaded) {
        // The zone map is read once and kept with the hit test.
        auto picture = std::make_shared<ZoneMapPicture>();
        std::string error;
        if (!picture->LoadFromFile(DefaultZoneMapFile(), error)) {
            message = error + "; the zone is UNK";
            return "UNK";
        }
        hitTest.Drawn(std::move(picture), ZoneRectangle(), SYSTEMTIME{}, false);
        loaded = true;
    }
    return ZoneKeyAtPoint(hitTest, latitude, longitude, message);
}
