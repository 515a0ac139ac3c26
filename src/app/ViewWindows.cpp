// The page windows of the View menu: one instance each, following the place, the date and the language.
#include "app/ViewWindows.h"

#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "views/SunPathFrame.h"

#include <QAction>
#include <QMenu>

namespace {

QString General(const char* englishText) {
    return QString::fromStdString(TranslateGeneral(englishText));
}

// A window of its own for a frame.
template <typename Frame> Frame* OpenWindow(QWidget* owner, Frame* frame) {
    frame->setParent(owner, Qt::Window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    return frame;
}

} // namespace

ViewWindows::ViewWindows(QWidget* owner, Tsetup& setup, QMenu* viewMenu)
    : QObject(owner), owner(owner), setup(setup) {
    sunPathAction = viewMenu->addAction(QString(), this, [this] { OpenSunPath(); });
    Relabel();
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, [this] { Follow(); });
    timer.start();
    Follow();
}

ViewContext ViewWindows::Context() const {
    TtimeZone* zones = setup.Zones.get();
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
    if (!sunPath) sunPath = OpenWindow(owner, new TSunPath(nullptr, Context()));
    sunPath->raise();
    sunPath->activateWindow();
    return sunPath;
}

void ViewWindows::Follow() {
    const std::string language = LanguageFile();
    if (language != languageSeen) {
        languageSeen = language;
        Relabel();
        placeSeen.clear(); // the pictures' words as well
    }
    const ViewContext context = Context();
    const std::string place = context.Place.Name + "|" + std::to_string(context.Place.LatitudeDegrees) + "|" +
                              std::to_string(context.Place.LongitudeDegrees) + "|" + context.Place.ZoneKey;
    if (place != placeSeen) {
        placeSeen = place;
        if (sunPath) sunPath->SetContext(context);
    }
}

void ViewWindows::Relabel() {
    sunPathAction->setText(General(GeneralText::SunPath));
    if (sunPath) sunPath->Relabel();
}
