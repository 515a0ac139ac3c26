// Where a print goes: the system's default printer, or without a printer a PDF file the user chooses. Every
// window that prints (the main window, the sun path, calendar, tide and planets windows) goes this way.
#pragma once

#include <QString>

class QPrinter;
class QWidget;
struct UiServices;

// Sets the printer up for a print. With a printer on the system: its default printer, true. Without one:
// asks through the services' save dialog where to save the PDF (the suggested name in the user's documents
// folder; ".pdf" added when missing) and points the printer at that file, true, with pdfFile the file; false
// when the user cancelled. pdfFile is empty when a printer prints.
bool ChoosePrintTarget(QPrinter& printer, const UiServices& services, QWidget* parent,
                       const QString& suggestedName, QString& pdfFile);

// The text that names the PDF file a print without a printer was saved as.
QString PrintedToPdfText(const QString& pdfFile);
