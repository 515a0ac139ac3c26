// Enhanced-metafile records: the names of the record types and the little-endian writer.
#include "graphics/EmfRecords.h"

#include <array>
#include <cstring>

// Looks the type number up in a table indexed directly by that number, so the entries must stay in
// record-number order; the numbers the format leaves unused (0, 69, 107, 117) hold "EMR_UNKNOWN"
// so that each later name keeps its index.
const char* EmfRecordName(std::uint32_t type) {
    // The 123 entries cover the numbers 0 through 122, the last of them EMR_CREATECOLORSPACEW.
    static const std::array<const char*, 123> names = {
        "EMR_UNKNOWN",
        "EMR_HEADER",
        "EMR_POLYBEZIER",
        "EMR_POLYGON",
        "EMR_POLYLINE",
        "EMR_POLYBEZIERTO",
        "EMR_POLYLINETO",
        "EMR_POLYPOLYLINE",
        "EMR_POLYPOLYGON",
        "EMR_SETWINDOWEXTEX",
        "EMR_SETWINDOWORGEX",
        "EMR_SETVIEWPORTEXTEX",
        "EMR_SETVIEWPORTORGEX",
        "EMR_SETBRUSHORGEX",
        "EMR_EOF",
        "EMR_SETPIXELV",
        "EMR_SETMAPPERFLAGS",
        "EMR_SETMAPMODE",
        "EMR_SETBKMODE",
        "EMR_SETPOLYFILLMODE",
        "EMR_SETROP2",
        "EMR_SETSTRETCHBLTMODE",
        "EMR_SETTEXTALIGN",
        "EMR_SETCOLORADJUSTMENT",
        "EMR_SETTEXTCOLOR",
        "EMR_SETBKCOLOR",
        "EMR_OFFSETCLIPRGN",
        "EMR_MOVETOEX",
        "EMR_SETMETARGN",
        "EMR_EXCLUDECLIPRECT",
        "EMR_INTERSECTCLIPRECT",
        "EMR_SCALEVIEWPORTEXTEX",
        "EMR_SCALEWINDOWEXTEX",
        "EMR_SAVEDC",
        "EMR_RESTOREDC",
        "EMR_SETWORLDTRANSFORM",
        "EMR_MODIFYWORLDTRANSFORM",
        "EMR_SELECTOBJECT",
        "EMR_CREATEPEN",
        "EMR_CREATEBRUSHINDIRECT",
        "EMR_DELETEOBJECT",
        "EMR_ANGLEARC",
        "EMR_ELLIPSE",
        "EMR_RECTANGLE",
        "EMR_ROUNDRECT",
        "EMR_ARC",
        "EMR_CHORD",
        "EMR_PIE",
        "EMR_SELECTPALETTE",
        "EMR_CREATEPALETTE",
        "EMR_SETPALETTEENTRIES",
        "EMR_RESIZEPALETTE",
        "EMR_REALIZEPALETTE",
        "EMR_EXTFLOODFILL",
        "EMR_LINETO",
        "EMR_ARCTO",
        "EMR_POLYDRAW",
        "EMR_SETARCDIRECTION",
        "EMR_SETMITERLIMIT",
        "EMR_BEGINPATH",
        "EMR_ENDPATH",
        "EMR_CLOSEFIGURE",
        "EMR_FILLPATH",
        "EMR_STROKEANDFILLPATH",
        "EMR_STROKEPATH",
        "EMR_FLATTENPATH",
        "EMR_WIDENPATH",
        "EMR_SELECTCLIPPATH",
        "EMR_ABORTPATH",
        "EMR_UNKNOWN", // 69
        "EMR_GDICOMMENT",
        "EMR_FILLRGN",
        "EMR_FRAMERGN",
        "EMR_INVERTRGN",
        "EMR_PAINTRGN",
        "EMR_EXTSELECTCLIPRGN",
        "EMR_BITBLT",
        "EMR_STRETCHBLT",
        "EMR_MASKBLT",
        "EMR_PLGBLT",
        "EMR_SETDIBITSTODEVICE",
        "EMR_STRETCHDIBITS",
        "EMR_EXTCREATEFONTINDIRECTW",
        "EMR_EXTTEXTOUTA",
        "EMR_EXTTEXTOUTW",
        "EMR_POLYBEZIER16",
        "EMR_POLYGON16",
        "EMR_POLYLINE16",
        "EMR_POLYBEZIERTO16",
        "EMR_POLYLINETO16",
        "EMR_POLYPOLYLINE16",
        "EMR_POLYPOLYGON16",
        "EMR_POLYDRAW16",
        "EMR_CREATEMONOBRUSH",
        "EMR_CREATEDIBPATTERNBRUSHPT",
        "EMR_EXTCREATEPEN",
        "EMR_POLYTEXTOUTA",
        "EMR_POLYTEXTOUTW",
        "EMR_SETICMMODE",
        "EMR_CREATECOLORSPACE",
        "EMR_SETCOLORSPACE",
        "EMR_DELETECOLORSPACE",
        "EMR_GLSRECORD",
        "EMR_GLSBOUNDEDRECORD",
        "EMR_PIXELFORMAT",
        "EMR_DRAWESCAPE",
        "EMR_EXTESCAPE",
        "EMR_UNKNOWN", // 107
        "EMR_SMALLTEXTOUT",
        "EMR_FORCEUFIMAPPING",
        "EMR_NAMEDESCAPE",
        "EMR_COLORCORRECTPALETTE",
        "EMR_SETICMPROFILEA",
        "EMR_SETICMPROFILEW",
        "EMR_ALPHABLEND",
        "EMR_SETLAYOUT",
        "EMR_TRANSPARENTBLT",
        "EMR_UNKNOWN", // 117
        "EMR_GRADIENTFILL",
        "EMR_SETLINKEDUFIS",
        "EMR_SETTEXTJUSTIFICATION",
        "EMR_COLORMATCHTOTARGETW",
        "EMR_CREATECOLORSPACEW",
    };
    // A number past the table, such as 200, gets "EMR_UNKNOWN" instead of an index beyond the
    // array.
    return type < names.size() ? names[type] : "EMR_UNKNOWN";
}

// Keeps the buffer position of the type field, which RecordOffset and PatchU32 measure from until
// End.
void EmfWriter::Begin(std::uint32_t type) {
    recordStart = data.size();
    U32(type);
    // The zero sits at record offset 4, where End patches in the record's full size.
    U32(0); // size, filled in by End
}

void EmfWriter::End() {
    Pad4();
    // Padding comes first so that the size written includes it: a type and size (8 bytes) plus 6
    // bytes of fields pads to 16, and 16 goes in at offset 4.
    PatchU32(4, RecordOffset());
    // Marks that no record is open until the next Begin.
    recordStart = -1;
    ++recordCount;
}

// Low byte first: 0x1234 appends 0x34, then 0x12.
void EmfWriter::U16(std::uint16_t v) {
    data.append(char(v & 0xFF));
    data.append(char(v >> 8));
}

void EmfWriter::U32(std::uint32_t v) {
    // Byte i holds bits 8i to 8i+7, so 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i) data.append(char((v >> (8 * i)) & 0xFF));
}

void EmfWriter::F32(float v) {
    std::uint32_t bits;
    // Copying the bytes gives the float's bit pattern without reading it through an integer
    // pointer; on IEEE-754 platforms 1.0f becomes 0x3F800000.
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void EmfWriter::Utf16(const QString& text) {
    // Each QChar is one UTF-16 code unit, so a character outside the basic plane goes out as its
    // two surrogates in turn.
    for (QChar c : text) U16(c.unicode());
}

void EmfWriter::Pad4() {
    while (RecordOffset() % 4 != 0) data.append('\0');
}

void EmfWriter::PatchU32(std::uint32_t recordOffset, std::uint32_t v) {
    PatchAbsolute(recordStart + recordOffset, v);
}

void EmfWriter::PatchAbsolute(qsizetype offset, std::uint32_t v) {
    // The four bytes at offset to offset+3 must already have been written; this overwrites and
    // never appends.
    for (int i = 0; i < 4; ++i) data[offset + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray EmfWriter::Take() {
    QByteArray result;
    // Swapping hands over the bytes without copying and leaves the writer with an empty buffer,
    // ready for a new document.
    result.swap(data);
    recordStart = -1;
    recordCount = 0;
    return result;
}

QString EmfDescription(const QString& creator, const QString& title) {
    // No title means no description, even when a creator is given.
    if (title.isEmpty()) return QString();
    // Creator "A" and title "B" give A, NUL, B, NUL, NUL: five code units, the last two ending the
    // text.
    return creator + QChar(0) + title + QChar(0) + QChar(0);
}
