// World map: the program-wide state of the map's layers: the hour colour table, the deep-colours switch, the
// window's zone hit test and the zone under a point of the window's map, the translucent copy.
#pragma once

#include "astro/Calendar.h"
#include "foundation/Colour.h"
#include "graphics/Canvas.h"
#include "views/MapGeometry.h"
#include "views/Shadows.h"
#include "views/TimeStrip.h"
#include "views/ZoneMap.h"

#include <QImage>
#include <QRect>
#include <array>
#include <memory>
#include <string>

class TtimeZone;

// ---- hour colours ----------------------------------------------------------------------------------------

// The defaults of the five hour colours.
inline constexpr Colour DefaultHourColours[5] = {
    Rgb(255, 255, 192), // local hours 0, 4, 8, 12, 16, 20
    Rgb(255, 192, 192), // 1, 5, 9, 13, 17, 21
    Rgb(255, 192, 255), // 2, 6, 10, 14, 18, 22
    Rgb(192, 255, 192), // 3, 7, 11, 15, 19
    Rgb(192, 255, 192), // 23
};

// Replaces the five entries of the process-wide hour colour table.
void SetHourColours(Colour colour0, Colour colour1, Colour colour2, Colour colour3, Colour colour4);
// The table as it stands.
std::array<Colour, 5> HourColours();
// The colour of a local clock time in hours from the process-wide table (see HourColourOf).
Colour HourColour(double hours);

// The sea in deep colours and navy clock faces when true (false at start); owned by the main window.
extern bool DeepColours;

// ---- the window's map state ------------------------------------------------------------------------------

// The hit test of the window's map: what ZoneAtPoint answers from. The window's map widget draws into it and
// names the area under the pointer from it. Exports and renders draw with hit tests of their own.
ZoneHitTest& WindowZoneHitTest();
// The file the hit test reads the zone map from when no picture has been drawn.
void SetZoneMapFileName(const std::string& fileName);
const std::string& ZoneMapFileName();
// The rectangle the hit test works in, as if the zone map had been drawn there (for callers that only
// ask which zone lies under a point).
void SetZoneMapRectangle(const QRect& r);
// The zone named by the last naming comment met while replaying or searching the zone map.
const std::string& PendingZoneName();
// Forgets the last drawing (picture, rectangle, pending name).
void ResetMapState();

// ---- the operations --------------------------------------------------------------------------------------

// The name of the area under the device point (x, y) of the window's map, or an empty text.
std::string ZoneAtPoint(int x, int y);

// Blends the source rectangle of the image onto the destination rectangle (logical units of the canvas) at
// a constant opacity of |percent| per cent. 1 when drawn, 0 when the canvas cannot draw translucently (a
// metafile recording), in which case nothing is drawn.
int BlendPercent(Canvas& destination, int x, int y, int width, int height, const QImage& source, int sourceX,
                 int sourceY, int sourceWidth, int sourceHeight, double percent);

// Whether zone maps drawn on pixel canvases may use their cached raster (on at start; off replays every
// record).
void SetZoneMapRasterCache(bool on);
bool ZoneMapRasterCache();
