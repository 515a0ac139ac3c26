// Where a print goes.
#include "ui/common/PrintTarget.h"

#include "graphics/PictureFile.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "ui/common/UiServices.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

bool ChoosePrintTarget(QPrinter& printer, const UiServices& services, QWidget* parent,
                       const QString& suggestedName, QString& pdfFile) {
    // Cleared first so the printer path returns with it empty.
    pdfFile.clear();
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        ChooseDefaultPrinter(printer, QString());
        return true;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no documents folder or it does not exist.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // Without a SaveFile service, the empty result is treated like a cancel.
    QString chosen = services.SaveFile ? services.SaveFile(parent, QDir(folder).filePath(suggestedName),
                                                           General(GeneralText::PdfFiles) + " (*.pdf)")
                                       : QString();
    if (chosen.isEmpty()) return false;
    // The check ignores letter case: "plan.PDF" is kept, "plan" becomes "plan.pdf".
    if (!chosen.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) chosen += QLatin1String(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);
    pdfFile = chosen;
    return true;
}

QString PrintedToPdfText(const QString& pdfFile) {
    // arg puts the file name into the text's first placeholder.
    return General(GeneralText::PrintedToPdf).arg(pdfFile);
}
