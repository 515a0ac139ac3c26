// The world-map picture as the window and the render command show it: the hour strip above the zone map,
// night at the "sun shadow" strength, the moon's shade, the marks; and its files (PNG, SVG, PDF, EMF).
#include "views/MapPicture.h"

#include "foundation/Environment.h"
#include "foundation/FileIo.h"
#include "graphics/EmfCanvas.h"
#include "graphics/PainterCanvas.h"
#include "settings/Settings.h"
#include "views/WorldMap.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr Colour White = 0xFFFFFF;

// The night colour drawn without translucency: as far from white as the opacity asks.
Colour Diluted(Colour colour, double opacityPercent) {
    const double o = std::clamp(opacityPercent / 100, 0.0, 1.0);
    Colour result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = (colour >> shift) & 0xFF;
        result |= Colour(RoundEven(255 - o * (255 - c))) << shift;
    }
    return result;
}

// Marks are clipped to the map like the shadows they belong to.
void DrawMark(Canvas& canvas, const QRect& r, const OverheadPoint& overhead, const QString& name) {
    const double s = r.width() / 360.0;
    const int bottom = BottomEdge(r);
    canvas.IntersectClipRect(r.left(), bottom - RoundEven(180 * s), r.left() + RoundEven(360 * s), bottom);
    canvas.SetMixMode(MixMode::MaskPen);
    DrawBodyMark(canvas, r, overhead, name);
    canvas.RemoveClip();
    canvas.SetMixMode(MixMode::CopyPen);
}

// Painter devices other than pictures in memory (PDF, SVG, printers) cannot AND a pattern onto what lies
// beneath, whatever features their engines claim.
bool VectorPainter(Canvas& canvas) {
    auto* painterCanvas = dynamic_cast<PainterCanvas*>(&canvas);
    if (!painterCanvas) return false;
    const QPaintEngine* engine = painterCanvas->Painter().paintEngine();
    return engine && engine->type() != QPaintEngine::Raster;
}

// The moon's shade for such devices: the masked pattern drawn on a white layer, whose white is then made
// clear, laid over the map.
void DrawShadeLayer(Canvas& canvas, const QRect& r, const OverheadPoint& moon, const Brush& shade,
                    Colour moonColour) {
    QImage layer(r.size(), QImage::Format_ARGB32);
    layer.fill(Qt::white);
    {
        PainterCanvas layerCanvas(&layer);
        layerCanvas.SetPen(Pen::Null());
        layerCanvas.SetTextColour(moonColour);
        layerCanvas.SetBkColour(White);
        layerCanvas.SetBrush(shade);
        DrawShadowPolygon(layerCanvas, RectFromEdges(0, 0, r.width(), r.height()), moon);
    }
    for (int y = 0; y < layer.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (line[x] == qRgb(255, 255, 255)) line[x] = 0;
    }
    canvas.StretchBitmap(r, layer);
}

// An image on memory the system may back with huge pages: a picture of several megabytes is then touched
// in a few page faults instead of thousands (which can cost more than drawing it).
QImage LargeImage(QSize size, QImage::Format format) {
    const qsizetype bytesPerLine =
        (qsizetype(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() / 8 + 3) & ~qsizetype(3);
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(size.height(), 0));
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    if (bytes < 2 * HugePage) return QImage(size, format);
    void* memory = nullptr;
    if (posix_memalign(&memory, HugePage, bytes) != 0) return QImage(size, format);
#ifdef MADV_HUGEPAGE
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format, std::free,
                  memory);
}

// The image a canvas paints into when it is one in memory painted without scaling, else null.
const QImage* TargetImage(Canvas& canvas) {
    auto* painterCanvas = dynamic_cast<PainterCanvas*>(&canvas);
    if (!painterCanvas) return nullptr;
    QPainter& painter = painterCanvas->Painter();
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    if (painter.worldTransform().type() != QTransform::TxNone ||
        canvas.LogicalToDevice().type() > QTransform::TxTranslate)
        return nullptr;
    return static_cast<const QImage*>(device);
}

// PNG: the picture as 8-bit RGB rows, each with the "sub" filter (a flat colour becomes runs of zeros),
// deflated fast. Several times quicker than the general image writer at about the same size.
std::uint32_t PngCrc(const QByteArray& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ std::uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void AppendBigEndian(QByteArray& bytes, std::uint32_t value) {
    bytes.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    AppendBigEndian(png, std::uint32_t(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    AppendBigEndian(png, PngCrc(typed));
}

// The rows are made in place over the picture's own pixels (a row of 1 + 3 W bytes never reaches past the
// start of the next row of 4 W bytes, and each pixel is read before its bytes are written), which spares a
// second buffer of the picture's size; the picture is used up.
QByteArray EncodePng(QImage& image) {
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const qsizetype rowBytes = 1 + 3 * qsizetype(width);
    uchar* bits = image.bits();
    char* out = reinterpret_cast<char*>(bits);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(bits + qsizetype(y) * image.bytesPerLine());
        int red = 0, green = 0, blue = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (x == 0) *out++ = 1; // sub: each byte less the byte of the pixel to its left
            *out++ = char(r - red), *out++ = char(g - green), *out++ = char(b - blue);
            red = r, green = g, blue = b;
        }
    }
    const QByteArray rows = QByteArray::fromRawData(reinterpret_cast<const char*>(bits), rowBytes * height);
    QByteArray deflated = qCompress(rows, 1);
    deflated.remove(0, 4); // qCompress puts the length before the zlib stream
    QByteArray header;
    AppendBigEndian(header, std::uint32_t(width));
    AppendBigEndian(header, std::uint32_t(height));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", deflated);
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

std::string DefaultZoneMapFile() {
    const std::string own = DataDir + "zonemap.emf";
    if (!DataDir.empty() && QFileInfo::exists(QString::fromStdString(own))) return own;
    return ShippedDataDir() + "zonemap.emf";
}

int StripHeight(int width, bool strip) {
    return strip ? RoundEven(width / 30.0) : 0;
}

QSize MapPictureSize(int width, bool strip) {
    return QSize(width, StripHeight(width, strip) + width / 2);
}

QRect MapRectangle(int width, bool strip) {
    const int top = StripHeight(width, strip);
    return RectFromEdges(0, top, width, top + width / 2);
}

double NightOpacity(int sunShadow) {
    const double p = std::clamp(std::abs(sunShadow), 0, 100) / 100.0;
    return 100 * (1 - (1 - p) * (1 - p));
}

void DrawMapPicture(Canvas& canvas, int width, const SYSTEMTIME& universal, TtimeZone& zones,
                    const std::shared_ptr<const ZoneMapPicture>& picture, const MapPictureOptions& options) {
    const QRect r = MapRectangle(width, options.Strip);
    if (r.isEmpty()) return;
    const bool night = options.Shadows && options.SunShadow != 0;
    OverheadPoint sun;
    if (options.Shadows) sun = BodyOverheadPoint(universal, false);

    // Night: the map darkened by the night colour (mask mode) on a layer of its own, laid over the map at
    // the strength of the setting. The layer starts as a copy of the map: taken from the picture when it
    // is an image in memory, else drawn again.
    QImage layer;
    const QRect layerRect = RectFromEdges(0, 0, r.width(), r.height());
    const QImage* target = TargetImage(canvas);
    const bool layered = night && dynamic_cast<PainterCanvas*>(&canvas);
    if (layered && !target) {
        layer = LargeImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::white);
        PainterCanvas layerCanvas(&layer);
        DrawZoneMap(layerCanvas, layerRect, universal, zones, picture, options.WhiteSea);
    }
    DrawZoneMap(canvas, r, universal, zones, picture, options.WhiteSea);
    if (layered && target) {
        const QRect device = canvas.LogicalToDevice().mapRect(r);
        layer = LargeImage(device.size(), target->format());
        const qsizetype rowBytes = qsizetype(device.width()) * target->depth() / 8;
        for (int y = 0; y < device.height(); ++y)
            std::memcpy(layer.scanLine(y),
                        target->constScanLine(device.top() + y) + device.left() * target->depth() / 8,
                        std::size_t(rowBytes));
    }
    if (layered) {
        PainterCanvas layerCanvas(&layer);
        layerCanvas.SetPen(Pen::Null());
        layerCanvas.SetBrush(Brush::Solid(options.NightColour));
        DrawShadowPolygon(layerCanvas, layerRect, sun);
    }
    if (!options.Shadows) {
        if (options.Strip) DrawTimeStrip(canvas, r, universal, options.FontName, zones);
        return;
    }
    const double opacity = NightOpacity(options.SunShadow);
    canvas.SetPen(Pen::Null());
    if (night && (layer.isNull() || !BlendPercent(canvas, r.left(), r.top(), r.width(), r.height(), layer, 0,
                                                  0, layer.width(), layer.height(), opacity))) {
        canvas.SetBrush(Brush::Solid(Diluted(options.NightColour, opacity)));
        DrawShadowPolygon(canvas, r, sun);
    }

    // The moon's shade: the pattern's dark dots in the moon colour, its light ones leave the map as it is.
    OverheadPoint moon;
    const Brush shade = Brush::TwoColourPattern(ShadeBitmap());
    if (options.Moon) {
        moon = BodyOverheadPoint(universal, true);
        if (VectorPainter(canvas)) {
            DrawShadeLayer(canvas, r, moon, shade, options.MoonColour);
        } else {
            canvas.SetTextColour(options.MoonColour);
            canvas.SetBkColour(White);
            canvas.SetBrush(shade);
            DrawShadowPolygon(canvas, r, moon);
        }
    }

    // The marks over everything.
    canvas.SetFont(MapFont(options.FontName, RoundEven(r.width() * 0.4 / 30)));
    canvas.SetBrush(Brush::Solid(options.NightColour));
    DrawMark(canvas, r, sun, QStringLiteral("Sun"));
    if (options.Moon) {
        canvas.SetBkColour(White);
        canvas.SetBrush(shade);
        DrawMark(canvas, r, moon, QStringLiteral("Moon"));
    }
    canvas.SetBrush(Brush::White());
    canvas.SetPen(Pen::Black());
    canvas.SetFont(Font::Stock(DEFAULT_GUI_FONT));

    if (options.Strip) DrawTimeStrip(canvas, r, universal, options.FontName, zones);
}

bool SaveMapPicture(const std::string& fileName, int width, const SYSTEMTIME& universal, TtimeZone& zones,
                    const std::shared_ptr<const ZoneMapPicture>& picture, const MapPictureOptions& options,
                    std::string& error) {
    const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    const QSize size = MapPictureSize(width, options.Strip);
    if (size.isEmpty()) {
        error = "the picture would be empty";
        return false;
    }
    QByteArray bytes;
    if (suffix == "png") {
        QImage image = LargeImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            PainterCanvas canvas(&image);
            DrawMapPicture(canvas, width, universal, zones, picture, options);
        }
        bytes = EncodePng(image);
    } else if (suffix == "svg" || suffix == "pdf") {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        std::unique_ptr<QPdfWriter> pdf;
        QPaintDevice* device = &svg;
        if (suffix == "svg") {
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setResolution(96);
            svg.setTitle(QStringLiteral("Vantor world map"));
        } else {
            pdf = std::make_unique<QPdfWriter>(&buffer);
            pdf->setResolution(96);
            pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf->setPageSize(
                QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
            pdf->setTitle(QStringLiteral("Vantor world map"));
            device = pdf.get();
        }
        {
            PainterCanvas canvas(device);
            canvas.SetPen(Pen::Null());
            canvas.SetBrush(Brush::White());
            canvas.FillRect(0, 0, size.width(), size.height());
            DrawMapPicture(canvas, width, universal, zones, picture, options);
        }
        pdf.reset();
    } else if (suffix == "emf") {
        EmfReferenceDevice device;
        device.pixels = size;
        device.millimetres = QSizeF(size) * 25.4 / 96.0;
        device.fontPixelsPerInch = 96;
        const QRect frame = RectFromEdges(0, 0, RoundEven(size.width() * 2540.0 / 96),
                                          RoundEven(size.height() * 2540.0 / 96));
        EmfCanvas canvas(device, frame,
                         EmfDescription(QStringLiteral("Vantor"), QStringLiteral("World map")));
        canvas.SetPen(Pen::Null());
        canvas.SetBrush(Brush::White());
        canvas.FillRect(0, 0, size.width(), size.height());
        DrawMapPicture(canvas, width, universal, zones, picture, options);
        bytes = canvas.Finish();
    } else {
        error = "unknown picture format \"" + suffix.toStdString() + "\" (use .png, .svg, .pdf or .emf)";
        return false;
    }
    if (!WriteFileAtomic(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        error = "cannot write " + fileName;
        return false;
    }
    return true;
}
