// The "book" command: making the almanac, describing a book with its side files, pages, printing, and the
// statuses of bad command lines, damaged books and outputs that cannot be written.
#include "app/cli/BookCommand.h"
#include "BookFixture.h"

#include "foundation/FileIo.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The outcome of one run of the command: its return status and all it wrote to each stream, so a
// test can check both the status and the words of a message.
struct Result {
    int status;
    std::string out, err;
};

// Runs the command in-process with string streams in place of the console, so nothing reaches the
// real output; the first word of args is the action.
Result RunBook(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunBookCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// One almanac is shared by all tests: it is made once for the suite, and each test first asserts
// that making succeeded, so a failed make shows plainly in every test instead of as confusing file
// errors.
class BookCommandTest : public ::testing::Test {
protected:
    // Runs once before the first test; the make result is only stored here, not asserted, and the
    // temporary folder holding every file the tests write lives until TearDownTestSuite.
    static void SetUpTestSuite() {
        folder = std::make_unique<QTemporaryDir>();
        almanac = folder->path().toStdString() + "/almanac.tav";
        made = RunBook({"make", "--year", "2026", "-o", almanac, "--json"});
    }
    static void TearDownTestSuite() { folder.reset(); }
    // Builds paths inside the shared folder; files written by one test, such as those under dir/
    // or index/, stay there for later tests in the same run.
    static std::string Path(const std::string& name) { return folder->path().toStdString() + "/" + name; }
    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::string almanac;
    static inline Result made;
};

TEST_F(BookCommandTest, MakeWritesTheAlmanac) {
    ASSERT_EQ(made.status, 0) << made.err;
    // The JSON report counts 25 pages for the year 2026 and marks the pages zipped when --plain is
    // not given.
    EXPECT_NE(made.out.find("\"pages\": 25"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("\"zipped\": true"), std::string::npos);
    // The same book again, byte for byte; --plain stores the pages unzipped.
    const Result again = RunBook({"make", "--year", "2026", "-o", Path("again.tav")});
    ASSERT_EQ(again.status, 0) << again.err;
    std::string a, b;
    ReadWholeFile(almanac, a, 1u << 30);
    ReadWholeFile(Path("again.tav"), b, 1u << 30);
    // Equal bytes from two runs with different output names show that making is repeatable and
    // that the output name is not stored in the book.
    EXPECT_EQ(a, b);
    const Result plain = RunBook({"make", "--year", "2026", "--plain", "-o", Path("plain.tav"), "--json"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("\"zipped\": false"), std::string::npos);
}

TEST_F(BookCommandTest, InfoDescribesTheBookAndWritesItsSideFiles) {
    ASSERT_EQ(made.status, 0);
    // With --pages the report also carries the page table; info writes the .tre and .ind side
    // files beside the book.
    const Result r = RunBook({"info", almanac, "--pages", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each fragment is searched for on its own, so the order of fields may change, but the spacing
    // inside each fragment must match exactly; the cover entry lies on page 1 with all four values
    // zero.
    for (const char* field : {"\"file\"", "\"title\": \"Almanac 2026 Greenwich\"", "\"pages\": 25",
                              "\"width_mm\": 210", "\"height_mm\": 297", "\"no_index\": false", "\"folder\"",
                              "\"tre\"", "\"ind\"", "{\"heading\": \"Contents\"",
                              "{\"caption\": \"Cover\", \"page\": 1, \"a\": 0, \"b\": 0, \"c\": 0, \"d\": 0}",
                              "\"page_table\"", "{\"page\": 1, \"record_start\": ", "\"zipped\": true"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field;
    // The side files take the book's base name with the extensions .tre and .ind, in the book's
    // folder.
    EXPECT_TRUE(fs::exists(Path("almanac.tre")));
    EXPECT_TRUE(fs::exists(Path("almanac.ind")));
    // 13 + 12 x (1 + 2 + days) + 1 + phases lines; 12 bytes per line.
    EXPECT_EQ(fs::file_size(Path("almanac.ind")) % 12, 0u);
}

TEST_F(BookCommandTest, PageGivesLinksAndPictures) {
    ASSERT_EQ(made.status, 0);
    // Page numbers on the command line count from 1; page 1 carries a link to page 2 with style 3.
    Result r = RunBook({"page", almanac, "1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"page\": 1"), std::string::npos);
    EXPECT_NE(r.out.find("\"target\": 2, \"style\": 3"), std::string::npos) << r.out;
    const std::string png = Path("page2.png");
    // An -o ending in .png renders the page at exactly the --size WIDTHxHEIGHT in pixels; 420x594
    // keeps the 210 by 297 shape at 2 pixels per millimetre.
    r = RunBook({"page", almanac, "2", "-o", png, "--size", "420x594"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(420, 594));
    // Counts pixels with a grey level below 128 of 255; more than 500 of the 249,480 pixels shows
    // that the page was drawn and not left blank.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500); // the table's text
    // An -o ending in .emf writes the page as a metafile instead of a picture.
    r = RunBook({"page", almanac, "3", "-o", Path("chart.emf")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string emf;
    ReadWholeFile(Path("chart.emf"), emf, 1u << 26);
    // Bytes 40 to 43 of an enhanced metafile's header hold the " EMF" signature.
    EXPECT_EQ(emf.substr(40, 4), " EMF");
}

TEST_F(BookCommandTest, PrintWritesPdfOrTheMetafiles) {
    ASSERT_EQ(made.status, 0);
    // Pages 2 and 3 in 2 copies report "printed": 4, so each copy of each page is counted.
    Result r =
        RunBook({"print", almanac, "--pages", "2-3", "--copies", "2", "-o", Path("out.pdf"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"printed\": 4"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(Path("out.pdf")));
    // An -o ending in "/" names a folder that gets one metafile per page, numbered from 0: book
    // pages 24 and 25 become page23.emf and page24.emf.
    r = RunBook({"print", almanac, "--pages", "24-25", "-o", Path("dir") + "/", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"printed\": 2"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(Path("dir/page23.emf")));
    EXPECT_TRUE(fs::exists(Path("dir/page24.emf")));
    // --index prints the index pages, named "index N.emf" from 1, and no book page is written.
    r = RunBook({"print", almanac, "--index", "-o", Path("index") + "/", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(Path("index/index 1.emf")));
    EXPECT_FALSE(fs::exists(Path("index/page0.emf")));
}

TEST_F(BookCommandTest, StatusesOfBadInput) {
    ASSERT_EQ(made.status, 0);
    std::string good;
    ReadWholeFile(almanac, good, 1u << 30);
    // A copy is damaged, never the almanac itself, so later tests still read a good book.
    std::string damaged = good;
    // The word at offset 0 gives where the first record starts, and the word there is its length;
    // setting that length to 7 makes the reader refuse the book with "below 32".
    SetU32(damaged, GetU32(damaged, 0), 7); // the first record shorter than its head
    WriteFileAtomic(Path("damaged.tav"), damaged);
    // A folder with the PDF's name cannot be replaced by a file, which the last case needs.
    fs::create_directory(Path("blocker.pdf"));
    // Each case gives the arguments, the status expected and a fragment of the error text: status
    // 2 for a bad command line, 1 for a book that cannot be read or an output that cannot be
    // written.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{}, 2, "missing"},
        {{"read"}, 2, "unknown action"},
        {{"make", "-o", Path("x.tav")}, 2, "--year"},
        {{"make", "--year", "0", "-o", Path("x.tav")}, 2, "--year"},
        {{"make", "--year", "2026"}, 2, "-o"},
        {{"make", "--year", "2026", "--place", "Nowhere at all", "-o", Path("x.tav")}, 2, "Nowhere"},
        {{"make", "--year", "2026", "-o", Path("missing/x.tav")}, 1, "Cannot write"},
        {{"info"}, 2, "one FILE"},
        {{"info", Path("none.tav")}, 1, "cannot be read"},
        {{"info", Path("damaged.tav")}, 1, "below 32"},
        {{"info", almanac, "--copies", "2"}, 2, "info takes no --copies"},
        {{"page", almanac, "0"}, 2, "page number"},
        {{"page", almanac, "26"}, 2, "25 pages"},
        {{"page", almanac, "x"}, 2, "page number"},
        {{"page", almanac, "1", "-o", Path("p.bmp")}, 2, ".png"},
        {{"page", almanac, "1", "-o", Path("p.png"), "--size", "0x5"}, 2, "--size"},
        {{"page", Path("damaged.tav"), "1"}, 1, "below 32"},
        {{"print", almanac}, 2, "-o"},
        {{"print", almanac, "-o", Path("p.png")}, 2, ".pdf"},
        {{"print", almanac, "--pages", "a-b", "-o", Path("p.pdf")}, 2, "--pages"},
        {{"print", almanac, "--copies", "-1", "-o", Path("p.pdf")}, 2, "--copies"},
        {{"print", almanac, "--copies", "0", "-o", Path("p.pdf")}, 2, "from 1 to 999"},
        {{"print", almanac, "--copies", "1000", "-o", Path("p.pdf")}, 2, "from 1 to 999"},
        // Ranges outside the book of 25 pages or reversed: refused, never one page printed instead.
        {{"print", almanac, "--pages", "5-2", "-o", Path("p.pdf")}, 2, "comes before"},
        {{"print", almanac, "--pages", "99999", "-o", Path("p.pdf")}, 2, "pages 1 to 25"},
        {{"print", almanac, "--pages", "-5", "-o", Path("p.pdf")}, 2, "--pages"},
        {{"print", almanac, "--pages", "0", "-o", Path("p.pdf")}, 2, "counted from 1"},
        {{"print", almanac, "--pages", "30-40", "-o", Path("p.pdf")}, 2, "pages 1 to 25"},
        {{"print", almanac, "--pages", "24-99", "-o", Path("dir2") + "/"}, 2, "pages 1 to 25"},
        {{"print", almanac, "--index", "--pages", "1", "-o", Path("p.pdf")}, 2, "--index"},
        {{"print", Path("damaged.tav"), "-o", Path("p.pdf")}, 1, "below 32"},
        {{"print", almanac, "--pages", "1", "-o", Path("blocker.pdf")}, 1, "cannot write"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        // The joined arguments label any failure with the command line of its case.
        SCOPED_TRACE(joined);
        const Result r = RunBook(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The message is matched as a fragment of err, so the words around it may change but the
        // fragment must stay.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // No refused run may leave its output behind, not even a partial file, and a refused folder
    // output must not create the folder.
    EXPECT_FALSE(fs::exists(Path("x.tav")));
    EXPECT_FALSE(fs::exists(Path("p.pdf")));
    EXPECT_FALSE(fs::exists(Path("p.png")));
    EXPECT_FALSE(fs::exists(Path("dir2")));
    // No temporary of the PDF is left beside it.
    for (const auto& entry : fs::directory_iterator(folder->path().toStdString()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// The PDF is printed into a new file of its own and renamed over the output: a link planted at the output
// is replaced, the file it named keeps its bytes.
TEST_F(BookCommandTest, PrintNeverWritesThroughALink) {
    ASSERT_EQ(made.status, 0);
    // The file the link will name, with known bytes to compare afterwards.
    WriteFileAtomic(Path("victim.txt"), "precious");
    ::unlink(Path("linked.pdf").c_str());
    // symlink returns 0 on success; the unlink before it removes any entry left under that name so
    // the link can be made.
    ASSERT_EQ(::symlink(Path("victim.txt").c_str(), Path("linked.pdf").c_str()), 0);
    const Result r = RunBook({"print", almanac, "--pages", "1", "-o", Path("linked.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    // After printing, the output is a plain file holding the PDF, while the link's target still
    // holds "precious".
    EXPECT_FALSE(fs::is_symlink(Path("linked.pdf")));
    std::string pdf, victim;
    ReadWholeFile(Path("linked.pdf"), pdf, 1u << 26);
    ReadWholeFile(Path("victim.txt"), victim, 1u << 10);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(victim, "precious");
}

// A heading of 300,000 bytes is cut for the index pages (marked, and counted in the report).
TEST_F(BookCommandTest, LongIndexLinesAreCutForTheLayout) {
    // Receives the writer's message should Bytes fail.
    std::string error;
    // The settings block written by hand: the writer itself refuses such a heading.
    const std::string block = "[tavrin settings]\r\ntitle=Long\r\n[" + std::string(300000, 'H') +
                              "]\r\nentry=1\r\n[Short]\r\nother=1\r\n";
    // A one-page book with no settings block and unzipped pages, so the hand-written block can be
    // spliced in at a known place.
    TtavWrite empty;
    empty.WriteSettings = false;
    empty.Zipped = false;
    empty.AddPage({PagePicture(1), {}});
    std::string book;
    ASSERT_TRUE(empty.Bytes(book, error));
    // The inserted block pushes the first record back, so the word at 0 moves from 16 to 16 plus
    // the block's size and the word at 12 takes the block's length; both words lie before offset
    // 16, so the insert leaves them in place.
    SetU32(book, 0, static_cast<std::uint32_t>(16 + block.size()));
    SetU32(book, 12, static_cast<std::uint32_t>(block.size()));
    book.insert(16, block);
    WriteFileAtomic(Path("long.tav"), book);
    const Result r = RunBook({"print", Path("long.tav"), "--index", "-o", Path("long") + "/", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the one long heading is cut, so exactly one line is counted; the short heading is not.
    EXPECT_NE(r.out.find("\"cut_lines\": 1"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(Path("long/index 1.emf")));
}

} // namespace
