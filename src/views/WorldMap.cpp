// World map: the program-wide state of the map's layers: the hour colour table, the deep-colours switch, the
// window's zone hit test and the zone under a point of the window's map, the translucent copy, and the
// views' context in the program's settings.
#include "views/WorldMap.h"

#include "language/Dictionary.h"
#include "settings/Settings.h"
#include "views/View.h"

#include <algorithm>
#include <cmath>

namespace {

std::array<Colour, 5> hourColours = {DefaultHourColours[0], DefaultHourColours[1], DefaultHourColours[2],
                                     DefaultHourColours[3], DefaultHourColours[4]};
bool rasterCacheOn = true;

} // namespace

bool DeepColours = false;

// ---- hour colours ----------------------------------------------------------------------------------------

void SetHourColours(Colour colour0, Colour colour1, Colour colour2, Colour colour3, Colour colour4) {
    hourColours = {colour0, colour1, colour2, colour3, colour4};
}

std::array<Colour, 5> HourColours() {
    return hourColours;
}

Colour HourColour(double hours) {
    return HourColourOf(hourColours, hours);
}

// ---- the window's map state ------------------------------------------------------------------------------

ZoneHitTest& WindowZoneHitTest() {
    static ZoneHitTest hitTest;
    return hitTest;
}

void SetZoneMapFileName(const std::string& fileName) {
    WindowZoneHitTest().SetFileName(fileName);
}

const std::string& ZoneMapFileName() {
    return WindowZoneHitTest().FileName();
}

void SetZoneMapRectangle(const QRect& r) {
    WindowZoneHitTest().SetRectangle(r);
}

const std::string& PendingZoneName() {
    return WindowZoneHitTest().PendingName();
}

void ResetMapState() {
    WindowZoneHitTest().Reset();
}

void SetZoneMapRasterCache(bool on) {
    rasterCacheOn = on;
}

bool ZoneMapRasterCache() {
    return rasterCacheOn;
}

// ---- the operations --------------------------------------------------------------------------------------

std::string ZoneAtPoint(int x, int y) {
    return WindowZoneHitTest().ZoneAt(x, y);
}

int BlendPercent(Canvas& destination, int x, int y, int width, int height, const QImage& source, int sourceX,
                 int sourceY, int sourceWidth, int sourceHeight, double percent) {
    if (!destination.CanBlend() || source.isNull()) return 0;
    const int alpha = std::clamp(RoundEven(std::fabs(percent) * 255 / 100), 0, 255);
    const QRect part(sourceX, sourceY, sourceWidth, sourceHeight);
    return destination.DrawImage(RectFromEdges(x, y, x + width, y + height),
                                 part == source.rect() ? source : source.copy(part), alpha / 255.0)
               ? 1
               : 0;
}

// ---- the context of the program's settings ---------------------------------------------------------------

ViewContext CurrentViewContext(const SYSTEMTIME& universal, TtimeZone* zones) {
    ViewContext context;
    context.Universal = universal;
    context.Zones = zones;
    if (!FontName.empty()) context.FontName = FontName;
    context.DeepColours = DeepColours;
    context.HourColours = hourColours;
    context.Words = Translate;
    return context;
}
