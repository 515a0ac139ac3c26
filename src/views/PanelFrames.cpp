// The frames of the bottom panel.
#include "views/PanelFrames.h"

#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A child that fills its frame.
void FillFrame(QFrame* frame, QWidget* child) {
    // With zero margins and spacing the child covers the whole frame.
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

// The recorded page stretched over an image of the widget's size in device pixels on the background
// colour; a null image for an empty widget.
QImage ComposePage(const QWidget* widget, Temf& recorder, Colour background) {
    // Device size: a 300 x 100 view at ratio 1.25 gives 375 x 125; a view of zero width or height
    // gives a null image, which viewPaint answers with a plain fill.
    const double ratio = widget->devicePixelRatioF();
    const QSize size(int(std::lround(widget->width() * ratio)), int(std::lround(widget->height() * ratio)));
    if (size.isEmpty()) return {};
    QImage image = NewImage(size, QImage::Format_RGB32);
    {
        PainterCanvas canvas(&image);
        DrawRecordedPage(canvas, QRect(QPoint(0, 0), size), recorder, background);
    }
    // With the ratio set, drawing the image at (0, 0) covers the view in logical pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

// ---- PaintBox -----------------------------------------------------------------------------------------

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    // Opaque because the frames' paint handlers either fill the box or draw an image of its full
    // size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (OnPaint) OnPaint(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    // Reports presses of the left button only.
    if (event->button() == Qt::LeftButton && OnClick) OnClick();
}

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(event->modifiers(), p.x(), p.y());
}

void PaintBox::resizeEvent(QResizeEvent*) {
    if (OnResize) OnResize();
}

// ---- TTitle -------------------------------------------------------------------------------------------

TTitle::TTitle(QWidget* owner, Tsetup* setup, const PanelScreen& screen)
    : QFrame(owner), view(new PaintBox(this)), setup(setup), screen(screen) {
    FillFrame(this, view);
    view->OnPaint = [this](QPainter& painter) { viewPaint(painter); };
    // Each event of the box is forwarded to this frame's own methods.
    view->OnClick = [this] { viewClick(); };
    view->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { viewMouseMove(shift, x, y); };
    view->OnResize = [this] { FrameResize(); };
}

void TTitle::Redraw() {
    // Nothing happens until Ready is nonzero and a settings holder is given; each call that passes
    // recomputes the values, records the page at the view's size, composes it and counts one
    // redraw.
    if (!Ready || !setup) return;
    TextColour = ContrastColour(BackgroundColour);
    values = TitleValuesOf(*setup, screen);
    layout = RecordTitle(Recorder, values, view->size());
    ++redraws;
    Picture = ComposePage(view, Recorder, values.Background);
    view->update();
}

void TTitle::viewPaint(QPainter& painter) {
    // Before the first compose, or when the view is empty, only the background colour is shown.
    if (Picture.isNull()) {
        painter.fillRect(view->rect(), ToQColor(BackgroundColour));
        return;
    }
    painter.drawImage(QPoint(0, 0), Picture);
}

void TTitle::FrameResize() {
    // ExportPicture keeps the view's proportions at height T: with T = 315 and a 600 x 150 view it
    // is 1260 x 315; an empty view keeps the previous one.
    const int t = PanelPageHeightPx(screen);
    if (view->width() >= 1 && view->height() >= 1) {
        const int width = int(std::lround(double(t) * view->width() / view->height()));
        ExportPicture = NewImage(QSize(std::max(1, width), t), QImage::Format_RGB32);
        ExportPicture.fill(Qt::white);
    }
    Redraw();
}

void TTitle::viewClick() {
    // The sender is this frame, so one handler can serve several frames.
    if (OnViewClick) OnViewClick(this);
}

void TTitle::viewMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (OnViewMouseMove) OnViewMouseMove(this, shift, x, y);
}

// ---- TSunMoon -----------------------------------------------------------------------------------------

TSunMoon::TSunMoon(QWidget* owner, Tsetup* setup, const PanelScreen& screen)
    : QFrame(owner), view(new PaintBox(this)), setup(setup), screen(screen) {
    FillFrame(this, view);
    view->OnPaint = [this](QPainter& painter) { viewPaint(painter); };
    view->OnClick = [this] { viewClick(); };
    view->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { viewMouseMove(shift, x, y); };
    view->OnResize = [this] { FrameResize(); };
}

void TSunMoon::Redraw() {
    if (!Ready || !setup) return;
    values = SunMoonValuesOf(*setup, screen);
    TextColour = ContrastColour(values.Background);
    layout = RecordSunMoon(Recorder, values, view->size());
    // Kept so RedrawIfChanged can see a size change.
    drawnSize = view->size();
    ++redraws;
    Picture = ComposePage(view, Recorder, values.Background);
    view->update();
}

void TSunMoon::RedrawIfChanged() {
    if (!Ready || !setup) return;
    // The first call always draws; later ones skip only when size and shown values match the last
    // drawing, so a redraw computes SunMoonValuesOf twice.
    if (redraws > 0 && drawnSize == view->size() && SunMoonValuesOf(*setup, screen) == values) return;
    Redraw();
}

void TSunMoon::viewPaint(QPainter& painter) {
    if (Picture.isNull()) {
        painter.fillRect(view->rect(), ToQColor(BackgroundColour));
        return;
    }
    painter.drawImage(QPoint(0, 0), Picture);
}

void TSunMoon::FrameResize() {
    // Unlike TTitle there is no export picture to resize.
    Redraw();
}

void TSunMoon::viewClick() {
    if (OnViewClick) OnViewClick(this);
}

void TSunMoon::viewMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (OnViewMouseMove) OnViewMouseMove(this, shift, x, y);
}
