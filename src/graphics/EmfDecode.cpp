// Decoding the fields of EMF records; every count, offset and length is checked against the record.
#include "graphics/EmfDecode.h"

#include <QColor>
#include <bit>
#include <cstring>

namespace {

// Record type numbers this file decodes.
enum : std::uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    GdiComment = 70,
    FillRgn = 71,
    FrameRgn = 72,
    InvertRgn = 73,
    PaintRgn = 74,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    SetDIBitsToDevice = 80,
    StretchDIBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    SmallTextOut = 108,
};

constexpr std::uint32_t EtoPdy = 0x2000;
constexpr std::uint32_t EtoNoRect = 0x100;
constexpr std::uint32_t EtoSmallChars = 0x200;
constexpr std::uint64_t MaxBitmapPixels = 1u << 25;

bool Fail(std::string* problem, const std::string& what) {
    if (problem) *problem = what;
    return false;
}

// Succeeds when the record holds at least `size` bytes, the end of the fixed fields a decoder
// reads; otherwise the message names both numbers.
bool NeedSize(const EmfReader& r, std::size_t size, std::string* problem) {
    if (r.Size() >= size) return true;
    return Fail(problem, "size " + std::to_string(r.Size()) + " is too small for its fields (" +
                             std::to_string(size) + " bytes needed)");
}

// An area of `count` items of `itemSize` bytes at `offset` must lie inside the record.
bool NeedArea(const EmfReader& r, std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize,
              const char* what, std::string* problem) {
    const std::uint64_t length = count * itemSize; // both factors < 2^32: no overflow in 64 bits
    // Testing offset <= size first and then comparing with size - offset means offset + length is
    // never formed. An area ending exactly at the record's end passes: offset 28 with 3 points of
    // 8 bytes in a 52-byte record.
    if (offset <= r.Size() && length <= r.Size() - offset) return true;
    return Fail(problem, std::string(what) + " (" + std::to_string(count) + " x " + std::to_string(itemSize) +
                             " bytes at offset " + std::to_string(offset) +
                             ") runs past the record's end (size " + std::to_string(r.Size()) + ")");
}

// The seven 16-bit poly types are consecutive numbers from PolyBezier16 to PolyPolygon16, so one
// range test covers them.
bool IsPoly16(std::uint32_t type) {
    return type >= PolyBezier16 && type <= PolyPolygon16;
}
// These types carry a shape count, a total point count and one count per shape before their
// points.
bool IsPolyPoly(std::uint32_t type) {
    return type == PolyPolyline || type == PolyPolygon || type == PolyPolyline16 || type == PolyPolygon16;
}

// What CheckDib learns from a bitmap header, and what DecodeDib needs to read the pixels.
struct DibLayout {
    std::int32_t Width = 0, Height = 0; // Height < 0: rows top-down
    std::uint16_t BitCount = 0;
    std::uint32_t Compression = 0;
    std::size_t HeaderSize = 0;
    std::size_t ColourOffset = 0; // the colour table (or bit-field masks)
    std::uint32_t Colours = 0;    // colour table entries present
    // Bytes per row, padded to four. It stays 0 for encoded and compressed bitmaps.
    std::size_t Stride = 0;
    bool Encoded = false; // JPEG or PNG data in the bits
};

// Validates a bitmap header against the byte counts the record gives for header and pixels, and
// fills layout. JPEG/PNG and compressed data return early, before their bits are checked. usage
// selects the colour-table entry size.
bool CheckDib(const std::uint8_t* info, std::size_t infoSize, std::size_t bitsSize, std::uint32_t usage,
              DibLayout& layout, std::string* problem) {
    // Little-endian reads. Each use below stays inside bytes that the size tests before it have
    // shown to be present.
    auto u32 = [&](std::size_t o) {
        return static_cast<std::uint32_t>(info[o]) | static_cast<std::uint32_t>(info[o + 1]) << 8 |
               static_cast<std::uint32_t>(info[o + 2]) << 16 | static_cast<std::uint32_t>(info[o + 3]) << 24;
    };
    auto u16 = [&](std::size_t o) { return static_cast<std::uint16_t>(info[o] | info[o + 1] << 8); };
    if (infoSize < 12)
        return Fail(problem, "bitmap header of " + std::to_string(infoSize) + " bytes is too short");
    layout.HeaderSize = u32(0);
    // The core header has 16-bit width and height, so both are non-negative here and its rows are
    // bottom-up.
    if (layout.HeaderSize == 12) { // BITMAPCOREHEADER
        layout.Width = u16(4);
        layout.Height = u16(6);
        layout.BitCount = u16(10);
        layout.Compression = 0;
    } else {
        // A stated header longer than the bytes given would put the colour table and masks past
        // the data.
        if (layout.HeaderSize < 40 || layout.HeaderSize > infoSize)
            return Fail(problem, "bitmap header states " + std::to_string(layout.HeaderSize) +
                                     " bytes, the record gives " + std::to_string(infoSize));
        layout.Width = static_cast<std::int32_t>(u32(4));
        layout.Height = static_cast<std::int32_t>(u32(8));
        layout.BitCount = u16(14);
        layout.Compression = u32(16);
    }
    // The colour table, or the three masks, normally follow the header directly.
    layout.ColourOffset = layout.HeaderSize;
    if (layout.Compression == 4 || layout.Compression == 5) { // BI_JPEG, BI_PNG
        // Encoded data is not measured here. DecodeDib applies the pixel limit after decoding it.
        layout.Encoded = true;
        return true;
    }
    // INT32_MIN is refused because negating it below would overflow.
    if (layout.Width < 0 || layout.Height == INT32_MIN)
        return Fail(problem, "bitmap of " + std::to_string(layout.Width) + " x " +
                                 std::to_string(layout.Height) + " pixels");
    const std::uint64_t width = static_cast<std::uint64_t>(layout.Width);
    const std::uint64_t height =
        static_cast<std::uint64_t>(layout.Height < 0 ? -layout.Height : layout.Height);
    switch (layout.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return Fail(problem, "bitmap with " + std::to_string(layout.BitCount) + " bits per pixel");
    }
    // Both factors fit in 32 bits, so the 64-bit product is exact. 8192 x 4096 is exactly 2^25 and
    // passes, 8193 x 4096 fails.
    if (width * height > MaxBitmapPixels)
        return Fail(problem, "bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is larger than supported");
    // Entries are three bytes for the core header, two when usage is 1, and four otherwise.
    const std::size_t entrySize = layout.HeaderSize == 12 ? 3 : (usage == 1 ? 2 : 4);
    if (layout.BitCount <= 8) {
        const std::uint32_t clrUsed = layout.HeaderSize >= 40 ? u32(32) : 0;
        // A stated count of 0 means the full table for the depth, for example 256 entries at 8
        // bits.
        layout.Colours = clrUsed ? clrUsed : 1u << layout.BitCount;
        // Example: a 40-byte header in 104 bytes, with 4-byte entries and a stated 256 colours,
        // keeps (104 - 40) / 4 = 16 entries.
        if (layout.ColourOffset + static_cast<std::uint64_t>(layout.Colours) * entrySize > infoSize) {
            // Writers often state a full table but store fewer entries: use those present.
            layout.Colours = static_cast<std::uint32_t>((infoSize - layout.ColourOffset) / entrySize);
        }
    } else if (layout.Compression == 3) { // BI_BITFIELDS: three masks after a 40-byte header
        // With a 40-byte header the masks follow it, so 52 bytes must be present.
        if (layout.HeaderSize == 40 && infoSize < 52)
            return Fail(problem, "bitmap with bit fields but no masks");
        if (layout.HeaderSize > 40 && layout.HeaderSize < 52)
            return Fail(problem, "bitmap with bit fields but no masks");
        // Larger headers hold the masks inside themselves, starting at byte 40.
        if (layout.HeaderSize >= 52) layout.ColourOffset = 40;
    }
    if (layout.Compression != 0 && !(layout.Compression == 3 && layout.BitCount >= 16))
        return true; // compressed forms (run-length) are not drawn; nothing to check in their bits
    // Rows are padded to 32 bits: 10 pixels at 24 bits give (240 + 31) / 32 * 4 = 32 bytes.
    layout.Stride = static_cast<std::size_t>((width * layout.BitCount + 31) / 32 * 4);
    // Refusing here lets DecodeDib read every row without further bounds tests.
    if (static_cast<std::uint64_t>(layout.Stride) * height > bitsSize)
        return Fail(problem, "bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                                 std::to_string(layout.BitCount) + " bits needs " +
                                 std::to_string(layout.Stride * height) +
                                 " bytes of pixels, the record gives " + std::to_string(bitsSize));
    return true;
}

// Where a source bitmap of a record lies; false when an offset or length leaves the record.
bool DibArea(const EmfReader& r, std::size_t offBmiField, std::size_t offBitsField, std::string* problem) {
    // Each source bitmap is described by two offset-and-size pairs of eight bytes each, the header
    // pair and then the pixel pair.
    const std::uint32_t offBmi = r.U32(offBmiField), cbBmi = r.U32(offBmiField + 4);
    const std::uint32_t offBits = r.U32(offBitsField), cbBits = r.U32(offBitsField + 4);
    // A zero size means that part is absent, and its offset is then not checked.
    if (cbBmi && !NeedArea(r, offBmi, cbBmi, 1, "bitmap header", problem)) return false;
    if (cbBits && !NeedArea(r, offBits, cbBits, 1, "bitmap pixels", problem)) return false;
    return true;
}

// Only checks the bitmap when image is null; otherwise decodes it, passing bitValues and bottomUp
// through to DecodeDib.
bool DibFrom(const EmfReader& r, std::size_t offBmiField, std::size_t offBitsField, std::uint32_t usage,
             QImage* image, std::string* problem, bool bitValues = false, bool* bottomUp = nullptr) {
    if (!DibArea(r, offBmiField, offBitsField, problem)) return false;
    const std::uint32_t offBmi = r.U32(offBmiField), cbBmi = r.U32(offBmiField + 4);
    const std::uint32_t offBits = r.U32(offBitsField), cbBits = r.U32(offBitsField + 4);
    // Pixels cannot be read without a header, so a missing header fails even when pixel bytes are
    // present.
    if (cbBmi == 0) return Fail(problem, "no bitmap header");
    if (!image) {
        DibLayout layout;
        return CheckDib(r.At(offBmi), cbBmi, cbBits, usage, layout, problem);
    }
    // With no pixel bytes, bits is null. CheckDib then passes only for a zero-sized row count,
    // encoded or compressed data, and DecodeDib refuses all of these before reading bits.
    return DecodeDib(r.At(offBmi), cbBmi, cbBits ? r.At(offBits) : nullptr, cbBits, usage, *image, problem,
                     bitValues, bottomUp);
}

// Region data has its byte count at sizeField and its bytes from dataOffset. It is a 32-byte
// header with the rectangle count at its offset 8, followed by 16-byte rectangles.
bool RegionAt(const EmfReader& r, std::size_t sizeField, std::size_t dataOffset, EmfRegionData* region,
              std::string* problem) {
    const std::uint32_t cbRgnData = r.U32(sizeField);
    if (!NeedArea(r, dataOffset, cbRgnData, 1, "region data", problem)) return false;
    // An empty region is accepted with no rectangles.
    if (cbRgnData == 0) return true;
    if (cbRgnData < 32) return Fail(problem, "region data of " + std::to_string(cbRgnData) + " bytes");
    const std::uint32_t count = r.U32(dataOffset + 8);
    // Example: 3 rectangles need 32 + 3 * 16 = 80 bytes. Bytes after the rectangles are allowed.
    if (32 + static_cast<std::uint64_t>(count) * 16 > cbRgnData)
        return Fail(problem, "region of " + std::to_string(count) + " rectangles does not fit its " +
                                 std::to_string(cbRgnData) + " bytes");
    if (region) {
        region->Rects.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) region->Rects[i] = r.Rect(dataOffset + 32 + 16 * i);
    }
    return true;
}

} // namespace

// Takes the bit pattern of the 32-bit value as a float, with no numeric conversion.
float EmfReader::F32(std::size_t offset) const {
    return std::bit_cast<float>(U32(offset));
}

// The payload follows the type, size and length fields at offset 12. A stated length past the
// record gives an empty span, never a partial one.
std::span<const std::uint8_t> CommentData(const EmfRecordView& record) {
    EmfReader r(record);
    const std::uint32_t cbData = r.U32(8);
    if (!r.Has(12, cbData)) return {};
    return record.Bytes.subspan(12, cbData);
}

bool DecodeHeader(const EmfRecordView& record, EmfHeader& h, std::string* problem) {
    EmfReader r(record);
    // 88 bytes reach the end of the device millimetre size, the last field every header has.
    if (!NeedSize(r, 88, problem)) return false;
    h.Bounds = r.Rect(8);
    h.Frame = r.Rect(24);
    h.Signature = r.U32(40);
    h.Version = r.U32(44);
    h.Bytes = r.U32(48);
    h.Records = r.U32(52);
    h.Handles = r.U16(56);
    // The description is counted in 16-bit units, and every unit is kept, embedded nulls included.
    const std::uint32_t nDescription = r.U32(60), offDescription = r.U32(64);
    h.PaletteEntries = r.U32(68);
    h.DevicePixels = {r.I32(72), r.I32(76)};
    h.DeviceMillimetres = {r.I32(80), r.I32(84)};
    h.Description.clear();
    // The optional fields after byte 88 count only up to the first variable area (description or
    // pixel format), so those offsets bound them.
    std::size_t extensionsEnd = r.Size();
    if (nDescription) {
        // An offset below 88 would overlap the fixed fields.
        if (offDescription < 88)
            return Fail(problem, "description offset " + std::to_string(offDescription) +
                                     " lies inside the header's fixed fields");
        if (!NeedArea(r, offDescription, nDescription, 2, "description", problem)) return false;
        for (std::uint32_t i = 0; i < nDescription; ++i)
            h.Description.push_back(r.U16(offDescription + 2 * i));
        extensionsEnd = std::min<std::size_t>(extensionsEnd, offDescription);
    }
    // The pixel format size and offset at 88 and 92 are read only when the extension area reaches
    // byte 100.
    if (extensionsEnd >= 100) {
        const std::uint32_t cbPixelFormat = r.U32(88), offPixelFormat = r.U32(92);
        if (cbPixelFormat) {
            if (!NeedArea(r, offPixelFormat, cbPixelFormat, 1, "pixel format", problem)) return false;
            extensionsEnd = std::min<std::size_t>(extensionsEnd, offPixelFormat);
        }
    }
    // The micrometre size at 100 and 104 needs the area to reach 108. Otherwise it is zero and
    // HasMicrometres is false.
    h.HasMicrometres = extensionsEnd >= 108;
    h.DeviceMicrometres = h.HasMicrometres ? EmfSizeL{r.I32(100), r.I32(104)} : EmfSizeL{};
    return true;
}

// Fills one count per shape plus all points. Single-shape records get one count equal to the
// total.
bool DecodePoly(const EmfRecordView& record, EmfPolyData& poly, std::string* problem) {
    EmfReader r(record);
    const bool small = IsPoly16(record.Type);
    const std::size_t pointSize = small ? 4 : 8;
    poly.Counts.clear();
    poly.Points.clear();
    std::size_t pointsOffset = 0;
    std::uint32_t total = 0;
    if (IsPolyPoly(record.Type)) {
        if (!NeedSize(r, 32, problem)) return false;
        // Layout: bounds at 8, shape count at 24, total points at 28, per-shape counts from 32,
        // then the points.
        const std::uint32_t shapes = r.U32(24);
        total = r.U32(28);
        if (!NeedArea(r, 32, shapes, 4, "shape counts", problem)) return false;
        // This cannot overflow, because NeedArea has just shown the counts fit inside the record.
        pointsOffset = 32 + static_cast<std::size_t>(shapes) * 4;
        if (!NeedArea(r, pointsOffset, total, pointSize, "points", problem)) return false;
        // Summed in 64 bits, so many large counts cannot wrap round to equal the total.
        std::uint64_t sum = 0;
        poly.Counts.resize(shapes);
        for (std::uint32_t i = 0; i < shapes; ++i) {
            poly.Counts[i] = r.U32(32 + 4 * i);
            sum += poly.Counts[i];
        }
        // Example: counts 3 and 4 with a stated total of 8 fail, so the counts always divide
        // Points exactly.
        if (sum != total)
            return Fail(problem, "the shapes' point counts add up to " + std::to_string(sum) +
                                     ", the record states " + std::to_string(total));
    } else {
        if (!NeedSize(r, 28, problem)) return false;
        total = r.U32(24);
        pointsOffset = 28;
        if (!NeedArea(r, pointsOffset, total, pointSize, "points", problem)) return false;
        poly.Counts.push_back(total);
    }
    poly.Bounds = r.Rect(8);
    poly.Points.resize(total);
    const std::uint8_t* p = r.At(pointsOffset);
    // 16-bit coordinates are signed, so 0xFFFF reads as -1.
    if (small) {
        for (std::uint32_t i = 0; i < total; ++i, p += 4)
            poly.Points[i] = {static_cast<std::int16_t>(p[0] | p[1] << 8),
                              static_cast<std::int16_t>(p[2] | p[3] << 8)};
    } else {
        for (std::uint32_t i = 0; i < total; ++i, p += 8) {
            // Assembled little-endian byte by byte, then reinterpreted as signed.
            const std::uint32_t x = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                    static_cast<std::uint32_t>(p[2]) << 16 |
                                    static_cast<std::uint32_t>(p[3]) << 24;
            const std::uint32_t y = static_cast<std::uint32_t>(p[4]) | static_cast<std::uint32_t>(p[5]) << 8 |
                                    static_cast<std::uint32_t>(p[6]) << 16 |
                                    static_cast<std::uint32_t>(p[7]) << 24;
            poly.Points[i] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        }
    }
    return true;
}

bool DecodePen(const EmfRecordView& record, EmfPenData& pen, std::string* problem) {
    EmfReader r(record);
    // Reset first, so fields a record type lacks keep their defaults.
    pen = EmfPenData();
    // The basic pen has its index at 8, style at 12, width at 16 and colour at 24. The four bytes
    // at 20 are not read.
    if (record.Type == CreatePen) {
        if (!NeedSize(r, 28, problem)) return false;
        pen.Index = r.U32(8);
        pen.Style = r.U32(12);
        pen.Width = r.I32(16);
        pen.Colour = r.U32(24);
        return true;
    }
    if (record.Type != ExtCreatePen) return Fail(problem, "not a pen");
    if (!NeedSize(r, 52, problem)) return false;
    // The extended pen's brush bitmap pairs at 12 and 20 have only their areas checked. The bitmap
    // is not decoded.
    if (!DibArea(r, 12, 20, problem)) return false;
    pen.Extended = true;
    pen.Index = r.U32(8);
    pen.Style = r.U32(28);
    pen.Width = r.I32(32);
    pen.BrushStyle = r.U32(36);
    pen.Colour = r.U32(40);
    pen.Hatch = r.U32(44);
    const std::uint32_t entries = r.U32(48);
    // Style entries follow the fixed 52 bytes, one 32-bit value each.
    if (!NeedArea(r, 52, entries, 4, "pen style entries", problem)) return false;
    pen.StyleEntries.resize(entries);
    for (std::uint32_t i = 0; i < entries; ++i) pen.StyleEntries[i] = r.U32(52 + 4 * i);
    return true;
}

bool DecodeBrush(const EmfRecordView& record, EmfBrushData& brush, std::string* problem) {
    EmfReader r(record);
    brush = EmfBrushData();
    if (record.Type == CreateBrushIndirect) {
        if (!NeedSize(r, 24, problem)) return false;
        brush.Index = r.U32(8);
        brush.Style = r.U32(12);
        brush.Colour = r.U32(16);
        brush.Hatch = r.U32(20);
        return true;
    }
    if (record.Type != CreateMonoBrush && record.Type != CreateDibPatternBrushPt)
        return Fail(problem, "not a brush");
    if (!NeedSize(r, 32, problem)) return false;
    brush.Index = r.U32(8);
    // The style comes from the record type and is not read from the record.
    brush.Style = record.Type == CreateMonoBrush ? 3 : 6;
    brush.Monochrome = record.Type == CreateMonoBrush;
    // usage decides the size of the pattern's colour-table entries.
    const std::uint32_t usage = r.U32(12);
    if (!DibArea(r, 16, 24, problem)) return false;
    // The pattern must be sound when present; one that cannot be drawn leaves a null image.
    if (r.U32(20) && !DibFrom(r, 16, 24, usage, nullptr, problem)) return false;
    // Decoded again with no problem string. A pattern that passed the check but cannot be drawn,
    // such as compressed data, leaves Pattern null while the brush still decodes. Monochrome
    // patterns read their bits as black and white.
    if (r.U32(20)) DibFrom(r, 16, 24, usage, &brush.Pattern, nullptr, brush.Monochrome);
    return true;
}

bool DecodeFont(const EmfRecordView& record, EmfFontData& font, std::string* problem) {
    EmfReader r(record);
    font = EmfFontData();
    // 104 bytes reach the end of the face name, 32 UTF-16 units at 40.
    if (!NeedSize(r, 104, problem)) return false;
    font.Index = r.U32(8);
    font.Height = r.I32(12);
    font.Width = r.I32(16);
    font.Escapement = r.I32(20);
    font.Orientation = r.I32(24);
    font.Weight = r.I32(28);
    font.Italic = r.U8(32);
    font.Underline = r.U8(33);
    font.StrikeOut = r.U8(34);
    font.CharSet = r.U8(35);
    font.OutPrecision = r.U8(36);
    font.ClipPrecision = r.U8(37);
    font.Quality = r.U8(38);
    font.PitchAndFamily = r.U8(39);
    // The face name stops at the first null or after 32 units.
    for (std::size_t i = 0; i < 32; ++i) {
        const char16_t c = r.U16(40 + 2 * i);
        if (c == 0) break;
        font.FaceName.push_back(c);
    }
    return true;
}

bool DecodeText(const EmfRecordView& record, EmfTextData& text, std::string* problem) {
    EmfReader r(record);
    text.Text.clear();
    text.Dx.clear();
    text.Rect = {};
    // SmallTextOut holds reference at 8, count at 16, options at 20 and graphics mode at 24, then
    // an optional rectangle and the characters.
    if (record.Type == SmallTextOut) {
        if (!NeedSize(r, 36, problem)) return false;
        text.Reference = {r.I32(8), r.I32(12)};
        const std::uint32_t count = r.U32(16);
        text.Options = r.U32(20);
        text.GraphicsMode = r.U32(24);
        std::size_t offset = 36;
        // The rectangle is present unless EtoNoRect is set. It moves the characters from offset 36
        // to 52.
        if (!(text.Options & EtoNoRect)) {
            if (!NeedSize(r, 52, problem)) return false;
            text.Rect = r.Rect(36);
            offset = 52;
        }
        // EtoSmallChars stores one byte per character; otherwise each takes two.
        const bool narrow = text.Options & EtoSmallChars;
        if (!NeedArea(r, offset, count, narrow ? 1 : 2, "text", problem)) return false;
        text.Text.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
            text.Text[i] = narrow ? r.U8(offset + i) : r.U16(offset + 2 * i);
        return true;
    }
    if (record.Type != ExtTextOutA && record.Type != ExtTextOutW) return Fail(problem, "not a text output");
    // 76 bytes reach the advance offset at 72.
    if (!NeedSize(r, 76, problem)) return false;
    text.GraphicsMode = r.U32(24);
    text.Reference = {r.I32(36), r.I32(40)};
    const std::uint32_t count = r.U32(44), offString = r.U32(48);
    text.Options = r.U32(52);
    text.Rect = r.Rect(56);
    const std::uint32_t offDx = r.U32(72);
    // With no characters, neither string nor advances are checked, and Text and Dx stay empty.
    if (count == 0) return true;
    const bool wide = record.Type == ExtTextOutW;
    if (!NeedArea(r, offString, count, wide ? 2 : 1, "text", problem)) return false;
    text.Text.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        text.Text[i] = wide ? r.U16(offString + 2 * i) : r.U8(offString + i);
    if (offDx) {
        // EtoPdy gives each character an x and a y advance: 5 characters need 10 values, 40 bytes.
        const std::uint32_t values = (text.Options & EtoPdy) ? 2 : 1;
        if (!NeedArea(r, offDx, static_cast<std::uint64_t>(count) * values, 4, "character advances", problem))
            return false;
        text.Dx.resize(static_cast<std::size_t>(count) * values);
        for (std::size_t i = 0; i < text.Dx.size(); ++i) text.Dx[i] = r.I32(offDx + 4 * i);
    }
    return true;
}

bool DecodeBitmap(const EmfRecordView& record, EmfBitmapData& b, std::string* problem) {
    EmfReader r(record);
    b = EmfBitmapData();
    std::size_t offBmiField = 0, offBitsField = 0;
    switch (record.Type) {
    case StretchDIBits:
        if (!NeedSize(r, 80, problem)) return false;
        // StretchDIBits has destination at 24, source origin at 32 and size at 40, bitmap pairs at
        // 48 and 56, usage at 64, raster operation at 68 and destination size at 72.
        b.XDest = r.I32(24);
        b.YDest = r.I32(28);
        b.XSrc = r.I32(32);
        b.YSrc = r.I32(36);
        b.CxSrc = r.I32(40);
        b.CySrc = r.I32(44);
        b.Usage = r.U32(64);
        b.Rop = r.U32(68);
        b.CxDest = r.I32(72);
        b.CyDest = r.I32(76);
        offBmiField = 48;
        offBitsField = 56;
        break;
    case BitBlt:
    case StretchBlt:
        if (!NeedSize(r, record.Type == BitBlt ? 100 : 108, problem)) return false;
        b.XDest = r.I32(24);
        b.YDest = r.I32(28);
        b.CxDest = r.I32(32);
        b.CyDest = r.I32(36);
        b.Rop = r.U32(40);
        b.XSrc = r.I32(44);
        b.YSrc = r.I32(48);
        b.Usage = r.U32(80);
        // BitBlt has no source size, so it takes the destination size.
        b.CxSrc = record.Type == StretchBlt ? r.I32(100) : b.CxDest;
        b.CySrc = record.Type == StretchBlt ? r.I32(104) : b.CyDest;
        offBmiField = 84;
        offBitsField = 92;
        break;
    default:
        return Fail(problem, "not a bitmap record");
    }
    if (!DibArea(r, offBmiField, offBitsField, problem)) return false;
    // A header size of zero means the record has no source bitmap.
    b.HasSource = r.U32(offBmiField + 4) != 0;
    if (!b.HasSource) return true;
    // Checked with the problem string first, then decoded without it. A sound but undecodable
    // bitmap therefore leaves Image null, and the record still decodes.
    if (!DibFrom(r, offBmiField, offBitsField, b.Usage, nullptr, problem)) return false;
    DibFrom(r, offBmiField, offBitsField, b.Usage, &b.Image, nullptr, false,
            record.Type == StretchDIBits ? &b.BottomUp : nullptr);
    return true;
}

bool DecodeRegion(const EmfRecordView& record, EmfRegionData& region, std::string* problem) {
    EmfReader r(record);
    region = EmfRegionData();
    switch (record.Type) {
    case ExtSelectClipRgn:
        if (!NeedSize(r, 16, problem)) return false;
        region.Mode = r.U32(12);
        // Size at 8, mode at 12, data from 16.
        return RegionAt(r, 8, 16, &region, problem);
    case FillRgn:
        if (!NeedSize(r, 32, problem)) return false;
        region.BrushIndex = r.U32(28);
        return RegionAt(r, 24, 32, &region, problem);
    case FrameRgn:
        if (!NeedSize(r, 40, problem)) return false;
        region.BrushIndex = r.U32(28);
        // FrameRgn's data begins eight bytes later than FillRgn's; bytes 32 to 39 are not read.
        return RegionAt(r, 24, 40, &region, problem);
    case InvertRgn:
    case PaintRgn:
        if (!NeedSize(r, 28, problem)) return false;
        return RegionAt(r, 24, 28, &region, problem);
    default:
        return Fail(problem, "not a region record");
    }
}

// Produces a Format_RGB32 image with the top row first, or a null image on failure. bitValues
// makes 1-bit pixels black for 0 and white for 1 whatever the table says; bottomUp, when given,
// reports the stored row order.
bool DecodeDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize,
               std::uint32_t usage, QImage& image, std::string* problem, bool bitValues, bool* bottomUp) {
    // Cleared first, so every failure path leaves a null image.
    image = QImage();
    DibLayout layout;
    if (!info || !CheckDib(info, infoSize, bitsSize, usage, layout, problem)) return false;
    if (layout.Encoded) {
        // The byte count passed to the loader is capped at INT32_MAX.
        if (!bits || !image.loadFromData(bits, static_cast<int>(std::min<std::size_t>(bitsSize, INT32_MAX))))
            return Fail(problem, "embedded JPEG or PNG bitmap cannot be read");
        // The pixel limit applies only after decoding, since CheckDib never looked inside encoded
        // data.
        if (static_cast<std::uint64_t>(image.width()) * image.height() > MaxBitmapPixels) {
            image = QImage();
            return Fail(problem, "embedded bitmap is larger than supported");
        }
        return true;
    }
    // Run-length and other compressed data pass CheckDib but are refused here. Bit fields at 16 or
    // 32 bits are read below.
    if (layout.Compression != 0 && !(layout.Compression == 3 && layout.BitCount >= 16))
        return Fail(problem, "compressed bitmap (compression " + std::to_string(layout.Compression) + ")");
    const int width = layout.Width;
    const int height = layout.Height < 0 ? -layout.Height : layout.Height;
    // Zero width or height passes CheckDib with no pixel bytes needed, so it is refused here,
    // before bits is read.
    if (width == 0 || height == 0) return Fail(problem, "empty bitmap");
    const bool topDown = layout.Height < 0;
    if (bottomUp) *bottomUp = !topDown;

    auto u32 = [&](std::size_t o) {
        return static_cast<std::uint32_t>(info[o]) | static_cast<std::uint32_t>(info[o + 1]) << 8 |
               static_cast<std::uint32_t>(info[o + 2]) << 16 | static_cast<std::uint32_t>(info[o + 3]) << 24;
    };
    // Colour table.
    std::vector<QRgb> palette(std::size_t(1) << std::min<int>(layout.BitCount, 8), qRgb(0, 0, 0));
    // The palette is sized 2 to the bit count, 256 at most, and black by default. Every index is
    // therefore in range, and entries the record omits read as black.
    if (layout.BitCount <= 8) {
        const std::size_t entrySize = layout.HeaderSize == 12 ? 3 : (usage == 1 ? 2 : 4);
        const std::size_t n = std::min<std::size_t>(layout.Colours, palette.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* e = info + layout.ColourOffset + i * entrySize;
            if (entrySize == 2) {
                // Two-byte entries become grey levels taken from their low byte.
                const int grey = (e[0] | e[1] << 8) & 0xFF;
                palette[i] = qRgb(grey, grey, grey);
            } else {
                // Table entries are stored blue, green, red.
                palette[i] = qRgb(e[2], e[1], e[0]);
            }
        }
        if (bitValues && layout.BitCount == 1) palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    }
    // Bit-field masks (16 and 32 bits).
    std::uint32_t masks[3] = {0, 0, 0};
    // Default masks without bit fields: 5-5-5 for 16 bits, and 8-8-8 for 32 bits with the top byte
    // ignored.
    if (layout.BitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (layout.BitCount == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    // Bit fields replace the defaults with the three masks at ColourOffset.
    if (layout.Compression == 3)
        for (int i = 0; i < 3; ++i) masks[i] = u32(layout.ColourOffset + 4 * i);
    // Scales a masked channel to 0..255. For mask 0x7C00 the shift is 10 and max is 31, so 31
    // gives 255 and 16 gives 16 * 255 / 31 = 131. A zero mask gives 0.
    auto channel = [](std::uint32_t value, std::uint32_t mask) -> int {
        if (!mask) return 0;
        const int shift = std::countr_zero(mask);
        const std::uint32_t max = mask >> shift;
        return static_cast<int>(((value & mask) >> shift) * 255 / max);
    };

    image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull()) return Fail(problem, "out of memory for a bitmap");
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = bits + static_cast<std::size_t>(row) * layout.Stride;
        // Bottom-up data fills the image from its last scan line upward, so the result is always
        // top row first.
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(topDown ? row : height - 1 - row));
        switch (layout.BitCount) {
        case 1:
            // Bits are packed from the most significant end: x = 0 is bit 7 of the first byte.
            for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            // Even x takes the high nibble, odd x the low one.
            for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
            break;
        case 8:
            for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = src[2 * x] | src[2 * x + 1] << 8;
                dst[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case 32:
            for (int x = 0; x < width; ++x) {
                // The top byte is cast before shifting so it never shifts into an int's sign bit.
                const std::uint32_t v = static_cast<std::uint32_t>(src[4 * x]) | src[4 * x + 1] << 8 |
                                        src[4 * x + 2] << 16 |
                                        static_cast<std::uint32_t>(src[4 * x + 3]) << 24;
                dst[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
            }
            break;
        }
    }
    return true;
}

// The fewest bytes each fixed-size type needs, counting the eight bytes of type and size at the
// start. 0 means no entry, and only that type's own decoder checks it.
std::size_t EmfMinimumRecordSize(std::uint32_t type) {
    switch (type) {
    case 9:  // SETWINDOWEXTEX
    case 10: // SETWINDOWORGEX
    case 11: // SETVIEWPORTEXTEX
    case 12: // SETVIEWPORTORGEX
    case 13: // SETBRUSHORGEX
    case 26: // OFFSETCLIPRGN
    case 27: // MOVETOEX
    case 54: // LINETO
        // One point or size after type and size: 8 + 8 bytes.
        return 16;
    case 15: // SETPIXELV
        return 20;
    case 16:  // SETMAPPERFLAGS
    case 17:  // SETMAPMODE
    case 18:  // SETBKMODE
    case 19:  // SETPOLYFILLMODE
    case 20:  // SETROP2
    case 21:  // SETSTRETCHBLTMODE
    case 22:  // SETTEXTALIGN
    case 24:  // SETTEXTCOLOR
    case 25:  // SETBKCOLOR
    case 34:  // RESTOREDC
    case 37:  // SELECTOBJECT
    case 40:  // DELETEOBJECT
    case 57:  // SETARCDIRECTION
    case 58:  // SETMITERLIMIT
    case 67:  // SELECTCLIPPATH
    case 115: // SETLAYOUT
        // One 32-bit value after type and size.
        return 12;
    case 29: // EXCLUDECLIPRECT
    case 30: // INTERSECTCLIPRECT
    case 31: // SCALEVIEWPORTEXTEX
    case 32: // SCALEWINDOWEXTEX
    case 42: // ELLIPSE
    case 43: // RECTANGLE
        // A rectangle of four 32-bit values after type and size.
        return 24;
    case 35: // SETWORLDTRANSFORM
        return 32;
    case 36: // MODIFYWORLDTRANSFORM
        return 36;
    case 41: // ANGLEARC
        return 28;
    case 44: // ROUNDRECT
        return 32;
    case 45: // ARC
    case 46: // CHORD
    case 47: // PIE
    case 55: // ARCTO
        return 40;
    case GdiComment:
        return 12;
    default:
        return 0;
    }
}

// Checks that a record's fields fit inside it: first the fixed minimum, then the counted areas of
// the types this file decodes. problem receives the message on failure.
bool CheckRecord(const EmfRecordView& record, std::string& problem) {
    EmfReader r(record);
    const std::size_t minimum = EmfMinimumRecordSize(record.Type);
    if (minimum && !NeedSize(r, minimum, &problem)) return false;
    switch (record.Type) {
    case Header: {
        EmfHeader header;
        return DecodeHeader(record, header, &problem);
    }
    case PolyBezier:
    case Polygon:
    case Polyline:
    case PolyBezierTo:
    case PolylineTo:
    case PolyPolyline:
    case PolyPolygon:
    case PolyBezier16:
    case Polygon16:
    case Polyline16:
    case PolyBezierTo16:
    case PolylineTo16:
    case PolyPolyline16:
    case PolyPolygon16: {
        // Counts and areas only: the points need not be copied for the check.
        const bool small = IsPoly16(record.Type);
        if (IsPolyPoly(record.Type)) {
            if (!NeedSize(r, 32, &problem)) return false;
            const std::uint32_t shapes = r.U32(24), total = r.U32(28);
            if (!NeedArea(r, 32, shapes, 4, "shape counts", &problem)) return false;
            if (!NeedArea(r, 32 + static_cast<std::uint64_t>(shapes) * 4, total, small ? 4 : 8, "points",
                          &problem))
                return false;
            // Same sum test as DecodePoly, done without copying the counts.
            std::uint64_t sum = 0;
            for (std::uint32_t i = 0; i < shapes; ++i) sum += r.U32(32 + 4 * i);
            if (sum != total)
                return Fail(&problem, "the shapes' point counts add up to " + std::to_string(sum) +
                                          ", the record states " + std::to_string(total));
            return true;
        }
        if (!NeedSize(r, 28, &problem)) return false;
        return NeedArea(r, 28, r.U32(24), small ? 4 : 8, "points", &problem);
    }
    case CreatePen:
    case ExtCreatePen: {
        EmfPenData pen;
        return DecodePen(record, pen, &problem);
    }
    case CreateBrushIndirect:
        // The indirect brush has no variable area, so its size is enough.
        return NeedSize(r, 24, &problem);
    case CreateMonoBrush:
    case CreateDibPatternBrushPt:
        if (!NeedSize(r, 32, &problem)) return false;
        // A pattern is optional; when present it is checked but not decoded.
        return r.U32(20) == 0 || DibFrom(r, 16, 24, r.U32(12), nullptr, &problem);
    case ExtCreateFontIndirectW:
        return NeedSize(r, 104, &problem);
    case ExtTextOutA:
    case ExtTextOutW:
    case SmallTextOut: {
        EmfTextData text;
        return DecodeText(record, text, &problem);
    }
    case SetDIBitsToDevice:
        // Not drawn; its pixels may hold only some scan lines, so only the areas are checked.
        return NeedSize(r, 76, &problem) && DibArea(r, 48, 56, &problem);
    case StretchDIBits:
    case BitBlt:
    case StretchBlt: {
        // StretchBlt's source size adds eight bytes to BitBlt's fixed fields.
        const std::size_t fixed = record.Type == StretchDIBits ? 80 : record.Type == BitBlt ? 100 : 108;
        if (!NeedSize(r, fixed, &problem)) return false;
        const std::size_t offBmiField = record.Type == StretchDIBits ? 48 : 84;
        // Usage sits at 64 in StretchDIBits and at 80 in the other two.
        const std::uint32_t usage = r.U32(offBmiField == 48 ? 64 : 80);
        if (!DibArea(r, offBmiField, offBmiField + 8, &problem)) return false;
        return r.U32(offBmiField + 4) == 0 ||
               DibFrom(r, offBmiField, offBmiField + 8, usage, nullptr, &problem);
    }
    case GdiComment:
        // The data length at 8 must fit after byte 12.
        return NeedArea(r, 12, r.U32(8), 1, "comment data", &problem);
    case ExtSelectClipRgn:
    case FillRgn:
    case FrameRgn:
    case InvertRgn:
    case PaintRgn: {
        EmfRegionData region;
        return DecodeRegion(record, region, &problem);
    }
    default:
        // Other types pass once their minimum size, if any, holds.
        return true;
    }
}
