// Tests of the print-book reader: format variants, damaged books, pages, zip members, working folders.
#include "printbook/TavRead.h"
#include "BookFixture.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Utilities.h"
#include "printbook/FileUtilities.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

namespace fs = std::filesystem;

// Reads a whole file into a string, capped at 1 GiB (1u << 30 bytes). The result of ReadWholeFile
// is not checked, so a missing or unreadable file shows up as a failed comparison of the returned
// string in the caller.
std::string ReadAll(const std::string& name) {
    std::string s;
    ReadWholeFile(name, s, 1u << 30);
    return s;
}

// Each test gets its own QTemporaryDir, so books saved under Path() never clash between tests. The
// helpers report failures with EXPECT rather than ASSERT, so they still return: Save and SaveBytes
// give the path even when writing failed, and Open may hand back null.
class TavReadTest : public ::testing::Test {
protected:
    // QTemporaryDir removes itself and its contents when the fixture is destroyed, at the end of
    // each test.
    QTemporaryDir dir;
    // dir.path() has no trailing slash, so one is added between the folder and the name.
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // Writes a book through the writer's own serialisation and returns its full path for Open.
    std::string Save(const TtavWrite& book, const std::string& name = "book.tav") {
        std::string error;
        EXPECT_TRUE(book.SaveToFile(Path(name), error)) << error;
        return Path(name);
    }
    // Writes raw bytes unchanged, so tests can store hand-built or deliberately damaged books that
    // the writer would never produce.
    std::string SaveBytes(const std::string& bytes, const std::string& name = "book.tav") {
        EXPECT_TRUE(WriteFileAtomic(Path(name), bytes));
        return Path(name);
    }
    // Returns null when the reader refuses the file, after recording the reader's error text as
    // the failure message. Callers check the result with ASSERT_TRUE before dereferencing it.
    std::unique_ptr<TtavRead> Open(const std::string& name) {
        std::string error;
        auto book = TtavRead::Open(name, error);
        EXPECT_TRUE(book) << error;
        return book;
    }
};

// ---------------------------------------------------------------- format variants

TEST_F(TavReadTest, FormatVariantsOpenAndGiveTheirPages) {
    // Each case describes one way of writing a book. gap is the number of bytes the writer leaves
    // before the data. settings controls whether the settings block is written. chapters picks
    // SmallBook, which has an index, over a bare writer.
    struct Case {
        const char* what;
        int pages;
        bool zipped;
        std::uint32_t gap;
        bool settings;
        bool chapters;
    };
    const Case cases[] = {
        {"zipped", 3, true, 0, true, true},
        {"plain", 3, false, 0, true, true},
        {"a gap before the data", 2, true, 40, true, true},
        {"a gap, plain", 2, false, 7, true, true},
        {"no pages", 0, true, 0, true, true},
        {"no settings block", 2, false, 0, false, false},
        {"settings only", 1, true, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without chapters, pages are added to an empty writer by hand. PagePicture is counted
        // from 1, so page index k holds PagePicture(k + 1), which matches the check further down.
        TtavWrite writer = c.chapters ? SmallBook(c.pages, c.zipped) : TtavWrite();
        if (!c.chapters)
            for (int k = 1; k <= c.pages; ++k) writer.AddPage({PagePicture(k), {}});
        // These three fields are set after construction, so they override whatever SmallBook chose
        // for every case.
        writer.Zipped = c.zipped;
        writer.GapBytes = c.gap;
        writer.WriteSettings = c.settings;
        auto book = Open(Save(writer));
        ASSERT_TRUE(book);
        EXPECT_EQ(book->PageCount, c.pages);
        // NoIndex must be true exactly for the books built without SmallBook.
        EXPECT_EQ(book->NoIndex, !c.chapters);
        // Traced per case: a book without a settings block has an empty title. A SmallBook gives
        // "Test book". The bare writer with settings ("settings only") gives "unnamed".
        EXPECT_EQ(book->Title(), !c.settings ? "" : c.chapters ? "Test book" : "unnamed");
        // Every variant, including the one with no settings block, must report the 210 by 297
        // default size.
        EXPECT_DOUBLE_EQ(book->PageWidth(), 210);
        EXPECT_DOUBLE_EQ(book->PageHeight(), 297);
        for (int k = 0; k < c.pages; ++k) {
            std::string error;
            ASSERT_TRUE(book->ExtractPage(k, error)) << error;
            EXPECT_EQ(book->CurrentPage, k);
            // Page files are named from the zero-based index, so index 1 becomes BookFolder() +
            // "page1.emf", holding PagePicture(2).
            EXPECT_EQ(book->PagePath, book->BookFolder() + "page" + std::to_string(k) + ".emf");
            EXPECT_EQ(ReadAll(book->PagePath), PagePicture(k + 1));
            // In a SmallBook, every page but the last carries one link. For three pages, indexes 0
            // and 1 have one link each and index 2 has none.
            EXPECT_EQ(book->LinkAreas.size(), c.chapters && k + 1 < c.pages ? 1u : 0u);
            EXPECT_EQ(book->PageZipped(k), c.zipped);
        }
        // Nothing happens for pages outside the book, and PagePath stays.
        const std::string kept = book->PagePath;
        std::string error;
        // Indexes -1, PageCount and PageCount + 5 all lie outside the book. ExtractPage still
        // returns true for them, and it must leave PagePath unchanged. In the "no pages" case,
        // every index is outside the book.
        for (int n : {-1, c.pages, c.pages + 5}) EXPECT_TRUE(book->ExtractPage(n, error));
        EXPECT_EQ(book->PagePath, kept);
    }
}

TEST_F(TavReadTest, LinkAreasComeFromThePageRecord) {
    TtavWrite writer = SmallBook(2, true);
    // The writer's Page() counts from 1 while ExtractPage counts from 0, so links set on Page(1)
    // appear at ExtractPage(0). Values outside the page, such as a negative Left, come through
    // unchanged.
    writer.Page(1).Links = {{1, 2, 3, 4, 2, 1}, {-10, 2970, 100, 50, 1, 3}};
    auto book = Open(Save(writer));
    std::string error;
    ASSERT_TRUE(book->ExtractPage(0, error));
    ASSERT_EQ(book->LinkAreas.size(), 2u);
    EXPECT_EQ(book->LinkAreas[1].Left, -10);
    EXPECT_EQ(book->LinkAreas[1].Top, 2970);
    EXPECT_EQ(book->LinkAreas[1].TargetPage, 1);
    EXPECT_EQ(book->LinkAreas[1].Style, 3);
    ASSERT_TRUE(book->ExtractPage(1, error));
    EXPECT_TRUE(book->LinkAreas.empty());
}

TEST_F(TavReadTest, TheCurrentPageIsNotWrittenAgain) {
    auto book = Open(Save(SmallBook(2, false)));
    std::string error;
    ASSERT_TRUE(book->ExtractPage(0, error));
    // The extracted file is overwritten and the links are cleared. Asking again for the page that
    // is already current must neither rewrite the file nor reload its links, so both changes
    // survive.
    WriteFileAtomic(book->PagePath, "changed");
    book->LinkAreas.clear();
    ASSERT_TRUE(book->ExtractPage(0, error));
    EXPECT_EQ(ReadAll(book->PagePath), "changed");
    EXPECT_TRUE(book->LinkAreas.empty());
}

TEST_F(TavReadTest, SizeAndTitleComeFromTheSettings) {
    TtavWrite writer = SmallBook(1, false);
    writer.WidthMm = 297;
    writer.HeightMm = 210;
    writer.Title = "Landscape";
    auto book = Open(Save(writer));
    EXPECT_DOUBLE_EQ(book->PageWidth(), 297);
    EXPECT_DOUBLE_EQ(book->PageHeight(), 210);
    // Ratio is width over height, here 297 / 210, about 1.414.
    EXPECT_DOUBLE_EQ(book->Ratio(), 297.0 / 210);
    EXPECT_TRUE(book->SizeGiven());
    EXPECT_EQ(book->Title(), "Landscape");
}

TEST_F(TavReadTest, UnusableSizesFallBackToTheDefaults) {
    // The sizes tried are zero, a negative value, not-a-number, infinity, a finite but huge value,
    // and text that is not a number. Each one must be rejected in favour of the defaults.
    for (const char* size : {"0", "-5", "nan", "inf", "1e300", "abc"}) {
        SCOPED_TRACE(size);
        // The settings block is written by hand in INI form with CRLF line ends, the same form as
        // the other hand-made text in these tests.
        std::string block = std::string("[tavrin settings]\r\nwidth=") + size + "\r\nheight=" + size + "\r\n";
        // A hand-built 16-byte header. The u32 at offset 0 is the first page's offset, set to 16
        // plus the block size, which is the end of the file. The u32 at offset 12 is the settings
        // size. Everything else stays zero, so the page count at offset 4 is zero.
        std::string bytes(16, '\0');
        SetU32(bytes, 0, static_cast<std::uint32_t>(16 + block.size()));
        SetU32(bytes, 12, static_cast<std::uint32_t>(block.size()));
        auto book = Open(SaveBytes(bytes + block));
        ASSERT_TRUE(book);
        EXPECT_DOUBLE_EQ(book->PageWidth(), 210);
        EXPECT_DOUBLE_EQ(book->PageHeight(), 297);
        EXPECT_FALSE(book->SizeGiven());
        // Because the defaults replace the bad sizes, Ratio never divides by a zero or non-finite
        // height.
        EXPECT_TRUE(std::isfinite(book->Ratio()));
    }
}

// ---------------------------------------------------------------- damaged books

TEST_F(TavReadTest, DamagedBooksAreRefusedWithTheirFault) {
    std::string good;
    std::string error;
    TtavWrite writer = SmallBook(2, true);
    ASSERT_TRUE(writer.Bytes(good, error));
    // first is the first page record's offset, read from the header. record1 is that record's
    // length, read from the record's own first u32.
    const std::uint32_t first = GetU32(good, 0);
    const std::uint32_t record1 = GetU32(good, first);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* fault;
    };
    // Each case damages one field of a valid two-page book. It sets the settings size at offset
    // 12, the page count at offset 4, or the first page offset at offset 0, which must not fall
    // inside the 16-byte header. At the record, it sets the record length (at least 32), the data
    // length at first + 4, or the link count at first + 8. Messages count pages from 1, so cutting
    // the last byte reports "page 2".
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, "16-byte header"},
        {"short header", [](std::string& b) { b.resize(15); }, "16-byte header"},
        {"settings past the end", [](std::string& b) { SetU32(b, 12, 0xFFFFFF00u); }, "settings block"},
        {"too many pages", [](std::string& b) { SetU32(b, 4, 0x7FFFFFFFu); }, "cannot fit"},
        {"first page inside the header", [](std::string& b) { SetU32(b, 0, 4); }, "inside the header"},
        {"first page past the end", [](std::string& b) { SetU32(b, 0, 0xFFFFFFF0u); }, "cannot fit"},
        {"record shorter than 32", [first](std::string& b) { SetU32(b, first, 31); }, "below 32"},
        {"record length zero", [first](std::string& b) { SetU32(b, first, 0); }, "below 32"},
        {"record past the end", [first](std::string& b) { SetU32(b, first, 0xFFFFFFF0u); }, "past the end"},
        {"data longer than the record", [first, record1](std::string& b) { SetU32(b, first + 4, record1); },
         "do not fit"},
        {"links overflow", [first](std::string& b) { SetU32(b, first + 8, 0x08000000u); }, "do not fit"},
        {"links and data overflow 32 bits",
         [first](std::string& b) {
             // A large link count together with a data length of 0xFFFFFFFF would wrap in 32-bit
             // arithmetic. The reader must still report that they "do not fit" rather than accept
             // a wrapped, small total.
             SetU32(b, first + 8, 0x07FFFFFFu);
             SetU32(b, first + 4, 0xFFFFFFFFu);
         },
         "do not fit"},
        {"second record cut off", [](std::string& b) { b.resize(b.size() - 1); }, "page 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        const std::string name = SaveBytes(bytes);
        std::string message;
        EXPECT_FALSE(TtavRead::Open(name, message));
        // rfind with position 0 tests for a prefix: every message must start with "Print book
        // <path>: ".
        EXPECT_EQ(message.rfind("Print book " + name + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
}

TEST_F(TavReadTest, MissingFoldersAndPipesAreRefused) {
    std::string error;
    // A missing file, a folder and a FIFO are each refused. The FIFO also has to be refused
    // without waiting, because a plain open for reading of a FIFO blocks until some writer
    // appears, which would hang the test.
    EXPECT_FALSE(TtavRead::Open(Path("none.tav"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    EXPECT_FALSE(TtavRead::Open(dir.path().toStdString(), error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos);
    ASSERT_EQ(::mkfifo(Path("pipe.tav").c_str(), 0600), 0);
    EXPECT_FALSE(TtavRead::Open(Path("pipe.tav"), error));
    // A sparse file of 4 GiB costs no disk space and is refused by its size alone.
    std::string bytes;
    TtavWrite writer = SmallBook(1, false);
    ASSERT_TRUE(writer.Bytes(bytes, error));
    const std::string big = SaveBytes(bytes, "big.tav");
    // truncate extends the file sparsely to exactly MaxBookBytes. Because that file is refused, a
    // book of exactly MaxBookBytes is already too large.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(MaxBookBytes)), 0);
    EXPECT_FALSE(TtavRead::Open(big, error));
    EXPECT_NE(error.find("larger than 4 GiB"), std::string::npos) << error;
    ::unlink(big.c_str());
}

// Zipped page data made by hand: members of the given names and contents.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& members,
                  const std::function<void(zip_t*, zip_uint64_t)>& tweak = {}) {
    // target is an in-memory buffer source. zip_source_keep adds a reference so target survives
    // zip_close, and the finished archive can then be read back out of it.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : members) {
        // zip_source_buffer does not copy data, so the members vector has to outlive zip_close,
        // which is where the data is actually read.
        zip_source_t* s = zip_source_buffer(archive, data.data(), data.size(), 0);
        // Names ending in '/' become folders. zip_dir_add takes no source, so the buffer made for
        // such a member is freed by hand. For files, zip_file_add takes ownership of s.
        const zip_int64_t i = name.back() == '/' ? zip_dir_add(archive, name.c_str(), 0)
                                                 : zip_file_add(archive, name.c_str(), s, ZIP_FL_OVERWRITE);
        if (name.back() == '/') zip_source_free(s);
        // tweak gets each new member's index right after the member is added, so a case can change
        // that member's attributes or encryption.
        if (tweak) tweak(archive, static_cast<zip_uint64_t>(i));
    }
    // zip_close writes the archive into target. Opening target afterwards reads those bytes back
    // in 4096-byte chunks.
    zip_close(archive);
    std::string result;
    zip_source_open(target);
    char chunk[4096];
    zip_int64_t got;
    while ((got = zip_source_read(target, chunk, sizeof chunk)) > 0)
        result.append(chunk, static_cast<std::size_t>(got));
    zip_source_close(target);
    zip_source_free(target);
    return result;
}

// A one-page book whose page data is the given bytes, stored as they are.
std::string BookWithData(const std::string& data) {
    // The page data is stored unzipped, exactly as given. The reader still treats bytes that form
    // an archive as one: the hand-made zips below are read through temppage.bin, and the two cases
    // beginning with "PK" are reported as "damaged".
    TtavWrite writer;
    writer.Zipped = false;
    writer.AddPage({data, {}});
    std::string bytes, error;
    // The writer's result and error are not checked here. A failed write would surface later, when
    // Open or ExtractPage fails.
    writer.Bytes(bytes, error);
    return bytes;
}

TEST_F(TavReadTest, ZippedPagesRefuseDangerousMembers) {
    const std::string emf = PagePicture(1);
    struct Case {
        const char* what;
        std::string data;
        const char* fault; // empty: the page is read
    };
    // Only the first two cases must succeed. Absolute names and names that climb out of the
    // folder, including "a/../../evil", where "a/.." returns to the start and the next ".." leaves
    // it, must be refused. So must members named like the reader's own working files.
    const Case cases[] = {
        {"the plain member", ZipOf({{"temppage.bin", emf}}), ""},
        {"with a folder and another file", ZipOf({{"sub/", ""}, {"sub/x.txt", "x"}, {"temppage.bin", emf}}),
         ""},
        {"no temppage.bin", ZipOf({{"other.bin", emf}}), "no member temppage.bin"},
        {"absolute", ZipOf({{"/tmp/evil", "x"}, {"temppage.bin", emf}}), "leave the working folder"},
        {"dot dot", ZipOf({{"../evil", "x"}, {"temppage.bin", emf}}), "leave the working folder"},
        {"dot dot inside", ZipOf({{"a/../../evil", "x"}, {"temppage.bin", emf}}), "leave the working folder"},
        {"own file page0.emf", ZipOf({{"page0.emf", "x"}, {"temppage.bin", emf}}), "working file"},
        {"own file tavPrint.ini", ZipOf({{"tavPrint.ini", "x"}, {"temppage.bin", emf}}), "working file"},
        {"own file index 1.emf", ZipOf({{"index 1.emf", "x"}, {"temppage.bin", emf}}), "working file"},
        {"symbolic link",
         ZipOf({{"temppage.bin", emf}, {"link", "/etc/passwd"}},
               [](zip_t* a, zip_uint64_t i) {
                   // Sets the high 16 bits of member 1's Unix external attributes so that "link",
                   // whose data is a path, is marked as a symbolic link.
                   if (i == 1) zip_file_set_external_attributes(a, i, 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
               }),
         "symbolic link"},
        {"encrypted",
         ZipOf({{"temppage.bin", emf}},
               [](zip_t* a, zip_uint64_t i) { zip_file_set_encryption(a, i, ZIP_EM_TRAD_PKWARE, "secret"); }),
         "encrypted"},
        {"damaged archive", std::string("PK\x03\x04 broken"), "damaged"},
        {"just PK", std::string("PK"), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = Open(SaveBytes(BookWithData(c.data), "zip.tav"));
        ASSERT_TRUE(book);
        std::string error;
        const bool ok = book->ExtractPage(0, error);
        // On success, temppage.bin's content becomes the page file and temppage.bin itself must
        // not remain in the working folder.
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(ReadAll(book->PagePath), emf);
            EXPECT_FALSE(fs::exists(book->BookFolder() + "temppage.bin"));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
            EXPECT_NE(error.find("page 1"), std::string::npos) << error;
            // A refused page leaves no page current (CurrentPage is -1 in this freshly opened
            // book) and no page file. The checks on "evil" confirm that nothing was written
            // outside the working folder.
            EXPECT_EQ(book->CurrentPage, -1);
            EXPECT_FALSE(fs::exists(book->BookFolder() + "page0.emf"));
            EXPECT_FALSE(fs::exists(Path("evil")));
            EXPECT_FALSE(fs::exists("/tmp/evil"));
        }
    }
}

TEST_F(TavReadTest, ManyMembersAreRefused) {
    std::vector<std::pair<std::string, std::string>> members;
    // k runs from 0 to MaxZipMembers inclusive, giving MaxZipMembers + 1 empty members. With
    // temppage.bin added, the archive has MaxZipMembers + 2 members, which is over the limit.
    for (int k = 0; k <= MaxZipMembers; ++k)
        members.push_back({std::string("m").append(std::to_string(k)), ""});
    members.push_back({"temppage.bin", PagePicture(1)});
    auto book = Open(SaveBytes(BookWithData(ZipOf(members))));
    std::string error;
    EXPECT_FALSE(book->ExtractPage(0, error));
    EXPECT_NE(error.find("more than 10000 members"), std::string::npos) << error;
}

// a stale temppage.bin left in the folder never becomes the page; the other members do not stay.
TEST_F(TavReadTest, AStaleMemberNeverBecomesThePage) {
    // The archive has no temppage.bin, while a file of that name is planted in the working folder
    // first. Extraction must fail rather than take the planted file as the page, and it must
    // remove the members it did unpack, including the nested folder.
    auto book = Open(SaveBytes(BookWithData(ZipOf({{"other.bin", "new"}, {"sub/deep/x.bin", "x"}}))));
    WriteFileAtomic(book->BookFolder() + "temppage.bin", PagePicture(9));
    std::string error;
    EXPECT_FALSE(book->ExtractPage(0, error));
    EXPECT_FALSE(fs::exists(book->BookFolder() + "page0.emf"));
    EXPECT_FALSE(fs::exists(book->BookFolder() + "other.bin"));
    EXPECT_FALSE(fs::exists(book->BookFolder() + "sub"));
}

// The member with its sizes in both headers (local and central) set to `size`.
std::string WithDeclaredSize(std::string zip, std::uint32_t size) {
    // In the zip format, offset 22 of a local header and offset 24 of a central header hold the
    // uncompressed size. Only the first member's headers are changed: the local header at the
    // start of the archive and the first central header found.
    SetU32(zip, 22, size);
    const std::size_t central = zip.find("PK\x01\x02");
    if (central != std::string::npos) SetU32(zip, central + 24, size);
    return zip;
}

// Every member's header is checked before anything is unpacked, and no member gives more than its header
// says: a page that would fill the disk stops at once.
TEST_F(TavReadTest, ZippedPagesAreBoundedBeforeAndWhileUnpacking) {
    const std::string emf = PagePicture(1);
    std::string deep;
    // deep has MaxZipDepth + 1 levels, one more than the allowed depth.
    for (int k = 0; k <= MaxZipDepth; ++k) deep += "d/";
    const struct {
        const char* what;
        std::string data;
        // The 300 MiB case (300u << 20 bytes) is refused from its header alone, before anything is
        // unpacked. The case that declares 1000 bytes but holds over 1 MiB must be stopped while
        // unpacking, once the output passes the declared size.
        const char* fault;
    } cases[] = {
        {"a member declaring 300 MiB", WithDeclaredSize(ZipOf({{"temppage.bin", emf}}), 300u << 20),
         "more than 256 MiB"},
        {"a member giving more than it declares",
         WithDeclaredSize(ZipOf({{"temppage.bin", emf + std::string(1 << 20, 'x')}}), 1000), "member"},
        {"a member 65 folders deep", ZipOf({{deep + "x.bin", "x"}, {"temppage.bin", emf}}), "folders deep"},
        {"a member named like the owner record", ZipOf({{"tavPrint.pid", "1"}, {"temppage.bin", emf}}),
         "working file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = Open(SaveBytes(BookWithData(c.data), "bounded.tav"));
        ASSERT_TRUE(book);
        std::string error;
        // After any of these refusals, only tavPrint.pid and tavPrint.ini may remain in the
        // working folder.
        EXPECT_FALSE(book->ExtractPage(0, error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // Nothing but the reader's own files is left in the working folder.
        for (const auto& entry : fs::directory_iterator(book->BookFolder()))
            EXPECT_TRUE(entry.path().filename() == "tavPrint.pid" ||
                        entry.path().filename() == "tavPrint.ini")
                << entry.path();
    }
}

// The working folder holds the pages in use, not the book: the page shown before goes.
TEST_F(TavReadTest, OnlyThePagesInUseStayUnpacked) {
    auto book = Open(Save(SmallBook(3, true)));
    std::string error;
    ASSERT_TRUE(book->ExtractPage(0, error)) << error;
    const std::string first = book->PagePath;
    ASSERT_TRUE(book->ExtractPage(1, error)) << error;
    // Moving to page 1 removes page 0's file.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(book->PagePath));
    // PageFile unpacks a page without making it current and returns an empty path on failure.
    // DropPageFile removes such a file but leaves the current page's file in place.
    const std::string third = book->PageFile(2, error);
    ASSERT_FALSE(third.empty()) << error;
    book->DropPageFile(2);
    book->DropPageFile(1); // the current page stays
    EXPECT_FALSE(fs::exists(third));
    EXPECT_TRUE(fs::exists(book->PagePath));
}

// ---------------------------------------------------------------- working folder

TEST_F(TavReadTest, TheWorkingFolderIsNewPrivateAndRemovedAfterwards) {
    const std::string name = Save(SmallBook(1, true));
    std::string folder;
    {
        auto book = Open(name);
        // The folder name is kept so its removal can be checked after the book is destroyed at the
        // end of the block.
        folder = book->BookFolder();
        // The book's minute and a random tail: never a folder found by its name.
        const std::string stamp = BookFolderBase() + BookFolderStamp(name) + " ";
        EXPECT_EQ(folder.substr(0, stamp.size()), stamp);
        // Seven characters follow the space. The last is the folder's trailing slash, which
        // BookFolder() + "page0.emf" in other tests relies on, so the random tail has six
        // characters.
        EXPECT_EQ(folder.size(), stamp.size() + 7);
        struct stat st {};
        // lstat is used so that a link in place of the folder would be seen as a link rather than
        // followed. The mode must be exactly 0700.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(book->ZipPath(), folder + "tavPrint.zi_");
        EXPECT_TRUE(fs::exists(folder + "tavPrint.ini"));
        // The owner record starts with this process's number followed by a space.
        EXPECT_EQ(ReadAll(folder + "tavPrint.pid").substr(0, std::to_string(::getpid()).size() + 1),
                  std::to_string(::getpid()) + " ");
        std::string error;
        ASSERT_TRUE(book->ExtractPage(0, error));
    }
    // Destroying the reader removes its whole working folder, including the extracted page.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TavReadTest, BookFolderStampFormat) {
    const std::string name = Save(SmallBook(1, true));
    std::tm local{};
    // tm_mon counts from 0 while monthName counts from 1, so tm_mon 2 and monthName(3) name the
    // same month. tm_isdst -1 lets mktime decide on daylight saving time.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 4;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, name.c_str(), times, 0);
    const std::string month = QLocale::system().monthName(3, QLocale::ShortFormat).toStdString();
    // The stamp has the day without a leading zero, the locale's short month name, the year, and
    // the hour and minute as two digits each, joined by a hyphen.
    EXPECT_EQ(BookFolderStamp(name), "5 " + month + " 2026 07-04");
}

// two books of the same minute open at once get folders of their own.
TEST_F(TavReadTest, BooksOfTheSameMinuteGetFoldersOfTheirOwn) {
    const std::string a = Save(SmallBook(2, true), "a.tav");
    const std::string b = Save(SmallBook(3, false), "b.tav");
    // Both books get the same modification time, so their stamps are equal and only the random
    // tails can keep their folders apart.
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ::utimensat(AT_FDCWD, a.c_str(), times, 0);
    ::utimensat(AT_FDCWD, b.c_str(), times, 0);
    auto first = Open(a);
    auto second = Open(b);
    EXPECT_NE(first->BookFolder(), second->BookFolder());
    std::string error;
    ASSERT_TRUE(first->ExtractPage(0, error));
    ASSERT_TRUE(second->ExtractPage(0, error));
    // Closing the second book removes only its own folder, so the first book's page stays
    // readable.
    second.reset();
    EXPECT_TRUE(fs::exists(first->PagePath));
    EXPECT_EQ(ReadAll(first->PagePath), PagePicture(1));
}

// What others planted under the working folders' base is never followed: a link named like a working
// folder, a link among the folders, the base itself a link.
TEST_F(TavReadTest, PlantedLinksAroundTheWorkingFoldersAreNeverFollowed) {
    const std::string name = Save(SmallBook(1, true));
    const std::string victim = Path("victim/");
    ForceFolders(victim);
    WriteFileAtomic(victim + "keep.txt", "mine");
    const std::string base = BookFolderBase();
    ForceFolders(base);
    const std::string stamp = base + BookFolderStamp(name);
    // A link to victim is planted under the bare stamp name, and another link named "other" sits
    // among the folders. The reader must make a new folder of its own beside them.
    ASSERT_EQ(::symlink(victim.c_str(), stamp.c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), (base + "other").c_str()), 0);
    {
        auto book = Open(name);
        ASSERT_TRUE(book);
        EXPECT_NE(book->BookFolder(), stamp + "/");
        std::string error;
        ASSERT_TRUE(book->ExtractPage(0, error));
    }
    // After the reader closes, victim's file and the planted link are both untouched, so removing
    // the working folder did not go through either link.
    EXPECT_EQ(ReadAll(victim + "keep.txt"), "mine");
    EXPECT_FALSE(fs::is_empty(victim));
    EXPECT_TRUE(fs::is_symlink(stamp));
    ::unlink(stamp.c_str());
    ::unlink((base + "other").c_str());

    // The base a link to another folder: no working folder is made there.
    const std::string moved = Path("moved-base");
    // Names are given without the trailing slash so that rename and symlink act on the base entry
    // itself rather than on what it points to.
    fs::rename(WithoutTrailingSlash(base), moved);
    ASSERT_EQ(::symlink(victim.c_str(), WithoutTrailingSlash(base).c_str()), 0);
    std::string error;
    EXPECT_FALSE(TtavRead::Open(name, error));
    // When the base is a link, Open refuses the book, and victim must still hold only keep.txt
    // afterwards.
    EXPECT_NE(error.find("not a folder of this user"), std::string::npos) << error;
    ::unlink(WithoutTrailingSlash(base).c_str());
    fs::rename(moved, WithoutTrailingSlash(base));
    EXPECT_EQ(fs::directory_iterator(victim)->path().filename(), "keep.txt");
}

// The working folders of readers whose process has ended go when the next book opens; those of running
// processes stay, and so does a folder without an owner record made within the hour.
TEST_F(TavReadTest, WorkingFoldersOfEndedProcessesAreRemoved) {
    const std::string name = Save(SmallBook(1, true));
    const std::string base = BookFolderBase();
    ForceFolders(base);
    // The child exits at once and is reaped, so its number belongs to a process that has ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0); // a process number that has ended
    const struct {
        const char* folder;
        std::string owner; // empty: no owner record
        bool stays;
    } cases[] = {
        {"ended", std::to_string(child) + " 0\n", false},
        {"running", std::to_string(::getppid()) + " 0\n", true},
        {"reused number", std::to_string(::getpid()) + " 1\n", false}, // this process, another start
        {"young, no record", "", true},
        {"garbage record", "none", false},
    };
    for (const auto& c : cases) {
        // Each folder gets a nested subfolder and file, so removal must be recursive.
        ForceFolders(base + c.folder + "/deep/");
        WriteFileAtomic(base + c.folder + "/deep/page0.emf", "x");
        if (!c.owner.empty()) WriteFileAtomic(base + c.folder + "/tavPrint.pid", c.owner);
    }
    // The link points at "ended". When that folder goes, the link itself must stay, now dangling,
    // showing that cleanup neither follows nor deletes links.
    ASSERT_EQ(::symlink((base + "ended").c_str(), (base + "link").c_str()), 0);
    auto book = Open(name);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(base + c.folder), c.stays) << c.folder;
    EXPECT_TRUE(fs::is_symlink(base + "link"));
    EXPECT_TRUE(fs::exists(book->BookFolder()));
    ::unlink((base + "link").c_str());
    for (const auto& c : cases) fs::remove_all(base + c.folder);
}

// The side files are new files renamed over their names: a link there is replaced, never written through;
// a file that does not hold what the index gives (of any size) is written anew, never trusted.
TEST_F(TavReadTest, SideFilesAreNeverWrittenThroughALinkNorTrusted) {
    const std::string name = Save(SmallBook(2, false), "a.tav");
    const std::string victim = Path("victim.txt");
    const struct {
        const char* what;
        std::function<void(const std::string& tre)> plant;
        bool used; // the file found is used as it stands
    } cases[] = {
        {"a link to another file", [&](const std::string& tre) { ::symlink(victim.c_str(), tre.c_str()); },
         false},
        {"a dangling link", [&](const std::string& tre) { ::symlink(Path("nowhere").c_str(), tre.c_str()); },
         false},
        {"100 MB of lines",
         [](const std::string& tre) {
             // The file is written and then extended with truncate to 100 MiB (100 << 20 bytes).
             // It is large but does not hold the index text, so it must be written anew.
             WriteFileAtomic(tre, "x\r\n");
             ::truncate(tre.c_str(), 100 << 20);
         },
         false},
        {"newer, other text",
         [](const std::string& tre) { WriteFileAtomic(tre, "Other\r\n\tentry,  Page 9\r\n"); }, false},
        {"the right text", [](const std::string&) {}, true},
    };
    std::string right;
    {
        auto book = Open(name);
        // The expected index text comes from a first reader, which also writes a.tre beside a.tav
        // for the later cases to replace.
        right = book->TreeText();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // victim is reset each round so that every case checks on its own that nothing was written
        // through a link.
        WriteFileAtomic(victim, "precious");
        const std::string tre = Path("a.tre");
        ::unlink(tre.c_str());
        if (!c.used)
            c.plant(tre);
        else
            WriteFileAtomic(tre, right);
        auto book = Open(name);
        std::string out, error;
        ASSERT_TRUE(book->MakeTreeFile(out, error)) << error;
        EXPECT_EQ(out, tre);
        // SideFilesWritten is false only when the existing a.tre already held the right text.
        // Every other case must replace the file with a new one holding that text.
        EXPECT_EQ(book->SideFilesWritten(), !c.used);
        EXPECT_FALSE(fs::is_symlink(tre));
        EXPECT_EQ(ReadAll(tre), right);
        EXPECT_EQ(ReadAll(victim), "precious");
    }
}

} // namespace
