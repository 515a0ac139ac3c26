// Text conversion between the 8-bit text of the user's files (Windows-1252) and UTF-8.
#include "foundation/Utf8Text.h"

#include <array>

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves free keep their own value.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reads one UTF-8 sequence at text[i]; gives its code point and advances i, or gives -1 for a malformed,
// overlong, surrogate or out-of-range sequence.
long NextUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length;
    long codePoint;
    long minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    if (text.size() - i < length) return -1;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return -1;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return -1;
    i += length;
    return codePoint;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (NextUtf8(text, i) < 0) return false;
    return true;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Cp1252Byte(long codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
    for (std::size_t k = 0; k < Cp1252High.size(); ++k)
        if (static_cast<long>(Cp1252High[k]) == codePoint) return static_cast<int>(0x80 + k);
    return -1;
}

} // namespace

std::string LanguageTextToUtf8(std::string_view raw) {
    if (IsUtf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size() + raw.size() / 2);
    for (char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : static_cast<char32_t>(byte));
    }
    return out;
}

std::string Utf8ToLanguageText(std::string_view utf8) {
    if (IsAscii(utf8) || !IsUtf8(utf8)) return std::string(utf8);
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const int byte = Cp1252Byte(NextUtf8(utf8, i));
        if (byte < 0) return std::string(utf8);
        out += static_cast<char>(byte);
    }
    // An 8-bit text that happens to form UTF-8 would be read back as UTF-8: keep the UTF-8 form then.
    return IsUtf8(out) ? std::string(utf8) : out;
}
