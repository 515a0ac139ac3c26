// View > Place map.
#include "ui/views/PlaceMapWindow.h"

#include "foundation/Messages.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/MapPicture.h"
#include "views/PlaceMap.h"
#include "views/SeaBed.h"
#include "views/ZoneMap.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

// Builds the window's own zone table from the holder's zone file and loads the zone map; a failed
// load is reported but the map picture is still kept. A timer then calls Follow every second, and
// the direct call draws the first picture at once.
PlaceMapWindow::PlaceMapWindow(Tsetup& setup, QWidget* parent) : PictureWidget(parent), setup(setup) {
    setObjectName("PlaceMap");
    setWindowTitle(General(GeneralText::PlaceMap));
    zones = std::make_unique<TtimeZone>(setup.TimeZoneFile, ShowAppMessage);
    auto picture = std::make_shared<ZoneMapPicture>();
    std::string error;
    if (!picture->LoadFromFile(DefaultZoneMapFile(), error)) ShowAppMessage(error);
    zoneMap = std::move(picture);
    resize(960, 512);
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, [this] { Follow(); });
    timer.start();
    Follow();
}

PlaceMapWindow::~PlaceMapWindow() = default;

void PlaceMapWindow::Follow() {
    TstLocationModel* list = setup.LocationFrame.get();
    if (list == nullptr) return;
    list->ReloadIfChanged();
    // Uses the universal time of the holder's zone table when there is one, and the clock
    // otherwise.
    const SYSTEMTIME now = setup.Zones ? setup.Zones->Universal : UniversalNow();
    // A key that differs for every minute; it is only ever compared for equality. Each month takes
    // 31 day slots and each year 12 month slots, so shorter months leave unused keys but no two
    // minutes share one.
    const long long minute = ((static_cast<long long>(now.wYear) * 12 + now.wMonth) * 31 + now.wDay) * 1440 +
                             now.wHour * 60 + now.wMinute;
    // Skipping Rebuild when neither the minute nor the list's revision changed means the
    // once-a-second timer does nothing for most ticks.
    if (minute == minuteSeen && list->Revision == revisionSeen) return;
    minuteSeen = minute;
    revisionSeen = list->Revision;
    Rebuild();
}

void PlaceMapWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(General(GeneralText::PlaceMap));
        Rebuild();
    }
    // The base class still sees every change event, including the language change handled above.
    PictureWidget::changeEvent(event);
}

void PlaceMapWindow::Rebuild() {
    const TstLocationModel* list = setup.LocationFrame.get();
    // Without a list or a map the last picture stays as it is.
    if (list == nullptr || !zoneMap) return;
    PlaceMapValues values;
    values.Places = list->Locations;
    values.CurrentNumber = list->CurrentNumber;
    values.HighlightCurrent = list->HighlightCurrent;
    if (!FontName.empty()) values.FontName = FontName;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        values.ScreenWidth = screen->geometry().width();
    values.PixelAspect = ScreenPixelAspect();
    MapPictureOptions options;
    options.SunShadow = SunShadow;
    // The error is dropped here; when the sea-bed picture fails, the map is drawn without it.
    std::string error; // the main window tells what is wrong with the sea-bed picture
    if (setup.ShowSeaBed) options.SeaBed = DataFolderSeaBed(error);
    // Only the 24-hour choice is copied into this window's own table; the holder's table is only
    // read.
    if (setup.Zones) zones->Use24Hour = setup.Zones->Use24Hour;
    // SetView and SetContext both mark the picture out of date, and Refresh draws it now unless a
    // resize is still settling.
    SetView(std::make_shared<PlaceMapView>(zoneMap, options, std::move(values)));
    const SYSTEMTIME now = setup.Zones ? setup.Zones->Universal : UniversalNow();
    SetContext(CurrentViewContext(now, zones.get()));
    Refresh();
}

void AddPlaceMapEntry(QWidget* owner, Tsetup& setup, QMenu* viewMenu) {
    // The QPointer is shared by every copy of the lambda and turns null when the window is deleted
    // on close, so the next click makes a new window.
    const auto window = std::make_shared<QPointer<PlaceMapWindow>>();
    QAction* action = viewMenu->addAction(General(GeneralText::PlaceMap), owner, [=, &setup] {
        if (!*window) {
            *window = new PlaceMapWindow(setup, owner);
            (*window)->setWindowFlag(Qt::Window);
            (*window)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*window)->show();
        (*window)->raise();
        (*window)->activateWindow();
    });
    // Sets the entry's text each time the menu opens, so a change of language shows without
    // rebuilding the menu.
    QObject::connect(viewMenu, &QMenu::aboutToShow, action,
                     [action] { action->setText(General(GeneralText::PlaceMap)); });
}
