// Tread: chunked reading of lines with jumps back to remembered byte positions.
#include "printbook/TreeReader.h"

#include "foundation/FileIo.h"

#include <algorithm>
#include <unistd.h>

namespace {
constexpr std::uint64_t MaxTreeFileBytes = 0xFFFFFFFFull; // 4 GiB - 1
}

Tread::~Tread() {
    Close();
}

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
    handle = OpenRegularFile(fileName, check, MaxTreeFileBytes, &size);
    if (handle >= 0) {
        TotalSize = size;
        ChunkSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(TotalSize, requestedChunk));
        NeedsLoad = true;
    }
    AfterOpen();
}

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

std::uint8_t Tread::ReadChar() {
    const std::uint64_t chunk = Position / ChunkSize;
    if (NeedsLoad || chunk != loadedChunk) LoadChunk(chunk);
    const std::uint8_t c = buffer[static_cast<std::size_t>(Position - chunk * ChunkSize)];
    ++Position;
    return c;
}

void Tread::SeekTo(std::uint64_t p) {
    Position = std::min(p, TotalSize);
}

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
        if (line.size() >= MaxLineLength) {
            line.clear();
            return false;
        }
    }
    return !line.empty(); // a last line without a line end counts
}
