// The page windows of the View menu: one instance each, following the place, the date and the language.
#include "app/ViewWindows.h"

#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "views/SunPathFrame.h"
#include "views/Tide.h"

#include <QAction>
#include <QMenu>

namespace {

QString General(const char* englishText) {
    return QString::fromStdString(TranslateGeneral(englishText));
}

// A window of its own for a frame.
template <typename Frame> Frame* OpenWindow(QWidget* owner, Frame* frame) {
    // The frame becomes a top-level window owned by owner and is deleted when the user closes it.
    frame->setParent(owner, Qt::Window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    return frame;
}

} // namespace

// Relabel gives the two new actions their texts. Follow runs once at once, so languageSeen and
// placeSeen are filled before the first one-second tick.
ViewWindows::ViewWindows(QWidget* owner, Tsetup& setup, QMenu* viewMenu)
    : QObject(owner), owner(owner), setup(setup) {
    sunPathAction = viewMenu->addAction(QString(), this, [this] { OpenSunPath(); });
    tideAction = viewMenu->addAction(QString(), this, [this] { OpenTide(); });
    Relabel();
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, [this] { Follow(); });
    timer.start();
    Follow();
}

ViewContext ViewWindows::Context() const {
    TtimeZone* zones = setup.Zones.get();
    // With no zone table the instant is a zeroed SYSTEMTIME and no zone key is set.
    ViewContext context = CurrentViewContext(zones ? zones->Universal : SYSTEMTIME{}, zones);
    if (const TstLocationModel* list = setup.LocationFrame.get()) {
        context.Place.Name = LanguageTextToUtf8(list->CurrentLabel);
        context.Place.LatitudeDegrees = list->Latitude;
        context.Place.LongitudeDegrees = list->Longitude;
    }
    if (zones) context.Place.ZoneKey = zones->CurrentKey;
    return context;
}

TSunPath* ViewWindows::OpenSunPath() {
    // Only one sun path window exists. Later calls just raise and activate it.
    if (!sunPath) sunPath = OpenWindow(owner, new TSunPath(nullptr, Context()));
    sunPath->raise();
    sunPath->activateWindow();
    return sunPath;
}

TTide* ViewWindows::OpenTide() {
    if (!tide) {
        tide = OpenWindow(owner, new TTide(nullptr, DefaultWorldOutlineFile()));
        // The new tide window is computed at once, because Follow recomputes it only when the
        // place or the minute changes.
        ComputeTide(Context());
    }
    tide->raise();
    tide->activateWindow();
    return tide;
}

void ViewWindows::ComputeTide(const ViewContext& context) {
    if (!tide) return;
    const SYSTEMTIME& u = context.Universal;
    tide->SetPlace(context.Place.LatitudeDegrees, context.Place.LongitudeDegrees);
    // The hour as a fraction: 14:30:36 gives 14 + 30/60 + 36/3600 = 14.51.
    tide->ComputeTides(u.wDay, u.wMonth, u.wYear, u.wHour + u.wMinute / 60.0 + u.wSecond / 3600.0);
}

void ViewWindows::Follow() {
    const std::string language = LanguageFile();
    // A new language relabels the menu and windows. Clearing placeSeen makes the place branch
    // below send the context again, so the pictures' words follow too.
    if (language != languageSeen) {
        languageSeen = language;
        Relabel();
        placeSeen.clear(); // the pictures' words as well
    }
    const ViewContext context = Context();
    // A key for the place made of its name, latitude, longitude and zone key: a change in any of
    // them counts as a new place.
    const std::string place = context.Place.Name + "|" + std::to_string(context.Place.LatitudeDegrees) + "|" +
                              std::to_string(context.Place.LongitudeDegrees) + "|" + context.Place.ZoneKey;
    const SYSTEMTIME& u = context.Universal;
    // Packs the instant into the decimal digits YYYYMMDDhhmm, so the number changes once a minute.
    const long long minute =
        ((((u.wYear * 100LL + u.wMonth) * 100 + u.wDay) * 100 + u.wHour) * 100) + u.wMinute;
    // A new place goes to both windows. On a new minute only the tide is recomputed; the sun path
    // gets no update.
    if (place != placeSeen) {
        placeSeen = place;
        if (sunPath) sunPath->SetContext(context);
        ComputeTide(context);
    } else if (minute != minuteSeen) {
        ComputeTide(context);
    }
    // Updated on both branches, so a place change also counts as seeing the current minute.
    minuteSeen = minute;
}

void ViewWindows::Relabel() {
    sunPathAction->setText(General(GeneralText::SunPath));
    tideAction->setText(General(GeneralText::Tide));
    if (sunPath) sunPath->Relabel();
    if (tide) tide->Relabel();
}
