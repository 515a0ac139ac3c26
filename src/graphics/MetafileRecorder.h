// The metafile recorder: Temf owns one picture measured in millimetres and hands out TmyCanvas, whose unit
// is a tenth of a millimetre and which writes text letter by letter at positions it measures itself.
#pragma once

#include "graphics/EmfCanvas.h"
#include "graphics/EmfDocument.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <memory>
#include <string>
#include <vector>

// The width of text.left(k) in the font, rounded, for k from 1 to the text's length less one (widths[0] is
// 0), from one shaping of the whole text: true only when that gives exactly what shaping each prefix alone
// gives (one glyph of the font's own per character, left to right, kerning off in the font); false, with
// widths untouched, when each prefix has to be measured alone.
bool PrefixWidthsFromOneShaping(const QFont& font, const QString& text, std::vector<int>& widths);

// A canvas that keeps state and measures text but draws nothing: the reference canvas of a recording,
// standing for the screen the recording is made against.
class MeasuringCanvas : public Canvas {
public:
    explicit MeasuringCanvas(const EmfReferenceDevice& device) : device(device) {}

    QSize DevicePixels() const override { return device.pixels; }
    QSizeF DeviceMillimetres() const override { return device.millimetres; }
    int FontPixelsPerInch() const override { return device.fontPixelsPerInch; }

    void FillPath() override { path = QPainterPath(); }
    void StrokePath() override { path = QPainterPath(); }
    void StrokeAndFillPath() override { path = QPainterPath(); }
    void LineTo(int x, int y) override { state.position = QPoint(x, y); }
    void Polyline(const std::vector<QPoint>&) override {}
    void PolylineTo(const std::vector<QPoint>& points) override {
        if (!points.empty()) state.position = points.back();
    }
    void PolyBezier(const std::vector<QPoint>&) override {}
    void PolyBezierTo(const std::vector<QPoint>&) override {}
    void Polygon(const std::vector<QPoint>&) override {}
    void PolyPolygon(const std::vector<std::vector<QPoint>>&) override {}
    void PolyPolyline(const std::vector<std::vector<QPoint>>&) override {}
    void Rectangle(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void FillRect(int, int, int, int) override {}
    void ExtTextOut(int, int, std::uint32_t, const QRect&, const QString&, const std::vector<int>&) override {
    }
    void StretchBitmap(const QRect&, const QImage&, const QRect&, std::uint32_t) override {}
    using Canvas::StretchBitmap;
    void Comment(const QByteArray&) override {}

private:
    EmfReferenceDevice device;
};

// The recording canvas: an EmfCanvas in the anisotropic mapping where 2540 units are ten inches of the
// reference device, so one unit is 0.1 mm (y downwards, or upwards from the bottom edge with YUp).
class TmyCanvas : public EmfCanvas {
public:
    TmyCanvas(const EmfReferenceDevice& device, const QRect& frameHundredthsMm, const QString& description,
              double widthMm, double heightMm, bool yUp);

    // (0, 0) to (round(WidthMm x 10), round(HeightMm x 10)): left, top, right, bottom.
    const QRect& DrawingExtent() const { return drawingExtent; }
    double UnitsPerMm() const { return unitsPerMm; }
    MeasuringCanvas& Reference() { return reference; }

    // round(mm x 10), halves to the even neighbour.
    int MmToUnits(double mm) const;
    // Width and height of the text in canvas units, measured at ten times the font size.
    QSize TextExtentUnits(const QString& text);
    int TextWidthUnits(const QString& text) { return TextExtentUnits(text).width(); }
    // Writes the text one character at a time at measured positions, by the reference canvas's
    // horizontal alignment; the canvas keeps the alignment it had.
    void TextAt(int x, int y, const QString& text);
    // The same along the direction angle (tenths of a degree); the font's own rotation is the caller's.
    void TextAtAngle(int x, int y, const QString& text, int angle);
    // Sets the text alignment of the canvas and of its reference canvas.
    void SetTextAlignBoth(std::uint32_t flags);
    // The rectangle's outline as one open line of five points, so nothing is filled.
    void RectOutline(int x1, int y1, int x2, int y2);

private:
    // The reference canvas takes the canvas's font at ten times its point size.
    void PrepareReference();
    // Widths of text.left(k) on the reference canvas (ten times the canvas size), in its logical units,
    // for k from 0 to the text's length less one.
    std::vector<int> ReferencePrefixWidths(const QString& text);

    QRect drawingExtent;
    double unitsPerMm = 10;
    MeasuringCanvas reference;
};

// The recorder. Idle (no canvas) or recording (canvas handed out): Canvas starts a recording, Finish,
// SaveToFile and Restart end it. The finished picture stays until Restart, LoadFromFile or destruction.
class Temf {
public:
    Temf();
    ~Temf();
    Temf(const Temf&) = delete;
    Temf& operator=(const Temf&) = delete;

    bool PixelSized = false; // sizes apply as pixels at 11.7 pixels per millimetre
    QString Description;     // when not empty, the header says "Qor" and this
    bool YUp = false;        // the canvas's y axis points up from the bottom edge

    double WidthMm() const { return widthMm; }
    double HeightMm() const { return heightMm; }
    int WidthPx() const { return widthPx; }
    int HeightPx() const { return heightPx; }
    void SetWidthMm(double mm);
    void SetHeightMm(double mm);

    // The recording canvas, made on first use after creation, Restart or Finish.
    TmyCanvas& Canvas();
    bool Recording() const { return canvas != nullptr; }
    // Ends any recording, empties the picture and applies the size again.
    void Restart();
    // Completes the recording (the picture becomes the finished document). Nothing when idle.
    void Finish();

    // Finish, then write the picture as an EMF file (whole and atomically).
    bool SaveToFile(const std::string& fileName, std::string& error);
    // Reads an EMF file; sizes from its frame. On failure the old picture stays and error says why.
    bool LoadFromFile(const std::string& fileName, std::string& error);

    // Plays the picture stretched into the rectangle (logical units of the target), clipped to it.
    void Draw(::Canvas& target, const QRect& rect);
    // Plays it into the largest centred part of the rectangle with the picture's proportions and gives
    // that part back in out. Nothing (out untouched) when HeightMm is not above 0.
    void DrawFitted(::Canvas& target, const QRect& rect, QRect& out);

    const EmfDocument& Document() const { return document; }
    const EmfReferenceDevice& ReferenceDevice() const { return device; }

private:
    void ApplySize();
    int MmHundredthsWidth() const { return mmWidth; }

    EmfReferenceDevice device;
    std::unique_ptr<TmyCanvas> canvas;
    double widthMm = 0, heightMm = 0;
    int widthPx = 0, heightPx = 0;
    int mmWidth = 0, mmHeight = 0; // the physical size in hundredths of a millimetre
    EmfDocument document;
};

// (screen width in mm / width in pixels) / (screen height in mm / height in pixels), measured once;
// 1 without a screen.
double ScreenPixelAspect();
