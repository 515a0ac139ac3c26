// The zone-map picture: the areas of the world's time zones as an EMF, recoloured by the hour their clocks
// show; its raster for repeated drawing, and the hit test that names the area under a point.
#include "views/ZoneMap.h"

#include "graphics/EmfDecode.h"
#include "graphics/EmfPlayer.h"
#include "graphics/EmfRecords.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"
#include "places/TimeZone.h"
#include "views/SeaBed.h"

#include <algorithm>
#include <cmath>

namespace {

// Brush creation: the colour sits at byte 16 (after the object index and the brush style).
constexpr std::size_t BrushColourOffset = 16;
// Read by RecordFitsRaster, which lets a brush into the raster only when this style word is 0 or
// 1.
constexpr std::size_t BrushStyleOffset = 12;
// Plain pens: style at 12, colour at 24; extended pens: style at 28, colour at 40.
constexpr std::size_t PenStyleOffset = 12, PenColourOffset = 24;
// An extended pen fits the raster only when the word at ExtPenBrushStyleOffset is 0 as well as its
// pen style being 0, 5 or 6.
constexpr std::size_t ExtPenStyleOffset = 28, ExtPenBrushStyleOffset = 36, ExtPenColourOffset = 40;

// ---- the hit test's shapes -------------------------------------------------------------------------------

// A 16-bit polygon (point count from the record size) or multi-polygon record, its coordinates divided by 5.
bool ReadShape(const EmfRecordView& record, ZoneMapPicture::Shape& shape) {
    const EmfReader in(record);
    shape.Counts.clear();
    shape.Points.clear();
    std::size_t pointsAt = 0;
    std::uint32_t total = 0;
    // A 16-bit polygon has a 28-byte fixed part, then 4 bytes per point (two 16-bit coordinates),
    // so its size gives the count: a 68-byte record holds (68 - 28) / 4 = 10 points.
    if (record.Type == EMR_POLYGON16) {
        if (record.Size() < 28) return false;
        total = static_cast<std::uint32_t>((record.Size() - 28) / 4);
        shape.Counts.push_back(total);
        pointsAt = 28;
    } else {
        // Multi-polygon layout: polygon count at 24, total point count at 28, one 32-bit count per
        // polygon from 32, then the points.
        const std::uint32_t polygons = in.U32(24);
        total = in.U32(28);
        if (!in.Has(32, std::size_t(polygons) * 4)) return false;
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < polygons; ++i) {
            shape.Counts.push_back(in.U32(32 + std::size_t(i) * 4));
            sum += shape.Counts.back();
        }
        // A record whose per-polygon counts do not add up to its stated total is not taken as a
        // shape.
        if (sum != total) return false;
        // The points follow the count array: with 3 polygons they start at 32 + 12 = 44.
        pointsAt = 32 + std::size_t(polygons) * 4;
    }
    // Checked before any point is read, so a record shorter than its counts claim is rejected
    // rather than read past its end.
    if (!in.Has(pointsAt, std::size_t(total) * 4)) return false;
    shape.TotalPoints = total;
    shape.Points.reserve(total);
    int left = 0, top = 0, right = -1, bottom = -1;
    for (std::uint32_t i = 0; i < total; ++i) {
        // Integer division truncates toward zero: 1234 becomes 246 and -7 becomes -1.
        const int x = in.I16(pointsAt + std::size_t(i) * 4) / 5;
        const int y = in.I16(pointsAt + std::size_t(i) * 4 + 2) / 5;
        shape.Points.emplace_back(x, y);
        // The first point seeds the box. With no points it stays (0,0)-(-1,-1), an empty rectangle
        // that ShapeHolds rejects for every pixel.
        if (i == 0) left = right = x, top = bottom = y;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    shape.Box = QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

// Whether the region the shape's polygons form under the winding rule holds the pixel (px, py). Like a
// filled region, a pixel belongs to it when its top-left corner lies inside (the shape's left and top edges
// included, its right and bottom edges not): the winding number is taken just inside that corner.
bool ShapeHolds(const ZoneMapPicture::Shape& shape, int px, int py) {
    // Box edges are inclusive, so this cheap test only drops pixels that no polygon can hold.
    if (px < shape.Box.left() || px > shape.Box.right() || py < shape.Box.top() || py > shape.Box.bottom())
        return false;
    // Vertices are integers, and these offsets are positive and below one. The test point
    // therefore never lies exactly on a vertex or on a horizontal or vertical edge.
    const double x = px + 1e-6, y = py + 1.41421356e-7;
    int winding = 0;
    std::size_t first = 0;
    for (const std::uint32_t count : shape.Counts) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const QPoint a = shape.Points[first + i];
            // The modulo joins the last point of each polygon back to its first.
            const QPoint b = shape.Points[first + (i + 1) % count];
            // An upward edge with the point to its left adds one. A downward edge with the point
            // to its right subtracts one. The sign comes from the cross product of the edge and
            // the vector to the point.
            if (a.y() <= y) {
                if (b.y() > y && (b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y()) > 0) ++winding;
            } else if (b.y() <= y && (b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y()) < 0) {
                --winding;
            }
        }
        // The polygons' points are stored back to back in Points, so each polygon starts where the
        // previous one ended.
        first += count;
    }
    // Any nonzero winding counts as inside, so overlapping polygons with the same orientation do
    // not cancel each other.
    return winding != 0;
}

// The raster of area numbers: every record replayed with brushes and pens recoloured to their area number.
bool RecordFitsRaster(const EmfRecordView& record) {
    const EmfReader in(record);
    // Polygon, polyline and similar records are drawn in the current brush or pen, whose colour is
    // already a label.
    if (IsPolyRecord(record.Type)) return true;
    switch (record.Type) {
    case EMR_HEADER:
    case EMR_EOF:
    case EMR_GDICOMMENT:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_SETMAPPERFLAGS:
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_MOVETOEX:
    case EMR_SETMETARGN:
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_LINETO:
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_FLATTENPATH:
    case EMR_SELECTCLIPPATH:
    case EMR_ABORTPATH:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_SETICMMODE:
    case EMR_SETLAYOUT:
        return true;
    case EMR_SETROP2:
        // Only copy-pen is accepted. Any other mix mode combines colours, which would produce
        // label numbers that belong to no area.
        return in.U32(8) == std::uint32_t(MixMode::CopyPen);
    case EMR_CREATEBRUSHINDIRECT: {
        const std::uint32_t style = in.U32(BrushStyleOffset);
        return style == 0 || style == 1; // solid or hollow
    }
    case EMR_CREATEPEN: {
        // The mask keeps only the pen-style bits and drops the end-cap, join and type flags.
        const std::uint32_t style = in.U32(PenStyleOffset) & PS_STYLE_MASK;
        return style == 0 || style == 5 || style == 6; // solid, null, inside frame
    }
    case EMR_EXTCREATEPEN: {
        const std::uint32_t style = in.U32(ExtPenStyleOffset) & PS_STYLE_MASK;
        return (style == 0 || style == 5 || style == 6) && in.U32(ExtPenBrushStyleOffset) == 0;
    }
    default:
        // Any record type not listed, for example bitmaps or text, makes the raster impossible.
        return false;
    }
}

// The number of an area as a colour, and back.
Colour LabelColour(std::size_t label) {
    // The label goes into red (low byte) and green. Label 300 becomes red 44, green 1, and
    // RasterFor reads it back as 44 | 1 << 8 = 300.
    return Colour(label & 0xFF) + 256 * Colour((label >> 8) & 0xFF);
}

} // namespace

Colour HourColourOf(const std::array<Colour, 5>& hours, double localHours) {
    // Truncation goes toward zero, so -0.5 becomes 0 and takes entry 0.
    const double whole = std::trunc(localHours);
    // NaN and values outside int fail this test and give white.
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return Colours::White;
    const int n = static_cast<int>(whole);
    // With C++ remainder, a negative n gives a negative m, which falls through to white. Examples:
    // 13.7 gives m = 1, entry 1; 23.2 gives entry 4; 27 gives m = 3 but n is not 23, so entry 3.
    const int m = n % 4;
    if (m == 0 || m == 1 || m == 2) return hours[std::size_t(m)];
    if (m == 3) return n == 23 ? hours[4] : hours[3];
    return Colours::White;
}

Colour ZoneColour(const std::string& name, TtimeZone& zones, const ZoneColours& colours) {
    if (name == "SEA")
        return colours.WhiteSea      ? Colours::White
               : colours.DeepColours ? Rgb(128, 255, 255)
                                     : Rgb(192, 255, 255);
    if (name == "ANT") return Colours::White;
    // Any other name is taken as a zone key. Its local time comes from the clock last set on the
    // zone table.
    return HourColourOf(colours.Hours, zones.LocalTime(name));
}

// ---- the zone map picture --------------------------------------------------------------------------------

bool ZoneMapPicture::LoadFromFile(const std::string& fileName, std::string& error) {
    // Loading drops every cache tied to the old document, including a refused raster, so all of
    // them are rebuilt from the new one.
    shapesRead = false, shapes.clear(), raster.reset(), rasterRefused = false;
    return document.LoadFromFile(fileName, error);
}

bool ZoneMapPicture::LoadFromBytes(std::vector<std::uint8_t> bytes, const std::string& name,
                                   std::string& error) {
    shapesRead = false, shapes.clear(), raster.reset(), rasterRefused = false;
    return document.LoadFromBytes(std::move(bytes), name, error);
}

bool ZoneNameOfComment(const EmfRecordView& record, std::string& name) {
    if (record.Type != EMR_GDICOMMENT) return false;
    const std::span<const std::uint8_t> data = CommentData(record);
    // The 16-bit count needs bytes 8 and 9, and the name starts at byte 10.
    if (data.size() < 10) return false;
    const std::size_t count = data[8] | std::size_t(data[9]) << 8;
    // The count is capped by the bytes actually present after byte 10.
    const std::size_t available = std::min(count, data.size() - 10);
    name.clear();
    // A naming comment with no name bytes still counts and yields an empty name.
    if (available == 0) return true;
    // The length byte is capped by the bytes after it and by 255. With count 6 and a length byte
    // of 9, only 5 characters are taken.
    const std::size_t length = std::min<std::size_t>({data[10], available - 1, 255});
    name.assign(reinterpret_cast<const char*>(data.data() + 11), length);
    return true;
}

const std::vector<ZoneMapPicture::Shape>& ZoneMapPicture::Shapes() const {
    // The walk runs once. The mutable fields let a const picture fill its cache on first use.
    if (shapesRead) return shapes;
    shapesRead = true;
    std::string pending, name;
    Shape shape;
    constexpr std::size_t none = std::size_t(-1);
    lastSeaRecord = none;
    for (std::size_t i = 0; i < document.RecordCount(); ++i) {
        const EmfRecordView record = document.Record(i);
        // Any name other than SEA clears the mark, and the first SEA after a clear sets it. With
        // SEA at 3, X at 10, SEA at 20 and SEA at 40, the mark ends at 20.
        if (ZoneNameOfComment(record, name)) {
            if (name != "SEA")
                lastSeaRecord = none;
            else if (lastSeaRecord == none)
                lastSeaRecord = i;
            pending = name;
        } else if ((record.Type == EMR_POLYGON16 || record.Type == EMR_POLYPOLYGON16) &&
                   ReadShape(record, shape)) {
            // The name is not cleared after use, so every later shape keeps it until the next
            // naming comment. Shapes before any comment get an empty name.
            shape.Name = pending;
            shapes.push_back(std::move(shape));
            // Resets the moved-from shape before it is filled again.
            shape = Shape();
        }
    }
    nameAfterWalk = pending;
    return shapes;
}

const ZoneMapPicture::Raster* ZoneMapPicture::RasterWhenRepeated(QSize size) const {
    if (raster && raster->Size == size) return raster.get();
    // The first drawing at a size only records that size. A second drawing at the same size in a
    // row builds the raster. Any other size in between starts the count again.
    const bool repeated = lastDrawnSize == size;
    lastDrawnSize = size;
    return repeated ? RasterFor(size) : nullptr;
}

const ZoneMapPicture::Raster* ZoneMapPicture::RasterFor(QSize size) const {
    // A refusal lasts until the next load, so a document that does not fit is checked only once.
    if (rasterRefused || size.isEmpty()) return nullptr;
    if (raster && raster->Size == size) return raster.get();
    // Only one size is cached, and a new size discards the old raster.
    raster.reset();
    // The whole document is checked before anything is drawn, so a misfit costs no rendering.
    for (std::size_t i = 0; i < document.RecordCount(); ++i)
        if (!RecordFitsRaster(document.Record(i))) {
            rasterRefused = true;
            return nullptr;
        }
    auto built = std::make_unique<Raster>();
    built->Size = size;
    QImage image = NewImage(size, QImage::Format_ARGB32);
    // Pixels nothing draws keep alpha 0 and read back as label 0.
    image.fill(Qt::transparent);
    {
        PainterCanvas canvas(&image);
        std::string pending, name;
        bool overflow = false;
        // The label is the count after the push, so labels start at 1 and area n sits at Areas[n -
        // 1].
        const auto newLabel = [&](Area area) {
            built->Areas.push_back(std::move(area));
            // Labels must fit in 16 bits, so more than 65535 created brushes and pens refuses the
            // raster.
            if (built->Areas.size() > 65535) overflow = true;
            return LabelColour(built->Areas.size());
        };
        PlayEmf(canvas, document, QRect(QPoint(0, 0), size), true,
                [&](EmfPlayer&, const EmfRecordView& record, EmfRecordBuffer& replacement) {
                    if (ZoneNameOfComment(record, name)) {
                        pending = name;
                        // Naming comments are not drawn, but their name waits for the next brush.
                        return EmfFilterAction::Skip;
                    }
                    std::size_t colourAt = 0;
                    if (record.Type == EMR_CREATEBRUSHINDIRECT)
                        colourAt = BrushColourOffset;
                    else if (record.Type == EMR_CREATEPEN)
                        colourAt = PenColourOffset;
                    else if (record.Type == EMR_EXTCREATEPEN)
                        colourAt = ExtPenColourOffset;
                    if (colourAt == 0) return EmfFilterAction::Play;
                    Area area;
                    // Only the 24 colour bits are kept as the area's fixed colour.
                    area.Fixed = Colour(EmfReader(record).U32(colourAt) & 0xFFFFFF);
                    // Only a brush takes the pending name and uses it up. Pens and later unnamed
                    // brushes keep their own colour.
                    if (record.Type == EMR_CREATEBRUSHINDIRECT && !pending.empty()) {
                        area.Name = pending;
                        pending.clear();
                    }
                    replacement = EmfRecordBuffer::CopyOf(record);
                    // Each created brush or pen gets its own label, so one area stands for one
                    // created object.
                    replacement.PutU32(colourAt, std::uint32_t(newLabel(std::move(area))));
                    return EmfFilterAction::Replace;
                });
        // The partly built raster is thrown away. The old one was already released above, so this
        // size gets no raster.
        if (overflow) {
            rasterRefused = true;
            return nullptr;
        }
        built->PendingAfter = pending;
    }
    built->Labels.resize(std::size_t(size.width()) * size.height());
    std::uint16_t* out = built->Labels.data();
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            *out++ = qAlpha(line[x]) ? std::uint16_t(qRed(line[x]) | qGreen(line[x]) << 8) : 0;
    }
    raster = std::move(built);
    return raster.get();
}

// ---- the hit test ----------------------------------------------------------------------------------------

void ZoneHitTest::Drawn(std::shared_ptr<const ZoneMapPicture> picture, const QRect& r,
                        const SYSTEMTIME& universal, bool whiteSea) {
    picture_ = std::move(picture);
    rect_ = r;
    instant_ = universal;
    whiteSea_ = whiteSea;
}

void ZoneHitTest::Reset() {
    picture_.reset();
    rect_ = QRect();
    pendingName_.clear();
    hit_ = false;
    whiteSea_ = false;
}

// Walks the shapes in order: the pending name follows the naming comments, the first shape of more than
// five points that holds the point ends the walk.
std::string ZoneHitTest::Find(const ZoneMapPicture& picture, int px, int py) {
    hit_ = false;
    // The shapes are read from the picture on first use and then come from its cache.
    for (const ZoneMapPicture::Shape& shape : picture.Shapes()) {
        // Shapes of five or fewer points never match, whatever they cover.
        if (shape.TotalPoints > 5 && ShapeHolds(shape, px, py)) {
            pendingName_ = shape.Name;
            hit_ = true;
            return shape.Name;
        }
    }
    // On a miss, the pending name is what the whole walk leaves: the document's last naming
    // comment.
    pendingName_ = picture.NameAfterWalk();
    return {};
}

std::string ZoneHitTest::ZoneAt(int x, int y) {
    const QRect& r = rect_;
    if (r.isEmpty() || !r.contains(x, y)) return {};
    // The rectangle's width is mapped onto the 3600 logical units, and the same factor is used for
    // y. For a 900-wide rectangle, k = 4, so point (450, 225) becomes (1800, 900) and then (360,
    // 180) at the shapes' scale.
    const double k = 3600.0 / r.width();
    const int mx = static_cast<int>(std::nearbyint((x - r.left()) * k));
    const int my = static_cast<int>(std::nearbyint((y - r.top()) * k));
    if (picture_) return Find(*picture_, mx / 5, my / 5);
    // With no drawn picture, the file is read again on every call.
    ZoneMapPicture loaded;
    std::string error;
    if (fileName_.empty() || !loaded.LoadFromFile(fileName_, error)) return {};
    return Find(loaded, mx / 5, my / 5);
}

// ---- drawing ---------------------------------------------------------------------------------------------

namespace {

// Whether the cached raster can be recoloured onto this canvas: pixels, and a mapping that moves logical
// units onto device pixels one to one.
bool RasterTarget(const Canvas& canvas, const QRect& r) {
    return !canvas.InPath() && !r.isEmpty() && canvas.DrawingTarget() == Canvas::Target::Pixels &&
           canvas.PlainPixelMapping();
}

// Ends the path of the sea's shapes and draws the sea bed through it into the map's rectangle (device
// units): on pixels stretched once for the size, on other devices at its own size for them to stretch.
void DrawSeaBedThroughPath(Canvas& canvas, const QRectF& deviceRect, const SeaBedPicture& seaBed,
                           Colour seaColour) {
    canvas.EndPath();
    canvas.SaveDC();
    // The current clip is intersected with the path of the sea's shapes.
    canvas.SelectClipPath(ClipMode::And);
    // The mapping is reset to identity so the device rectangle addresses device pixels directly.
    canvas.SetMapMode(MapMode::Text);
    canvas.SetWindowOrg(0, 0);
    canvas.SetViewportOrg(0, 0);
    canvas.SetWorldTransform(QTransform());
    const QRect target = deviceRect.toRect();
    const bool pixels = canvas.DrawingTarget() == Canvas::Target::Pixels;
    const QImage image = pixels ? seaBed.Scaled(target.size(), seaColour) : seaBed.Tinted(seaColour);
    // When the canvas cannot draw the image directly, it is stretched with halftoning instead.
    if (!canvas.DrawImage(target, image, 1.0)) {
        canvas.SetStretchMode(StretchMode::Halftone);
        canvas.StretchBitmap(target, image);
    }
    // Restores the clip and mapping saved above, undoing both.
    canvas.RestoreDC(-1);
}

} // namespace

void DrawZoneMapInto(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, TtimeZone& zones,
                     const std::shared_ptr<const ZoneMapPicture>& picture, const ZoneColours& colours,
                     ZoneHitTest* hitTest, bool useRaster) {
    // The hit test is filled even without a picture. ZoneAt then falls back to the zone map file.
    if (hitTest) hitTest->Drawn(picture, r, universal, colours.WhiteSea);
    // The clock must be set before any ZoneColour call, and the sea colour below is one of those
    // calls.
    zones.SetUniversalTime(universal);
    if (!picture) return;
    const SeaBedPicture* seaBed = colours.WhiteSea ? nullptr : colours.SeaBed.get();
    const Colour seaColour = ZoneColour("SEA", zones, colours);

    const ZoneMapPicture::Raster* raster = nullptr;
    if (useRaster && RasterTarget(canvas, r))
        raster = seaBed ? picture->RasterFor(r.size()) : picture->RasterWhenRepeated(r.size());
    if (raster) {
        // Every area's colour once, then one look-up per pixel; the sea's pixels from the sea bed.
        std::vector<QRgb> areaColours(raster->Areas.size() + 1, 0);
        std::vector<std::uint8_t> sea(raster->Areas.size() + 1, 0);
        for (std::size_t i = 0; i < raster->Areas.size(); ++i) {
            const ZoneMapPicture::Area& area = raster->Areas[i];
            const Colour c = area.Name.empty() ? area.Fixed : ZoneColour(area.Name, zones, colours);
            // A Colour holds red in its low byte and blue in its third byte, so the bytes are
            // swapped into a QRgb.
            areaColours[i + 1] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            sea[i + 1] = seaBed && area.Name == "SEA";
        }
        QImage& image = raster->Coloured;
        // The last image's memory is reused and reallocated only when the size differs.
        if (image.size() != raster->Size) image = NewImage(raster->Size, QImage::Format_ARGB32_Premultiplied);
        // The sea bed is scaled to the raster's size so its rows line up pixel for pixel with the
        // labels.
        const QImage bed = seaBed ? seaBed->Scaled(raster->Size, seaColour) : QImage();
        const std::uint16_t* label = raster->Labels.data();
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            if (bed.isNull()) {
                for (int x = 0; x < image.width(); ++x) line[x] = areaColours[*label++];
            } else {
                const QRgb* floor = reinterpret_cast<const QRgb*>(bed.constScanLine(y));
                for (int x = 0; x < image.width(); ++x, ++label)
                    line[x] = sea[*label] ? floor[x] : areaColours[*label];
            }
        }
        canvas.DrawImage(r, image, 1.0);
        if (hitTest) hitTest->SetPendingName(raster->PendingAfter); // as the replay would have left it
        return;
    }

    // The replay. With the sea bed, the shapes of the last "SEA" areas are gathered as a path instead of
    // being filled, and at the end the picture is drawn through that path: the sea is where they lie.
    const std::size_t seaStart = seaBed ? picture->LastSeaRecord() : std::size_t(-1);
    // Taken before the replay changes the mapping, so the sea bed lands where the map's rectangle
    // is on the device.
    const QRectF deviceRect = canvas.LogicalToDevice().mapRect(QRectF(r));
    bool seaPath = false;
    // The replay starts from the name the hit test already holds.
    std::string pending = hitTest ? hitTest->PendingName() : std::string();
    PlayEmf(canvas, picture->Document(), r, true,
            [&](EmfPlayer& player, const EmfRecordView& record, EmfRecordBuffer& replacement) {
                // From the record that names the last run of SEA areas, the shapes go into a path
                // instead of being filled.
                if (player.RecordNumber() == seaStart && !player.Target().InPath()) {
                    player.Target().BeginPath();
                    seaPath = true;
                }
                // The path is closed and the sea bed drawn through it before the end record plays.
                if (record.Type == EMR_EOF && seaPath) {
                    seaPath = false;
                    DrawSeaBedThroughPath(player.Target(), deviceRect, *seaBed, seaColour);
                }
                std::string name;
                if (ZoneNameOfComment(record, name)) {
                    pending = name;
                    return EmfFilterAction::Skip;
                }
                // Only a brush after a naming comment is recoloured, and the name is used up by
                // it.
                if (record.Type == EMR_CREATEBRUSHINDIRECT && !pending.empty()) {
                    replacement = EmfRecordBuffer::CopyOf(record);
                    replacement.PutU32(BrushColourOffset, std::uint32_t(ZoneColour(pending, zones, colours)));
                    pending.clear();
                    return EmfFilterAction::Replace;
                }
                return EmfFilterAction::Play;
            });
    // Leaves the hit test with the name the replay ended on, matching what the raster path stores.
    if (hitTest) hitTest->SetPendingName(pending);
}
