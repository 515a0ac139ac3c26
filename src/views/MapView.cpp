// The world-map widget: shows the map picture (hour strip above the zone map) in its proportions, drawn
// again only when what it shows has changed, and names the area under the pointer.
#include "views/MapView.h"

#include "graphics/PainterCanvas.h"
#include "views/WorldMap.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Compares year through minute only, so seconds, milliseconds and the day of week never force a
// redraw: 12:00:05 and 12:00:59 of one day match.
bool SameMinute(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute;
}

} // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 128);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Each resize restarts this single-shot timer, so the picture is drawn again only once 150 ms
    // pass without a further resize.
    resizeSettle.setSingleShot(true);
    resizeSettle.setInterval(150);
    connect(&resizeSettle, &QTimer::timeout, this, [this] {
        // Marked dirty first so that, if Render returns early for lack of an instant or zone
        // table, the next Show or paint still draws.
        dirty = true;
        Render();
        update();
    });
}

void MapView::SetZoneMap(std::shared_ptr<const ZoneMapPicture> picture) {
    zoneMap = std::move(picture);
    Invalidate();
}

void MapView::SetZones(TtimeZone* table) {
    zones = table;
    Invalidate();
}

void MapView::Invalidate() {
    dirty = true;
}

void MapView::Show(const SYSTEMTIME& universal, const MapPictureOptions& newOptions) {
    // Dirty on the first instant, a new minute or changed options; an earlier mark from SetZones,
    // SetZoneMap or Invalidate stays.
    if (!haveInstant || !SameMinute(universal, shown) || !(newOptions == options)) dirty = true;
    shown = universal;
    options = newOptions;
    haveInstant = true;
    // While the resize settles, the timer's handler draws instead.
    if (!dirty || resizeSettle.isActive()) return;
    Render();
    update();
}

int MapView::heightForWidth(int width) const {
    return MapPictureSize(width, true).height();
}

// Example with the strip in a 1000 x 300 widget: the start is min(1000, floor(562.5) + 2) = 564,
// then the width drops a pixel at a time until MapPictureSize's height is at most 300.
int MapView::FittingWidth() const {
    const int strip = options.Strip ? 1 : 0;
    // Height = Round(W / 30) + W / 2 with the strip: W is at most 15 / 8 of the height.
    int width = std::min(this->width(), int(std::floor(height() * (strip ? 15.0 / 8.0 : 2.0))) + 2);
    while (width > 1 && MapPictureSize(width, options.Strip).height() > height()) --width;
    return std::max(width, 0);
}

QRect MapView::PictureRect() const {
    const int width = FittingWidth();
    const QSize size = MapPictureSize(width, options.Strip);
    return QRect(QPoint((this->width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void MapView::Render() {
    if (!haveInstant || !zones) return;
    const double ratio = devicePixelRatioF();
    const int width = int(std::lround(FittingWidth() * ratio));
    // Cleared before the size check, so a widget too small to draw keeps its old picture and is
    // not retried on every paint.
    dirty = false;
    if (width < 2) return;
    QImage image(MapPictureSize(width, options.Strip), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        DrawMapPicture(canvas, width, shown, *zones, zoneMap, options);
    }
    // With the ratio set, deviceIndependentSize is back in logical pixels (846 / 1.5 = 564), which
    // paintEvent and resizeEvent compare with PictureRect.
    image.setDevicePixelRatio(ratio);
    picture = std::move(image);
    pictureWidth = width;
    ++renderCount;
}

std::string MapView::ZoneAt(QPoint widgetPoint) const {
    if (picture.isNull()) return {};
    const QRect r = PictureRect();
    const double ratio = picture.devicePixelRatio();
    // Widget point to picture device pixel: (300, 100) with the picture at (218, 50) and ratio 1.5
    // gives (123, 75); fractions are truncated.
    const QPoint p((widgetPoint.x() - r.left()) * ratio, (widgetPoint.y() - r.top()) * ratio);
    return ZoneAtPoint(p.x(), p.y());
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background around the centred picture must be painted here, since the widget is marked
    // opaque.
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

void MapView::resizeEvent(QResizeEvent*) {
    // Without a picture nothing waits: the next paint renders at the current size.
    if (!picture.isNull() && PictureRect().size() != picture.deviceIndependentSize().toSize())
        resizeSettle.start();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    // During a resize the picture and the map state no longer match the widget.
    const QString key =
        resizeSettle.isActive() ? QString() : QString::fromStdString(ZoneAt(event->position().toPoint()));
    // The callback fires only when the key changes, not on every move.
    if (key != hovered) {
        hovered = key;
        if (OnZoneHovered) OnZoneHovered(key);
    }
}

void MapView::leaveEvent(QEvent*) {
    if (!hovered.isEmpty()) {
        hovered.clear();
        if (OnZoneHovered) OnZoneHovered(QString());
    }
}
