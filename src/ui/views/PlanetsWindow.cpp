// The planets window: a picture widget with the planets' table, its minute clock, print and export.
#include "ui/views/PlanetsWindow.h"

#include "foundation/DataFolder.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "views/PlanetTable.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include "ui/common/PrintTarget.h"
#include "ui/common/UiServices.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The logical width of exported and printed pictures; their height comes from the table's SizeFor.
constexpr int ExportWidth = 1600;
// These three arrays run in step by index (suffix, file kind, menu entry), and the menu loop and
// Relabel both stop at four.
const char* const Suffixes[] = {"png", "svg", "pdf", "emf"};
const char* const Kinds[] = {GeneralText::PngFiles, GeneralText::SvgFiles, GeneralText::PdfFiles,
                             GeneralText::EmfFiles};
const char* const Entries[] = {GeneralText::ExportPng, GeneralText::ExportSvg, GeneralText::ExportPdf,
                               GeneralText::ExportEmf};

// A key for what the table shows: the place's coordinates to six decimals, the universal time to
// the minute, and the place's name and zone key. Follow draws again only when this key changes, so
// seconds alone cause no drawing.
std::string Shown(const ViewContext& c) {
    char text[160];
    const SYSTEMTIME& u = c.Universal;
    std::snprintf(text, sizeof text, "%.6f %.6f %04d%02d%02d%02d%02d ", c.Place.LatitudeDegrees,
                  c.Place.LongitudeDegrees, u.wYear, u.wMonth, u.wDay, u.wHour, u.wMinute);
    return text + c.Place.Name + "|" + c.Place.ZoneKey;
}

} // namespace

// The window deletes itself on close. Relabel fills every text, and through Follow it also gives
// the picture its first context; the timer then calls Follow every second.
PlanetsWindow::PlanetsWindow(QWidget* owner, std::function<ViewContext()> contextNow)
    : QWidget(owner, Qt::Window), contextNow(std::move(contextNow)) {
    setObjectName("Planets");
    setAttribute(Qt::WA_DeleteOnClose);
    picture = new PictureWidget(this);
    picture->SetView(std::make_shared<PlanetsPicture>());
    printButton = new QPushButton(this);
    connect(printButton, &QPushButton::clicked, this, [this] { Print(); });
    exportButton = new QToolButton(this);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    for (int i = 0; i < 4; ++i) {
        // Each entry starts without text; Relabel sets it from Entries by the same index.
        menu->addAction(QString(), this, [this, i] {
            const QString suffix = QString::fromLatin1(Suffixes[i]);
            QString fileName = QFileDialog::getSaveFileName(this, General(GeneralText::ExportPicture),
                                                            QStringLiteral("planets.") + suffix,
                                                            General(Kinds[i]) + " (*." + suffix + ")");
            if (fileName.isEmpty()) return;
            // A name without the suffix gets it appended; a name that already ends with it in any
            // case, such as "planets.PNG", is kept as typed.
            if (!fileName.endsWith("." + suffix, Qt::CaseInsensitive)) fileName += "." + suffix;
            std::string error;
            if (!Export(fileName.toStdString(), error))
                QMessageBox::warning(
                    this, QStringLiteral("Qor"),
                    General(GeneralText::PictureNotSaved).arg(QString::fromStdString(error)));
        });
    }
    exportButton->setMenu(menu);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(exportButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(picture, 1);
    column->addLayout(buttons);
    resize(820, 460);
    Relabel();
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, [this] { Follow(); });
    timer.start();
    Follow();
}

// Asks for the current context each tick; SetContext marks the picture out of date, so Refresh
// draws it only after a real change.
void PlanetsWindow::Follow() {
    const ViewContext context = contextNow();
    const std::string now = Shown(context);
    if (now == shown) return;
    shown = now;
    picture->SetContext(context);
    picture->Refresh();
}

void PlanetsWindow::Relabel() {
    setWindowTitle(General(GeneralText::Planets));
    printButton->setText(General(GeneralText::Print));
    exportButton->setText(General(GeneralText::ExportPicture));
    const QList<QAction*> actions = exportButton->menu()->actions();
    for (int i = 0; i < actions.size() && i < 4; ++i) actions[i]->setText(General(Entries[i]));
    // Clearing the key makes the Follow below set the context and draw again even if place and
    // minute are unchanged, so the table's words change with the language.
    shown.clear(); // the table's words as well
    Follow();
}

// Draws a fresh table at ExportWidth with the context last shown on screen, so the file does not
// depend on the window's size. SavePicture gets the size, a drawing function and the table's
// title.
bool PlanetsWindow::Export(const std::string& fileName, std::string& error) const {
    const PlanetsPicture table;
    const ViewContext context = picture->Context();
    const QSize size = table.SizeFor(ExportWidth);
    return SavePicture(
        fileName, size, [&](Canvas& canvas) { table.Draw(canvas, QRect(QPoint(0, 0), size), context); },
        error, table.Title());
}

// Nothing happens without Services. ChoosePrintTarget either gives a PDF file name or leaves it
// empty; only in the empty case is the print dialog shown, and cancelling either step prints
// nothing.
void PlanetsWindow::Print() {
    if (!Services) return;
    QPrinter printer(QPrinter::HighResolution);
    QString pdfFile;
    if (!ChoosePrintTarget(printer, *Services, this, QStringLiteral("planets.pdf"), pdfFile)) return;
    if (pdfFile.isEmpty()) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // The same drawing as Export, at the same width and with the same context, so a printed page
    // matches an exported file.
    const PlanetsPicture table;
    const ViewContext context = picture->Context();
    const QSize size = table.SizeFor(ExportWidth);
    std::string error;
    if (!PrintPicture(
            printer, size, [&](Canvas& canvas) { table.Draw(canvas, QRect(QPoint(0, 0), size), context); },
            error))
        QMessageBox::warning(this, QStringLiteral("Qor"), QString::fromStdString(error));
    else if (!pdfFile.isEmpty())
        Services->Message(PrintedToPdfText(pdfFile).toStdString());
}
