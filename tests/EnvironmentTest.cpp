// Tests of the environment: program and library folders, "tempdir.txt", special folders,
// folder macros, file operations and their reports, the registry stand-in and InitOS.
#include "TestSupport.h"
#include "foundation/FileHandles.h"
#include "foundation/Folders.h"
#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "foundation/Registry.h"
#include "foundation/Tos.h"
#include "foundation/UiLocale.h"
#include "foundation/Utilities.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One report caught by the handler that SetUp installs, kept with its caption so a test can check
// both the text and the title it was shown under.
struct Message {
    std::string text;
    std::string caption;
};

// Each test gets a fresh temporary folder, with the XDG data and config variables pointed into it,
// and records every message shown. TearDown puts back the current folder and restarts the library
// layer from the test program's own folder, so a test that started it elsewhere does not leak into
// the next one.
class EnvironmentTest : public ::testing::Test {
protected:
    // Every path the tests write lies under this folder, which is removed with its contents when
    // the fixture is destroyed.
    QTemporaryDir dir;
    SavedVariable savedData{"XDG_DATA_HOME"};
    SavedVariable savedConfig{"XDG_CONFIG_HOME"};
    // Filled by the handler from SetUp in the order the code under test reports; tests that expect
    // silence check that it is still empty.
    std::vector<Message> messages;
    // Taken when the fixture is built, before any test changes folders, because several tests move
    // into the temporary folder that is later deleted.
    std::string savedCwd = std::filesystem::current_path().string();

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        // The lambda captures this, so TearDown clears the handler before the fixture and its
        // message list go away.
        SetAppMessageHandler([this](const std::string& text, const std::string& caption) {
            messages.push_back({text, caption});
        });
        // InitOS keeps its first result (InitOsMakesTheProductFolders checks that a later call
        // returns the same object), so it is released here and each test builds a new one from its
        // own XDG values.
        ReleaseOS();
    }

    void TearDown() override {
        ReleaseOS();
        SetAppMessageHandler(nullptr);
        // Restored before the temporary folder is deleted, so later tests do not run inside a
        // folder that no longer exists.
        std::filesystem::current_path(savedCwd);
        // Without an argument the layer starts again from this test program's folder, undoing
        // tests that start it from a folder under the temporary one.
        StartLibraryLayer();
    }

    // Always ends in a slash, so Path can simply append a relative name.
    std::string Root() const { return dir.path().toStdString() + "/"; }
    std::string Path(const std::string& name) const { return Root() + name; }

    // Makes any missing parent folders first and writes in binary mode, so "\r\n" endings reach
    // the file exactly as given; returns the full path.
    std::string Write(const std::string& name, const std::string& contents) const {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << contents;
        return Path(name);
    }

    // Returns the whole file byte for byte; a file that cannot be opened gives an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // QDir::tempPath has no trailing slash, so the expectations add "/" themselves.
    static std::string SystemTemp() { return QDir::tempPath().toStdString(); }
};

TEST_F(EnvironmentTest, ProgramFolderIsThePathUpToItsLastSlash) {
    // The slash is kept: "/vantor" gives "/", not an empty string.
    EXPECT_EQ(ProgramDirOf("/vantor"), "/");
    EXPECT_EQ(ProgramDirOf("/usr/bin/vantor"), "/usr/bin/");
    const std::string& programDir = ProgramDir();
    ASSERT_FALSE(programDir.empty());
    EXPECT_EQ(programDir.back(), '/');
    // The running test binary lies in ProgramDir, which shows the folder is taken from the program
    // itself.
    EXPECT_TRUE(FileExistsNotNone(programDir + "vantor_tests"));
    // With no tempdir.txt beside the program, the configuration folder is the program folder and
    // the temp folder stays empty, so LibraryTempFolder falls back to the system temp folder.
    EXPECT_EQ(LibConfigDir(), programDir);
    EXPECT_EQ(LibTempDir(), "");
    EXPECT_EQ(LibraryTempFolder(), SystemTemp() + "/");
}

TEST_F(EnvironmentTest, OneLineTempDirFileNamesBothFolders) {
    const std::string program = Path("program/");
    // The temporary folder's own name keeps the folders made under the system temp folder apart
    // from those of other runs.
    const std::string unique = NameOf(dir.path().toStdString());
    // A single line is macro-expanded and loses its "\r\n"; the configuration folder becomes a
    // "config/" sibling of the last folder. For example, with /tmp and a name abc, the line gives
    // /tmp/abc/work/ and /tmp/abc/config/.
    Write("program/tempdir.txt", "<tempdir>/" + unique + "/work/\r\n");
    StartLibraryLayer(program);
    EXPECT_EQ(LibTempDir(), SystemTemp() + "/" + unique + "/work/");
    EXPECT_EQ(LibConfigDir(), SystemTemp() + "/" + unique + "/config/");
    EXPECT_TRUE(FolderExists(LibTempDir()));
    EXPECT_TRUE(FolderExists(LibConfigDir()));
    EXPECT_EQ(LibraryTempFolder(), LibTempDir());
    EXPECT_EQ(ProgramDir(), program);
}

TEST_F(EnvironmentTest, TheSecondLineIsTakenWithoutExpansion) {
    // The unexpanded second line is a relative name, so the current folder decides where it is
    // made; moving here keeps it inside the temporary folder.
    std::filesystem::current_path(Root());
    Write("program/tempdir.txt", "<base>temp\n<base>config\n");
    StartLibraryLayer(Path("program"));
    // "<base>" expands to the program folder with its slash, and a slash is added at the end.
    EXPECT_EQ(LibTempDir(), Path("program/temp/"));
    EXPECT_EQ(LibConfigDir(), "<base>config/"); // a relative folder, made in the current folder
    EXPECT_TRUE(FolderExists(Path("<base>config")));
}

TEST_F(EnvironmentTest, ATempDirFileNamingAnImpossibleFolderIsIgnored) {
    // A file where a folder is needed makes every folder below it impossible to create.
    Write("blocker", "a file where a folder should be");
    Write("program/tempdir.txt", Path("blocker/temp") + "\n");
    StartLibraryLayer(Path("program/"));
    // When the first line cannot be used, the whole file is ignored and both folders fall back as
    // if there were no tempdir.txt.
    EXPECT_EQ(LibTempDir(), "");
    EXPECT_EQ(LibConfigDir(), Path("program/"));
    EXPECT_EQ(LibraryTempFolder(), SystemTemp() + "/");
    // A usable first line with an impossible second line keeps the configuration folder.
    Write("program/tempdir.txt", Path("temp") + "\n" + Path("blocker/config") + "\n");
    StartLibraryLayer(Path("program/"));
    EXPECT_EQ(LibTempDir(), Path("temp/"));
    EXPECT_EQ(LibConfigDir(), Path("program/"));
}

TEST_F(EnvironmentTest, FolderMacrosExpand) {
    const std::string temp = SystemTemp();
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"<tempdir>/x", temp + "/x"},
        {"<TempDir>x", temp + "/x"},
        {"<appdata>/a", Path("data") + "/a"},
        {"<appdata>a", Path("data") + "/a"},
        {"<windisk>/temp", "/temp"},
        {"<windisk>temp", "/temp"},
        {"<base>f", ProgramDir() + "f"},
        {"<configdir>c", LibConfigDir() + "c"},
        {"<unknown>/rest", "/rest"},
        {"plain/<base>", "plain/<base>"},
        {"<open", "<open"},
    };
    // Printing the case's path identifies which of the cases failed.
    for (const auto& c : cases) EXPECT_EQ(ExpandFolderMacros(c.path), c.expected) << c.path;
}

TEST_F(EnvironmentTest, SpecialFolders) {
    EXPECT_EQ(GetSpecialFolder(26), Path("data") + "/");
    EXPECT_EQ(GetSpecialFolder(7), Path("config") + "/autostart/");
    EXPECT_EQ(GetSpecialFolder(36), "/");
    EXPECT_EQ(GetSpecialFolder(37), "/usr/lib/");
    // Any number without its own folder, even a large one, falls back to the system temp folder
    // with a slash.
    EXPECT_EQ(GetSpecialFolder(99), SystemTemp() + "/");
    EXPECT_EQ(GetSpecialFolder(12345), SystemTemp() + "/");
    const std::string data = ShippedDataDir();
    ASSERT_EQ(data.back(), '/');
    // Number 38 is the parent of the shipped data folder. For example, "/x/share/vantor/" gives
    // rfind('/', size-2) at the slash before "vantor", so the result is "/x/share/".
    EXPECT_EQ(GetSpecialFolder(38), data.substr(0, data.rfind('/', data.size() - 2) + 1));
    EXPECT_EQ(RegistryFileName(), Path("config") + "/Qor/registry.ini");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);
    const std::string home = std::getenv("HOME");
    // With both variables unusable, the folders come from HOME; a slash is added only when HOME
    // does not already end in one.
    EXPECT_EQ(GetSpecialFolder(26), home + (home.back() == '/' ? "" : "/") + ".local/share/");
    EXPECT_EQ(GetSpecialFolder(7), home + (home.back() == '/' ? "" : "/") + ".config/autostart/");
}

// The shipped data is found from the program's own prefix, as cmake --install and the package lay it out;
// the source tree's data serves only the programs of the build tree.
TEST_F(EnvironmentTest, ShippedDataIsFoundFromTheProgramsPrefix) {
    // A data file under share/vantor beside the prefix's bin folder is what lets the data folder
    // be found there.
    Write("prefix/share/vantor/timezone.ini", "[GMT]\n");
    std::filesystem::create_directories(Path("prefix/bin"));
    EXPECT_EQ(ShippedDataDirFor(Path("prefix/bin/")), Path("prefix/share/vantor/"));
    StartLibraryLayer(Path("prefix/bin/"));
    EXPECT_EQ(ShippedDataDir(), Path("prefix/share/vantor/"));
    EXPECT_EQ(GetSpecialFolder(38), Path("prefix/share/"));

    std::filesystem::create_directories(Path("elsewhere/bin"));
    // A prefix that has no data still gets a path of the prefix form, never the source tree's
    // folder.
    const std::string missing = ShippedDataDirFor(Path("elsewhere/bin/"));
    EXPECT_NE(missing, VANTOR_SOURCE_DATA_DIR);
    EXPECT_TRUE(missing.ends_with("/share/vantor/")) << missing;

    StartLibraryLayer(); // this test program, inside the build tree
    EXPECT_EQ(ShippedDataDir(), VANTOR_SOURCE_DATA_DIR);
    // The source data folder loses its trailing slash first, so FolderOf returns its parent folder
    // rather than the folder itself.
    EXPECT_EQ(
        GetSpecialFolder(38),
        FolderOf(
            std::string(VANTOR_SOURCE_DATA_DIR).substr(0, std::string(VANTOR_SOURCE_DATA_DIR).size() - 1)));
}

TEST_F(EnvironmentTest, FileExistsNotNone) {
    // Moving here makes the relative names "none" and "file" refer to the files written below.
    std::filesystem::current_path(Root());
    Write("none", "a file called none");
    Write("file", "x");
    // Only the bare relative name "none" is refused; the full path to a file of that name is
    // accepted.
    EXPECT_FALSE(FileExistsNotNone("none"));
    EXPECT_FALSE(FileExistsNotNone(""));
    EXPECT_TRUE(FileExistsNotNone("file"));
    EXPECT_TRUE(FileExistsNotNone(Path("none")));
    // Folders are not files here, and FolderExists refuses files just as FileExistsNotNone refuses
    // folders.
    EXPECT_FALSE(FileExistsNotNone(Root()));
    EXPECT_TRUE(FolderExists(Root()));
    EXPECT_FALSE(FolderExists(Path("file")));
    EXPECT_FALSE(FolderExists(""));
}

TEST_F(EnvironmentTest, ForceFoldersMakesEveryMissingFolder) {
    // Every missing level is made, and a trailing slash is optional; an existing folder or "/"
    // still succeeds.
    EXPECT_TRUE(ForceFolders(Path("a/b/c/")));
    EXPECT_TRUE(FolderExists(Path("a/b/c")));
    EXPECT_TRUE(ForceFolders(Path("a/b/c")));
    EXPECT_TRUE(ForceFolders("/"));
    EXPECT_FALSE(ForceFolders(""));
    Write("file", "x");
    // A file in the way fails, whether it stands where a parent folder should be or where the
    // folder itself should be.
    EXPECT_FALSE(ForceFolders(Path("file/sub")));
    EXPECT_FALSE(ForceFolders(Path("file")));
}

TEST_F(EnvironmentTest, PathUsable) {
    Write("sub/existing.txt", "x");
    // Only the parent folder has to exist; the file itself may be missing.
    EXPECT_TRUE(PathUsable(Path("sub/x.x")));
    EXPECT_TRUE(PathUsable(Path("sub/existing.txt")));
    EXPECT_FALSE(PathUsable(Path("missing/x.x")));
    // Relative and empty names are refused even though relative names could be resolved.
    EXPECT_FALSE(PathUsable("relative/x.x"));
    EXPECT_FALSE(PathUsable(""));
}

TEST_F(EnvironmentTest, DeletingReportsOnlyFailures) {
    const std::string file = Write("doomed", "x");
    // A missing file gives false but shows no message; only a real failure is reported.
    EXPECT_FALSE(DeleteFileReport(Path("missing")));
    EXPECT_TRUE(DeleteFileReport(file));
    EXPECT_FALSE(FileExistsNotNone(file));
    EXPECT_TRUE(messages.empty());
    // A file of the kernel's own file system cannot be deleted, not even by root.
    ASSERT_TRUE(FileExistsNotNone("/proc/version"));
    EXPECT_FALSE(DeleteFileReport("/proc/version"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Delete file failed: /proc/version");
    EXPECT_EQ(messages[0].caption, "Qor");
    const Tos& os = InitOS("");
    // With the flag set, a missing file counts as success; with it clear, the failure is silent,
    // and with it set the failure is reported.
    EXPECT_TRUE(os.DeleteFileReport(Path("missing"), true));
    EXPECT_FALSE(os.DeleteFileReport("/proc/version", false));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(os.DeleteFileReport("/proc/version", true));
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(EnvironmentTest, WithoutAHandlerMessagesGoToStandardError) {
    SetAppMessageHandler(nullptr);
    testing::internal::CaptureStderr();
    ShowAppMessage("something failed");
    // Without a handler the message goes to standard error, prefixed with the caption "Qor".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Qor: something failed\n");
}

TEST_F(EnvironmentTest, LowLevelFileHandles) {
    // Opening a file that does not exist gives -1.
    EXPECT_EQ(FileOpenRead(Path("missing")), -1);
    const int created = FileCreate(Path("f.bin"));
    ASSERT_GE(created, 0);
    EXPECT_TRUE(FileWrite(created, "abcdef", 6));
    EXPECT_TRUE(FileSeek(created, 2));
    EXPECT_EQ(FileSize(created), 6);
    EXPECT_EQ(FilePosition(created), 2);
    // A negative position is refused.
    EXPECT_FALSE(FileSeek(created, -1));
    char buffer[8] = {};
    // Only the bytes after position 2 remain: 6 - 2 = 4 of the 8 requested.
    EXPECT_EQ(FileRead(created, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    FileClose(created);
    // Opening for read and write starts at position 0 and does not truncate, so one byte written
    // over "a" gives "Xbcdef".
    const int again = FileOpenReadWrite(Path("f.bin"));
    ASSERT_GE(again, 0);
    EXPECT_EQ(FilePosition(again), 0);
    EXPECT_TRUE(FileWrite(again, "X", 1));
    FileClose(again);
    EXPECT_EQ(Read(Path("f.bin")), "Xbcdef");
    // Opening for read and write also creates a missing file.
    const int fresh = FileOpenReadWrite(Path("new.bin"));
    EXPECT_GE(fresh, 0);
    FileClose(fresh);
    EXPECT_TRUE(FileExistsNotNone(Path("new.bin")));
    // Creating an existing file truncates it to zero length.
    const int truncated = FileCreate(Path("f.bin"));
    EXPECT_EQ(FileSize(truncated), 0);
    FileClose(truncated);
}

TEST_F(EnvironmentTest, RegistryKeysKeepTheirValues) {
    RegistryKey key;
    // Without the create flag, a key that does not exist cannot be opened.
    EXPECT_FALSE(key.OpenKey("Software\\Qor\\Test", false));
    ASSERT_TRUE(key.OpenKey("Software\\Qor\\Test", true));
    const std::string longValue(600, 'p');
    EXPECT_TRUE(key.WriteString("directory", "/some/where/"));
    EXPECT_TRUE(key.WriteString("long", longValue));
    // Value names are matched without regard to case, so this replaces "directory" rather than
    // adding a second value.
    EXPECT_TRUE(key.WriteString("Directory", "/changed/"));
    RegistryKey other;
    // Key paths are matched without regard to case too, and a second object sees the values the
    // first one wrote.
    ASSERT_TRUE(other.OpenKey("software\\qor\\test", false));
    EXPECT_EQ(other.ReadString("DIRECTORY"), "/changed/");
    EXPECT_EQ(other.ReadString("long"), longValue);
    EXPECT_TRUE(other.ValueExists("long"));
    EXPECT_FALSE(other.ValueExists("missing"));
    EXPECT_EQ(other.ReadString("missing"), "");
    // Opening another key on the same object switches to it; that key's values are separate.
    ASSERT_TRUE(other.OpenKey("Software\\Qor\\Other", true));
    EXPECT_EQ(other.ReadString("directory"), "");
    other.CloseKey();
    // After CloseKey, writes fail and reads give an empty string.
    EXPECT_FALSE(other.WriteString("directory", "x"));
    EXPECT_EQ(other.ReadString("long"), "");
}

// Another program's data, comments, lines of no known form and long values stay byte for byte; a value
// written unchanged writes nothing; a changed value changes its own line alone.
TEST_F(EnvironmentTest, RegistryKeepsWhatItDoesNotOwnByteForByte) {
    // A value tens of thousands of bytes long, to show that long lines are kept whole.
    const std::string longValue(70003, 'L');
    const std::string head =
        "orphan=before any section\r\n; a comment\r\n[Software\\Other]\r\nbig=" + longValue +
        "\r\nno equals sign here\r\n\r\n[Software\\Qor\\Test]\r\ndirectory=/old/\r\n";
    const std::string tail = "[Software\\Trailing]\r\n! bang comment\r\nlast=line without an ending";
    const std::string file = Write("config/Qor/registry.ini", head + tail);
    // The inode and the nanosecond modification time, taken before and after, show whether the
    // file was replaced or written.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    RegistryKey key;
    ASSERT_TRUE(key.OpenKey("Software\\Qor\\Test", false));
    EXPECT_TRUE(key.WriteString("directory", "/old/")); // unchanged: not written
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // An equal value leaves the file untouched: it is not replaced and its time does not change.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Only the value's bytes change; the line keeps its "\r\n" ending.
    EXPECT_TRUE(key.WriteString("directory", "/new/")); // the line changes, its ending stays
    std::string expected = head;
    expected.replace(expected.find("/old/"), 5, "/new/");
    EXPECT_EQ(Read(file), expected + tail);
    EXPECT_TRUE(key.WriteString("added", "1")); // after the key's last value
    // The new value goes right after the key's last line, which is 7 bytes long as "/new/\r\n",
    // and is written with a plain "\n" while the older lines keep "\r\n".
    expected.replace(expected.find("/new/\r\n") + 7, 0, "added=1\n");
    EXPECT_EQ(Read(file), expected + tail);
    ASSERT_TRUE(key.OpenKey("Software\\Qor\\New", true));
    EXPECT_TRUE(key.WriteString("v", "2")); // a new key at the end, after the unended last line
    // The last line had no ending, so a "\n" is added before the new section, which goes at the
    // very end of the file.
    EXPECT_EQ(Read(file), expected + tail + "\n[Software\\Qor\\New]\nv=2\n");

    ASSERT_TRUE(key.OpenKey("Software\\Other", false));
    EXPECT_EQ(key.ReadString("big"), longValue);
    EXPECT_TRUE(messages.empty());
}

TEST_F(EnvironmentTest, InitOsMakesTheProductFolders) {
    const Tos& os = InitOS("Product");
    // The product's folders lie under the XDG data folder, in Qor/ followed by the product name.
    const std::string product = Path("data") + "/Qor/Product/";
    EXPECT_EQ(os.TempDataDir, product + "Temporary data/");
    EXPECT_EQ(os.ConfigDir, product + "Configuration/");
    EXPECT_TRUE(FolderExists(os.TempDataDir));
    EXPECT_TRUE(FolderExists(os.ConfigDir));
    EXPECT_EQ(os.AppDataDir, Path("data") + "/");
    EXPECT_EQ(os.SystemTempDir, SystemTemp() + "/");
    // The version number is fixed here; ScreenAndSystem expects the same value from OsVersion.
    EXPECT_EQ(os.OsVersion, 90);
    EXPECT_EQ(os.ProgramDir, ProgramDir());
    ASSERT_NE(os.Key, nullptr);
    EXPECT_EQ(os.Key->ReadString("base directory"), ProgramDir());
    // The program folder is stored in the registry file under the product's key.
    EXPECT_EQ(
        IniReadString(Path("config") + "/Qor/registry.ini", "Software\\Qor\\Product", "base directory", ""),
        ProgramDir());
    EXPECT_EQ(&InitOS("Another"), &os); // later calls change nothing
    EXPECT_TRUE(messages.empty());
}

TEST_F(EnvironmentTest, InitOsWithoutANameKeepsTheProgramFolder) {
    const Tos& os = InitOS("");
    // The first call wins: naming a product afterwards changes nothing.
    InitOS("Product");
    EXPECT_EQ(os.TempDataDir, ProgramDir());
    EXPECT_EQ(os.ConfigDir, ProgramDir());
    EXPECT_EQ(os.Key, nullptr);
    // Without a product name, neither XDG folder is created.
    EXPECT_FALSE(std::filesystem::exists(Path("config")));
    EXPECT_FALSE(std::filesystem::exists(Path("data")));
}

TEST_F(EnvironmentTest, AnUnusableApplicationDataFolderFallsBackToTheProgramFolder) {
    Write("blocker", "x");
    ::setenv("XDG_DATA_HOME", Path("blocker/data").c_str(), 1);
    const Tos& os = InitOS("Product");
    EXPECT_EQ(os.TempDataDir, ProgramDir());
    EXPECT_EQ(os.ConfigDir, ProgramDir());
}

TEST_F(EnvironmentTest, AnUnusableRegistryLeavesTheKeyEmpty) {
    Write("blocker", "x");
    ::setenv("XDG_CONFIG_HOME", Path("blocker/config").c_str(), 1);
    const Tos& os = InitOS("Product");
    EXPECT_EQ(os.Key, nullptr);
    EXPECT_EQ(os.TempDataDir, Path("data") + "/Qor/Product/Temporary data/");
    EXPECT_TRUE(messages.empty());
}

TEST_F(EnvironmentTest, GuardedCopyFile) {
    const Tos& os = InitOS("");
    const std::string source = Write("src/Source.txt", "contents");
    // Five hours back, so a copy that took the current time would not match the source.
    std::filesystem::last_write_time(source,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(5));
    ASSERT_TRUE(ForceFolders(Path("dst")));
    EXPECT_TRUE(os.GuardedCopyFile(source, Path("dst/copy.txt")));
    EXPECT_EQ(Read(Path("dst/copy.txt")), "contents");
    // The copy keeps the source's modification time.
    EXPECT_EQ(std::filesystem::last_write_time(Path("dst/copy.txt")),
              std::filesystem::last_write_time(source));
    // These refusals are silent, and none of them touches the disk.
    EXPECT_FALSE(os.GuardedCopyFile(source, Path("src/SOURCE.TXT")));   // the same name in other case
    EXPECT_FALSE(os.GuardedCopyFile(source, Path("nowhere/copy.txt"))); // no such folder
    EXPECT_FALSE(os.GuardedCopyFile(Path("missing"), Path("dst/x")));
    EXPECT_FALSE(os.GuardedCopyFile("none", Path("dst/x")));
    EXPECT_TRUE(messages.empty());
    // A copy that fails is reported.
    ASSERT_TRUE(ForceFolders(Path("dst/taken")));
    EXPECT_FALSE(os.GuardedCopyFile(source, Path("dst/taken")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Copy file failed: " + source + " -> " + Path("dst/taken"));
}

TEST_F(EnvironmentTest, GuardedCopyFileChecksTheFreeSpace) {
    const Tos& os = InitOS("");
    // A sparse file larger than the free space.
    const std::string huge = Write("huge", "");
    // resize_file makes a sparse file, so its size can be 1 GiB more than the free space without
    // using those blocks.
    std::filesystem::resize_file(huge, std::filesystem::space(Root()).available + (std::uintmax_t(1) << 30));
    EXPECT_FALSE(os.GuardedCopyFile(huge, Path("copy")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Insufficent disk space");
    EXPECT_EQ(messages[0].caption, "New disk");
    // The free space is checked before copying, so no partial target is left behind.
    EXPECT_FALSE(std::filesystem::exists(Path("copy")));
}

TEST_F(EnvironmentTest, ScreenAndSystem) {
    EXPECT_GT(ScreenDpi(), 0);
    EXPECT_EQ(OsVersion(), 90);
    const int charset = UiCharset();
    // Only these four character-set values are accepted.
    EXPECT_TRUE(charset == 0 || charset == 161 || charset == 178 || charset == 204);
}

} // namespace
