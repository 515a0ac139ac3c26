// The EMF player: records onto a Canvas through the record filter, the clip stack and the fitting rule.
#include "graphics/EmfPlayer.h"

#include "graphics/EmfRecords.h"

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <numbers>

// Each thread that plays records has its own settings and state, so pictures can be drawn side by side.
thread_local bool ForcePenFilter = false;
// When set, PlayEmf draws on this canvas in place of the one it is given.
thread_local Canvas* OverrideDC = nullptr;
// When set, ClearClip resets the clip to this rectangle, and PushClip intersects each pushed
// rectangle with it instead of replacing the clip.
thread_local std::optional<QRect> ClipLimit;

namespace {

// Set by a "VALID PEN" comment and cleared by "VALID PEN END", but only while the converting
// filter runs. It is never reset when a player is built, so it carries over to later replays on
// the same thread until ResetPlayerState.
thread_local bool penComment = false;
// The device rectangles pushed by PlayEmf that are still open on this thread. The last one is the
// clip that PopClip restores.
thread_local std::vector<QRect> clipStack;

// Object indices at or above this are ignored by CreateObject, so a record cannot make the table
// grow without limit.
constexpr std::size_t MaxObjects = 0x10000;
// PlayRecord drops comment records whose data begins with this word instead of handing them to the
// canvas.
constexpr std::uint32_t EmfPlusSignature = 0x2B464D45; // "EMF+" read as a little-endian word

// The converting filter was made for the old family of systems; this platform never belongs to it.
bool OldFamily() {
    // Because this is false, FilterRecord converts pens and ends at the end-of-file record only
    // when ForcePenFilter is set on the thread, and PlayEmf always uses its clip when asked.
    return false;
}

Colour ColourOf(std::uint32_t colorRef) {
    // Keeps the low three bytes and drops the top byte, so 0x02FF0000 becomes 0xFF0000.
    return static_cast<Colour>(colorRef & 0xFFFFFF);
}

// A device coordinate as an integer, kept well inside the integer range.
int ToInt(double v) {
    // NaN is the only value unequal to itself and yields 0. Infinities and large values are
    // clamped to ±1e9 before rounding, so lround's result fits in int. For example, 3e9 becomes
    // 1000000000.
    if (!(v == v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

bool Finite(const QTransform& t) {
    const double values[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}

// The device rectangle covering a rectangle mapped by an axis-parallel transform, edges rounded.
QRect MappedRect(const QTransform& t, double left, double top, double right, double bottom) {
    // mapRect gives the bounding box of the mapped rectangle. This equals the mapped rectangle
    // only when the transform has no rotation or shear.
    const QRectF r = t.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    return RectFromEdges(ToInt(r.left()), ToInt(r.top()), ToInt(r.right()), ToInt(r.bottom()));
}

Pen PenFrom(const EmfPenData& d) {
    Pen pen;
    // Styles 0 to 6 and 8 are kept as they are. Any other number, including 7, is drawn as a dash.
    const std::uint32_t style = d.Style & PS_STYLE_MASK;
    pen.style =
        style <= 6 || style == 8 ? static_cast<PenStyle>(style) : PenStyle::Dash; // user styles: dashes
    pen.width = d.Width;
    pen.colour = ColourOf(d.Colour);
    if (d.Extended) {
        pen.extended = true;
        pen.geometric = (d.Style & PS_GEOMETRIC) != 0;
        const std::uint32_t cap = d.Style & PS_ENDCAP_MASK, join = d.Style & PS_JOIN_MASK;
        // Only the cap and join values tested here are mapped. Every other value becomes Round.
        pen.cap = cap == 0x100 ? PenEndCap::Square : cap == 0x200 ? PenEndCap::Flat : PenEndCap::Round;
        pen.join = join == 0x1000 ? PenJoin::Bevel : join == 0x2000 ? PenJoin::Miter : PenJoin::Round;
        if (d.BrushStyle == 1) pen.style = PenStyle::Null; // a pen of the null brush draws nothing
    }
    return pen;
}

Brush BrushFrom(const EmfBrushData& d) {
    switch (d.Style) {
    case 1:
        return Brush::Null();
    case 2:
        // Hatch numbers above 5 are clamped to 5, so the cast always gives a value in the enum's
        // range.
        return Brush::Hatched(static_cast<HatchStyle>(std::min<std::uint32_t>(d.Hatch, 5)),
                              ColourOf(d.Colour));
    case 3:
        // A pattern brush whose bitmap did not decode falls back to a solid brush of colour 0.
        if (!d.Pattern.isNull()) return Brush::TwoColourPattern(d.Pattern);
        return Brush::Solid(0);
    case 5:
    case 6:
        if (!d.Pattern.isNull()) return Brush::ImagePattern(d.Pattern);
        return Brush::Solid(0);
    default:
        return Brush::Solid(ColourOf(d.Colour));
    }
}

Font FontFrom(const EmfFontData& d) {
    Font font;
    font.face = QString::fromUtf16(d.FaceName.data(), static_cast<qsizetype>(d.FaceName.size()));
    // A font record with an empty face name gets Arial, so the canvas is never given an empty
    // face.
    if (font.face.isEmpty()) font.face = QStringLiteral("Arial");
    font.height = d.Height;
    font.width = d.Width;
    font.escapement = d.Escapement;
    font.orientation = d.Orientation;
    font.weight = d.Weight;
    font.italic = d.Italic != 0;
    font.underline = d.Underline != 0;
    font.strikeOut = d.StrikeOut != 0;
    font.charSet = d.CharSet;
    font.outPrecision = d.OutPrecision;
    font.clipPrecision = d.ClipPrecision;
    font.quality = d.Quality;
    font.pitchAndFamily = d.PitchAndFamily;
    return font;
}

QTransform TransformAt(const EmfReader& r, std::size_t offset) {
    // Reads six consecutive floats as m11, m12, m21, m22, dx, dy, which is the order of
    // QTransform's affine constructor.
    return QTransform(r.F32(offset), r.F32(offset + 4), r.F32(offset + 8), r.F32(offset + 12),
                      r.F32(offset + 16), r.F32(offset + 20));
}

bool UsableTransform(const QTransform& t) {
    // The transform must have only finite entries and be invertible. A zero determinant would
    // collapse the drawing to a line or a point.
    return Finite(t) && t.determinant() != 0;
}

// Points of an elliptic arc inside the box from parameter angle a0 counter-clockwise through `sweep`
// (radians, y upwards as seen on the device).
void ArcPoints(double cx, double cy, double rx, double ry, double a0, double sweep,
               std::vector<QPoint>& out) {
    // Uses 64 steps per full turn, scaled by the sweep and kept between 2 and 64. A quarter turn
    // gives ceil(16) = 16 steps, which is 17 points with both ends included.
    const int steps =
        std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (2 * std::numbers::pi) * 64)), 2, 64);
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + sweep * i / steps;
        // Subtracting the sine term makes positive angles go up on the device, where y grows
        // downwards.
        out.emplace_back(ToInt(cx + rx * std::cos(a)), ToInt(cy - ry * std::sin(a)));
    }
}

} // namespace

bool PenCommentState() {
    // The pen comment flag of the calling thread, read back by callers after a replay.
    return penComment;
}
const std::vector<QRect>& ClipStack() {
    return clipStack;
}

void ResetPlayerState() {
    // Clears this thread's pen comment flag and clip stack, which otherwise outlive each replay.
    penComment = false;
    clipStack.clear();
}

// ---- clip stack ---------------------------------------------------------------------------------------

void ClearClip(Canvas& canvas) {
    // Without ClipLimit, the clip is reset to a 32000-unit square from the origin rather than
    // removed.
    const QRect limit = ClipLimit ? *ClipLimit : RectFromEdges(0, 0, 32000, 32000);
    canvas.SelectClipRegion({limit}, ClipMode::Copy);
}

void PushClip(Canvas& canvas, const QRect& deviceRect) {
    // The clip is reset to the limit first, so with ClipLimit set the And below intersects the new
    // rectangle with the limit, not with whatever clip came before.
    ClearClip(canvas);
    clipStack.push_back(deviceRect);
    canvas.SelectClipRegion({deviceRect}, ClipLimit ? ClipMode::And : ClipMode::Copy);
}

void PopClip(Canvas& canvas) {
    ClearClip(canvas);
    if (!clipStack.empty()) clipStack.pop_back();
    // Reselects the previous pushed rectangle. When the stack is now empty, the reset clip from
    // ClearClip stays in force.
    if (!clipStack.empty()) canvas.SelectClipRegion({clipStack.back()}, ClipMode::Copy);
}

// ---- the player ---------------------------------------------------------------------------------------

EmfPlayer::EmfPlayer(Canvas& target, const EmfDocument& doc, const QRect& rect)
    : canvas(target), document(doc) {
    // Saves the canvas before any change. The destructor restores this level even when the
    // constructor returns early, and RestoreDC numbers the document's own saves from it.
    savedDepth = canvas.SaveDC();
    const QTransform targetToDevice = canvas.LogicalToDevice();

    // The clip in force when the replay begins bounds every clip of the document.
    baseClipped = canvas.IsClipped();
    if (baseClipped) {
        QRegion region;
        // The current clip path is turned into device rectangles by joining its fill polygons into
        // one region.
        for (const QPolygonF& polygon : canvas.ClipPath().toFillPolygons())
            region = region.united(QRegion(polygon.toPolygon(), Qt::OddEvenFill));
        baseClip.assign(region.begin(), region.end());
        // An empty region still counts as clipped, so one empty rectangle keeps the document
        // clipped to nothing instead of unclipped.
        if (baseClip.empty()) baseClip.push_back(QRect(0, 0, 0, 0)); // clipped to nothing
    }
    if (document.Empty()) return;

    // The reference device: pixels and millimetres (micrometres where the header has them).
    const EmfHeader& h = document.Header();
    double mmX = h.DeviceMillimetres.Cx, mmY = h.DeviceMillimetres.Cy;
    // Micrometres are used when both are positive, divided down to millimetres. For example,
    // 320000 µm becomes 320 mm.
    if (h.HasMicrometres && h.DeviceMicrometres.Cx > 0 && h.DeviceMicrometres.Cy > 0)
        mmX = h.DeviceMicrometres.Cx / 1000.0, mmY = h.DeviceMicrometres.Cy / 1000.0;
    const double pxX = h.DevicePixels.Cx, pxY = h.DevicePixels.Cy;
    const bool deviceKnown = pxX > 0 && pxY > 0 && mmX > 0 && mmY > 0;
    if (deviceKnown) {
        // The reference device's pixel and millimetre sizes feed SetMapMode and FixIsotropic.
        devicePixels[0] = h.DevicePixels.Cx, devicePixels[1] = h.DevicePixels.Cy;
        deviceMm[0] = mmX, deviceMm[1] = mmY;
    } else {
        // When any reference size is missing or not positive, a 96-pixel, 25.4 mm device is
        // assumed, which is 96 pixels per inch.
        devicePixels[0] = devicePixels[1] = 96; // one inch at 96 pixels per inch
        deviceMm[0] = deviceMm[1] = 25.4;
    }

    // The picture's frame in pixels of the reference device; the bounds when the frame is empty.
    double frameLeft = 0, frameTop = 0, frameWidth = 0, frameHeight = 0;
    const EmfRectL& f = h.Frame;
    if (deviceKnown && f.Right != f.Left && f.Bottom != f.Top) {
        // The frame is in hundredths of a millimetre, so kx is pixels per hundredth. With 96 px on
        // 25.4 mm, a frame width of 2540 gives 2540 × 96 / 2540 = 96 pixels.
        const double kx = pxX / (mmX * 100), ky = pxY / (mmY * 100);
        frameLeft = f.Left * kx, frameTop = f.Top * ky;
        frameWidth = (double(f.Right) - f.Left) * kx, frameHeight = (double(f.Bottom) - f.Top) * ky;
    } else {
        const EmfRectL& b = h.Bounds;
        frameLeft = b.Left, frameTop = b.Top;
        // The bounds are inclusive, so Left 0 and Right 99 give a width of 100.
        frameWidth = double(b.Right) - b.Left + 1, frameHeight = double(b.Bottom) - b.Top + 1;
    }
    const double width = rect.width(), height = rect.height();
    // Returning here leaves drawable false, so PlayAll draws nothing. The destructor still
    // restores the canvas.
    if (frameWidth <= 0 || frameHeight <= 0 || width == 0 || height == 0) return;
    const double sx = width / frameWidth, sy = height / frameHeight;
    // Scales the frame onto rect and moves its corner there. A 100-pixel frame at 0 drawn into a
    // 200-wide rect at x = 10 gives sx = 2 and dx = 10.
    const QTransform fit(sx, 0, 0, sy, rect.left() - frameLeft * sx, rect.top() - frameTop * sy);
    // In QTransform's row-vector order, fit is applied first and then the canvas's own
    // logical-to-device mapping.
    referenceToDevice = fit * targetToDevice;
    if (!UsableTransform(referenceToDevice)) return;

    // Sized from the header's handle count, with at least one slot so that index 0 always exists.
    // CreateObject grows the table further when it needs to.
    objects.resize(std::max<std::size_t>(h.Handles, 1));

    // A replay starts from the default state; the canvas's mapping becomes the document's own.
    canvas.SetPen(Pen::Black());
    canvas.SetBrush(Brush::White());
    canvas.SetFont(Font::Stock(SYSTEM_FONT));
    canvas.SetTextColour(0);
    canvas.SetBkColour(0xFFFFFF);
    canvas.SetBkMode(BkMode::Opaque);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.SetMixMode(MixMode::CopyPen);
    canvas.SetFillMode(FillMode::Alternate);
    canvas.SetStretchMode(StretchMode::BlackOnWhite);
    canvas.SetBrushOrigin(QPoint(0, 0));
    // The canvas keeps a one-to-one mapping with zero origins. All of the document's mapping is
    // then carried by the world transform that ApplyMapping sets.
    canvas.SetMapMode(MapMode::Text);
    canvas.SetWindowOrg(0, 0);
    canvas.SetViewportOrg(0, 0);
    ApplyMapping();
    canvas.MoveTo(0, 0);
    // Only now may PlayAll and PlayRecord draw. Every early return above leaves the player inert.
    drawable = true;
}

EmfPlayer::~EmfPlayer() {
    // Undoes every change the replay made, including saves the document left open, because all of
    // them lie above savedDepth.
    canvas.RestoreDC(savedDepth);
}

void EmfPlayer::PlayAll(const EmfRecordFilter& filter) {
    if (!drawable) return;
    // A single buffer serves every record and is cleared before each filter call, so a filter
    // always starts from an empty replacement.
    EmfRecordBuffer replacement;
    for (std::size_t i = 0; i < document.RecordCount(); ++i) {
        recordNumber = i;
        const EmfRecordView record = document.Record(i);
        EmfFilterAction action = EmfFilterAction::Play;
        if (filter) {
            replacement.Bytes.clear();
            action = filter(*this, record, replacement);
        }
        // Stop ends the whole replay, and Skip drops only this record.
        if (action == EmfFilterAction::Stop) break;
        if (action == EmfFilterAction::Skip) continue;
        if (action == EmfFilterAction::Replace) {
            // A replacement shorter than the type and size words is dropped, not played.
            if (replacement.Bytes.size() < 8) continue;
            // A replacement goes through FilterRecord like a read record, so it can also end the
            // replay.
            if (!FilterRecord(replacement.View())) break;
            continue;
        }
        if (!FilterRecord(record)) break;
    }
}

bool EmfPlayer::FilterRecord(const EmfRecordView& record) {
    // The converting filter runs when ForcePenFilter is set on this thread.
    const bool converting = ForcePenFilter || OldFamily();
    switch (record.Type) {
    case EMR_EOF:
        // The end-of-file record draws nothing. Under the converting filter its false result makes
        // PlayAll stop here.
        return !converting; // never played; the converting filter ends the replay here
    case EMR_SETMETARGN:
        return true;
    case EMR_GDICOMMENT:
        if (converting) {
            const std::span<const std::uint8_t> data = CommentData(record);
            // Only comments of at most 13 bytes are compared, which is enough for "VALID PEN END".
            // The text ends at the first NUL byte or at the end of the data.
            if (data.size() <= 13) {
                const auto end = std::find(data.begin(), data.end(), std::uint8_t(0));
                const std::string textData(data.begin(), end);
                if (textData == "VALID PEN")
                    penComment = true;
                else if (textData == "VALID PEN END")
                    penComment = false;
            }
        }
        // The comment is still played after the flag check, so the canvas also sees it.
        PlayRecord(record);
        return true;
    case EMR_EXTCREATEPEN:
        // Outside a "VALID PEN" bracket, each extended pen is replaced by a plain pen record.
        if (converting && !penComment) {
            // A simple pen of the same style, width and colour.
            const EmfReader r(record);
            // The new record's words are: the object index, the style's low four bits, the width,
            // a zero second width word, and the colour. These are read from offsets 8, 28, 32 and
            // 40 of the extended pen.
            EmfRecordBuffer simple(EMR_CREATEPEN, 20);
            simple.PutU32(8, r.U32(8));
            simple.PutU32(12, r.U32(28) & 15);
            simple.PutU32(16, r.U32(32));
            simple.PutU32(20, 0);
            simple.PutU32(24, r.U32(40));
            PlayRecord(simple.View());
            return true;
        }
        PlayRecord(record);
        return true;
    case EMR_SMALLTEXTOUT:
        // Small text records reach SmallTextAtPosition here instead of PlayRecord.
        SmallTextAtPosition(record);
        return true;
    default:
        // Record types above 120 are dropped without being played.
        if (record.Type > 120) return true;
        PlayRecord(record);
        return true;
    }
}

void EmfPlayer::SmallTextAtPosition(const EmfRecordView& record) {
    if (!DecodeText(record, text, nullptr) || text.Text.empty()) return;
    const std::uint32_t align = canvas.TextAlign();
    const QPoint at = canvas.Position();
    // TA_UPDATECP is added only for this call, so the text is drawn at the current position and
    // moves it. The caller's alignment is put back afterwards.
    canvas.SetTextAlign(align | TA_UPDATECP);
    canvas.ExtTextOut(at.x(), at.y(), 0, QRect(), QString(QChar(text.Text[0])), {});
    canvas.SetTextAlign(align);
}

// ---- mapping ------------------------------------------------------------------------------------------

void EmfPlayer::ApplyMapping() {
    // Window extents are never set to zero by SetMapMode or the extent records, so these divisions
    // stay finite once a mode has been set.
    const double sx = double(mapping.viewportExt.width()) / mapping.windowExt.width();
    const double sy = double(mapping.viewportExt.height()) / mapping.windowExt.height();
    // The page mapping sends window origin to viewport origin. With windowOrg (100, 0), a zero
    // viewport origin and 1:1 extents, logical x 100 maps to 0.
    const QTransform page(sx, 0, 0, sy, mapping.viewportOrg.x() - mapping.windowOrg.x() * sx,
                          mapping.viewportOrg.y() - mapping.windowOrg.y() * sy);
    // In QTransform order the world transform is applied first, then the page mapping, then the
    // reference-to-device fit.
    canvas.SetWorldTransform(mapping.world * page * referenceToDevice);
}

void EmfPlayer::SetMapMode(std::uint32_t mode) {
    auto fixed = [&](double unitsPerMm) {
        // The window extent is the reference device's size in the mode's logical units. With 25.4
        // mm and 10 units per mm, that is 254. The negative viewport height makes y grow upwards.
        mapping.windowExt =
            QSize(std::max(1, ToInt(deviceMm[0] * unitsPerMm)), std::max(1, ToInt(deviceMm[1] * unitsPerMm)));
        mapping.viewportExt = QSize(devicePixels[0], -devicePixels[1]);
    };
    switch (mode) {
    case 1: // text
        mapping.windowExt = mapping.viewportExt = QSize(1, 1);
        break;
    case 2: // 0.1 mm
    case 7: // isotropic starts from the same extents
        fixed(10);
        break;
    case 3:
        fixed(100);
        break;
    case 4:
        fixed(100 / 25.4);
        break;
    case 5:
        fixed(1000 / 25.4);
        break;
    case 6:
        fixed(1440 / 25.4);
        break;
    case 8: // anisotropic keeps the extents
        break;
    // Unknown mode numbers change nothing, including the stored mode.
    default:
        return;
    }
    mapping.mode = static_cast<MapMode>(mode);
    // Isotropic mode equalises the units right away, because the extents it starts from are the
    // 0.1 mm ones.
    if (mapping.mode == MapMode::Isotropic) FixIsotropic();
    ApplyMapping();
}

// In the isotropic mode a logical unit has the same length on both axes: the viewport extent of the
// axis with the larger unit shrinks, keeping its sign.
void EmfPlayer::FixIsotropic() {
    // xUnit and yUnit are millimetres of the reference device per logical unit on each axis.
    const double xUnit = std::fabs(double(mapping.viewportExt.width()) * deviceMm[0] /
                                   (double(devicePixels[0]) * mapping.windowExt.width()));
    const double yUnit = std::fabs(double(mapping.viewportExt.height()) * deviceMm[1] /
                                   (double(devicePixels[1]) * mapping.windowExt.height()));
    if (xUnit > yUnit) {
        // Scales the larger unit's viewport extent down to match the smaller unit. With xUnit = 2
        // and yUnit = 1, a width of 96 becomes 48. The extent keeps its sign and is never set to
        // zero.
        const int cx = ToInt(mapping.viewportExt.width() * yUnit / xUnit);
        mapping.viewportExt.setWidth(cx != 0 ? cx : (mapping.viewportExt.width() >= 0 ? 1 : -1));
    } else if (yUnit > xUnit) {
        const int cy = ToInt(mapping.viewportExt.height() * xUnit / yUnit);
        mapping.viewportExt.setHeight(cy != 0 ? cy : (mapping.viewportExt.height() >= 0 ? 1 : -1));
    }
}

// ---- objects ------------------------------------------------------------------------------------------

void EmfPlayer::CreateObject(std::uint32_t index, Object object) {
    // Slot 0 is never filled, so selecting index 0 finds an empty slot.
    if (index == 0 || index >= MaxObjects) return; // index 0 stands for the document itself
    // Indices past the header's handle count grow the table. For example, index 5 in a table of 1
    // makes it 6 slots long.
    if (index >= objects.size()) objects.resize(index + 1);
    // An index that is created twice keeps only the latest object.
    objects[index] = std::move(object);
}

void EmfPlayer::SelectObject(std::uint32_t index) {
    // Stock objects are not in the table. The flag bit is removed and the rest picks a brush, pen
    // or font by its stock number. Any other stock number is ignored.
    if (index & EmfStockFlag) {
        const int stock = static_cast<int>(index & ~EmfStockFlag);
        if ((stock >= WHITE_BRUSH && stock <= NULL_BRUSH) || stock == DC_BRUSH)
            canvas.SetBrush(Brush::Stock(stock));
        else if ((stock >= WHITE_PEN && stock <= NULL_PEN) || stock == DC_PEN)
            canvas.SetPen(Pen::Stock(stock));
        else if (stock >= OEM_FIXED_FONT && stock <= DEFAULT_GUI_FONT && stock != DEFAULT_PALETTE)
            canvas.SetFont(Font::Stock(stock));
        return;
    }
    // Unknown indices and empty or deleted slots leave the current pen, brush and font unchanged.
    if (index >= objects.size()) return;
    const Object& object = objects[index];
    if (const Pen* pen = std::get_if<Pen>(&object))
        canvas.SetPen(*pen);
    else if (const Brush* brush = std::get_if<Brush>(&object))
        canvas.SetBrush(*brush);
    else if (const Font* font = std::get_if<Font>(&object))
        canvas.SetFont(*font);
}

void EmfPlayer::DeleteObject(std::uint32_t index) {
    // Only the table slot is emptied. Whatever the canvas has already selected stays selected.
    if (index < objects.size()) objects[index] = std::monostate();
}

// ---- state --------------------------------------------------------------------------------------------

// Real documents nest a few saves; a save beyond this depth is ignored like a failed one, so that a file
// of millions of saves cannot hold millions of states.
constexpr std::size_t MaxSaveDepth = 10000;

void EmfPlayer::SaveDC() {
    // Ignored saves push nothing, so the canvas and savedMappings always hold the same number of
    // document saves.
    if (savedMappings.size() >= MaxSaveDepth) return;
    canvas.SaveDC();
    savedMappings.push_back(mapping);
}

// n < 0 goes back -n saves; n > 0 to the state of the document's n-th save. Saves made before the
// replay are out of reach.
void EmfPlayer::RestoreDC(std::int32_t n) {
    // savedMappings[k] holds the mapping of the document's (k+1)-th open save. That save sits at
    // canvas level savedDepth + k + 1.
    const std::int64_t depth = static_cast<std::int64_t>(savedMappings.size());
    // Example: with 3 open saves, n = -1 gives target 2 and n = 1 gives target 0. A zero n, or any
    // target outside 0 to 2, is ignored.
    const std::int64_t target = n < 0 ? depth + n : std::int64_t(n) - 1;
    if (n == 0 || target < 0 || target >= depth) return;
    // The canvas goes back to the matching level. The mapping vector is then cut to target
    // entries, so it stays in step with the canvas.
    canvas.RestoreDC(savedDepth + static_cast<int>(target) + 1);
    mapping = savedMappings[static_cast<std::size_t>(target)];
    savedMappings.resize(static_cast<std::size_t>(target));
    ApplyMapping();
}

// ---- clip ---------------------------------------------------------------------------------------------

QRect EmfPlayer::DeviceRect(const EmfRectL& r) const {
    // Region rectangles are in reference device units, so they are placed through the fit alone,
    // without the world or page mapping.
    return MappedRect(referenceToDevice, r.Left, r.Top, r.Right, r.Bottom);
}

void EmfPlayer::ClipToRegion(const EmfRegionData& region) {
    // Modes outside 1 to 5 are ignored. Inside that range the number is used as the canvas's clip
    // mode directly.
    if (region.Mode < 1 || region.Mode > 5) return;
    const auto mode = static_cast<ClipMode>(region.Mode);
    if (region.Rects.empty()) {
        // Only the copy mode takes no region: back to the clip the replay began with.
        if (mode != ClipMode::Copy) return;
        if (baseClipped)
            canvas.SelectClipRegion(baseClip, ClipMode::Copy);
        else
            canvas.RemoveClip();
        return;
    }
    std::vector<QRect> rects;
    rects.reserve(region.Rects.size());
    // Each rectangle is mapped on its own. The canvas then combines the rectangles with the
    // current clip in the given mode.
    for (const EmfRectL& r : region.Rects) rects.push_back(DeviceRect(r));
    canvas.SelectClipRegion(rects, mode);
    // Runs after the selection, because the new clip may reach outside the clip the replay began
    // with.
    KeepInsideBaseClip(mode);
}

void EmfPlayer::KeepInsideBaseClip(ClipMode mode) {
    // Copy, Or and Xor can enlarge the clip, so the result is intersected with the base clip. And
    // and difference can only shrink it.
    if (baseClipped && (mode == ClipMode::Copy || mode == ClipMode::Or || mode == ClipMode::Xor))
        canvas.SelectClipRegion(baseClip, ClipMode::And);
}

// ---- records ------------------------------------------------------------------------------------------

void EmfPlayer::PlayRecord(const EmfRecordView& record) {
    if (!drawable) return;
    const EmfReader r(record);
    // A type with a known minimum size is skipped when its record is shorter. A minimum of 0 means
    // no size check here.
    const std::size_t minimum = EmfMinimumRecordSize(record.Type);
    if (minimum && r.Size() < minimum) return;
    // Every poly record goes to PlayPoly before the switch, so the switch never sees one.
    if (IsPolyRecord(record.Type)) {
        PlayPoly(record);
        return;
    }
    switch (record.Type) {
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: {
        // The extents can only be changed in the two scalable modes. A zero component is ignored
        // so that ApplyMapping never divides by zero.
        if (mapping.mode != MapMode::Isotropic && mapping.mode != MapMode::Anisotropic) break;
        const int cx = r.I32(8), cy = r.I32(12);
        if (cx == 0 || cy == 0) break;
        (record.Type == EMR_SETWINDOWEXTEX ? mapping.windowExt : mapping.viewportExt) = QSize(cx, cy);
        if (mapping.mode == MapMode::Isotropic) FixIsotropic();
        ApplyMapping();
        break;
    }
    case EMR_SETWINDOWORGEX:
        mapping.windowOrg = QPoint(r.I32(8), r.I32(12));
        ApplyMapping();
        break;
    case EMR_SETVIEWPORTORGEX:
        mapping.viewportOrg = QPoint(r.I32(8), r.I32(12));
        ApplyMapping();
        break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        if (mapping.mode != MapMode::Isotropic && mapping.mode != MapMode::Anisotropic) break;
        // The products are taken in 64 bits. A result of 0, or one outside the 32-bit range,
        // leaves the extent unchanged. For example, 3 × 2 / 4 gives 1, by integer division.
        const std::int64_t xNum = r.I32(8), xDenom = r.I32(12), yNum = r.I32(16), yDenom = r.I32(20);
        if (xDenom == 0 || yDenom == 0) break;
        QSize& ext = record.Type == EMR_SCALEVIEWPORTEXTEX ? mapping.viewportExt : mapping.windowExt;
        const std::int64_t cx = ext.width() * xNum / xDenom, cy = ext.height() * yNum / yDenom;
        if (cx == 0 || cy == 0 || std::llabs(cx) > INT32_MAX || std::llabs(cy) > INT32_MAX) break;
        ext = QSize(static_cast<int>(cx), static_cast<int>(cy));
        if (mapping.mode == MapMode::Isotropic) FixIsotropic();
        ApplyMapping();
        break;
    }
    case EMR_SETMAPMODE:
        SetMapMode(r.U32(8));
        break;
    case EMR_SETWORLDTRANSFORM: {
        const QTransform t = TransformAt(r, 8);
        if (!UsableTransform(t)) break;
        mapping.world = t;
        ApplyMapping();
        break;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        const QTransform t = TransformAt(r, 8);
        const std::uint32_t mode = r.U32(32);
        QTransform world = mapping.world;
        // Mode 1 resets to identity without reading the given transform. Modes 2 and 3 put the
        // given transform before or after the current one. Mode 4 replaces it. Any other mode, or
        // an unusable transform, changes nothing.
        if (mode == 1)
            world = QTransform();
        else if (!UsableTransform(t))
            break;
        else if (mode == 2)
            world = t * world;
        else if (mode == 3)
            world = world * t;
        else if (mode == 4)
            world = t;
        else
            break;
        // Even a product of two usable transforms is checked, since it can overflow or lose its
        // inverse.
        if (!UsableTransform(world)) break;
        mapping.world = world;
        ApplyMapping();
        break;
    }
    case EMR_SETBRUSHORGEX: {
        // The brush origin is given in reference device units and is mapped by the fit alone into
        // device pixels.
        const QPointF p = referenceToDevice.map(QPointF(r.I32(8), r.I32(12)));
        canvas.SetBrushOrigin(QPoint(ToInt(p.x()), ToInt(p.y())));
        break;
    }
    case EMR_SETPIXELV: {
        // The current brush is saved and put back, so a pixel record does not change the brush
        // later shapes use.
        const Brush brush = canvas.CurrentBrush();
        canvas.SetBrush(Brush::Solid(ColourOf(r.U32(16))));
        const int x = r.I32(8), y = r.I32(12);
        // The test keeps x + 1 and y + 1 from overflowing int.
        if (x < INT32_MAX && y < INT32_MAX) canvas.FillRect(x, y, x + 1, y + 1);
        canvas.SetBrush(brush);
        break;
    }
    case EMR_SETBKMODE:
        // Values other than the accepted ones leave the mode unchanged, here and in the three mode
        // records below.
        if (r.U32(8) == 1 || r.U32(8) == 2) canvas.SetBkMode(static_cast<BkMode>(r.U32(8)));
        break;
    case EMR_SETPOLYFILLMODE:
        if (r.U32(8) == 1 || r.U32(8) == 2) canvas.SetFillMode(static_cast<FillMode>(r.U32(8)));
        break;
    case EMR_SETROP2:
        if (r.U32(8) >= 1 && r.U32(8) <= 16) canvas.SetMixMode(static_cast<MixMode>(r.U32(8)));
        break;
    case EMR_SETSTRETCHBLTMODE:
        if (r.U32(8) >= 1 && r.U32(8) <= 4) canvas.SetStretchMode(static_cast<StretchMode>(r.U32(8)));
        break;
    case EMR_SETTEXTALIGN:
        canvas.SetTextAlign(r.U32(8));
        break;
    case EMR_SETTEXTCOLOR:
        canvas.SetTextColour(ColourOf(r.U32(8)));
        break;
    case EMR_SETBKCOLOR:
        canvas.SetBkColour(ColourOf(r.U32(8)));
        break;
    case EMR_MOVETOEX:
        canvas.MoveTo(r.I32(8), r.I32(12));
        break;
    case EMR_LINETO:
        canvas.LineTo(r.I32(8), r.I32(12));
        break;
    case EMR_EXCLUDECLIPRECT:
        canvas.ExcludeClipRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_INTERSECTCLIPRECT:
        canvas.IntersectClipRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_EXTSELECTCLIPRGN: {
        EmfRegionData region;
        if (DecodeRegion(record, region, nullptr)) ClipToRegion(region);
        break;
    }
    case EMR_SELECTCLIPPATH: {
        const std::uint32_t mode = r.U32(8);
        if (mode < 1 || mode > 5) break;
        canvas.SelectClipPath(static_cast<ClipMode>(mode));
        KeepInsideBaseClip(static_cast<ClipMode>(mode));
        break;
    }
    case EMR_SAVEDC:
        SaveDC();
        break;
    case EMR_RESTOREDC:
        RestoreDC(r.I32(8));
        break;
    case EMR_SELECTOBJECT:
        SelectObject(r.U32(8));
        break;
    case EMR_DELETEOBJECT:
        DeleteObject(r.U32(8));
        break;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN: {
        EmfPenData pen;
        if (DecodePen(record, pen, nullptr)) CreateObject(pen.Index, PenFrom(pen));
        break;
    }
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        EmfBrushData brush;
        if (DecodeBrush(record, brush, nullptr)) CreateObject(brush.Index, BrushFrom(brush));
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        EmfFontData font;
        if (DecodeFont(record, font, nullptr)) CreateObject(font.Index, FontFrom(font));
        break;
    }
    case EMR_RECTANGLE:
        canvas.Rectangle(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_ELLIPSE:
        canvas.Ellipse(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
    case EMR_ROUNDRECT:
        PlayRoundRect(record);
        break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
        PlayArc(record);
        break;
    case EMR_BEGINPATH:
        canvas.BeginPath();
        break;
    case EMR_ENDPATH:
        canvas.EndPath();
        break;
    case EMR_CLOSEFIGURE:
        canvas.CloseFigure();
        break;
    case EMR_ABORTPATH:
        canvas.AbortPath();
        break;
    case EMR_FILLPATH:
        canvas.FillPath();
        break;
    case EMR_STROKEPATH:
        canvas.StrokePath();
        break;
    case EMR_STROKEANDFILLPATH:
        canvas.StrokeAndFillPath();
        break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT:
        PlayText(record);
        break;
    case EMR_STRETCHDIBITS:
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
        PlayBitmap(record);
        break;
    case EMR_FILLRGN:
    case EMR_PAINTRGN:
        FillRegion(record);
        break;
    case EMR_GDICOMMENT: {
        const std::span<const std::uint8_t> data = CommentData(record);
        // Comments whose data begins with the EMF+ signature are dropped. QByteArray::fromRawData
        // then points into the document's bytes without copying, so the canvas must not keep the
        // array after the document is gone.
        if (data.size() >= 4 && EmfReader(EmfRecordView{0, data}).U32(0) == EmfPlusSignature) break;
        // The bytes stay in the document: no copy for canvases that ignore comments.
        canvas.Comment(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                               static_cast<qsizetype>(data.size())));
        break;
    }
    default:
        break; // the header, palettes, colour management and the records without drawing
    }
}

void EmfPlayer::PlayPoly(const EmfRecordView& record) {
    const EmfReader r(record);
    const bool polyPoly = record.Type == EMR_POLYPOLYGON || record.Type == EMR_POLYPOLYGON16 ||
                          record.Type == EMR_POLYPOLYLINE || record.Type == EMR_POLYPOLYLINE16;
    // For 16-bit single-shape records, the count word sits at offset 24 and the points start at
    // offset 28. The points are read straight from the record once Has confirms all count × 4
    // bytes are there. Any other case goes through DecodePoly.
    if (!polyPoly && record.Type >= EMR_POLYBEZIER16 && r.Size() >= 28 &&
        r.Has(28, std::size_t(r.U32(24)) * 4)) {
        // The common 16-bit single shapes go straight into points.
        const std::uint32_t count = r.U32(24);
        // points and poly are members reused from record to record, so each record overwrites the
        // previous contents.
        points.resize(count);
        const std::uint8_t* p = r.At(28);
        for (std::uint32_t i = 0; i < count; ++i, p += 4)
            points[i] = QPoint(static_cast<std::int16_t>(p[0] | p[1] << 8),
                               static_cast<std::int16_t>(p[2] | p[3] << 8));
    } else {
        // An undecodable record draws nothing.
        if (!DecodePoly(record, poly, nullptr)) return;
        points.resize(poly.Points.size());
        for (std::size_t i = 0; i < poly.Points.size(); ++i)
            points[i] = QPoint(poly.Points[i].X, poly.Points[i].Y);
    }
    switch (record.Type) {
    case EMR_POLYGON:
    case EMR_POLYGON16:
        canvas.Polygon(points);
        return;
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
        canvas.Polyline(points);
        return;
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
        canvas.PolyBezier(points);
        return;
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
        canvas.PolyBezierTo(points);
        return;
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16:
        canvas.PolylineTo(points);
        return;
    default:
        break;
    }
    // Each count takes the next run of points in order. Counts {3, 4} give points 0 to 2 and then
    // 3 to 6.
    shapes.resize(poly.Counts.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < poly.Counts.size(); ++i) {
        shapes[i].assign(points.begin() + static_cast<std::ptrdiff_t>(next),
                         points.begin() + static_cast<std::ptrdiff_t>(next + poly.Counts[i]));
        next += poly.Counts[i];
    }
    if (record.Type == EMR_POLYPOLYGON || record.Type == EMR_POLYPOLYGON16)
        canvas.PolyPolygon(shapes);
    else
        canvas.PolyPolyline(shapes);
}

void EmfPlayer::PlayText(const EmfRecordView& record) {
    if (!DecodeText(record, text, nullptr)) return;
    std::uint32_t options = text.Options;
    QString string = QString::fromUtf16(text.Text.data(), static_cast<qsizetype>(text.Text.size()));
    std::vector<int> dx;
    if (record.Type == EMR_SMALLTEXTOUT) {
        // Only the x spacing is kept from ETO_PDY pairs. The flag is cleared so the canvas reads
        // dx as x spacing only.
        options &= ~0x300u; // its own flags for the rectangle and the narrow characters
    } else if (options & ETO_PDY) {
        for (std::size_t i = 0; i < text.Dx.size(); i += 2) dx.push_back(text.Dx[i]);
        options &= ~static_cast<std::uint32_t>(ETO_PDY);
    } else {
        dx.assign(text.Dx.begin(), text.Dx.end());
    }
    if (options & ETO_GLYPH_INDEX) string.clear(); // glyph numbers of a font we cannot know
    const EmfRectL& b = text.Rect;
    // The rectangle is passed only when the opaque or clipped flag asks for it, and as an empty
    // QRect otherwise.
    const QRect rect =
        (options & (ETO_OPAQUE | ETO_CLIPPED)) ? RectFromEdges(b.Left, b.Top, b.Right, b.Bottom) : QRect();
    canvas.ExtTextOut(text.Reference.X, text.Reference.Y, options, rect, string, dx);
}

void EmfPlayer::PlayBitmap(const EmfRecordView& record) {
    EmfBitmapData b;
    if (!DecodeBitmap(record, b, nullptr)) return;
    // 64-bit copies are used so that adding a negative extent to the origin cannot overflow. A
    // negative extent is turned into a positive one by moving the origin. For example, x 100 and
    // cx -40 become x 60 and cx 40.
    std::int64_t x = b.XDest, y = b.YDest, cx = b.CxDest, cy = b.CyDest;
    if (cx == 0 || cy == 0) return;
    if (cx < 0) x += cx, cx = -cx;
    if (cy < 0) y += cy, cy = -cy;
    // A rectangle whose edges would not fit in int is skipped.
    if (x + cx > INT32_MAX || y + cy > INT32_MAX || x < INT32_MIN || y < INT32_MIN) return;
    const int left = static_cast<int>(x), top = static_cast<int>(y);
    const int right = static_cast<int>(x + cx), bottom = static_cast<int>(y + cy);

    if (!b.HasSource) {
        // A blit without a source paints the rectangle with the brush (or black or white).
        if (b.Rop == PATCOPY) {
            canvas.FillRect(left, top, right, bottom);
        } else if (b.Rop == BLACKNESS || b.Rop == WHITENESS) {
            const Brush brush = canvas.CurrentBrush();
            canvas.SetBrush(b.Rop == BLACKNESS ? Brush::Black() : Brush::White());
            canvas.FillRect(left, top, right, bottom);
            canvas.SetBrush(brush);
        }
        return;
    }
    if (b.Image.isNull()) return;
    // Opposite signs of the destination and source extents on an axis mean that axis is mirrored.
    const bool mirrorX = (b.CxDest < 0) != (b.CxSrc < 0), mirrorY = (b.CyDest < 0) != (b.CySrc < 0);
    std::int64_t sx = b.XSrc, sy = b.YSrc, scx = b.CxSrc, scy = b.CySrc;
    if (scx == 0 || scy == 0) return;
    if (scx < 0) sx += scx, scx = -scx;
    if (scy < 0) sy += scy, scy = -scy;
    // For bottom-up bitmaps, the source rectangle's y is turned into a row counted from the
    // image's top.
    if (b.BottomUp) sy = b.Image.height() - sy - scy; // rows count from the bottom of the bitmap
    // Only the part of the source inside the bitmap is drawn, onto the matching part of the destination.
    const std::int64_t ix0 = std::max<std::int64_t>(sx, 0), iy0 = std::max<std::int64_t>(sy, 0);
    const std::int64_t ix1 = std::min<std::int64_t>(sx + scx, b.Image.width());
    const std::int64_t iy1 = std::min<std::int64_t>(sy + scy, b.Image.height());
    if (ix1 <= ix0 || iy1 <= iy0) return;
    QRect destination = RectFromEdges(left, top, right, bottom);
    if (ix0 != sx || iy0 != sy || ix1 != sx + scx || iy1 != sy + scy) {
        // Example: sx -10, scx 110, an image 100 wide, and cx 220. Then ix0 = 0, ix1 = 100, kx =
        // 2, d0 = 20 and d1 = 220, so the bitmap lands on the right-hand 200 pixels.
        const double kx = double(cx) / double(scx), ky = double(cy) / double(scy);
        double d0 = (ix0 - sx) * kx, d1 = (ix1 - sx) * kx, e0 = (iy0 - sy) * ky, e1 = (iy1 - sy) * ky;
        // When mirrored, the kept part's offsets are measured from the opposite edge of the
        // destination.
        if (mirrorX) std::tie(d0, d1) = std::pair(double(cx) - d1, double(cx) - d0);
        if (mirrorY) std::tie(e0, e1) = std::pair(double(cy) - e1, double(cy) - e0);
        destination = RectFromEdges(ToInt(left + d0), ToInt(top + e0), ToInt(left + d1), ToInt(top + e1));
        if (destination.width() <= 0 || destination.height() <= 0) return;
    }
    const QRect source(static_cast<int>(ix0), static_cast<int>(iy0), static_cast<int>(ix1 - ix0),
                       static_cast<int>(iy1 - iy0));
    // A mirrored copy of just the source part is made, so the canvas always draws the image the
    // right way round.
    if (mirrorX || mirrorY) {
        const QImage part = b.Image.copy(source).mirrored(mirrorX, mirrorY);
        canvas.StretchBitmap(destination, part, part.rect(), b.Rop);
    } else {
        canvas.StretchBitmap(destination, b.Image, source, b.Rop);
    }
}

void EmfPlayer::PlayArc(const EmfRecordView& record) {
    const EmfReader r(record);
    const EmfRectL box = r.Rect(8);
    // The centre and radii are taken from the box in doubles, so extreme coordinates do not
    // overflow. A zero radius draws nothing.
    const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    const double rx = std::fabs(double(box.Right) - box.Left) / 2,
                 ry = std::fabs(double(box.Bottom) - box.Top) / 2;
    if (rx == 0 || ry == 0) return;
    // Parameter angles of the radials through the start and end points, counter-clockwise.
    auto angle = [&](std::size_t offset) {
        // Scaling each side by the other radius gives the ellipse's parameter angle, not the angle
        // of the raw point. Flipping y makes the angle run counter-clockwise as seen on the
        // device.
        return std::atan2((cy - r.I32(offset + 4)) * rx, (r.I32(offset) - cx) * ry);
    };
    const double a0 = angle(24), a1 = angle(32);
    double sweep = a1 - a0;
    // When the end radial equals or comes before the start radial, a full turn is added. Equal
    // radials give a whole ellipse.
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    points.clear();
    // A pie starts at the centre, so its polygon closes through it. A chord closes straight from
    // the arc's end back to its start.
    if (record.Type == EMR_PIE) points.emplace_back(ToInt(cx), ToInt(cy));
    ArcPoints(cx, cy, rx, ry, a0, sweep, points);
    if (record.Type == EMR_ARC)
        canvas.Polyline(points);
    else
        canvas.Polygon(points);
}

void EmfPlayer::PlayRoundRect(const EmfRecordView& record) {
    const EmfReader r(record);
    const EmfRectL box = r.Rect(8);
    const double left = std::min(box.Left, box.Right), right = std::max(box.Left, box.Right);
    const double top = std::min(box.Top, box.Bottom), bottom = std::max(box.Top, box.Bottom);
    // The corner ellipse's width and height sit at offsets 24 and 28. They are halved to radii and
    // capped at half the box's size.
    const double rx = std::min(std::fabs(double(r.I32(24))) / 2, (right - left) / 2);
    const double ry = std::min(std::fabs(double(r.I32(28))) / 2, (bottom - top) / 2);
    // A zero radius falls back to a plain rectangle with the record's own corner order.
    if (rx == 0 || ry == 0) {
        canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        return;
    }
    const double pi = std::numbers::pi;
    points.clear();
    // Four quarter arcs are drawn counter-clockwise as seen on the device: top right, top left,
    // bottom left, then bottom right. Each one ends where the next straight edge begins.
    ArcPoints(right - rx, top + ry, rx, ry, 0, pi / 2, points);
    ArcPoints(left + rx, top + ry, rx, ry, pi / 2, pi / 2, points);
    ArcPoints(left + rx, bottom - ry, rx, ry, pi, pi / 2, points);
    ArcPoints(right - rx, bottom - ry, rx, ry, 3 * pi / 2, pi / 2, points);
    canvas.Polygon(points);
}

void EmfPlayer::FillRegion(const EmfRecordView& record) {
    EmfRegionData region;
    if (!DecodeRegion(record, region, nullptr)) return;
    const Brush brush = canvas.CurrentBrush();
    if (record.Type == EMR_FILLRGN) {
        // Only a brush fills: the region's object must be one.
        const std::uint32_t index = region.BrushIndex;
        const std::uint32_t stock = index & ~EmfStockFlag;
        if (index & EmfStockFlag) {
            if (stock > NULL_BRUSH && stock != DC_BRUSH) return;
            canvas.SetBrush(Brush::Stock(static_cast<int>(stock)));
        } else if (index < objects.size() && std::holds_alternative<Brush>(objects[index])) {
            canvas.SetBrush(std::get<Brush>(objects[index]));
        } else {
            return;
        }
    }
    // Each rectangle is filled with the brush in force, and the caller's brush is then put back.
    for (const EmfRectL& rect : region.Rects) canvas.FillRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    canvas.SetBrush(brush);
}

// ---- entry points -------------------------------------------------------------------------------------

void PlayEmf(Canvas& canvas, const EmfDocument& document, const QRect& rect, bool clip,
             const EmfRecordFilter& filter) {
    if (rect.width() == 0 || rect.height() == 0 || document.Empty()) return;
    // When OverrideDC is set on this thread, it takes the place of the given canvas for the clip
    // and the drawing.
    Canvas& dc = OverrideDC ? *OverrideDC : canvas;
    const bool useClip = clip && !OldFamily();
    if (useClip) {
        const QTransform t = dc.LogicalToDevice();
        // The target rectangle is mapped to device units and pushed as the clip, so nothing is
        // drawn outside it.
        PushClip(dc, MappedRect(t, rect.left(), rect.top(), RightEdge(rect), BottomEdge(rect)));
    }
    {
        // The player lives in its own scope, so its destructor restores the canvas before PopClip.
        // Popping first would let the restore bring the pushed clip back.
        EmfPlayer player(dc, document, rect);
        player.PlayAll(filter);
    }
    if (useClip) PopClip(dc);
}

QRect FitRect(double widthToHeight, const QRect& rect) {
    const double w = rect.width(), h = rect.height();
    int left = rect.left(), top = rect.top(), right = RightEdge(rect), bottom = BottomEdge(rect);
    // A zero height, or a ratio that is not positive (NaN included), returns rect unchanged.
    if (h == 0 || !(widthToHeight > 0)) return rect;
    if (w / h >= widthToHeight) {
        // The side that is too long is trimmed equally at both ends. A 200 × 100 rect with ratio 1
        // gives c = 50, which leaves a 100-wide box in the middle.
        const int c = static_cast<int>(std::lrint((w - h * widthToHeight) / 2));
        left += c, right -= c;
    } else {
        const int c = static_cast<int>(std::lrint((h - w / widthToHeight) / 2));
        top += c, bottom -= c;
    }
    return RectFromEdges(left, top, right, bottom);
}

double EmfAspect(const EmfDocument& document) {
    if (document.Empty()) return 0;
    const EmfHeader& h = document.Header();
    // The frame gives the ratio when both of its sides are positive. Otherwise the inclusive
    // bounds are used, with 1 added to each side.
    const double fw = double(h.Frame.Right) - h.Frame.Left, fh = double(h.Frame.Bottom) - h.Frame.Top;
    if (fw > 0 && fh > 0) return fw / fh;
    const double bw = double(h.Bounds.Right) - h.Bounds.Left + 1,
                 bh = double(h.Bounds.Bottom) - h.Bounds.Top + 1;
    if (bw > 0 && bh > 0) return bw / bh;
    // Returns 0 when neither rectangle has positive sides. PlayEmfFitted then draws nothing.
    return 0;
}

QRect PlayEmfFitted(Canvas& canvas, const EmfDocument& document, const QRect& rect, bool clip,
                    const EmfRecordFilter& filter) {
    const double aspect = EmfAspect(document);
    // A document with no usable ratio draws nothing, and the function returns an empty rectangle.
    if (aspect <= 0) return QRect();
    const QRect fitted = FitRect(aspect, rect);
    PlayEmf(canvas, document, fitted, clip, filter);
    // Returns the rectangle actually drawn into, so callers can place other content around the
    // picture.
    return fitted;
}
