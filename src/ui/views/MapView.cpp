// The world-map widget: shows the map picture (hour strip above the zone map) in its proportions, drawn
// again only when what it shows has changed, and names the area under the pointer from the window's hit test.
#include "ui/views/MapView.h"

#include "views/WorldMap.h"

#include <QMouseEvent>

namespace {

bool SameMinute(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute;
}

} // namespace

MapView::MapView(QWidget* parent) : PictureWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(240, 128);
    // The first drawing at a size replays the zone map's records; the raster that makes later drawings
    // cheap is built two seconds on while the size stays, rather than at the next minute's drawing.
    rasterSoon.setSingleShot(true);
    rasterSoon.setInterval(2000);
    connect(&rasterSoon, &QTimer::timeout, this, [this] {
        if (zoneMap && ZoneMapRasterCache() && !Settling()) zoneMap->PrepareRaster();
    });
}

void MapView::SetZoneMap(std::shared_ptr<const ZoneMapPicture> picture) {
    zoneMap = std::move(picture);
    UpdateView();
}

void MapView::SetZones(TtimeZone* table) {
    zones = table;
    UpdateView();
}

void MapView::UpdateView() {
    if (!haveInstant || !zones) {
        SetView(nullptr);
        return;
    }
    SetView(std::make_shared<MapPictureView>(zoneMap, options));
    ViewContext context = CurrentViewContext(shown, zones);
    context.HitTest = &WindowZoneHitTest(); // what ZoneAtPoint answers from
    SetContext(context);
}

void MapView::Show(const SYSTEMTIME& universal, const MapPictureOptions& newOptions) {
    const bool changed = !haveInstant || !SameMinute(universal, shown) || !(newOptions == options);
    shown = universal;
    options = newOptions;
    haveInstant = true;
    if (changed) UpdateView();
    Refresh();
}

void MapView::Redraw() {
    UpdateView();
    Refresh();
}

void MapView::Rendered() {
    if (zoneMap && ZoneMapRasterCache() && zoneMap->RasterWanted()) rasterSoon.start();
}

std::string MapView::ZoneAt(QPoint widgetPoint) {
    // Without a zone map no area is drawn and none is named (the hit test would read the file instead).
    if (Picture().isNull() || !zoneMap) return {};
    const QPoint p = PicturePoint(widgetPoint);
    return ZoneAtPoint(p.x(), p.y());
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    // During a resize the picture and the hit test no longer match the widget.
    const QString key = Settling() ? QString() : QString::fromStdString(ZoneAt(event->position().toPoint()));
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
