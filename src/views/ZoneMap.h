// The zone-map picture: the areas of the world's time zones as an EMF, recoloured by the hour their clocks
// show; its raster for repeated drawing, and the hit test that names the area under a point.
#pragma once

#include "astro/Calendar.h"
#include "foundation/Colour.h"
#include "graphics/Canvas.h"
#include "graphics/EmfDocument.h"

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TtimeZone;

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
    // The record that names the first of the "SEA" areas drawn after every other area (the sea drawn last
    // over the zones' fringes into it), so that their shapes outline the sea; npos when the last area is
    // not "SEA".
    std::size_t LastSeaRecord() const {
        Shapes();
        return lastSeaRecord;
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
    // True when a raster for the size last drawn is waiting to be built (drawn once at it, none built).
    bool RasterWanted() const {
        return !rasterRefused && !lastDrawnSize.isEmpty() && !(raster && raster->Size == lastDrawnSize);
    }
    // Builds the raster for the size last drawn, so that a widget can do it at an idle moment after its
    // size settled instead of at its next drawing.
    void PrepareRaster() const {
        if (RasterWanted()) RasterFor(lastDrawnSize);
    }

private:
    EmfDocument document;
    mutable bool shapesRead = false;
    mutable std::vector<Shape> shapes;
    mutable std::string nameAfterWalk;
    mutable std::size_t lastSeaRecord = std::size_t(-1);
    mutable std::unique_ptr<Raster> raster;
    mutable bool rasterRefused = false;
    mutable QSize lastDrawnSize;
};

// The name a naming comment carries (data bytes 8-9: count n; from byte 10: length byte and characters),
// cut to what the record holds; false when the record is no naming comment.
bool ZoneNameOfComment(const EmfRecordView& record, std::string& name);

class SeaBedPicture;

// The colours areas are filled with.
struct ZoneColours {
    std::array<Colour, 5> Hours{}; // the hour colours (see HourColourOf)
    bool DeepColours = false;      // the sea deep blue
    bool WhiteSea = false;         // the sea white (over DeepColours and SeaBed)
    // When given (and the sea is not white), the sea shows this picture stretched to the map's rectangle, in
    // the sea colour's tint, instead of the flat sea colour.
    std::shared_ptr<const SeaBedPicture> SeaBed;
};
// The colour of a local clock time in hours: entries 0-2 by the whole hour mod 4, entry 3 for hours 3, 7,
// ... 19, entry 4 for hour 23, white for a negative hour.
Colour HourColourOf(const std::array<Colour, 5>& hours, double localHours);
// The colour of a named area: "SEA" white with WhiteSea, else the sea colour; "ANT" white; a zone key the
// hour colour of its local time (the zone table's clock must be set).
Colour ZoneColour(const std::string& name, TtimeZone& zones, const ZoneColours& colours);

// The hit test of one drawing of the zone map: which picture was drawn into which rectangle, and the walk's
// state (the pending name and the hit flag). The drawing that fills it decides whose pointer it answers:
// the window's map keeps its own, so exporting or rendering elsewhere never disturbs it.
class ZoneHitTest {
public:
    // What a drawing of the zone map leaves.
    void Drawn(std::shared_ptr<const ZoneMapPicture> picture, const QRect& r, const SYSTEMTIME& universal,
               bool whiteSea);
    // Forgets the drawing (picture, rectangle, pending name).
    void Reset();
    // The file read when no picture has been drawn (at most 255 characters kept).
    void SetFileName(const std::string& fileName) { fileName_ = fileName.substr(0, 255); }
    const std::string& FileName() const { return fileName_; }
    // The rectangle worked in, as if the zone map had been drawn there.
    void SetRectangle(const QRect& r) { rect_ = r; }
    const QRect& Rectangle() const { return rect_; }
    const SYSTEMTIME& Instant() const { return instant_; }
    bool WhiteSea() const { return whiteSea_; }
    // The zone named by the last naming comment met while replaying or searching the zone map.
    const std::string& PendingName() const { return pendingName_; }
    void SetPendingName(const std::string& name) { pendingName_ = name.substr(0, 255); }
    bool Hit() const { return hit_; }

    // The name of the area under the device point (x, y) of the drawing, or an empty text: outside the
    // rectangle, without a picture (none drawn and none in the file) or over no shape of more than five
    // points.
    std::string ZoneAt(int x, int y);

private:
    std::string Find(const ZoneMapPicture& picture, int px, int py);

    std::shared_ptr<const ZoneMapPicture> picture_;
    std::string fileName_;
    SYSTEMTIME instant_{};
    QRect rect_;
    bool whiteSea_ = false;
    std::string pendingName_;
    bool hit_ = false;
};

// Draws the zone map stretched into R, every named area filled with its zone colour, or the sea with the
// sea-bed picture of the colours. Fills the hit test when one is given. On a pixel canvas with a plain
// mapping the map is recoloured from its cached raster (when useRaster; with the sea bed it is made at the
// first drawing at a size); elsewhere every record is replayed, and the sea bed is drawn clipped to the
// shapes of the last "SEA" areas (ZoneMapPicture::LastSeaRecord).
void DrawZoneMapInto(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, TtimeZone& zones,
                     const std::shared_ptr<const ZoneMapPicture>& picture, const ZoneColours& colours,
                     ZoneHitTest* hitTest, bool useRaster = true);
