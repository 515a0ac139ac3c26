// Tread: chunked reading of lines with jumps back to remembered byte positions.
#include "printbook/TreeReader.h"

#include "foundation/FileIo.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {
constexpr std::uint64_t MaxTreeFileBytes = 0xFFFFFFFFull; // 4 GiB - 1
}

Tread::~Tread() {
    Close();
}

// NeedsLoad is set so the first ReadChar after a reopen loads a chunk rather than using stale
// buffer contents.
void Tread::Close() {
    if (handle >= 0) ::close(handle);
    handle = -1;
    buffer.clear();
    NeedsLoad = true;
}

void Tread::Open(const std::string& fileName) {
    Close();
    FileName = fileName;
    TotalSize = 0;
    ChunkSize = 0;
    Position = 0;
    LastChar = 0;
    FileCheck check = FileCheck::Ok;
    std::uint64_t size = 0;
    // When the file cannot be opened, handle stays -1 and TotalSize 0, so ReadLine answers false.
    // AfterOpen runs either way.
    handle = OpenRegularFile(fileName, check, MaxTreeFileBytes, &size);
    if (handle >= 0) {
        TotalSize = size;
        // For an empty file ChunkSize is 0. ReadChar is only reached while Position < TotalSize,
        // so it never divides by it.
        ChunkSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(TotalSize, requestedChunk));
        NeedsLoad = true;
    }
    AfterOpen();
}

// Chunk k covers bytes k*ChunkSize onward, and the last chunk is shorter: with TotalSize 10 and
// ChunkSize 4, chunk 2 reads 2 bytes. The loop repeats pread for short reads.
void Tread::LoadChunk(std::uint64_t chunk) {
    const std::uint64_t start = chunk * ChunkSize;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(TotalSize - start, ChunkSize));
    buffer.resize(ChunkSize);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(handle, buffer.data() + done, count - done, static_cast<off_t>(start + done));
        if (n <= 0) break; // the file shrank or failed: what is missing reads as zero bytes
        done += static_cast<std::uint32_t>(n);
    }
    std::fill(buffer.begin() + done, buffer.begin() + count, std::uint8_t(0));
    loadedChunk = chunk;
    NeedsLoad = false;
}

// Requires Position < TotalSize; the offset inside the chunk is Position minus the chunk's start.
std::uint8_t Tread::ReadChar() {
    const std::uint64_t chunk = Position / ChunkSize;
    if (NeedsLoad || chunk != loadedChunk) LoadChunk(chunk);
    const std::uint8_t c = buffer[static_cast<std::size_t>(Position - chunk * ChunkSize)];
    ++Position;
    return c;
}

void Tread::SeekTo(std::uint64_t p) {
    // Clamping makes a position beyond the end read as end of file.
    Position = std::min(p, TotalSize);
}

// CR ends a line. An LF is skipped while the line is empty, so CR LF, bare LF and the LF left
// after a CR each end exactly one line.
bool Tread::ReadLine(std::string& line) {
    line.clear();
    if (handle < 0) return false;
    while (Position < TotalSize) {
        const std::uint8_t c = ReadChar();
        LastChar = c;
        if (c == '\r') return true;
        if (c == '\n') {
            if (!line.empty()) return true;
            continue; // the line feed of a CR LF pair, or an empty line of bare line feeds
        }
        line.push_back(static_cast<char>(c));
        // An over-long line gives false with an empty line, which stops callers such as
        // ReadTreeHeadings there. Position is left inside that line.
        if (line.size() >= MaxLineLength) {
            line.clear();
            return false;
        }
    }
    return !line.empty(); // a last line without a line end counts
}

// Leading tabs are dropped and the text runs up to the bar: "\tSun |12x" gives the text "Sun " and
// the tag 12.
void SplitTreeLine(const std::string& line, std::string& text, int& tag) {
    std::size_t start = line.find_first_not_of('\t');
    if (start == std::string::npos) start = line.size();
    const std::size_t bar = line.find('|', start);
    tag = 0;
    if (bar != std::string::npos) {
        // The whole number after the bar: blanks, a sign and digits; what follows is ignored.
        std::size_t i = bar + 1;
        while (i < line.size() && line[i] == ' ') ++i;
        bool negative = false;
        if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
        long long value = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
            value = std::min<long long>(value * 10 + (line[i] - '0'), 1LL << 32);
        if (negative) value = -value;
        tag = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    }
    text = line.substr(start, (bar == std::string::npos ? line.size() : bar) - start);
}

// Lines without a leading tab are headings; tabbed lines are counted as children of the latest
// heading, and tabbed lines before any heading are ignored. ChildStart remembers where each
// heading's children begin, for ReadTreeEntries.
std::vector<TreeRow> ReadTreeHeadings(Tread& reader, int& lineCount) {
    std::vector<TreeRow> rows;
    int n = 0;
    std::string line;
    bool heading = false;
    while (n < MaxTreeLines && reader.ReadLine(line)) {
        // The next line starts where this one ended (a line feed left there is skipped when reading).
        const std::uint64_t p = reader.Position;
        if (!line.empty() && line[0] == '\t') {
            if (heading) ++rows.back().node.ChildCount;
        } else {
            TreeRow row;
            row.node.ChildStart = p;
            row.node.LineNumber = n;
            SplitTreeLine(line, row.text, row.node.Tag);
            rows.push_back(std::move(row));
            heading = true;
        }
        ++n;
    }
    lineCount = n;
    return rows;
}

std::vector<TreeRow> ReadTreeEntries(Tread& reader, const TreeNode& heading) {
    std::vector<TreeRow> entries;
    // The reserve is clamped to 2^20 so a corrupt ChildCount cannot force a huge allocation.
    entries.reserve(static_cast<std::size_t>(std::clamp(heading.ChildCount, 0, 1 << 20)));
    reader.SeekTo(heading.ChildStart);
    std::string line;
    for (int k = 1; k <= heading.ChildCount; ++k) {
        if (!reader.ReadLine(line)) break;
        TreeRow row;
        row.node.ChildCount = -1;
        // Line numbers follow from the heading's because its children come directly after it.
        row.node.LineNumber = heading.LineNumber + k;
        row.node.Level = static_cast<std::uint8_t>(heading.Level + 1);
        SplitTreeLine(line, row.text, row.node.Tag);
        entries.push_back(std::move(row));
    }
    return entries;
}
