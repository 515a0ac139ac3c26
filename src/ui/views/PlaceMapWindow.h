// View > Place map: a window with the world map and the selected places of the list, their labels and
// local times, drawn again each minute and after every change of the list.
#pragma once

#include "ui/views/PictureWidget.h"

#include <QTimer>
#include <memory>

class QMenu;
class Tsetup;
class TtimeZone;
class ZoneMapPicture;

class PlaceMapWindow : public PictureWidget {
public:
    PlaceMapWindow(Tsetup& setup, QWidget* parent = nullptr);
    ~PlaceMapWindow() override;

    // Reads the list again when another program changed its file; draws the picture again when the minute
    // or the list changed. Runs every second.
    void Follow();
    // The picture for the list as it is now.
    void Rebuild();

protected:
    // A change of language: the title and the picture (its clocks' am and pm).
    void changeEvent(QEvent* event) override;

private:
    Tsetup& setup;
    std::unique_ptr<TtimeZone> zones; // its own table, so that drawing leaves the holder's table alone
    std::shared_ptr<const ZoneMapPicture> zoneMap;
    QTimer timer;
    int revisionSeen = -1;
    long long minuteSeen = -1;
};

// Adds the "Place map" entry to the View menu; the window opens once and is raised after that.
void AddPlaceMapEntry(QWidget* owner, Tsetup& setup, QMenu* viewMenu);
