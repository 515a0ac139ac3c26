// The world-map widget: shows the map picture (hour strip above the zone map) in its proportions, drawn
// again only when what it shows has changed, and names the area under the pointer from the window's hit test.
#pragma once

#include "astro/Calendar.h"
#include "ui/views/PictureWidget.h"
#include "views/MapPicture.h"
#include "views/ZoneMap.h"

#include <QTimer>

#include <functional>
#include <memory>

class TtimeZone;

class MapView : public PictureWidget {
public:
    explicit MapView(QWidget* parent = nullptr);

    void SetZoneMap(std::shared_ptr<const ZoneMapPicture> picture);
    void SetZones(TtimeZone* zones);
    // The instant and the options to show. The picture is drawn again only when it would change: another
    // minute (the finest step the picture shows), other options, another size or zone map.
    void Show(const SYSTEMTIME& universal, const MapPictureOptions& options);
    // Draws the shown instant again now (the hour strip's words after a change of language).
    void Redraw();

    // The area name under a widget point ("" outside the map or over nothing).
    std::string ZoneAt(QPoint widgetPoint);
    const SYSTEMTIME& Instant() const { return shown; }
    const MapPictureOptions& Options() const { return options; }
    const ZoneMapPicture* ZonePicture() const { return zoneMap.get(); }

    QSize sizeHint() const override { return QSize(1200, 640); }

    // Called when the area under the pointer changes (a zone key, "SEA", "ANT", or "" off the map).
    std::function<void(const QString& key)> OnZoneHovered;

protected:
    void Rendered() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateView();

    std::shared_ptr<const ZoneMapPicture> zoneMap;
    TtimeZone* zones = nullptr;
    SYSTEMTIME shown{};
    MapPictureOptions options;
    bool haveInstant = false;
    QString hovered;
    QTimer rasterSoon; // builds the zone map's raster a moment after a drawing at a new size
};
