// The main window: the hour strip and the world map, live on a one-second clock, the zone under the pointer
// in the status bar, and the menus that export the picture.
#include "app/window/MainWindow.h"
#include "app/cli/CommandLine.h"
#include "app/window/OptionsMenu.h"
#include "app/window/SingleInstance.h"
#include "app/window/StartTiming.h"
#include "app/window/WindowPlacement.h"
#include "ui/common/About.h"
#include "ui/common/HelpWindow.h"
#include "ui/common/InterfaceLanguage.h"
#include "ui/common/PrintTarget.h"
#include "ui/common/Qordlg.h"
#include "ui/common/WindowFit.h"
#include "ui/views/BottomPanel.h"
#include "ui/views/PlaceMapWindow.h"
#include "ui/views/ScreenSaver.h"
#include "ui/views/ViewWindows.h"

#include "foundation/DataFolder.h"
#include "foundation/Folders.h"
#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "foundation/Tos.h"
#include "foundation/Utilities.h"
#include "foundation/Version.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "places/SystemZone.h"
#include "places/TimeZone.h"
#include "places/ZoneCheck.h"
#include "settings/OptionKeys.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "ui/book/BookViewer.h"
#include "ui/common/AppMessageBox.h"
#include "ui/settings/GeneralOptions.h"
#include "ui/settings/SettingsFrame.h"
#include "ui/views/MapView.h"
#include "views/SeaBed.h"
#include "views/ViewTable.h"
#include "views/WorldMap.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), UniversalClock(UniversalNow) {
    setWindowTitle(QStringLiteral("Vantor"));
    UseDesktopServices(services);
    services.DialogCreating = [this] { DialogCreating(); };
    services.HelpRequested = [this](const std::string& topic) { HelpRequested(topic); };
    setup = std::make_unique<Tsetup>();
    setup->OnProblem = [this](const std::string& message) { services.Message(message); };
    setup->SetZoneFile(DataDir + ZoneFileName);
    setup->Start(DataDir + SettingsFileName);
    setup->ClockTimer = [this] {
        clock.stop();
        statusBar()->showMessage(General(GeneralText::ClockStopped));
    };

    zoneMap = std::make_shared<ZoneMapPicture>();
    const std::string zoneMapFile = DefaultZoneMapFile();
    SetZoneMapFileName(zoneMapFile);
    std::string error;
    if (!zoneMap->LoadFromFile(zoneMapFile, error)) {
        ShowAppMessage(error);
        zoneMap.reset();
    }

    map = new MapView(this);
    // The map shares the height with the bottom panel by the layout's stretch (7 : 3) instead of asking for
    // its own proportions, which at 16:9 would leave the panel its minimum; it is drawn centred in its box.
    map->SetHeightFollowsWidth(false);
    map->SetZoneMap(zoneMap);
    map->SetZones(setup->Zones.get());
    // The bottom panel below the map: about 30 % of the client height, at least 120 pixels; it draws
    // once the holder and the location list exist (Start), on every tick, and after a language change.
    bottom = new BottomPanel(this, *setup);
    bottom->OnStatus = [this](const QString& text) { statusBar()->showMessage(text, 10000); };
    // A language chosen in the settings becomes the interface's (the language tab applies it); every open
    // window follows it through QEvent::LanguageChange (changeEvent here).
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(map, 7);
    column->addWidget(bottom, 3);
    setCentralWidget(central);
    status = new QLabel(this);
    statusBar()->addWidget(status, 1);
    // Notes told once, for a minute: stale zone rules, and a sea-bed picture that cannot be had while the
    // settings show the sea bed (the sea is then flat and the option hidden).
    std::vector<std::string> notes;
    if (const std::string note = ZoneRulesStaleNote(DataDir + ZoneFileName); !note.empty())
        notes.push_back(note);
    if (std::string seaBedError; setup->ShowSeaBed && !DataFolderSeaBed(seaBedError))
        notes.push_back(seaBedError + "; the sea is drawn without its floor");
    if (!notes.empty()) {
        std::string text = notes.front();
        for (std::size_t i = 1; i < notes.size(); ++i) text += "  |  " + notes[i];
        statusBar()->showMessage(QString::fromStdString(text), 60000);
    }
    map->OnZoneHovered = [this](const QString& key) {
        hoveredKey = key;
        ShowStatus();
    };

    BuildMenus();
    ApplyInterfaceLanguage(); // Qt's own dialogs in the language of the settings
    Relabel();
    resize(1200, 700);
    setAcceptDrops(true);
    OpenBook = [this](const QString& fileName) { OpenPrintBook(fileName); };
    pendingBookTimer.setInterval(250);
    connect(&pendingBookTimer, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget() != nullptr) return;
        pendingBookTimer.stop();
        const QString fileName = std::exchange(pendingBook, QString());
        if (!fileName.isEmpty()) OpenPrintBook(fileName);
    });
    AskShowPicture = [this](const QString& fileName) {
        return QMessageBox::question(this, QStringLiteral("Qor"),
                                     General(GeneralText::ShowPictureInPanel) + "\n" + fileName) ==
               QMessageBox::Yes;
    };

    clock.setInterval(1000);
    connect(&clock, &QTimer::timeout, this, [this] { ClockTick(); });
    clock.start();
    ClockTick();
    bottom->Start();
}

MainWindow::~MainWindow() = default;

void MainWindow::ClockStyleChanged() {
    bottom->ClockStyleChanged();
}

void MainWindow::TitleChanged() {
    bottom->TitleChanged();
}

void MainWindow::PanelChanged() {
    bottom->PanelChanged();
}

void MainWindow::SettingsClosed() {
    setup->ReloadDisplayFlags();
    ClockTick();
    bottom->LanguageChanged(); // all three drawn again
    if (!clock.isActive()) clock.start();
}

void MainWindow::DialogCreating() {
    if (EndSaverMode) EndSaverMode();
}

void MainWindow::HelpRequested(const std::string& topic) {
    // The asking dialog's frame has a section of its own; else the topic (the help button's hint).
    QString anchor = QString::fromStdString(topic);
    if (const auto* shell = qobject_cast<TQordlg*>(QApplication::activeModalWidget()))
        if (!shell->HelpFileName().isEmpty()) anchor = shell->HelpFileName();
    ShowHelp(anchor);
}

void MainWindow::ShowHelp(const QString& topic) {
    // A modal dialog blocks every window but its own children: the help window is made its child then, so
    // it can be read and scrolled while the dialog is open.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    if (!help) help = new HelpWindow(owner);
    if (help->parentWidget() != owner) {
        help->setParent(owner, Qt::Window);
    }
    help->ShowTopic(topic);
    help->show();
    help->raise();
    help->activateWindow();
}

void MainWindow::PrintBottomPart(int part) {
    static const char* const files[] = {"title.pdf", "clock.pdf", "sunmoon.pdf", "bottom.pdf"};
    if (part < 0 || part > 3) return;
    QPrinter printer(QPrinter::HighResolution);
    QString pdfFile;
    if (!ChoosePrintTarget(printer, services, this, QString::fromLatin1(files[part]), pdfFile)) return;
    if (pdfFile.isEmpty()) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    QString error;
    if (!bottom->PrintPart(static_cast<BottomPart>(part), printer, error))
        QMessageBox::warning(this, QStringLiteral("Qor"), General(GeneralText::PrintFailed).arg(error));
    else if (!pdfFile.isEmpty())
        statusBar()->showMessage(PrintedToPdfText(pdfFile), 10000);
}

void MainWindow::PrintMap() {
    ViewRequest request;
    std::string made;
    const std::shared_ptr<const ViewPicture> view = ShownMap(request, made);
    if (!view) {
        QMessageBox::warning(this, QStringLiteral("Qor"),
                             General(GeneralText::PrintFailed).arg(QString::fromStdString(made)));
        return;
    }
    const ViewContext& context = request.Context;
    const QSize size = view->SizeFor(map->PictureWidth() > 0 ? map->PictureWidth() : 1920);
    QString error;
    const auto print = [&](QPrinter* printer) {
        std::string message;
        if (!PrintPicture(
                *printer, size,
                [&](Canvas& canvas) { view->Draw(canvas, QRect(QPoint(0, 0), size), context); }, message))
            error = QString::fromStdString(message);
    };
    QPrinter printer(QPrinter::HighResolution);
    QString pdfFile;
    if (!ChoosePrintTarget(printer, services, this, QStringLiteral("map.pdf"), pdfFile)) return;
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!pdfFile.isEmpty()) {
        // No printer: the page goes to the PDF file chosen, named in the status bar once written.
        print(&printer);
        if (error.isEmpty()) statusBar()->showMessage(PrintedToPdfText(pdfFile), 10000);
    } else {
        // The preview shows the page and prints it from its own print button.
        QPrintPreviewDialog preview(&printer, this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, print);
        preview.exec();
    }
    if (!error.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Qor"), General(GeneralText::PrintFailed).arg(error));
}

MapPictureOptions MainWindow::PictureOptions() const {
    return MapOptionsOf(ViewContextOf(*setup));
}

void MainWindow::ClockTick() {
    setup->SetClock(UniversalClock());
    if (!setup->Zones) return;
    // The rise and set times belong to the place's day and name the next moon rise and set once today's
    // have passed: worked out at the first tick and again each minute.
    const SYSTEMTIME& u = setup->Zones->Universal;
    const qint64 minute = ((qint64(u.wYear) * 13 + u.wMonth) * 32 + u.wDay) * 1440 + u.wHour * 60 + u.wMinute;
    if (minute != riseSetMinute) {
        riseSetMinute = minute;
        setup->LocationChanged();
    }
    map->Show(setup->Zones->Universal, PictureOptions());
    if (bottom) bottom->Tick();
    if (!hoveredKey.isEmpty()) ShowStatus(); // the zone's clock moves on
}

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

void MainWindow::ShowStatus() {
    const QString text = ZoneStatusText(hoveredKey);
    if (text != status->text()) status->setText(text);
}

std::shared_ptr<const ViewPicture> MainWindow::ShownMap(ViewRequest& request, std::string& error) const {
    // The table's map, made from the holder's context at the instant the window shows; drawn with a hit test
    // of its own, so that the window's pointer keeps answering for the window's map.
    request.Context = ViewContextOf(*setup);
    request.Context.Universal = map->Instant();
    return FindView("map")->Make(request, error);
}

bool MainWindow::ExportPicture(const QString& fileName, QString& error) {
    const int width = map->PictureWidth() > 0 ? map->PictureWidth() : 1920;
    ViewRequest request;
    std::string message;
    const std::shared_ptr<const ViewPicture> view = ShownMap(request, message);
    const ViewContext& context = request.Context;
    const QSize size = view ? view->SizeFor(width) : QSize();
    const bool saved =
        view && SavePicture(
                    fileName.toStdString(), size,
                    [&](Canvas& canvas) { view->Draw(canvas, QRect(QPoint(0, 0), size), context); }, message,
                    view->Title());
    error = QString::fromStdString(message);
    return saved;
}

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

namespace {

bool IsPrintBook(const QString& fileName) {
    return fileName.size() > 4 && fileName.endsWith(QLatin1String(".tav"), Qt::CaseInsensitive);
}

// The kinds of file the bottom panel shows.
bool IsPanelPicture(const QString& fileName) {
    static const char* const suffixes[] = {"bmp", "jpg", "jpeg", "png", "emf", "htm", "html", "txt"};
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const char* known : suffixes)
        if (suffix == QLatin1String(known)) return true;
    return false;
}

// The local files a drag carries.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

} // namespace

void MainWindow::OpenFile(const QString& fileName, bool onBottomPanel) {
    if (fileName.isEmpty()) return;
    if (IsPrintBook(fileName)) {
        if (OpenBook) OpenBook(fileName);
        return;
    }
    if (onBottomPanel && IsPanelPicture(fileName) && AskShowPicture && AskShowPicture(fileName))
        ShowPictureInPanel(fileName);
}

bool MainWindow::ShowPictureInPanel(const QString& fileName) {
    std::string name = QFileInfo(fileName).absoluteFilePath().toStdString();
    const std::string dataDir = DataDir;
    if (!dataDir.empty() && name.compare(0, dataDir.size(), dataDir) == 0) name = name.substr(dataDir.size());
    if (const auto why = UnwritableValue(name)) {
        ShowAppMessage("The value of \"" + std::string(Option::BottomFile.Name) +
                       "\" cannot be stored: " + *why);
        return false;
    }
    WriteOption(setup->SettingsFile, Option::BottomFile, name);
    WriteOptionFlag(setup->SettingsFile, Option::ShowSunMoon, false);
    bottom->PanelChanged();
    return true;
}

void MainWindow::RaiseWindow() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && fileMenu) {
        Relabel();
        options->Relabel();
        bottom->LanguageChanged();
        map->Redraw(); // the hour strip's words
        viewWindows->LanguageChanged();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QString& file : LocalFiles(event->mimeData()))
        if (IsPrintBook(file) || IsPanelPicture(file)) {
            event->acceptProposedAction();
            return;
        }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) return;
    const QPoint where = bottom->mapFrom(this, event->position().toPoint());
    event->acceptProposedAction();
    OpenFile(files.first(), bottom->rect().contains(where));
}

void MainWindow::BuildMenus() {
    fileMenu = menuBar()->addMenu(QString());
    exportPng = fileMenu->addAction(QString(), this, [this] { ExportAs("png"); });
    exportPng->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportSvg = fileMenu->addAction(QString(), this, [this] { ExportAs("svg"); });
    exportPdf = fileMenu->addAction(QString(), this, [this] { ExportAs("pdf"); });
    exportEmf = fileMenu->addAction(QString(), this, [this] { ExportAs("emf"); });
    exportBottom = fileMenu->addMenu(QString());
    printMap = fileMenu->addAction(QString(), this, [this] { PrintMap(); });
    printMap->setShortcut(QKeySequence::Print);
    printBottom = fileMenu->addMenu(QString());
    // The parts in BottomPart's order.
    for (const char* text : {GeneralText::TitlePart, GeneralText::ClockPart, GeneralText::SunMoonPart,
                             GeneralText::WholePanelPart}) {
        const int part = int(exportBottom->actions().size());
        exportBottom->addAction(QString(), this, [this, part] { ExportBottomPart(part); })->setData(text);
        printBottom->addAction(QString(), this, [this, part] { PrintBottomPart(part); })->setData(text);
    }
    fileMenu->addSeparator();
    openBook = fileMenu->addAction(QString(), this, [this] {
        const QString name =
            QFileDialog::getOpenFileName(this, General(GeneralText::OpenPrintBook), QString(),
                                         General(GeneralText::PrintBookFiles) + " (*.tav)");
        if (!name.isEmpty()) OpenPrintBook(name);
    });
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
    viewWindows =
        new ViewWindows(this, *setup, viewMenu, services); // the page windows follow the place themselves
    AddPlaceMapEntry(this, *setup, viewMenu);

    // Options: the settings dialog on each tab; Help > About: the about box.
    options = new OptionsMenu(*this, menuBar());
    helpMenu = menuBar()->addMenu(QString());
    helpPage = helpMenu->addAction(QString(), this, [this] { ShowHelp(QStringLiteral("Contents")); });
    helpPage->setShortcut(QKeySequence::HelpContents);
    about = helpMenu->addAction(
        QString(), this, [this] { services.ShowAbout(this, TAbout::SettingsUrl(setup->SettingsFile)); });
}

void MainWindow::Relabel() {
    fileMenu->setTitle(General(GeneralText::File));
    exportPng->setText(General(GeneralText::ExportPng));
    exportSvg->setText(General(GeneralText::ExportSvg));
    exportPdf->setText(General(GeneralText::ExportPdf));
    exportEmf->setText(General(GeneralText::ExportEmf));
    exportBottom->setTitle(General(GeneralText::ExportPart));
    printMap->setText(General(GeneralText::Print));
    printBottom->setTitle(General(GeneralText::PrintPart));
    for (QMenu* parts : {exportBottom, printBottom})
        for (QAction* action : parts->actions())
            action->setText(General(action->data().toString().toUtf8().constData()));
    openBook->setText(General(GeneralText::OpenPrintBook));
    quit->setText(General(GeneralText::Quit));
    viewMenu->setTitle(General(GeneralText::View));
    fullScreen->setText(General(isFullScreen() ? GeneralText::ExitFullScreen : GeneralText::FullScreen));
    helpMenu->setTitle(General(GeneralText::Help));
    helpPage->setText(General(GeneralText::Help));
    about->setText(General(GeneralText::About));
    if (help && help->isVisible()) help->ShowTopic(QString());
    ShowStatus();
}

void MainWindow::OpenPrintBook(const QString& fileName) {
    const std::string name = fileName.toStdString();
    const auto showBook = [name, fileName](TsetupFrame& frame) {
        frame.ShowPrintBookTab(true);
        frame.ShowTab(4);
        auto* book = qobject_cast<TTavBook*>(frame.Frame(4));
        if (book == nullptr) return;
        const QString shown = QFileInfo(QString::fromStdString(book->BookName)).canonicalFilePath();
        if (book->Reader && !shown.isEmpty() && shown == QFileInfo(fileName).canonicalFilePath()) return;
        std::erase_if(BookWindows(), [book](const auto& entry) { return entry.second == book->parent(); });
        BookWindows().push_back({name, book->parent()});
        book->OpenBook(name);
    };
    TsetupFrame* open = options->Shown();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && (open == nullptr || modal != open->window())) {
        // A dialog waits for an answer (a message, a file or print dialog): it comes to the front, and
        // the book follows once it is closed.
        modal->raise();
        modal->activateWindow();
        pendingBook = fileName;
        pendingBookTimer.start();
        return;
    }
    if (open != nullptr) {
        showBook(*open);
        open->window()->raise();
        open->window()->activateWindow();
        return;
    }
    options->Open(4, showBook);
}

bool IsWindowArgument(const char* argument) {
    const QString text = QString::fromLocal8Bit(argument);
    return text == QLatin1String("--timing") || text == QLatin1String("--new-window") ||
           (!text.startsWith('-') && IsPrintBook(text));
}

int RunMainWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    // Every window fits its screen as it shows: the first start's sizes, a placement kept from another
    // screen or scale, the view windows and the dialogs.
    WindowFitter fitter;
    application.installEventFilter(&fitter);
    bool timing = false;
    bool newWindow = false;
    QString fileToOpen;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--timing"))
            timing = true;
        else if (argument == QLatin1String("--new-window") || argument == QLatin1String("--saver"))
            newWindow = true; // the screen saver runs beside a window
        else if (!argument.startsWith('-') && fileToOpen.isEmpty())
            fileToOpen = QFileInfo(argument).absoluteFilePath();
    }
    // One window per user: a running window takes the request and this start ends.
    SingleInstance instance;
    if (!newWindow) {
        const QString socketPath = SingleInstance::SocketPath();
        if (SingleInstance::HandOver(socketPath, fileToOpen)) return 0;
        instance.Listen(socketPath);
    }
    // The font database (fontconfig reads its settings and caches) and the image readers' plugins, which the
    // dial's numbers and the menu bar's first icon would wait for, are made ready on a helper thread while
    // the data and the window's models are made.
    const std::jthread warmUp([] {
        QFontDatabase::families();
        QImageReader::supportedImageFormats();
    });
    // The start-up order: library layer, palette, the product's folders, the data folder, then the window.
    StartLibraryLayer();
    SetInterfacePalette();
    InstallAppMessageBox();
    if (const Tos& os = InitOS(ProgramName); !os.Problem.empty()) ShowAppMessage(os.Problem);
    if (const std::string note = FindDataDir(); !note.empty()) ShowAppMessage(note);
    if (FirstStartCopied()) // the current place follows the computer's zone
        FollowSystemZone(DataDir + SettingsFileName, DataDir + ZoneFileName,
                         SystemZoneSources::OfThisComputer(), ShowAppMessage);
    RemoveStaleShortcuts(ProgramName);
    int status = 0;
    if (QApplication::arguments().contains(QStringLiteral("--saver"))) {
        status = RunScreenSaver(application);
    } else {
        MainWindow window;
        const std::string settingsFile = DataDir + SettingsFileName;
        const WindowPlacement kept = ReadWindowPlacement(settingsFile);
        if (kept.Normal.isValid()) {
            QList<QRect> screens;
            for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
            window.setGeometry(FitOnScreens(kept.Normal, screens));
        }
        if (timing) ReportFirstPaint(window.Map());
        if (kept.Maximized)
            window.showMaximized();
        else
            window.show();
        instance.OnRequest = [&window](const QString& file) {
            window.RaiseWindow();
            window.OpenFile(file);
        };
        if (!fileToOpen.isEmpty())
            QTimer::singleShot(0, &window, [&window, fileToOpen] { window.OpenFile(fileToOpen); });
        status = application.exec();
        const WindowPlacement now{window.normalGeometry(), window.isMaximized()};
        SaveWindowPlacement(settingsFile, now, kept);
    }
    ReleaseDataDirKey();
    return status;
}
