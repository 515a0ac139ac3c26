// TemfFrame: one metafile page on screen as a white sheet with a shadow, with zooming (zoom control, fit
// all, fit width, zoom box), panning, centring, scroll bars, a cursor read-out, margins, link areas and a
// document mode with page buttons. The sheet is measured in page units of a hundredth of a millimetre.
#pragma once

#include "ui/common/Frame.h"

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPainter;
class QScrollBar;
class QTimer;
class QToolButton;
class Temf;
class Tzoom;

// A clickable area of the page: millimetres, Top measured upwards from the sheet's bottom edge, the area
// spanning Top - Height to Top. Style: 0 not drawn, 1 tinted, 2 red dotted frame, 3 red line along its
// bottom.
struct TLink {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    int TargetPage = 0;
    int Style = 0;
    bool Enabled = true;
};

class TemfFrame : public TframeBase {
    Q_OBJECT
public:
    using Event = std::function<void(TemfFrame&)>;
    // The scale's limits, view pixels per page unit.
    static constexpr double MinScale = 0.0005;
    static constexpr double MaxScale = 4;

    explicit TemfFrame(QWidget* parent = nullptr);
    ~TemfFrame() override;

    // Components.
    QWidget* view = nullptr;
    QScrollBar* Hscroll = nullptr;
    QScrollBar* Vscroll = nullptr;
    QToolButton* InBut = nullptr;  // always hidden
    QToolButton* OutBut = nullptr; // always hidden
    QLabel* xyPanel = nullptr;
    QToolButton* BitBtn1 = nullptr;  // page up
    QToolButton* BitBtn2 = nullptr;  // page down
    QToolButton* BitBtn3 = nullptr;  // home
    QScrollBar* docScroll = nullptr; // no behaviour; hidden
    QToolButton* BitBtn4 = nullptr;  // no behaviour; hidden
    QToolButton* BitBtn5 = nullptr;  // no behaviour; hidden
    QToolButton* Button1 = nullptr;  // fit all
    QTimer* Timer1 = nullptr;        // the refit after a resize, 200 ms
    Tzoom* Zoom = nullptr;

    // State.
    QImage Buffer; // the view's size, twice that with DoubleSize
    int DownX = 0, DownY = 0, MouseX = 0, MouseY = 0;
    bool Dragging = false;
    int OriginX = 0, OriginY = 0; // page units
    std::string FileName;
    double Scale = 1; // view pixels per page unit
    bool Tracking = false;
    std::unique_ptr<Temf> PageMetafile;
    bool ShowCoordinates = false;
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0; // millimetres; 0 = no line
    bool FitWidthOnResize = false;
    bool DocumentMode = false;
    Event OnPageDown, OnPageUp, OnDragDone, OnHome;
    double CursorX = 0, CursorY = 0;     // millimetres, y upwards from the sheet's bottom edge
    int SheetWidth = 0, SheetHeight = 0; // page units; 0 = the picture's own size on loading
    std::vector<TLink> Links;
    Event OnLinkClick, OnLinkDblClick, OnMouseMoved;
    int HitPage = -1, HitIndex = -1;
    bool DoubleSize = false;
    int MouseMode = 0; // 0 a click centres, 1 drag a zoom box, 2 drag to pan

    // Shows a picture file; false (the frame empty, error set) when it cannot be read.
    bool LoadPage(const std::string& name, int frameSize, bool showCoordinates, std::string* error = nullptr);
    bool ShowFile(const std::string& name, std::string* error = nullptr);
    void ClosePicture();
    void SetScale(double s);
    void FitAll();
    void FitWidth();
    void ZoomBy(double factor);
    void ScrollToPercent(double p);
    void AddLink(int targetPage, int style, double left, double top, double width, double height);
    bool HitTest(bool fire);
    // The box between the press point and the current point: left, top (the larger y), width, height (mm).
    void DragBox(double& left, double& top, double& width, double& height) const;
    void FitFrameTo(int size);
    void Render();
    // In the unit (0 millimetres, 1 inches) with the decimals the resolution needs.
    static QString LengthText(double millimetres, int unitMode = 0, double resolution = 10000);

    // The mouse on the view (view pixels).
    void viewMouseDown(Qt::MouseButton button, int x, int y);
    void viewMouseMove(int x, int y);
    void viewMouseUp(Qt::MouseButton button, int x, int y);
    void viewClick();
    void viewDblClick();
    // Paints the buffer, the drag box, the links and the margins.
    void PaintView(QPainter& painter);

    // View pixel of a page point (mm) and back.
    QPoint ViewPoint(double x, double y) const;
    void PagePoint(int x, int y, double& pageX, double& pageY) const;
    bool HasPicture() const;

    // While a hold lives, Render only notes that it is due; the last hold to end renders once.
    class RenderHold {
    public:
        explicit RenderHold(TemfFrame& frame) : frame(frame) { ++frame.renderHeld; }
        ~RenderHold() {
            if (--frame.renderHeld == 0 && frame.renderDue) frame.Render();
        }
        RenderHold(const RenderHold&) = delete;
        RenderHold& operator=(const RenderHold&) = delete;

    private:
        TemfFrame& frame;
    };

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void Layout();
    void ViewResized();
    void ScrollMoved(QScrollBar* bar, int value);
    int SheetHeightOrPicture() const;
    int vscrollMax = 0, hscrollMax = 0;
    int renderHeld = 0;
    bool renderDue = false;
};
