// Small builders of EMF records for the reader and player tests.
#pragma once

#include "graphics/EmfDocument.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace emftest {

// Appends little-endian values to one record; Done() fills in the size.
class Rec {
public:
    // Writes the type and a zero placeholder at byte 4, which Done overwrites with the final
    // length.
    explicit Rec(std::uint32_t type) { U32(type).U32(0); }
    Rec& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Rec& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Rec& U16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    Rec& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Rec& F32(float v) {
        std::uint32_t u;
        static_assert(sizeof u == sizeof v);
        __builtin_memcpy(&u, &v, 4);
        return U32(u);
    }
    Rec& Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
        return I32(l).I32(t).I32(r).I32(b);
    }
    Rec& Zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    Rec& Utf16(const std::u16string& s) {
        for (char16_t c : s) U16(c);
        return *this;
    }
    std::size_t Offset() const { return bytes.size(); }
    // Pads with zeros to a multiple of four, then stores the padded length as the size. Example: a
    // comment of nine data bytes grows from 21 to 24 bytes and states 24.
    EmfRecordBuffer Done() {
        while (bytes.size() % 4) bytes.push_back(0);
        EmfRecordBuffer b;
        b.Bytes = bytes;
        b.PutU32(4, static_cast<std::uint32_t>(bytes.size()));
        return b;
    }

    std::vector<std::uint8_t> bytes;
};

// A header for a picture of the given frame (hundredths of a millimetre) on a reference device of
// 1000 x 1000 pixels and 100 x 100 mm (ten pixels per millimetre). Counts are set by Assemble.
inline EmfRecordBuffer Header(EmfRectL frame = {0, 0, 10000, 10000}, std::uint16_t handles = 8,
                              const std::u16string& description = u"") {
    // Bounds are the frame divided by ten, since ten pixels per millimetre makes a pixel ten
    // hundredths: a right edge of 10000 gives 1000. The fixed fields end at byte 108, which is
    // where a non-empty description goes and what its offset states. Its length counts UTF-16
    // units. The stated length and record count stay zero for Assemble to fill, and the last two
    // values give 100 mm as 100000 micrometres.
    Rec r(1);
    r.Rect(frame.Left / 10, frame.Top / 10, frame.Right / 10, frame.Bottom / 10)
        .Rect(frame.Left, frame.Top, frame.Right, frame.Bottom)
        .U32(0x464D4520)
        .U32(0x10000)
        .U32(0) // bytes
        .U32(0) // records
        .U16(handles)
        .U16(0)
        .U32(static_cast<std::uint32_t>(description.size()))
        .U32(description.empty() ? 0 : 108)
        .U32(0)
        .I32(1000)
        .I32(1000)
        .I32(100)
        .I32(100)
        .U32(0)
        .U32(0)
        .U32(0)
        .I32(100000)
        .I32(100000);
    r.Utf16(description);
    return r.Done();
}

inline EmfRecordBuffer Eof() {
    // The end record has no palette entries, an entry offset of 16, and a last-size of 20, equal
    // to its own length.
    return Rec(14).U32(0).U32(16).U32(20).Done();
}

inline EmfRecordBuffer Simple(std::uint32_t type, std::initializer_list<std::int32_t> values) {
    Rec r(type);
    for (std::int32_t v : values) r.I32(v);
    return r.Done();
}

// Coordinates keep only their low 16 bits, so negatives keep their two's-complement pattern. Three
// points give 28 + 12 = 40 bytes.
inline EmfRecordBuffer Poly16(std::uint32_t type, const std::vector<std::pair<int, int>>& points) {
    Rec r(type);
    r.Rect(0, 0, 0, 0).U32(static_cast<std::uint32_t>(points.size()));
    for (auto [x, y] : points) r.U16(static_cast<std::uint16_t>(x)).U16(static_cast<std::uint16_t>(y));
    return r.Done();
}

inline EmfRecordBuffer Poly32(std::uint32_t type, const std::vector<std::pair<int, int>>& points) {
    Rec r(type);
    r.Rect(0, 0, 0, 0).U32(static_cast<std::uint32_t>(points.size()));
    for (auto [x, y] : points) r.I32(x).I32(y);
    return r.Done();
}

// The counts of all shapes come before any points. Shapes of 3 and 1 points give 32 + 8 + 16 = 56
// bytes.
inline EmfRecordBuffer PolyPoly16(std::uint32_t type,
                                  const std::vector<std::vector<std::pair<int, int>>>& shapes) {
    Rec r(type);
    std::uint32_t total = 0;
    for (const auto& s : shapes) total += static_cast<std::uint32_t>(s.size());
    r.Rect(0, 0, 0, 0).U32(static_cast<std::uint32_t>(shapes.size())).U32(total);
    for (const auto& s : shapes) r.U32(static_cast<std::uint32_t>(s.size()));
    for (const auto& s : shapes)
        for (auto [x, y] : s) r.U16(static_cast<std::uint16_t>(x)).U16(static_cast<std::uint16_t>(y));
    return r.Done();
}

inline EmfRecordBuffer Comment(const std::string& data) {
    Rec r(70);
    // The stated length counts the data alone, so "VALID PEN" states 9 while Done pads the record
    // to 24.
    r.U32(static_cast<std::uint32_t>(data.size()));
    for (char c : data) r.U8(static_cast<std::uint8_t>(c));
    return r.Done();
}

inline EmfRecordBuffer BrushSolid(std::uint32_t index, std::uint32_t colour) {
    return Rec(39).U32(index).U32(0).U32(colour).U32(0).Done();
}

inline EmfRecordBuffer PenRecord(std::uint32_t index, std::uint32_t style, std::int32_t width,
                                 std::uint32_t colour) {
    return Rec(38).U32(index).U32(style).I32(width).I32(0).U32(colour).Done();
}

inline EmfRecordBuffer ExtPen(std::uint32_t index, std::uint32_t style, std::int32_t width,
                              std::uint32_t colour) {
    return Rec(95)
        .U32(index)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(style)
        .I32(width)
        .U32(0)
        .U32(colour)
        .U32(0)
        .U32(0)
        .Done();
}

inline EmfRecordBuffer Select(std::uint32_t index) {
    return Rec(37).U32(index).Done();
}

inline EmfRecordBuffer TextW(int x, int y, const std::u16string& text) {
    Rec r(84);
    // After empty bounds, a mode of 1 and two zero scales come the reference point, the length in
    // UTF-16 units, the string offset 76 (the fixed part's length), zero options, an empty
    // rectangle and a zero advances offset. "Hi" gives 80 bytes.
    r.Rect(0, 0, 0, 0).U32(1).F32(0).F32(0);
    r.I32(x).I32(y).U32(static_cast<std::uint32_t>(text.size())).U32(76).U32(0).Rect(0, 0, 0, 0).U32(0);
    r.Utf16(text);
    return r.Done();
}

inline EmfRecordBuffer FontRecord(std::uint32_t index, std::int32_t height, const std::u16string& face) {
    Rec r(82);
    r.U32(index).I32(height).I32(0).I32(0).I32(0).I32(400).U8(0).U8(0).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0);
    std::u16string f = face;
    // The face is padded with nulls or cut to exactly 32 units, 64 bytes, making each font record
    // 104 bytes.
    f.resize(32, u'\0');
    r.Utf16(f);
    return r.Done();
}

// A STRETCHDIBITS of a 24-bit bottom-up bitmap given as rows top to bottom of 0xRRGGBB values.
inline EmfRecordBuffer StretchDib24(int x, int y, int cx, int cy,
                                    const std::vector<std::vector<std::uint32_t>>& rows) {
    // rows must be non-empty and each as wide as rows[0], since every row is read to that width.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows[0].size());
    // Row bytes round up to a multiple of four: width 2 takes 6 bytes, padded to 8, so two rows
    // hold 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    Rec r(81);
    r.Rect(0, 0, 0, 0).I32(x).I32(y).I32(0).I32(0).I32(width).I32(height);
    // The fixed part is 80 bytes, so the 40-byte bitmap header sits at 80 and the pixels at 120,
    // with stride times height bytes.
    r.U32(80)
        .U32(40)
        .U32(120)
        .U32(static_cast<std::uint32_t>(stride * height))
        .U32(0)
        .U32(0x00CC0020)
        .I32(cx)
        .I32(cy);
    r.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    // Emits the last given row first, since a positive height means bottom-up. Each pixel is
    // written as blue, green, red, and every row ends with its padding.
    for (int row = height - 1; row >= 0; --row) {
        for (int col = 0; col < width; ++col) {
            const std::uint32_t c = rows[row][col];
            r.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8((c >> 16) & 0xFF);
        }
        r.Zeros(stride - width * 3);
    }
    return r.Done();
}

inline EmfDocument Assemble(std::vector<EmfRecordBuffer> records) {
    EmfDocument doc;
    std::string error;
    // A refused record list throws std::runtime_error carrying the reader's message; otherwise the
    // document is returned by value.
    if (!doc.Assemble(records, error)) throw std::runtime_error(error);
    return doc;
}

} // namespace emftest
