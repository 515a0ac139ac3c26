// The main window's Options menu: each entry opens the settings frame on its tab in a dialog shell.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class MainWindow;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TsetupFrame;

class OptionsMenu : public QObject {
public:
    // Adds the menu to the bar; its texts follow the language each time it opens.
    OptionsMenu(MainWindow& window, QMenuBar* bar);
    // The settings dialog on a tab (0 general, 1 time zones, 2 places, 3 language, 4 print book), modal and
    // resizable; every option is written as it changes, so there is no Cancel.
    // prepare, when given, runs on the frame before the dialog shows (the main window opens a book so).
    void Open(int tab, const std::function<void(TsetupFrame&)>& prepare = {});
    // The settings frame as the dialog hosts it, with the settings window's tabs and the main window's
    // services, its general options' events going to the main window's handlers (ClockStyleChanged,
    // TitleChanged, PanelChanged).
    TsetupFrame* NewFrame(QWidget* parent);
    // The frame of the settings dialog open now; none while it is closed.
    TsetupFrame* Shown() const;

    QMenu* Menu = nullptr;
    // The menu's title and entries in the current language.
    void Relabel();

private:
    MainWindow& window;
    QAction* entries[5] = {};
    QPointer<TsetupFrame> shown;
};
