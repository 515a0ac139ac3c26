// The main window: the hour strip and the world map, live on a one-second clock, the zone under the pointer
// in the status bar, and the menus that export the picture.
#include "app/MainWindow.h"
#include "app/BottomPanel.h"
#include "app/CommandLine.h"
#include "app/OptionsMenu.h"
#include "app/ScreenSaver.h"
#include "dialogs/About.h"
#include "app/ViewWindows.h"

#include "foundation/AppMessageBox.h"
#include "foundation/Environment.h"
#include "foundation/Utilities.h"
#include "foundation/Version.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "places/TimeZone.h"
#include "places/ZoneCheck.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/MapView.h"
#include "views/WorldMap.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <chrono>

namespace {

// Translates an English general text and turns the result into a QString.
QString General(const char* englishText) {
    return QString::fromStdString(TranslateGeneral(englishText));
}

} // namespace

// The zone file is set before Start reads the settings. The first OnLanguageChange only relabels,
// because the bottom panel does not exist yet; it is replaced below once it does. A zone map that
// fails to load is reported and reset, so the map view gets a null map.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), UniversalClock(UniversalNow) {
    setWindowTitle(QStringLiteral("Vantor"));
    setup = std::make_unique<Tsetup>();
    setup->SetZoneFile(DataDir + ZoneFileName);
    setup->Start(DataDir + SettingsFileName);
    setup->ClockTimer = [this] {
        clock.stop();
        statusBar()->showMessage(General(GeneralText::ClockStopped));
    };
    setup->OnLanguageChange = [this] { Relabel(); };

    zoneMap = std::make_shared<ZoneMapPicture>();
    const std::string zoneMapFile = DefaultZoneMapFile();
    SetZoneMapFileName(zoneMapFile);
    std::string error;
    if (!zoneMap->LoadFromFile(zoneMapFile, error)) {
        ShowAppMessage(error);
        zoneMap.reset();
    }

    map = new MapView(this);
    map->SetZoneMap(zoneMap);
    map->SetZones(setup->Zones.get());
    // The bottom panel below the map: about 30 % of the client height, at least 120 pixels; it draws
    // once the holder and the location list exist (Start), on every tick, and after a language change.
    bottom = new BottomPanel(this, *setup);
    bottom->OnStatus = [this](const QString& text) { statusBar()->showMessage(text, 10000); };
    setup->OnLanguageChange = [this] {
        Relabel();
        bottom->LanguageChanged();
    };
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretch factors 7 and 3 give the map about 70 % and the bottom panel about 30 % of the
    // height.
    column->addWidget(map, 7);
    column->addWidget(bottom, 3);
    setCentralWidget(central);
    status = new QLabel(this);
    statusBar()->addWidget(status, 1);
    // The note is checked once, at construction, and shown for 60000 ms.
    if (const std::string note = ZoneRulesStaleNote(DataDir + ZoneFileName); !note.empty())
        statusBar()->showMessage(QString::fromStdString(note), 60000); // once, for a minute
    map->OnZoneHovered = [this](const QString& key) {
        hoveredKey = key;
        ShowStatus();
    };

    BuildMenus();
    Relabel();
    resize(1200, 700);

    // Relabel needs the actions BuildMenus made. ClockTick runs once at once so the map is drawn
    // before the first one-second timeout, and bottom->Start comes last.
    clock.setInterval(1000);
    connect(&clock, &QTimer::timeout, this, [this] { ClockTick(); });
    clock.start();
    ClockTick();
    bottom->Start();
}

MainWindow::~MainWindow() = default;

// FontName replaces the default font only when it is not empty.
MapPictureOptions MainWindow::PictureOptions() const {
    MapPictureOptions options;
    options.SunShadow = SunShadow;
    options.Moon = setup->ShowMoonShadow;
    options.NightColour = setup->NightColour;
    if (!FontName.empty()) options.FontName = FontName;
    return options;
}

// The shared setup clock is set first, so the map, the bottom panel and the hover status all use
// the same instant. Without a zone table nothing is drawn.
void MainWindow::ClockTick() {
    setup->SetClock(UniversalClock());
    if (!setup->Zones) return;
    map->Show(setup->Zones->Universal, PictureOptions());
    if (bottom) bottom->Tick();
    if (!hoveredKey.isEmpty()) ShowStatus(); // the zone's clock moves on
}

// An empty key gives an empty text, and SEA and ANT get fixed texts. A key not in the table shows
// the key itself as the name. The time is in 12-hour form unless Use24Hour is set.
QString MainWindow::ZoneStatusText(const QString& key) {
    if (key.isEmpty()) return QString();
    if (key == QLatin1String("SEA")) return General(GeneralText::Sea);
    if (key == QLatin1String("ANT")) return General(GeneralText::Antarctica);
    TtimeZone& zones = *setup->Zones;
    const std::string zoneKey = key.toStdString();
    const int index = zones.IndexOf(zoneKey);
    const QString name =
        index >= 0 ? QString::fromStdString(LanguageTextToUtf8(zones.Zones[std::size_t(index)].Name.Text()))
                   : key;
    const double hours = zones.LocalTime(zoneKey);
    const QString time = QString::fromStdString(TtimeZone::TimeText(!zones.Use24Hour, hours));
    return General(GeneralText::ZoneStatus).arg(name, time);
}

// The label is set only when the text changes, so a steady hover does not reset it every second.
void MainWindow::ShowStatus() {
    const QString text = ZoneStatusText(hoveredKey);
    if (text != status->text()) status->setText(text);
}

// The width is the map's picture width, or 1920 when that is zero or less.
bool MainWindow::ExportPicture(const QString& fileName, QString& error) {
    const int width = map->PictureWidth() > 0 ? map->PictureWidth() : 1920;
    // The picture as shown, drawn with a hit test of its own: the window's pointer keeps answering for the
    // window's map.
    const MapPictureView view(zoneMap, map->Options());
    const ViewContext context = CurrentViewContext(map->Instant(), setup->Zones.get());
    const QSize size = view.SizeFor(width);
    std::string message;
    const bool saved = SavePicture(
        fileName.toStdString(), size,
        [&](Canvas& canvas) { view.Draw(canvas, QRect(QPoint(0, 0), size), context); }, message,
        view.Title());
    error = QString::fromStdString(message);
    return saved;
}

// Any suffix other than png, svg or pdf gets the EMF filter. The suffix is added when the chosen
// name lacks it, case ignored: "map.PNG" stays, "map" becomes "map.png".
void MainWindow::ExportAs(const QString& suffix) {
    const char* filter = suffix == "png"   ? GeneralText::PngFiles
                         : suffix == "svg" ? GeneralText::SvgFiles
                         : suffix == "pdf" ? GeneralText::PdfFiles
                                           : GeneralText::EmfFiles;
    QString fileName = QFileDialog::getSaveFileName(this, General(GeneralText::ExportPicture),
                                                    QStringLiteral("vantor.") + suffix,
                                                    General(filter) + QStringLiteral(" (*.") + suffix + ")");
    if (fileName.isEmpty()) return;
    if (!fileName.endsWith("." + suffix, Qt::CaseInsensitive)) fileName += "." + suffix;
    QString error;
    if (ExportPicture(fileName, error))
        statusBar()->showMessage(General(GeneralText::PictureSaved).arg(fileName), 5000);
    else
        QMessageBox::warning(this, QStringLiteral("Qor"), General(GeneralText::PictureNotSaved).arg(error));
}

// `part` is the action's position in the export menu, cast to BottomPart. The name is passed as
// chosen, with no suffix added here.
void MainWindow::ExportBottomPart(int part) {
    QString fileName = QFileDialog::getSaveFileName(
        this, General(GeneralText::ExportPicture), QStringLiteral("vantor.png"),
        QStringLiteral("%1 (*.png);;%2 (*.svg);;%3 (*.pdf);;%4 (*.emf)")
            .arg(General(GeneralText::PngFiles), General(GeneralText::SvgFiles),
                 General(GeneralText::PdfFiles), General(GeneralText::EmfFiles)));
    if (fileName.isEmpty()) return;
    QString error;
    if (bottom->ExportPicture(static_cast<BottomPart>(part), fileName, error))
        statusBar()->showMessage(General(GeneralText::PictureSaved).arg(fileName), 5000);
    else
        QMessageBox::warning(this, QStringLiteral("Qor"), General(GeneralText::PictureNotSaved).arg(error));
}

// Actions are made with empty texts, which Relabel fills in. Each bottom-part action gets the
// count of actions before it as its part, so 0 to 3 in list order. Its English text is kept in
// data for Relabel to translate. Full screen toggles the flag by XOR and relabels so its text
// flips.
void MainWindow::BuildMenus() {
    fileMenu = menuBar()->addMenu(QString());
    exportPng = fileMenu->addAction(QString(), this, [this] { ExportAs("png"); });
    exportSvg = fileMenu->addAction(QString(), this, [this] { ExportAs("svg"); });
    exportPdf = fileMenu->addAction(QString(), this, [this] { ExportAs("pdf"); });
    exportEmf = fileMenu->addAction(QString(), this, [this] { ExportAs("emf"); });
    exportBottom = fileMenu->addMenu(QString());
    for (const char* text :
         {"Title strip...", "Clock...", "Sun and moon panel...", "Whole bottom panel..."}) {
        const int part = int(exportBottom->actions().size());
        exportBottom->addAction(QString(), this, [this, part] { ExportBottomPart(part); })->setData(text);
    }
    fileMenu->addSeparator();
    quit = fileMenu->addAction(QString(), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    viewMenu = menuBar()->addMenu(QString());
    fullScreen = viewMenu->addAction(QString(), this, [this] {
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        Relabel();
    });
    fullScreen->setShortcut(QKeySequence::FullScreen);
    viewMenu->addSeparator();
    viewWindows = new ViewWindows(this, *setup, viewMenu); // the page windows follow the place themselves

    // Options: the settings dialog on each tab; Help > About: the about box.
    new OptionsMenu(*this, menuBar());
    helpMenu = menuBar()->addMenu(QString());
    about = helpMenu->addAction(QString(), this,
                                [this] { ShowAbout(this, TAbout::SettingsUrl(setup->SettingsFile)); });
}

// Every menu text comes from translation, including the bottom-part actions through their stored
// English texts. It ends with ShowStatus so the hovered zone's line is in the new language.
void MainWindow::Relabel() {
    fileMenu->setTitle(General(GeneralText::File));
    exportPng->setText(General(GeneralText::ExportPng));
    exportSvg->setText(General(GeneralText::ExportSvg));
    exportPdf->setText(General(GeneralText::ExportPdf));
    exportEmf->setText(General(GeneralText::ExportEmf));
    exportBottom->setTitle(General("Export part of the bottom panel"));
    for (QAction* action : exportBottom->actions())
        action->setText(General(action->data().toString().toUtf8().constData()));
    quit->setText(General(GeneralText::Quit));
    viewMenu->setTitle(General(GeneralText::View));
    fullScreen->setText(General(isFullScreen() ? GeneralText::ExitFullScreen : GeneralText::FullScreen));
    helpMenu->setTitle(General(GeneralText::Help));
    about->setText(General(GeneralText::About));
    ShowStatus();
}

// The QApplication must exist before any other set-up. With --saver the screen saver runs in place
// of the main window. ReleaseDataDirKey runs after either path.
int RunMainWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    // The start-up order: library layer, palette, the product's folders, the data folder, then the window.
    StartLibraryLayer();
    SetInterfacePalette();
    InstallAppMessageBox();
    InitOS(ProgramName);
    FindDataDir();
    RemoveStaleShortcuts(ProgramName);
    int status = 0;
    if (QApplication::arguments().contains(QStringLiteral("--saver"))) {
        status = RunScreenSaver(application);
    } else {
        MainWindow window;
        if (IniReadBool(DataDir + SettingsFileName, DefaultSection, "maximized", false))
            window.showMaximized();
        else
            window.show();
        status = application.exec();
    }
    ReleaseDataDirKey();
    return status;
}
