// Pictures to files and to the printer: one way for every picture, whatever draws it.
#pragma once

#include "graphics/Canvas.h"

#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QPainter;
class QPrinter;
class QRectF;

// Draws a picture of a known size in pixels with its top-left corner at the canvas's logical (0, 0).
using DrawPictureFunction = std::function<void(Canvas& canvas)>;

// The formats a picture file can have, chosen by the file's extension (any letter case).
enum class PictureFormat { Unknown, Png, Svg, Pdf, Emf };
PictureFormat PictureFormatOf(const std::string& fileName);

// Writes the picture to a file: PNG (pixels), SVG and PDF (96 pixels to the inch) or EMF (recorded against
// a 96 dpi device, a frame of the picture's size). The background is white. The file is written whole or
// not at all (an existing file stays as it was on failure). False with a message when the format is
// unknown, memory runs out, the device cannot be drawn on or the file cannot be written. title names the
// picture inside the file ("World map").
bool SavePicture(const std::string& fileName, QSize size, const DrawPictureFunction& draw, std::string& error,
                 const QString& title = QStringLiteral("Picture"));

// Draws the picture with the painter as large as fits the page rectangle (the painter's logical units) in
// its proportions, centred, on white; the painter is left as it was. False with a message when the picture
// is empty or memory runs out.
bool DrawPictureOnPage(QPainter& painter, const QRectF& page, QSize size, const DrawPictureFunction& draw,
                       std::string& error);
// Draws one page with the painter into the page rectangle; false with a message when it could not.
using DrawPageFunction = std::function<bool(QPainter& painter, const QRectF& page, std::string& error)>;
// Prints one page: draw gets a painter on the printer and the printable area (its top-left corner at the
// painter's origin). False with a message when the printer cannot be drawn on, draw fails or the printer
// does not take the page.
bool PrintPage(QPrinter& printer, const DrawPageFunction& draw, std::string& error);
// Prints the picture on one page of the printer, as large as fits the page's printable area in its
// proportions, centred. False with a message when the printer cannot be drawn on.
bool PrintPicture(QPrinter& printer, QSize size, const DrawPictureFunction& draw, std::string& error);

// The printer a picture goes to: the system's default printer, or, when there is none, a PDF file of that
// name. The caller may still change it (a print dialog).
void ChooseDefaultPrinter(QPrinter& printer, const QString& pdfFileWithoutPrinter);
