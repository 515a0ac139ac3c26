// Pictures to files and to the printer: one way for every picture, whatever draws it.
#include "graphics/PictureFile.h"

#include "foundation/FileIo.h"
#include "graphics/EmfCanvas.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"
#include "graphics/PngWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include <cmath>
#include <memory>

namespace {

// The background every format gets before the picture: white, without an outline.
void FillWhite(Canvas& canvas, QSize size) {
    // The null pen means FillRect paints only the white area, with no outline drawn around the
    // picture's edges.
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::White());
    canvas.FillRect(0, 0, size.width(), size.height());
}

// The canvas begins its own painter on the device and ends it when it goes out of scope on return.
// Output on devices such as the SVG generator is therefore complete only after this call returns.
// A painter that failed to begin is reported through `error`.
bool DrawOnDevice(QPaintDevice& device, QSize size, const DrawPictureFunction& draw, std::string& error) {
    PainterCanvas canvas(&device);
    if (!canvas.Painter().isActive()) {
        error = "cannot draw on the output device";
        return false;
    }
    FillWhite(canvas, size);
    draw(canvas);
    return true;
}

QByteArray PngBytes(QSize size, const DrawPictureFunction& draw, std::string& error) {
    // PNG gets its white from filling the image here instead of FillWhite; the RGB32 format has no
    // alpha, so the written picture is fully opaque.
    QImage image = LargeImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        if (!canvas.Painter().isActive()) {
            error = "cannot draw on the picture";
            return {};
        }
        draw(canvas);
    }
    return EncodePng(image);
}

QByteArray SvgBytes(QSize size, const DrawPictureFunction& draw, std::string& error, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // A resolution of 96 and a view box equal to the size make one picture pixel one SVG user
    // unit.
    svg.setResolution(96);
    svg.setTitle(title);
    if (!DrawOnDevice(svg, size, draw, error)) return {};
    return bytes;
}

QByteArray PdfBytes(QSize size, const DrawPictureFunction& draw, std::string& error, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The page is sized in points at 72 per 96 pixels: an 800x600 picture gives a 600x450
        // point page. ExactMatch keeps that size instead of snapping to a standard paper size.
        pdf.setPageSize(
            QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setTitle(title);
        if (!DrawOnDevice(pdf, size, draw, error)) return {};
    }
    return bytes;
}

QByteArray EmfBytes(QSize size, const DrawPictureFunction& draw, const QString& title) {
    EmfReferenceDevice device;
    device.pixels = size;
    // The reference device is taken at 96 pixels per inch, so 96 pixels span 25.4 millimetres.
    device.millimetres = QSizeF(size) * 25.4 / 96.0;
    device.fontPixelsPerInch = 96;
    // The frame is in hundredths of a millimetre, 2540 per 96 pixels: a 960 pixel wide picture
    // gives a frame 25400 wide, rounded to the nearest unit.
    const QRect frame = RectFromEdges(0, 0, int(std::nearbyint(size.width() * 2540.0 / 96)),
                                      int(std::nearbyint(size.height() * 2540.0 / 96)));
    EmfCanvas canvas(device, frame, EmfDescription(QStringLiteral("Vantor"), title));
    FillWhite(canvas, size);
    draw(canvas);
    // No error is set on this path; an empty result is left for SavePicture to report as a picture
    // that could not be made.
    return canvas.Finish();
}

} // namespace

PictureFormat PictureFormatOf(const std::string& fileName) {
    // Only the last suffix counts, compared in lower case: "map.PDF" is Pdf, "map.tar.png" is Png,
    // and a name without a suffix is Unknown.
    const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    if (suffix == "png") return PictureFormat::Png;
    if (suffix == "svg") return PictureFormat::Svg;
    if (suffix == "pdf") return PictureFormat::Pdf;
    if (suffix == "emf") return PictureFormat::Emf;
    return PictureFormat::Unknown;
}

bool SavePicture(const std::string& fileName, QSize size, const DrawPictureFunction& draw, std::string& error,
                 const QString& title) {
    if (size.isEmpty()) {
        error = "the picture would be empty";
        return false;
    }
    const PictureFormat format = PictureFormatOf(fileName);
    if (format == PictureFormat::Unknown) {
        const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
        error = "unknown picture format \"" + suffix.toStdString() + "\" (use .png, .svg, .pdf or .emf)";
        return false;
    }
    // Documents carry their title as "Vantor world map".
    const QString documentTitle = QStringLiteral("Vantor ") + title.left(1).toLower() + title.mid(1);
    QByteArray bytes;
    // Cleared so that a message left by the caller is not taken for a failure by the check after
    // the switch.
    error.clear();
    try {
        switch (format) {
        case PictureFormat::Png:
            bytes = PngBytes(size, draw, error);
            break;
        case PictureFormat::Svg:
            bytes = SvgBytes(size, draw, error, documentTitle);
            break;
        case PictureFormat::Pdf:
            bytes = PdfBytes(size, draw, error, documentTitle);
            break;
        case PictureFormat::Emf:
            bytes = EmfBytes(size, draw, title);
            break;
        case PictureFormat::Unknown:
            break;
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        error = NotEnoughMemoryText(size);
    }
    // The specific error is checked first so that it wins over the generic one below.
    if (!error.empty()) return false;
    if (bytes.isEmpty()) {
        error = "the picture could not be made";
        return false;
    }
    if (!WriteFileAtomic(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        error = "cannot write " + fileName;
        return false;
    }
    return true;
}

bool DrawPictureOnPage(QPainter& painter, const QRectF& page, QSize size, const DrawPictureFunction& draw,
                       std::string& error) {
    if (size.isEmpty()) {
        error = "the picture would be empty";
        return false;
    }
    // Fits the whole picture while keeping its shape: on a 1000x500 page a 400x400 picture gets
    // scale min(2.5, 1.25) = 1.25. That makes it 500x500, shifted (1000-500)/2 = 250 right and 0
    // down.
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    // The restore comes after the catch, so the caller's painter gets its transform back even when
    // drawing throws.
    painter.save();
    painter.translate(page.left() + (page.width() - size.width() * scale) / 2,
                      page.top() + (page.height() - size.height() * scale) / 2);
    painter.scale(scale, scale);
    bool drawn = true;
    try {
        // The canvas treats the painter's translated and scaled transform as device space, so
        // picture pixels land in the centred box.
        PainterCanvas canvas(painter);
        FillWhite(canvas, size);
        draw(canvas);
    } catch (const std::bad_alloc&) {
        error = NotEnoughMemoryText(size);
        drawn = false;
    }
    painter.restore();
    return drawn;
}

bool PrintPage(QPrinter& printer, const DrawPageFunction& draw, std::string& error) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "cannot print on " + (printer.outputFileName().isEmpty()
                                          ? printer.printerName().toStdString()
                                          : printer.outputFileName().toStdString());
        return false;
    }
    // The painter's origin is the printable area's top-left corner.
    const QRectF printable = printer.pageLayout().paintRectPixels(printer.resolution());
    if (!draw(painter, QRectF(QPointF(0, 0), printable.size()), error)) {
        // The painter is ended on failure too, so the printer is not left with an active painter.
        painter.end();
        return false;
    }
    if (!painter.end()) {
        error = "the printer did not take the page";
        return false;
    }
    return true;
}

bool PrintPicture(QPrinter& printer, QSize size, const DrawPictureFunction& draw, std::string& error) {
    if (size.isEmpty()) {
        error = "the picture would be empty";
        return false;
    }
    // Checked before PrintPage so that an empty picture never begins a painter on the printer.
    return PrintPage(
        printer,
        [&](QPainter& painter, const QRectF& page, std::string& message) {
            return DrawPictureOnPage(painter, page, size, draw, message);
        },
        error);
}

void ChooseDefaultPrinter(QPrinter& printer, const QString& pdfFileWithoutPrinter) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        printer.setPrinterName(info.printerName());
        return;
    }
    // With no default printer, output goes to a PDF file at the given path.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFileWithoutPrinter);
}
