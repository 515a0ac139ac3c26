// The print-book writer: settings block, index, page records, zipped pages.
#include "printbook/TavWrite.h"

#include "foundation/FileIo.h"
#include "foundation/Utilities.h"

#include <zip.h>

namespace {

// Appends v low byte first (little-endian); 0x01020304 becomes the bytes 04 03 02 01.
void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string SizeText(double mm) {
    return FloatText(-4, mm);
}

} // namespace

// Each rule is checked in order and the first one that fails is the answer. Captions become
// "caption=value" lines and headings become "[heading]" lines of the settings block, so "=" or a
// line end would break a line apart. "|" is where SplitTreeLine splits an outline line.
std::string CaptionFault(const std::string& caption) {
    if (caption.empty()) return "it is empty";
    if (caption.size() > 200) return "it is longer than 200 bytes";
    if (caption.find_first_of("=|\r\n") != std::string::npos) return "it holds \"=\", \"|\" or a line end";
    if (caption.find('\0') != std::string::npos) return "it holds a zero byte";
    // front() and back() are safe here because an empty caption has already been answered.
    const char first = caption.front(), last = caption.back();
    if (first == '[' || first == ';' || first == '!') return "it begins with \"[\", \";\" or \"!\"";
    // The bytes are compared as unsigned so UTF-8 bytes above 127 are not taken for control
    // characters.
    if (static_cast<unsigned char>(first) < 33 || static_cast<unsigned char>(last) < 33)
        return "it begins or ends with a blank or a control character";
    if (SameText(caption, "tavrin settings")) return "it is the settings section's name";
    return {};
}

bool TtavWrite::AddChapter(const std::string& heading, std::string& error) {
    std::string fault = CaptionFault(heading);
    // A fault from CaptionFault takes precedence: the duplicate search only fills fault while it
    // is still empty.
    for (const Chapter& chapter : chapters)
        if (fault.empty() && SameText(chapter.heading, heading)) fault = "another chapter has that heading";
    if (!fault.empty()) {
        error = "Chapter \"" + heading + "\" cannot be written: " + fault;
        return false;
    }
    chapters.push_back({heading, {}});
    return true;
}

bool TtavWrite::AddEntryText(const std::string& caption, const std::string& value, std::string& error) {
    // Entries always go to the last chapter added; before any chapter exists every entry is
    // refused.
    std::string fault = chapters.empty() ? "there is no chapter yet" : CaptionFault(caption);
    // Only line ends are refused in a value, since each entry is written as a single CR LF line.
    if (fault.empty() && value.find_first_of("\r\n") != std::string::npos)
        fault = "its value holds a line end";
    if (fault.empty())
        for (const auto& entry : chapters.back().entries)
            if (SameText(entry.first, caption)) fault = "the chapter has another entry of that caption";
    if (!fault.empty()) {
        error = "Entry \"" + caption + "\" cannot be written: " + fault;
        return false;
    }
    chapters.back().entries.emplace_back(caption, value);
    return true;
}

// Puts the page first, then a, b, c and d; a record with Page 12 and d 999 gives "12,0,0,0,999".
bool TtavWrite::AddEntry(const std::string& caption, const IndexRecord& r, std::string& error) {
    return AddEntryText(caption,
                        std::to_string(r.Page) + "," + std::to_string(r.a) + "," + std::to_string(r.b) + "," +
                            std::to_string(r.c) + "," + std::to_string(r.d),
                        error);
}

int TtavWrite::AddPage(TavPage page) {
    pages.push_back(std::move(page));
    // The new count is also the added page's number counted from 1.
    return PageCount();
}

std::string TtavWrite::SettingsBlock() const {
    if (!WriteSettings) return {};
    std::string block = "[tavrin settings]\r\nwidth=" + SizeText(WidthMm) +
                        "\r\nheight=" + SizeText(HeightMm) + "\r\ntitle=" + Title + "\r\n";
    for (const Chapter& chapter : chapters) {
        block += "[" + chapter.heading + "]\r\n";
        for (const auto& entry : chapter.entries) block += entry.first + "=" + entry.second + "\r\n";
    }
    return block;
}

// Builds the archive in memory: the zip is written into target, and target is then read back into
// a string.
std::string ZipPage(const std::string& emf) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) return {};
    // zip_close would release target along with the archive; this extra reference keeps it alive
    // so it can be read afterwards.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    std::string result;
    if (archive == nullptr) {
        zip_source_free(target);
        zip_error_fini(&error);
        return {};
    }
    // The member borrows emf's bytes without copying them, which works because emf outlives
    // zip_close.
    zip_source_t* member = zip_source_buffer(archive, emf.data(), emf.size(), 0);
    const zip_int64_t index = member ? zip_file_add(archive, "temppage.bin", member, ZIP_FL_ENC_UTF_8) : -1;
    bool ok = index >= 0;
    // When zip_file_add fails the archive has not taken the source, so it is freed here.
    if (!ok && member) zip_source_free(member);
    if (ok) {
        // The fixed date, deflate level 9 and Unix mode 0644 (kept in the upper 16 bits of the
        // external attributes) make the archive the same bytes on every run.
        const auto i = static_cast<zip_uint64_t>(index);
        // 1 January 2000, 00:00 in the archive's own date form, whatever the time zone.
        ok = zip_file_set_dostime(archive, i, 0, static_cast<zip_uint16_t>((20 << 9) | (1 << 5) | 1), 0) ==
                 0 &&
             zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) == 0 &&
             zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) == 0;
    }
    // zip_close writes the archive into target. On failure, discarding leaves target empty, so the
    // result stays empty.
    if (ok)
        ok = zip_close(archive) == 0;
    else
        zip_discard(archive);
    // Reads in 64 KiB chunks until zip_source_read gives 0 (end) or a negative value.
    if (ok && zip_source_open(target) == 0) {
        std::vector<char> chunk(1 << 16);
        for (;;) {
            const zip_int64_t got = zip_source_read(target, chunk.data(), chunk.size());
            if (got <= 0) break;
            result.append(chunk.data(), static_cast<std::size_t>(got));
        }
        zip_source_close(target);
    }
    // Releases the reference taken by zip_source_keep.
    zip_source_free(target);
    zip_error_fini(&error);
    return result;
}

bool TtavWrite::Bytes(std::string& book, std::string& error) const {
    const std::string block = SettingsBlock();
    book.clear();
    // The 16-byte header: the first page's offset, the page count, a zero word, then the block
    // size. A 100-byte block gives a first word of 116.
    PutU32(book, static_cast<std::uint32_t>(16 + block.size()));
    PutU32(book, static_cast<std::uint32_t>(pages.size()));
    PutU32(book, 0);
    PutU32(book, static_cast<std::uint32_t>(block.size()));
    book += block;
    int number = 0;
    for (const TavPage& page : pages) {
        ++number;
        const std::string data = Zipped ? ZipPage(page.Emf) : page.Emf;
        if (Zipped && data.empty()) {
            error = "Page " + std::to_string(number) + " cannot be zipped";
            return false;
        }
        // The 32-byte head, 32 bytes per link, the gap, then the data. Two links, no gap and 1000
        // data bytes give 1096. The reader finds the data at RecordStart + length - data length.
        const std::uint64_t length = 32 + 32 * std::uint64_t(page.Links.size()) + GapBytes + data.size();
        // The size is checked in 64 bits before the 32-bit casts below, so every offset still fits
        // a uint32.
        if (book.size() + length >= MaxBookBytes) {
            error = "The book would be larger than 4 GiB";
            return false;
        }
        PutU32(book, static_cast<std::uint32_t>(length));
        PutU32(book, static_cast<std::uint32_t>(data.size()));
        PutU32(book, static_cast<std::uint32_t>(page.Links.size()));
        // Length, data length and link count take 12 bytes; 20 zero bytes fill the head to 32.
        book.append(20, '\0');
        for (const TlinkArea& link : page.Links) {
            for (std::int32_t v : {link.Left, link.Top, link.Width, link.Height, link.TargetPage, link.Style})
                PutU32(book, static_cast<std::uint32_t>(v));
            // Six 4-byte values are 24 bytes; 8 zero bytes make each link area 32.
            book.append(8, '\0');
        }
        book.append(GapBytes, '\0');
        book += data;
    }
    return true;
}

bool TtavWrite::SaveToFile(const std::string& fileName, std::string& error) const {
    std::string book;
    // A message from Bytes is passed through unchanged.
    if (!Bytes(book, error)) return false;
    if (!WriteFileAtomic(fileName, book)) {
        error = "Cannot write " + fileName;
        return false;
    }
    return true;
}
