// The print-book reader TtavRead: a ".tav" file's header, index and page table, pages extracted into a
// locked working folder, the index side files (".tre" outline, ".ind" line records), and printing.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class Temf;

// A link area of a page (32 bytes in the file). Lengths in tenths of a millimetre; vertical positions
// upwards from the page's bottom edge. It covers Left < x < Left + Width and Top - Height < y < Top.
struct TlinkArea {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t TargetPage = 0; // counted from 1
    std::int32_t Style = 0;      // 0 not marked, 1 tinted, 2 red dotted frame, 3 red line along the bottom
};

// Where a page lies in the book file (byte offsets).
struct PageEntry {
    std::uint32_t RecordStart = 0;
    std::uint32_t DataStart = 0; // RecordStart + RecordLength - DataLength
    std::uint32_t DataLength = 0;
    std::uint32_t LinkCount = 0;
    bool Zipped = false; // the data begins with "PK" (a zip archive)
};

// One line record of the ".ind" side file (12 bytes, little-endian, in this order).
struct IndexRecord {
    std::uint32_t a = 0;
    std::uint16_t Page = 0; // counted from 1; 0 = no page
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    std::uint16_t d = 0; // 999 marks a heading line

    static constexpr std::uint16_t HeadingMark = 999;
    static IndexRecord Heading() { return {0, 0, 0, 0, HeadingMark}; }
    // The 12 bytes as the side file holds them; FromBytes reads them back (12 bytes at p).
    std::string Bytes() const;
    static IndexRecord FromBytes(const unsigned char* p);
    bool operator==(const IndexRecord&) const = default;
};

// One entry of an index chapter as the book wrote it.
struct IndexEntry {
    std::string Caption;
    std::string Value;              // the value text as written ("12,0,0,0,999")
    IndexRecord Record;             // its tokens read as numbers
    std::string FirstToken() const; // the page token as written, trimmed
};

struct IndexChapter {
    std::string Heading;
    std::vector<IndexEntry> Entries;
};

// The printer's geometry, one record for the whole program (filled by whoever prints).
struct TPrintSetup {
    bool Enabled = false;    // when false nothing reaches the printer
    double DotsPerMm = 0;    // printer dots per millimetre
    double PaperWidth = 210; // millimetres
    double PaperHeight = 297;
    int OffsetX = 0; // dots from the paper's corner to the printable area's corner
    int OffsetY = 0;
    double ScaleX = 1; // calibration in portrait orientation; the two change places in landscape
    double ScaleY = 1;
    bool Landscape = false;
    QPrinter* Printer = nullptr; // not owned; none = nothing is printed
};
extern TPrintSetup PrintSetup;

// Fills the setup from a printer: dots per millimetre from its resolution, the paper as the full page,
// the offsets as the printable area's corner, scales 1, Enabled, Printer = &printer.
void SetupFromPrinter(TPrintSetup& setup, QPrinter& printer);

// The progress window as the reader uses it; each call answers whether the task may go on. An empty
// function stands for "no window": go on.
struct BookProgress {
    std::function<bool(const std::string& caption)> Start;
    std::function<bool(double done, double total)> Fraction;
    std::function<bool()> Tick;
    std::function<void()> Close;
};
extern BookProgress PrintProgress; // empty at start; the interface sets it

// The rectangle in printer dots where a metafile of the given frame (hundredths of a millimetre) lands
// when printed at (x, y) millimetres: (ox - OffsetX, oy - OffsetY, w, h) as PrintEmfPage uses it.
struct PrintRect {
    long long Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const PrintRect&) const = default;
};
PrintRect PrintEmfRect(const TPrintSetup& setup, double frameWidthHundredthsMm,
                       double frameHeightHundredthsMm, double x, double y);
// Prints the metafile as one page of the setup's open print job (the caller's painter on setup.Printer,
// started by PrintEmfFiles). Nothing when the setup is not enabled.
void PrintEmfPage(const TPrintSetup& setup, QPainter& painter, const Temf& metafile, double x, double y);
// Each file in list order, `copies` times, as the pages of one print job titled "Qor". Nothing for
// copies below 1, an empty list or a setup that is not enabled. False with a message when a file is
// not a readable metafile or the printer cannot be drawn on (nothing is printed then).
bool PrintEmfFiles(const TPrintSetup& setup, const std::vector<std::string>& names, int copies,
                   std::string& error);

// Whether a metafile's frame is a page that can be printed: from 0.1 mm to 10 m each way. Empty when it
// is; else why not.
std::string UnprintableFrame(const Temf& metafile);

// One print job on a setup's printer, fed page by page. Nothing reaches the printer when the setup is not
// enabled (the pages are still loaded and checked).
class EmfPrintJob {
public:
    explicit EmfPrintJob(const TPrintSetup& setup);
    ~EmfPrintJob();
    EmfPrintJob(const EmfPrintJob&) = delete;
    EmfPrintJob& operator=(const EmfPrintJob&) = delete;
    // Loads the metafile and prints it `copies` times; false with a message for a file that is not a
    // readable metafile, a frame that cannot be printed, or a printer that cannot be drawn on.
    bool Add(const std::string& name, int copies, std::string& error);
    // Ends the job; false when it was abandoned.
    bool Finish(std::string& error);
    // Abandons the job (the printer discards what it got).
    void Abort();
    int Pages() const { return pages; }

private:
    const TPrintSetup& setup;
    std::unique_ptr<QPainter> painter;
    int pages = 0;
    bool failed = false;
};

// One open print book.
class TtavRead {
public:
    // Opens the book: header, settings block and page table, every length checked. Null with
    // "Print book FILE: fault" in error when the file cannot be read or is damaged.
    static std::unique_ptr<TtavRead> Open(const std::string& bookName, std::string& error);
    ~TtavRead(); // closes the book, unlocks and removes the working folder
    TtavRead(const TtavRead&) = delete;
    TtavRead& operator=(const TtavRead&) = delete;

    // Writes page n (from 0) as BookFolder + "page<n>.emf", sets PagePath, LinkAreas, CurrentPage.
    // Nothing (true) when n is current or outside 0..PageCount-1. False with a message for damaged
    // page data; CurrentPage is then -1 and no page file is left.
    bool ExtractPage(int n, std::string& error);
    // The page file of page n (from 0), written when missing; its link areas are not read. Empty with
    // a message for damaged data.
    std::string PageFile(int n, std::string& error);

    // Clamps the range to the book's pages (nothing for a book without pages), writes the page files and
    // gives their names; false when the progress window was aborted or a page failed (message in error).
    bool PreparePages(int first, int last, std::vector<std::string>& names, std::string& error);
    // Prints the range (clamped as PreparePages does) with PrintSetup, each page `copies` times: one page
    // at a time is unpacked, printed and its file removed. False with a message for a page that cannot be
    // read or printed, or an abort; the print job is then abandoned.
    bool PrintPages(int first, int last, int copies, std::string& error);
    // Removes page n's file from the working folder unless it is the current page.
    void DropPageFile(int n);

    // Lays the index out on pages of PrintSetup's paper as BookFolder + "index <k>.emf"; false on abort
    // (the files written are deleted then). Nothing (true, no names) without an index.
    bool LayoutIndex(std::vector<std::string>& names, std::string& error);
    // The lines the last LayoutIndex cut to MaxIndexLineBytes.
    int IndexCuts() const { return indexCuts; }
    // LayoutIndex, PrintEmfFiles, then the index files are deleted.
    bool PrintIndex(int copies, std::string& error);

    // The side files: written when missing, older than the book, a link or not what the index gives; the
    // full name goes to outName (empty without an index). Written atomically next to the book, or in
    // BookFolder when the book's folder cannot be written. False with a message when the file cannot be
    // written (outName empty).
    bool MakeTreeFile(std::string& outName, std::string& error);
    bool MakeLineRecordFile(std::string& outName, std::string& error);
    // The names the side files have next to the book ("atlas.tav" -> "atlas.tre"); the extension is
    // replaced (added when there is none); when that would be the book itself, the name in BookFolder.
    std::string TreeFileName() const { return SideFileName("tre"); }
    std::string LineRecordFileName() const { return SideFileName("ind"); }
    // True after MakeTreeFile or MakeLineRecordFile wrote a file (false when one was used unchanged).
    bool SideFilesWritten() const { return sideFilesWritten; }

    // The index as line records of the ".tre" lines in order (what MakeLineRecordFile writes) and the
    // ".tre" text itself.
    std::vector<IndexRecord> LineRecords() const;
    std::string TreeText() const;

    int PageCount = 0;
    int CurrentPage = -1;
    std::string PagePath;
    std::vector<TlinkArea> LinkAreas; // of the page last extracted
    bool NoIndex = true;

    const std::string& BookName() const { return bookName; }
    const std::string& BookFolder() const { return bookFolder; } // ends with "/"
    const std::string& ZipPath() const { return zipPath; }
    const std::string& Title() const { return title; }
    double PageWidth() const { return pageWidth; } // millimetres
    double PageHeight() const { return pageHeight; }
    double Ratio() const { return pageWidth / pageHeight; }
    bool SizeGiven() const { return sizeGiven; } // the book states its width or height
    std::uint32_t FirstPageOffset() const { return firstPageOffset; }
    const std::vector<PageEntry>& PageTable() const { return pageTable; }
    const std::vector<IndexChapter>& Chapters() const { return chapters; }
    // Whether page n's data is a zip archive; false outside the book.
    bool PageZipped(int n) const;

private:
    TtavRead() = default;
    std::string SideFileName(const char* extension) const;
    bool ReadAt(std::uint64_t offset, void* to, std::size_t length) const;
    bool ReadPageData(int n, std::string& data, std::string& error);
    bool WritePageFile(int n, const std::string& data, const std::string& path, std::string& error);
    std::string Fault(const std::string& what) const;
    bool SideFileCurrent(const std::string& name, const std::string& contents) const;
    bool MakeWorkingFolder(std::string& error);
    void RemoveWorkingFolder();
    bool Unpack(const std::string& data, std::string& fault);
    std::uint64_t UnpackedBytes() const;
    bool WriteSideFile(const std::string& name, const std::string& contents, std::string& outName,
                       std::string& error);

    int fd = -1;
    std::uint64_t fileSize = 0;
    struct timespec bookTime {}; // the book's modification instant when opened
    std::uint32_t firstPageOffset = 0;
    std::string bookName, bookFolder, zipPath, title;
    double pageWidth = 210, pageHeight = 297;
    bool sizeGiven = false;
    bool sideFilesWritten = false;
    int indexCuts = 0;
    std::vector<PageEntry> pageTable;
    std::vector<IndexChapter> chapters;
    std::map<int, std::uint64_t> pageBytes; // the page files in the working folder and their sizes
};

// The working folder's base: application data + "Qor/Tavrin/".
std::string BookFolderBase();
// The folder name of a modification time: "d mmm yyyy hh-mm" in local time ("13 Dec 2026 14-05").
std::string BookFolderStamp(const std::string& bookName);
// A token of an index value read as the run-time library's integer reader does: blanks, a sign, "$" or
// "0x" allowed; reading stops at the first character that cannot belong and keeps what was read.
long long IndexTokenValue(const std::string& token);
// Splits an index value into its record (missing tokens 0).
IndexRecord ParseIndexValue(const std::string& value);

// The longest .tre line is one character shorter than this (the outline reader's line limit).
inline constexpr std::size_t MaxTreeLine = 255;
// An index line (a heading, or a caption with its page) longer than this is cut when the index is laid out.
inline constexpr std::size_t MaxIndexLineBytes = 200;
// A settings block (the title and the index) larger than this is refused.
inline constexpr std::uint64_t MaxSettingsBytes = 16ull * 1024 * 1024;
// Books larger than this are refused.
inline constexpr std::uint64_t MaxBookBytes = 4ull * 1024 * 1024 * 1024;
// Zip limits of one page: members, folder depth of a member, and what its members hold together.
inline constexpr int MaxZipMembers = 10000;
inline constexpr int MaxZipDepth = 64;
inline constexpr std::uint64_t MaxPageUnpackBytes = 256ull * 1024 * 1024;
// What one book's working folder may hold unpacked at a time (its page files together).
inline constexpr std::uint64_t MaxBookUnpackBytes = 1024ull * 1024 * 1024;
