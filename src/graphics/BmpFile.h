// Palette bitmaps of 256 colours in the Windows BMP format: a bounded reader for pictures that come from
// outside (the sea-bed picture of the data folder) and the writer that makes them.
#pragma once

#include "foundation/Colour.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A picture of palette indices, one byte a pixel, row by row from the top.
struct IndexedBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<Colour> Palette;      // at most 256 entries
    std::vector<std::uint8_t> Pixels; // Width * Height indices, each below Palette.size()

    bool operator==(const IndexedBitmap&) const = default;
};

// What the reader takes: a side of at most this many pixels and a file of at most this many bytes.
inline constexpr int MaxBmpSide = 16384;
inline constexpr std::uint64_t MaxBmpFileBytes = 64u * 1024 * 1024;

// The file's bytes: the 14-byte file header, a 40-byte information header (8 bits a pixel, no compression,
// bottom-up rows padded to four bytes, 2835 pixels a metre), the palette (4 bytes an entry) and the rows.
// Gives an empty result for a bitmap that breaks the rules of IndexedBitmap.
std::vector<std::uint8_t> EncodeIndexedBmp(const IndexedBitmap& bitmap);

// Reads a BMP of 8 bits a pixel without compression (an information header of 40, 108 or 124 bytes; rows
// bottom-up or top-down). Every header field is checked against the bytes there are: the signature, the
// sizes, the palette count, the pixel data's place, a pixel index beyond the palette. False with a message
// that says what is wrong.
bool DecodeIndexedBmp(std::span<const std::uint8_t> bytes, IndexedBitmap& bitmap, std::string& error);
// The same from a regular file of at most MaxBmpFileBytes; the message names the file.
bool ReadIndexedBmpFile(const std::string& fileName, IndexedBitmap& bitmap, std::string& error);
