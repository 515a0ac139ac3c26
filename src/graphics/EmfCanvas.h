// EmfCanvas: the Canvas recorded as enhanced-metafile records (a file other programs read).
#pragma once

#include "graphics/Canvas.h"
#include "graphics/EmfRecords.h"

#include <array>
#include <functional>

// The device a recording is made against: its pixels are the device units of the file (bounds, clip
// regions), its physical size goes into the header, its dots per inch turn point sizes into heights.
struct EmfReferenceDevice {
    QSize pixels{1920, 1080};
    QSizeF millimetres{508.0, 285.75}; // 96 dots per inch
    int fontPixelsPerInch = 96;

    // The primary screen (sizes and logical resolution), or the values above without one.
    static EmfReferenceDevice Screen();
    double PixelsPerMm() const { return pixels.width() / millimetres.width(); }
};

// Records every state change and primitive as the matching record. State setters write a record only
// when the value changes; pens, brushes and fonts are created, selected and deleted as needed (stock
// objects are selected by their stock number), objects still selected in a saved state live on until
// that state is restored. Coordinates that fit in 16 bits use the 16-bit poly records.
//
// FillRect is recorded as a pattern blit (BITBLT with PATCOPY and no source bitmap); a two-colour
// pattern brush as CREATEMONOBRUSH, a colour pattern as CREATEDIBPATTERNBRUSHPT, bitmaps as STRETCHDIBITS
// with a 32-bit bottom-up bitmap; text as EXTTEXTOUTW with one advance per character (measured when
// the caller gives none).
class EmfCanvas : public Canvas {
public:
    // frame: the picture's frame in hundredths of a millimetre (left, top, right, bottom); an empty rect
    // means the frame of what was drawn. description: "creator\0title\0\0" or empty (EmfDescription).
    explicit EmfCanvas(const EmfReferenceDevice& device = EmfReferenceDevice::Screen(),
                       const QRect& frameHundredthsMm = QRect(), const QString& description = QString());

    // Completes the recording: the header, every record and the end-of-file record. The canvas records
    // nothing more afterwards.
    QByteArray Finish();
    bool Finished() const { return finished; }
    const EmfReferenceDevice& Device() const { return device; }

    QSize DevicePixels() const override { return device.pixels; }
    QSizeF DeviceMillimetres() const override { return device.millimetres; }
    int FontPixelsPerInch() const override { return device.fontPixelsPerInch; }

    void SetPen(const Pen& pen) override;
    void SetBrush(const Brush& brush) override;
    void SetFont(const Font& font) override;
    void SetTextColour(Colour colour) override;
    void SetBkColour(Colour colour) override;
    void SetBkMode(BkMode mode) override;
    void SetTextAlign(std::uint32_t flags) override;
    void SetMixMode(MixMode mode) override;
    void SetFillMode(FillMode mode) override;
    void SetStretchMode(StretchMode mode) override;
    void SetBrushOrigin(QPoint origin) override;

    void SetMapMode(MapMode mode) override;
    void SetWindowOrg(int x, int y) override;
    void SetWindowExt(int cx, int cy) override;
    void SetViewportOrg(int x, int y) override;
    void SetViewportExt(int cx, int cy) override;
    void SetWorldTransform(const QTransform& transform) override;
    void ModifyWorldTransform(const QTransform& transform, WorldMode mode) override;

    int SaveDC() override;
    bool RestoreDC(int n) override;

    void IntersectClipRect(int left, int top, int right, int bottom) override;
    void ExcludeClipRect(int left, int top, int right, int bottom) override;
    void SelectClipRegion(const std::vector<QRect>& deviceRects, ClipMode mode) override;
    void SelectClipPath(ClipMode mode) override;

    void BeginPath() override;
    void EndPath() override;
    void CloseFigure() override;
    void AbortPath() override;
    void FillPath() override;
    void StrokePath() override;
    void StrokeAndFillPath() override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const std::vector<QPoint>& points) override;
    void PolylineTo(const std::vector<QPoint>& points) override;
    void PolyBezier(const std::vector<QPoint>& points) override;
    void PolyBezierTo(const std::vector<QPoint>& points) override;
    void Polygon(const std::vector<QPoint>& points) override;
    void PolyPolygon(const std::vector<std::vector<QPoint>>& polygons) override;
    void PolyPolyline(const std::vector<std::vector<QPoint>>& lines) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void ExtTextOut(int x, int y, std::uint32_t options, const QRect& rect, const QString& text,
                    const std::vector<int>& dx) override;
    void StretchBitmap(const QRect& destination, const QImage& image, const QRect& source,
                       std::uint32_t rop = SRCCOPY) override;
    using Canvas::StretchBitmap;
    void Comment(const QByteArray& data) override;

private:
    // The recorded use of the path (fill, stroke or both) with its bounds; the path is used up.
    void UsePath(std::uint32_t type, bool stroked);
    // Object handles: which object of each kind is selected, as a handle of the file.
    enum Kind { PenKind, BrushKind, FontKind };
    using Selection = std::array<std::uint32_t, 3>;

    bool Recording() const { return !finished; }
    void Simple(std::uint32_t type, std::uint32_t value);
    void PointRecord(std::uint32_t type, int x, int y);
    std::uint32_t NewHandle();
    void AddRef(std::uint32_t handle);
    void Release(std::uint32_t handle);
    void Select(Kind kind, std::uint32_t handle);
    void SelectObject(Kind kind, int stock, const std::function<void(std::uint32_t)>& write);
    void WritePenObject(std::uint32_t handle, const Pen& pen);
    void WriteBrushObject(std::uint32_t handle, const Brush& brush);
    void WriteFontObject(std::uint32_t handle, const Font& font);
    void WriteTransform(const QTransform& t);
    // Poly records: the 16-bit form when every coordinate fits.
    void Poly(std::uint32_t type16, std::uint32_t type32, const std::vector<QPoint>& points);
    void PolyPoly(std::uint32_t type16, std::uint32_t type32, const std::vector<std::vector<QPoint>>& shapes);
    void WriteDib(const QImage& image, std::uint32_t& headerSize, std::uint32_t& bitsSize,
                  QByteArray& bytes) const;
    // Extends the drawn bounds by device points, widened by the pen.
    void Touch(const QPolygonF& devicePoints, bool withPen);
    void TouchRect(int left, int top, int right, int bottom, bool withPen);
    // A closed figure: added to the open path, or else extends the drawn bounds.
    void AddClosedShape(const QPolygonF& devicePoints);
    void WriteBoundsOf(const QPolygonF& devicePoints);

    EmfReferenceDevice device;
    QRect frame;
    QString description;
    EmfWriter writer;
    bool finished = false;
    Selection selected{EmfStockFlag | BLACK_PEN, EmfStockFlag | WHITE_BRUSH, EmfStockFlag | SYSTEM_FONT};
    std::vector<Selection> savedSelections;
    std::vector<int> references; // per handle; 0 = free (index 0 is never used)
    QRectF drawn;                // device units
};
