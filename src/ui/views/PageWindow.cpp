// The page windows' shared paint box, printing and exporting of a recording.
#include "ui/views/PageWindow.h"

#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "ui/common/PrintTarget.h"
#include "ui/common/UiServices.h"
#include "views/MapGeometry.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>

namespace {

// These three arrays run in parallel, indexed by menu position 0 to 3, and NewExportButton and
// RelabelExportButton both rely on that shared order.
const char* const Suffixes[] = {"png", "svg", "pdf", "emf"};
const char* const ExportTexts[] = {GeneralText::ExportPng, GeneralText::ExportSvg, GeneralText::ExportPdf,
                                   GeneralText::ExportEmf};
const char* const FileKinds[] = {GeneralText::PngFiles, GeneralText::SvgFiles, GeneralText::PdfFiles,
                                 GeneralText::EmfFiles};

// The height follows the recording's proportions at the given width: a 297 x 210 mm recording
// played 3000 pixels wide has a ratio of about 0.707 and a height of about 2121, rounded by
// RoundEven. A zero width in millimetres gives a ratio of 1, so the picture is square, and the
// height is never below 1.
QSize PictureSize(const Temf& recorder, int widthPixels) {
    const double ratio = recorder.WidthMm() > 0 ? recorder.HeightMm() / recorder.WidthMm() : 1;
    return QSize(widthPixels, std::max(1, RoundEven(widthPixels * ratio)));
}

} // namespace

void PagePaintBox::paintEvent(QPaintEvent*) {
    if (OnPaint) OnPaint();
}

void PaintRecording(QWidget& widget, Temf& recorder, bool fitted) {
    PainterCanvas canvas(&widget);
    const QRect client = RectFromEdges(0, 0, widget.width(), widget.height());
    // The rectangle DrawFitted gives back in out is not used here.
    if (fitted) {
        QRect out;
        recorder.DrawFitted(canvas, client, out);
    } else {
        recorder.Draw(canvas, client);
    }
}

bool DrawRecordingPage(QPainter& painter, const QRectF& page, Temf& recorder, std::string& error) {
    // The recording is finished before its size and contents are read for the page picture.
    recorder.Finish();
    const QSize size = PictureSize(recorder, 3000);
    return DrawPictureOnPage(
        painter, page, size,
        [&](Canvas& canvas) { recorder.Draw(canvas, RectFromEdges(0, 0, size.width(), size.height())); },
        error);
}

bool PrintRecording(QWidget* parent, Temf& recorder, const UiServices& services, const QString& suggestedName,
                    QString& pdfFile, std::string& error) {
    const DrawPageFunction page = [&](QPainter& painter, const QRectF& rect, std::string& message) {
        return DrawRecordingPage(painter, rect, recorder, message);
    };
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled choice returns true, so PrintRecordingAndTell shows no failure message.
    if (!ChoosePrintTarget(printer, services, parent, suggestedName, pdfFile)) return true; // cancelled
    // Set after the target is chosen, so landscape holds both for the PDF file and for the
    // preview.
    printer.setPageOrientation(QPageLayout::Landscape);
    // No printer: the page goes to the PDF file chosen.
    if (!pdfFile.isEmpty()) return PrintPage(printer, page, error);
    // The preview shows the page and prints it from its own print button; closing it cancels.
    QPrintPreviewDialog preview(&printer, parent);
    // This stays true when the preview is closed without a failing paint, and any failed paint
    // request, whether for the preview or for printing, turns it false.
    bool printed = true;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        if (!PrintPage(*target, page, error)) printed = false;
    });
    preview.exec();
    return printed;
}

void PrintRecordingAndTell(QWidget* parent, Temf& recorder, const UiServices* services,
                           const QString& suggestedName) {
    // Without services there is neither a save dialog nor a way to tell the result.
    if (!services) return;
    QString pdfFile;
    std::string error;
    // A failure is told first, and the PDF message only follows a success that wrote a file.
    if (!PrintRecording(parent, recorder, *services, suggestedName, pdfFile, error))
        services->Message(General(GeneralText::PrintFailed).arg(QString::fromStdString(error)).toStdString());
    else if (!pdfFile.isEmpty())
        services->Message(PrintedToPdfText(pdfFile).toStdString());
}

bool ExportRecording(Temf& recorder, const std::string& fileName, int widthPixels, std::string& error) {
    recorder.Finish();
    // An EMF file is the recording's own content, so widthPixels plays no part.
    if (PictureFormatOf(fileName) == PictureFormat::Emf) return recorder.SaveToFile(fileName, error);
    const QSize size = PictureSize(recorder, widthPixels);
    return SavePicture(
        fileName, size,
        [&](Canvas& canvas) { recorder.Draw(canvas, RectFromEdges(0, 0, size.width(), size.height())); },
        error, recorder.Description.isEmpty() ? QStringLiteral("Picture") : recorder.Description);
}

QToolButton* NewExportButton(QWidget* parent, Temf& recorder, int widthPixels, const QString& defaultName) {
    auto* button = new QToolButton(parent);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    // The bound 4 matches the length of the three arrays above.
    for (int i = 0; i < 4; ++i) {
        const QString suffix = QString::fromLatin1(Suffixes[i]);
        const char* kind = FileKinds[i];
        // The action starts without text, which RelabelExportButton gives it. The recorder is
        // captured by reference, so it must outlive the button; everything else is copied into the
        // lambda.
        menu->addAction(QString(), button, [=, &recorder] {
            QString fileName = QFileDialog::getSaveFileName(
                parent, General(GeneralText::ExportPicture), defaultName + "." + suffix,
                General(kind) + QStringLiteral(" (*.") + suffix + ")");
            if (fileName.isEmpty()) return;
            // A name typed without the extension gets it, so "notes" becomes "notes.png", while
            // "A.PNG" is kept as it is because the match ignores case.
            if (!fileName.endsWith("." + suffix, Qt::CaseInsensitive)) fileName += "." + suffix;
            std::string error;
            if (!ExportRecording(recorder, fileName.toStdString(), widthPixels, error))
                QMessageBox::warning(
                    parent, QStringLiteral("Qor"),
                    General(GeneralText::PictureNotSaved).arg(QString::fromStdString(error)));
        });
    }
    button->setMenu(menu);
    // The labels are set here once, so a new button is labelled before any change of language.
    RelabelExportButton(button);
    return button;
}

void RelabelExportButton(QToolButton* button) {
    button->setText(General(GeneralText::ExportPicture));
    const QList<QAction*> actions = button->menu()->actions();
    // This relies on the menu set by NewExportButton. Texts go to at most four actions, in the
    // order the formats were added.
    for (int i = 0; i < actions.size() && i < 4; ++i) actions[i]->setText(General(ExportTexts[i]));
}
