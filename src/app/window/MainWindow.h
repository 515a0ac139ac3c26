// The main window: the hour strip and the world map, live on a one-second clock, the zone under the pointer
// in the status bar, and the menus that export the picture.
#pragma once

#include "astro/Calendar.h"
#include "ui/common/HelpWindow.h"
#include "ui/common/UiServices.h"
#include "views/MapPicture.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class BottomPanel;
class OptionsMenu;
class MapView;
class ViewWindows;
class Tsetup;
class ViewPicture;
class ZoneMapPicture;
struct ViewRequest;

class MainWindow : public QMainWindow {
public:
    // Creates the settings holder on the data folder (DataDir must be known), loads the zone map and
    // starts the clock.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Tsetup& Setup() { return *setup; }
    // What the window's dialogs and frames do to the outside: the desktop's own, with DialogCreating and
    // HelpRequested going to this window's handlers. A test may replace any of them.
    UiServices& Services() { return services; }
    MapView* Map() { return map; }
    BottomPanel* Bottom() { return bottom; }
    QTimer& Clock() { return clock; }
    // The options of the picture from the settings.
    MapPictureOptions PictureOptions() const;
    // The status bar's text for the area under the pointer.
    QString ZoneStatusText(const QString& key);
    // Writes the shown picture (the shown instant and width) to a file; its extension chooses the format.
    bool ExportPicture(const QString& fileName, QString& error);
    // The map as shown, made by the table of views; null with a message when the zone map cannot be read.
    std::shared_ptr<const ViewPicture> ShownMap(ViewRequest& request, std::string& error) const;
    // The time the clock reads; the computer's universal time unless a test sets another.
    std::function<SYSTEMTIME()> UniversalClock;

    // One clock tick: SetClock with the universal time, then the picture when what it shows changed.
    void ClockTick();
    // The page windows of the View menu (sun path, calendar, tide).
    ViewWindows* PageWindows() { return viewWindows; }
    OptionsMenu* Options() { return options; }

    // The general options' events, raised by the settings window as an option changes: the roman numerals
    // build the dial again; the title's options read the display flags again and redraw the title; the
    // bottom panel's options show the sun and moon panel or the bottom picture.
    void ClockStyleChanged();
    void TitleChanged();
    void PanelChanged();
    // The settings window closed: the display flags read again, everything redrawn, a clock that an error
    // stopped started again.
    void SettingsClosed();

    // The services' DialogCreating and HelpRequested. A dialog is being created: the screen-saver mode ends
    // (EndSaverMode, set while that mode shows). Help was asked for: the help page at the topic, or at the
    // asking dialog's frame.
    void DialogCreating();
    void HelpRequested(const std::string& topic);
    std::function<void()> EndSaverMode;
    // The help window once it was opened, else null.
    HelpWindow* Help() { return help; }
    // Help > Help: the help page at a topic (an anchor of the page).
    void ShowHelp(const QString& topic);

    // File > Print part of the bottom panel: the default printer (a print dialog when there are printers),
    // else a PDF file the user chooses (ChoosePrintTarget), named in the status bar once written.
    void PrintBottomPart(int part);
    // File > Print (Ctrl+P): the map as shown, through a print preview (without a printer a PDF file the
    // user chooses, named in the status bar once written).
    void PrintMap();

    // A file handed to the window (dropped, given on the command line or by a later start): a print book
    // opens through OpenBook; a picture dropped on the bottom panel is offered for the panel.
    void OpenFile(const QString& fileName, bool onBottomPanel = false);
    // Opens a print book; set by the book viewer.
    std::function<void(const QString& fileName)> OpenBook;
    // Asks whether a dropped picture should fill the bottom panel; a test may answer instead of the user.
    std::function<bool(const QString& fileName)> AskShowPicture;
    // Writes the picture as the bottom panel's file (Option::BottomFile, and Option::ShowSunMoon no) and
    // shows it; false when the name cannot be stored.
    bool ShowPictureInPanel(const QString& fileName);
    // Brings the window to the front for a later start.
    void RaiseWindow();

protected:
    // A change of the interface's language: the menus, the status bar, the map's hour strip, the bottom
    // panel and the open view windows in the new language at once.
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The settings window on its print-book tab (added when missing) showing the book. When the settings
    // window shows already the book goes there (the book shown already is only raised); while another
    // dialog waits for an answer the book waits for it to close. No dialog is ever stacked on another.
    void OpenPrintBook(const QString& fileName);

private:
    void BuildMenus();
    void Relabel();
    void ExportAs(const QString& suffix);
    // A part of the bottom panel (BottomPart) to a file of any of the picture formats.
    void ExportBottomPart(int part);
    void ShowStatus();

    UiServices services;
    std::unique_ptr<Tsetup> setup;
    std::shared_ptr<ZoneMapPicture> zoneMap;
    MapView* map = nullptr;
    BottomPanel* bottom = nullptr; // the clock face, the title strip and the sun and moon panel
    QLabel* status = nullptr;
    QTimer clock;
    qint64 riseSetMinute = -1; // the universal minute the rise and set times were worked out in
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
    QAction* fullScreen = nullptr;
    QAction* about = nullptr;
    ViewWindows* viewWindows = nullptr;
    OptionsMenu* options = nullptr;
    QMenu* printBottom = nullptr;
    QAction* printMap = nullptr;
    QAction* helpPage = nullptr;
    QPointer<HelpWindow> help;
    QString pendingBook;     // the last book handed over while another dialog was open
    QTimer pendingBookTimer; // looks for that dialog to close
};

// The window program: the environment, the data folder, the main window; returns the exit status.
// Options: --timing (the time to the first painted frame on standard error), --new-window (no hand-over
// to a running window) and a file to open.
int RunMainWindow(int argc, char** argv);

// True when the command line's first word starts the window rather than a command.
bool IsWindowArgument(const char* argument);
