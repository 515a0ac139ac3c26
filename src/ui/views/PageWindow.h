// What the page windows (sun path, calendar, tide) share: a paint box that plays a recording stretched or
// fitted, printing a recording (landscape, through a print preview; a PDF file without a printer) and
// exporting it as PNG, SVG, PDF or EMF (the recording itself).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QPainter;
class QPushButton;
class QRectF;
class QToolButton;
class Temf;
struct UiServices;

// A paint box: its paint event calls OnPaint with a canvas on the widget.
class PagePaintBox : public QWidget {
public:
    explicit PagePaintBox(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void()> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Plays the recording stretched over the widget's whole client rectangle (fitted keeps its proportions).
void PaintRecording(QWidget& widget, Temf& recorder, bool fitted);

// Draws the recording as a printed page with the painter: as large as fits the page rectangle in its
// proportions, centred, on white (played as a picture 3000 pixels wide, then scaled). False with the reason
// when it could not be drawn.
bool DrawRecordingPage(QPainter& painter, const QRectF& page, Temf& recorder, std::string& error);
// Prints the recording on one landscape page (DrawRecordingPage): through a print preview, from which the
// user prints, when the system has a printer, else into the PDF file the user chooses through the services'
// save dialog (ChoosePrintTarget; nothing is printed when the user cancels it). pdfFile gets the PDF file
// written. False with the reason when it could not be printed; true also when the user closed the preview
// without printing.
bool PrintRecording(QWidget* parent, Temf& recorder, const UiServices& services, const QString& suggestedName,
                    QString& pdfFile, std::string& error);
// The page windows' Print: PrintRecording, then the PDF file written (PrintedToPdfText) or the failure told
// through the services' message. Without services nothing is printed.
void PrintRecordingAndTell(QWidget* parent, Temf& recorder, const UiServices* services,
                           const QString& suggestedName);
// Writes the recording to a file by its extension: EMF as recorded, PNG, SVG and PDF drawn at the pixel
// width given (the height in the recording's proportions).
bool ExportRecording(Temf& recorder, const std::string& fileName, int widthPixels, std::string& error);

// A button with the menu of the four export formats: each asks for a file name (the extension added when
// missing) and exports the recording there. Its texts come from the "general" section of the language.
QToolButton* NewExportButton(QWidget* parent, Temf& recorder, int widthPixels, const QString& defaultName);
// Gives the export button its texts again after a change of language.
void RelabelExportButton(QToolButton* button);
