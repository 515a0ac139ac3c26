// World map: zones coloured by their local hour, the night and moon shadows, the hour strip with its clocks,
// and the hit test that names the zone under a point.
#include "views/WorldMap.h"

#include "astro/Moon.h"
#include "astro/Sphere.h"
#include "astro/Sun.h"
#include "graphics/DrawHelpers.h"
#include "graphics/EmfDecode.h"
#include "graphics/EmfPlayer.h"
#include "graphics/EmfRecords.h"
#include "graphics/PainterCanvas.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"

#include <QFile>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>

namespace {

constexpr Colour White = 0xFFFFFF;
constexpr Colour Black = 0;

Colour HourColours[5] = {DefaultHourColours[0], DefaultHourColours[1], DefaultHourColours[2],
                         DefaultHourColours[3], DefaultHourColours[4]};

// What the last zone-map drawing leaves for the hit test.
struct MapState {
    std::shared_ptr<const ZoneMapPicture> picture;
    std::string fileName;
    SYSTEMTIME instant;
    QRect rect;
    bool whiteSea = false;
    std::string pendingName;
    bool hit = false;
};

MapState& State() {
    static MapState state;
    return state;
}

double Frac(double x) {
    return x - std::trunc(x);
}

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

// The zone colour of an area name (compared exactly).
Colour ZoneColour(const std::string& name, TtimeZone& zones, bool whiteSea) {
    if (name == "SEA") return whiteSea ? White : DeepColours ? Rgb(128, 255, 255) : Rgb(192, 255, 255);
    if (name == "ANT") return White;
    return HourColour(zones.LocalTime(name));
}

// Brush creation: the colour sits at byte 16 (after the object index and the brush style).
constexpr std::size_t BrushColourOffset = 16;
constexpr std::size_t BrushStyleOffset = 12;
// Plain pens: style at 12, colour at 24; extended pens: style at 28, colour at 40.
constexpr std::size_t PenStyleOffset = 12, PenColourOffset = 24;
constexpr std::size_t ExtPenStyleOffset = 28, ExtPenBrushStyleOffset = 36, ExtPenColourOffset = 40;

// ---- the hit test's shapes -------------------------------------------------------------------------------

// A 16-bit polygon (point count from the record size) or multi-polygon record, its coordinates divided by 5.
bool ReadShape(const EmfRecordView& record, ZoneMapPicture::Shape& shape) {
    const EmfReader in(record);
    shape.Counts.clear();
    shape.Points.clear();
    std::size_t pointsAt = 0;
    std::uint32_t total = 0;
    if (record.Type == EMR_POLYGON16) {
        if (record.Size() < 28) return false;
        total = static_cast<std::uint32_t>((record.Size() - 28) / 4);
        shape.Counts.push_back(total);
        pointsAt = 28;
    } else {
        const std::uint32_t polygons = in.U32(24);
        total = in.U32(28);
        if (!in.Has(32, std::size_t(polygons) * 4)) return false;
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < polygons; ++i) {
            shape.Counts.push_back(in.U32(32 + std::size_t(i) * 4));
            sum += shape.Counts.back();
        }
        if (sum != total) return false;
        pointsAt = 32 + std::size_t(polygons) * 4;
    }
    if (!in.Has(pointsAt, std::size_t(total) * 4)) return false;
    shape.TotalPoints = total;
    shape.Points.reserve(total);
    int left = 0, top = 0, right = -1, bottom = -1;
    for (std::uint32_t i = 0; i < total; ++i) {
        const int x = in.I16(pointsAt + std::size_t(i) * 4) / 5;
        const int y = in.I16(pointsAt + std::size_t(i) * 4 + 2) / 5;
        shape.Points.emplace_back(x, y);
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
    if (px < shape.Box.left() || px > shape.Box.right() || py < shape.Box.top() || py > shape.Box.bottom())
        return false;
    const double x = px + 1e-6, y = py + 1.41421356e-7;
    int winding = 0;
    std::size_t first = 0;
    for (const std::uint32_t count : shape.Counts) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const QPoint a = shape.Points[first + i];
            const QPoint b = shape.Points[first + (i + 1) % count];
            if (a.y() <= y) {
                if (b.y() > y && (b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y()) > 0) ++winding;
            } else if (b.y() <= y && (b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y()) < 0) {
                --winding;
            }
        }
        first += count;
    }
    return winding != 0;
}

// Walks the shapes in order as the hit test does: the pending name follows the naming comments, the first
// shape of more than five points that holds the point ends the walk.
std::string FindZone(const ZoneMapPicture& picture, int px, int py, MapState& state) {
    state.hit = false;
    for (const ZoneMapPicture::Shape& shape : picture.Shapes()) {
        if (shape.TotalPoints > 5 && ShapeHolds(shape, px, py)) {
            state.pendingName = shape.Name;
            state.hit = true;
            return shape.Name;
        }
    }
    state.pendingName = picture.NameAfterWalk();
    return {};
}

// The raster of area numbers: every record replayed with brushes and pens recoloured to their area number.
bool RecordFitsRaster(const EmfRecordView& record) {
    const EmfReader in(record);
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
        return in.U32(8) == std::uint32_t(MixMode::CopyPen);
    case EMR_CREATEBRUSHINDIRECT: {
        const std::uint32_t style = in.U32(BrushStyleOffset);
        return style == 0 || style == 1; // solid or hollow
    }
    case EMR_CREATEPEN: {
        const std::uint32_t style = in.U32(PenStyleOffset) & PS_STYLE_MASK;
        return style == 0 || style == 5 || style == 6; // solid, null, inside frame
    }
    case EMR_EXTCREATEPEN: {
        const std::uint32_t style = in.U32(ExtPenStyleOffset) & PS_STYLE_MASK;
        return (style == 0 || style == 5 || style == 6) && in.U32(ExtPenBrushStyleOffset) == 0;
    }
    default:
        return false;
    }
}

// The number of an area as a colour, and back.
Colour LabelColour(std::size_t label) {
    return Colour(label & 0xFF) + 256 * Colour((label >> 8) & 0xFF);
}

// ---- drawing helpers -------------------------------------------------------------------------------------

std::string FaceOf(const std::string& name) {
    const std::size_t bracket = name.find('[');
    if (bracket == std::string::npos) return name;
    std::size_t end = bracket;
    if (end > 0 && name[end - 1] == ' ') --end;
    return name.substr(0, end);
}

// Whether DrawZoneMap may recolour the cached raster onto this canvas: a raster paint device, and a mapping
// that moves logical units onto device pixels one to one.
bool RasterTarget(Canvas& canvas, const QRect& r) {
    auto* painterCanvas = dynamic_cast<PainterCanvas*>(&canvas);
    if (!painterCanvas || canvas.InPath() || r.isEmpty()) return false;
    QPainter& painter = painterCanvas->Painter();
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster) return false;
    if (canvas.LogicalToDevice().type() > QTransform::TxTranslate) return false;
    return painter.worldTransform().type() <= QTransform::TxTranslate;
}

bool rasterCacheOn = true;

// Draws the whole image onto the logical rectangle at an opacity, under the canvas's clip, without the copy
// a stretched bitmap makes.
void DrawImageOn(PainterCanvas& canvas, const QRect& logical, const QImage& image, double opacity) {
    QPainter& painter = canvas.Painter();
    const QRect device = canvas.LogicalToDevice().mapRect(QRectF(logical)).toRect();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(opacity);
    if (canvas.IsClipped())
        painter.setClipPath(canvas.ClipPath());
    else
        painter.setClipping(false);
    if (device.size() == image.size())
        painter.drawImage(device.topLeft(), image);
    else
        painter.drawImage(device, image);
    painter.restore();
}

} // namespace

bool DeepColours = false;

void SetZoneMapRasterCache(bool on) {
    rasterCacheOn = on;
}

int RoundEven(double x) {
    return static_cast<int>(std::nearbyint(x));
}

// ---- hour colours ----------------------------------------------------------------------------------------

void SetHourColours(Colour colour0, Colour colour1, Colour colour2, Colour colour3, Colour colour4) {
    HourColours[0] = colour0;
    HourColours[1] = colour1;
    HourColours[2] = colour2;
    HourColours[3] = colour3;
    HourColours[4] = colour4;
}

Colour HourColour(double hours) {
    const double whole = std::trunc(hours);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return White;
    const int n = static_cast<int>(whole);
    const int m = n % 4;
    if (m == 0 || m == 1 || m == 2) return HourColours[m];
    if (m == 3) return n == 23 ? HourColours[4] : HourColours[3];
    return White;
}

// ---- the zone map picture --------------------------------------------------------------------------------

bool ZoneMapPicture::LoadFromFile(const std::string& fileName, std::string& error) {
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
    if (data.size() < 10) return false;
    const std::size_t count = data[8] | std::size_t(data[9]) << 8;
    const std::size_t available = std::min(count, data.size() - 10);
    name.clear();
    if (available == 0) return true;
    const std::size_t length = std::min<std::size_t>({data[10], available - 1, 255});
    name.assign(reinterpret_cast<const char*>(data.data() + 11), length);
    return true;
}

const std::vector<ZoneMapPicture::Shape>& ZoneMapPicture::Shapes() const {
    if (shapesRead) return shapes;
    shapesRead = true;
    std::string pending, name;
    Shape shape;
    for (std::size_t i = 0; i < document.RecordCount(); ++i) {
        const EmfRecordView record = document.Record(i);
        if (ZoneNameOfComment(record, name)) {
            pending = name;
        } else if ((record.Type == EMR_POLYGON16 || record.Type == EMR_POLYPOLYGON16) &&
                   ReadShape(record, shape)) {
            shape.Name = pending;
            shapes.push_back(std::move(shape));
            shape = Shape();
        }
    }
    nameAfterWalk = pending;
    return shapes;
}

const ZoneMapPicture::Raster* ZoneMapPicture::RasterWhenRepeated(QSize size) const {
    if (raster && raster->Size == size) return raster.get();
    const bool repeated = lastDrawnSize == size;
    lastDrawnSize = size;
    return repeated ? RasterFor(size) : nullptr;
}

const ZoneMapPicture::Raster* ZoneMapPicture::RasterFor(QSize size) const {
    if (rasterRefused || size.isEmpty()) return nullptr;
    if (raster && raster->Size == size) return raster.get();
    raster.reset();
    for (std::size_t i = 0; i < document.RecordCount(); ++i)
        if (!RecordFitsRaster(document.Record(i))) {
            rasterRefused = true;
            return nullptr;
        }
    auto built = std::make_unique<Raster>();
    built->Size = size;
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        PainterCanvas canvas(&image);
        std::string pending, name;
        bool overflow = false;
        const auto newLabel = [&](Area area) {
            built->Areas.push_back(std::move(area));
            if (built->Areas.size() > 65535) overflow = true;
            return LabelColour(built->Areas.size());
        };
        PlayEmf(canvas, document, QRect(QPoint(0, 0), size), true,
                [&](EmfPlayer&, const EmfRecordView& record, EmfRecordBuffer& replacement) {
                    if (ZoneNameOfComment(record, name)) {
                        pending = name;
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
                    area.Fixed = Colour(EmfReader(record).U32(colourAt) & 0xFFFFFF);
                    if (record.Type == EMR_CREATEBRUSHINDIRECT && !pending.empty()) {
                        area.Name = pending;
                        pending.clear();
                    }
                    replacement = EmfRecordBuffer::CopyOf(record);
                    replacement.PutU32(colourAt, std::uint32_t(newLabel(std::move(area))));
                    return EmfFilterAction::Replace;
                });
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

// ---- the map state ---------------------------------------------------------------------------------------

void SetZoneMapFileName(const std::string& fileName) {
    State().fileName = fileName.substr(0, 255);
}

const std::string& ZoneMapFileName() {
    return State().fileName;
}

void SetZoneMapRectangle(const QRect& r) {
    State().rect = r;
}

const std::string& PendingZoneName() {
    return State().pendingName;
}

void ResetMapState() {
    MapState& state = State();
    state.picture.reset();
    state.rect = QRect();
    state.pendingName.clear();
    state.hit = false;
    state.whiteSea = false;
}

// ---- the zone map ----------------------------------------------------------------------------------------

void DrawZoneMap(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, TtimeZone& zones,
                 std::shared_ptr<const ZoneMapPicture> picture, bool whiteSea) {
    MapState& state = State();
    state.whiteSea = whiteSea;
    state.instant = universal;
    state.picture = picture;
    state.rect = r;
    zones.SetUniversalTime(universal);
    if (!picture) return;

    const ZoneMapPicture::Raster* raster =
        rasterCacheOn && RasterTarget(canvas, r) ? picture->RasterWhenRepeated(r.size()) : nullptr;
    if (raster) {
        // Every area's colour once, then one look-up per pixel.
        std::vector<QRgb> colours(raster->Areas.size() + 1, 0);
        for (std::size_t i = 0; i < raster->Areas.size(); ++i) {
            const ZoneMapPicture::Area& area = raster->Areas[i];
            const Colour c = area.Name.empty() ? area.Fixed : ZoneColour(area.Name, zones, whiteSea);
            colours[i + 1] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
        QImage& image = raster->Coloured;
        if (image.size() != raster->Size) image = QImage(raster->Size, QImage::Format_ARGB32_Premultiplied);
        const std::uint16_t* label = raster->Labels.data();
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) line[x] = colours[*label++];
        }
        DrawImageOn(dynamic_cast<PainterCanvas&>(canvas), r, image, 1.0);
        state.pendingName = raster->PendingAfter; // as the replay would have left it
        return;
    }

    PlayEmf(canvas, picture->Document(), r, true,
            [&](EmfPlayer&, const EmfRecordView& record, EmfRecordBuffer& replacement) {
                std::string name;
                if (ZoneNameOfComment(record, name)) {
                    state.pendingName = name;
                    return EmfFilterAction::Skip;
                }
                if (record.Type == EMR_CREATEBRUSHINDIRECT && !state.pendingName.empty()) {
                    replacement = EmfRecordBuffer::CopyOf(record);
                    replacement.PutU32(BrushColourOffset,
                                       std::uint32_t(ZoneColour(state.pendingName, zones, state.whiteSea)));
                    state.pendingName.clear();
                    return EmfFilterAction::Replace;
                }
                return EmfFilterAction::Play;
            });
}

std::string ZoneAtPoint(int x, int y) {
    MapState& state = State();
    const QRect& r = state.rect;
    if (r.isEmpty() || !r.contains(x, y)) return {};
    const double k = 3600.0 / r.width();
    const int mx = RoundEven((x - r.left()) * k);
    const int my = RoundEven((y - r.top()) * k);
    if (state.picture) return FindZone(*state.picture, mx / 5, my / 5, state);
    ZoneMapPicture loaded;
    std::string error;
    if (state.fileName.empty() || !loaded.LoadFromFile(state.fileName, error)) return {};
    return FindZone(loaded, mx / 5, my / 5, state);
}

// ---- shadows ---------------------------------------------------------------------------------------------

QPoint MapPoint(const QRect& r, double longitude, double latitude) {
    const double s = r.width() / 360.0;
    return QPoint(r.left() + RoundEven((longitude + 180) * s),
                  BottomEdge(r) - RoundEven((latitude + 90) * s));
}

OverheadPoint OverheadPointOf(double altitudeDegrees, double azimuthDegrees) {
    const double a = altitudeDegrees * RadiansPerDegree, z = azimuthDegrees * RadiansPerDegree;
    const double latitude = ArcSinRatio(1, std::cos(a) * std::cos(z));
    double longitude = ArcSinRatio(std::cos(latitude), std::cos(a) * std::sin(z)) / RadiansPerDegree;
    if (altitudeDegrees < 0) longitude = longitude >= 0 ? 180 - longitude : -180 - longitude;
    return {latitude / RadiansPerDegree, longitude};
}

OverheadPoint BodyOverheadPoint(const SYSTEMTIME& universal, bool moon) {
    SetObserver(0, 0, 0, 0);
    SetInstant(universal.wDay, universal.wMonth, universal.wYear, universal.wHour + universal.wMinute / 60.0);
    ComputeSun();
    if (moon) ComputeMoon();
    return OverheadPointOf(AstroState.Altitude, AstroState.Azimuth);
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
    SetProjection(1, overhead.Latitude, overhead.Longitude);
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

Font MapFont(const std::string& faceName, int heightPixels) {
    Font font;
    font.face = ToQ(FaceOf(faceName));
    font.height = -heightPixels;
    font.weight = 400;
    font.italic = false;
    return font;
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

void DrawShadowPolygon(Canvas& canvas, const QRect& r, const OverheadPoint& overhead) {
    const double s = r.width() / 360.0;
    const int bottom = BottomEdge(r);
    canvas.IntersectClipRect(r.left(), bottom - RoundEven(180 * s), r.left() + RoundEven(360 * s), bottom);
    canvas.SetMixMode(MixMode::MaskPen);
    const std::vector<QPointF> outline = ShadowOutline(overhead);
    std::vector<QPoint> points;
    points.reserve(outline.size());
    for (const QPointF& p : outline) points.push_back(MapPoint(r, p.x(), p.y()));
    canvas.Polygon(points);
    canvas.RemoveClip();
    canvas.SetMixMode(MixMode::CopyPen);
}

void DrawBodyMark(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name) {
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextColour(Black);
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

namespace {

// One body: the shadow in the mask mode, clipped to the map, and the mark drawn while
// the mask mode is still in force.
void DrawBody(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name) {
    const double s = r.width() / 360.0;
    const int bottom = BottomEdge(r);
    canvas.IntersectClipRect(r.left(), bottom - RoundEven(180 * s), r.left() + RoundEven(360 * s), bottom);
    canvas.SetMixMode(MixMode::MaskPen);
    const std::vector<QPointF> outline = ShadowOutline(overhead);
    std::vector<QPoint> points;
    points.reserve(outline.size());
    for (const QPointF& p : outline) points.push_back(MapPoint(r, p.x(), p.y()));
    canvas.Polygon(points);
    DrawBodyMark(canvas, r, overhead, name);
    canvas.RemoveClip();
}

} // namespace

void DrawShadows(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, Colour nightColour,
                 Colour moonColour, bool showMoon) {
    canvas.SetPen(Pen::Null());
    const OverheadPoint sun = BodyOverheadPoint(universal, false);
    canvas.SetBrush(Brush::Solid(nightColour));
    canvas.SetFont(MapFont(FontName, RoundEven(r.width() * 0.4 / 30)));
    DrawBody(canvas, r, sun, QStringLiteral("Sun"));
    canvas.SetBrush(Brush::White());
    if (showMoon) {
        canvas.SetTextColour(moonColour);
        canvas.SetBkColour(White);
        const OverheadPoint moon = BodyOverheadPoint(universal, true);
        canvas.SetBrush(Brush::TwoColourPattern(ShadeBitmap()));
        DrawBody(canvas, r, moon, QStringLiteral("Moon"));
        canvas.SetBrush(Brush::White());
    }
    canvas.SetPen(Pen::Black());
    canvas.SetMixMode(MixMode::CopyPen);
    canvas.SetFont(Font::Stock(DEFAULT_GUI_FONT));
}

// ---- the hour strip --------------------------------------------------------------------------------------

void DrawTimeStrip(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal, const std::string& fontName,
                   TtimeZone& zones) {
    (void)zones; // the texts come from the zone table's text functions
    const int left = r.left(), top = r.top(), right = RightEdge(r), bottom = BottomEdge(r);
    const int W = right - left;
    const double t = universal.wHour + (universal.wMinute + 0.5) / 60;
    const int h = RoundEven(W / 30.0);
    const double hw = W / 24.0;
    const int radius = RoundEven(W / 40.0);

    // The dates either side of the midnight line.
    std::string east, west;
    if (t > 12) {
        west = TtimeZone::DateText(universal);
        east = TtimeZone::DateText(SerialToSystemTime(SystemTimeToSerial(universal) + 1));
    } else {
        east = TtimeZone::DateText(universal);
        west = TtimeZone::DateText(SerialToSystemTime(SystemTimeToSerial(universal) - 1));
    }

    // The navy strip, clipped.
    canvas.SetBrush(Brush::Solid(Rgb(0, 0, 128)));
    canvas.SetTextColour(White);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.Rectangle(left, top - h, right + 1, top);
    canvas.IntersectClipRect(left, top - h, right, top);

    // Silver lines, the strip font.
    const Pen silver = Pen::Solid(Rgb(192, 192, 192), 1);
    canvas.SetPen(silver);
    const Font stripFont = MapFont(fontName, RoundEven(0.4 * h));
    canvas.SetFont(stripFont);

    // The midnight line.
    double u = 24 - t;
    if (u > 12) u -= 24;
    const int m = left + RoundEven((u + 11.5) * hw);
    canvas.MoveTo(m, top);
    canvas.LineTo(m, top - h);

    // The dates, with copies shifted by W for the opposite edge.
    const QString eastText = ToQ(east), westText = ToQ(west);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.TextOut(m + 10, top - h, eastText);
    canvas.TextOut(m + 10 - W, top - h, westText);
    canvas.SetTextAlign(TA_RIGHT | TA_TOP);
    canvas.TextOut(m - 10, top - h, westText);
    canvas.TextOut(m - 10 + W, top - h, eastText);

    // The noon line with its morning and afternoon words.
    const int n = left + RoundEven((u - 0.5) * hw);
    canvas.MoveTo(n, top);
    canvas.LineTo(n, top - h);
    const QString afternoon = ToQ(Translate(4)), morning = ToQ(Translate(3));
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    for (const int shift : {0, W, -W}) canvas.TextOut(n + 5 + shift, top - h, afternoon);
    canvas.SetTextAlign(TA_RIGHT | TA_TOP);
    for (const int shift : {0, W, -W}) canvas.TextOut(n - 5 + shift, top - h, morning);

    // The line across the strip.
    canvas.MoveTo(left, top - h / 2);
    canvas.LineTo(right, top - h / 2);

    // The hour bands.
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    canvas.SetTextColour(Rgb(128, 128, 128));
    const double f = 1 - Frac(t);
    for (int k = -1; k <= 24; ++k) {
        canvas.SetBrush(Brush::White());
        const int x = left + RoundEven((f + k - 0.5) * hw);
        int hour = RoundEven((x - (m - W)) / hw);
        while (hour >= 24) hour -= 24;
        canvas.SetBrush(Brush::Solid(HourColour(hour)));
        canvas.FillRect(x, top - h / 2, x + RoundEven(hw), top - h / 2 + h / 2);
        canvas.TextOut(left + RoundEven((f + k) * hw), top - h / 2, QString::number(hour));
    }

    // The separators.
    for (int k = 0; k <= 23; ++k) {
        const int x = left + RoundEven((f + k - 0.5) * hw);
        canvas.MoveTo(x, top);
        canvas.LineTo(x, top - h / 2);
    }
    canvas.RemoveClip();

    // The five clocks of mean solar time at -120, -60, 0, 60 and 120 degrees.
    canvas.SetBrush(Brush::White());
    canvas.SetBrush(Brush::Solid(DeepColours ? Rgb(0, 0, 128) : Rgb(64, 192, 255)));
    const Pen white = Pen::Solid(White, 1);
    const Pen tickPen = Pen::Solid(Rgb(220, 220, 220), 1);
    canvas.SetPen(white);
    const int cy = bottom - RoundEven(1.5 * radius);
    for (int j = 1; j <= 5; ++j) {
        double lt = t + 4 * (j - 3);
        if (lt < 0) lt += 24;
        while (lt > 12) lt -= 12;
        const int cx = left + RoundEven(4 * j * hw);
        DrawCircleSafe(canvas, cx - radius, cy - radius, cx + radius, cy + radius);
        canvas.SetPen(tickPen);
        for (int i = 0; i <= 11; ++i) {
            const double a = i / 12.0 * TwoPi;
            canvas.MoveTo(cx + RoundEven(std::sin(a) * radius * 0.8),
                          cy - RoundEven(std::cos(a) * radius * 0.8));
            canvas.LineTo(cx + RoundEven(std::sin(a) * radius), cy - RoundEven(std::cos(a) * radius));
        }
        canvas.SetPen(white);
        double a = Frac(lt) * TwoPi;
        canvas.MoveTo(cx, cy);
        canvas.LineTo(cx + RoundEven(std::sin(a) * radius * 0.8), cy - RoundEven(std::cos(a) * radius * 0.8));
        a = lt / 12 * TwoPi;
        canvas.MoveTo(cx, cy);
        canvas.LineTo(cx + RoundEven(std::sin(a) * radius * 0.6), cy - RoundEven(std::cos(a) * radius * 0.6));
    }

    // The universal time.
    canvas.SetTextColour(Black);
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    const int X = left + W / 2, Y = bottom - RoundEven(3.5 * radius);
    canvas.TextOut(X, Y, QStringLiteral("GMT  UTC"));
    canvas.SetFont(MapFont(fontName, radius));
    canvas.TextOut(X, Y - radius, ToQ(TtimeZone::ShortTimeText(false, t)));

    // Back to the stock objects.
    canvas.SetPen(Pen::Black());
    canvas.SetFont(Font::Stock(DEFAULT_GUI_FONT));
    canvas.SetBrush(Brush::White());
}

// ---- translucent copy ------------------------------------------------------------------------------------

int BlendPercent(Canvas& destination, int x, int y, int width, int height, const QImage& source, int sourceX,
                 int sourceY, int sourceWidth, int sourceHeight, double percent) {
    auto* painterCanvas = dynamic_cast<PainterCanvas*>(&destination);
    if (!painterCanvas || source.isNull()) return 0;
    const int alpha = std::clamp(RoundEven(std::fabs(percent) * 255 / 100), 0, 255);
    const QRect part(sourceX, sourceY, sourceWidth, sourceHeight);
    DrawImageOn(*painterCanvas, RectFromEdges(x, y, x + width, y + height),
                part == source.rect() ? source : source.copy(part), alpha / 255.0);
    return 1;
}
