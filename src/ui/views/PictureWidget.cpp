// A widget that shows one view's picture in its proportions: drawn into a cached image in device pixels,
// drawn again only when what it shows has changed or its size has settled after a resize.
#include "ui/views/PictureWidget.h"

#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"

#include <QPainter>
#include <cmath>

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    resizeSettle.setSingleShot(true);
    resizeSettle.setInterval(150);
    connect(&resizeSettle, &QTimer::timeout, this, [this] {
        dirty = true;
        Render();
        update();
    });
}

void PictureWidget::SetView(std::shared_ptr<const ViewPicture> newView) {
    view = std::move(newView);
    dirty = true;
}

void PictureWidget::SetContext(const ViewContext& newContext) {
    context = newContext;
    dirty = true;
}

void PictureWidget::Refresh() {
    if (!dirty || resizeSettle.isActive()) return;
    Render();
    update();
}

int PictureWidget::heightForWidth(int width) const {
    return SizeFor(width).height();
}

int PictureWidget::FittingWidth() const {
    if (!view) return 0;
    // The picture's height grows with its width: the largest width that fits, by halving.
    int low = 0, high = width();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (SizeFor(middle).height() <= height())
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

QRect PictureWidget::PictureRect() const {
    const QSize size = SizeFor(FittingWidth());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPoint PictureWidget::PicturePoint(QPoint widgetPoint) const {
    const QRect r = PictureRect();
    const double ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    return QPoint((widgetPoint.x() - r.left()) * ratio, (widgetPoint.y() - r.top()) * ratio);
}

void PictureWidget::Render() {
    if (!view) return;
    const double ratio = devicePixelRatioF();
    const int width = int(std::lround(FittingWidth() * ratio));
    dirty = false;
    if (width < 2) return;
    const QSize size = SizeFor(width);
    try {
        // The pixels of the picture before last are drawn on again when nothing else holds them: a new
        // image of this size costs a page fault per few kilobytes, each minute.
        QImage image;
        if (spare.size() == size && spare.format() == QImage::Format_RGB32 && spare.isDetached())
            image = std::move(spare);
        else
            image = NewImage(size, QImage::Format_RGB32);
        spare = QImage();
        image.setDevicePixelRatio(1);
        image.fill(Qt::white);
        {
            PainterCanvas canvas(&image);
            view->Draw(canvas, QRect(QPoint(0, 0), size), context);
        }
        image.setDevicePixelRatio(ratio);
        spare = std::move(picture);
        picture = std::move(image);
    } catch (const std::bad_alloc&) {
        picture = QImage(); // nothing rather than a half-drawn picture; the next change tries again
        spare = QImage();
        pictureWidth = 0;
        return;
    }
    pictureWidth = width;
    ++renderCount;
    Rendered();
}

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (dirty && !resizeSettle.isActive()) Render();
    if (picture.isNull()) return;
    const QRect r = PictureRect();
    if (r.size() == picture.deviceIndependentSize().toSize()) {
        painter.drawImage(r.topLeft(), picture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(r, picture); // the old picture stretched until the size settles
    }
}

void PictureWidget::resizeEvent(QResizeEvent*) {
    if (!picture.isNull() && PictureRect().size() != picture.deviceIndependentSize().toSize())
        resizeSettle.start();
}
