// Tests of the INI store TmyIniFile and of the direct INI functions.
#include "foundation/IniStore.h"

#include "foundation/FileIo.h"
#include "foundation/Messages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary folder, which is removed when the fixture is destroyed.
class IniStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    std::string Write(const std::string& name, const std::string& contents) const {
        const std::string path = Path(name);
        // Binary mode writes CR, LF and NUL bytes exactly as given, and the unnamed stream is
        // flushed and closed at the end of the statement.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // IniKeyPrefix and IniExclamationComments are globals that a test may change, so they are
    // reset here to keep them from reaching later tests.
    void TearDown() override {
        IniKeyPrefix.clear();
        IniExclamationComments = false;
    }
};

// ---------------------------------------------------------------- TmyIniFile

TEST_F(IniStoreTest, DuplicateSectionsStayAndTheFirstAnswers) {
    // "[a]" and "[A]" both stay as separate sections, while a lookup, which ignores case, finds
    // the first.
    TmyIniFile ini(Write("a.ini", "[a]\nx=1\n[A]\nx=2\ny=3\n"));
    std::vector<std::string> names;
    ini.ReadSections(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A"}));
    EXPECT_EQ(ini.ReadString("a", "x", "?"), "1");
    EXPECT_EQ(ini.ReadString("a", "y", "?"), "?"); // only the first section is searched
    // Loading a file never sets the modified flag.
    EXPECT_FALSE(ini.Modified());
}

TEST_F(IniStoreTest, LoadingFollowsTheLineRules) {
    const std::string longValue(300, 'v');
    // The file covers a key before any section, ";" and "!" lines, a padded section name and
    // spaces around "=". It also has a line without "=", a second "=", an empty value, a line over
    // the length limit, a section name without "]" and a last line without a line end.
    TmyIniFile ini(Write("rules.ini", "orphan=1\r\n"
                                      "; comment=1\r\n"
                                      "  [Main]  \r\n"
                                      "! note=2\r\n"
                                      "a = b\r\n"
                                      "no equals sign\r\n"
                                      "\t Key=Value=More \t\r\n"
                                      "empty=\r\n"
                                      "long=" +
                                          longValue +
                                          "\r\n"
                                          "[abc\r\n"
                                          "last=end"));
    std::vector<std::string> names;
    ini.ReadSections(names);
    // "[abc" is read as "ab": the name is what lies between the first and the last character,
    // whatever the last one is.
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "ab"}));
    std::vector<std::string> keys;
    ini.ReadSection("main", keys);
    // Only the whitespace at the ends of a line is trimmed, so "a = b" gives the key "a " and the
    // value " b".
    EXPECT_EQ(keys, (std::vector<std::string>{"a ", "Key", "empty", "long"}));
    EXPECT_EQ(ini.ReadString("main", "a ", "?"), " b");
    EXPECT_EQ(ini.ReadString("main", "a", "?"), "?");
    EXPECT_EQ(ini.ReadString("MAIN", "key", "?"), "Value=More");
    EXPECT_EQ(ini.ReadString("main", "empty", "?"), "");
    // Lines are cut at 255 characters before they are split, so "long=" (5 characters) leaves 250
    // characters of value.
    EXPECT_EQ(ini.ReadString("main", "long", "?"), longValue.substr(0, 255 - 5));
    EXPECT_EQ(ini.ReadString("ab", "last", "?"), "end");
    // A key before the first section belongs to no section and cannot be read.
    EXPECT_EQ(ini.ReadString("", "orphan", "?"), "?");
}

TEST_F(IniStoreTest, DamagedFilesLoadWithoutHarm) {
    // The fixed seed makes the random content the same on every run.
    std::mt19937 random(7);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    // The value holds a NUL byte in its middle.
    const std::string withSection = "[s]\nk=" + std::string("a\0b", 3) + "\n" + garbage;
    const std::string hugeLine = "[s]\nk=" + std::string(5 << 20, 'x'); // 5 MB, no line end
    for (const std::string& contents :
         {garbage, withSection, hugeLine, std::string(), std::string("\r\r\n\n")}) {
        TmyIniFile ini(Write("bad.ini", contents));
        std::vector<std::string> names;
        ini.ReadSections(names);
        // No section name is longer than the 255-character line limit.
        for (const std::string& name : names) EXPECT_LE(name.size(), 255u);
        // Only that the reads finish matters here; their results are not checked.
        ini.ReadInteger("s", "k", 0);
        ini.ReadFloat("s", "k", 0);
    }
    TmyIniFile ini(Write("huge.ini", hugeLine));
    // The 5 MB line without a line end is cut to 255 characters, and "k=" takes 2 of them, which
    // leaves 253.
    EXPECT_EQ(ini.ReadString("s", "k", "?"), std::string(253, 'x'));
    TmyIniFile nul(Write("nul.ini", withSection));
    // The NUL stays inside the value, because values are handled with their length and not as C
    // strings.
    EXPECT_EQ(nul.ReadString("s", "k", "?"), std::string("a\0b", 3));
    // A folder or a missing name is an empty store.
    TmyIniFile folder(dir.path().toStdString());
    TmyIniFile missing(Path("missing.ini"));
    std::vector<std::string> names;
    folder.ReadSections(names);
    EXPECT_TRUE(names.empty());
    missing.ReadSections(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(IniStoreTest, ReadIntegerAcceptsNumbersNamesAndTriples) {
    // The values test ReadInteger with a leading blank, three parts with spaces, a quoted first
    // part, a part over 255, only two parts and a colour name. Further cases are "none", a word,
    // an empty value and a number too big for an int.
    TmyIniFile ini(Write("n.ini", "[s]\nplain=42\nnegative=-7\nblank= 5\ntriple=200, 100 ,50\n"
                                  "quoted=\"10\",20,30\nwide=300,0,0\nshort=1,2\nname=Light Gray\n"
                                  "none=none\nword=abc\nempty=\nbig=99999999999\n"));
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"plain", 42},
        {"negative", -7},
        {"blank", 5},
        {"triple", Rgb(200, 100, 50)},
        {"quoted", Rgb(10, 20, 30)},
        {"wide", -99},
        {"short", -99},
        {"name", Rgb(192, 192, 192)},
        {"none", -99},
        {"word", -99},
        {"empty", -99},
        {"big", -99},
        {"missing", -99},
    };
    // -99 is the default, so each -99 in the table marks a value that was refused.
    for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("s", c.key, -99), c.expected) << c.key;
}

TEST_F(IniStoreTest, ReadFloatGivesTheDefaultForNonNumbers) {
    // "1,5" is refused because its comma is not a decimal point.
    TmyIniFile ini(Write("f.ini", "[s]\na=2.5\nb=-1e3\nc=abc\nd=\ne=1,5\n"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "a", 9), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "b", 9), -1000);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "c", 9), 9);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "d", 9), 9);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "e", 9), 9);
    EXPECT_NEAR(ini.ReadFloat("s", "missing", 1.0 / 3), 1.0 / 3, 1e-8);
}

TEST_F(IniStoreTest, WritingAndReleasingWritesTheWholeFile) {
    const std::string path = Path("new.ini");
    {
        TmyIniFile ini(path);
        ini.WriteString("Sec", "key", "value");
        EXPECT_TRUE(ini.Modified());
    }
    // When the store is destroyed while modified, the whole file is written: a header, each
    // key=value and a blank line after each section.
    EXPECT_EQ(Read(path), "[Sec]\nkey=value\n\n");
    {
        TmyIniFile ini(path);
        // Section and key are matched without regard to case, and the names already in the file
        // keep their spelling.
        ini.WriteString("SEC", "KEY", "changed");
        ini.WriteString("sec", "second", "2");
        // An empty value is written as "k=".
        ini.WriteString("Other", "k", "");
    }
    EXPECT_EQ(Read(path), "[Sec]\nkey=changed\nsecond=2\n\n[Other]\nk=\n\n");
}

TEST_F(IniStoreTest, CommentsAreNotWrittenBack) {
    const std::string path = Write("c.ini", "; head\n[s]\n;inner\nk=v\n");
    {
        TmyIniFile ini(path);
        ini.WriteString("s", "k", "w");
    }
    // The store holds only sections and keys, so a rewrite drops every comment line.
    EXPECT_EQ(Read(path), "[s]\nk=w\n\n");
}

TEST_F(IniStoreTest, AnEmptyStoreWritesNothing) {
    const std::string path = Write("keep.ini", "[a]\nx=1\n");
    {
        TmyIniFile ini(path);
        ini.WriteString("a", "x", "2");
        // Erasing the only section leaves an empty store, and the destructor then leaves the file
        // as it was, even though the flag is set.
        ini.EraseSection("A");
        EXPECT_TRUE(ini.Modified());
    }
    EXPECT_EQ(Read(path), "[a]\nx=1\n");
    {
        TmyIniFile ini(Path("never.ini"));
        ini.WriteString("a", "x", "1");
        ini.EraseSection("a");
    }
    // An empty store does not create a file either.
    EXPECT_FALSE(std::filesystem::exists(Path("never.ini")));
}

TEST_F(IniStoreTest, EraseSectionLeavesTheModifiedFlagAlone) {
    const std::string path = Write("e.ini", "[a]\nx=1\n[b]\ny=2\n");
    {
        TmyIniFile ini(path);
        // EraseSection removes the section only in memory; with the flag clear, nothing is saved
        // on destruction and the file keeps "[a]".
        ini.EraseSection("a");
        EXPECT_FALSE(ini.Modified());
        EXPECT_EQ(ini.ReadString("a", "x", "gone"), "gone");
    }
    EXPECT_EQ(Read(path), "[a]\nx=1\n[b]\ny=2\n");
}

TEST_F(IniStoreTest, SaveToClearsTheFlagOnlyForTheStoresOwnFile) {
    const std::string path = Path("own.ini");
    TmyIniFile ini(path);
    ini.WriteString("s", "k", "v");
    // Saving to another path writes the copy but keeps the flag set, because the store's own file
    // still lacks the change.
    ini.SaveTo(Path("copy.ini"));
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(Read(Path("copy.ini")), "[s]\nk=v\n\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    // Saving to the store's own name clears the flag.
    ini.SaveTo(path);
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(Read(path), "[s]\nk=v\n\n");
}

TEST_F(IniStoreTest, SavingReplacesTheFileAtomically) {
    const std::string path = Write("atomic.ini", "[s]\nk=old\n");
    const std::string link = Path("old-contents");
    // The hard link keeps the old inode reachable, so the test can see afterwards whether its
    // contents changed.
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    // The mode is set first to check that the file replacing it takes the same permissions.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
        TmyIniFile ini(path);
        ini.WriteString("s", "k", "new");
    }
    // The new contents went to a new file renamed over the name: the old file is untouched.
    EXPECT_EQ(Read(link), "[s]\nk=old\n");
    EXPECT_EQ(Read(path), "[s]\nk=new\n\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString())) {
        (void)entry;
        ++entries;
    }
    // Only atomic.ini and the hard link remain.
    EXPECT_EQ(entries, 2);
}

TEST_F(IniStoreTest, AFailedSaveLeavesNoFile) {
    TmyIniFile ini(Path("no-such-folder/x.ini"));
    ini.WriteString("s", "k", "v");
    // The folder does not exist, so the save fails and no folder is created for it.
    EXPECT_FALSE(ini.TrySaveTo(ini.FileName()));
    EXPECT_FALSE(std::filesystem::exists(Path("no-such-folder")));
}

TEST_F(IniStoreTest, ASymbolicLinkIsWrittenThrough) {
    const std::string real = Write("real.ini", "[s]\nk=1\n");
    const std::string link = Path("link.ini");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    {
        TmyIniFile ini(link);
        ini.WriteString("s", "k", "2");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The write goes to the link's target, and the link itself stays a link.
    EXPECT_EQ(Read(real), "[s]\nk=2\n\n");
}

// A pipe, a device and a file over the size limit: none is waited on, read or written over, and each
// is told once.
TEST_F(IniStoreTest, FilesThatCannotBeSettingsAreRefusedOnceWithoutWaiting) {
    std::vector<std::string> messages;
    // Collects every message, so their number and order can be checked at the end.
    SetAppMessageHandler([&](const std::string& text, const std::string&) { messages.push_back(text); });
    const std::string pipe = Path("pipe.ini");
    // A FIFO would block any open for reading until a writer came.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string large = Write("large.ini", "[s]\nk=v\n");
    // The file is made one byte longer than the limit, with zero bytes added at the end.
    std::filesystem::resize_file(large, MaxIniFileBytes + 1);
    const std::string device = Path("device.ini");
    // The name leads to a character device through a symbolic link.
    ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0);
    for (const std::string& file : {pipe, large, device}) {
        SCOPED_TRACE(file);
        // Only the oversized file is a regular file, so only its size is checked after the loop.
        const auto sizeBefore = std::filesystem::status(file).type() == std::filesystem::file_type::regular
                                    ? std::filesystem::file_size(file)
                                    : 0;
        // Two rounds, with a store and with the direct functions in each, show that each file is
        // reported once, not on every attempt.
        for (int round = 0; round < 2; ++round) {
            {
                TmyIniFile ini(file);
                EXPECT_FALSE(ini.SectionExists("s"));
                ini.WriteString("s", "k", "new");
                EXPECT_FALSE(ini.TrySaveTo(file));
            }
            // The direct functions refuse the file too and fall back to the default.
            EXPECT_EQ(IniReadString(file, "s", "k", "default"), "default");
            IniWriteString(file, "s", "k", "new");
        }
        if (sizeBefore != 0) {
            EXPECT_EQ(std::filesystem::file_size(file), sizeBefore);
        }
    }
    // The pipe was not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    // Three files give three messages, each naming its file in the order of the loop.
    ASSERT_EQ(messages.size(), 3u);
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_NE(messages[i].find(i == 0   ? pipe
                                   : i == 1 ? large
                                            : device),
                  std::string::npos)
            << messages[i];
    // Removes the test's handler, whose captured vector goes out of scope.
    SetAppMessageHandler(nullptr);
}

TEST_F(IniStoreTest, AValueWrittenAgainUnchangedLeavesTheFileAlone) {
    const std::string path = Write("same.ini", "[s]\nk=v\n");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Section names match without regard to case and the value is the same, so neither call
    // rewrites the file.
    IniWriteString(path, "S", "k", "v");
    IniWriteString(path, "s", "k", "v");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // An unchanged inode shows that no new file was renamed over the name.
    EXPECT_EQ(after.st_ino, before.st_ino) << "written again";
    IniWriteString(path, "s", "k", "w");
    EXPECT_EQ(IniReadString(path, "s", "k", "d"), "w");
}

// The name of a temporary file of a target, as documented for WriteFileAtomic.
std::string TemporaryName(const std::string& folder, const std::string& target, long pid, const char* tail) {
    // Each byte of the target name is XORed into the hash, which is then multiplied, giving a
    // 32-bit value.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : target) {
        hash ^= c;
        hash *= 16777619u;
    }
    char name[64];
    // The name is ".", 8 hex digits, ".", the process id, ".vt" and the tail, so its length does
    // not grow with the target name.
    std::snprintf(name, sizeof name, ".%08x.%ld.vt%s", static_cast<unsigned>(hash), pid, tail);
    return folder + name;
}

TEST_F(IniStoreTest, TemporaryNamesAreShortAndStaleOnesAreRemoved) {
    // A name of the longest length a folder entry may have is written as any other.
    const std::string longest = Path(std::string(255, 'n'));
    ASSERT_TRUE(WriteFileAtomic(longest, "contents"));
    EXPECT_EQ(Read(longest), "contents");

    // A process that is gone: its temporaries of the target go; those of a live process, of another
    // target, and files of any other naming stay.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child exits at once and is reaped, so its id names a process that is gone.
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // An empty name gives the folder with a trailing slash, ready to have file names appended.
    const std::string folder = Path("");
    const std::string stale = Write(TemporaryName("", "target.ini", child, "Ab12Cd"), "stale");
    // The test's parent process is alive, so this temporary must be kept.
    const std::string live = Write(TemporaryName("", "target.ini", ::getppid(), "Ab12Cd"), "live");
    // Another target name gives another hash, so this file belongs to a different target.
    const std::string other = Write(TemporaryName("", "other.ini", child, "Ab12Cd"), "other");
    // The extra ".keep" after the tail does not fit the naming pattern.
    const std::string unlike = Write(TemporaryName("", "target.ini", child, "Ab12Cd.keep"), "unlike");
    // A name of the form target.ini.XXXXXX is not a temporary of the current scheme.
    const std::string old = Write("target.ini.Xy12Zw", "old naming");
    ASSERT_TRUE(WriteFileAtomic(folder + "target.ini", "new"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    for (const std::string& kept : {live, other, unlike, old})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    EXPECT_EQ(Read(folder + "target.ini"), "new");
}

// ---------------------------------------------------------------- direct functions

TEST_F(IniStoreTest, DirectReadersFollowTheirRules) {
    const std::string path = Write("d.ini", "[Main]\n"
                                            "  Web = http://example.org // home \n"
                                            "text = some text // a comment\n"
                                            "upper=YES\nword=true\nnothing=none\n"
                                            "colour=Light Gray\ntriple=200,100,50\nwide=300,0,-1\n"
                                            "number=17\nreal=2.25\nbad=x1\nempty=\n"
                                            "[main]\nlater=1\n");
    // "//" starts a comment wherever it stands, so the value ends before the slashes of the URL.
    EXPECT_EQ(IniReadString(path, "main", "web", "d"), "http:");
    // Blanks before the comment are trimmed from the value.
    EXPECT_EQ(IniReadString(path, "MAIN", "TEXT", "d"), "some text");
    // A value of "none" counts as absent and gives the default.
    EXPECT_EQ(IniReadString(path, "main", "nothing", "d"), "d");
    EXPECT_EQ(IniReadString(path, "main", "missing", "d"), "d");
    EXPECT_EQ(IniReadString(path, "main", "empty", "d"), "");
    EXPECT_EQ(IniReadString(path, "main", "later", "d"), "d"); // the first section answers
    EXPECT_TRUE(IniReadBool(path, "main", "upper", false));
    // "true" is not a yes, so it reads as false instead of giving the default.
    EXPECT_FALSE(IniReadBool(path, "main", "word", true));
    EXPECT_TRUE(IniReadBool(path, "main", "missing", true));
    EXPECT_FALSE(IniReadBool(path, "main", "missing", false));
    // A missing colour gives -1.
    EXPECT_EQ(IniReadColour(path, "main", "missing"), -1);
    EXPECT_EQ(IniReadColour(path, "main", "colour"), Rgb(192, 192, 192));
    EXPECT_EQ(IniReadColour(path, "main", "triple"), Rgb(200, 100, 50));
    EXPECT_EQ(IniReadColour(path, "main", "wide"), Rgb(300 & 255, 0, 255)); // low bytes, no range check
    EXPECT_EQ(IniReadColour(path, "main", "number"), 17);
    // An unreadable colour gives 0, while a missing one gives -1.
    EXPECT_EQ(IniReadColour(path, "main", "bad"), 0);
    EXPECT_EQ(IniReadInteger(path, "main", "number", -1), 17);
    EXPECT_EQ(IniReadInteger(path, "main", "triple", -1), Rgb(200, 100, 50));
    EXPECT_EQ(IniReadInteger(path, "main", "bad", -1), -1);
    EXPECT_EQ(IniReadInteger(path, "main", "missing", -1), -1);
    EXPECT_DOUBLE_EQ(IniReadFloat(path, "main", "real", -1), 2.25);
    EXPECT_DOUBLE_EQ(IniReadFloat(path, "main", "bad", -1), -1);
    EXPECT_DOUBLE_EQ(IniReadFloat(path, "main", "nothing", -1), -1);
    // IniReadReal takes no default and gives 0 for a missing or unreadable value.
    EXPECT_DOUBLE_EQ(IniReadReal(path, "main", "real"), 2.25);
    EXPECT_DOUBLE_EQ(IniReadReal(path, "main", "nothing"), 0);
    EXPECT_DOUBLE_EQ(IniReadReal(path, "main", "bad"), 0);
}

TEST_F(IniStoreTest, DirectReadersOfAMissingOrDamagedFileGiveDefaults) {
    const std::string missing = Path("missing.ini");
    EXPECT_EQ(IniReadString(missing, "s", "k", "d"), "d");
    EXPECT_EQ(IniReadColour(missing, "s", "k"), -1);
    // Reading never creates the file.
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::string garbage(200000, '\0');
    std::mt19937 random(3);
    for (char& c : garbage) c = static_cast<char>(random() % 256);
    const std::string damaged = Write("damaged.ini", garbage);
    EXPECT_EQ(IniReadInteger(damaged, "s", "k", 5), 5);
    // A write into a damaged file can be read back afterwards.
    IniWriteString(damaged, "s", "k", "v");
    EXPECT_EQ(IniReadString(damaged, "s", "k", "d"), "v");
}

TEST_F(IniStoreTest, DirectValuesAreCutTo254Characters) {
    const std::string path = Write("long.ini", "[s]\nk=" + std::string(400, 'a') + "\n");
    EXPECT_EQ(IniReadString(path, "s", "k", "d"), std::string(254, 'a'));
}

TEST_F(IniStoreTest, DirectWritesKeepTheRestOfTheFile) {
    const std::string path = Write("w.ini", "; keep me\r\n[One]\r\na=1\r\n\r\n[Two]\r\nb=2\r\n");
    IniWriteString(path, "one", "A", "10"); // replaced in place, key written as given
    IniWriteInteger(path, "one", "c", -3);  // added after the section's last entry
    IniWriteFloat(path, "Three", "f", 2.5); // a new section at the end
    IniWriteBool(path, "two", "yes", true);
    IniWriteBool(path, "two", "no", false);
    // A direct write keeps comment lines but rewrites CRLF as LF. Floats are written with six
    // decimals and booleans as yes or no.
    EXPECT_EQ(Read(path),
              "; keep me\n[One]\nA=10\nc=-3\n\n[Two]\nb=2\nyes=yes\nno=no\n\n[Three]\nf=2.500000\n");
    IniDeleteKey(path, "ONE", "c");
    // An empty key deletes the whole section together with its blank line.
    IniDeleteKey(path, "two", "");
    EXPECT_EQ(Read(path), "; keep me\n[One]\nA=10\n\n[Three]\nf=2.500000\n");
    IniDeleteKey(path, "nowhere", "x"); // nothing to delete: the file stays as it is
    EXPECT_EQ(Read(path), "; keep me\n[One]\nA=10\n\n[Three]\nf=2.500000\n");
}

// A value the file already holds is not written again: the file keeps its bytes, its inode and its time
// (a window and a command running at once would otherwise rewrite each other's settings file).
TEST_F(IniStoreTest, DirectWriteOfTheValueAlreadyThereLeavesTheFileAlone) {
    const std::string path = Write("same.ini", "[default]\r\ncurrent = 3\r\nfont=Arial\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Section and key are matched without regard to case, and 3 equals the stored "3" even with
    // spaces around "=".
    IniWriteInteger(path, "DEFAULT", "Current", 3);
    IniWriteString(path, "default", "font", "Arial");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The unchanged nanoseconds of the modification time show the file was not written again.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Read(path), "[default]\r\ncurrent = 3\r\nfont=Arial\r\n");
    IniWriteInteger(path, "default", "current", 4); // a new value is written
    // Once something changes, the whole file is rewritten: LF line ends, and no spaces around "=".
    EXPECT_EQ(Read(path), "[default]\ncurrent=4\nfont=Arial\n");
}

// Every direct writer says whether the file holds the change: a write into a folder that does not exist,
// over a file that is not read (a pipe) or into a folder that cannot be written is false; a value already
// there and a key that is not there to delete are true, the file untouched.
TEST_F(IniStoreTest, DirectWritesTellWhetherTheFileHoldsTheChange) {
    const std::string good = Write("good.ini", "[s]\nk=v\n");
    const std::string noFolder = Path("no-folder/x.ini");
    const std::string pipe = Path("pipe.ini");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A handler that drops messages keeps the refused writes from reporting.
    SetAppMessageHandler([](const std::string&, const std::string&) {});
    using Writer = std::function<bool(const std::string& file)>;
    const struct {
        const char* name;
        Writer write;
    } writers[] = {
        {"string", [](const std::string& f) { return IniWriteString(f, "s", "k", "w"); }},
        {"integer", [](const std::string& f) { return IniWriteInteger(f, "s", "i", 7); }},
        {"float", [](const std::string& f) { return IniWriteFloat(f, "s", "f", 1.5); }},
        {"bool", [](const std::string& f) { return IniWriteBool(f, "s", "b", true); }},
        {"copy", [&](const std::string& f) { return IniCopySection(good, "s", f, "t"); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        EXPECT_TRUE(w.write(good));
        EXPECT_TRUE(w.write(good)); // the value is there already
        EXPECT_FALSE(w.write(noFolder));
        EXPECT_FALSE(w.write(pipe));
    }
    EXPECT_TRUE(IniDeleteKey(good, "s", "i"));
    EXPECT_TRUE(IniDeleteKey(good, "s", "i"));     // gone already
    // A missing file has no key to delete, which counts as success, and the file is not created.
    EXPECT_TRUE(IniDeleteKey(noFolder, "s", "k")); // nothing to delete
    EXPECT_FALSE(std::filesystem::exists(noFolder));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    if (::geteuid() != 0) { // a folder without write permission (root writes anyway)
        const std::string locked = Path("locked/");
        std::filesystem::create_directory(locked);
        const std::string inLocked = Write("locked/l.ini", "[s]\nk=v\n");
        std::filesystem::permissions(locked,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(IniWriteString(inLocked, "s", "k", "w"));
        // The failed write leaves the old value in place.
        EXPECT_EQ(IniReadString(inLocked, "s", "k", "d"), "v");
        // Write permission is given back so the temporary folder can be removed.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    }
    SetAppMessageHandler(nullptr);
}

TEST_F(IniStoreTest, DirectWriteCreatesTheFile) {
    const std::string path = Path("created.ini");
    IniWriteString(path, "s", "k", "v");
    // Unlike the store, a direct write leaves no blank line after the section.
    EXPECT_EQ(Read(path), "[s]\nk=v\n");
    EXPECT_EQ(IniReadString(path, "S", "K", "d"), "v");
    // Deleting from a missing file does not create it.
    IniDeleteKey(Path("absent.ini"), "s", "");
    EXPECT_FALSE(std::filesystem::exists(Path("absent.ini")));
}

TEST_F(IniStoreTest, CopySectionReplacesTheTargetSection) {
    const std::string source = Write("src.ini", "[from]\na=1\n; note\nb = 2\n[other]\nc=3\n");
    const std::string target = Write("dst.ini", "[to]\nold=1\n\n[keep]\nk=v\n");
    // The source section is matched without regard to case. Its comment line is dropped and "b =
    // 2" is copied as written, while the keys of the target section are replaced and "[keep]"
    // stays after it.
    IniCopySection(source, "FROM", target, "to");
    EXPECT_EQ(Read(target), "[to]\na=1\nb = 2\n\n[keep]\nk=v\n");
    // A target section that does not exist is created.
    IniCopySection(source, "other", target, "new");
    EXPECT_EQ(IniReadString(target, "new", "c", "d"), "3");
}

TEST_F(IniStoreTest, CopySectionCarriesAtMost10000Bytes) {
    std::string body;
    // Each line is "key", its number, "=", 90 characters and a line end, 96 to 98 bytes, which
    // adds up to about 19,500 bytes.
    for (int i = 0; i < 200; ++i) body += "key" + std::to_string(i) + "=" + std::string(90, 'x') + "\n";
    const std::string source = Write("big.ini", "[s]\n" + body);
    const std::string target = Path("copy.ini");
    IniCopySection(source, "s", target, "s");
    TmyIniFile copy(target);
    std::vector<std::string> keys;
    copy.ReadSection("s", keys);
    ASSERT_FALSE(keys.empty());
    // Each key counts its name, "=", 90 characters and a line end, starting from 1. The total must
    // stay at most 10000 and within 100 of it, so the copy stops at the last whole line that fits.
    std::size_t bytes = 1;
    for (const std::string& key : keys) bytes += key.size() + 1 + 90 + 1;
    EXPECT_LE(bytes, 10000u);
    EXPECT_GT(bytes + 100, 10000u);
}

TEST_F(IniStoreTest, KeyPrefixAndExclamationComments) {
    const std::string path =
        Write("p.ini", "[s]\nk=plain ! note\nbeta-k=prefixed\nbeta-n=none\nn=fallback\n");
    // With the prefix, "k" is looked up first as "beta-k". "beta-n" holds "none", which counts as
    // absent, so "n" falls back to the key without the prefix.
    IniKeyPrefix = "beta";
    EXPECT_EQ(IniReadString(path, "s", "k", "d"), "prefixed");
    EXPECT_EQ(IniReadString(path, "s", "n", "d"), "fallback");
    IniKeyPrefix.clear();
    // Without the option, "!" is part of the value.
    EXPECT_EQ(IniReadString(path, "s", "k", "d"), "plain ! note");
    IniExclamationComments = true;
    // With the option, " ! note" is cut off and the remaining trailing blank is trimmed.
    EXPECT_EQ(IniReadString(path, "s", "k", "d"), "plain");
}

} // namespace
