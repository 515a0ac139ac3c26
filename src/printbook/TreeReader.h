// Tread: a buffered line reader over one file, read in chunks, that can jump back to any byte position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Lines end at a carriage return (an empty line too), or at a line feed when the line holds something;
// so the line feed of a CR LF pair and the bare line feeds of empty lines are skipped. A line that
// reaches MaxLineLength characters without ending stops the reading. Only the chunk holding the current
// position is kept in memory.
class Tread {
public:
    static constexpr std::uint32_t DefaultChunkSize = 200000;
    static constexpr std::size_t MaxLineLength = 255;

    Tread() = default;
    virtual ~Tread();
    Tread(const Tread&) = delete;
    Tread& operator=(const Tread&) = delete;

    // Closes a file still open; opens the file when it is a readable regular file of at most 4 GiB (a
    // missing or refused file leaves the reader closed, reading no lines). Then AfterOpen.
    void Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return handle >= 0; }

    // The next line without its line end. True when a line was read: an empty line ended by a carriage
    // return counts, and so does a last line without an end. False at the end of the file and for a line
    // of MaxLineLength characters or more (then the line is empty).
    bool ReadLine(std::string& line);
    // The next character read comes from byte p (limited to the file's size).
    void SeekTo(std::uint64_t p);

    // The chunk size the next Open uses (at least 1); tests set small ones.
    void SetChunkSize(std::uint32_t size) { requestedChunk = size ? size : 1; }

    std::string FileName;
    std::uint8_t LastChar = 0;   // the character read before the current one
    bool NeedsLoad = true;       // the buffer does not hold the chunk of Position yet
    std::uint64_t TotalSize = 0; // bytes
    std::uint32_t ChunkSize = 0; // min (TotalSize, the requested chunk size)
    std::uint64_t Position = 0;  // byte offset of the next character

protected:
    // Called at the end of Open; does nothing here.
    virtual void AfterOpen() {}

private:
    // The character at Position (the file must hold it); Position moves on by one.
    std::uint8_t ReadChar();
    void LoadChunk(std::uint64_t chunk);

    std::vector<std::uint8_t> buffer;
    std::uint64_t loadedChunk = 0;
    std::uint32_t requestedChunk = DefaultChunkSize;
    int handle = -1;
};

// One row of an index outline: a heading (with the count of its entry lines after it) or an entry.
struct TreeNode {
    int ChildCount = 0;           // entries of a heading; -1 for an entry row
    std::uint64_t ChildStart = 0; // byte position of the line after a heading (where its entries start)
    int LineNumber = 0;           // the line of the file, counted from 0 over all lines
    int Tag = 0;                  // the number after a "|" in the line, else 0
    bool Expanded = false;        // a heading's entries are shown
    std::uint8_t Level = 0;       // 0 headings, 1 entries
};
struct TreeRow {
    std::string text; // without leading tabs and without "|" and what follows
    TreeNode node;
};

// An outline is read up to this many lines; what follows is not shown (it bounds the memory a file can take).
inline constexpr int MaxTreeLines = 1000000;

// The headings of an outline read from the start: lines without a leading tab are headings, the tab lines
// after one are its entries (counted, not kept); tab lines before the first heading are not shown.
// lineCount gets the number of lines read.
std::vector<TreeRow> ReadTreeHeadings(Tread& reader, int& lineCount);
// The entry rows of a heading, read again from the file (fewer when the file changed).
std::vector<TreeRow> ReadTreeEntries(Tread& reader, const TreeNode& heading);
// A line's text without its leading tabs and without "|" and what follows, and the whole number after the
// first "|" (0 when none).
void SplitTreeLine(const std::string& line, std::string& text, int& tag);
