// World map: zones coloured by their local hour, the night and moon shadows, the hour strip with its clocks,
// and the hit test that names the zone under a point.
#pragma once

#include "astro/Calendar.h"
#include "foundation/IniStore.h" // Colour
#include "graphics/Canvas.h"
#include "graphics/EmfDocument.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TtimeZone;

// Every operation takes the map rectangle R (device pixels of the canvas; RectFromEdges(left, top, right,
// bottom)); W = right - left, the map is W / 2 high measured up from R's bottom edge, longitude -180 at the
// left edge, latitude +90 at the top, W / 360 pixels to a degree on both axes.

// ---- hour colours ----------------------------------------------------------------------------------------

// The defaults of the five hour colours.
inline constexpr Colour DefaultHourColours[5] = {
    255 + 256 * 255 + 65536 * 192, // local hours 0, 4, 8, 12, 16, 20
    255 + 256 * 192 + 65536 * 192, // 1, 5, 9, 13, 17, 21
    255 + 256 * 192 + 65536 * 255, // 2, 6, 10, 14, 18, 22
    192 + 256 * 255 + 65536 * 192, // 3, 7, 11, 15, 19
    192 + 256 * 255 + 65536 * 192, // 23
};

// Replaces the five entries of the process-wide hour colour table.
void SetHourColours(Colour colour0, Colour colour1, Colour colour2, Colour colour3, Colour colour4);
// The colour of a local clock time in hours: entries 0-2 by the whole hour mod 4, entry 3 for hours 3, 7,
// ... 19, entry 4 for hour 23, white for a negative hour.
Colour HourColour(double hours);

// The sea in deep colours and navy clock faces when true (false at start); owned by the main window.
extern bool DeepColours;

// ---- the zone map picture --------------------------------------------------------------------------------

// The zone-map picture: an EMF whose areas are named by a comment before their brush and shapes (logical
// space 3600 x 1800). Besides the document it keeps what repeated drawing and hit tests need: the shapes
// for the hit test, read once, and for raster targets the map drawn once per size as an image of area
// numbers that each drawing only recolours.
class ZoneMapPicture {
public:
    ZoneMapPicture() = default;
    ZoneMapPicture(const ZoneMapPicture&) = delete;
    ZoneMapPicture& operator=(const ZoneMapPicture&) = delete;

    bool LoadFromFile(const std::string& fileName, std::string& error);
    bool LoadFromBytes(std::vector<std::uint8_t> bytes, const std::string& name, std::string& error);
    const EmfDocument& Document() const { return document; }

    // One shape of the hit test: a 16-bit polygon or multi-polygon record, its coordinates divided by 5.
    struct Shape {
        std::string Name; // the pending zone name when the record is met
        std::uint32_t TotalPoints = 0;
        QRect Box; // of the divided coordinates, edges included
        std::vector<std::uint32_t> Counts;
        std::vector<QPoint> Points;
    };
    // The shapes in record order (read at the first call).
    const std::vector<Shape>& Shapes() const;
    // The name of the last naming comment of the document (pending at the end of a walk).
    const std::string& NameAfterWalk() const {
        Shapes();
        return nameAfterWalk;
    }

    // The recolourable raster of the map for a size (built at the first call for that size): one area
    // number per pixel, 0 where nothing is drawn; Areas()[n - 1] tells what area n is. Null when the
    // document holds records that such a raster cannot stand for (bitmaps, text, patterns, mix modes).
    struct Area {
        std::string Name; // the pending name when the brush was made; empty: a fixed colour
        Colour Fixed = 0; // the colour of an area without a name (pens, unnamed brushes)
    };
    struct Raster {
        QSize Size;
        std::vector<std::uint16_t> Labels; // row by row
        std::vector<Area> Areas;
        std::string PendingAfter; // the pending name a replay leaves
        mutable QImage Coloured;  // the last recolouring, its memory used again by the next
    };
    const Raster* RasterFor(QSize size) const;
    // The raster when it pays: the one made for this size, or a new one when the picture is drawn at this
    // size for the second time in a row (a single drawing replays the records, which costs less).
    const Raster* RasterWhenRepeated(QSize size) const;

private:
    EmfDocument document;
    mutable bool shapesRead = false;
    mutable std::vector<Shape> shapes;
    mutable std::string nameAfterWalk;
    mutable std::unique_ptr<Raster> raster;
    mutable bool rasterRefused = false;
    mutable QSize lastDrawnSize;
};

// The name a naming comment carries (data bytes 8-9: count n; from byte 10: length byte and characters),
// cut to what the record holds; false when the record is no naming comment.
bool ZoneNameOfComment(const EmfRecordView& record, std::string& name);

// ---- the map state ---------------------------------------------------------------------------------------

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

// Draws the zone map stretched into R, every named area filled with its zone colour ("SEA": white with
// whiteSea, else the sea colour; "ANT": white; a zone key: HourColour of its local time). Remembers the
// picture, instant, R and whiteSea for ZoneAtPoint. On a raster canvas with a plain mapping the map is
// recoloured from its cached raster; elsewhere every record is replayed.
void DrawZoneMap(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, TtimeZone& zones,
                 std::shared_ptr<const ZoneMapPicture> picture, bool whiteSea);

// The name of the area under the device point (x, y) of the last zone-map drawing, or an empty text.
std::string ZoneAtPoint(int x, int y);

// The night shadow and the sun's mark, then with showMoon the moon's patterned shade and mark.
void DrawShadows(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, Colour nightColour,
                 Colour moonColour, bool showMoon);

// The hour strip in the Round(W / 30) pixels above R, the five clocks near R's bottom and the universal time.
void DrawTimeStrip(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, const std::string& fontName,
                   TtimeZone& zones);

// Blends the source rectangle of the image onto the destination rectangle (logical units of the canvas) at
// a constant opacity of |percent| per cent. 1 when drawn, 0 when the canvas cannot draw translucently (a
// metafile recording), in which case nothing is drawn.
int BlendPercent(Canvas& destination, int x, int y, int width, int height, const QImage& source, int sourceX,
                 int sourceY, int sourceWidth, int sourceHeight, double percent);

// ---- the pieces of the shadows (also used to compose the map picture) ------------------------------------

// The point (degrees) where a body stands overhead, from its altitude and azimuth (degrees) seen from
// latitude 0, longitude 0.
struct OverheadPoint {
    double Latitude = 0;
    double Longitude = 0;
};
OverheadPoint OverheadPointOf(double altitudeDegrees, double azimuthDegrees);

// The sun's (moon = false) or the moon's overhead point at the instant (seconds not used). Sets the engine's
// observer to 0, 0 and its instant to the one given.
OverheadPoint BodyOverheadPoint(const SYSTEMTIME& universal, bool moon);

// The outline of the region where the body is below the horizon, as map points (longitude, latitude in
// degrees): the horizon circle round the overhead point, cut at the 180th meridian and closed round the
// pole in shadow. Steps that sweep far in longitude near a pole are refined, so the outline follows the
// horizon to within a small fraction of a degree.
std::vector<QPointF> ShadowOutline(const OverheadPoint& overhead);

// The device point of a map point.
QPoint MapPoint(const QRect& r, double longitude, double latitude);

// Fills the shadow of a body with the current brush in the mask mix mode, clipped to the map; leaves the
// clip removed and the mix mode plain copy.
void DrawShadowPolygon(Canvas& canvas, const QRect& r, const OverheadPoint& overhead);
// The body's mark (circle and name) at its overhead point and repeated at the opposite edge, with the
// current brush and mix mode; ends with the null pen selected.
void DrawBodyMark(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name);

// A font of a character height in pixels in the face (the face cut before a " [" part).
Font MapFont(const std::string& faceName, int heightPixels);
// The "shade" pattern the moon's shade is drawn with.
const QImage& ShadeBitmap();

// Whether DrawZoneMap may use the cached raster on raster canvases (on at start; off replays every record).
void SetZoneMapRasterCache(bool on);

// Round to the nearest integer, halves to the even neighbour.
int RoundEven(double x);
