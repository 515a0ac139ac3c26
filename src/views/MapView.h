// The world-map widget: shows the map picture (hour strip above the zone map) in its proportions, drawn
// again only when what it shows has changed, and names the area under the pointer.
#pragma once

#include "astro/Calendar.h"
#include "views/MapPicture.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class TtimeZone;
class ZoneMapPicture;

class MapView : public QWidget {
public:
    explicit MapView(QWidget* parent = nullptr);

    void SetZoneMap(std::shared_ptr<const ZoneMapPicture> picture);
    void SetZones(TtimeZone* zones);
    // The instant and the options to show. The picture is drawn again only when it would change: another
    // minute (the finest step the picture shows), other options, another size or zone map.
    void Show(const SYSTEMTIME& universal, const MapPictureOptions& options);
    // Draws the picture again at the next Show (after something else drew the zone map elsewhere).
    void Invalidate();

    // The picture's width in device pixels and its place in the widget.
    int PictureWidth() const { return pictureWidth; }
    QRect PictureRect() const;
    // The area name under a widget point ("" outside the map or over nothing).
    std::string ZoneAt(QPoint widgetPoint) const;
    // True while a resize is settling (the picture is drawn at the new size when it has).
    bool Settling() const { return resizeSettle.isActive(); }
    // How many times the picture has been drawn (for checks of the idle cost).
    int RenderCount() const { return renderCount; }
    const QImage& Picture() const { return picture; }
    const SYSTEMTIME& Instant() const { return shown; }
    const MapPictureOptions& Options() const { return options; }

    QSize sizeHint() const override { return QSize(1200, 640); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Called when the area under the pointer changes (a zone key, "SEA", "ANT", or "" off the map).
    std::function<void(const QString& key)> OnZoneHovered;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Render();
    // The largest picture width (logical pixels) whose picture fits the widget.
    int FittingWidth() const;

    std::shared_ptr<const ZoneMapPicture> zoneMap;
    TtimeZone* zones = nullptr;
    SYSTEMTIME shown;
    MapPictureOptions options;
    bool haveInstant = false;
    bool dirty = true;
    QImage picture; // device pixels
    int pictureWidth = 0;
    int renderCount = 0;
    QTimer resizeSettle;
    QString hovered;
};
