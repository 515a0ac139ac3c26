// PainterCanvas: the Canvas drawn with QPainter, in device pixels, with exact mask mixing on raster devices.
#include "graphics/PainterCanvas.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Dash patterns of one-pixel styled pens, in pixels (on, off, ...).
QList<qreal> DashPattern(PenStyle style) {
    // The lists are dash and gap lengths for a one-pixel cosmetic pen, so they count in pixels.
    // Dash repeats every 24 pixels: 18 on, then 6 off. Styles not listed give an empty list.
    // DevicePen asks only for the five styles that Styled accepts, so the empty list is never
    // applied.
    switch (style) {
    case PenStyle::Dash:
        return {18, 6};
    case PenStyle::Dot:
        return {3, 3};
    case PenStyle::DashDot:
        return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
        return {9, 3, 3, 3, 3, 3};
    case PenStyle::Alternate:
        return {1, 1};
    default:
        return {};
    }
}

// Only these five styles are broken lines. Solid, null and other styles count as unbroken, both
// for PenOpaque and for the background pass that fills the gaps.
bool Styled(PenStyle style) {
    return style == PenStyle::Dash || style == PenStyle::Dot || style == PenStyle::DashDot ||
           style == PenStyle::DashDotDot || style == PenStyle::Alternate;
}

// Whether the 8 x 8 hatch has ink at (x, y) of the device.
bool HatchInk(HatchStyle hatch, int x, int y) {
    // The masks with 7 take each coordinate modulo 8, so the tile repeats every 8 device pixels,
    // negative coordinates included. For example, (3, 3) lies on the forward diagonal because 0 &
    // 7 is 0, and (3, 4) lies on the backward one because 7 & 7 is 7.
    const bool horizontal = (y & 7) == 0;
    const bool vertical = (x & 7) == 0;
    const bool forward = ((x - y) & 7) == 0;  // top-left to bottom-right
    const bool backward = ((x + y) & 7) == 7; // bottom-left to top-right
    switch (hatch) {
    case HatchStyle::Horizontal:
        return horizontal;
    case HatchStyle::Vertical:
        return vertical;
    case HatchStyle::FDiagonal:
        return forward;
    case HatchStyle::BDiagonal:
        return backward;
    case HatchStyle::Cross:
        return horizontal || vertical;
    case HatchStyle::DiagCross:
        return forward || backward;
    }
    // Reached only for a hatch value outside the six listed, which gets no ink at all.
    return false;
}

QColor Inverted(Colour colour) {
    // All bits are flipped and only the low 24 are kept. For example, 0x0000FF becomes 0xFFFF00.
    return ToQColor(~colour & 0xFFFFFF);
}

// Lengths of the transform's unit axes: how long one logical unit along x and y is on the device.
double AxisScale(const QTransform& t, bool yAxis) {
    // The first row of the matrix is the image of the logical x unit vector, and the second row is
    // the image of the y unit vector. A 90° turn at scale 2 has m11 = 0 and m12 = 2, so the x
    // scale is 2.
    return yAxis ? std::hypot(t.m21(), t.m22()) : std::hypot(t.m11(), t.m12());
}

bool AxisAligned(const QTransform& t) {
    // The box shortcuts for Rectangle and Ellipse hold only when no shear or rotation term is set.
    // Otherwise the figure is drawn as a full path.
    return t.m12() == 0 && t.m21() == 0 && !t.isRotating();
}

// Painter state changes only when the value changes: each change costs the paint engine a state update.
void PaintComposition(QPainter& p, QPainter::CompositionMode mode) {
    if (p.compositionMode() != mode) p.setCompositionMode(mode);
}
void PaintBrushOrigin(QPainter& p, QPoint origin) {
    if (p.brushOrigin() != origin) p.setBrushOrigin(origin);
}
void PaintPen(QPainter& p, const QPen& pen) {
    if (p.pen() != pen) p.setPen(pen);
}
// These overloads let DrawWith take a rectangle, a polygon or a path as its area and still get
// device bounds for the mask layer.
QRectF BoundsOf(const QRectF& r) {
    return r;
}
QRectF BoundsOf(const QPolygonF& p) {
    return p.boundingRect();
}
QRectF BoundsOf(const QPainterPath& p) {
    return p.boundingRect();
}

void PaintBrush(QPainter& p, const QBrush& brush) {
    if (p.brush() != brush) p.setBrush(brush);
}

} // namespace

// This canvas opens and owns a painter on the device. After construction, both constructors work
// only through painter.
PainterCanvas::PainterCanvas(QPaintDevice* device)
    : ownPainter(std::make_unique<QPainter>(device)), painter(ownPainter.get()) {
    ReadEngineFeatures();
}

// The external painter is not owned, so the caller must keep it alive and active for as long as
// this canvas draws.
PainterCanvas::PainterCanvas(QPainter& external) : painter(&external) {
    ReadEngineFeatures();
}

void PainterCanvas::ReadEngineFeatures() {
    const QPaintEngine* engine = painter->paintEngine();
    // The PDF and SVG engines claim raster operations but draw them as plain copies; only the raster
    // engine really combines the bits.
    rasterOps =
        engine && engine->type() == QPaintEngine::Raster && engine->hasFeature(QPaintEngine::RasterOpModes);
    // Multiply and Screen stand in for AND and OR when the engine lacks real raster operations.
    blendModes = engine && engine->hasFeature(QPaintEngine::BlendModes);
    // Aliased drawing makes each pixel either fully drawn or untouched. Mixed relies on this so
    // that pixels the shape does not cover stay pure white in its mask layer.
    painter->setRenderHint(QPainter::Antialiasing, false);
}

PainterCanvas::~PainterCanvas() = default;

QSize PainterCanvas::DevicePixels() const {
    const QPaintDevice* d = painter->device();
    // A painter without a device reports a 1 × 1 device instead of an empty one.
    return d ? QSize(d->width(), d->height()) : QSize(1, 1);
}

QSizeF PainterCanvas::DeviceMillimetres() const {
    const QPaintDevice* d = painter->device();
    // With a device, the millimetres come from pixels and DPI. For example, 800 pixels at 96 dpi
    // gives 800 × 25.4 / 96 ≈ 211.67 mm. The max with 1 keeps a zero DPI from dividing by zero.
    if (!d) return QSizeF(1, 1);
    // From the resolution, which keeps fractions that widthMM() rounds away.
    return QSizeF(d->width() * 25.4 / std::max(1, d->physicalDpiX()),
                  d->height() * 25.4 / std::max(1, d->physicalDpiY()));
}

int PainterCanvas::FontPixelsPerInch() const {
    const QPaintDevice* d = painter->device();
    // Font sizes follow the vertical logical DPI. The value is 96 when there is no device.
    return d ? std::max(1, d->logicalDpiY()) : 96;
}

// Painting on a device has nowhere to put metafile comments, so they are dropped.
void PainterCanvas::Comment(const QByteArray&) {}

// ---- what the device can do ----------------------------------------------------------------------------

Canvas::Target PainterCanvas::DrawingTarget() const {
    // Only the raster engine gives Pixels. Any other engine, or no engine, is treated as a vector
    // target.
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster ? Target::Pixels : Target::Vector;
}

bool PainterCanvas::PlainPixelMapping() const {
    // The base mapping must be plain pixels, and the painter's world transform may at most
    // translate.
    return Canvas::PlainPixelMapping() && painter->worldTransform().type() <= QTransform::TxTranslate;
}

const QImage* PainterCanvas::TargetImage() const {
    const QPaintDevice* device = painter->device();
    // Direct image access is offered only for QImage devices, with an identity world transform and
    // a plain pixel mapping. Only then do logical points address image pixels one to one.
    if (!device || device->devType() != QInternal::Image) return nullptr;
    if (painter->worldTransform().type() != QTransform::TxNone || !Canvas::PlainPixelMapping())
        return nullptr;
    return static_cast<const QImage*>(device);
}

bool PainterCanvas::DrawImage(const QRect& logical, const QImage& image, double opacity) {
    if (image.isNull()) return false;
    // The logical rectangle goes through the canvas mapping and is rounded to whole device pixels.
    const QRect device = LogicalToDevice().mapRect(QRectF(logical)).toRect();
    // Opacity, composition and clip are set between save and restore, so the painter's cached
    // state seen by ApplyClip and PaintComposition stays as it was.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setOpacity(opacity);
    if (IsClipped())
        painter->setClipPath(ClipPath());
    else
        painter->setClipping(false);
    if (device.size() == image.size())
        painter->drawImage(device.topLeft(), image); // no scaling: no copy of the image
    else
        painter->drawImage(device, image);
    painter->restore();
    return true;
}

// ---- pens, brushes, clip ------------------------------------------------------------------------------

double PainterCanvas::PenDeviceWidth() const {
    // Cosmetic extended pens, and classic pens of width 0 or 1, draw one pixel. Otherwise the
    // width is scaled by the x axis. For example, width 5 at scale 0.1 is 0.5 pixels and becomes
    // the one-pixel pen, while at scale 0.3 it is 1.5 pixels.
    const Pen& pen = state.pen;
    if (pen.extended && !pen.geometric) return 0;
    if (!pen.extended && pen.width <= 1) return 0;
    const double w = pen.width * AxisScale(LogicalToDevice(), false);
    return w <= 1.0 ? 0 : w; // a pixel or less: the one-pixel pen
}

bool PainterCanvas::PenOpaque() const {
    // A pen leaves see-through gaps only when it is a styled one-pixel pen over a transparent
    // background. Wide pens are drawn with Qt's dash styles but still count as opaque here.
    return !Styled(state.pen.style) || state.bkMode == BkMode::Opaque || PenDeviceWidth() > 0;
}

bool PainterCanvas::BrushOpaque() const {
    const Brush& b = state.brush;
    // Hatch gaps show through unless the background mode is opaque. A DIB pattern is opaque only
    // without an alpha channel. Every other style counts as opaque.
    if (b.style == BrushStyle::Hatched) return state.bkMode == BkMode::Opaque;
    if (b.style == BrushStyle::DibPattern) return !b.pattern.hasAlphaChannel();
    return true;
}

QPen PainterCanvas::DevicePen(Colour colour, bool forBackground) const {
    const Pen& pen = state.pen;
    if (pen.IsNull()) return QPen(Qt::NoPen);
    // With NotCopyPen, the inverted colour is drawn plainly in place of inverting the destination.
    const QColor c = state.mixMode == MixMode::NotCopyPen ? Inverted(colour) : ToQColor(colour);
    const double width = PenDeviceWidth();
    QPen q(c, width);
    // Width 0 makes a cosmetic pen, which stays exactly one device pixel whatever the painter
    // transform.
    q.setCosmetic(width == 0);
    if (width == 0) {
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
        // The background pass (forBackground) stays solid, so it fills the whole line in the
        // background colour before the dashes are drawn over it.
        if (Styled(pen.style) && !forBackground) q.setDashPattern(DashPattern(pen.style));
        return q;
    }
    if (pen.extended) {
        // The end cap and join come from the extended pen. Any cap other than flat or square
        // becomes round, and any join other than bevel or miter becomes round.
        q.setCapStyle(pen.cap == PenEndCap::Flat     ? Qt::FlatCap
                      : pen.cap == PenEndCap::Square ? Qt::SquareCap
                                                     : Qt::RoundCap);
        q.setJoinStyle(pen.join == PenJoin::Bevel   ? Qt::BevelJoin
                       : pen.join == PenJoin::Miter ? Qt::MiterJoin
                                                    : Qt::RoundJoin);
        if (!forBackground) {
            // Wide dashes use Qt's built-in patterns, which scale with the pen width. Alternate
            // and the remaining styles stay solid.
            switch (pen.style) {
            case PenStyle::Dash:
                q.setStyle(Qt::DashLine);
                break;
            case PenStyle::Dot:
                q.setStyle(Qt::DotLine);
                break;
            case PenStyle::DashDot:
                q.setStyle(Qt::DashDotLine);
                break;
            case PenStyle::DashDotDot:
                q.setStyle(Qt::DashDotDotLine);
                break;
            default:
                break;
            }
        }
    } else {
        q.setCapStyle(Qt::RoundCap); // a wide classic pen is round at its ends and corners, and solid
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

QBrush PainterCanvas::DeviceBrush() const {
    const Brush& b = state.brush;
    // NotCopyPen inverts brush colours the same way DevicePen inverts pen colours.
    const bool invert = state.mixMode == MixMode::NotCopyPen;
    auto colour = [&](Colour c) { return invert ? Inverted(c) : ToQColor(c); };
    switch (b.style) {
    case BrushStyle::Null:
        return QBrush(Qt::NoBrush);
    case BrushStyle::Solid:
        return QBrush(colour(b.colour));
    case BrushStyle::Hatched: {
        // The 8 × 8 tile is built from HatchInk. Gap pixels are transparent (0) unless the
        // background mode is opaque, in which case they take the background colour.
        QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = colour(b.colour).rgba();
        const QRgb gap = state.bkMode == BkMode::Opaque ? colour(state.bkColour).rgba() : 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchInk(b.hatch, x, y) ? ink : gap);
        return QBrush(tile);
    }
    case BrushStyle::Pattern: {
        // A pattern brush without an image fills solid in the text colour.
        if (b.pattern.isNull()) return QBrush(colour(state.textColour));
        // After the conversion to one bit, index 0 takes the text colour and index 1 the
        // background colour. The tile is then widened back to 32 bits for the brush.
        QImage tile = b.pattern.convertToFormat(QImage::Format_Mono);
        tile.setColorTable({colour(state.textColour).rgba(), colour(state.bkColour).rgba()});
        return QBrush(tile.convertToFormat(QImage::Format_RGB32));
    }
    case BrushStyle::DibPattern:
        // A DIB pattern keeps its own colours, so NotCopyPen does not invert it.
        if (b.pattern.isNull()) return QBrush(Qt::NoBrush);
        return QBrush(b.pattern);
    }
    return QBrush(Qt::NoBrush);
}

void PainterCanvas::ApplyClip() {
    // appliedClip and clipApplied mirror what the painter was last given. This skips repeated
    // setClipPath calls while the clip is unchanged. Any code that changes the painter's clip
    // behind this cache must clear clipApplied.
    if (!state.clipped) {
        if (clipApplied) painter->setClipping(false);
        clipApplied = false;
        return;
    }
    if (clipApplied && appliedClip == state.clip) return;
    painter->setClipPath(state.clip);
    appliedClip = state.clip;
    clipApplied = true;
}

template <class Bounds, class Draw> void PainterCanvas::Mixed(Bounds&& bounds, bool opaque, Draw&& draw) {
    // Nop draws nothing, so the clip and brush origin are not touched either.
    if (state.mixMode == MixMode::Nop) return;
    ApplyClip();
    PaintBrushOrigin(*painter, state.brushOrigin);
    // Every mix mode other than MaskPen is drawn as a plain copy. NotCopyPen is handled by the
    // inverted colours in DevicePen and DeviceBrush.
    if (state.mixMode != MixMode::MaskPen) {
        PaintComposition(*painter, QPainter::CompositionMode_SourceOver);
        draw(*painter);
        return;
    }
    // When the shape covers its whole area opaquely, it can be ANDed straight onto the
    // destination. With gaps (hatch spaces, dash spaces), the white layer below is used instead,
    // so the gaps AND as white and leave the destination unchanged.
    if (rasterOps && opaque) {
        PaintComposition(*painter, QPainter::RasterOp_SourceAndDestination);
        draw(*painter);
        PaintComposition(*painter, QPainter::CompositionMode_SourceOver);
        return;
    }
    // Without raster operations or blend modes, the shape is drawn plainly.
    if (!rasterOps && !blendModes) { // nothing better on this device than plain drawing
        draw(*painter);
        return;
    }
    // Draw on white, then AND (or multiply) the layer onto the destination: white leaves it unchanged.
    const QRect area =
        bounds().toAlignedRect().adjusted(-2, -2, 2, 2).intersected(QRect(QPoint(0, 0), DevicePixels()));
    // The area is the shape's bounds grown by 2 pixels and cut to the device. For example, bounds
    // from (10.5, 20.2) to (30, 40) align to whole pixels, grow by 2 on every side, and then are
    // cut to the device. A shape wholly off the device gives an empty area and draws nothing.
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::white);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, false);
        // After the translation, layer pixel (0, 0) is device pixel area.topLeft(). The brush
        // origin is then set in the same device terms, so patterns line up with directly drawn
        // shapes.
        lp.translate(-area.topLeft());
        lp.setBrushOrigin(state.brushOrigin);
        draw(lp);
    }
    // White is all ones, so it leaves the destination unchanged under AND and under multiply. Only
    // the drawn pixels darken it.
    PaintComposition(*painter, rasterOps ? QPainter::RasterOp_SourceAndDestination
                                         : QPainter::CompositionMode_Multiply);
    painter->drawImage(area.topLeft(), layer);
    PaintComposition(*painter, QPainter::CompositionMode_SourceOver);
}

// ---- shapes -------------------------------------------------------------------------------------------

void PainterCanvas::DrawShape(const QPainterPath& shape, Part part) {
    DrawWith(shape, part, [&](QPainter& p) { p.drawPath(shape); });
}

template <class Area, class Geometry>
void PainterCanvas::DrawWith(const Area& area, Part part, Geometry&& geometry) {
    // The fill needs a fill part and a non-null brush, and the stroke needs a stroke part and a
    // non-null pen. If neither applies, nothing is drawn.
    const bool fill = part != Part::Stroke && !state.brush.IsNull();
    const bool stroke = part != Part::Fill && !state.pen.IsNull();
    if (!fill && !stroke) return;
    const double penWidth = PenDeviceWidth();
    // The bounds are computed only if Mixed takes the layer route. They grow by the pen width plus
    // one pixel so the whole stroke fits inside the layer.
    auto bounds = [&] {
        return BoundsOf(area).adjusted(-penWidth - 1, -penWidth - 1, penWidth + 1, penWidth + 1);
    };
    const bool opaque = (!fill || BrushOpaque()) && (!stroke || PenOpaque());
    // A styled one-pixel pen over an opaque background is drawn twice: first solid in the
    // background colour, then dashed in the pen colour on top.
    const bool gaps = stroke && Styled(state.pen.style) && state.bkMode == BkMode::Opaque && penWidth == 0;
    Mixed(bounds, opaque, [&](QPainter& p) {
        // The second pass sets no brush, so the fill is painted only once.
        PaintBrush(p, fill ? DeviceBrush() : QBrush(Qt::NoBrush));
        PaintPen(p, !stroke ? QPen(Qt::NoPen)
                    : gaps  ? DevicePen(state.bkColour, true)
                            : DevicePen(state.pen.colour, false));
        geometry(p);
        if (gaps) {
            PaintBrush(p, Qt::NoBrush);
            PaintPen(p, DevicePen(state.pen.colour, false));
            geometry(p);
        }
    });
}

// A line of fewer than two points draws nothing.
void PainterCanvas::DrawPolyline(const QPolygonF& line) {
    if (state.pen.IsNull() || line.size() < 2) return;
    const double penWidth = PenDeviceWidth();
    auto bounds = [&] {
        return line.boundingRect().adjusted(-penWidth - 1, -penWidth - 1, penWidth + 1, penWidth + 1);
    };
    Mixed(bounds, PenOpaque(), [&](QPainter& p) {
        PaintBrush(p, Qt::NoBrush);
        // The solid background pass runs first so the dashes land on it.
        if (Styled(state.pen.style) && state.bkMode == BkMode::Opaque) {
            PaintPen(p, DevicePen(state.bkColour, true));
            p.drawPolyline(line);
        }
        PaintPen(p, DevicePen(state.pen.colour, false));
        p.drawPolyline(line);
    });
}

void PainterCanvas::LineTo(int x, int y) {
    // The start point is rounded to whole pixels before drawing. The current position is updated
    // in both cases.
    const QPointF from = ToDevice(QPointF(state.position));
    const QPolygonF to = DevicePoints({QPoint(x, y)});
    if (pathOpen) {
        PathLineTo(to[0]); // continues from the current position
        state.position = QPoint(x, y);
        return;
    }
    state.position = QPoint(x, y);
    DrawPolyline(QPolygonF{QPointF(std::round(from.x()), std::round(from.y())), to[0]});
}

void PainterCanvas::Polyline(const std::vector<QPoint>& points) {
    // Inside a path, each polyline starts its own figure with moveTo, and the current position is
    // left as it was.
    if (points.empty()) return;
    const QPolygonF line = DevicePoints(points);
    if (pathOpen) {
        path.moveTo(line[0]);
        for (qsizetype i = 1; i < line.size(); ++i) path.lineTo(line[i]);
        figureOpen = true;
        return;
    }
    DrawPolyline(line);
}

void PainterCanvas::PolylineTo(const std::vector<QPoint>& points) {
    if (points.empty()) return;
    // Outside a path, the current position is prepended so the line starts there. Inside a path,
    // only the new points are added, continuing from the path's own current point. In both cases
    // the position moves to the last point.
    std::vector<QPoint> all;
    all.reserve(points.size() + 1);
    all.push_back(state.position);
    all.insert(all.end(), points.begin(), points.end());
    state.position = points.back();
    if (pathOpen) {
        const QPolygonF line = DevicePoints(points);
        for (const QPointF& p : line) PathLineTo(p);
        return;
    }
    DrawPolyline(DevicePoints(all));
}

void PainterCanvas::PolyBezier(const std::vector<QPoint>& points) {
    // The first point is the start, and each following triple is one curve. For example, 7 points
    // make 2 curves.
    if (points.size() < 4) return;
    const std::vector<QPoint> rest(points.begin() + 1, points.end());
    const QPainterPath curve = DeviceBeziers(QPointF(points[0]), rest);
    if (pathOpen) {
        path.addPath(curve);
        figureOpen = true;
        return;
    }
    DrawShape(curve, Part::Stroke);
}

void PainterCanvas::PolyBezierTo(const std::vector<QPoint>& points) {
    if (points.size() < 3) return;
    const QPainterPath curve = DeviceBeziers(QPointF(state.position), points);
    // The position becomes the end of the last complete triple. For example, 3 points give index
    // 2, 5 points give 5 − 1 − 2 = 2, and 6 points give 5.
    state.position = points[points.size() - 1 - (points.size() % 3)];
    if (pathOpen) {
        // A curve that opens a figure first moves to its start. Later curves are joined onto the
        // figure already open.
        if (!figureOpen) path.moveTo(curve.elementAt(0));
        path.connectPath(curve);
        figureOpen = true;
        return;
    }
    DrawShape(curve, Part::Stroke);
}

void PainterCanvas::Polygon(const std::vector<QPoint>& points) {
    // Fewer than two points draws nothing. Inside a path, the polygon is added as a closed figure.
    if (points.size() < 2) return;
    const QPolygonF polygon = DevicePoints(points);
    if (pathOpen) {
        QPainterPath shape;
        shape.addPolygon(polygon);
        shape.closeSubpath();
        PathAdd(shape);
        return;
    }
    const Qt::FillRule rule = state.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    DrawWith(polygon, Part::Both, [&](QPainter& p) { p.drawPolygon(polygon, rule); });
}

void PainterCanvas::PolyPolygon(const std::vector<std::vector<QPoint>>& polygons) {
    // Polygons with fewer than two points are skipped. The rest share one path and one fill rule,
    // so with OddEven the overlaps become holes.
    QPainterPath shape;
    for (const auto& points : polygons) {
        if (points.size() < 2) continue;
        shape.addPolygon(DevicePoints(points));
        shape.closeSubpath();
    }
    if (pathOpen) {
        PathAdd(shape);
        return;
    }
    shape.setFillRule(state.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    DrawShape(shape, Part::Both);
}

void PainterCanvas::PolyPolyline(const std::vector<std::vector<QPoint>>& lines) {
    // Each line goes through Polyline, so inside a path each one starts its own figure.
    for (const auto& line : lines) Polyline(line);
}

// The device box of an axis-aligned logical box, without its right and bottom edges; none when it is
// less than a pixel wide or high.
std::optional<QRectF> PainterCanvas::InsideBox(int left, int top, int right, int bottom) const {
    // The two corners are mapped and ordered, and the box is one pixel smaller each way. For
    // example, logical (0, 0, 10, 10) at scale 1 gives a rectangle 9 × 9 from (0, 0).
    const QPolygonF c = DevicePoints({{left, top}, {right, bottom}});
    const double l = std::min(c[0].x(), c[1].x()), r = std::max(c[0].x(), c[1].x());
    const double tp = std::min(c[0].y(), c[1].y()), b = std::max(c[0].y(), c[1].y());
    // Boxes under one pixel wide or high are not drawn.
    if (r - l < 1 || b - tp < 1) return std::nullopt;
    return QRectF(l, tp, r - l - 1, b - tp - 1);
}

std::optional<QRectF> PainterCanvas::BoxToPaint(int left, int top, int right, int bottom,
                                                DeviceFigure figure) {
    // If the box cannot be drawn here, the function returns none. That happens inside a path,
    // where the figure is added to it, or under rotation or shear, where the figure is drawn as a
    // shape.
    if (pathOpen) {
        PathAdd((this->*figure)(left, top, right, bottom));
        return std::nullopt;
    }
    if (!AxisAligned(LogicalToDevice())) {
        DrawShape((this->*figure)(left, top, right, bottom), Part::Both);
        return std::nullopt;
    }
    return InsideBox(left, top, right, bottom);
}

void PainterCanvas::Rectangle(int left, int top, int right, int bottom) {
    // The outline runs along the outermost pixels inside the edges; without an outline the fill ends
    // one pixel before the right and bottom edges.
    const std::optional<QRectF> inside = BoxToPaint(left, top, right, bottom, &PainterCanvas::DeviceRect);
    if (!inside) return;
    const QRectF box = *inside;
    // Without a pen, only the fill of the shrunken box is drawn.
    if (state.pen.IsNull()) {
        QPainterPath shape;
        shape.addRect(box);
        DrawShape(shape, Part::Fill);
        return;
    }
    DrawWith(box, Part::Both, [&](QPainter& p) { p.drawRect(box); });
}

void PainterCanvas::Ellipse(int left, int top, int right, int bottom) {
    const std::optional<QRectF> inside = BoxToPaint(left, top, right, bottom, &PainterCanvas::DeviceEllipse);
    if (!inside) return;
    const QRectF box = *inside;
    DrawWith(box, Part::Both, [&](QPainter& p) { p.drawEllipse(box); });
}

void PainterCanvas::FillRect(int left, int top, int right, int bottom) {
    // FillRect uses the full box without shrinking it, ignores the pen and mix mode, and always
    // copies plainly.
    if (state.brush.IsNull()) return;
    const QPainterPath shape = DeviceRect(left, top, right, bottom);
    ApplyClip();
    PaintComposition(*painter, QPainter::CompositionMode_SourceOver);
    PaintBrushOrigin(*painter, state.brushOrigin);
    painter->fillPath(shape, DeviceBrush());
}

// ---- paths --------------------------------------------------------------------------------------------

void PainterCanvas::FillPath() {
    // Calls made while a path is still being built are ignored. Otherwise the path is taken and
    // emptied, so a second fill finds nothing to draw.
    if (pathOpen) return;
    QPainterPath shape = path;
    path = QPainterPath();
    shape.setFillRule(state.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    DrawShape(shape, Part::Fill);
}

void PainterCanvas::StrokePath() {
    if (pathOpen) return;
    QPainterPath shape = path;
    path = QPainterPath();
    DrawShape(shape, Part::Stroke);
}

void PainterCanvas::StrokeAndFillPath() {
    if (pathOpen) return;
    QPainterPath shape = path;
    path = QPainterPath();
    shape.setFillRule(state.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    DrawShape(shape, Part::Both);
}

// ---- text ---------------------------------------------------------------------------------------------

// The reference point goes through the mapping; the glyphs are scaled by the mapping but keep upright
// (a mirrored axis does not mirror them) and turn by the font's escapement.
void PainterCanvas::ExtTextOut(int x, int y, std::uint32_t options, const QRect& rect, const QString& text,
                               const std::vector<int>& dx) {
    // Text is not recorded into paths.
    if (pathOpen) return;
    const QTransform t = LogicalToDevice();
    const double sx = AxisScale(t, false), sy = AxisScale(t, true);
    // Text stretched out of all proportion is not drawn: the glyph cache cannot hold such glyphs.
    if (sx == 0 || sy == 0 || sx / sy > 256 || sy / sx > 256) return;
    ApplyClip();
    PaintComposition(*painter, QPainter::CompositionMode_SourceOver);

    // The opaque box is filled even for empty text, in the background colour, before any
    // ETO_CLIPPED clip is set.
    if ((options & ETO_OPAQUE) && !rect.isNull()) {
        const QPainterPath box = DeviceRect(rect.left(), rect.top(), RightEdge(rect), BottomEdge(rect));
        painter->fillPath(box, ToQColor(state.bkColour));
    }
    if (text.isEmpty()) return;

    const bool updateCp = state.textAlign & TA_UPDATECP;
    // With TA_UPDATECP, the current position is used and x and y are ignored.
    const QPoint reference = updateCp ? state.position : QPoint(x, y);
    const QPointF origin = t.map(QPointF(reference));
    // The measuring font is kept until the logical font or the vertical scale changes.
    if (!textFont || !(textFont->logical == state.font) || textFont->scale != sy) {
        const QFont measuring = MeasuringFont(state.font, sy);
        textFont.emplace(TextFont{state.font, sy, measuring, QFontMetricsF(measuring)});
    }
    const QFont& font = textFont->font;
    const QFontMetricsF& metrics = textFont->metrics;

    // Advances along the baseline, in the unrotated text frame (font pixels).
    std::vector<double> advance(std::size_t(text.size()));
    double width = 0;
    std::int64_t logicalWidth = 0; // wide: advances of a damaged file may add up past int
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (std::size_t(i) < dx.size()) {
            // Given advances are logical units scaled by sy into font pixels. Characters past the
            // end of dx use the font's own advance.
            advance[std::size_t(i)] = dx[std::size_t(i)] * sy;
            logicalWidth += dx[std::size_t(i)];
        } else {
            advance[std::size_t(i)] = metrics.horizontalAdvance(text.at(i));
        }
        width += advance[std::size_t(i)];
    }
    // Without dx, the whole string is measured, so the font's shaping of the full text counts. For
    // example, 120 pixels at sy 0.5 is a logical width of 240.
    if (dx.empty()) {
        width = metrics.horizontalAdvance(text);
        logicalWidth = std::llround(width / sy);
    }

    double x0 = 0;
    // The horizontal alignment moves the start left by half the width (centre) or the whole width
    // (right).
    switch (state.textAlign & TA_HORIZONTAL_MASK) {
    case TA_CENTER:
        x0 = -width / 2;
        break;
    case TA_RIGHT:
        x0 = -width;
        break;
    default:
        break;
    }
    double baseline = 0;
    // Top alignment puts the baseline one ascent below the reference point, and bottom alignment
    // puts it one descent above.
    switch (state.textAlign & TA_VERTICAL_MASK) {
    case TA_BASELINE:
        baseline = 0;
        break;
    case TA_BOTTOM:
        baseline = -metrics.descent();
        break;
    default:
        baseline = metrics.ascent();
        break;
    }

    // Escapement is in tenths of a degree. The mapping's own turn is added only when the
    // determinant is positive, so a mirrored mapping adds none. The y term is negated because
    // device y runs downwards.
    double angle = state.font.escapement / 10.0;
    if (t.determinant() > 0) angle += std::atan2(-t.m12(), t.m11()) * 180 / std::numbers::pi;

    painter->save();
    // The text rectangle narrows any existing clip, or becomes the clip if there was none.
    if ((options & ETO_CLIPPED) && !rect.isNull()) {
        const QPainterPath box = DeviceRect(rect.left(), rect.top(), RightEdge(rect), BottomEdge(rect));
        painter->setClipPath(box, state.clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    painter->translate(origin);
    painter->rotate(-angle);
    // The font is already sized for sy. A horizontal scale stretches it only when sx and sy differ
    // by more than 0.1%.
    if (std::fabs(sx / sy - 1) > 1e-3) painter->scale(sx / sy, 1);
    // The opaque background runs from the top of the ascent to the bottom of the descent, across
    // the full text width.
    if (state.bkMode == BkMode::Opaque)
        painter->fillRect(
            QRectF(x0, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
            ToQColor(state.bkColour));
    painter->setFont(font);
    painter->setPen(ToQColor(state.textColour));
    // Without dx, the whole string is drawn at once. With dx, each character is placed at its own
    // advance.
    if (dx.empty()) {
        painter->drawText(QPointF(x0, baseline), text);
    } else {
        double pen = x0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter->drawText(QPointF(pen, baseline), QString(text.at(i)));
            pen += advance[std::size_t(i)];
        }
    }
    painter->restore();
    clipApplied = false; // restore() brought back the painter's clip; set ours again next time
    ApplyClip();

    if (updateCp) {
        // Left alignment moves the position right by the width, right alignment moves it left, and
        // centre leaves it. The sums are taken in 64 bits and clamped to int.
        switch (state.textAlign & TA_HORIZONTAL_MASK) {
        case TA_CENTER:
            break;
        case TA_RIGHT:
            state.position.setX(
                int(std::clamp<std::int64_t>(state.position.x() - logicalWidth, INT_MIN, INT_MAX)));
            break;
        default:
            state.position.setX(
                int(std::clamp<std::int64_t>(state.position.x() + logicalWidth, INT_MIN, INT_MAX)));
            break;
        }
    }
}

// ---- bitmaps ------------------------------------------------------------------------------------------

void PainterCanvas::StretchBitmap(const QRect& destination, const QImage& image, const QRect& source,
                                  std::uint32_t rop) {
    // Bitmaps are not recorded into paths. The source rectangle is cropped out of the image first.
    if (image.isNull() || pathOpen) return;
    const QPolygonF c =
        DevicePoints({destination.topLeft(), {RightEdge(destination), BottomEdge(destination)}});
    QRectF target(c[0], c[1]);
    QImage picture = image.copy(source);
    const bool mirrorX = target.width() < 0, mirrorY = target.height() < 0;
    // A negative width or height in device terms flips the picture on that axis before the target
    // is normalised.
    if (mirrorX || mirrorY) picture = picture.mirrored(mirrorX, mirrorY);
    target = target.normalized();
    if (target.isEmpty()) return;
    ApplyClip();
    // Smooth scaling is used only in the Halftone stretch mode.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, state.stretchMode == StretchMode::Halftone);
    // SRCAND becomes AND, or multiply, or a plain copy, depending on the engine. SRCPAINT becomes
    // OR, or screen, or a plain copy. Any other raster operation copies plainly.
    switch (rop) {
    case SRCAND:
        PaintComposition(*painter, rasterOps    ? QPainter::RasterOp_SourceAndDestination
                                   : blendModes ? QPainter::CompositionMode_Multiply
                                                : QPainter::CompositionMode_SourceOver);
        break;
    case SRCPAINT:
        PaintComposition(*painter, rasterOps    ? QPainter::RasterOp_SourceOrDestination
                                   : blendModes ? QPainter::CompositionMode_Screen
                                                : QPainter::CompositionMode_SourceOver);
        break;
    default:
        PaintComposition(*painter, QPainter::CompositionMode_SourceOver);
        break;
    }
    painter->drawImage(target, picture);
    // Composition and smoothing go back to their defaults so later drawing is unaffected.
    PaintComposition(*painter, QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}
