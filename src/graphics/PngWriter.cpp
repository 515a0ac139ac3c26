// PNG: a picture as 8-bit RGB rows with the "sub" filter, deflated fast.
#include "graphics/PngWriter.h"

#include "graphics/PictureMemory.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

std::atomic<int> encoderThreads{1};

// Below this many bytes of rows a picture is deflated in one piece: a thread would cost more than it saves.
constexpr qsizetype PieceMinimum = qsizetype(1) << 20;

void AppendBigEndian(QByteArray& bytes, std::uint32_t value) {
    bytes.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// One piece of the rows, deflated as raw blocks; every piece but the last ends on a byte boundary with an
// empty stored block (a sync flush), so the pieces joined in order are one deflate stream.
struct Piece {
    const Bytef* rows = nullptr;
    uLong size = 0;
    bool last = false;
    std::vector<Bytef> deflated;
    uLong adler = 0;
    bool ok = false;
};

void DeflatePiece(Piece& piece) {
    z_stream stream{};
    // Level 1 with the default strategy: of zlib's levels and strategies the quickest on maps and panels
    // at a size within a tenth of level 2's (run-length only is larger by five times on the shaded maps).
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    piece.deflated.resize(deflateBound(&stream, piece.size) + 16);
    stream.next_in = const_cast<Bytef*>(piece.rows);
    stream.avail_in = uInt(piece.size);
    stream.next_out = piece.deflated.data();
    stream.avail_out = uInt(piece.deflated.size());
    const int status = deflate(&stream, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.ok = piece.last ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0;
    piece.deflated.resize(stream.total_out);
    deflateEnd(&stream);
    piece.adler = adler32(adler32(0, nullptr, 0), piece.rows, uInt(piece.size));
}

// The zlib stream of the rows, cut at row boundaries into as many pieces as there are threads to deflate
// them (at least a megabyte each); empty when zlib fails.
QByteArray Deflated(const char* rows, qsizetype rowBytes, int height) {
    const qsizetype total = rowBytes * height;
    const int threads = std::clamp(encoderThreads.load(), 1, 16);
    const int count = int(std::clamp<qsizetype>(total / PieceMinimum, 1, threads));
    std::vector<Piece> pieces(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const qsizetype first = qsizetype(height) * i / count, end = qsizetype(height) * (i + 1) / count;
        Piece& piece = pieces[std::size_t(i)];
        piece.rows = reinterpret_cast<const Bytef*>(rows + first * rowBytes);
        piece.size = uLong((end - first) * rowBytes);
        piece.last = i == count - 1;
    }
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < pieces.size(); ++i) helpers.emplace_back(DeflatePiece, std::ref(pieces[i]));
    DeflatePiece(pieces.front());
    for (std::thread& helper : helpers) helper.join();

    QByteArray stream;
    qsizetype size = 6;
    for (const Piece& piece : pieces) size += qsizetype(piece.deflated.size());
    stream.reserve(size);
    stream.append(char(0x78)).append(char(0x01)); // deflate, 32 KB window, fastest level
    uLong adler = adler32(0, nullptr, 0);
    for (const Piece& piece : pieces) {
        if (!piece.ok) return {};
        stream.append(reinterpret_cast<const char*>(piece.deflated.data()), qsizetype(piece.deflated.size()));
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.size));
    }
    AppendBigEndian(stream, std::uint32_t(adler));
    return stream;
}

void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    AppendBigEndian(png, std::uint32_t(data.size()));
    png.append(type, 4).append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.constData()), std::size_t(data.size()));
    AppendBigEndian(png, std::uint32_t(crc));
}

} // namespace

void SetPngEncoderThreads(int threads) {
    encoderThreads = std::max(1, threads);
}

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
    const QByteArray deflated = Deflated(reinterpret_cast<const char*>(bits), rowBytes, height);
    if (deflated.isEmpty()) throw PictureMemoryError(QSize(width, height));
    QByteArray header;
    AppendBigEndian(header, std::uint32_t(width));
    AppendBigEndian(header, std::uint32_t(height));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    QByteArray png;
    png.reserve(8 + 25 + 12 + deflated.size() + 12);
    png.append("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", deflated);
    AppendChunk(png, "IEND", QByteArray());
    return png;
}
