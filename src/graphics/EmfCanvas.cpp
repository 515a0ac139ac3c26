// EmfCanvas: the Canvas recorded as enhanced-metafile records, with object handles managed here.
#include "graphics/EmfCanvas.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Returns true when every point fits a signed 16-bit coordinate, so the shorter 16 record form can
// carry them. An empty list counts as fitting.
bool Fits16(const std::vector<QPoint>& points) {
    return std::all_of(points.begin(), points.end(), [](const QPoint& p) {
        return p.x() >= -32768 && p.x() <= 32767 && p.y() >= -32768 && p.y() <= 32767;
    });
}

} // namespace

// Returns the default-constructed device when there is no GUI application, no primary screen or an
// empty pixel size. A missing physical size is estimated at 96 pixels per inch, so 1920 pixels
// gives 508 mm. The font resolution is kept at least 1.
EmfReferenceDevice EmfReferenceDevice::Screen() {
    EmfReferenceDevice d;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return d;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return d;
    const QSize px = screen->size();
    const QSizeF mm = screen->physicalSize();
    if (px.isEmpty()) return d;
    d.pixels = px;
    d.millimetres = mm.isEmpty() ? QSizeF(px.width() * 25.4 / 96, px.height() * 25.4 / 96) : mm;
    d.fontPixelsPerInch = std::max(1, int(std::lround(screen->logicalDotsPerInchY())));
    return d;
}

EmfCanvas::EmfCanvas(const EmfReferenceDevice& device, const QRect& frameHundredthsMm,
                     const QString& description)
    : device(device), frame(frameHundredthsMm), description(description) {
    // Each later slot counts the selections and saved states that hold that handle. NewHandle
    // reuses the first slot that has dropped to zero.
    references.assign(1, 1); // index 0 stands for the metafile itself
}

// ---- records ------------------------------------------------------------------------------------------

void EmfCanvas::Simple(std::uint32_t type, std::uint32_t value) {
    // Writes nothing while Recording() is false, so callers can update their own state first and
    // call this unconditionally.
    if (!Recording()) return;
    writer.Begin(type);
    writer.U32(value);
    writer.End();
}

void EmfCanvas::PointRecord(std::uint32_t type, int x, int y) {
    if (!Recording()) return;
    writer.Begin(type);
    writer.I32(x);
    writer.I32(y);
    writer.End();
}

// Writes the six affine entries as 32-bit floats in the order m11, m12, m21, m22, dx, dy, so
// doubles lose precision here.
void EmfCanvas::WriteTransform(const QTransform& t) {
    writer.F32(float(t.m11()));
    writer.F32(float(t.m12()));
    writer.F32(float(t.m21()));
    writer.F32(float(t.m22()));
    writer.F32(float(t.dx()));
    writer.F32(float(t.dy()));
}

// Grows drawn, the union of device areas touched so far, which later bounds the text records and
// the header. With a pen, the pen width is scaled by the length of the transform's x axis, and
// half of that is added on each side. Width 4 at scale 2 becomes 8 and widens the box by 4 each
// side. A scaled width of 1 or less adds nothing.
void EmfCanvas::Touch(const QPolygonF& devicePoints, bool withPen) {
    if (devicePoints.isEmpty()) return;
    QRectF r = devicePoints.boundingRect();
    if (withPen && !state.pen.IsNull()) {
        const QTransform t = LogicalToDevice();
        const double width = state.pen.width * std::hypot(t.m11(), t.m12());
        if (width > 1) r.adjust(-width / 2, -width / 2, width / 2, width / 2);
    }
    // While drawn is still null, the first touch sets it outright instead of uniting.
    drawn = drawn.isNull() ? r : drawn.united(r);
}

void EmfCanvas::TouchRect(int left, int top, int right, int bottom, bool withPen) {
    Touch(DevicePoints({{left, top}, {right, top}, {right, bottom}, {left, bottom}}), withPen);
}

// The inclusive device bounds of points, as the poly records carry them.
void EmfCanvas::WriteBoundsOf(const QPolygonF& devicePoints) {
    const QRectF r = devicePoints.boundingRect();
    // Rounds the low edges down and the high ones up, so a box from 1.2 to 3.7 is written as 1..4
    // and always covers the points.
    writer.Rect(int(std::floor(r.left())), int(std::floor(r.top())), int(std::ceil(r.right())),
                int(std::ceil(r.bottom())));
}

// The 16-bit record type is chosen from the logical points, while the bounds are written in device
// coordinates. The layout is bounds, point count, then the points.
void EmfCanvas::Poly(std::uint32_t type16, std::uint32_t type32, const std::vector<QPoint>& points) {
    if (!Recording()) return;
    const bool small = Fits16(points);
    writer.Begin(small ? type16 : type32);
    WriteBoundsOf(DevicePoints(points));
    writer.U32(std::uint32_t(points.size()));
    for (const QPoint& p : points) small ? writer.Point16(p) : writer.Point(p);
    writer.End();
}

// A single shape that fails Fits16 switches the whole record to 32-bit points. The layout is the
// bounds of all points, the number of shapes, the total points, each shape's count, then every
// point in order. Shapes of 3 and 4 points give 2, 7, 3, 4 followed by seven points.
void EmfCanvas::PolyPoly(std::uint32_t type16, std::uint32_t type32,
                         const std::vector<std::vector<QPoint>>& shapes) {
    if (!Recording()) return;
    bool small = true;
    std::size_t total = 0;
    std::vector<QPoint> all;
    for (const auto& s : shapes) {
        small = small && Fits16(s);
        total += s.size();
        all.insert(all.end(), s.begin(), s.end());
    }
    writer.Begin(small ? type16 : type32);
    WriteBoundsOf(DevicePoints(all));
    writer.U32(std::uint32_t(shapes.size()));
    writer.U32(std::uint32_t(total));
    for (const auto& s : shapes) writer.U32(std::uint32_t(s.size()));
    for (const QPoint& p : all) small ? writer.Point16(p) : writer.Point(p);
    writer.End();
}

// ---- objects ------------------------------------------------------------------------------------------

std::uint32_t EmfCanvas::NewHandle() {
    // Reuses the lowest freed slot from 1 upward, so handle numbers stay small. The table grows
    // only when no slot is free, and its size later becomes the header's handle count.
    for (std::size_t i = 1; i < references.size(); ++i)
        if (references[i] == 0) {
            references[i] = 1;
            return std::uint32_t(i);
        }
    references.push_back(1);
    return std::uint32_t(references.size() - 1);
}

void EmfCanvas::AddRef(std::uint32_t handle) {
    // Stock handles, marked by EmfStockFlag, and numbers beyond the table are not counted.
    if (!(handle & EmfStockFlag) && handle < references.size()) ++references[handle];
}

void EmfCanvas::Release(std::uint32_t handle) {
    // When the last holder lets go, EMR_DELETEOBJECT is recorded and the slot becomes free for
    // NewHandle. Stock objects, 0 and out-of-range handles are ignored.
    if ((handle & EmfStockFlag) || handle == 0 || handle >= references.size()) return;
    if (--references[handle] == 0) Simple(EMR_DELETEOBJECT, handle);
}

void EmfCanvas::Select(Kind kind, std::uint32_t handle) {
    // The select record is written before the previous object of this kind is released. Any delete
    // record therefore follows the moment that object stops being selected. The count of 1 from
    // NewHandle passes to selected[kind].
    Simple(EMR_SELECTOBJECT, handle);
    const std::uint32_t old = selected[kind];
    selected[kind] = handle;
    Release(old);
}

void EmfCanvas::WritePenObject(std::uint32_t handle, const Pen& pen) {
    // A plain pen becomes EMR_CREATEPEN, with the width as x and 0 as y. An extended pen becomes
    // EMR_EXTCREATEPEN, whose style word ORs geometric or cosmetic, dash style, cap and join. A
    // cosmetic extended pen is written with width 1. Colours keep only their low 24 bits.
    if (!pen.extended) {
        writer.Begin(EMR_CREATEPEN);
        writer.U32(handle);
        writer.U32(std::uint32_t(pen.style));
        writer.I32(pen.width);
        writer.I32(0);
        writer.U32(std::uint32_t(pen.colour) & 0xFFFFFF);
        writer.End();
        return;
    }
    writer.Begin(EMR_EXTCREATEPEN);
    writer.U32(handle);
    writer.U32(0); // no bitmap: offBmi, cbBmi, offBits, cbBits
    writer.U32(0);
    writer.U32(0);
    writer.U32(0);
    writer.U32((pen.geometric ? PS_GEOMETRIC : PS_COSMETIC) | std::uint32_t(pen.style) |
               std::uint32_t(pen.cap) | std::uint32_t(pen.join));
    writer.U32(std::uint32_t(pen.geometric ? pen.width : 1));
    writer.U32(0); // BS_SOLID
    writer.U32(std::uint32_t(pen.colour) & 0xFFFFFF);
    writer.U32(0); // hatch
    writer.U32(0); // no style entries
    writer.End();
}

// A device-independent bitmap of 32 bits per pixel, bottom-up; two-colour images of 1 bit with their
// two colours in the colour table.
void EmfCanvas::WriteDib(const QImage& image, std::uint32_t& headerSize, std::uint32_t& bitsSize,
                         QByteArray& bytes) const {
    const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    const int w = image.width(), h = image.height();
    EmfWriter dib;
    dib.U32(40);
    dib.I32(w);
    dib.I32(h);
    dib.U16(1);
    dib.U16(mono ? 1 : 32);
    dib.U32(0); // BI_RGB
    // Rows are padded to 4 bytes. A 33-pixel mono row takes 2 words, that is 8 bytes, while 32-bit
    // rows are always aligned.
    const int stride = mono ? ((w + 31) / 32) * 4 : w * 4;
    dib.U32(std::uint32_t(stride * h));
    // Resolutions are in pixels per metre from the reference device, so 3.78 pixels per mm is
    // written as 3780.
    dib.I32(int(std::lround(device.PixelsPerMm() * 1000)));
    dib.I32(int(std::lround(device.pixels.height() / device.millimetres.height() * 1000)));
    // Mono images get two colour-table entries and 32-bit images none.
    dib.U32(mono ? 2 : 0);
    dib.U32(0);
    if (mono) {
        const QImage m = image.convertToFormat(QImage::Format_Mono);
        for (int i = 0; i < 2; ++i) {
            // Entries missing from the image's own table default to black for index 0 and white
            // for index 1.
            const QRgb c = i < m.colorCount() ? m.color(i) : (i ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            dib.U8(std::uint8_t(qBlue(c)));
            dib.U8(std::uint8_t(qGreen(c)));
            dib.U8(std::uint8_t(qRed(c)));
            dib.U8(0);
        }
        // The header size includes the 8-byte colour table, so it is 48 for mono images against 40
        // otherwise.
        headerSize = std::uint32_t(dib.Data().size());
        // Only the row's first w bits are the picture's: the padding after them is written as zeros, never
        // as whatever the image's memory held.
        const int usedBytes = (w + 7) / 8;
        // lastMask keeps the top w % 8 bits of the last used byte, or all eight when w is a
        // multiple of 8. For w = 10, usedBytes is 2 and the mask is 0xC0.
        const uchar lastMask = uchar(0xFF << ((8 - w % 8) % 8));
        // Rows are written bottom-up, last scan line first, matching the positive height in the
        // header.
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(stride, '\0');
            std::memcpy(row.data(), m.constScanLine(y), std::size_t(std::min(usedBytes, stride)));
            if (usedBytes > 0 && usedBytes <= stride)
                row[usedBytes - 1] = char(uchar(row[usedBytes - 1]) & lastMask);
            dib.Bytes(row);
        }
    } else {
        headerSize = 40;
        // After conversion to RGB32 each pixel is 4 bytes, so copying stride bytes takes exactly w
        // pixels of the row.
        const QImage c = image.convertToFormat(QImage::Format_RGB32);
        for (int y = h - 1; y >= 0; --y)
            dib.Bytes(QByteArray(reinterpret_cast<const char*>(c.constScanLine(y)), stride));
    }
    bitsSize = std::uint32_t(stride * h);
    bytes = dib.Data();
}

void EmfCanvas::WriteBrushObject(std::uint32_t handle, const Brush& brush) {
    // Pattern brushes become a mono brush and DIB patterns a DIB pattern brush. A missing image
    // becomes an 8x8 all-zero mono pattern. The 32 is the size of the record's own fields up to
    // the DIB, so the header starts at offset 32 and the bits right after it.
    if (brush.style == BrushStyle::Pattern || brush.style == BrushStyle::DibPattern) {
        const bool mono = brush.style == BrushStyle::Pattern;
        QImage image = brush.pattern;
        if (image.isNull()) image = QImage(8, 8, QImage::Format_Mono), image.fill(0);
        if (mono) image = image.convertToFormat(QImage::Format_Mono);
        std::uint32_t headerSize = 0, bitsSize = 0;
        QByteArray dib;
        WriteDib(image, headerSize, bitsSize, dib);
        writer.Begin(mono ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT);
        writer.U32(handle);
        writer.U32(DIB_RGB_COLORS);
        writer.U32(32);
        writer.U32(headerSize);
        writer.U32(32 + headerSize);
        writer.U32(bitsSize);
        writer.Bytes(dib);
        writer.End();
        return;
    }
    // Every other style is written as style, colour (low 24 bits) and hatch.
    writer.Begin(EMR_CREATEBRUSHINDIRECT);
    writer.U32(handle);
    writer.U32(std::uint32_t(brush.style));
    writer.U32(std::uint32_t(brush.colour) & 0xFFFFFF);
    writer.U32(std::uint32_t(brush.hatch));
    writer.End();
}

// The logical font followed by the empty full name, style and descriptive fields (the 320-byte form).
void EmfCanvas::WriteFontObject(std::uint32_t handle, const Font& font) {
    writer.Begin(EMR_EXTCREATEFONTINDIRECTW);
    writer.U32(handle);
    writer.I32(font.height);
    writer.I32(font.width);
    writer.I32(font.escapement);
    writer.I32(font.orientation);
    writer.I32(font.weight);
    writer.U8(font.italic ? 1 : 0);
    writer.U8(font.underline ? 1 : 0);
    writer.U8(font.strikeOut ? 1 : 0);
    writer.U8(font.charSet);
    writer.U8(font.outPrecision);
    writer.U8(font.clipPrecision);
    writer.U8(font.quality);
    writer.U8(font.pitchAndFamily);
    // Face names are cut to 31 UTF-16 units and zero-filled to the 64-byte field, which always
    // leaves a terminator.
    const QString face = font.face.left(31);
    writer.Utf16(face);
    writer.Zeros(64 - 2 * int(face.size()));
    // The remaining 228 bytes complete the 320-byte form after the 92 bytes of the logical font.
    writer.Zeros(320 - 92);
    writer.End();
}

// Selects a stock object by its number, or a new object written by `write` into a fresh handle.
void EmfCanvas::SelectObject(Kind kind, int stock, const std::function<void(std::uint32_t)>& write) {
    if (!Recording()) return;
    // A negative stock number means a created object. Stock numbers carry EmfStockFlag, so AddRef
    // and Release skip them.
    if (stock >= 0) {
        Select(kind, EmfStockFlag | std::uint32_t(stock));
        return;
    }
    // The handle is reserved before write so that the create record names it. Selecting it then
    // passes the previous object of this kind to Release.
    const std::uint32_t h = NewHandle();
    write(h);
    Select(kind, h);
}

void EmfCanvas::SetPen(const Pen& pen) {
    // An unchanged pen records nothing, so repeated sets create no new handles. The base state is
    // updated before anything is recorded.
    if (pen == state.pen) return;
    Canvas::SetPen(pen);
    SelectObject(PenKind, pen.stock, [&](std::uint32_t h) { WritePenObject(h, pen); });
}

void EmfCanvas::SetBrush(const Brush& brush) {
    if (brush == state.brush) return;
    Canvas::SetBrush(brush);
    SelectObject(BrushKind, brush.stock, [&](std::uint32_t h) { WriteBrushObject(h, brush); });
}

void EmfCanvas::SetFont(const Font& font) {
    if (font == state.font) return;
    Canvas::SetFont(font);
    SelectObject(FontKind, font.stock, [&](std::uint32_t h) { WriteFontObject(h, font); });
}

// ---- attributes ---------------------------------------------------------------------------------------

void EmfCanvas::SetTextColour(Colour colour) {
    // As with the other attribute setters, an equal value writes no record, and the base state
    // changes even while not recording.
    if (colour == state.textColour) return;
    Canvas::SetTextColour(colour);
    Simple(EMR_SETTEXTCOLOR, std::uint32_t(colour) & 0xFFFFFF);
}

void EmfCanvas::SetBkColour(Colour colour) {
    if (colour == state.bkColour) return;
    Canvas::SetBkColour(colour);
    Simple(EMR_SETBKCOLOR, std::uint32_t(colour) & 0xFFFFFF);
}

void EmfCanvas::SetBkMode(BkMode mode) {
    if (mode == state.bkMode) return;
    Canvas::SetBkMode(mode);
    Simple(EMR_SETBKMODE, std::uint32_t(mode));
}

void EmfCanvas::SetTextAlign(std::uint32_t flags) {
    if (flags == state.textAlign) return;
    Canvas::SetTextAlign(flags);
    Simple(EMR_SETTEXTALIGN, flags);
}

void EmfCanvas::SetMixMode(MixMode mode) {
    if (mode == state.mixMode) return;
    Canvas::SetMixMode(mode);
    Simple(EMR_SETROP2, std::uint32_t(mode));
}

void EmfCanvas::SetFillMode(FillMode mode) {
    if (mode == state.fillMode) return;
    Canvas::SetFillMode(mode);
    Simple(EMR_SETPOLYFILLMODE, std::uint32_t(mode));
}

void EmfCanvas::SetStretchMode(StretchMode mode) {
    if (mode == state.stretchMode) return;
    Canvas::SetStretchMode(mode);
    Simple(EMR_SETSTRETCHBLTMODE, std::uint32_t(mode));
}

void EmfCanvas::SetBrushOrigin(QPoint origin) {
    if (origin == state.brushOrigin) return;
    Canvas::SetBrushOrigin(origin);
    // The origin is written as a point record, x then y.
    PointRecord(EMR_SETBRUSHORGEX, origin.x(), origin.y());
}

// ---- mapping: always recorded, the player repeats the same arithmetic -----------------------------------

void EmfCanvas::SetMapMode(MapMode mode) {
    Canvas::SetMapMode(mode);
    Simple(EMR_SETMAPMODE, std::uint32_t(mode));
}

void EmfCanvas::SetWindowOrg(int x, int y) {
    Canvas::SetWindowOrg(x, y);
    PointRecord(EMR_SETWINDOWORGEX, x, y);
}

void EmfCanvas::SetWindowExt(int cx, int cy) {
    Canvas::SetWindowExt(cx, cy);
    PointRecord(EMR_SETWINDOWEXTEX, cx, cy);
}

void EmfCanvas::SetViewportOrg(int x, int y) {
    Canvas::SetViewportOrg(x, y);
    PointRecord(EMR_SETVIEWPORTORGEX, x, y);
}

void EmfCanvas::SetViewportExt(int cx, int cy) {
    Canvas::SetViewportExt(cx, cy);
    PointRecord(EMR_SETVIEWPORTEXTEX, cx, cy);
}

void EmfCanvas::SetWorldTransform(const QTransform& transform) {
    // The base transform is applied even when not recording, so device coordinates computed for
    // later calls stay right.
    Canvas::SetWorldTransform(transform);
    if (!Recording()) return;
    writer.Begin(EMR_SETWORLDTRANSFORM);
    WriteTransform(transform);
    writer.End();
}

void EmfCanvas::ModifyWorldTransform(const QTransform& transform, WorldMode mode) {
    Canvas::ModifyWorldTransform(transform, mode);
    if (!Recording()) return;
    writer.Begin(EMR_MODIFYWORLDTRANSFORM);
    WriteTransform(transform);
    // The mode follows the six transform values, as the record lays them out.
    writer.U32(std::uint32_t(mode));
    writer.End();
}

// ---- save and restore ---------------------------------------------------------------------------------

int EmfCanvas::SaveDC() {
    // Besides the base state, the current selections are pushed and each gains a reference.
    // Objects therefore stay alive while a saved state can still bring them back.
    const int depth = Canvas::SaveDC();
    if (Recording()) writer.Begin(EMR_SAVEDC), writer.End();
    savedSelections.push_back(selected);
    for (std::uint32_t h : selected) AddRef(h);
    return depth;
}

bool EmfCanvas::RestoreDC(int n) {
    // The depth is read before the base restore shrinks saved.
    const int depth = int(saved.size());
    if (!Canvas::RestoreDC(n)) return false;
    // The restore record goes first, so any delete records from the releases below follow it.
    Simple(EMR_RESTOREDC, std::uint32_t(n));
    // A negative n counts back from the newest save, and a positive one names a save by its
    // 1-based number. With depth 3, n = -1 gives target 2 and n = 2 gives target 1.
    const int target = n < 0 ? depth + n : n - 1;
    const Selection current = selected;
    // The selections of the target save come back with the reference taken at that save. States
    // saved after it, and the selections current before the restore, are released.
    selected = savedSelections[std::size_t(target)];
    for (std::size_t i = std::size_t(target) + 1; i < savedSelections.size(); ++i)
        for (std::uint32_t h : savedSelections[i]) Release(h);
    savedSelections.resize(std::size_t(target));
    for (std::uint32_t h : current) Release(h);
    return true;
}

// ---- clip ---------------------------------------------------------------------------------------------

void EmfCanvas::IntersectClipRect(int left, int top, int right, int bottom) {
    Canvas::IntersectClipRect(left, top, right, bottom);
    if (!Recording()) return;
    writer.Begin(EMR_INTERSECTCLIPRECT);
    writer.Rect(left, top, right, bottom);
    writer.End();
}

void EmfCanvas::ExcludeClipRect(int left, int top, int right, int bottom) {
    Canvas::ExcludeClipRect(left, top, right, bottom);
    if (!Recording()) return;
    writer.Begin(EMR_EXCLUDECLIPRECT);
    writer.Rect(left, top, right, bottom);
    writer.End();
}

void EmfCanvas::SelectClipRegion(const std::vector<QRect>& deviceRects, ClipMode mode) {
    Canvas::SelectClipRegion(deviceRects, mode);
    if (!Recording()) return;
    writer.Begin(EMR_EXTSELECTCLIPRGN);
    // An empty list writes only a zero region size and the mode.
    if (deviceRects.empty()) {
        writer.U32(0);
        writer.U32(std::uint32_t(mode));
        writer.End();
        return;
    }
    QRect bound;
    for (const QRect& r : deviceRects) bound = bound.united(r);
    // The region data is a 32-byte header plus 16 bytes per rectangle, so 3 rectangles give 80
    // bytes.
    writer.U32(32 + 16 * std::uint32_t(deviceRects.size()));
    writer.U32(std::uint32_t(mode));
    writer.U32(32); // region header: size, type (rectangles), count, bytes of rectangles, bound
    writer.U32(1);
    writer.U32(std::uint32_t(deviceRects.size()));
    writer.U32(16 * std::uint32_t(deviceRects.size()));
    writer.Rect(bound.left(), bound.top(), RightEdge(bound), BottomEdge(bound));
    for (const QRect& r : deviceRects) writer.Rect(r.left(), r.top(), RightEdge(r), BottomEdge(r));
    writer.End();
}

void EmfCanvas::SelectClipPath(ClipMode mode) {
    Canvas::SelectClipPath(mode);
    Simple(EMR_SELECTCLIPPATH, std::uint32_t(mode));
}

// ---- paths --------------------------------------------------------------------------------------------

void EmfCanvas::BeginPath() {
    Canvas::BeginPath();
    if (Recording()) writer.Begin(EMR_BEGINPATH), writer.End();
}

void EmfCanvas::EndPath() {
    Canvas::EndPath();
    if (Recording()) writer.Begin(EMR_ENDPATH), writer.End();
}

void EmfCanvas::CloseFigure() {
    Canvas::CloseFigure();
    if (Recording()) writer.Begin(EMR_CLOSEFIGURE), writer.End();
}

void EmfCanvas::AbortPath() {
    Canvas::AbortPath();
    if (Recording()) writer.Begin(EMR_ABORTPATH), writer.End();
}

void EmfCanvas::UsePath(std::uint32_t type, bool stroked) {
    if (!Recording()) return;
    // The record bounds are the path's device bounding box, rounded outwards. The path is cleared
    // afterwards, so the next path starts empty. Filling alone touches without the pen margin.
    const QRectF r = path.boundingRect();
    Touch(QPolygonF(r), stroked);
    writer.Begin(type);
    writer.Rect(int(std::floor(r.left())), int(std::floor(r.top())), int(std::ceil(r.right())),
                int(std::ceil(r.bottom())));
    writer.End();
    path = QPainterPath();
}

void EmfCanvas::FillPath() {
    UsePath(EMR_FILLPATH, false);
}

void EmfCanvas::StrokePath() {
    UsePath(EMR_STROKEPATH, true);
}

void EmfCanvas::StrokeAndFillPath() {
    UsePath(EMR_STROKEANDFILLPATH, true);
}

// ---- primitives ---------------------------------------------------------------------------------------

void EmfCanvas::MoveTo(int x, int y) {
    Canvas::MoveTo(x, y);
    PointRecord(EMR_MOVETOEX, x, y);
}

void EmfCanvas::LineTo(int x, int y) {
    // Inside a path the segment extends the path and does not grow the drawn area.
    const QPolygonF line = DevicePoints({state.position, QPoint(x, y)});
    if (pathOpen)
        PathLineTo(line[1]);
    else
        Touch(line, true);
    state.position = QPoint(x, y);
    PointRecord(EMR_LINETO, x, y);
}

void EmfCanvas::Polyline(const std::vector<QPoint>& points) {
    if (points.empty()) return;
    const QPolygonF line = DevicePoints(points);
    if (pathOpen) {
        path.moveTo(line[0]);
        for (qsizetype i = 1; i < line.size(); ++i) path.lineTo(line[i]);
        figureOpen = true;
    } else {
        Touch(line, true);
    }
    Poly(EMR_POLYLINE16, EMR_POLYLINE, points);
}

void EmfCanvas::PolylineTo(const std::vector<QPoint>& points) {
    if (points.empty()) return;
    const QPolygonF line = DevicePoints(points);
    if (pathOpen) {
        for (const QPointF& p : line) PathLineTo(p);
    } else {
        Touch(line, true);
        // The current position is touched too, because the first segment runs from it.
        Touch(DevicePoints({state.position}), true);
    }
    state.position = points.back();
    Poly(EMR_POLYLINETO16, EMR_POLYLINETO, points);
}

void EmfCanvas::PolyBezier(const std::vector<QPoint>& points) {
    // One curve needs a start point plus three points per segment, so fewer than 4 points draw
    // nothing.
    if (points.size() < 4) return;
    if (pathOpen) {
        path.addPath(
            DeviceBeziers(QPointF(points[0]), std::vector<QPoint>(points.begin() + 1, points.end())));
        figureOpen = true;
    } else {
        Touch(DevicePoints(points), true);
    }
    Poly(EMR_POLYBEZIER16, EMR_POLYBEZIER, points);
}

void EmfCanvas::PolyBezierTo(const std::vector<QPoint>& points) {
    // Each segment needs three points, starting from the current position.
    if (points.size() < 3) return;
    if (pathOpen) {
        const QPainterPath curve = DeviceBeziers(QPointF(state.position), points);
        // When no figure is open, the path first moves to the current position, so connectPath
        // joins from there and not from an earlier figure.
        if (!figureOpen) path.moveTo(curve.elementAt(0));
        path.connectPath(curve);
        figureOpen = true;
    } else {
        Touch(DevicePoints(points), true);
    }
    // The new position is the end of the last complete segment. For 7 points, 7 % 3 = 1, so index
    // 5 is used and the stray seventh point is left out.
    state.position = points[points.size() - 1 - (points.size() % 3)];
    Poly(EMR_POLYBEZIERTO16, EMR_POLYBEZIERTO, points);
}

void EmfCanvas::AddClosedShape(const QPolygonF& shape) {
    if (pathOpen) {
        QPainterPath figure;
        figure.addPolygon(shape);
        figure.closeSubpath();
        PathAdd(figure);
    } else {
        Touch(shape, true);
    }
}

void EmfCanvas::Polygon(const std::vector<QPoint>& points) {
    // Fewer than 2 points record nothing.
    if (points.size() < 2) return;
    AddClosedShape(DevicePoints(points));
    Poly(EMR_POLYGON16, EMR_POLYGON, points);
}

void EmfCanvas::PolyPolygon(const std::vector<std::vector<QPoint>>& polygons) {
    if (polygons.empty()) return;
    for (const auto& points : polygons) AddClosedShape(DevicePoints(points));
    PolyPoly(EMR_POLYPOLYGON16, EMR_POLYPOLYGON, polygons);
}

void EmfCanvas::PolyPolyline(const std::vector<std::vector<QPoint>>& lines) {
    if (lines.empty()) return;
    for (const auto& points : lines) {
        const QPolygonF line = DevicePoints(points);
        // An empty line in a path falls to Touch, which ignores empty input, so it only adds to
        // the record.
        if (pathOpen && !line.isEmpty()) {
            path.moveTo(line[0]);
            for (qsizetype i = 1; i < line.size(); ++i) path.lineTo(line[i]);
            figureOpen = true;
        } else {
            Touch(line, true);
        }
    }
    PolyPoly(EMR_POLYPOLYLINE16, EMR_POLYPOLYLINE, lines);
}

void EmfCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (pathOpen)
        PathAdd(DeviceRect(left, top, right, bottom));
    else
        TouchRect(left, top, right, bottom, true);
    if (!Recording()) return;
    writer.Begin(EMR_RECTANGLE);
    writer.Rect(left, top, right, bottom);
    writer.End();
}

void EmfCanvas::Ellipse(int left, int top, int right, int bottom) {
    // Inside a path the device ellipse is added. Otherwise the drawn area grows by the whole box.
    if (pathOpen)
        PathAdd(DeviceEllipse(left, top, right, bottom));
    else
        TouchRect(left, top, right, bottom, true);
    if (!Recording()) return;
    writer.Begin(EMR_ELLIPSE);
    writer.Rect(left, top, right, bottom);
    writer.End();
}

void EmfCanvas::FillRect(int left, int top, int right, int bottom) {
    // Records a pattern copy with the current brush as a bit-block transfer without a source
    // bitmap. The pen plays no part, so the touch adds no margin.
    if (!Recording()) return;
    const QPolygonF corners = DevicePoints({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    Touch(corners, false);
    writer.Begin(EMR_BITBLT);
    WriteBoundsOf(corners);
    writer.I32(left);
    writer.I32(top);
    // Width and height are computed in 64 bits and clamped, so right INT_MAX with left -1 gives
    // INT_MAX rather than wrapping.
    writer.I32(int(std::clamp<std::int64_t>(std::int64_t(right) - left, INT_MIN, INT_MAX)));
    writer.I32(int(std::clamp<std::int64_t>(std::int64_t(bottom) - top, INT_MIN, INT_MAX)));
    writer.U32(PATCOPY);
    writer.I32(0); // no source: position, transform, background colour, usage, bitmap offsets and sizes
    writer.I32(0);
    WriteTransform(QTransform());
    writer.U32(0);
    writer.U32(DIB_RGB_COLORS);
    writer.Zeros(16);
    writer.End();
}

void EmfCanvas::ExtTextOut(int x, int y, std::uint32_t options, const QRect& rect, const QString& text,
                           const std::vector<int>& dx) {
    if (!Recording()) return;
    // One advance per character: the caller's, else measured and rounded so that the sum stays true.
    std::vector<int> advances(std::size_t(text.size()), 0);
    if (dx.size() >= std::size_t(text.size())) {
        std::copy_n(dx.begin(), text.size(), advances.begin());
    } else {
        const QFontMetricsF& metrics = CurrentFontMetrics();
        double sum = 0;
        int last = 0;
        // Rounding the running sum, not each advance, keeps the total true. Advances of 3.4 each
        // give edges 3, 7, 10 and widths 3, 4, 3.
        for (qsizetype i = 0; i < text.size(); ++i) {
            sum += metrics.horizontalAdvance(text.at(i));
            const int edge = int(std::lround(sum));
            advances[std::size_t(i)] = edge - last;
            last = edge;
        }
    }
    // Wide sums: the advances of a damaged file may add up past int; positions are held within it.
    std::int64_t width = 0;
    for (int a : advances) width += a;
    const auto held = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); };
    if (!text.isEmpty() && !pathOpen) {
        const int height = TextHeight();
        const QPoint p = (state.textAlign & TA_UPDATECP) ? state.position : QPoint(x, y);
        // A generous box round the reference point: the exact box depends on the alignment and angle.
        TouchRect(held(p.x() - width), held(std::int64_t(p.y()) - height), held(p.x() + width),
                  held(std::int64_t(p.y()) + height), false);
    }
    // With TA_UPDATECP the text starts at the current position, which then moves by the total
    // width: left for right-aligned text and right for left-aligned. Centred text leaves it.
    if (state.textAlign & TA_UPDATECP) {
        if ((state.textAlign & TA_HORIZONTAL_MASK) == TA_RIGHT)
            state.position.setX(held(state.position.x() - width));
        else if ((state.textAlign & TA_HORIZONTAL_MASK) == TA_LEFT)
            state.position.setX(held(state.position.x() + width));
    }
    const QPolygonF around = DevicePoints({{x, y}});
    const std::uint32_t chars = std::uint32_t(text.size());
    // 76 bytes precede the string: record header, bounds, graphics mode, two scales, then the text
    // block up to its rectangle and the offset of the advances.
    const std::uint32_t stringOffset = 76;
    // The UTF-16 string is padded to 4 bytes, so 3 characters take 6 bytes, are written as 8, and
    // the advances start right after.
    const std::uint32_t stringBytes = ((chars * 2) + 3) & ~3u;
    writer.Begin(EMR_EXTTEXTOUTW);
    // The record bounds are the whole drawn area so far, or just the reference point when nothing
    // has been drawn.
    const QRectF b = drawn.isNull() ? QRectF(around.boundingRect()) : drawn;
    writer.Rect(int(std::floor(b.left())), int(std::floor(b.top())), int(std::ceil(b.right())),
                int(std::ceil(b.bottom())));
    writer.U32(GM_COMPATIBLE);
    // Page units to hundredths of a millimetre.
    const QTransform page = PageToDevice();
    // Scales are hundredths of a millimetre per page unit. One pixel per unit on a 4 px/mm device
    // gives 25.
    writer.F32(float(std::fabs(page.m11()) * 100.0 / device.PixelsPerMm()));
    writer.F32(float(std::fabs(page.m22()) * 100.0 * device.millimetres.height() / device.pixels.height()));
    writer.I32(x);
    writer.I32(y);
    writer.U32(chars);
    writer.U32(stringOffset);
    writer.U32(options);
    // A null rectangle is written as an empty one with right below left.
    if (rect.isNull())
        writer.Rect(0, 0, -1, -1);
    else
        writer.Rect(rect.left(), rect.top(), RightEdge(rect), BottomEdge(rect));
    writer.U32(stringOffset + stringBytes);
    writer.Utf16(text);
    writer.Pad4();
    for (int a : advances) writer.I32(a);
    writer.End();
}

void EmfCanvas::StretchBitmap(const QRect& destination, const QImage& image, const QRect& source,
                              std::uint32_t rop) {
    if (!Recording() || image.isNull()) return;
    // Only the source part is copied and encoded, so the record's source origin is 0,0 and its
    // size is the part's.
    const QImage part = image.copy(source);
    if (part.isNull()) return;
    std::uint32_t headerSize = 0, bitsSize = 0;
    QByteArray dib;
    WriteDib(part, headerSize, bitsSize, dib);
    const int l = destination.left(), t = destination.top();
    const int r = RightEdge(destination), b = BottomEdge(destination);
    const QPolygonF corners = DevicePoints({{l, t}, {r, t}, {r, b}, {l, b}});
    Touch(corners, false);
    writer.Begin(EMR_STRETCHDIBITS);
    WriteBoundsOf(corners);
    writer.I32(l);
    writer.I32(t);
    writer.I32(0);
    writer.I32(0);
    writer.I32(part.width());
    writer.I32(part.height());
    // The fixed part of the record is 80 bytes, so the DIB header starts at 80 and the bits right
    // after it.
    writer.U32(80);
    writer.U32(headerSize);
    writer.U32(80 + headerSize);
    writer.U32(bitsSize);
    writer.U32(DIB_RGB_COLORS);
    writer.U32(rop);
    writer.I32(r - l);
    writer.I32(b - t);
    writer.Bytes(dib);
    writer.End();
}

void EmfCanvas::Comment(const QByteArray& data) {
    if (!Recording()) return;
    writer.Begin(EMR_GDICOMMENT);
    // The data's byte count is written before the bytes themselves.
    writer.U32(std::uint32_t(data.size()));
    writer.Bytes(data);
    writer.End();
}

// ---- the file -----------------------------------------------------------------------------------------

QByteArray EmfCanvas::Finish() {
    // A second call returns an empty array, since the body has already been taken.
    if (finished) return QByteArray();
    finished = true;
    writer.Begin(EMR_EOF);
    writer.U32(0);  // no palette entries
    writer.U32(16); // offset of the (absent) palette
    writer.U32(20); // size of the record, repeated at its end
    writer.End();
    // The count adds 1 for the header, which is built after the body.
    const std::uint32_t records = 1 + writer.RecordCount();
    const QByteArray body = writer.Take();

    // Bounds in device units, inclusive; a picture with nothing drawn has right < left.
    int bl = 0, bt = 0, br = -1, bb = -1;
    if (!drawn.isNull()) {
        bl = int(std::floor(drawn.left())), bt = int(std::floor(drawn.top()));
        // Right and bottom edges are exclusive in drawing and inclusive in the header.
        br = std::max(bl, int(std::ceil(drawn.right())) - 1),
        bb = std::max(bt, int(std::ceil(drawn.bottom())) - 1);
    }
    int fl, ft, fr, fb;
    // With no frame given, the frame is the bounds scaled to hundredths of a millimetre. Bounds of
    // 99 on a 1920-pixel, 508 mm screen give about 2619.
    if (!frame.isNull()) {
        fl = frame.left(), ft = frame.top(), fr = RightEdge(frame), fb = BottomEdge(frame);
    } else {
        const double perPixelX = 100.0 * device.millimetres.width() / device.pixels.width();
        const double perPixelY = 100.0 * device.millimetres.height() / device.pixels.height();
        fl = int(std::lround(std::min(bl, br) * perPixelX)),
        ft = int(std::lround(std::min(bt, bb) * perPixelY));
        fr = int(std::lround(std::max(bl, br) * perPixelX)),
        fb = int(std::lround(std::max(bt, bb) * perPixelY));
    }

    const std::uint32_t descriptionChars = std::uint32_t(description.size());
    EmfWriter head;
    head.Begin(EMR_HEADER);
    head.Rect(bl, bt, br, bb);
    head.Rect(fl, ft, fr, fb);
    head.U32(0x464D4520); // " EMF"
    head.U32(0x10000);
    head.U32(0); // bytes, filled in below
    head.U32(records);
    // The handle count is the size of the handle table, index 0 included, capped to 16 bits.
    head.U16(std::uint16_t(std::min<std::size_t>(references.size(), 0xFFFF)));
    head.U16(0);
    head.U32(descriptionChars);
    // The description follows the header's fixed part, so its offset is EmfHeaderSize, or 0 when
    // there is none.
    head.U32(descriptionChars ? EmfHeaderSize : 0);
    head.U32(0); // palette entries
    head.Size(device.pixels);
    head.I32(int(std::lround(device.millimetres.width())));
    head.I32(int(std::lround(device.millimetres.height())));
    head.U32(0); // no pixel format
    head.U32(0);
    head.U32(0); // not OpenGL
    // The same physical size is written again in micrometres.
    head.I32(int(std::lround(device.millimetres.width() * 1000)));
    head.I32(int(std::lround(device.millimetres.height() * 1000)));
    head.Utf16(description);
    head.End();
    head.Bytes(body);
    // Byte 48 is the total-size field, patched once the header and body are joined.
    head.PatchAbsolute(48, std::uint32_t(head.Data().size()));
    return head.Take();
}
