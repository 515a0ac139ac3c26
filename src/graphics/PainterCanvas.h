// PainterCanvas: the Canvas drawn with QPainter on any paint device (image, window, printer, PDF, SVG).
#pragma once

#include "graphics/Canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <memory>
#include <optional>

// Draws in device pixels of the paint device (the painter's own coordinates): every primitive is mapped
// to device units by the canvas's mapping and drawn without antialiasing, so one logical pixel in the
// text mapping mode is one pixel of the device, lines end before their end point and rectangles and
// ellipses keep inside their right and bottom edges, as the metafile format expects.
//
// The mask mix mode (destination AND colour) is drawn exactly on devices with raster operations (a
// QImage, a window's backing store): directly with RasterOp_SourceAndDestination when the drawing has
// no transparent parts, else through a white layer that is ANDed onto the destination. Devices without
// raster operations (PDF, SVG, some printers) multiply instead where they can, else draw plainly.
// Text is drawn in the plain copy mode whatever the mix mode, like the platform's text output.
class PainterCanvas : public Canvas {
public:
    // Draws with a painter of its own on the device (begun here, ended by the destructor).
    explicit PainterCanvas(QPaintDevice* device);
    // Draws with the caller's active painter; the painter's own transform is the device space.
    explicit PainterCanvas(QPainter& painter);
    ~PainterCanvas() override;

    QPainter& Painter() { return *painter; }

    QSize DevicePixels() const override;
    QSizeF DeviceMillimetres() const override;
    int FontPixelsPerInch() const override;

    void FillPath() override;
    void StrokePath() override;
    void StrokeAndFillPath() override;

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

    Target DrawingTarget() const override;
    bool PlainPixelMapping() const override;
    const QImage* TargetImage() const override;
    bool DrawImage(const QRect& logical, const QImage& image, double opacity) override;

private:
    enum class Part { Fill, Stroke, Both };
    // Draws a device-unit shape with the current pen and/or brush under the mix mode and clip.
    void DrawShape(const QPainterPath& shape, Part part);
    // The same for geometry drawn by a painter call with the painter's pen and brush.
    // `area` is a QRectF, QPolygonF or QPainterPath holding the geometry.
    template <class Area, class Geometry> void DrawWith(const Area& area, Part part, Geometry&& geometry);
    void DrawPolyline(const QPolygonF& line);
    // Paints by `draw` under the current mix mode; `bounds()` gives a rectangle holding everything it
    // touches (device units), asked for only when drawing through a layer.
    template <class Bounds, class Draw> void Mixed(Bounds&& bounds, bool opaque, Draw&& draw);
    void ReadEngineFeatures();
    std::optional<QRectF> InsideBox(int left, int top, int right, int bottom) const;
    // A box figure (a rectangle or an ellipse): added to the open path, or drawn as a shape when the
    // transform turns it; otherwise the box inside the edges for the painter to draw.
    using DeviceFigure = QPainterPath (Canvas::*)(int, int, int, int) const;
    std::optional<QRectF> BoxToPaint(int left, int top, int right, int bottom, DeviceFigure figure);
    void ApplyClip();
    QPen DevicePen(Colour colour, bool forBackground) const;
    QBrush DeviceBrush() const;
    bool PenOpaque() const;
    bool BrushOpaque() const;
    double PenDeviceWidth() const;

    std::unique_ptr<QPainter> ownPainter;
    QPainter* painter = nullptr;
    bool rasterOps = false;
    bool blendModes = false;
    bool clipApplied = false;
    QPainterPath appliedClip;
    // The font of the last text drawn and its metrics: text recorded letter by letter draws one record per
    // letter, mostly in the same font, and resolving a font is the costly part of drawing a letter.
    struct TextFont {
        Font logical;
        double scale;
        QFont font;
        QFontMetricsF metrics;
    };
    std::optional<TextFont> textFont;
};
