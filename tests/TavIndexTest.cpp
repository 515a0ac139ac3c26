// Tests of a print book's index: value tokens, the side files byte for byte, staleness, the index laid out
// as pages, page ranges for printing and where a printed page lands.
#include "BookFixture.h"
#include "printbook/TavRead.h"

#include "foundation/FileIo.h"
#include "graphics/EmfDocument.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& name) {
    std::string s;
    // Reads at most 1 << 30 bytes.
    ReadWholeFile(name, s, 1u << 30);
    return s;
}

// A book of `pages` plain pages whose settings block is the given text.
std::string BookBytes(const std::string& block, int pages = 1) {
    // Book header of 16 bytes: bytes 0 to 3 give where the page records start (16 plus the block's
    // length), bytes 4 to 7 the page count, and bytes 12 to 15 the block's length; bytes 8 to 11
    // stay zero. For a 20-byte block the records start at byte 36.
    std::string bytes(16, '\0');
    std::string records;
    for (int k = 0; k < pages; ++k) {
        const std::string emf = PagePicture(k + 1);
        // Each page record has a 32-byte head: the record's length (32 plus the picture's) and
        // then the picture's length, followed by the picture itself.
        std::string head(32, '\0');
        SetU32(head, 0, static_cast<std::uint32_t>(32 + emf.size()));
        SetU32(head, 4, static_cast<std::uint32_t>(emf.size()));
        records += head + emf;
    }
    SetU32(bytes, 0, static_cast<std::uint32_t>(16 + block.size()));
    SetU32(bytes, 4, static_cast<std::uint32_t>(pages));
    SetU32(bytes, 12, static_cast<std::uint32_t>(block.size()));
    return bytes + block + records;
}

class TavIndexTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    // Failures are recorded without stopping the test, so a caller can receive a null book after a
    // failed write or open.
    std::unique_ptr<TtavRead> OpenBytes(const std::string& bytes, const std::string& name = "book.tav") {
        EXPECT_TRUE(WriteFileAtomic(Path(name), bytes));
        std::string error;
        auto book = TtavRead::Open(Path(name), error);
        EXPECT_TRUE(book) << error;
        return book;
    }
    void SetTime(const std::string& name, std::time_t seconds, long nanoseconds) {
        // Sets the access and modification times to the same instant, down to the nanosecond, so
        // the staleness checks can compare instants closer together than a second.
        struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    }
};

// Decimal, 0x or 0X hex and $ hex, each with an optional sign. Leading spaces are skipped and
// reading stops at the first stray character, so "12abc" gives 12; no digits at all, as in "abc",
// "" or "0x", gives 0; "-$10" gives -16.
TEST(IndexTokens, ReadAsTheIntegerReaderDoes) {
    const struct {
        const char* token;
        long long value;
    } cases[] = {
        {"12", 12},       {"0x4", 4},    {"0X1f", 31}, {"$10", 16}, {"$ff", 255}, {"-1", -1}, {"+7", 7},
        {"65536", 65536}, {"12abc", 12}, {"abc", 0},   {"", 0},     {"  5", 5},   {"0x", 0},  {"-$10", -16},
    };
    for (const auto& c : cases) EXPECT_EQ(IndexTokenValue(c.token), c.value) << c.token;
}

// The first value goes into the record's second field, the second into the first, and the rest in
// order; a sixth value is dropped. The first field keeps 32 bits and the others 16. So -1 in
// second place is 0xFFFFFFFF, -1 elsewhere is 65535, 65536 in fifth place is 0, and 65537 and
// 4294967297 both become 1.
TEST(IndexTokens, ValuesKeepTheirWidths) {
    const struct {
        const char* value;
        IndexRecord record;
    } cases[] = {
        {"12", {0, 12, 0, 0, 0}},
        {"0x4,$10,\"13\",-1,65536", {16, 4, 13, 65535, 0}},
        {" 3 , -1 ", {0xFFFFFFFFu, 3, 0, 0, 0}},
        {"-1", {0, 65535, 0, 0, 0}},
        {"65537,4294967297", {1, 1, 0, 0, 0}},
        {"\"13\"", {0, 13, 0, 0, 0}},
        {"1,2,3,4,999,77", {2, 1, 3, 4, 999}},
        {"", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIndexValue(c.value), c.record) << c.value;
}

// The settings section gives the title. Wide's only value is 65536, which keeps 16 bits and reads
// as 0. Each entry of Only zero and All zero has 0 as its first value, and Empty chapter has no
// entries.
const std::string TokenBlock = "[tavrin settings]\r\ntitle=Tokens\r\n"
                               "[Tokens]\r\n"
                               "hex=0x4,$10,\"13\",-1,65536\r\n"
                               "dollar=$10\r\n"
                               "quoted=\"13\",12abc\r\n"
                               "minus=-1\r\n"
                               "wide=65536\r\n"
                               "abc=12abc\r\n"
                               "[Only zero]\r\n"
                               "lonely=0,5,6,7,8\r\n"
                               "[All zero]\r\n"
                               "z1=0\r\n"
                               "z2=0,1\r\n"
                               "[Empty chapter]\r\n";

TEST_F(TavIndexTest, SideFilesByteForByte) {
    auto book = OpenBytes(BookBytes(TokenBlock));
    ASSERT_FALSE(book->NoIndex);
    std::string tre, ind, error;
    ASSERT_TRUE(book->MakeTreeFile(tre, error)) << error;
    ASSERT_TRUE(book->MakeLineRecordFile(ind, error)) << error;
    EXPECT_EQ(tre, Path("book.tre"));
    EXPECT_EQ(ind, Path("book.ind"));
    // Entries whose page reads as 0 are left out of the outline: wide (65536 cut to 16 bits),
    // lonely, z1 and z2. Their chapter headings remain.
    EXPECT_EQ(ReadAll(tre), "Tokens\r\n"
                            "\thex,  Page 4\r\n"
                            "\tdollar,  Page 16\r\n"
                            "\tquoted,  Page 13\r\n"
                            "\tminus,  Page 65535\r\n"
                            "\tabc,  Page 12\r\n"
                            "Only zero\r\n"
                            "All zero\r\n"
                            "Empty chapter\r\n");
    // One record per outline line, in the same order. Only zero's heading line carries lonely's
    // record {5, 0, 6, 7, 8}, while All zero and Empty chapter carry plain heading records.
    const IndexRecord expected[] = {
        IndexRecord::Heading(), {16, 4, 13, 65535, 0},  {0, 16, 0, 0, 0},
        {12, 13, 0, 0, 0},      {0, 65535, 0, 0, 0},    {0, 12, 0, 0, 0},
        {5, 0, 6, 7, 8},        IndexRecord::Heading(), IndexRecord::Heading(),
    };
    std::string bytes;
    for (const IndexRecord& r : expected) bytes += r.Bytes();
    EXPECT_EQ(ReadAll(ind), bytes);
    // Each record is 12 bytes (one 32-bit field and four 16-bit fields), and the heading record's
    // first ten bytes are zero.
    EXPECT_EQ(bytes.substr(0, 12), std::string("\0\0\0\0\0\0\0\0\0\0\xE7\x03", 12));
    // Line k of the outline has its record at 12 k.
    EXPECT_EQ(IndexRecord::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()) + 12 * 6),
              (IndexRecord{5, 0, 6, 7, 8}));
}

// repeated headings and captions each keep their own values (the block is walked by position).
TEST_F(TavIndexTest, RepeatedNamesKeepTheirOwnValues) {
    // The second [A] stays a chapter of its own, so there are three chapters and each x keeps its
    // own page.
    auto book = OpenBytes(BookBytes("[A]\r\nx=1\r\nx=2\r\n[B]\r\ny=3\r\n[A]\r\nx=4\r\n"));
    ASSERT_EQ(book->Chapters().size(), 3u);
    EXPECT_EQ(book->TreeText(),
              "A\r\n\tx,  Page 1\r\n\tx,  Page 2\r\nB\r\n\ty,  Page 3\r\nA\r\n\tx,  Page 4\r\n");
    // A block without a settings section still has an index, with the default size and title.
    EXPECT_EQ(book->Title(), "unnamed");
    EXPECT_DOUBLE_EQ(book->PageWidth(), 210);
}

TEST_F(TavIndexTest, BooksWithoutAnIndexGiveNoSideFiles) {
    // No block, a settings section alone, and a settings section written in capitals all count as
    // having no index.
    for (const std::string& block : {std::string(), std::string("[tavrin settings]\r\ntitle=x\r\n"),
                                     std::string("[TAVRIN SETTINGS]\r\nwidth=100\r\n")}) {
        auto book = OpenBytes(BookBytes(block));
        EXPECT_TRUE(book->NoIndex);
        // The output names start as "x"; both calls must succeed and clear them, and no file may
        // appear.
        std::string tre = "x", ind = "x", error;
        EXPECT_TRUE(book->MakeTreeFile(tre, error));
        EXPECT_TRUE(book->MakeLineRecordFile(ind, error));
        EXPECT_TRUE(tre.empty());
        EXPECT_TRUE(ind.empty());
        EXPECT_FALSE(fs::exists(Path("book.tre")));
        std::vector<std::string> names;
        EXPECT_TRUE(book->LayoutIndex(names, error));
        EXPECT_TRUE(names.empty());
    }
}

// staleness compares instants to the nanosecond, so a book rewritten within the same second gets
// a fresh outline; a side file not older than the book is used unchanged only when it holds what the
// index gives.
TEST_F(TavIndexTest, StaleSideFilesAreWrittenAgain) {
    const std::string name = Path("book.tav");
    WriteFileAtomic(name, BookBytes(TokenBlock));
    // The book's modification time is 1700000000 s plus 500 ns.
    SetTime(name, 1700000000, 500);
    std::string right;
    {
        std::string error;
        // The inner scope closes this book before the cases below open their own.
        right = TtavRead::Open(name, error)->TreeText();
    }
    struct Case {
        const char* what;
        long sideNanoseconds;
        std::time_t sideSeconds;
        bool rightText;
        bool rewritten;
    };
    // A side file is kept only when it is not older than the book and its text is right: 499 ns
    // earlier within the same second already counts as older. In every case the file ends up
    // holding the right outline.
    const Case cases[] = {
        {"same instant", 500, 1700000000, true, false},
        {"later", 0, 1700000001, true, false},
        {"later, another text", 0, 1700000001, false, true},
        {"same second, earlier", 499, 1700000000, true, true},
        {"an hour earlier", 500, 1700000000 - 3600, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileAtomic(Path("book.tre"), c.rightText ? right : "old outline");
        SetTime(Path("book.tre"), c.sideSeconds, c.sideNanoseconds);
        std::string error;
        auto book = TtavRead::Open(name, error);
        ASSERT_TRUE(book) << error;
        std::string tre;
        ASSERT_TRUE(book->MakeTreeFile(tre, error));
        EXPECT_EQ(tre, Path("book.tre"));
        EXPECT_EQ(book->SideFilesWritten(), c.rewritten);
        EXPECT_EQ(ReadAll(tre), right);
    }
}

// the side file name replaces the extension and is never the book; a folder that cannot be
// written sends the side files to the working folder.
TEST_F(TavIndexTest, SideFileNames) {
    const struct {
        const char* book;
        const char* tre;
        const char* ind;
    } cases[] = {
        {"atlas.tav", "atlas.tre", "atlas.ind"},
        {"noext", "noext.tre", "noext.ind"},
        {"x.ind", "x.tre", nullptr},
        {"x.tre", nullptr, "x.ind"},
        {"a.b.tav", "a.b.tre", "a.b.ind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        auto book = OpenBytes(BookBytes(TokenBlock), c.book);
        // When the extension swap would name the book itself, as x.ind for the .ind file, that
        // side file goes to BookFolder() instead.
        EXPECT_EQ(book->TreeFileName(), c.tre ? Path(c.tre) : book->BookFolder() + c.book);
        EXPECT_EQ(book->LineRecordFileName(), c.ind ? Path(c.ind) : book->BookFolder() + c.book);
        std::string tre, ind, error;
        ASSERT_TRUE(book->MakeTreeFile(tre, error));
        ASSERT_TRUE(book->MakeLineRecordFile(ind, error));
        EXPECT_EQ(ReadAll(Path(c.book)), BookBytes(TokenBlock)); // the book itself is untouched
        // The book is closed before its side files are removed, so the next case, a book named
        // x.tre, meets no file left over from x.ind.
        book.reset();
        fs::remove(Path("x.tre"));
        fs::remove(Path("x.ind"));
    }
}

TEST_F(TavIndexTest, SideFilesThatCannotBeWrittenBesideTheBookGoToTheWorkingFolder) {
    // A folder in the way stands for a folder that cannot be written (the superuser writes anywhere).
    fs::create_directory(Path("book.tre"));
    auto book = OpenBytes(BookBytes(TokenBlock));
    std::string tre, ind, error;
    EXPECT_TRUE(book->MakeTreeFile(tre, error)) << error;
    EXPECT_EQ(tre, book->BookFolder() + "book.tre");
    EXPECT_EQ(ReadAll(tre), book->TreeText());
    EXPECT_TRUE(book->MakeLineRecordFile(ind, error));
    EXPECT_EQ(ind, Path("book.ind"));
    if (::geteuid() != 0) {
        fs::create_directory(Path("ro"));
        WriteFileAtomic(Path("ro/book.tav"), BookBytes(TokenBlock));
        fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
        auto readOnly = TtavRead::Open(Path("ro/book.tav"), error);
        ASSERT_TRUE(readOnly) << error;
        EXPECT_TRUE(readOnly->MakeLineRecordFile(ind, error)) << error;
        EXPECT_EQ(ind, readOnly->BookFolder() + "book.ind");
        fs::permissions(Path("ro"), fs::perms::owner_all);
    }
}

// no outline line reaches 255 characters (the outline reader would end there); UTF-8 stays whole.
TEST_F(TavIndexTest, LongCaptionsAreCut) {
    // 240 letters a, then four two-byte characters: 248 bytes. The entry line must shrink while
    // keeping its page text. For example, a tab, the 240 letters and ",  Page 12345" make 254
    // bytes, which fits under 255.
    const std::string longCaption = std::string(240, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    const std::string heading(300, 'h');
    auto book = OpenBytes(BookBytes("[" + heading + "]\r\n" + longCaption + "=12345\r\n"));
    const std::string text = book->TreeText();
    std::size_t start = 0, lines = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LT(end - start, 255u);
        EXPECT_GE(end - start, 250u);
        start = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 2u);
    // A round trip through QString changes the bytes only if a multibyte character was split.
    EXPECT_EQ(QString::fromUtf8(text.data(), static_cast<int>(text.size())).toUtf8().toStdString(), text);
    EXPECT_NE(text.find(",  Page 12345\r\n"), std::string::npos);
}

// ---------------------------------------------------------------- the index as pages

struct TextAt {
    int x, y;
    char16_t ch;
};

// The reference points of the text records of an index page, in 0.1 mm from the top left.
std::vector<TextAt> TextsOf(const std::string& file) {
    EmfDocument doc;
    std::string error;
    EXPECT_TRUE(doc.LoadFromFile(file, error)) << error;
    std::vector<TextAt> texts;
    for (std::size_t i = 0; i < doc.RecordCount(); ++i) {
        const EmfRecordView r = doc.Record(i);
        if (r.Type != 84 || r.Size() < 44) continue;
        std::int32_t x, y;
        std::uint32_t count, offset;
        std::memcpy(&x, r.Bytes.data() + 36, 4);
        std::memcpy(&y, r.Bytes.data() + 40, 4);
        std::memcpy(&count, r.Bytes.data() + 44, 4);
        std::memcpy(&offset, r.Bytes.data() + 48, 4);
        char16_t ch = 0;
        if (count >= 1 && offset + 2 <= r.Size()) std::memcpy(&ch, r.Bytes.data() + offset, 2);
        texts.push_back({x, y, ch});
    }
    return texts;
}

// The index block of `chapters` chapters with `entries` entries each.
std::string IndexBlock(int chapters, int entries) {
    std::string block;
    for (int c = 1; c <= chapters; ++c) {
        // Entry e of each chapter gives page e, so entries in every chapter read E1=1, E2=2 and so
        // on.
        block.append("[Chapter ").append(std::to_string(c)).append("]\r\n");
        for (int e = 1; e <= entries; ++e)
            block.append("E").append(std::to_string(e)).append("=").append(std::to_string(e)).append("\r\n");
    }
    return block;
}

class IndexLayoutTest : public TavIndexTest {
protected:
    void SetUp() override {
        // PrintSetup is global. The test sets an A4 portrait page and TearDown puts the saved
        // setup back, so other tests see it unchanged.
        saved = PrintSetup;
        PrintSetup = TPrintSetup{};
        PrintSetup.PaperWidth = 210;
        PrintSetup.PaperHeight = 297;
    }
    void TearDown() override { PrintSetup = saved; }
    TPrintSetup saved;
};

TEST_F(IndexLayoutTest, LinesStandWhereTheLayoutPutsThem) {
    auto book = OpenBytes(BookBytes(IndexBlock(1, 2) + "[Tokens]\r\nHex=0x4,1\r\nQuoted= \"13\" ,2\r\n"));
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(book->LayoutIndex(names, error)) << error;
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], book->BookFolder() + "index 1.emf");
    const std::vector<TextAt> texts = TextsOf(names[0]);
    // Each line starts with its first letter: heading at (15, 15) mm, entries 5 mm in and 3 mm apart,
    // 1.5 mm between chapters, the page number at (105, 282) mm.
    std::vector<std::pair<int, int>> starts;
    int lastY = -1;
    for (const TextAt& t : texts)
        if (t.y != lastY) starts.push_back({t.x, lastY = t.y});
    // In 0.1 mm: the heading at 150, entries 30 apart at 180 and 210, then 210 + 30 + 15 = 255 for
    // the next heading, and the page number at (1050, 2820).
    const std::vector<std::pair<int, int>> expected = {{150, 150}, {200, 180}, {200, 210},  {150, 255},
                                                       {200, 285}, {200, 315}, {1050, 2820}};
    EXPECT_EQ(starts, expected);
    // The page token stands as the book wrote it.
    std::map<int, std::u16string> lines;
    for (const TextAt& t : texts) lines[t.y] += t.ch;
    // The page lines write "page" in lower case and keep each value's text as the block wrote it,
    // quotes included, with the spaces around it trimmed.
    EXPECT_EQ(lines[180], u"E1,  page 1");
    EXPECT_EQ(lines[255], u"Tokens");
    EXPECT_EQ(lines[285], u"Hex,  page 0x4");
    EXPECT_EQ(lines[315], u"Quoted,  page \"13\"");
    EXPECT_EQ(lines[2820], u"1");
}

// chapters without entries break the page too; an exactly full page adds no blank page; every
// line stays above the page number.
TEST_F(IndexLayoutTest, NoLineFallsOffAndNoPageIsEmpty) {
    const struct {
        const char* what;
        int chapters, entries;
    } cases[] = {
        {"headings only", 300, 0},        {"one long chapter", 1, 400}, {"chapters of one entry", 150, 1},
        {"a column exactly full", 1, 83}, // 1 heading + 83 entries fill 15..267 mm
        {"a page exactly full", 1, 167},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = OpenBytes(BookBytes(IndexBlock(c.chapters, c.entries)));
        std::vector<std::string> names;
        std::string error;
        ASSERT_TRUE(book->LayoutIndex(names, error)) << error;
        ASSERT_FALSE(names.empty());
        std::size_t lines = 0;
        for (const std::string& name : names) {
            std::vector<TextAt> texts = TextsOf(name);
            int lastY = -1, onPage = 0;
            for (const TextAt& t : texts) {
                if (t.y == 2820) continue; // the page number
                // (297 - 35) × 10 + 30 = 2650, so no line starts below 265 mm, well above the page
                // number at 2820.
                EXPECT_LE(t.y, (297 - 35) * 10 + 30) << name;
                if (t.y != lastY) ++onPage;
                lastY = t.y;
            }
            EXPECT_GT(onPage, 0) << name << " is empty";
            lines += static_cast<std::size_t>(onPage);
        }
        // Lines in two columns may share a y: count at least one page's worth less than all lines.
        EXPECT_GE(lines, static_cast<std::size_t>(c.chapters * (1 + c.entries)) / 2);
        book.reset();
    }
}

TEST_F(IndexLayoutTest, TheLastEntryOfAFullPageAddsNoBlankPage) {
    // Two columns of 83 lines: heading + 165 entries fill exactly one page.
    auto full = OpenBytes(BookBytes(IndexBlock(1, 165)));
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(full->LayoutIndex(names, error));
    // The names vector is reused for the second book, so the count of 2 also shows that
    // LayoutIndex replaces what it holds rather than appending.
    EXPECT_EQ(names.size(), 1u);
    auto more = OpenBytes(BookBytes(IndexBlock(1, 166)), "more.tav");
    ASSERT_TRUE(more->LayoutIndex(names, error));
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(IndexLayoutTest, AnAbortPrintsNothingAndLeavesNoFiles) {
    auto book = OpenBytes(BookBytes(IndexBlock(3, 100)));
    int calls = 0;
    // The first progress report answers true and the second false, which aborts the layout part
    // way through.
    PrintProgress.Fraction = [&](double, double) { return ++calls < 2; };
    PrintProgress.Tick = [] { return false; };
    std::vector<std::string> names;
    std::string error;
    EXPECT_FALSE(book->LayoutIndex(names, error));
    // PrintProgress is global, so it is emptied before the checks, letting no later test meet
    // these handlers.
    PrintProgress = {};
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(fs::exists(book->BookFolder() + "index 1.emf"));
}

// ---------------------------------------------------------------- printing

TEST_F(TavIndexTest, PrintRangesAreClamped) {
    const struct {
        int pages, first, last;
        std::vector<int> printed;
    } cases[] = {
        {5, -3, 1000, {0, 1, 2, 3, 4}},
        {5, 3, 1, {3}},
        {5, 7, 9, {4}},
        {5, 2, 2, {2}},
        {5, 0, -5, {0}},
        {0, 0, 10, {}}, // a book without pages prints nothing
        {0, -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, " + std::to_string(c.first) + " to " +
                     std::to_string(c.last));
        auto book = OpenBytes(BookBytes("[tavrin settings]\r\n", c.pages));
        std::vector<std::string> names;
        std::string error;
        ASSERT_TRUE(book->PreparePages(c.first, c.last, names, error)) << error;
        std::vector<std::string> expected;
        // Page files are numbered from 0, and file k holds picture k + 1.
        for (int k : c.printed) expected.push_back(book->BookFolder() + "page" + std::to_string(k) + ".emf");
        EXPECT_EQ(names, expected);
        for (std::size_t k = 0; k < names.size(); ++k)
            EXPECT_EQ(ReadAll(names[k]), PagePicture(c.printed[k] + 1));
        // The pages are each page's own file, not the page last shown.
        EXPECT_EQ(book->CurrentPage, -1);
        EXPECT_TRUE(book->PrintPages(c.first, c.last, 1, error));
    }
}

TEST(PrintEmfRect, PlacesTheFrameInPrinterDots) {
    TPrintSetup s;
    s.Enabled = true;
    s.DotsPerMm = 600 / 25.4;
    s.OffsetX = 50;
    s.OffsetY = 70;
    s.ScaleX = 1.0;
    s.ScaleY = 1.0;
    const struct {
        const char* what;
        double scaleX, scaleY;
        bool landscape;
        double w, h, x, y;
        PrintRect rect;
    } cases[] = {
        {"A4 at 600 dpi", 1, 1, false, 21000, 29700, 0, 0, {-50, -70, -50 + 4961, -70 + 7016}},
        {"calibrated portrait", 1.01, 0.98, false, 10000, 10000, 0, 0, {-50, -70, -50 + 2386, -70 + 2315}},
        {"calibrated landscape swaps the scales",
         1.01,
         0.98,
         true,
         10000,
         10000,
         0,
         0,
         {-50, -70, -50 + 2315, -70 + 2386}},
        {"moved by x and y",
         1,
         1,
         false,
         1000,
         1000,
         10,
         20,
         {236 - 50, 472 - 70, 236 - 50 + 236, 472 - 70 + 236}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.ScaleX = c.scaleX;
        s.ScaleY = c.scaleY;
        s.Landscape = c.landscape;
        EXPECT_EQ(PrintEmfRect(s, c.w, c.h, c.x, c.y), c.rect);
    }
}

TEST(PrintEmfPage, DrawsIntoItsRectangle) {
    Temf emf;
    emf.SetWidthMm(100);
    emf.SetHeightMm(50);
    emf.Canvas().SetBrush(Brush::Solid(0));
    emf.Canvas().FillRect(0, 0, 1000, 500);
    emf.Finish();
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPrintSetup setup;
    setup.Enabled = true;
    setup.DotsPerMm = 2;
    setup.OffsetX = 10;
    setup.OffsetY = 20;
    {
        QPainter painter(&image);
        // At 2 dots per mm, (30, 40) mm is (60, 80) dots; less the offsets (10, 20) that gives
        // (50, 60). The 100 by 50 mm picture spans 200 by 100 dots, so it ends at (250, 160). The
        // checks probe just inside and just outside each edge.
        PrintEmfPage(setup, painter, emf, 30, 40); // (60 - 10, 80 - 20) to (+200, +100)
    }
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(55, 65));
    EXPECT_TRUE(dark(245, 155));
    EXPECT_FALSE(dark(45, 100));
    EXPECT_FALSE(dark(255, 100));
    EXPECT_FALSE(dark(100, 55));
    EXPECT_FALSE(dark(100, 165));
    // Not enabled: nothing is drawn.
    image.fill(Qt::white);
    setup.Enabled = false;
    {
        QPainter painter(&image);
        PrintEmfPage(setup, painter, emf, 30, 40);
    }
    EXPECT_FALSE(dark(100, 100));
}

int PdfPages(const std::string& name) {
    const std::string pdf = ReadAll(name);
    int pages = 0;
    // Only "/Type /Page" followed by a line break, space or ">" is counted, so the page tree's
    // "/Type /Pages" is never taken for a page.
    for (std::size_t at = 0; (at = pdf.find("/Type /Page\n", at)) != std::string::npos; ++at) ++pages;
    for (std::size_t at = 0; (at = pdf.find("/Type /Page\r", at)) != std::string::npos; ++at) ++pages;
    for (std::size_t at = 0; (at = pdf.find("/Type /Page ", at)) != std::string::npos; ++at) ++pages;
    for (std::size_t at = 0; (at = pdf.find("/Type /Page>", at)) != std::string::npos; ++at) ++pages;
    return pages;
}

TEST_F(TavIndexTest, PrintEmfFilesMakesOneJobOfEveryCopy) {
    std::vector<std::string> names;
    for (int k = 1; k <= 2; ++k) {
        names.push_back(Path(std::string("p") + std::to_string(k) + ".emf"));
        WriteFileAtomic(names.back(), PagePicture(k));
    }
    for (int copies : {0, 1, 3}) {
        SCOPED_TRACE(copies);
        const std::string pdf = Path("out" + std::to_string(copies) + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        TPrintSetup setup;
        // The setup is taken from this printer, and PrintEmfFiles prints through it: copies = 0
        // makes no file, while 1 and 3 give 2 and 6 pages.
        SetupFromPrinter(setup, printer);
        EXPECT_NEAR(setup.DotsPerMm, printer.resolution() / 25.4, 1e-9);
        std::string error;
        ASSERT_TRUE(PrintEmfFiles(setup, names, copies, error)) << error;
        if (copies == 0)
            EXPECT_FALSE(fs::exists(pdf));
        else
            EXPECT_EQ(PdfPages(pdf), 2 * copies);
        // The copies are printed as repeated pages in one job, so the printer's own copy count
        // stays 1.
        EXPECT_EQ(printer.copyCount(), 1);
    }
    // A setup that is not enabled prints nothing; a damaged file is refused before printing.
    TPrintSetup off;
    std::string error;
    // A setup that is not enabled succeeds without printing, yet a damaged file still fails: the
    // files are checked before the setup is looked at.
    EXPECT_TRUE(PrintEmfFiles(off, names, 1, error));
    WriteFileAtomic(Path("bad.emf"), "not a metafile");
    EXPECT_FALSE(PrintEmfFiles(off, {Path("bad.emf")}, 1, error));
}

// A page whose frame is empty, reversed or spans the whole range of its numbers is refused with the
// reason, and nothing is printed; a sound page beside it changes nothing.
TEST_F(TavIndexTest, PagesOfUnprintableFramesAreRefused) {
    const struct {
        const char* what;
        std::int32_t left, top, right, bottom;
        bool printed;
    } cases[] = {
        {"A4", 0, 0, 21000, 29700, true},
        {"negative", 0, 0, -21000, -29700, false},
        {"empty", 500, 500, 500, 500, false},
        {"INT_MIN to INT_MAX", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false},
        {"a kilometre wide", 0, 0, 100000000, 29700, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string emf = PagePicture(1);
        // Writes left, top, right and bottom over bytes 24 to 39 of a sound picture.
        for (const auto& [at, value] : {std::pair{24, c.left}, {28, c.top}, {32, c.right}, {36, c.bottom}})
            std::memcpy(emf.data() + at, &value, 4);
        WriteFileAtomic(Path("framed.emf"), emf);
        WriteFileAtomic(Path("sound.emf"), PagePicture(2));
        const std::string pdf = Path("framed.pdf");
        ::unlink(pdf.c_str());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        TPrintSetup setup;
        SetupFromPrinter(setup, printer);
        std::string error;
        // The sound page comes first, and the PDF must still be missing when the framed page is
        // refused: either the whole job is printed or none of it.
        EXPECT_EQ(PrintEmfFiles(setup, {Path("sound.emf"), Path("framed.emf")}, 1, error), c.printed)
            << error;
        EXPECT_EQ(fs::exists(pdf), c.printed);
        if (!c.printed) {
            EXPECT_NE(error.find("framed.emf: its frame of "), std::string::npos) << error;
            EXPECT_NE(error.find("the page is refused"), std::string::npos) << error;
        }
    }
}

} // namespace
