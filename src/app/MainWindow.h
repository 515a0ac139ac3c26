// The main window: the hour strip and the world map, live on a one-second clock, the zone under the pointer
// in the status bar, and the menus that export the picture.
#pragma once

#include "astro/Calendar.h"
#include "views/MapPicture.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class BottomPanel;
class MapView;
class OptionsMenu;
class ViewWindows;
class Tsetup;
class ZoneMapPicture;

class MainWindow : public QMainWindow {
public:
    // Creates the settings holder on the data folder (DataDir must be known), loads the zone map and
    // starts the clock.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Tsetup& Setup() { return *setup; }
    MapView* Map() { return map; }
    BottomPanel* Bottom() { return bottom; }
    QTimer& Clock() { return clock; }
    // The options of the picture from the settings.
    MapPictureOptions PictureOptions() const;
    // The status bar's text for the area under the pointer.
    QString ZoneStatusText(const QString& key);
    // Writes the shown picture (the shown instant and width) to a file; its extension chooses the format.
    bool ExportPicture(const QString& fileName, QString& error);
    // The time the clock reads; the computer's universal time unless a test sets another.
    std::function<SYSTEMTIME()> UniversalClock;

    // One clock tick: SetClock with the universal time, then the picture when what it shows changed.
    void ClockTick();
    // The page windows of the View menu (sun path, calendar, tide).
    ViewWindows* PageWindows() { return viewWindows; }
    // The settings window on its print-book tab (added when missing) showing the book.
    void OpenPrintBook(const QString& fileName);

private:
    void BuildMenus();
    void Relabel();
    void ExportAs(const QString& suffix);
    // A part of the bottom panel (BottomPart) to a file of any of the picture formats.
    void ExportBottomPart(int part);
    void ShowStatus();

    std::unique_ptr<Tsetup> setup;
    std::shared_ptr<ZoneMapPicture> zoneMap;
    MapView* map = nullptr;
    BottomPanel* bottom = nullptr; // the clock face, the title strip and the sun and moon panel
    QLabel* status = nullptr;
    QTimer clock;
    QString hoveredKey;
    QMenu* fileMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* exportPng = nullptr;
    QAction* exportSvg = nullptr;
    QAction* exportPdf = nullptr;
    QAction* exportEmf = nullptr;
    QMenu* exportBottom = nullptr;
    QAction* quit = nullptr;
    QAction* openBook = nullptr;
    OptionsMenu* options = nullptr;
    QAction* fullScreen = nullptr;
    QAction* about = nullptr;
    ViewWindows* viewWindows = nullptr;
};

// The window program: the environment, the data folder, the main window; returns the exit status.
// Arguments naming print books (".tav") are opened as File > Open print book does.
int RunMainWindow(int argc, char** argv);
// True for a command-line word that names a print book ("FILE.tav").
bool IsPrintBookArgument(const std::string& word);
