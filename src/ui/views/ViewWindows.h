// The page windows of the View menu (sun path, and the others as they come): one instance each, opened from
// the menu, kept up to date with the place, the date and the language of the main window's settings holder.
#pragma once

#include "ui/views/CalendarFrame.h"
#include "ui/views/PlanetsWindow.h"
#include "ui/views/ScreenSaver.h"
#include "ui/views/SunPathFrame.h"
#include "ui/views/TideFrame.h"
#include "views/View.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <string>

class QAction;
class QDockWidget;
class QListWidget;
class QMenu;
class QWidget;
class Tsetup;
struct UiServices;

class ViewWindows : public QObject {
public:
    // Adds the entries to the menu; follows the settings holder's place, clock and language once a second.
    // The windows print through the services (a save dialog without a printer), which outlive them.
    ViewWindows(QWidget* owner, Tsetup& setup, QMenu* viewMenu, const UiServices& services);

    // The context of the settings holder's current place and instant.
    ViewContext Context() const;
    // Opens the window (or raises the open one).
    TSunPath* OpenSunPath();
    TSunPath* SunPath() const { return sunPath; }
    TTide* OpenTide();
    TCalender* OpenCalendar();
    TCalender* Calendar() const { return calendar; }
    // The coming notes of the place's local date (the panel shows them when notes are on and there are any).
    QDockWidget* ComingNotes() const { return comingNotes; }
    void RefreshComingNotes();
    TTide* Tide() const { return tide; }
    PlanetsWindow* OpenPlanets();
    PlanetsWindow* Planets() const { return planets; }
    // Starts the screen saver with the settings' picture (or brings nothing when one is showing).
    ScreenSaver* StartScreenSaver();
    // Looks for a new place, local date or language and brings the open windows up to date.
    void Follow();
    // The interface's language changed: the entries and the open windows relabelled, their pictures drawn
    // again, at once.
    void LanguageChanged();

private:
    void Relabel();
    // The tide at the shown instant for the current place.
    void ComputeTide(const ViewContext& context);
    QWidget* owner;
    Tsetup& setup;
    const UiServices& services;
    QAction* sunPathAction = nullptr;
    QPointer<TSunPath> sunPath;
    QAction* tideAction = nullptr;
    QPointer<TTide> tide;
    long long minuteSeen = -1;
    QAction* calendarAction = nullptr;
    QAction* planetsAction = nullptr;
    QPointer<PlanetsWindow> planets;
    QAction* saverAction = nullptr;
    QPointer<ScreenSaver> saver;
    QPointer<TCalender> calendar;
    QDockWidget* comingNotes = nullptr;
    QListWidget* comingList = nullptr;
    long long localDateSeen = -1;
    QTimer timer;
    std::string placeSeen, languageSeen;
};
