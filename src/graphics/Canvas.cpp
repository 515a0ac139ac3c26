// Canvas: the state bookkeeping every backend shares (objects, mapping, save and restore, clip, paths).
#include "graphics/Canvas.h"

#include <QFontMetricsF>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Halves away from zero, as the platform's multiply-divide does; a result beyond int is held at its ends
// (one less than the smallest, so that it can be negated).
int MulDiv(int a, int b, int c) {
    // A zero divisor gives -1 instead of dividing.
    if (c == 0) return -1;
    double v = double(a) * double(b) / double(c);
    // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. With 96 dots per inch,
    // MulDiv(10, 96, 72) is 13.33 and gives 13.
    v = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return int(std::clamp(v, double(-INT_MAX), double(INT_MAX)));
}

// A rectangle far larger than any device: the whole plane for clip arithmetic.
QPainterPath Everything() {
    QPainterPath p;
    // A square reaching from -1e7 to +1e7 on both axes stands for "no clip" when a clip mode needs
    // an operand.
    p.addRect(QRectF(-1e7, -1e7, 2e7, 2e7));
    return p;
}

} // namespace

QColor ToQColor(Colour colour) {
    // The low byte of the value is red, the next byte green and the third blue; any higher bits
    // are dropped. So 0x0000FF is pure red.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Colour FromQColor(const QColor& colour) {
    return Rgb(colour.red(), colour.green(), colour.blue());
}

Pen Pen::Stock(int stockObject) {
    Pen pen;
    pen.stock = stockObject;
    switch (stockObject) {
    case WHITE_PEN:
        pen.colour = 0xFFFFFF;
        break;
    case NULL_PEN:
        pen.style = PenStyle::Null;
        break;
    default:
        // Any number that is not a pen stock object ends up as BLACK_PEN. DC_PEN keeps its own
        // number. Both keep the default solid black pen.
        pen.stock = stockObject == DC_PEN ? DC_PEN : BLACK_PEN;
        break;
    }
    return pen;
}

Brush Brush::Stock(int stockObject) {
    Brush brush;
    brush.stock = stockObject;
    switch (stockObject) {
    case LTGRAY_BRUSH:
        brush.colour = 0xC0C0C0;
        break;
    case GRAY_BRUSH:
        brush.colour = 0x808080;
        break;
    case DKGRAY_BRUSH:
        brush.colour = 0x404040;
        break;
    case BLACK_BRUSH:
        brush.colour = 0;
        break;
    case NULL_BRUSH:
        brush.style = BrushStyle::Null;
        brush.colour = 0;
        break;
    case DC_BRUSH:
        // DC_BRUSH keeps its number and starts out white.
        brush.colour = 0xFFFFFF;
        break;
    default:
        // WHITE_BRUSH and every unknown number land here, and all of them are marked as
        // WHITE_BRUSH.
        brush.stock = WHITE_BRUSH;
        brush.colour = 0xFFFFFF;
        break;
    }
    return brush;
}

Brush Brush::TwoColourPattern(const QImage& bitmap) {
    QImage mono(bitmap.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) mono.setPixel(x, y, qGray(bitmap.pixel(x, y)) < 128 ? 0 : 1);
    Brush brush;
    brush.style = BrushStyle::Pattern;
    brush.colour = 0;
    brush.pattern = mono;
    return brush;
}

// The stock fonts all stand for the interface's small sans-serif face.
Font Font::Stock(int stockObject) {
    Font font;
    // A negative height is an em size, so the stock fonts are 11 logical units high. SYSTEM_FONT
    // alone becomes bold at 16.
    font.height = -11;
    font.stock = stockObject;
    if (stockObject == SYSTEM_FONT) font.weight = 700, font.height = -16;
    // The fixed-pitch stock numbers switch to Courier New; every other number keeps the default
    // face.
    if (stockObject == OEM_FIXED_FONT || stockObject == ANSI_FIXED_FONT || stockObject == SYSTEM_FIXED_FONT)
        font.face = QStringLiteral("Courier New");
    return font;
}

// ---- objects and attributes ---------------------------------------------------------------------------

void Canvas::SetPen(const Pen& pen) {
    state.pen = pen;
}
void Canvas::SetBrush(const Brush& brush) {
    state.brush = brush;
}
void Canvas::SetFont(const Font& font) {
    state.font = font;
}
void Canvas::SetTextColour(Colour colour) {
    state.textColour = colour;
}
void Canvas::SetBkColour(Colour colour) {
    state.bkColour = colour;
}
void Canvas::SetBkMode(BkMode mode) {
    state.bkMode = mode;
}
void Canvas::SetTextAlign(std::uint32_t flags) {
    state.textAlign = flags;
}
void Canvas::SetMixMode(MixMode mode) {
    state.mixMode = mode;
}
void Canvas::SetFillMode(FillMode mode) {
    state.fillMode = mode;
}
void Canvas::SetStretchMode(StretchMode mode) {
    state.stretchMode = mode;
}
void Canvas::SetBrushOrigin(QPoint origin) {
    state.brushOrigin = origin;
}

void Canvas::SetFontSize(int points) {
    Font font = state.font;
    font.height = -MulDiv(points, FontPixelsPerInch(), 72);
    // The resized font no longer equals any stock object, so it is marked -1.
    font.stock = -1;
    // Goes through the virtual SetFont so that a backend override sees the new size.
    SetFont(font);
}

int Canvas::FontSize() const {
    // Reverses SetFontSize. With a height of -13 at 96 dots per inch, MulDiv(-13, 72, 96) is
    // -9.75, which rounds to -10, and the result is 10 points. A positive (cell) height gives a
    // negative point size.
    return -MulDiv(std::max(state.font.height, -INT_MAX), 72, FontPixelsPerInch());
}

// ---- mapping ------------------------------------------------------------------------------------------

void Canvas::SetMapMode(MapMode mode) {
    const QSize px = DevicePixels();
    const QSizeF mm = DeviceMillimetres();
    // The window extent is the device size in the mode's units, and the viewport is the pixel size
    // with its height negated so that y runs upward. A 200 mm x 100 mm device of 800 x 400 pixels
    // in HiMetric gets a window of 20000 x 10000 and a viewport of 800 x -400.
    auto fixed = [&](double unitsPerMm) {
        state.windowExt =
            QSize(int(std::lround(mm.width() * unitsPerMm)), int(std::lround(mm.height() * unitsPerMm)));
        state.viewportExt = QSize(px.width(), -px.height());
    };
    switch (mode) {
    case MapMode::Text:
        state.windowExt = QSize(1, 1);
        state.viewportExt = QSize(1, 1);
        break;
    case MapMode::LoMetric:
        fixed(10);
        break;
    case MapMode::HiMetric:
        fixed(100);
        break;
    case MapMode::LoEnglish:
        fixed(100 / 25.4);
        break;
    case MapMode::HiEnglish:
        fixed(1000 / 25.4);
        break;
    case MapMode::Twips:
        fixed(1440 / 25.4);
        break;
    case MapMode::Isotropic:
    case MapMode::Anisotropic:
        break; // the extents stay as they are
    default:
        // An unknown mode value leaves the whole state as it was.
        return;
    }
    // A device too small to be one unit wide could round an extent to 0. It is replaced by 1, so
    // PageToDevice never divides by zero.
    if (state.windowExt.width() == 0 || state.windowExt.height() == 0) state.windowExt = QSize(1, 1);
    if (state.viewportExt.width() == 0 || state.viewportExt.height() == 0) state.viewportExt = QSize(1, 1);
    state.mapMode = mode;
    if (mode == MapMode::Isotropic) AdjustIsotropic();
}

void Canvas::SetWindowOrg(int x, int y) {
    state.windowOrg = QPoint(x, y);
}

void Canvas::SetWindowExt(int cx, int cy) {
    // Extents can only be set in the two free modes, and a zero extent is refused. This keeps both
    // extents nonzero.
    if (state.mapMode != MapMode::Isotropic && state.mapMode != MapMode::Anisotropic) return;
    if (cx == 0 || cy == 0) return;
    state.windowExt = QSize(cx, cy);
    if (state.mapMode == MapMode::Isotropic) AdjustIsotropic();
}

void Canvas::SetViewportOrg(int x, int y) {
    state.viewportOrg = QPoint(x, y);
}

void Canvas::SetViewportExt(int cx, int cy) {
    if (state.mapMode != MapMode::Isotropic && state.mapMode != MapMode::Anisotropic) return;
    if (cx == 0 || cy == 0) return;
    state.viewportExt = QSize(cx, cy);
    if (state.mapMode == MapMode::Isotropic) AdjustIsotropic();
}

// In the isotropic mode one logical unit has the same physical length on both axes: the viewport
// extent of the axis with the larger unit shrinks (keeping its sign) until the units agree.
void Canvas::AdjustIsotropic() {
    const QSize px = DevicePixels();
    const QSizeF mm = DeviceMillimetres();
    // A device with no size leaves the extents as they are.
    if (px.isEmpty() || mm.isEmpty()) return;
    // Millimetres per logical unit on each axis: viewport pixels per window unit, times
    // millimetres per pixel. Take a device of 100 pixels to 25 mm on both axes, a window of 100 x
    // 100 and a viewport of 200 x -100. That gives xUnit 0.5 and yUnit 0.25, so the width shrinks
    // to 200 x 0.25 / 0.5 = 100.
    const double xUnit = std::fabs(double(state.viewportExt.width()) * mm.width() /
                                   (double(px.width()) * state.windowExt.width()));
    const double yUnit = std::fabs(double(state.viewportExt.height()) * mm.height() /
                                   (double(px.height()) * state.windowExt.height()));
    if (xUnit > yUnit) {
        const int sign = state.viewportExt.width() >= 0 ? 1 : -1;
        int cx = int(std::lround(state.viewportExt.width() * yUnit / xUnit));
        // A width that rounds to 0 becomes ±1 with the old sign, so the extent stays usable as a
        // divisor.
        state.viewportExt.setWidth(cx == 0 ? sign : cx);
    } else if (yUnit > xUnit) {
        const int sign = state.viewportExt.height() >= 0 ? 1 : -1;
        int cy = int(std::lround(state.viewportExt.height() * xUnit / yUnit));
        state.viewportExt.setHeight(cy == 0 ? sign : cy);
    }
}

void Canvas::SetWorldTransform(const QTransform& transform) {
    state.world = transform;
}

void Canvas::ModifyWorldTransform(const QTransform& transform, WorldMode mode) {
    switch (mode) {
    case WorldMode::Identity:
        state.world = QTransform();
        break;
    case WorldMode::LeftMultiply:
        // In Qt's product a*b, a is applied first. So a left multiply applies the new transform
        // before the existing world transform.
        state.world = transform * state.world;
        break;
    case WorldMode::RightMultiply:
        state.world = state.world * transform;
        break;
    case WorldMode::Set:
        state.world = transform;
        break;
    }
}

QTransform Canvas::PageToDevice() const {
    const double sx = double(state.viewportExt.width()) / state.windowExt.width();
    const double sy = double(state.viewportExt.height()) / state.windowExt.height();
    // device = viewportOrg + (page - windowOrg) x extent ratio. With a window origin of x 10 and a
    // ratio of 2, page x 10 lands on the viewport origin and page x 11 lands two pixels to its
    // right.
    return QTransform(sx, 0, 0, sy, state.viewportOrg.x() - state.windowOrg.x() * sx,
                      state.viewportOrg.y() - state.windowOrg.y() * sy);
}

QTransform Canvas::LogicalToDevice() const {
    // World transform first, then the page mapping.
    return state.world * PageToDevice();
}

// ---- save and restore ---------------------------------------------------------------------------------

int Canvas::SaveDC() {
    saved.push_back(state);
    // The depth after the push: the first save gives 1.
    return int(saved.size());
}

bool Canvas::RestoreDC(int n) {
    const int depth = int(saved.size());
    // At depth 3, n = -1 gives target 2, which brings back the latest save and leaves depth 2. n =
    // 1 gives target 0 and empties the stack. n = 0 and any target outside the stack fail, with
    // nothing changed.
    const int target = n < 0 ? depth + n : n - 1; // index of the state to bring back
    if (n == 0 || target < 0 || target >= depth) return false;
    state = saved[std::size_t(target)];
    // The restored entry and every entry above it are dropped.
    saved.resize(std::size_t(target));
    return true;
}

// ---- clip ---------------------------------------------------------------------------------------------

void Canvas::CombineClip(const QPainterPath& devicePath, ClipMode mode) {
    // An unclipped canvas counts as the whole plane, so Xor and Diff work against everything.
    const QPainterPath current = state.clipped ? state.clip : Everything();
    switch (mode) {
    case ClipMode::Copy:
        state.clip = devicePath;
        break;
    case ClipMode::And:
        // And on an unclipped canvas simply adopts the path; intersecting with the plane would
        // give the same area.
        state.clip = state.clipped ? current.intersected(devicePath) : devicePath;
        break;
    case ClipMode::Or:
        if (!state.clipped) return; // already everything
        state.clip = current.united(devicePath);
        break;
    case ClipMode::Xor:
        // Exclusive or, built as the union of the two one-sided differences.
        state.clip = current.subtracted(devicePath).united(devicePath.subtracted(current));
        break;
    case ClipMode::Diff:
        state.clip = current.subtracted(devicePath);
        break;
    }
    // Every mode that reaches this line leaves a clip in force, even one whose area is nearly the
    // whole plane.
    state.clipped = true;
}

void Canvas::IntersectClipRect(int left, int top, int right, int bottom) {
    // The rectangle is mapped with the mapping in force now; mapping changes made later do not
    // move a clip that is already set.
    CombineClip(DeviceRect(left, top, right, bottom), ClipMode::And);
}

void Canvas::ExcludeClipRect(int left, int top, int right, int bottom) {
    CombineClip(DeviceRect(left, top, right, bottom), ClipMode::Diff);
}

void Canvas::SelectClipRegion(const std::vector<QRect>& deviceRects, ClipMode mode) {
    if (deviceRects.empty()) {
        // An empty list removes the clip only in Copy mode; with any other mode it changes
        // nothing.
        if (mode == ClipMode::Copy) state.clipped = false, state.clip = QPainterPath();
        return;
    }
    QPainterPath region;
    // The rectangles are taken as device units, with no mapping applied.
    for (const QRect& r : deviceRects) region.addRect(QRectF(r.left(), r.top(), r.width(), r.height()));
    // Merges overlapping rectangles into one outline before the clip is combined.
    region = region.simplified();
    CombineClip(region, mode);
}

void Canvas::SelectClipPath(ClipMode mode) {
    if (pathOpen) return; // only an ended path can become the clip
    QPainterPath figure = path;
    // The fill mode in force now decides which areas of crossing figures are inside.
    figure.setFillRule(state.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    CombineClip(figure.simplified(), mode);
    // The path is used up even though pathOpen was already false.
    path = QPainterPath();
}

// ---- paths --------------------------------------------------------------------------------------------

void Canvas::BeginPath() {
    // Any earlier path, ended or not, is discarded.
    path = QPainterPath();
    pathOpen = true;
    figureOpen = false;
}

void Canvas::EndPath() {
    pathOpen = false;
}

void Canvas::CloseFigure() {
    // Clearing figureOpen makes the next line segment start a new figure at the current position.
    if (pathOpen) path.closeSubpath();
    figureOpen = false;
}

void Canvas::AbortPath() {
    path = QPainterPath();
    pathOpen = false;
    figureOpen = false;
}

void Canvas::PathAdd(const QPainterPath& figure) {
    path.addPath(figure);
    figureOpen = false;
}

void Canvas::PathLineTo(QPointF device) {
    // A new figure starts at the current position, mapped to device units.
    if (!figureOpen) path.moveTo(ToDevice(QPointF(state.position)));
    path.lineTo(device);
    figureOpen = true;
}

void Canvas::MoveTo(int x, int y) {
    state.position = QPoint(x, y);
    // Outside a path, only the position changes; inside one, the next segment begins a new figure
    // from here.
    if (pathOpen) figureOpen = false;
}

// ---- geometry -----------------------------------------------------------------------------------------

QPolygonF Canvas::DevicePoints(const std::vector<QPoint>& points) const {
    // The mapping is affine: apply it directly, and round halves away from zero as the device does.
    const QTransform t = LogicalToDevice();
    const double m11 = t.m11(), m12 = t.m12(), m21 = t.m21(), m22 = t.m22(), dx = t.dx(), dy = t.dy();
    // Far beyond any device (a damaged file's transform can reach 1e27) the value is held at +-1e9.
    auto round = [](double v) {
        // v == v is false only for NaN, which becomes 0.
        v = v == v ? std::clamp(v, -1e9, 1e9) : 0.0;
        // Adding ±0.5 and then truncating toward zero rounds halves outward: 2.5 becomes 3 and
        // -2.5 becomes -3.
        return double(static_cast<long long>(v + (v >= 0 ? 0.5 : -0.5)));
    };
    // One device point for each logical point, in the same order.
    QPolygonF result(qsizetype(points.size()));
    QPointF* out = result.data();
    for (const QPoint& p : points) {
        const double x = p.x(), y = p.y();
        *out++ = QPointF(round(m11 * x + m21 * y + dx), round(m12 * x + m22 * y + dy));
    }
    return result;
}

QPainterPath Canvas::DeviceRect(int left, int top, int right, int bottom) const {
    QPainterPath p;
    // The corners are mapped one by one, so a rotating world transform yields a rotated
    // quadrilateral rather than an upright box.
    p.addPolygon(DevicePoints({{left, top}, {right, top}, {right, bottom}, {left, bottom}}));
    p.closeSubpath();
    return p;
}

QPainterPath Canvas::DeviceEllipse(int left, int top, int right, int bottom) const {
    QPainterPath logical;
    // Edges far apart (a damaged file) overflow int: the box is measured in double.
    logical.addEllipse(QRectF(left, top, double(right) - left, double(bottom) - top));
    // The logical ellipse is mapped as a whole path, so its curves follow the whole affine
    // transform.
    return LogicalToDevice().map(logical);
}

QPainterPath Canvas::DeviceBeziers(QPointF start, const std::vector<QPoint>& points) const {
    const QTransform t = LogicalToDevice();
    QPainterPath p(t.map(start));
    // Each group of three points is two control points and an end point. Points left over are
    // ignored: with 7 points, two curves are built and the seventh point is unused.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        p.cubicTo(t.map(QPointF(points[i])), t.map(QPointF(points[i + 1])), t.map(QPointF(points[i + 2])));
    return p;
}

// ---- text ---------------------------------------------------------------------------------------------

QFont Canvas::MeasuringFont(const Font& font, double scale) {
    QFont f(font.face);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // A weight of 0 means 400; any weight is held within 100 to 900.
    f.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    double em;
    if (font.height < 0) {
        em = -double(font.height);
    } else if (font.height > 0) {
        QFont probe = f;
        probe.setPixelSize(1000);
        QFontMetricsF m(probe);
        // A cell height is turned into an em size by measuring the face at an em of 1000. If that
        // cell is 1150 pixels, a height of 23 gives an em of 20.
        em = font.height * 1000.0 / std::max(1.0, m.ascent() + m.descent());
    } else {
        // A height of 0 measures at an em of 12.
        em = 12;
    }
    f.setPixelSize(int(std::lround(std::clamp(em * scale, 1.0, 20000.0)))); // beyond that no device shows it
    return f;
}

const QFontMetricsF& Canvas::CurrentFontMetrics() const {
    // The cache is rebuilt whenever the current font differs from the cached one, so SetFont and
    // RestoreDC invalidate it without further code.
    if (!currentFontMetrics || !(currentFontMetrics->first == state.font))
        currentFontMetrics.emplace(state.font, QFontMetricsF(MeasuringFont(state.font)));
    return currentFontMetrics->second;
}

QSize Canvas::TextExtent(const QString& text) const {
    // An empty string gives width 0 and still the full cell height.
    return QSize(int(std::lround(CurrentFontMetrics().horizontalAdvance(text))), TextHeight());
}

int Canvas::TextHeight() const {
    const QFontMetricsF& m = CurrentFontMetrics();
    // The cell height is rounded once, so every text in one font gets the same height.
    return int(std::lround(m.ascent() + m.descent()));
}
