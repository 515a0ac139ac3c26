// Tests of the print-book writer and the almanac: the same bytes on every run, refused captions, a
// round trip through the reader, the almanac's pages, links and index.
#include "printbook/TavWrite.h"
#include "BookFixture.h"
#include "printbook/TavRead.h"

#include "astro/Calendar.h"
#include "astro/Sun.h"
#include "foundation/FileIo.h"

#include <gtest/gtest.h>

namespace {

// Each pass builds two books independently from the same inputs, so any clock, address or ordering
// dependence in the writer would show up as differing bytes, both with and without zipping.
TEST(TavWrite, TheSameBytesOnEveryRun) {
    for (bool zipped : {true, false}) {
        std::string a, b, error;
        ASSERT_TRUE(SmallBook(3, zipped).Bytes(a, error)) << error;
        ASSERT_TRUE(SmallBook(3, zipped).Bytes(b, error)) << error;
        EXPECT_EQ(a, b);
    }
    // The zip member's date is fixed whatever the time zone says.
    const std::string zip = ZipPage(PagePicture(1));
    ASSERT_GT(zip.size(), 30u);
    // The ZIP local header puts the member's time and date fields at offset 10 and the name right
    // after its fixed 30-byte part, so these three checks read them in place.
    EXPECT_EQ(zip.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(zip.substr(10, 4), std::string("\x00\x00\x21\x28", 4)); // 00:00, 1 January 2000
    EXPECT_EQ(zip.substr(30, 12), "temppage.bin");
}

// Every caption is tried three ways, through CaptionFault, as a chapter and as an entry, and all
// three must agree on whether it is accepted.
TEST(TavWrite, RefusesCaptionsTheFormatCannotCarry) {
    const struct {
        std::string caption;
        bool ok;
    } cases[] = {
        {"Fine caption", true},
        {"a=b", false},
        {"a|7", false},
        {"two\r\nlines", false},
        {"line\nend", false},
        {"[bracket", false},
        {";comment", false},
        {"!comment", false},
        {" leading", false},
        {"trailing ", false},
        {"\ttab", false},
        {"tab\t", false},
        {"", false},
        {"Tavrin Settings", false},
        {std::string(200, 'x'), true},
        {std::string(201, 'x'), false},
        {"inner [bracket]; fine!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(CaptionFault(c.caption).empty(), c.ok);
        TtavWrite book;
        std::string error;
        EXPECT_EQ(book.AddChapter(c.caption, error), c.ok);
        // A fresh chapter is added each time, so that AddEntryText always has a chapter to go
        // into, even when the caption under test was refused as a chapter.
        ASSERT_TRUE(book.AddChapter("Chapter", error));
        EXPECT_EQ(book.AddEntryText(c.caption, "1", error), c.ok);
    }
    TtavWrite book;
    std::string error;
    // An entry is refused while the book has no chapter yet.
    EXPECT_FALSE(book.AddEntryText("No chapter", "1", error));
    ASSERT_TRUE(book.AddChapter("One", error));
    // Chapter captions clash regardless of case, and entry captions within a chapter do too.
    EXPECT_FALSE(book.AddChapter("ONE", error));
    ASSERT_TRUE(book.AddEntryText("Entry", "1", error));
    EXPECT_FALSE(book.AddEntryText("entry", "2", error));
    // A value containing a line break followed by a section header is refused.
    EXPECT_FALSE(book.AddEntryText("Other", "1\r\n[x]", error));
}

TEST(TavWrite, TheReaderReadsWhatTheWriterWrote) {
    QTemporaryDir dir;
    const std::string name = dir.path().toStdString() + "/round.tav";
    TtavWrite writer = SmallBook(4, true);
    // These sizes differ from the defaults, so reading them back shows the reader takes them from
    // the file.
    writer.WidthMm = 148.5;
    writer.HeightMm = 105;
    std::string error;
    ASSERT_TRUE(writer.SaveToFile(name, error)) << error;
    auto book = TtavRead::Open(name, error);
    ASSERT_TRUE(book) << error;
    EXPECT_DOUBLE_EQ(book->PageWidth(), 148.5);
    EXPECT_DOUBLE_EQ(book->PageHeight(), 105);
    EXPECT_EQ(book->Title(), "Test book");
    ASSERT_EQ(book->Chapters().size(), 2u);
    EXPECT_EQ(book->Chapters()[0].Entries[1].Caption, "Last page");
    EXPECT_EQ(book->Chapters()[0].Entries[1].Record, (IndexRecord{7, 4, 1, 2, 3}));
    // The text value puts 4 before 7, while the record's first field holds 7, so the text order
    // differs from the record's field order.
    EXPECT_EQ(book->Chapters()[0].Entries[1].Value, "4,7,1,2,3");
    // LinkAreas is filled only once a page has been extracted.
    ASSERT_TRUE(book->ExtractPage(2, error));
    ASSERT_EQ(book->LinkAreas.size(), 1u);
    EXPECT_EQ(book->LinkAreas[0].TargetPage, 4);
}

struct AlmanacFixture : ::testing::Test {
    // The almanac is built once for the whole suite, and every test reads that same static book.
    static void SetUpTestSuite() {
        AlmanacPlace place;
        place.Name = "Oslo";
        place.LatitudeDegrees = 59.91;
        place.LongitudeDegrees = 10.75;
        place.ZoneHoursAt = [](double serial) {
            // Central European time with summer time from the last Sunday of March to that of October.
            const CalendarDate d = DecodeDateSerial(serial);
            return d.Month > 3 && d.Month < 10 ? 2.0 : 1.0;
        };
        book = std::make_unique<TtavWrite>();
        book->Zipped = false;
        std::string error;
        // The result is kept rather than asserted, so each test fails on its own ASSERT_TRUE(ok).
        ok = MakeAlmanac(*book, 2026, place, error);
    }
    static void TearDownTestSuite() { book.reset(); }
    static inline std::unique_ptr<TtavWrite> book;
    static inline bool ok = false;
};

TEST_F(AlmanacFixture, PagesLinksAndIndex) {
    ASSERT_TRUE(ok);
    // The 25 pages are the cover plus a table and a chart for each of 12 months: month m has its
    // table on page 2m and its chart on page 2m+1.
    EXPECT_EQ(book->PageCount(), 25);
    // The cover links every month's table with a red underline.
    const auto& cover = book->Page(1).Links;
    ASSERT_EQ(cover.size(), 12u);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(cover[static_cast<std::size_t>(m - 1)].TargetPage, 2 * m);
        // Cover links carry style 3, while every link on pages 2 to 25 carries style 2.
        EXPECT_EQ(cover[static_cast<std::size_t>(m - 1)].Style, 3);
    }
    // January's table links February and its chart; December's links November and its chart.
    std::vector<int> targets;
    for (const TlinkArea& link : book->Page(2).Links) targets.push_back(link.TargetPage);
    // The neighbouring month's table comes first and the chart second.
    EXPECT_EQ(targets, (std::vector<int>{4, 3}));
    targets.clear();
    for (const TlinkArea& link : book->Page(24).Links) targets.push_back(link.TargetPage);
    EXPECT_EQ(targets, (std::vector<int>{22, 25}));
    for (int p = 2; p <= 25; ++p)
        for (const TlinkArea& link : book->Page(p).Links) {
            EXPECT_EQ(link.Style, 2);
            EXPECT_GT(link.Top, 0);
            EXPECT_LE(link.Top, 2970);
        }
    const std::string block = book->SettingsBlock();
    // Each entry maps a caption to a page followed by four more fields; March's table is on page 6
    // and its chart on page 7.
    EXPECT_NE(block.find("[Contents]\r\nCover=1,0,0,0,0\r\nJanuary=2,0,0,0,0\r\n"), std::string::npos);
    EXPECT_NE(
        block.find("[March 2026]\r\nTable=6,0,0,0,0\r\nSun altitude=7,0,0,0,0\r\n1 March=6,1,3,0,0\r\n"),
        std::string::npos);
    EXPECT_NE(block.find("[Phases]\r\n"), std::string::npos);
}

TEST_F(AlmanacFixture, PhasesAreThoseOfTheYear) {
    ASSERT_TRUE(ok);
    const std::string block = book->SettingsBlock();
    const std::string phases = block.substr(block.find("[Phases]"));
    int full = 0, fresh = 0;
    // The ++at steps past each match so the same line is not found again.
    for (std::size_t at = 0; (at = phases.find("\r\nFull moon ", at)) != std::string::npos; ++at) ++full;
    for (std::size_t at = 0; (at = phases.find("\r\nNew moon ", at)) != std::string::npos; ++at) ++fresh;
    EXPECT_GE(full, 12);
    EXPECT_LE(full, 13);
    EXPECT_GE(fresh, 12);
    EXPECT_LE(fresh, 13);
    // The full moon of 3 January 2026 was at 10:03 universal time, 11:03 in Oslo.
    const std::size_t january = phases.find("Full moon 3 January ");
    ASSERT_NE(january, std::string::npos) << phases.substr(0, 400);
    // "Full moon 3 January " is 20 characters long, so the hours start at offset 20 and the
    // minutes at 23, after the colon.
    const int minutes =
        std::stoi(phases.substr(january + 20, 2)) * 60 + std::stoi(phases.substr(january + 23, 2));
    // The tolerance of an hour absorbs small differences in the lunar theory.
    EXPECT_NEAR(minutes, 11 * 60 + 3, 60);
}

} // namespace
