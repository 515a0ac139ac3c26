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
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

// An image of the widget's size in device pixels, or a null image for an empty widget.
QImage DeviceImage(const QWidget* widget) {
    const double ratio = widget->devicePixelRatioF();
    const QSize size(int(std::lround(widget->width() * ratio)), int(std::lround(widget->height() * ratio)));
    if (size.isEmpty()) return {};
    QImage image = NewImage(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

// ---- PaintBox -----------------------------------------------------------------------------------------

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (OnPaint) OnPaint(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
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
    view->OnClick = [this] { viewClick(); };
    view->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { viewMouseMove(shift, x, y); };
    view->OnResize = [this] { FrameResize(); };
}

void TTitle::Redraw() {
    if (!Ready || !setup) return;
    TextColour = ContrastColour(BackgroundColour);
    values = TitleValuesOf(*setup, screen);
    layout = RecordTitle(Recorder, values, view->size());
    ++redraws;
    Compose();
    view->update();
}

void TTitle::Compose() {
    Picture = DeviceImage(view);
    if (Picture.isNull()) return;
    PainterCanvas canvas(&Picture);
    DrawRecordedPage(canvas, QRect(QPoint(0, 0), Picture.size()), Recorder, values.Background);
}

void TTitle::viewPaint(QPainter& painter) {
    if (Picture.isNull()) {
        painter.fillRect(view->rect(), ToQColor(BackgroundColour));
        return;
    }
    painter.drawImage(QPoint(0, 0), Picture);
}

void TTitle::FrameResize() {
    const int t = PanelPageHeightPx(screen);
    if (view->width() >= 1 && view->height() >= 1) {
        const int width = int(std::lround(double(t) * view->width() / view->height()));
        ExportPicture = NewImage(QSize(std::max(1, width), t), QImage::Format_RGB32);
        ExportPicture.fill(Qt::white);
    }
    Redraw();
}

void TTitle::viewClick() {
    if (OnViewClick) OnViewClick(this);
}

void TTitle::viewMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (OnViewMouseMove) OnViewMouseMove(this, shift, x, y);
}
