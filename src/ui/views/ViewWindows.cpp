// The page windows of the View menu: one instance each, following the place, the date and the language.
#include "ui/views/ViewWindows.h"

#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "ui/views/SunPathFrame.h"
#include "views/CalendarPages.h"
#include "views/Tide.h"
#include "views/ViewTable.h"

#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>

namespace {

// A window of its own for a frame.
template <typename Frame> Frame* OpenWindow(QWidget* owner, Frame* frame) {
    // The frame becomes a top-level window owned by owner and is deleted when it is closed.
    frame->setParent(owner, Qt::Window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    return frame;
}

} // namespace

// The actions get their texts from Relabel. The notes dock exists only when owner is a
// QMainWindow; otherwise comingNotes stays null and RefreshComingNotes does nothing. Follow runs
// once now and then each second.
ViewWindows::ViewWindows(QWidget* owner, Tsetup& setup, QMenu* viewMenu, const UiServices& services)
    : QObject(owner), owner(owner), setup(setup), services(services) {
    sunPathAction = viewMenu->addAction(QString(), this, [this] { OpenSunPath(); });
    tideAction = viewMenu->addAction(QString(), this, [this] { OpenTide(); });
    calendarAction = viewMenu->addAction(QString(), this, [this] { OpenCalendar(); });
    planetsAction = viewMenu->addAction(QString(), this, [this] { OpenPlanets(); });
    saverAction = viewMenu->addAction(QString(), this, [this] { StartScreenSaver(); });
    if (auto* window = qobject_cast<QMainWindow*>(owner)) {
        comingNotes = new QDockWidget(window);
        comingNotes->setObjectName("ComingNotes");
        comingList = new QListWidget(comingNotes);
        comingNotes->setWidget(comingList);
        window->addDockWidget(Qt::BottomDockWidgetArea, comingNotes);
        comingNotes->hide();
    }
    Relabel();
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, [this] { Follow(); });
    timer.start();
    Follow();
}

ViewContext ViewWindows::Context() const {
    return ViewContextOf(setup);
}

TSunPath* ViewWindows::OpenSunPath() {
    if (!sunPath) {
        // Each frame is made without a parent, gets the services, and only then becomes a window
        // through OpenWindow.
        auto* frame = new TSunPath(nullptr, Context());
        frame->Services = &services;
        sunPath = OpenWindow(owner, frame);
    }
    sunPath->raise();
    sunPath->activateWindow();
    return sunPath;
}

TTide* ViewWindows::OpenTide() {
    if (!tide) {
        auto* frame = new TTide(nullptr, DefaultWorldOutlineFile());
        frame->Services = &services;
        tide = OpenWindow(owner, frame);
        // The tide is computed at once on opening, because Follow computes it only when the place
        // or the minute changes.
        ComputeTide(Context());
    }
    tide->raise();
    tide->activateWindow();
    return tide;
}

TCalender* ViewWindows::OpenCalendar() {
    if (!calendar) {
        auto* frame = new TCalender(nullptr, Context(), DefaultNotesFile(), Version6);
        frame->Services = &services;
        calendar = OpenWindow(owner, frame);
        // Edited notes refresh the dock at once rather than at the next change of place or date.
        calendar->OnNotesEdited = [this] { RefreshComingNotes(); };
    }
    calendar->raise();
    calendar->activateWindow();
    return calendar;
}

PlanetsWindow* ViewWindows::OpenPlanets() {
    if (!planets) {
        // The planets window reads the context through this callback each time it draws, and is
        // shown directly rather than through OpenWindow.
        planets = new PlanetsWindow(owner, [this] { return Context(); });
        planets->Services = &services;
        planets->show();
    }
    planets->raise();
    planets->activateWindow();
    return planets;
}

ScreenSaver* ViewWindows::StartScreenSaver() {
    // Only one saver runs at a time; when it closes, its OnClosed hands it to deleteLater.
    if (saver) return saver;
    saver = new ScreenSaver(setup, SaverPictureOf(setup.SaverChoice), this);
    saver->OnClosed = [this] {
        if (saver) saver->deleteLater();
    };
    saver->Start();
    return saver;
}

void ViewWindows::RefreshComingNotes() {
    if (!comingNotes) return;
    std::vector<std::string> lines;
    // Without Version6 no notes are read, so lines stays empty and the dock is hidden.
    if (Version6) {
        const ViewContext context = Context();
        const CalendarView today(false, 0, 0, 1, nullptr);
        const CalendarInput input = today.InputFor(context); // the place's local year and month
        int day = context.Universal.wDay;
        // With a zoned place the day is taken from Zones->Local, as left by the last LocalTime
        // call; Follow makes that call for the place's zone before it calls here.
        if (context.Zones && !context.Place.ZoneKey.empty()) day = context.Zones->Local.wDay;
        UpcomingNotes(CalendarNotes(DefaultNotesFile()), lines, day, input.Year, input.Month, Translate);
    }
    comingList->clear();
    for (const std::string& line : lines)
        comingList->addItem(QString::fromStdString(LanguageTextToUtf8(line)));
    comingNotes->setVisible(!lines.empty());
}

void ViewWindows::ComputeTide(const ViewContext& context) {
    if (!tide) return;
    const SYSTEMTIME& u = context.Universal;
    tide->SetPlace(context.Place.LatitudeDegrees, context.Place.LongitudeDegrees);
    // The time becomes fractional hours: 14:30:36 gives 14 + 0.5 + 0.01 = 14.51.
    tide->ComputeTides(u.wDay, u.wMonth, u.wYear, u.wHour + u.wMinute / 60.0 + u.wSecond / 3600.0);
}

void ViewWindows::Follow() {
    const std::string language = LanguageFile();
    // Clearing placeSeen makes the step below count as a new place, so the sun path and the tide
    // are drawn again with the new words.
    if (language != languageSeen) {
        languageSeen = language;
        Relabel();
        placeSeen.clear(); // the pictures' words as well
    }
    const ViewContext context = Context();
    // The place key joins the name, both coordinates and the zone key, so a change in any of them
    // counts as a new place.
    const std::string place = context.Place.Name + "|" + std::to_string(context.Place.LatitudeDegrees) + "|" +
                              std::to_string(context.Place.LongitudeDegrees) + "|" + context.Place.ZoneKey;
    const SYSTEMTIME& u = context.Universal;
    const long long minute =
        ((((u.wYear * 100LL + u.wMonth) * 100 + u.wDay) * 100 + u.wHour) * 100) + u.wMinute;
    // The place's local date.
    long long localDate = (u.wYear * 100LL + u.wMonth) * 100 + u.wDay;
    if (context.Zones && !context.Place.ZoneKey.empty()) {
        // The call is made to fill Zones->Local with the place's local time.
        context.Zones->LocalTime(context.Place.ZoneKey);
        const SYSTEMTIME& l = context.Zones->Local;
        localDate = (l.wYear * 100LL + l.wMonth) * 100 + l.wDay;
    }
    const bool newPlace = place != placeSeen, newDate = localDate != localDateSeen;
    // A new place updates the sun path and the tide; otherwise a new minute recomputes only the
    // tide. The calendar and the notes follow a change of place or of local date.
    if (newPlace) {
        placeSeen = place;
        if (sunPath) sunPath->SetContext(context);
        ComputeTide(context);
    } else if (minute != minuteSeen) {
        ComputeTide(context);
    }
    if ((newPlace || newDate) && calendar) calendar->SetContext(context);
    if (newPlace || newDate) RefreshComingNotes();
    minuteSeen = minute;
    localDateSeen = localDate;
}

void ViewWindows::LanguageChanged() {
    // Clearing languageSeen makes Follow relabel even when LanguageFile still gives the same name.
    languageSeen.clear(); // also when the same file was read again
    Follow();
}

void ViewWindows::Relabel() {
    sunPathAction->setText(General(GeneralText::SunPath));
    tideAction->setText(General(GeneralText::Tide));
    calendarAction->setText(General(GeneralText::Calendar));
    planetsAction->setText(General(GeneralText::Planets));
    saverAction->setText(QString::fromStdString(LanguageTextToUtf8(Translate(Word::ScreenSaver))));
    if (comingNotes)
        comingNotes->setWindowTitle(QString::fromStdString(LanguageTextToUtf8(TranslateCap(Word::Notes))));
    // Open windows are relabelled along with the menu.
    if (calendar) calendar->Relabel();
    if (sunPath) sunPath->Relabel();
    if (tide) tide->Relabel();
    if (planets) planets->Relabel();
}
