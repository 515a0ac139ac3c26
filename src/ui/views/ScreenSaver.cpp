// The screen saver: one full-screen window per screen, the picture of the settings' choice, closed by input.
#include "ui/views/ScreenSaver.h"
#include "ui/views/ViewWindows.h"

#include "foundation/DataFolder.h"
#include "foundation/Messages.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/MapPicture.h"
#include "views/SeaBed.h"
#include "views/StarSky.h"
#include "views/SunMoon.h"
#include "views/ViewTable.h"
#include "views/WorldMap.h"
#include "views/ZoneMap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// The world map as the window shows it, with night and the moon's shade, in the settings' colours.
std::shared_ptr<const ViewPicture> MakeMap(const Tsetup& setup) {
    // A zone file that cannot be read is only reported; the map is still built around the same
    // ZoneMapPicture object.
    auto zoneMap = std::make_shared<ZoneMapPicture>();
    std::string error;
    if (!zoneMap->LoadFromFile(DefaultZoneMapFile(), error)) ShowAppMessage(error);
    MapPictureOptions options;
    options.SunShadow = SunShadow;
    options.Moon = true;
    options.NightColour = setup.NightColour;
    // An empty FontName leaves the options' own font in place.
    if (!FontName.empty()) options.FontName = FontName;
    if (setup.ShowSeaBed) options.SeaBed = DataFolderSeaBed(error); // the window tells what is wrong
    return std::make_shared<MapPictureView>(std::move(zoneMap), options);
}

// The star sky of the settings' star file; an empty sky (with a message) when it cannot be read.
std::shared_ptr<const ViewPicture> MakeStars(const Tsetup& setup) {
    auto catalogue = std::make_shared<StarCatalogue>();
    std::string error;
    // A failed read and a note the catalogue leaves after a successful read are both shown, and
    // the sky is built from the catalogue either way.
    if (!ReadStarFile(DefaultStarsFile(setup.StarsFile), *catalogue, error))
        ShowAppMessage(error);
    else if (!catalogue->Message.empty())
        ShowAppMessage(catalogue->Message);
    return std::make_shared<StarSkyPicture>(std::move(catalogue));
}

// Packs the universal date and minute into decimal digits, two for each field after the year:
// wMonth 3, wDay 7, wHour 14, wMinute 5 end the number in 03071405. Each field fits its two
// digits, so two different minutes never give the same number, and the value is only compared for
// change.
long long MinuteOf(const SYSTEMTIME& u) {
    return ((((u.wYear * 100LL + u.wMonth) * 100 + u.wDay) * 100 + u.wHour) * 100) + u.wMinute;
}

} // namespace

// Only 1 and 3 are named; 0, 2 and any other value give the map.
SaverPicture SaverPictureOf(int saverChoice) {
    if (saverChoice == 1) return SaverPicture::Clock;
    if (saverChoice == 3) return SaverPicture::Stars;
    return SaverPicture::Map;
}

// ---- one screen ------------------------------------------------------------------------------------------

SaverScreen::SaverScreen(ScreenSaver& saver, QWidget* parent) : QWidget(parent, Qt::Window), saver(saver) {
    // paintEvent always covers the whole area it is given, with the image or with black, so Qt
    // need not clear it first. Mouse tracking sends moves without a button to mouseMoveEvent,
    // which closes the saver.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Vantor"));
}

void SaverScreen::Redraw() {
    // The image is made in device pixels: a 1920 x 1080 window at ratio 1.5 gives 2880 x 1620.
    // Sizes under 2 pixels draw nothing.
    const double ratio = devicePixelRatioF();
    const QSize size(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (size.width() < 2 || size.height() < 2) return;
    QImage image = NewImage(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Only the clock branch sets clockRect again. Tick, HandsBox and paintEvent take an empty
    // clockRect to mean there are no hands.
    clockRect = QRect();
    {
        PainterCanvas canvas(&image);
        const ViewContext context = saver.Context();
        if (saver.Picture() == SaverPicture::Clock) {
            // The dial and the moon; the hands are drawn over them at each paint.
            clock = saver.Clock();
            // The clock's square is 90% of the shorter logical side, centred. In a 1920 x 1080
            // window the side is 972 and the square starts at (474, 54). The dial is then drawn at
            // its device size.
            const int side = int(std::min(width(), height()) * 0.9);
            clockRect = QRect((width() - side) / 2, (height() - side) / 2, side, side);
            const int deviceSide = int(std::lround(side * ratio));
            Temf dial, moon;
            RecordDial(dial, clock.Roman, clock.FontName);
            RecordMoonPicture(moon, clock.LimbAngle, clock.Illumination);
            // The origin moves to the square's corner in device pixels, so the dial and the moon
            // are drawn from (0, 0).
            canvas.SetViewportOrg(int(std::lround(clockRect.left() * ratio)),
                                  int(std::lround(clockRect.top() * ratio)));
            dial.Draw(canvas, QRect(0, 0, deviceSide, deviceSide));
            const QRect moonRect = MoonRectangle(0, 0, deviceSide, deviceSide, clock.Screen.PixelAspect);
            // MoonRectangle can give an empty rectangle; then the moon is left out.
            if (moonRect.width() > 0 && moonRect.height() > 0) moon.Draw(canvas, moonRect);
        } else if (const std::shared_ptr<const ViewPicture>& view = saver.View()) {
            if (saver.Picture() == SaverPicture::Stars) {
                // The stars are drawn over the whole image, whatever its proportions.
                view->Draw(canvas, QRect(QPoint(0, 0), size), context);
            } else {
                // The map as wide as fits, in the middle.
                int w = size.width();
                while (w > 2 && view->SizeFor(w).height() > size.height()) --w;
                const QSize fitted = view->SizeFor(w);
                // The fitted picture is centred; the margins keep the black fill.
                canvas.SetViewportOrg((size.width() - fitted.width()) / 2,
                                      (size.height() - fitted.height()) / 2);
                view->Draw(canvas, QRect(QPoint(0, 0), fitted), context);
            }
        }
    }
    // The ratio on the image lets paintEvent turn logical rectangles into the image's device
    // pixels.
    image.setDevicePixelRatio(ratio);
    picture = std::move(image);
    ++renderCount;
    update();
}

QRect SaverScreen::HandsBox(const ClockValues& values) const {
    // The box spans the centre and the three hands' tips, widened by the margin. For a 972-pixel
    // square the margin is 972 / 25 + 3 = 41.
    if (clockRect.isEmpty()) return QRect();
    const HandSet hands = HandsFor(values.LocalHours, values.ClockRadius, clockRect);
    const QPoint centre = clockRect.center();
    // The hands' widths and shadows, and the hub, lie within this margin of the line to their tips.
    const int margin = clockRect.width() / 25 + 3;
    QRect box(centre, centre);
    for (const Hand* hand : {&hands.Second, &hands.Minute, &hands.Hour})
        box = box.united(QRect(centre, hand->Tip).normalized());
    return box.adjusted(-margin, -margin, margin, margin);
}

void SaverScreen::Tick() {
    if (clockRect.isEmpty()) return;
    const QRect before = HandsBox(clock);
    clock.LocalHours = saver.LocalHours();
    // The union of the old and new boxes is repainted. The cached image wipes the hands where they
    // were, and paintEvent draws them where they now are.
    handRegion = before.united(HandsBox(clock));
    update(handRegion);
}

void SaverScreen::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Only the exposed area is copied. At ratio 1.5 the area (100, 100, 50, 50) reads the image's
    // (150, 150, 75, 75).
    const double ratio = picture.devicePixelRatio();
    const QRect area = event->rect();
    painter.drawImage(
        area, picture,
        QRectF(area.left() * ratio, area.top() * ratio, area.width() * ratio, area.height() * ratio));
    if (!clockRect.isEmpty()) {
        PainterCanvas canvas(painter);
        DrawHands(canvas, clockRect, clock);
    }
}

void SaverScreen::resizeEvent(QResizeEvent*) {
    // Setting the geometry and showing full screen both resize the window, so this also makes the
    // first picture.
    Redraw();
}

void SaverScreen::keyPressEvent(QKeyEvent*) {
    saver.Close();
}

void SaverScreen::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    // The first move only records where the mouse is. The saver closes once the pointer is more
    // than MouseSlack away, counting both directions together: 5 across and 4 down make 9, which
    // closes it.
    if (!mouseStart) {
        mouseStart = at;
        return;
    }
    if ((at - *mouseStart).manhattanLength() > ScreenSaver::MouseSlack) saver.Close();
}

void SaverScreen::mousePressEvent(QMouseEvent*) {
    saver.Close();
}

// ---- the saver -------------------------------------------------------------------------------------------

void ScreenSaver::LaterDeleter::operator()(SaverScreen* screen) const {
    // Close is called from inside a window's own key or mouse handler. Deleting the window there
    // would destroy the object whose handler is still running.
    screen->deleteLater();
}

ScreenSaver::ScreenSaver(Tsetup& setup, SaverPicture picture, QObject* parent)
    : QObject(parent), UniversalClock(UniversalNow), setup(setup), kind(picture) {
    // Only the map and the stars get a view; the clock picture keeps a null view and is drawn from
    // Clock().
    if (kind == SaverPicture::Map) view = MakeMap(setup);
    if (kind == SaverPicture::Stars) view = MakeStars(setup);
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
}

ScreenSaver::~ScreenSaver() = default;

ViewContext ScreenSaver::Context() const {
    return ViewContextOf(setup);
}

ClockValues ScreenSaver::Clock() const {
    TtimeZone& zones = *setup.Zones;
    ClockValues values = ClockValuesOf(setup, zones, PanelScreen::Primary());
    values.Background = Colours::Black;
    values.LimbAngle =
        LimbAngleOf(setup.SunAltitude, setup.SunAzimuth, setup.MoonAltitude, setup.MoonAzimuth);
    values.Illumination = setup.MoonIllumination;
    return values;
}

double ScreenSaver::LocalHours() const {
    TtimeZone& zones = *setup.Zones;
    return zones.LocalTime(zones.CurrentKey);
}

// Starting twice does nothing. The clock is set before any window is shown, so the first Redraw,
// reached through the resize, shows the current instant. minuteShown stops the first Tick from
// redrawing unless the minute has changed; it is -1 when there are no zones.
void ScreenSaver::Start() {
    if (open) return;
    open = true;
    setup.SetClock(UniversalClock());
    minuteShown = setup.Zones ? MinuteOf(setup.Zones->Universal) : -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        // windows owns each window through LaterDeleter. screens keeps QPointers that survive
        // Close and become null once a window is deleted.
        windows.emplace_back(new SaverScreen(*this));
        SaverScreen* window = windows.back().get();
        screens.emplace_back(window);
        window->setGeometry(screen->geometry());
        window->showFullScreen();
        window->activateWindow();
        window->setFocus();
    }
    timer.start();
}

void ScreenSaver::Close() {
    // Closing is guarded, so a key press followed by a mouse move closes the saver and calls
    // OnClosed only once.
    if (!open) return;
    open = false;
    timer.stop();
    for (const auto& window : windows) window->hide();
    windows.clear(); // deleted by the event loop
    if (OnClosed) OnClosed();
}

void ScreenSaver::Tick() {
    // Without zones there is no universal minute to compare, so the tick does nothing.
    if (!open || !setup.Zones) return;
    setup.SetClock(UniversalClock());
    const long long minute = MinuteOf(setup.Zones->Universal);
    const bool newMinute = minute != minuteShown;
    minuteShown = minute;
    for (const QPointer<SaverScreen>& screen : screens) {
        if (!screen) continue;
        // A new minute redraws every picture, and for the clock this also takes fresh clock
        // values. Within a minute only the clock's hands move.
        if (newMinute)
            screen->Redraw();
        else if (kind == SaverPicture::Clock)
            screen->Tick();
    }
}

int RunScreenSaver(QApplication& application) {
    // The zone file is set before the settings are started, and problems go to ShowAppMessage.
    // OnClosed quits the event loop, so exec returns when the saver closes.
    Tsetup setup;
    setup.OnProblem = ShowAppMessage;
    setup.SetZoneFile(DataDir + ZoneFileName);
    setup.Start(DataDir + SettingsFileName);
    ScreenSaver saver(setup, SaverPictureOf(setup.SaverChoice));
    saver.OnClosed = [&application] { application.quit(); };
    saver.Start();
    return application.exec();
}
