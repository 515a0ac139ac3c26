// PNG: a picture as 8-bit RGB rows with the "sub" filter, deflated fast.
#include "graphics/PngWriter.h"

#include "graphics/PictureMemory.h"

#include <array>
#include <cstdint>

namespace {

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

} // namespace

QByteArray EncodePng(QImage& image) {
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) throw PictureMemoryError(image.size());
    // A row of 1 + 3 W bytes never reaches past the start of the next row of 4 W bytes, and each pixel is
    // read before its bytes are written.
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
    if (deflated.isEmpty()) throw PictureMemoryError(QSize(width, height));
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
