// Palette bitmaps of 256 colours in the Windows BMP format: the bounded reader and the writer.
#include "graphics/BmpFile.h"

#include "foundation/FileIo.h"

#include <cstdlib>

namespace {

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::size_t InfoHeaderBytes = 40;
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 to the inch

// These are little-endian reads, as BMP stores numbers. The caller must already have checked that
// the bytes up to at+1 (or at+3) lie inside the span.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}
// Writes little-endian; Put32 sends the low half first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Bytes of one stored row: one a pixel, padded to a multiple of four.
std::uint64_t RowBytes(std::uint64_t width) {
    // Example: a width of 5 needs 8 bytes a row, and a width of 8 also needs 8.
    return (width + 3) / 4 * 4;
}

// Stores the message and returns false, so each check can refuse in one return statement.
bool Refuse(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

} // namespace

std::vector<std::uint8_t> EncodeIndexedBmp(const IndexedBitmap& bitmap) {
    const std::size_t colours = bitmap.Palette.size();
    // A bitmap that cannot be written gives an empty vector. This happens for a side outside 1 to
    // MaxBmpSide, no palette or more than 256 colours, a pixel count other than width times
    // height, or, just below, an index past the palette.
    if (bitmap.Width <= 0 || bitmap.Height <= 0 || bitmap.Width > MaxBmpSide || bitmap.Height > MaxBmpSide ||
        colours == 0 || colours > 256 || bitmap.Pixels.size() != std::size_t(bitmap.Width) * bitmap.Height)
        return {};
    for (const std::uint8_t index : bitmap.Pixels)
        if (index >= colours) return {};
    const std::uint64_t rowBytes = RowBytes(std::uint64_t(bitmap.Width));
    const std::uint64_t pixelBytes = rowBytes * std::uint64_t(bitmap.Height);
    // Pixels start after both headers and four bytes per colour: 14 + 40 + 4 × 256 = 1078 for a
    // full palette. Sizes are worked in 64 bits before the limit check.
    const std::uint64_t offset = FileHeaderBytes + InfoHeaderBytes + 4 * colours;
    const std::uint64_t total = offset + pixelBytes;
    if (total > MaxBmpFileBytes) return {};

    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(total));
    // File header: signature, file size, two reserved words, where the pixels start.
    out.push_back('B');
    out.push_back('M');
    Put32(out, std::uint32_t(total));
    Put32(out, 0);
    Put32(out, std::uint32_t(offset));
    // Information header.
    Put32(out, InfoHeaderBytes);
    Put32(out, std::uint32_t(bitmap.Width));
    Put32(out, std::uint32_t(bitmap.Height)); // positive: the bottom row first
    Put16(out, 1);                            // planes
    Put16(out, 8);                            // bits a pixel
    Put32(out, 0);                            // no compression
    Put32(out, std::uint32_t(pixelBytes));
    Put32(out, PixelsPerMetre);
    Put32(out, PixelsPerMetre);
    Put32(out, std::uint32_t(colours)); // colours used
    Put32(out, 0);                      // all of them important
    // Palette: blue, green, red, a zero byte.
    for (const Colour c : bitmap.Palette) {
        out.push_back(std::uint8_t((c >> 16) & 0xFF));
        out.push_back(std::uint8_t((c >> 8) & 0xFF));
        out.push_back(std::uint8_t(c & 0xFF));
        out.push_back(0);
    }
    // Rows go out from the last one up, matching the positive height. Each row is followed by zero
    // bytes up to rowBytes.
    for (int y = bitmap.Height - 1; y >= 0; --y) {
        const std::uint8_t* row = bitmap.Pixels.data() + std::size_t(y) * bitmap.Width;
        out.insert(out.end(), row, row + bitmap.Width);
        out.resize(out.size() + std::size_t(rowBytes - std::uint64_t(bitmap.Width)), 0);
    }
    return out;
}

bool DecodeIndexedBmp(std::span<const std::uint8_t> bytes, IndexedBitmap& bitmap, std::string& error) {
    // The bitmap is emptied first, so it is empty after any refusal; the result is moved in only
    // at the end.
    bitmap = IndexedBitmap();
    const std::uint64_t size = bytes.size();
    if (size < FileHeaderBytes + InfoHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return Refuse(error, "not a BMP picture (it does not start with \"BM\" and its headers)");
    if (size > MaxBmpFileBytes)
        return Refuse(error, "the picture is larger than " + std::to_string(MaxBmpFileBytes) + " bytes");
    const std::uint32_t declaredSize = U32(bytes, 2);
    // The declared size must match the byte count exactly, so a file with trailing bytes is
    // refused.
    if (declaredSize != size)
        return Refuse(error, "its header gives a file size of " + std::to_string(declaredSize) +
                                 " bytes, but the file has " + std::to_string(size));
    const std::uint32_t offset = U32(bytes, 10);
    const std::uint32_t headerSize = U32(bytes, 14);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        return Refuse(error, "an information header of " + std::to_string(headerSize) +
                                 " bytes (40, 108 or 124 are read)");
    // The span has at least 54 bytes, so the fields read below, up to byte 49, lie inside it for
    // any accepted header size.
    if (FileHeaderBytes + headerSize > size) return Refuse(error, "the information header runs past the end");
    const std::int32_t width = std::int32_t(U32(bytes, 18));
    const std::int32_t height = std::int32_t(U32(bytes, 22));
    const std::uint32_t planes = U16(bytes, 26), bits = U16(bytes, 28);
    const std::uint32_t compression = U32(bytes, 30);
    const std::uint32_t imageSize = U32(bytes, 34);
    const std::uint32_t coloursUsed = U32(bytes, 46);
    // A negative height means rows are stored top down. Zero, or a side beyond MaxBmpSide, is
    // refused, which keeps width times rows small in 64 bits.
    if (width <= 0 || width > MaxBmpSide || height == 0 || height < -MaxBmpSide || height > MaxBmpSide)
        return Refuse(error, "a size of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels (1 to " + std::to_string(MaxBmpSide) + " a side are read)");
    if (planes != 1) return Refuse(error, std::to_string(planes) + " planes (1 is read)");
    if (bits != 8)
        return Refuse(error, std::to_string(bits) + " bits a pixel (a palette picture of 8 bits is read)");
    if (compression != 0) return Refuse(error, "compressed pixels (only uncompressed ones are read)");
    if (coloursUsed > 256)
        return Refuse(error, "a palette of " + std::to_string(coloursUsed) + " colours (at most 256)");
    // A colours-used of 0 means a full palette of 256 entries.
    const std::uint32_t colours = coloursUsed == 0 ? 256 : coloursUsed;
    const std::uint64_t paletteAt = FileHeaderBytes + headerSize;
    // The palette must end by the pixel offset. Together with the later check that keeps offset
    // plus pixel bytes within the file, this puts every palette and pixel read below inside the
    // span.
    if (paletteAt + 4ull * colours > offset)
        return Refuse(error, "the palette of " + std::to_string(colours) +
                                 " colours overlaps the pixels or runs past them");
    const std::uint64_t rows = std::uint64_t(std::abs(std::int64_t(height)));
    const std::uint64_t rowBytes = RowBytes(std::uint64_t(width));
    const std::uint64_t pixelBytes = rowBytes * rows;
    // An image size of 0 is accepted for uncompressed pixels; a non-zero one must cover the padded
    // rows. Example: width 5 and height 3 need 8 × 3 = 24 bytes.
    if (imageSize != 0 && imageSize < pixelBytes)
        return Refuse(error, "its header gives " + std::to_string(imageSize) + " bytes of pixels where " +
                                 std::to_string(pixelBytes) + " are needed");
    if (std::uint64_t(offset) + pixelBytes > size)
        return Refuse(error, "the pixels run past the end of the file (" + std::to_string(pixelBytes) +
                                 " bytes from byte " + std::to_string(offset) + ", " + std::to_string(size) +
                                 " in the file)");

    IndexedBitmap result;
    result.Width = width;
    result.Height = int(rows);
    result.Palette.reserve(colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::size_t at = std::size_t(paletteAt) + 4 * i;
        result.Palette.push_back(Rgb(bytes[at + 2], bytes[at + 1], bytes[at]));
    }
    result.Pixels.resize(std::size_t(width) * rows);
    const bool bottomUp = height > 0;
    for (std::uint64_t r = 0; r < rows; ++r) {
        // For a bottom-up file, output row r comes from stored row rows-1-r: with 3 rows, output
        // row 0 is read from stored row 2.
        const std::uint64_t stored = bottomUp ? rows - 1 - r : r;
        const std::uint8_t* in = bytes.data() + offset + stored * rowBytes;
        std::uint8_t* out = result.Pixels.data() + r * std::uint64_t(width);
        for (std::int32_t x = 0; x < width; ++x) {
            // Every index is checked against the palette, so an accepted bitmap has each pixel
            // inside its palette.
            if (in[x] >= colours)
                return Refuse(error, "pixel (" + std::to_string(x) + ", " + std::to_string(r) +
                                         ") names colour " + std::to_string(in[x]) + " of a palette of " +
                                         std::to_string(colours));
            out[x] = in[x];
        }
    }
    bitmap = std::move(result);
    return true;
}

bool ReadIndexedBmpFile(const std::string& fileName, IndexedBitmap& bitmap, std::string& error) {
    bitmap = IndexedBitmap();
    std::string contents;
    FileCheck check = FileCheck::Ok;
    // The size limit goes to ReadWholeFile, and its check value picks the message; any other
    // failure is reported as missing or not readable.
    if (!ReadWholeFile(fileName, contents, MaxBmpFileBytes, &check)) {
        error = fileName + ": " +
                (check == FileCheck::NotRegular ? "not a regular file"
                 : check == FileCheck::TooLarge ? "larger than " + std::to_string(MaxBmpFileBytes) + " bytes"
                                                : std::string("missing or not readable"));
        return false;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(contents.data()),
                                              contents.size());
    if (DecodeIndexedBmp(bytes, bitmap, error)) return true;
    // Decoding messages get the file name in front, as the read errors above do.
    error = fileName + ": " + error;
    return false;
}
