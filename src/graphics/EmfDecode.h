// The fields of EMF records, decoded from a record's bytes with every count and offset checked.
#pragma once

#include "graphics/EmfDocument.h"

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

// Checked little-endian reading inside one record: Has() tells whether a range lies inside it,
// and a read outside it gives 0.
class EmfReader {
public:
    explicit EmfReader(const EmfRecordView& record) : data(record.Bytes) {}

    std::size_t Size() const { return data.size(); }
    bool Has(std::size_t offset, std::size_t length) const {
        return offset <= data.size() && length <= data.size() - offset;
    }
    std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? data[offset] : 0; }
    std::uint16_t U16(std::size_t offset) const {
        return Has(offset, 2) ? static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8) : 0;
    }
    std::uint32_t U32(std::size_t offset) const {
        if (!Has(offset, 4)) return 0;
        return static_cast<std::uint32_t>(data[offset]) | static_cast<std::uint32_t>(data[offset + 1]) << 8 |
               static_cast<std::uint32_t>(data[offset + 2]) << 16 |
               static_cast<std::uint32_t>(data[offset + 3]) << 24;
    }
    std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    float F32(std::size_t offset) const;
    EmfRectL Rect(std::size_t offset) const {
        return {I32(offset), I32(offset + 4), I32(offset + 8), I32(offset + 12)};
    }
    const std::uint8_t* At(std::size_t offset) const { return data.data() + offset; }

private:
    std::span<const std::uint8_t> data;
};

struct EmfPointL {
    std::int32_t X = 0, Y = 0;
};

// An affine transform as the format stores it: x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct EmfXForm {
    float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};

// Polygons, polylines, bezier curves and their multi forms, 16- and 32-bit. A single-shape record
// gives one count.
struct EmfPolyData {
    EmfRectL Bounds;
    std::vector<std::uint32_t> Counts;
    std::vector<EmfPointL> Points;
};

// Pens from CREATEPEN (Width.Y unused) and EXTCREATEPEN.
struct EmfPenData {
    std::uint32_t Index = 0;
    std::uint32_t Style = 0;
    std::int32_t Width = 0;
    std::uint32_t Colour = 0; // COLORREF: red + 256 green + 65536 blue
    bool Extended = false;
    std::uint32_t BrushStyle = 0; // extended pens
    std::uint32_t Hatch = 0;      // extended pens
    std::vector<std::uint32_t> StyleEntries;
};

// Brushes from CREATEBRUSHINDIRECT, CREATEDIBPATTERNBRUSHPT and CREATEMONOBRUSH.
struct EmfBrushData {
    std::uint32_t Index = 0;
    std::uint32_t Style = 0; // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3, BS_DIBPATTERNPT 6
    std::uint32_t Colour = 0;
    std::uint32_t Hatch = 0;
    bool Monochrome = false; // CREATEMONOBRUSH: the pattern takes the text and background colours
    QImage Pattern;          // pattern brushes; null when the bitmap could not be decoded
};

struct EmfFontData {
    std::uint32_t Index = 0;
    std::int32_t Height = 0, Width = 0, Escapement = 0, Orientation = 0, Weight = 0;
    std::uint8_t Italic = 0, Underline = 0, StrikeOut = 0, CharSet = 0;
    std::uint8_t OutPrecision = 0, ClipPrecision = 0, Quality = 0, PitchAndFamily = 0;
    std::u16string FaceName;
};

// EXTTEXTOUTA/W and SMALLTEXTOUT.
struct EmfTextData {
    std::uint32_t GraphicsMode = 1;
    EmfPointL Reference;
    std::uint32_t Options = 0; // ETO_OPAQUE 2, ETO_CLIPPED 4, ETO_PDY 0x2000 ...
    EmfRectL Rect;             // the opaque or clip rectangle when Options ask for one
    std::u16string Text;
    std::vector<std::int32_t> Dx; // advances: empty, one per character, or x,y pairs with ETO_PDY
};

// STRETCHDIBITS, BITBLT and STRETCHBLT. A blit without a source bitmap paints with the brush.
struct EmfBitmapData {
    std::int32_t XDest = 0, YDest = 0, CxDest = 0, CyDest = 0;
    std::int32_t XSrc = 0, YSrc = 0, CxSrc = 0, CySrc = 0;
    std::uint32_t Rop = 0;
    std::uint32_t Usage = 0;
    bool HasSource = false;
    bool BottomUp = false; // STRETCHDIBITS: source y counts from the bitmap's bottom row
    QImage Image;          // the source bitmap; null when absent or not decodable
};

struct EmfRegionData {
    std::uint32_t Mode = 0;       // RGN_AND 1, RGN_OR 2, RGN_XOR 3, RGN_DIFF 4, RGN_COPY 5
    std::uint32_t BrushIndex = 0; // FILLRGN
    std::vector<EmfRectL> Rects;  // empty: the default (no) clip
};

// Decoders: true and the fields, or false and what is wrong. `problem` may be null.
bool DecodeHeader(const EmfRecordView& record, EmfHeader& header, std::string* problem);
bool DecodePoly(const EmfRecordView& record, EmfPolyData& poly, std::string* problem);
bool DecodePen(const EmfRecordView& record, EmfPenData& pen, std::string* problem);
bool DecodeBrush(const EmfRecordView& record, EmfBrushData& brush, std::string* problem);
bool DecodeFont(const EmfRecordView& record, EmfFontData& font, std::string* problem);
bool DecodeText(const EmfRecordView& record, EmfTextData& text, std::string* problem);
bool DecodeBitmap(const EmfRecordView& record, EmfBitmapData& bitmap, std::string* problem);
bool DecodeRegion(const EmfRecordView& record, EmfRegionData& region, std::string* problem);
// A device-independent bitmap (header, colour table, pixels) as an image. `usage` 1 (DIB_PAL_COLORS)
// has no palette to refer to here and is read as grey levels. With `bitValues`, a one-bit bitmap
// shows its bits themselves (0 black, 1 white) whatever its colour table, as a two-colour pattern
// brush uses them.
bool DecodeDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize,
               std::uint32_t usage, QImage& image, std::string* problem, bool bitValues = false,
               bool* bottomUp = nullptr);
// The data of a GDICOMMENT record (after its byte count).
std::span<const std::uint8_t> CommentData(const EmfRecordView& record);

// The fixed size each record type needs before its variable part, or 0 for types without a rule.
std::size_t EmfMinimumRecordSize(std::uint32_t type);
// Checks the fields of one record as the player would read them (every type with a decoder, and the
// fixed size of every other known type). Unknown types pass.
bool CheckRecord(const EmfRecordView& record, std::string& problem);

// One line of text with the main fields of a record ("mode 8", "3 points: (0,0) (10,0) (10,10)", ...);
// empty for records without fields worth showing.
std::string DescribeRecord(const EmfRecordView& record);
