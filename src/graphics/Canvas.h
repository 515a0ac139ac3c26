// Canvas: the device-context layer every picture is drawn through (state, mapping, clip, paths, primitives).
#pragma once

#include "foundation/Colour.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// How the layer is organised
// --------------------------
// A Canvas is a device context in the enhanced-metafile sense. It keeps the drawing state (pen, brush,
// font, text and background colours, background mode, text alignment, mix mode, fill mode, current
// position, mapping, world transform, clip, open path) and offers the primitives the views use.
//
// Objects are values, not handles: SetPen/SetBrush/SetFont select a description. A backend that needs
// handles makes them itself: EmfCanvas writes a create/select/delete sequence only when the selected
// description changes (and a select of the stock object when the description is a stock object); the
// player keeps the file's own handle table and calls SetPen/SetBrush/SetFont when a handle is selected.
// "Select a new brush and release the old one" is therefore one SetBrush call.
//
// Every numeric value below is the value the metafile format uses for the same thing, so a backend that
// writes or reads records converts without tables.
//
// Coordinates are integers in logical units. Logical units go through the world transform to page
// units and through the window/viewport mapping to device units (pixels of the device; for EmfCanvas the
// pixels of its reference device). Rectangles given as (left, top, right, bottom) exclude the right and
// bottom edges, as in the metafile format; a QRect parameter is used only for its four edges the same way
// (use RectFromEdges to build one).
//
// The base class stores the state and does the bookkeeping that every backend shares (mapping, save and
// restore, current position). Overrides of the virtual setters call the base setter first.

// ---- values -------------------------------------------------------------------------------------------

enum class PenStyle : std::uint32_t {
    Solid = 0,
    Dash = 1,       // 18 on, 6 off (device pixels)
    Dot = 2,        // 3 on, 3 off
    DashDot = 3,    // 9, 6, 3, 6
    DashDotDot = 4, // 9, 3, 3, 3, 3, 3
    Null = 5,
    InsideFrame = 6,
    Alternate = 8, // every other pixel (cosmetic extended pens only)
};

enum class PenEndCap : std::uint32_t { Round = 0x000, Square = 0x100, Flat = 0x200 };
enum class PenJoin : std::uint32_t { Round = 0x0000, Bevel = 0x1000, Miter = 0x2000 };

// Stock object numbers (the selectable built-in objects).
enum StockObject : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
    DC_BRUSH = 18,
    DC_PEN = 19,
};

// A pen. A plain pen (extended = false) is the classic pen: width 0 or 1 draws one device pixel whatever
// the mapping, a width above 1 is mapped like a horizontal length and styled (dotted...) pens of width
// above 1 draw solid. An extended pen (extended = true) has caps and joins; geometric extended pens
// scale their width with the mapping, cosmetic ones are one pixel wide.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0; // logical units
    Colour colour = 0;
    bool extended = false;
    bool geometric = false; // extended pens only
    PenEndCap cap = PenEndCap::Round;
    PenJoin join = PenJoin::Round;
    int stock = -1; // the stock object this pen stands for, or -1

    static Pen Solid(Colour colour, int width = 0) { return Styled(PenStyle::Solid, colour, width); }
    static Pen Styled(PenStyle style, Colour colour, int width = 0) {
        Pen pen;
        pen.style = style, pen.width = width, pen.colour = colour;
        return pen;
    }
    static Pen Geometric(PenStyle style, int width, Colour colour, PenEndCap cap = PenEndCap::Round,
                         PenJoin join = PenJoin::Round) {
        Pen pen = Styled(style, colour, width);
        pen.extended = pen.geometric = true, pen.cap = cap, pen.join = join;
        return pen;
    }
    static Pen Stock(int stockObject); // WHITE_PEN, BLACK_PEN, NULL_PEN
    static Pen Null() { return Stock(NULL_PEN); }
    static Pen Black() { return Stock(BLACK_PEN); }
    static Pen White() { return Stock(WHITE_PEN); }
    bool IsNull() const { return style == PenStyle::Null; }
    bool operator==(const Pen&) const = default;
};

enum class BrushStyle : std::uint32_t {
    Solid = 0,
    Null = 1,    // "clear" brush: fills nothing
    Hatched = 2, // 8 x 8 device-pixel hatch in the brush colour; gaps per background mode
    Pattern = 3, // two-colour bitmap: pixels of colour index 0 take the text colour, index 1 the background
    DibPattern = 5, // colour bitmap used as it is
};

enum class HatchStyle : std::uint32_t {
    Horizontal = 0,
    Vertical = 1,
    FDiagonal = 2, // top-left to bottom-right
    BDiagonal = 3, // bottom-left to top-right
    Cross = 4,
    DiagCross = 5,
};

// A brush. Pattern bitmaps repeat from the device origin (brush origin 0, 0), one bitmap pixel to one
// device pixel, whatever the mapping.
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Colour colour = 0xFFFFFF;
    HatchStyle hatch = HatchStyle::Horizontal;
    QImage pattern; // Pattern: QImage::Format_Mono; DibPattern: any format
    int stock = -1;

    static Brush Solid(Colour colour) {
        Brush brush;
        brush.colour = colour;
        return brush;
    }
    static Brush Hatched(HatchStyle hatch, Colour colour) {
        Brush brush;
        brush.style = BrushStyle::Hatched, brush.colour = colour, brush.hatch = hatch;
        return brush;
    }
    static Brush TwoColourPattern(const QImage& bitmap); // converted to Format_Mono (dark pixels index 0)
    static Brush ImagePattern(const QImage& image) {
        Brush brush;
        brush.style = BrushStyle::DibPattern, brush.colour = 0, brush.pattern = image;
        return brush;
    }
    static Brush Stock(int stockObject); // WHITE_BRUSH ... NULL_BRUSH
    static Brush Null() { return Stock(NULL_BRUSH); }
    static Brush White() { return Stock(WHITE_BRUSH); }
    static Brush Black() { return Stock(BLACK_BRUSH); }
    bool IsNull() const { return style == BrushStyle::Null; }
    bool operator==(const Brush& other) const {
        return style == other.style && colour == other.colour && hatch == other.hatch &&
               stock == other.stock && pattern == other.pattern;
    }
};

// A font, as the logical font description of the metafile format. height < 0: character height (the
// em size) in logical units; height > 0: cell height (ascent + descent); 0: a default size.
// escapement and orientation are tenths of a degree, counter-clockwise on the device.
struct Font {
    QString face = QStringLiteral("Arial");
    int height = 0;
    int width = 0; // average character width, 0 = natural
    int escapement = 0;
    int orientation = 0;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = 1; // DEFAULT_CHARSET
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    int stock = -1;

    static Font Stock(int stockObject); // SYSTEM_FONT, DEFAULT_GUI_FONT ...: "Arial", small
    bool operator==(const Font&) const = default;
};

// Text alignment flags (combine one horizontal and one vertical part).
enum TextAlignFlags : std::uint32_t {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_RTLREADING = 256,
    TA_HORIZONTAL_MASK = 6,
    TA_VERTICAL_MASK = 24,
};

enum class BkMode : int { Transparent = 1, Opaque = 2 };

// Mix modes (binary raster operations) of pens and brushes. Copy and Mask are drawn exactly; the others
// are kept and recorded but drawn as Copy (NotCopy draws the inverted colour; Nop draws nothing).
enum class MixMode : int {
    Black = 1,
    NotMergePen = 2,
    MaskNotPen = 3,
    NotCopyPen = 4,
    MaskPenNot = 5,
    Not = 6,
    XorPen = 7,
    NotMaskPen = 8,
    MaskPen = 9, // destination AND colour
    NotXorPen = 10,
    Nop = 11,
    MergeNotPen = 12,
    CopyPen = 13, // plain copy
    MergePenNot = 14,
    MergePen = 15,
    White = 16,
};

enum class FillMode : int { Alternate = 1, Winding = 2 };

enum class MapMode : int {
    Text = 1,      // one logical unit = one device pixel, y down
    LoMetric = 2,  // 0.1 mm, y up
    HiMetric = 3,  // 0.01 mm, y up
    LoEnglish = 4, // 0.01 inch, y up
    HiEnglish = 5, // 0.001 inch, y up
    Twips = 6,     // 1/1440 inch, y up
    Isotropic = 7, // window/viewport with equal units on both axes
    Anisotropic = 8,
};

// How a new clip combines with the current one (region combination modes).
enum class ClipMode : int { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// World transform modification modes.
enum class WorldMode : int { Identity = 1, LeftMultiply = 2, RightMultiply = 3, Set = 4 };

// ExtTextOut options.
enum TextOutOptions : std::uint32_t {
    ETO_OPAQUE = 0x0002,
    ETO_CLIPPED = 0x0004,
    ETO_GLYPH_INDEX = 0x0010,
    ETO_RTLREADING = 0x0080,
    ETO_PDY = 0x2000,
};

// Stretch modes for bitmaps.
enum class StretchMode : int { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3, Halftone = 4 };

// Raster operations for bitmaps and pattern fills.
enum RasterOp : std::uint32_t {
    SRCCOPY = 0x00CC0020,
    SRCAND = 0x008800C6,
    SRCPAINT = 0x00EE0086,
    PATCOPY = 0x00F00021,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

// The edges of a rectangle are held within +-(2^30 - 1): edges of a damaged file at the ends of int would
// overflow QRect's own arithmetic (its width, its test for a null rectangle).
inline constexpr int MaxRectEdge = (1 << 30) - 1;
inline QRect RectFromEdges(int left, int top, int right, int bottom) {
    const auto held = [](int edge) { return std::clamp(edge, -MaxRectEdge, MaxRectEdge); };
    return QRect(QPoint(held(left), held(top)), QPoint(held(right) - 1, held(bottom) - 1));
}
// The exclusive right and bottom edges of a QRect built by RectFromEdges (held within int).
inline int RightEdge(const QRect& r) {
    return int(std::clamp<long long>((long long)r.right() + 1, INT_MIN, INT_MAX));
}
inline int BottomEdge(const QRect& r) {
    return int(std::clamp<long long>((long long)r.bottom() + 1, INT_MIN, INT_MAX));
}

// The colour value as a Qt colour (opaque).
QColor ToQColor(Colour colour);
Colour FromQColor(const QColor& colour);

// ---- the state ---------------------------------------------------------------------------------------

struct CanvasState {
    Pen pen = Pen::Black();
    Brush brush = Brush::White();
    Font font = Font::Stock(SYSTEM_FONT);
    Colour textColour = 0;
    Colour bkColour = 0xFFFFFF;
    BkMode bkMode = BkMode::Opaque;
    std::uint32_t textAlign = TA_LEFT | TA_TOP;
    MixMode mixMode = MixMode::CopyPen;
    FillMode fillMode = FillMode::Alternate;
    StretchMode stretchMode = StretchMode::BlackOnWhite;
    QPoint position;    // current position, logical units
    QPoint brushOrigin; // device units

    MapMode mapMode = MapMode::Text;
    QPoint windowOrg;
    QSize windowExt{1, 1};
    QPoint viewportOrg;
    QSize viewportExt{1, 1};
    QTransform world; // logical -> page

    bool clipped = false;
    QPainterPath clip; // device units; meaningful when clipped
};

// ---- the canvas --------------------------------------------------------------------------------------

class Canvas {
public:
    Canvas() = default;
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Device facts: size in pixels and millimetres (for the fixed-unit mapping modes and for point sizes).
    virtual QSize DevicePixels() const = 0;
    virtual QSizeF DeviceMillimetres() const = 0;
    // Logical dots per inch used to turn a font's point size into a height (size x dpi / 72).
    virtual int FontPixelsPerInch() const = 0;

    // -- objects and attributes
    virtual void SetPen(const Pen& pen);
    virtual void SetBrush(const Brush& brush);
    virtual void SetFont(const Font& font);
    virtual void SetTextColour(Colour colour);
    virtual void SetBkColour(Colour colour);
    virtual void SetBkMode(BkMode mode);
    virtual void SetTextAlign(std::uint32_t flags);
    virtual void SetMixMode(MixMode mode);
    virtual void SetFillMode(FillMode mode);
    virtual void SetStretchMode(StretchMode mode);
    virtual void SetBrushOrigin(QPoint origin);

    // Font size in points: height = -round(points x FontPixelsPerInch / 72), halves away from zero.
    void SetFontSize(int points);
    int FontSize() const; // back from the height, as above

    const Pen& CurrentPen() const { return state.pen; }
    const Brush& CurrentBrush() const { return state.brush; }
    const Font& CurrentFont() const { return state.font; }
    Colour TextColour() const { return state.textColour; }
    Colour BkColour() const { return state.bkColour; }
    BkMode CurrentBkMode() const { return state.bkMode; }
    std::uint32_t TextAlign() const { return state.textAlign; }
    MixMode CurrentMixMode() const { return state.mixMode; }
    FillMode CurrentFillMode() const { return state.fillMode; }
    QPoint Position() const { return state.position; }
    const CanvasState& State() const { return state; }

    // -- mapping
    virtual void SetMapMode(MapMode mode);
    virtual void SetWindowOrg(int x, int y);
    virtual void SetWindowExt(int cx, int cy);
    virtual void SetViewportOrg(int x, int y);
    virtual void SetViewportExt(int cx, int cy);
    virtual void SetWorldTransform(const QTransform& transform);
    virtual void ModifyWorldTransform(const QTransform& transform, WorldMode mode);
    MapMode CurrentMapMode() const { return state.mapMode; }
    QPoint WindowOrg() const { return state.windowOrg; }
    QSize WindowExt() const { return state.windowExt; }
    QPoint ViewportOrg() const { return state.viewportOrg; }
    QSize ViewportExt() const { return state.viewportExt; }
    const QTransform& WorldTransform() const { return state.world; }
    QTransform PageToDevice() const;    // window/viewport mapping alone
    QTransform LogicalToDevice() const; // world, then window/viewport
    QPointF ToDevice(QPointF logical) const { return LogicalToDevice().map(logical); }

    // -- save and restore: SaveDC gives the new depth; RestoreDC(n) with n > 0 returns to depth n - 1
    // (the state saved by the n-th save), n < 0 pops -n states. Returns false when there is no such state.
    virtual int SaveDC();
    virtual bool RestoreDC(int n);
    int SaveDepth() const { return int(saved.size()); }

    // -- clip (each combines with the current clip)
    virtual void IntersectClipRect(int left, int top, int right, int bottom); // logical units
    virtual void ExcludeClipRect(int left, int top, int right, int bottom);
    // A region of device rectangles; ClipMode::Copy with no rectangles removes the clip.
    virtual void SelectClipRegion(const std::vector<QRect>& deviceRects, ClipMode mode);
    virtual void SelectClipPath(ClipMode mode); // the closed path becomes the clip; the path is used up
    void RemoveClip() { SelectClipRegion({}, ClipMode::Copy); }
    bool IsClipped() const { return state.clipped; }
    const QPainterPath& ClipPath() const { return state.clip; } // device units

    // -- paths: between BeginPath and EndPath the drawing primitives add to the path instead of drawing
    // (text adds nothing); FillPath, StrokePath, StrokeAndFillPath and SelectClipPath use it up.
    virtual void BeginPath();
    virtual void EndPath();
    virtual void CloseFigure();
    virtual void AbortPath();
    virtual void FillPath() = 0;
    virtual void StrokePath() = 0;
    virtual void StrokeAndFillPath() = 0;
    bool InPath() const { return pathOpen; }

    // -- primitives (logical units). Polygons close themselves and are filled with the current brush
    // by the current fill mode and outlined with the current pen; rectangles and ellipses exclude their
    // right and bottom edges like the metafile format.
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y) = 0; // from the current position, the end point not drawn
    virtual void Polyline(const std::vector<QPoint>& points) = 0;
    virtual void PolylineTo(const std::vector<QPoint>& points) = 0;
    virtual void PolyBezier(const std::vector<QPoint>& points) = 0; // 1 + 3n points
    virtual void PolyBezierTo(const std::vector<QPoint>& points) = 0;
    virtual void Polygon(const std::vector<QPoint>& points) = 0;
    virtual void PolyPolygon(const std::vector<std::vector<QPoint>>& polygons) = 0;
    virtual void PolyPolyline(const std::vector<std::vector<QPoint>>& lines) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Fills the rectangle with the current brush, no outline (a pattern fill).
    virtual void FillRect(int left, int top, int right, int bottom) = 0;

    // Text at (x, y) by the current alignment, font, text colour and background mode. dx, when given,
    // holds one advance per character (logical units); options and the rectangle as in ExtTextOut.
    virtual void ExtTextOut(int x, int y, std::uint32_t options, const QRect& rect, const QString& text,
                            const std::vector<int>& dx) = 0;
    void TextOut(int x, int y, const QString& text) { ExtTextOut(x, y, 0, QRect(), text, {}); }
    // Text size in logical units for the current font (width of the advances, height of the cell).
    virtual QSize TextExtent(const QString& text) const;
    // The height TextExtent gives any text in the current font, without measuring one.
    int TextHeight() const;

    // The source rectangle of the image (pixels) stretched onto the destination rectangle (logical).
    virtual void StretchBitmap(const QRect& destination, const QImage& image, const QRect& source,
                               std::uint32_t rop = SRCCOPY) = 0;
    void StretchBitmap(const QRect& destination, const QImage& image) {
        StretchBitmap(destination, image, image.rect());
    }

    // A comment: recorded by metafile backends, ignored by the others.
    virtual void Comment(const QByteArray& data) = 0;

    // -- what the device can do, for pictures that compose layers (so that they never ask for a backend)
    // Where the drawing lands: pixels (an image in memory, a window), a vector page (PDF, SVG, a printer)
    // or a recording of records. Only pixel targets combine colours bit by bit in the mask mix mode.
    enum class Target { Pixels, Vector, Recording };
    virtual Target DrawingTarget() const { return Target::Recording; }
    // Whether DrawImage can lay an image translucently over what is drawn (not into a recording).
    bool CanBlend() const { return DrawingTarget() != Target::Recording; }
    // Whether logical units land on device pixels one to one (the mapping moves them at most).
    virtual bool PlainPixelMapping() const { return LogicalToDevice().type() <= QTransform::TxTranslate; }
    // The image the drawing lands in, when it is one in memory whose pixels are the device units (no
    // transform of the painter's own); else null. Pictures copy a layer from it instead of drawing again.
    virtual const QImage* TargetImage() const { return nullptr; }
    // Draws the whole image onto the logical rectangle at an opacity from 0 to 1, under the clip, laid over
    // what is there; false, with nothing drawn, when the device cannot blend.
    virtual bool DrawImage(const QRect& logical, const QImage& image, double opacity) {
        (void)logical, (void)image, (void)opacity;
        return false;
    }

protected:
    // Keeps the viewport extent of the isotropic mode in proportion to the window extent.
    void AdjustIsotropic();
    // Combines a device-unit path with the clip.
    void CombineClip(const QPainterPath& devicePath, ClipMode mode);
    // Geometry in device units shared by the backends (and used to collect the open path).
    QPolygonF DevicePoints(const std::vector<QPoint>& points) const;
    QPainterPath DeviceRect(int left, int top, int right, int bottom) const;
    QPainterPath DeviceEllipse(int left, int top, int right, int bottom) const;
    QPainterPath DeviceBeziers(QPointF start, const std::vector<QPoint>& points) const;
    // Adds a figure to the open path (device units); an open figure continues from the current position.
    void PathAdd(const QPainterPath& figure);
    void PathLineTo(QPointF device);
    // The QFont for measuring text of the current font at one pixel per logical unit (height 10x with
    // scale 10, etc.). The character height is |height| for negative heights.
    static QFont MeasuringFont(const Font& font, double scale = 1.0);
    // The metrics of MeasuringFont (the current font), kept while the font stays: text is measured and
    // recorded letter by letter, and resolving a font is the costly part of a letter.
    const QFontMetricsF& CurrentFontMetrics() const;

    CanvasState state;
    std::vector<CanvasState> saved;
    bool pathOpen = false;
    bool figureOpen = false; // the open path has a figure that line segments continue
    QPainterPath path;       // the open or ended path, device units

private:
    mutable std::optional<std::pair<Font, QFontMetricsF>> currentFontMetrics;
};
