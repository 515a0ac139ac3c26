// EMF documents: splitting a file into records with every length checked, and writing it back.
#include "graphics/EmfDocument.h"

#include "graphics/EmfDecode.h"
#include "graphics/EmfRecords.h"

#include "foundation/FileIo.h"

#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

// The type numbers of the header and end-of-file records. A header of 88 bytes is the shortest
// accepted.
constexpr std::uint32_t HeaderType = 1;
constexpr std::uint32_t EofType = 14;
constexpr std::size_t MinimumHeaderSize = 88;
// The largest document read: far beyond any real picture, well within memory.
constexpr std::uint64_t MaxDocumentBytes = 256u << 20;

// Does no bounds check. Every caller first ensures offset + 4 lies inside `bytes`: the size checks
// in LoadFromBytes do so while loading, and Record relies on offsets that the loader accepted.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Produces labels such as "record 3 (type 999) at byte 200". The name is used when
// EmfRecordTypeName knows the type, and "type N" otherwise.
std::string RecordLabel(std::size_t index, std::uint32_t type, std::size_t offset) {
    std::string name = EmfRecordTypeName(type);
    if (name.empty()) name = "type " + std::to_string(type);
    return "record " + std::to_string(index) + " (" + name + ") at byte " + std::to_string(offset);
}

} // namespace

EmfRecordBuffer::EmfRecordBuffer(std::uint32_t type, std::size_t payloadBytes) {
    // Rounds the payload up to a multiple of 4 behind the 8-byte type and size prefix, with every
    // byte zeroed. A 10-byte payload gives 8 + 12 = 20 bytes, and the size field reads 20.
    Bytes.assign(8 + (payloadBytes + 3) / 4 * 4, 0);
    PutU32(0, type);
    PutU32(4, static_cast<std::uint32_t>(Bytes.size()));
}

EmfRecordBuffer EmfRecordBuffer::CopyOf(const EmfRecordView& record) {
    // Copies the bytes verbatim, including their type and size fields, without checking them.
    EmfRecordBuffer copy;
    copy.Bytes.assign(record.Bytes.begin(), record.Bytes.end());
    return copy;
}

// The view points into Bytes, so any later growth through PutU32 invalidates it. Type keeps its
// default when the buffer holds fewer than 4 bytes.
EmfRecordView EmfRecordBuffer::View() const {
    EmfRecordView view;
    view.Bytes = std::span<const std::uint8_t>(Bytes.data(), Bytes.size());
    if (Bytes.size() >= 4) view.Type = EmfReader(view).U32(0);
    return view;
}

void EmfRecordBuffer::PutU32(std::size_t offset, std::uint32_t value) {
    // A write past the end first grows the buffer to the next multiple of 4 and then rewrites the
    // size field, so the size keeps matching the length. From a 20-byte buffer, PutU32(22, v)
    // grows it to (26+3)/4*4 = 28 bytes and stores 28 at offset 4. The inner call never recurses
    // further, because the buffer is then at least 8 bytes long.
    if (Bytes.size() < offset + 4) {
        Bytes.resize((offset + 4 + 3) / 4 * 4, 0);
        if (Bytes.size() >= 8) PutU32(4, static_cast<std::uint32_t>(Bytes.size()));
    }
    for (int i = 0; i < 4; ++i) Bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Resets all three members together, so a failed load leaves a document with no records and a
// default header.
void EmfDocument::Clear() {
    bytes.clear();
    offsets.clear();
    header = EmfHeader();
}

// `index` must be below the record count. Type and size come from the stored bytes, whose sizes
// LoadFromBytes has already checked to lie inside the document.
EmfRecordView EmfDocument::Record(std::size_t index) const {
    const std::size_t offset = offsets[index];
    EmfRecordView view;
    view.Type = ReadU32(bytes, offset);
    view.Bytes = std::span<const std::uint8_t>(bytes.data() + offset, ReadU32(bytes, offset + 4));
    return view;
}

bool EmfDocument::LoadFromFile(const std::string& fileName, std::string& error) {
    Clear();
    FileCheck check = FileCheck::Ok;
    std::uint64_t size = 0;
    // Opens the file with no size limit. The limit is applied below, from what the header states.
    const int fd = OpenRegularFile(fileName, check, std::numeric_limits<std::uint64_t>::max(), &size);
    if (fd < 0) {
        error = fileName + (check == FileCheck::NotRegular
                                ? ": not a regular file"
                                : ": cannot open the file (" + std::string(std::strerror(errno)) + ")");
        return false;
    }
    // Retries after EINTR and keeps reading after short reads. It stops at end of file or on an
    // error, and gives true only when all `count` bytes arrived.
    const auto readAt = [&](std::uint8_t* into, std::size_t count, std::uint64_t offset) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, into + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done == count;
    };
    // Closes the descriptor, so it may be used only while `fd` is still open.
    const auto fail = [&](const std::string& what) {
        ::close(fd);
        error = fileName + ": " + what;
        return false;
    };
    // Only what the header states is worth reading: a file far longer than that is refused before
    // anything is read, and so is a header that states more than a picture can sensibly hold.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min<std::uint64_t>(size, 52)));
    if (!readAt(data.data(), data.size(), 0)) return fail("cannot read the file");
    std::uint64_t wanted = size;
    // The first 52 bytes reach the header's total byte count at offset 48. The file may exceed
    // that count by at most the count itself or 1 MiB, whichever is larger. A stated count of 1000
    // allows up to 1,049,576 bytes, and a stated 4 MiB allows up to 8 MiB.
    if (data.size() == 52 && ReadU32(data, 0) == HeaderType) {
        const std::uint64_t stated = ReadU32(data, 48);
        if (stated > MaxDocumentBytes)
            return fail("the header states " + std::to_string(stated) + " bytes, more than the " +
                        std::to_string(MaxDocumentBytes >> 20) + " MB a picture may have");
        if (size > stated + std::max<std::uint64_t>(stated, 1 << 20))
            return fail("the file holds " + std::to_string(size) + " bytes, far more than the " +
                        std::to_string(stated) + " its header states");
    } else {
        // A file shorter than 52 bytes, or one that does not start with a header record, is passed
        // on as read, and LoadFromBytes then rejects it with its own message.
        wanted = data.size(); // no header: what was read tells so, however long the file is
    }
    data.resize(static_cast<std::size_t>(wanted));
    // Only the bytes past the first 52 are read here, straight into the enlarged buffer.
    if (wanted > 52 && !readAt(data.data() + 52, data.size() - 52, 52)) return fail("cannot read the file");
    ::close(fd);
    return LoadFromBytes(std::move(data), fileName, error);
}

// Runs its checks in order: the length fits 32-bit offsets, at least 8 bytes exist, a header
// record comes first, the header size is plausible, the signature is present, and the header
// decodes. Then every record is walked. Each failure clears the document.
bool EmfDocument::LoadFromBytes(std::vector<std::uint8_t> data, const std::string& name, std::string& error) {
    Clear();
    auto fail = [&](const std::string& what) {
        error = name + ": " + what;
        Clear();
        return false;
    };
    if (data.size() > 0xFFFFFFFFull) return fail("longer than an EMF document can be");
    if (data.size() < 8)
        return fail("too short to be an EMF document (" + std::to_string(data.size()) + " bytes)");
    if (ReadU32(data, 0) != HeaderType) return fail("not an EMF document (the first record is not a header)");
    const std::uint32_t headerSize = ReadU32(data, 4);
    // A header size of at least 88 bytes, and no more than the data holds, makes the signature at
    // offset 40 readable. The multiple-of-4 rule applies to the header as to every other record.
    if (headerSize < MinimumHeaderSize || headerSize % 4 != 0 || headerSize > data.size())
        return fail(RecordLabel(0, HeaderType, 0) + ": size " + std::to_string(headerSize) +
                    " is not a valid header size in a document of " + std::to_string(data.size()) + " bytes");
    if (ReadU32(data, 40) != EmfSignature)
        return fail("not an EMF document (no \" EMF\" signature in the header)");

    // The data is moved in before the header is decoded, so the header span refers to the stored
    // bytes.
    bytes = std::move(data);
    EmfRecordView headerRecord{HeaderType, std::span<const std::uint8_t>(bytes.data(), headerSize)};
    std::string problem;
    if (!DecodeHeader(headerRecord, header, &problem))
        return fail(RecordLabel(0, HeaderType, 0) + ": " + problem);
    if (header.Bytes > bytes.size())
        return fail("truncated: the header states " + std::to_string(header.Bytes) +
                    " bytes, the data holds " + std::to_string(bytes.size()));
    if (header.Bytes < headerSize)
        return fail("the header states " + std::to_string(header.Bytes) +
                    " bytes, fewer than the header record itself");
    // Bytes after the stated length are kept (and written back) but not read as records.
    const std::size_t end = header.Bytes;
    // A header that states more records than could fit in its length is refused before anything is
    // reserved for them.
    if (header.Records > end / 8)
        return fail("the header states " + std::to_string(header.Records) + " records, more than " +
                    std::to_string(end) + " bytes can hold");
    // Each record takes at least 8 bytes, which caps the reservation. A stated length of 1000
    // allows at most 125 records.
    offsets.reserve(header.Records);

    std::size_t offset = 0;
    bool sawEof = false;
    // Every record's size is checked against the bytes left before its offset is stored. This is
    // what lets Record and ReadU32 skip their own checks.
    while (offset < end) {
        const std::size_t index = offsets.size();
        if (sawEof)
            return fail("data after the end-of-file record (record " + std::to_string(index) + " at byte " +
                        std::to_string(offset) + ")");
        if (end - offset < 8)
            return fail("record " + std::to_string(index) + " at byte " + std::to_string(offset) + ": only " +
                        std::to_string(end - offset) + " bytes left, too few for a record");
        const std::uint32_t type = ReadU32(bytes, offset);
        const std::uint32_t size = ReadU32(bytes, offset + 4);
        const std::string label = RecordLabel(index, type, offset);
        // Size 0 gets its own message ahead of the general minimum check.
        if (size == 0) return fail(label + ": size 0");
        if (size < 8) return fail(label + ": size " + std::to_string(size) + " is smaller than a record");
        if (size % 4 != 0) return fail(label + ": size " + std::to_string(size) + " is not a multiple of 4");
        if (size > end - offset)
            return fail(label + ": size " + std::to_string(size) + " runs past the end of the document (" +
                        std::to_string(end - offset) + " bytes left)");
        if (index > 0 && type == HeaderType) return fail(label + ": a second header");
        offsets.push_back(static_cast<std::uint32_t>(offset));
        // The offset must be stored first, because Record(index) reads offsets[index]. Record 0 is
        // skipped here because DecodeHeader has already checked it.
        if (index > 0 && !CheckRecord(Record(index), problem)) return fail(label + ": " + problem);
        // Any record after end-of-file fails on the next pass of the loop. Bytes past `end` are
        // never visited.
        if (type == EofType) sawEof = true;
        offset += size;
    }
    if (!sawEof) return fail("no end-of-file record (truncated?)");
    // A header that counts more records than there are means records were lost. One that counts fewer is
    // accepted: LibreOffice leaves its last comment out of the count.
    if (offsets.size() < header.Records)
        return fail("the header states " + std::to_string(header.Records) +
                    " records, the document holds only " + std::to_string(offsets.size()));
    return true;
}

bool EmfDocument::Assemble(const std::vector<EmfRecordBuffer>& records, std::string& error) {
    std::vector<std::uint8_t> data;
    for (const EmfRecordBuffer& record : records)
        data.insert(data.end(), record.Bytes.begin(), record.Bytes.end());
    // Sets the total length at offset 48 and the buffer count at offset 52 so they match what was
    // concatenated. Data too short for a header is left as it is for LoadFromBytes to reject.
    // Assembled documents therefore pass exactly the checks a loaded file does.
    if (data.size() >= MinimumHeaderSize && data.size() <= 0xFFFFFFFFull) {
        const auto put = [&](std::size_t offset, std::uint32_t value) {
            for (int i = 0; i < 4; ++i) data[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        put(48, static_cast<std::uint32_t>(data.size()));
        put(52, static_cast<std::uint32_t>(records.size()));
    }
    return LoadFromBytes(std::move(data), "assembled document", error);
}

bool EmfDocument::SaveToFile(const std::string& fileName, std::string& error) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was. The bytes kept past the stated length are written
    // too.
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        error = fileName + ": cannot write the file (" + file.errorString().toStdString() + ")";
        return false;
    }
    const auto length = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), length) != length || !file.commit()) {
        error = fileName + ": cannot write the file (" + file.errorString().toStdString() + ")";
        return false;
    }
    return true;
}

// Turns EmfRecordName's "EMR_UNKNOWN" into an empty string, so callers such as RecordLabel can
// fall back to "type N".
std::string EmfRecordTypeName(std::uint32_t type) {
    const std::string name = EmfRecordName(type);
    return name == "EMR_UNKNOWN" ? std::string() : name;
}
