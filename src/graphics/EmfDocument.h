// EMF documents: a file's bytes split into bounds-checked records, and written back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct EmfRectL {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct EmfSizeL {
    std::int32_t Cx = 0, Cy = 0;
};

// One record: its type number and all its bytes, the type and size words included.
// Size() is at least 8 and a multiple of 4 for every record of a document that was read.
struct EmfRecordView {
    std::uint32_t Type = 0;
    std::span<const std::uint8_t> Bytes;

    std::size_t Size() const { return Bytes.size(); }
};

// An owned record, such as a changed copy a filter plays in place of the original.
struct EmfRecordBuffer {
    std::vector<std::uint8_t> Bytes;

    EmfRecordBuffer() = default;
    // A record of the given type with `payloadBytes` zero bytes after the type and size words.
    EmfRecordBuffer(std::uint32_t type, std::size_t payloadBytes);
    static EmfRecordBuffer CopyOf(const EmfRecordView& record);

    EmfRecordView View() const;
    // Little-endian writes at a byte offset of the record; the record grows when needed
    // (its size word follows).
    void PutU32(std::size_t offset, std::uint32_t value);
    void PutI32(std::size_t offset, std::int32_t value) { PutU32(offset, static_cast<std::uint32_t>(value)); }
};

// The fields of the header record (type 1).
struct EmfHeader {
    EmfRectL Bounds;             // inclusive, device units of the reference device
    EmfRectL Frame;              // inclusive, hundredths of a millimetre
    std::uint32_t Signature = 0; // " EMF"
    std::uint32_t Version = 0;
    std::uint32_t Bytes = 0;    // the document's length in bytes as the header states it
    std::uint32_t Records = 0;  // the number of records as the header states it
    std::uint16_t Handles = 0;  // size of the object table, index 0 included
    std::u16string Description; // creator and title, NUL separated as stored
    std::uint32_t PaletteEntries = 0;
    EmfSizeL DevicePixels;      // the reference device in pixels
    EmfSizeL DeviceMillimetres; // the reference device in millimetres
    bool HasMicrometres = false;
    EmfSizeL DeviceMicrometres; // the reference device in micrometres, when HasMicrometres
};

constexpr std::uint32_t EmfSignature = 0x464D4520; // " EMF" read as a little-endian 32-bit word

// A whole document. Reading checks every length and offset: the record chain, the header's
// statements, and the fields of every record type the player draws (counts, offsets of strings,
// arrays and bitmaps). A damaged document is refused with a message naming the file, the record and
// the fault. Writing gives back exactly the bytes that were read.
class EmfDocument {
public:
    bool LoadFromFile(const std::string& fileName, std::string& error);
    // `name` only serves the error messages (a file name, or a description of the buffer).
    bool LoadFromBytes(std::vector<std::uint8_t> bytes, const std::string& name, std::string& error);
    // Written whole and atomically.
    bool SaveToFile(const std::string& fileName, std::string& error) const;

    // A document from records given in order (the first must be a header, the last an end-of-file
    // record); the header's byte and record counts are set to fit. Checked as when reading.
    bool Assemble(const std::vector<EmfRecordBuffer>& records, std::string& error);

    bool Empty() const { return offsets.empty(); }
    void Clear();
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    std::size_t RecordCount() const { return offsets.size(); }
    EmfRecordView Record(std::size_t index) const;
    std::size_t RecordOffset(std::size_t index) const { return offsets[index]; }
    const EmfHeader& Header() const { return header; }

private:
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> offsets; // byte offset of each record
    EmfHeader header;
};

// "EMR_POLYGON16" and the like; an empty text for a number the format does not define.
std::string EmfRecordTypeName(std::uint32_t type);
