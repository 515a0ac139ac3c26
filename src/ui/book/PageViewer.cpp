// TemfFrame: loading, scaling, rendering into the buffer, painting, the mouse modes and the layout.
#include "ui/book/PageViewer.h"

#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "language/Dictionary.h"
#include "printbook/BookColours.h"
#include "ui/book/Glyphs.h"
#include "ui/book/Zoom.h"
#include "ui/common/UiScaling.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

int Round(double x) {
    // Non-finite values become 0. Others round half to even, so 2.5 gives 2 and 3.5 gives 4, and
    // are clamped to ±MaxRectEdge so that huge scales cannot overflow an int.
    if (!std::isfinite(x)) return 0;
    return static_cast<int>(std::clamp<long long>(RoundHalfEven(x), -MaxRectEdge, MaxRectEdge));
}

// A usable scale: finite and within the limits; 1 for a zero, negative or undefined one.
double HeldScale(double s) {
    // NaN and -3 both become 1 before the clamp to MinScale and MaxScale.
    if (!std::isfinite(s) || s <= 0) s = 1;
    return std::clamp(s, TemfFrame::MinScale, TemfFrame::MaxScale);
}

// The view: shows the buffer and hands its mouse to the frame.
class PageView : public QWidget {
public:
    PageView(TemfFrame& frame, QWidget* parent) : QWidget(parent), frame(frame) {
        setObjectName(QStringLiteral("view"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // All drawing goes through the frame, which copies its prepared buffer and then draws its
        // overlays.
        frame.PaintView(painter);
    }
    void mousePressEvent(QMouseEvent* e) override {
        frame.viewMouseDown(e->button(), int(e->position().x()), int(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        frame.viewMouseMove(int(e->position().x()), int(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A click is a left release inside the view; it comes before the release's own handling.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) frame.viewClick();
        frame.viewMouseUp(e->button(), int(e->position().x()), int(e->position().y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) frame.viewDblClick();
    }

private:
    TemfFrame& frame;
};

// The view is resized only by the frame's layout, which tells the frame.
int ScrollExtent() {
    // The side of every scroll bar and button square in Layout.
    return Scaled(16);
}

} // namespace

TemfFrame::TemfFrame(QWidget* parent) : TframeBase(parent) {
    resize(400, 300);
    view = new PageView(*this, this);
    Hscroll = new QScrollBar(Qt::Horizontal, this);
    Hscroll->setObjectName(QStringLiteral("Hscroll"));
    Vscroll = new QScrollBar(Qt::Vertical, this);
    Vscroll->setObjectName(QStringLiteral("Vscroll"));
    docScroll = new QScrollBar(Qt::Vertical, this);
    docScroll->setObjectName(QStringLiteral("docScroll"));
    docScroll->hide();
    for (QScrollBar* bar : {Hscroll, Vscroll}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // Releasing a dragged thumb clears Tracking and renders, which draws the page picture that
        // ScrollMoved skipped during the drag.
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { ScrollMoved(bar, value); });
        connect(bar, &QScrollBar::sliderReleased, this, [this] {
            Tracking = false;
            Render();
        });
    }
    const auto button = [this](const char* name, const char* glyph) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        if (glyph) b->setIcon(BookIcon(glyph));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    InBut = button("InBut", "PLUSBUT");
    OutBut = button("OutBut", "MINUSBUT");
    InBut->hide();
    OutBut->hide();
    // Both zoom about the view's centre, through ZoomBy.
    connect(InBut, &QToolButton::clicked, this, [this] { ZoomBy(2); });
    connect(OutBut, &QToolButton::clicked, this, [this] { ZoomBy(0.5); });
    BitBtn1 = button("BitBtn1", "pageup");
    BitBtn2 = button("BitBtn2", "pagedown");
    BitBtn3 = button("BitBtn3", "gohome");
    BitBtn4 = button("BitBtn4", nullptr);
    BitBtn5 = button("BitBtn5", nullptr);
    for (QToolButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}) b->hide();
    // Layout shows these buttons only when OnPageDown is set; the home button also needs OnHome.
    connect(BitBtn1, &QToolButton::clicked, this, [this] {
        if (OnPageUp) OnPageUp(*this);
    });
    connect(BitBtn2, &QToolButton::clicked, this, [this] {
        if (OnPageDown) OnPageDown(*this);
    });
    connect(BitBtn3, &QToolButton::clicked, this, [this] {
        if (OnHome) OnHome(*this);
    });
    Button1 = button("Button1", "EXTENTBUT");
    connect(Button1, &QToolButton::clicked, this, [this] { FitAll(); });
    xyPanel = new QLabel(this);
    xyPanel->setObjectName(QStringLiteral("xyPanel"));
    xyPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    xyPanel->hide();
    Zoom = new Tzoom(this);
    Zoom->setObjectName(QStringLiteral("Zoom"));
    Zoom->OnZoom = [this](Tzoom& zoom) { ZoomBy(zoom.ZoomFactor()); };
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot, and restarted by each ViewResized, so a burst of resizes ends in one fit 200 ms
    // after the last. Document mode and FitWidthOnResize fit the width; otherwise the whole sheet
    // is fitted.
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        if (FileName.empty()) return;
        if (DocumentMode || FitWidthOnResize)
            FitWidth();
        else
            FitAll();
    });
    // Gives the view its geometry, and so its buffer, before any page is loaded.
    Layout();
}

TemfFrame::~TemfFrame() = default;

bool TemfFrame::HasPicture() const {
    return PageMetafile != nullptr && !FileName.empty();
}

int TemfFrame::SheetHeightOrPicture() const {
    // Sheet sizes are in hundredths of a millimetre. Without a sheet height the loaded picture's
    // height is used, so a 297 mm picture gives 29700.
    if (SheetHeight != 0 || !PageMetafile) return SheetHeight;
    return Round(PageMetafile->HeightMm() * 100);
}

QPoint TemfFrame::ViewPoint(double x, double y) const {
    // Page millimetres to view pixels, with y flipped to rise from the page bottom. At Scale 0.01,
    // OriginX 1000 and sheet height 29700 with OriginY 1000, the page point (10, 0) maps to (20,
    // 307).
    return {Round((x * 100 + OriginX) * Scale), Round((SheetHeightOrPicture() + OriginY - y * 100) * Scale)};
}

void TemfFrame::PagePoint(int x, int y, double& pageX, double& pageY) const {
    // The inverse of ViewPoint, left unrounded.
    pageX = (x / Scale - OriginX) / 100;
    pageY = (SheetHeightOrPicture() + OriginY - y / Scale) / 100;
}

// ---- loading ----

void TemfFrame::ClosePicture() {
    PageMetafile.reset();
    FileName.clear();
}

bool TemfFrame::LoadPage(const std::string& fileName, int frameSize, bool showCoordinates,
                         std::string* error) {
    const std::string name = fileName; // the caller may pass FileName itself
    ClosePicture();
    FileName = name;
    // An empty name clears the view to background and counts as success.
    if (name.empty()) {
        Render();
        return true;
    }
    auto picture = std::make_unique<Temf>();
    std::string message;
    // The previous picture is already closed, so a failed load leaves a blank view rather than the
    // old page.
    if (!picture->LoadFromFile(name, message)) {
        FileName.clear();
        Render();
        if (error) *error = message;
        return false;
    }
    PageMetafile = std::move(picture);
    // The sheet size comes from the picture only while SheetWidth is 0; a 210 by 297 mm page gives
    // 21000 by 29700, and later pages keep that sheet.
    if (SheetWidth == 0) {
        SheetWidth = Round(PageMetafile->WidthMm() * 100);
        SheetHeight = Round(PageMetafile->HeightMm() * 100);
    }
    // The scroll range reaches 2000 units past the sheet, matching the 1000-unit margin that
    // FitAll leaves on each side. Each arrow step is one fiftieth of the sheet, 420 for a width of
    // 21000.
    vscrollMax = SheetHeight + 2000;
    hscrollMax = SheetWidth + 2000;
    Hscroll->setSingleStep(std::max(1, Round(SheetWidth / 50.0)));
    Vscroll->setSingleStep(std::max(1, Round(SheetHeight / 50.0)));
    if (frameSize > 0) FitFrameTo(frameSize);
    ShowCoordinates = showCoordinates;
    InBut->hide();
    OutBut->hide();
    // In document mode the vertical range stops at the sheet's end.
    if (DocumentMode) vscrollMax = SheetHeight;
    // Lays out first, so that the fit below uses the final view size.
    Layout();
    if (!DocumentMode)
        FitAll();
    else
        FitWidth();
    return true;
}

bool TemfFrame::ShowFile(const std::string& name, std::string* error) {
    return LoadPage(name, 0, ShowCoordinates, error);
}

// ---- layout ----

void TemfFrame::resizeEvent(QResizeEvent*) {
    Layout();
}

void TemfFrame::Layout() {
    // The right column stacks the page-up button, the optional home button, the vertical bar and
    // the page-down button. Outside document mode it also holds the zoom control, with the fit
    // button in the bottom right corner.
    const int w = width(), h = height(), s = ScrollExtent();
    const bool pageButtons = static_cast<bool>(OnPageDown);
    BitBtn1->setVisible(pageButtons);
    BitBtn2->setVisible(pageButtons);
    BitBtn3->setVisible(pageButtons && static_cast<bool>(OnHome));
    int top = 0;
    if (pageButtons) {
        BitBtn1->setGeometry(w - s, 0, s, s);
        top = s;
        if (BitBtn3->isVisible()) {
            BitBtn3->setGeometry(w - s, top, s, s);
            top += s;
        }
    }
    QRect viewRect;
    if (DocumentMode) {
        Hscroll->hide();
        Zoom->hide();
        Button1->hide();
        xyPanel->hide();
        int bottom = h;
        if (pageButtons) {
            bottom = h - s;
            BitBtn2->setGeometry(w - s, bottom, s, s);
        }
        Vscroll->setGeometry(w - s, top, s, std::max(0, bottom - top));
        // Document mode has no horizontal bar, so the view takes the full height, one pixel
        // narrower than the column.
        viewRect = QRect(0, 0, std::max(0, w - s - 1), h);
    } else {
        Hscroll->show();
        Zoom->show();
        Button1->show();
        Button1->setGeometry(w - s, h - s, s, s);
        // With h 300, s 16, top 16 and page buttons shown, the zoom gets min(100 scaled, 236) =
        // 100, starting at y 184. Page-down then sits at 168, and the vertical bar spans 16 to
        // 168.
        const int zoomHeight = std::min(Scaled(100), std::max(0, h - s - top - (pageButtons ? s : 0) - s));
        const int zoomTop = h - s - zoomHeight;
        Zoom->setGeometry(w - s, zoomTop, s - 1, zoomHeight);
        int bottom = zoomTop;
        if (pageButtons) {
            bottom -= s;
            BitBtn2->setGeometry(w - s, bottom, s, s);
        }
        Vscroll->setGeometry(w - s, top, s, std::max(0, bottom - top));
        int hx = 0;
        xyPanel->setVisible(ShowCoordinates);
        if (ShowCoordinates) {
            hx = Scaled(120);
            xyPanel->setGeometry(0, h - s, hx, s);
        }
        Hscroll->setGeometry(hx, h - s, std::max(0, w - s - hx), s);
        viewRect = QRect(0, 0, std::max(0, w - s), std::max(0, h - s));
    }
    // Resizes and re-renders only when the view's rectangle actually changes.
    if (view->geometry() != viewRect) {
        view->setGeometry(viewRect);
        ViewResized();
    }
}

void TemfFrame::ViewResized() {
    // With DoubleSize the buffer is twice the view's size, and PaintView scales it down with
    // smoothing.
    const int k = DoubleSize ? 2 : 1;
    // A view of no size keeps its old buffer.
    if (view->width() <= 0 || view->height() <= 0) return;
    if (Buffer.size() != view->size() * k) {
        Buffer = QImage(view->size() * k, QImage::Format_RGB32);
        Buffer.fill(ToQColor(BookColours::Background()));
    }
    if (!FileName.empty()) {
        Render();
        // Restarts the fit timer, so the page is fitted again once resizing settles.
        Timer1->start();
    }
}

void TemfFrame::FitFrameTo(int size) {
    // Resizes the frame so the sheet's long side fills size, with m pixels for the controls. For
    // size 416 and a 21000 by 29700 sheet, r is 0.707 and n is 400, giving a frame of 299 by 416.
    if (SheetWidth <= 0 || SheetHeight <= 0) return;
    const int m = Scaled(16);
    const double r = double(SheetWidth) / SheetHeight;
    const int n = size - m;
    if (r > 1)
        resize(n + m, Round(n / r) + m);
    else
        resize(Round(r * n) + m, n + m);
}

// ---- scale and position ----

namespace {

// One axis at a scale: a scroll bar over the sheet when it is longer than the view, else the sheet
// centred (the origin in sheet units) and the bar off.
void PlaceAxis(QScrollBar* bar, int scrollMax, int viewPixels, int sheetUnits, double scale, int& origin) {
    // Blocking stops the setValue below from reaching ScrollMoved.
    const QSignalBlocker quiet(bar);
    const int sheetPixels = Round(scale * sheetUnits);
    if (viewPixels < sheetPixels) {
        // The view's length in sheet units. The origin is the negated scroll position, so a bar at
        // 5000 means an origin of -5000.
        const int page = Round(viewPixels / scale);
        bar->setEnabled(true);
        bar->setRange(0, std::max(0, scrollMax - page));
        bar->setPageStep(std::max(1, page));
        bar->setValue(-origin);
    } else {
        bar->setEnabled(false);
        bar->setRange(0, 0);
        // Centres the sheet: a 400-pixel view showing a 21000-unit sheet at 0.01 (210 pixels)
        // gives an origin of (400 - 210) / 0.02 = 9500.
        origin = Round((viewPixels - sheetPixels) / (2 * scale));
    }
}

} // namespace

void TemfFrame::SetScale(double s) {
    s = HeldScale(s);
    Scale = s;
    PlaceAxis(Vscroll, vscrollMax, view->height(), SheetHeight, s, OriginY);
    PlaceAxis(Hscroll, hscrollMax, view->width(), SheetWidth, s, OriginX);
    Render();
}

void TemfFrame::FitAll() {
    // Nothing without a picture or with a sheet or a view of no size.
    if (!HasPicture() || SheetWidth <= 0 || SheetHeight <= 0 || view->width() <= 0 || view->height() <= 0)
        return;
    // A margin of 1000 units (10 mm) on each side, which is why 2000 is added to the sheet below.
    OriginX = OriginY = 1000;
    const double vw = view->width(), vh = view->height();
    double s;
    // The axis that runs out first sets the scale. For a 400 by 300 view and a 21000 by 29700
    // sheet, 1.33 ≥ 0.707, so s = 300 / 31700 ≈ 0.0095; SetScale then re-centres the narrower
    // axis.
    if (vw / vh >= double(SheetWidth) / SheetHeight)
        s = vh / (SheetHeight + 2000);
    else
        s = vw / (SheetWidth + 2000);
    SetScale(s);
}

void TemfFrame::FitWidth() {
    if (!HasPicture() || SheetWidth <= 0 || SheetHeight <= 0 || view->width() <= 0) return;
    // Puts the sheet's top left in the view's corner and scales the width to fill the view, so 400
    // pixels over 21000 units gives about 0.019.
    OriginX = 0;
    {
        const QSignalBlocker quiet(Vscroll);
        Vscroll->setValue(0);
    }
    OriginY = 0;
    SetScale(double(view->width()) / SheetWidth);
}

void TemfFrame::ZoomBy(double f) {
    if (!HasPicture() || !std::isfinite(f) || f <= 0) return;
    const double cw = view->width(), ch = view->height();
    // The page point, in mm, now at the view's centre. The origins are then solved so that the
    // same point stays centred at the new scale.
    const double cx = (cw / 2 / Scale - OriginX) / 100;
    const double cy = (SheetHeight + OriginY - ch / 2 / Scale) / 100;
    const double s = HeldScale(Scale * f);
    OriginX = Round(cw / 2 / s - cx * 100);
    OriginY = Round(ch / 2 / s + cy * 100 - SheetHeight);
    SetScale(s);
}

void TemfFrame::ScrollToPercent(double p) {
    if (!Vscroll->isEnabled() || !std::isfinite(p)) return;
    p = std::clamp(p, 0.0, 100.0);
    // The percentage is taken of the bar's maximum: 50 % of 10000 gives position 5000 and OriginY
    // -5000.
    const int position = Round(p / 100 * Vscroll->maximum());
    OriginY = -position;
    {
        const QSignalBlocker quiet(Vscroll);
        Vscroll->setValue(position);
    }
    Render();
}

void TemfFrame::ScrollMoved(QScrollBar* bar, int value) {
    if (bar == Vscroll)
        OriginY = -value;
    else
        OriginX = -value;
    // While the thumb is held, only the view's origin follows it. The costly render waits for
    // sliderReleased.
    Tracking = bar->isSliderDown();
    if (!Tracking) Render();
}

// ---- links ----

void TemfFrame::AddLink(int targetPage, int style, double left, double top, double width, double height) {
    Links.push_back(TLink{left, top, width, height, targetPage, style, true});
}

bool TemfFrame::HitTest(bool fire) {
    HitPage = HitIndex = -1;
    // Without a click handler nothing is hit, so double clicks on links also need OnLinkClick.
    if (!OnLinkClick || Links.empty()) return false;
    for (std::size_t i = 0; i < Links.size(); ++i) {
        const TLink& link = Links[i];
        // Link boxes are in page mm with y rising, spanning Top - Height to Top. Edges do not
        // count, and the first enabled match wins.
        if (link.Enabled && link.Left < CursorX && CursorX < link.Left + link.Width &&
            link.Top - link.Height < CursorY && CursorY < link.Top) {
            HitPage = link.TargetPage;
            HitIndex = static_cast<int>(i);
            // Stops a press on a link from also starting a zoom box or pan.
            Dragging = false;
            if (fire) OnLinkClick(*this);
            return true;
        }
    }
    return false;
}

void TemfFrame::DragBox(double& left, double& top, double& width, double& height) const {
    double x1, y1, x2, y2;
    PagePoint(DownX, DownY, x1, y1);
    PagePoint(MouseX, MouseY, x2, y2);
    left = std::min(x1, x2);
    // Page y rises upward, so the box's top is the larger y.
    top = std::max(y1, y2);
    width = std::abs(x1 - x2);
    height = std::abs(y1 - y2);
}

// ---- rendering and painting ----

void TemfFrame::Render() {
    // While rendering is held, the request is only recorded in renderDue.
    if (renderHeld > 0) {
        renderDue = true;
        return;
    }
    renderDue = false;
    if (Buffer.isNull()) {
        view->update();
        return;
    }
    Buffer.fill(ToQColor(BookColours::Background()));
    if (FileName.empty() || !PageMetafile) {
        view->update();
        return;
    }
    // The wait cursor needs a GUI application instance; without one the rendering still runs.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        PainterCanvas canvas(&Buffer);
        canvas.SetBrush(Brush::White());
        canvas.SetPen(Pen::Black());
        Font font;
        font.height = 12;
        canvas.SetFont(font);
        // The buffer is twice the view's size in DoubleSize, so it is drawn at twice the scale.
        const double d = DoubleSize ? 2 * Scale : Scale;
        const int left = Round(OriginX * d), top = Round(OriginY * d);
        const int right = Round(d * SheetWidth + left), bottom = Round(d * SheetHeight + top);
        canvas.SetPen(Pen::Null());
        canvas.FillRect(left, top, right, bottom);
        // A shadow 500 units (5 mm) deep along the sheet's right and bottom edges.
        const int g = Round(d * 500);
        canvas.SetBrush(Brush::Solid(BookColours::Shadow()));
        canvas.FillRect(right, top + g, right + g, bottom + g);
        canvas.FillRect(left + g, bottom, right, bottom + g);
        const int pictureRight = left + Round(d * PageMetafile->WidthMm() * 100);
        const int pictureBottom = top + Round(d * PageMetafile->HeightMm() * 100);
        // The picture is drawn at its own size from the sheet's top left. While a scroll thumb is
        // dragged only the blank sheet is drawn.
        if (!Tracking) PageMetafile->Draw(canvas, RectFromEdges(left, top, pictureRight, pictureBottom));
    }
    if (cursor) QGuiApplication::restoreOverrideCursor();
    view->update();
}

void TemfFrame::PaintView(QPainter& painter) {
    const QColor background = ToQColor(BookColours::Background());
    if (Buffer.isNull()) {
        painter.fillRect(view->rect(), background);
        return;
    }
    if (DoubleSize) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(view->rect(), Buffer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    } else if (Dragging && MouseMode == 2) {
        const QPoint shift(MouseX - DownX, MouseY - DownY);
        painter.fillRect(view->rect(), background);
        painter.drawImage(shift, Buffer);
    } else {
        painter.drawImage(0, 0, Buffer);
    }
    PainterCanvas canvas(painter);
    if (Dragging && MouseMode == 1) {
        canvas.SetBrush(Brush::Null());
        canvas.SetPen(Pen::Black());
        canvas.Rectangle(std::min(DownX, MouseX), std::min(DownY, MouseY), std::max(DownX, MouseX) + 1,
                         std::max(DownY, MouseY) + 1);
    }
    for (const TLink& link : Links) {
        // Style 1 tints the box, 2 outlines it with red dots, and 3 draws a red line along its
        // bottom edge; other styles are not shown.
        if (!link.Enabled || link.Style <= 0) continue;
        const QPoint p1 = ViewPoint(link.Left, link.Top - link.Height);
        const QPoint p2 = ViewPoint(link.Left + link.Width, link.Top);
        if (link.Style == 1) {
            // Tinted: the background colour ANDed into the page.
            canvas.SetPen(Pen::Null());
            canvas.SetBrush(Brush::Solid(BookColours::Background()));
            canvas.SetBkMode(BkMode::Transparent);
            canvas.SetMixMode(MixMode::MaskPen);
            canvas.FillRect(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), std::max(p1.x(), p2.x()),
                            std::max(p1.y(), p2.y()));
            canvas.SetMixMode(MixMode::CopyPen);
        } else if (link.Style == 2) {
            canvas.SetPen(Pen::Styled(PenStyle::Dot, Colours::Red));
            canvas.SetBrush(Brush::Null());
            canvas.Rectangle(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), std::max(p1.x(), p2.x()),
                             std::max(p1.y(), p2.y()));
        } else if (link.Style == 3) {
            canvas.SetPen(Pen::Solid(Colours::Red));
            canvas.MoveTo(p1.x(), p1.y());
            canvas.LineTo(p2.x(), p1.y());
        }
        canvas.SetPen(Pen::Solid(Colours::Black));
    }
    if (PageMetafile) {
        canvas.SetPen(Pen::Styled(PenStyle::Dot, BookColours::Line()));
        canvas.SetBrush(Brush::White());
        const double w = PageMetafile->WidthMm(), h = PageMetafile->HeightMm();
        const auto line = [&](double x1, double y1, double x2, double y2) {
            const QPoint a = ViewPoint(x1, y1), b = ViewPoint(x2, y2);
            canvas.MoveTo(a.x(), a.y());
            canvas.LineTo(b.x(), b.y());
        };
        // Margins are in mm from the picture's edges, and 0 draws no line. The bottom margin
        // counts up from the page bottom at y 0.
        if (MarginLeft != 0) line(MarginLeft, 0, MarginLeft, h);
        if (MarginRight != 0) line(w - MarginRight, 0, w - MarginRight, h);
        if (MarginTop != 0) line(0, h - MarginTop, w, h - MarginTop);
        if (MarginBottom != 0) line(0, MarginBottom, w, MarginBottom);
    }
}

// ---- mouse ----

void TemfFrame::viewMouseDown(Qt::MouseButton, int x, int y) {
    DownX = x, DownY = y;
    MouseX = x, MouseY = y;
    if (HasPicture()) PagePoint(x, y, CursorX, CursorY);
    // Only the zoom box (1) and pan (2) modes drag.
    Dragging = MouseMode == 1 || MouseMode == 2;
}

void TemfFrame::viewMouseMove(int x, int y) {
    MouseX = x, MouseY = y;
    if (HasPicture()) {
        PagePoint(x, y, CursorX, CursorY);
        if (xyPanel->isVisible()) xyPanel->setText(LengthText(CursorX) + ' ' + LengthText(CursorY));
        // Over a link the cursor is the pointing hand, whatever the mode.
        if (HitTest(false))
            view->setCursor(Qt::PointingHandCursor);
        else if (MouseMode == 1 || MouseMode == 2)
            view->setCursor(BookCursor(MouseMode));
        else
            view->unsetCursor();
    }
    if (Dragging) view->update();
    if (OnMouseMoved) OnMouseMoved(*this);
}

void TemfFrame::viewClick() {
    // Runs before viewMouseUp for the same release, so a link takes the click before any drag
    // handling.
    if (HitTest(true)) return;
    if (MouseMode != 0 || !HasPicture()) return;
    const double cw = view->width(), ch = view->height();
    // In mode 0 a click re-centres the clicked page point at the same scale.
    OriginX = Round(cw / 2 / Scale - CursorX * 100);
    OriginY = Round(ch / 2 / Scale + CursorY * 100 - SheetHeight);
    SetScale(Scale);
}

void TemfFrame::viewDblClick() {
    if (OnLinkDblClick && HitTest(false)) OnLinkDblClick(*this);
}

void TemfFrame::viewMouseUp(Qt::MouseButton button, int x, int y) {
    MouseX = x, MouseY = y;
    if (Dragging) {
        Dragging = false;
        if (HasPicture()) {
            const double cw = view->width(), ch = view->height();
            if (MouseMode == 1 && !OnDragDone) {
                // A zoom box less than 10 pixels wide counts as a click and zooms out by half.
                if (std::abs(DownX - MouseX) < 10) {
                    SetScale(Scale / 2);
                } else {
                    double left, top, width, height;
                    DragBox(left, top, width, height);
                    // The box's width is made to fill the view: a 100-pixel box in a 400-pixel
                    // view at 0.01 gives 0.04. The box's centre is then centred in the view.
                    const double s = HeldScale(cw / std::abs(DownX - MouseX) * Scale);
                    OriginX = Round(cw / 2 / s - (width / 2 + left) * 100);
                    OriginY = Round(ch / 2 / s + (top - height / 2) * 100 - SheetHeight);
                    SetScale(s);
                }
            } else if (MouseMode == 2) {
                double x1, y1, x2, y2;
                PagePoint(DownX, DownY, x1, y1);
                PagePoint(x, y, x2, y2);
                const int c1 = Round(cw / 2 / Scale - x1 * 100),
                          c2 = Round(ch / 2 / Scale + y1 * 100 - SheetHeight);
                const int c3 = Round(cw / 2 / Scale - x2 * 100),
                          c4 = Round(ch / 2 / Scale + y2 * 100 - SheetHeight);
                // Moves the page with the mouse. A 50-pixel drag to the right at Scale 0.01 adds
                // 5000 to OriginX.
                OriginX -= c3 - c1;
                OriginY -= c4 - c2;
                CursorX = x2, CursorY = y2;
                SetScale(Scale);
            }
        }
        view->update();
        // Runs only after a drag, whichever mode or result.
        if (OnDragDone) OnDragDone(*this);
    }
    // A right-button release always fits the whole sheet, even after a drag.
    if (button == Qt::RightButton) FitAll();
}

QString TemfFrame::LengthText(double millimetres, int unitMode, double resolution) {
    double number = millimetres;
    QString unit;
    if (unitMode == 1) {
        // Inches: 50.8 mm gives 2.
        number = millimetres / 25.4;
        unit = QStringLiteral("\"");
    } else {
        unit = QString::fromStdString(DefaultWord("mms", 9601)); // the built-in word
    }
    const double r = resolution;
    // Finer resolutions get more decimals: 0.05 gives 3, and anything from 0.1 up gives 2.
    const int decimals = r < 0.001 ? 5 : r < 0.01 ? 4 : r < 0.1 ? 3 : 2;
    return QString::fromStdString(FloatText(decimals, number)) + ' ' + unit;
}
