// Tests of the file and folder utilities: listing, emptying, dates, sizes and copying when newer.
#include "printbook/FileUtilities.h"

#include "foundation/Folders.h"
#include "foundation/Messages.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Only the message text is recorded here; captions are ignored.
class FileUtilitiesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<std::string> messages;

    void SetUp() override {
        SetAppMessageHandler(
            [this](const std::string& text, const std::string&) { messages.push_back(text); });
    }
    void TearDown() override { SetAppMessageHandler(nullptr); }

    std::string Root() const { return dir.path().toStdString() + "/"; }
    std::string Path(const std::string& name) const { return Root() + name; }

    // The default contents "x" give each file one byte when its contents do not matter.
    std::string Write(const std::string& name, const std::string& contents = "x") const {
        fs::create_directories(fs::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << contents;
        return Path(name);
    }

    // The whole file byte for byte; an unopenable file gives an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Sets a file's modification time to a local date and time.
    static void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        // A value of -1 lets mktime decide whether daylight saving applies on that date.
        local.tm_isdst = -1;
        // The access and modification times are both set to the same local time; flag 0 follows
        // symbolic links.
        const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
};

TEST_F(FileUtilitiesTest, ListFilesByExtensionInListOrder) {
    Write("b.ini");
    Write("a.txt");
    Write("c.INI");
    Write(".hidden.ini");
    Write("notes.ini.bak");
    Write("Makefile");
    fs::create_directories(Path("folder.ini"));
    std::vector<std::string> list;
    // Extensions are matched without regard to case, and results come in the order the extensions
    // are listed. Hidden files, "notes.ini.bak" and the folder named "folder.ini" are left out.
    EXPECT_TRUE(ListFiles(Root(), "*", "ini, txt", true, list));
    EXPECT_EQ(list, (std::vector<std::string>{"b.ini", "c.INI", "a.txt"}));
    // A folder without a trailing slash is accepted, and full paths are returned.
    EXPECT_TRUE(ListFilesFull(dir.path().toStdString(), "txt", list));
    EXPECT_EQ(list, (std::vector<std::string>{Path("a.txt")}));
    EXPECT_TRUE(ListFileNames(Root(), "*", list));
    // Every visible file is listed, sorted without regard to case, so Makefile comes between c.INI
    // and notes.ini.bak.
    EXPECT_EQ(list, (std::vector<std::string>{"a.txt", "b.ini", "c.INI", "Makefile", "notes.ini.bak"}));
    // "?" matches one-character stems only.
    EXPECT_TRUE(ListFiles(Root(), "?", "ini", true, list));
    EXPECT_EQ(list, (std::vector<std::string>{"b.ini", "c.INI"}));
    // No match gives false and leaves the list empty.
    EXPECT_FALSE(ListFiles(Root(), "*", "emf", true, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(ListFileNames(Path("missing"), "*", list));
}

TEST_F(FileUtilitiesTest, FirstFileWithExtensionIncludesHiddenEntries) {
    Write("b.ini");
    Write(".a.ini");
    // Unlike the listings above, hidden files count here.
    EXPECT_EQ(FirstFileWithExtension(dir.path().toStdString(), "ini"), Path(".a.ini"));
    // An empty string means no file has the extension.
    EXPECT_EQ(FirstFileWithExtension(Root(), "tav"), "");
}

TEST_F(FileUtilitiesTest, ListSubfolders) {
    fs::create_directories(Path("Beta"));
    fs::create_directories(Path("alpha/inner"));
    fs::create_directories(Path(".hidden"));
    Write("file");
    fs::create_directory_symlink(Path("alpha"), Path("link"));
    // The list is cleared first, so the stale entry must not survive.
    std::vector<std::string> list{"stale"};
    EXPECT_TRUE(ListSubfolders(Root(), list, false));
    // Hidden folders, files and the link to a folder are left out, and names are sorted without
    // regard to case.
    EXPECT_EQ(list, (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_TRUE(ListSubfolders(Root(), list, true));
    EXPECT_EQ(list, (std::vector<std::string>{Path("alpha"), Path("Beta")}));
    // A folder with no subfolders gives false and an empty list.
    EXPECT_FALSE(ListSubfolders(Path("Beta"), list, true));
    EXPECT_TRUE(list.empty());
}

TEST_F(FileUtilitiesTest, EmptyFolderRemovesTheTreeButNotTheFolder) {
    Write("tree/a.txt");
    Write("tree/one/two/three/deep.txt");
    Write("tree/one/.hidden");
    Write("tree/Makefile");
    Write("outside/keep.txt");
    fs::create_directory_symlink(Path("outside"), Path("tree/one/link"));
    EmptyFolder(Path("tree"));
    EXPECT_TRUE(fs::is_directory(Path("tree")));
    EXPECT_TRUE(fs::is_empty(Path("tree")));
    // The link is removed rather than followed, so the folder it points to keeps its file.
    EXPECT_TRUE(fs::exists(Path("outside/keep.txt"))); // a link is removed, not followed
    EXPECT_TRUE(messages.empty());
    // A missing folder and a relative name are only passed in to show that the call returns.
    EmptyFolder(Path("missing"));
    EmptyFolder("relative");
}

TEST_F(FileUtilitiesTest, DatesAndSizes) {
    const std::string file = Write("dated.txt", "12345");
    SetLocalTime(file, 2004, 3, 3, 14, 5);
    // The whole part is the day number the test expects for 3 Mar 2004; the fraction is 14:05 as a
    // share of a day, 845 / 1440 ≈ 0.587.
    EXPECT_NEAR(FileDateSerial(file), 38049 + (14 * 60 + 5) / 1440.0, 1e-9);
    // The month names and the am/pm text depend on the system language, so they are checked only
    // under English or C.
    if (QLocale::system().language() == QLocale::English || QLocale::system().language() == QLocale::C) {
        EXPECT_EQ(FileDateText(file, 0), "2:05 pm 3 Mar 2004");
        EXPECT_EQ(FileDateText(file, 1), "3 Mar 2004");
        EXPECT_EQ(FileDateText(file, 2), "3 March 2004");
        SetLocalTime(file, 2010, 12, 25, 0, 30);
        EXPECT_EQ(FileDateText(file, 0), "12:30 am 25 Dec 2010");
    }
    EXPECT_EQ(FileDateText(Path("missing"), 0), "");
    EXPECT_EQ(FileDateText("none", 1), "");
    EXPECT_EQ(FileDateSerial(Path("missing")), 0);
    EXPECT_EQ(FileSizeOf(file), 5);
    EXPECT_EQ(FileSizeOf(Path("missing")), 0);
    // A folder's size is reported as 0, like a missing file's.
    EXPECT_EQ(FileSizeOf(Root()), 0);
}

TEST_F(FileUtilitiesTest, CopyIfNewerNeverCopiesAFileOntoItself) {
    const std::string source = Write("Data.ini", "source");
    // A target that differs from the source only in case is refused, and nothing is written.
    EXPECT_FALSE(CopyIfNewer(source, Path("DATA.INI")));
    EXPECT_FALSE(fs::exists(Path("DATA.INI")));
    EXPECT_FALSE(CopyIfNewer(Path("missing"), Path("target")));
    EXPECT_FALSE(fs::exists(Path("target")));
}

TEST_F(FileUtilitiesTest, CopyIfNewerReplacesOnlyOlderTargets) {
    const std::string source = Write("src/data.ini", "new contents");
    ::chmod(source.c_str(), 0400);
    SetLocalTime(source, 2020, 5, 1, 12, 0);
    // A missing target and its folder are created.
    EXPECT_TRUE(CopyIfNewer(source, Path("dst/deep/data.ini")));
    EXPECT_EQ(Read(Path("dst/deep/data.ini")), "new contents");
    // An older target is replaced and marked archive (writable by its owner).
    const std::string target = Write("dst/data.ini", "old contents");
    SetLocalTime(target, 2019, 1, 1, 0, 0);
    EXPECT_TRUE(CopyIfNewer(source, target));
    EXPECT_EQ(Read(target), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The copy is writable by its owner even though the source is read-only.
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
    // The copy has the source's time, so a second call finds nothing newer.
    EXPECT_FALSE(CopyIfNewer(source, target));
    // A target of the same time is left alone.
    std::ofstream(target, std::ios::binary) << "edited";
    SetLocalTime(target, 2020, 5, 1, 12, 0);
    // Equal times are not newer, so the edited target stays even though its contents differ.
    EXPECT_FALSE(CopyIfNewer(source, target));
    EXPECT_EQ(Read(target), "edited");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileUtilitiesTest, CopyIfNewerTakesRelativeNamesFromTheProgramFolder) {
    StartLibraryLayer(Path("program/"));
    const std::string source = Write("program/books/a.tav", "book");
    const fs::path savedCwd = fs::current_path();
    // At "/", a name resolved from the current folder would not land in the program folder.
    fs::current_path("/"); // relative names must not depend on the current folder
    EXPECT_TRUE(CopyIfNewer(source, "copies/a.tav"));
    // "<base>" is expanded to the program folder too, so both forms end up under program/.
    EXPECT_TRUE(CopyIfNewer(source, "<base>macro/a.tav"));
    EXPECT_TRUE(CopyIfNewer(source, "plain.tav"));
    fs::current_path(savedCwd);
    StartLibraryLayer();
    EXPECT_EQ(Read(Path("program/copies/a.tav")), "book");
    EXPECT_EQ(Read(Path("program/macro/a.tav")), "book");
    EXPECT_EQ(Read(Path("program/plain.tav")), "book");
}

} // namespace
