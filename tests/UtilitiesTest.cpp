// Tests of the shared helpers: text fields, number texts, tagged lists, colours, the palette,
// bounds, data objects, messages to the main window and the program for a file type.
#include "foundation/Utilities.h"
#include "TestSupport.h"
#include "ui/common/AppMessageBox.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// TrimControl strips spaces, tabs and control characters such as \x01, \r and \n from both ends
// but never from the middle. TrimBlanks strips spaces only, so the tabs next to the "a" survive.
TEST(UtilitiesTest, TrimmingKnowsBlanksFromControlCharacters) {
    EXPECT_EQ(TrimControl("\t a b \x01\r\n"), "a b");
    EXPECT_EQ(TrimControl("\xA0x\xA0"), "\xA0x\xA0"); // bytes above 127 are text
    EXPECT_EQ(TrimControl(" \t "), "");
    EXPECT_EQ(TrimBlanks(" \ta\t "), "\ta\t");
    EXPECT_EQ(TrimBlanks("   "), "");
}

// Each call returns the text up to the first comma, blanks trimmed, and leaves the remainder after
// that comma, leading blanks dropped, in the argument: "b ,c" gives "b" and leaves "c". Once the
// text is empty, further calls return an empty field.
TEST(UtilitiesTest, CommaFieldsAreTakenFromTheFront) {
    std::string text = "a, b ,c";
    EXPECT_EQ(TakeCommaField(text), "a");
    EXPECT_EQ(text, "b ,c");
    EXPECT_EQ(TakeCommaField(text), "b");
    EXPECT_EQ(text, "c");
    EXPECT_EQ(TakeCommaField(text), "c");
    EXPECT_EQ(text, "");
    EXPECT_EQ(TakeCommaField(text), "");
}

// TakeField honours quotes: the delimiter inside them stays in the field and the quotes themselves
// are dropped. A quoted field with nothing after it empties the text.
TEST(UtilitiesTest, AQuotedFieldKeepsItsDelimiter) {
    std::string text = "\"x, y\",z";
    EXPECT_EQ(TakeField(text, ','), "x, y");
    EXPECT_EQ(text, "z");
    text = "\"only\"";
    EXPECT_EQ(TakeField(text, ','), "only");
    EXPECT_EQ(text, "");
    text = "\"x;y\";z";
    EXPECT_EQ(TakePlainField(text, ';'), ""); // without the quote scan the field is "x, quotes removed
    EXPECT_EQ(text, "y\";z");
}

// Unlike TakeCommaField, the field " x " keeps its blanks, while the rest "\t b " loses them. An
// unclosed quote runs to the end of the text and its last character is left out ("open,rest" gives
// "open,res").
TEST(UtilitiesTest, CsvFields) {
    const struct {
        std::string text;
        std::string field;
        std::string rest;
    } cases[] = {
        {"ini,txt", "ini", "txt"}, {"\"a,b\",c", "a,b", "c"}, {"a,\t b ", "a", "b"},
        {"last", "last", ""},      {" x ,y", " x ", "y"},     {"\"open,rest", "open,res", ""},
    };
    // Each case starts from its own copy, so one case's rest never feeds the next.
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TakeCsvField(text), c.field) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// FolderOf keeps the trailing slash and is empty for a bare name. NameOf is empty when the path
// ends in a slash. WithTrailingSlash adds a slash only when one is missing.
TEST(UtilitiesTest, PathParts) {
    EXPECT_EQ(FolderOf("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(FolderOf("c.txt"), "");
    EXPECT_EQ(NameOf("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(NameOf("c.txt"), "c.txt");
    EXPECT_EQ(NameOf("/a/"), "");
    EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
}

// A negative decimals count means at most that many digits, with trailing zeros dropped (2.0 gives
// "2", 2.12345 at -3 gives "2.123"). Zero or more means exactly that many. -0.04 at one decimal
// prints "0.0" with no minus sign.
TEST(UtilitiesTest, NumberTexts) {
    const struct {
        int decimals;
        double x;
        const char* text;
    } cases[] = {
        {-3, 2.5, "2.5"},
        {-3, 2.0, "2"},
        {2, 2.0, "2.00"},
        {-3, 2.12345, "2.123"},
        {-10, 1.0 / 3, "0.3333333333"},
        {1, -0.04, "0.0"},
        {6, 2.5, "2.500000"},
        {-2, -1.25, "-1.25"},
        {0, 1234.0, "1234"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatText(c.decimals, c.x), c.text) << c.decimals << " " << c.x;
    // SignificantDecimals gives the fewest decimals, up to the limit, that show the value: 2.5
    // needs 1, 3.0 needs none, and 0.12345 stops at the limit of 3.
    EXPECT_EQ(SignificantDecimals(10, 2.5), 1);
    EXPECT_EQ(SignificantDecimals(0, 2.5), 0);
    EXPECT_EQ(SignificantDecimals(10, 3.0), 0);
    EXPECT_EQ(SignificantDecimals(3, 0.12345), 3);
}

// Halves go to the even integer on both sides of zero, so 0.5 and -0.5 give 0 and -1.5 gives -2.
// Other values go to the nearest integer.
TEST(UtilitiesTest, RoundingGoesToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(-2.4), -2);
}

// Leading blanks, a minus sign and the whole int range down to -2147483648 are accepted. Trailing
// blanks, hex, fractions, 2147483648 and empty text are rejected.
TEST(UtilitiesTest, ParsingNumbers) {
    int i = 0;
    EXPECT_TRUE(ParseDecimalInt("42", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(ParseDecimalInt(" -2147483648", i));
    EXPECT_EQ(i, -2147483648);
    for (const char* bad : {"", "-", "2147483648", "1 ", "0x10", "1.0", "abc"})
        EXPECT_FALSE(ParseDecimalInt(bad, i)) << bad;
    // Blanks on both sides, a leading sign and a missing integer or fraction part (".5", "7.") are
    // accepted. A comma, infinities, NaN, an exponent without digits and values beyond double
    // range such as 1e400 are rejected.
    double d = 0;
    EXPECT_TRUE(ParseReal("2.5", d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_TRUE(ParseReal(" -.5e1 ", d));
    EXPECT_DOUBLE_EQ(d, -5);
    EXPECT_TRUE(ParseReal("+7.", d));
    EXPECT_DOUBLE_EQ(d, 7);
    for (const char* bad : {"", ".", "1,5", "inf", "nan", "1e", "1e400", "--1", "1x"})
        EXPECT_FALSE(ParseReal(bad, d)) << bad;
}

// TagAt gives -1 for a null list or any index outside it. IndexOfTag returns the first index
// carrying the tag (two entries carry 7, so index 1 wins) or -1. SetTag leaves the list alone for
// an index outside it.
TEST(UtilitiesTest, TaggedLists) {
    TaggedStrings list;
    AddTagged(list, "a", 5);
    AddTagged(list, "b", 7);
    AddTagged(list, "c", 7);
    EXPECT_EQ(TagAt(&list, 1), 7);
    EXPECT_EQ(TagAt(&list, -1), -1);
    EXPECT_EQ(TagAt(&list, 3), -1);
    EXPECT_EQ(TagAt(nullptr, 0), -1);
    EXPECT_EQ(IndexOfTag(list, 7), 1);
    EXPECT_EQ(IndexOfTag(list, 9), -1);
    SetTag(list, 0, 9);
    SetTag(list, 10, 1); // outside: ignored
    EXPECT_EQ(IndexOfTag(list, 9), 0);
}

// BlendColour moves from the first colour toward the second by a percentage clamped to 0..100,
// with halves going to the even value. At 50% the 255 channel gives 127.5, so 128. At 25% from 200
// to 250 the blue channel gives 212.5, so 212. At 12.5% from 10 to 20 the red channel gives 11.25,
// so 11.
TEST(UtilitiesTest, Colours) {
    EXPECT_EQ(MakeColour(200, 100, 50), Rgb(200, 100, 50));
    EXPECT_EQ(MakeColour(1, 2, 3, true), Rgb(1, 2, 3) | 0x02000000);
    const Colour black = 0;
    const Colour white = Rgb(255, 255, 255);
    EXPECT_EQ(BlendColour(black, white, 50), Rgb(128, 128, 128));
    EXPECT_EQ(BlendColour(black, white, 150), white);
    EXPECT_EQ(BlendColour(black, white, -10), black);
    EXPECT_EQ(BlendColour(Rgb(0, 100, 200), Rgb(100, 0, 250), 25), Rgb(25, 75, 212));
    EXPECT_EQ(BlendColour(Rgb(10, 0, 0), Rgb(20, 0, 0), 12.5), Rgb(11, 0, 0));
}

// Palette is a global, so it is saved here and put back at the end for the tests that follow. The
// first argument picks the table for the colour depth; in the true case buttonFace takes the
// colour passed in.
TEST(UtilitiesTest, PaletteDependsOnTheColourDepth) {
    const InterfacePalette saved = Palette;
    SetInterfacePalette(true, Rgb(1, 2, 3));
    EXPECT_EQ(Palette.panelGrey, Rgb(192, 192, 192));
    EXPECT_EQ(Palette.selection, Rgb(166, 202, 240));
    EXPECT_EQ(Palette.buttonFace, Rgb(1, 2, 3));
    SetInterfacePalette(false, Rgb(1, 2, 3));
    EXPECT_EQ(Palette.panelGrey, Rgb(220, 220, 220));
    EXPECT_EQ(Palette.selection, Rgb(172, 200, 234));
    EXPECT_EQ(Palette.paleOrange, Rgb(255, 220, 200));
    SetInterfacePalette();
    EXPECT_EQ(Palette.navy, Rgb(0, 0, 128));
    Palette = saved;
}

// StartBounds sets the minima to 9.9e32 and the maxima to -9.9e32, so the first point always
// replaces them. ExtendBounds then widens each side on its own: minX comes from the second point
// and minY from the first.
TEST(UtilitiesTest, Bounds) {
    BoundingBox box;
    StartBounds(box);
    EXPECT_EQ(box.minX, 9.9e32);
    EXPECT_EQ(box.maxY, -9.9e32);
    ExtendBounds(box, 3, -1);
    ExtendBounds(box, -2, 5);
    EXPECT_EQ(box.minX, -2);
    EXPECT_EQ(box.minY, -1);
    EXPECT_EQ(box.maxX, 3);
    EXPECT_EQ(box.maxY, 5);
}

// AddWithData copies the block, so changing block[0] after the call leaves the stored first byte
// at 1. An object made from null with size 0 has size 0.
TEST(UtilitiesTest, DataObjectsOwnACopy) {
    DataStrings list;
    unsigned char block[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    AddWithData(list, "Page 3", block, sizeof block);
    block[0] = 99;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "Page 3");
    ASSERT_EQ(list[0].object->Size(), 12u);
    EXPECT_EQ(list[0].object->Data()[0], 1);
    EXPECT_EQ(TdataObject(nullptr, 0).Size(), 0u);
}

// Posts and sends go to separate handlers. Calls made before the handlers exist, or after they are
// cleared with nulls, reach neither, so each list holds exactly the one call made in between.
TEST(UtilitiesTest, MessagesToTheMainWindowNeedItsHandlers) {
    PostToMain(1167, 0); // nothing happens before the main window exists
    SendToMain(1163, 0);
    std::vector<std::pair<std::intptr_t, std::intptr_t>> posted, sent;
    SetMainMessageHandlers([&](std::intptr_t w, std::intptr_t l) { posted.emplace_back(w, l); },
                           [&](std::intptr_t w, std::intptr_t l) { sent.emplace_back(w, l); });
    PostToMain(1167, 0);
    SendToMain(1163, 2);
    SetMainMessageHandlers(nullptr, nullptr);
    PostToMain(1, 1);
    EXPECT_EQ(posted, (std::vector<std::pair<std::intptr_t, std::intptr_t>>{{1167, 0}}));
    EXPECT_EQ(sent, (std::vector<std::pair<std::intptr_t, std::intptr_t>>{{1163, 2}}));
}

// isHidden is checked because the parent is never shown, so isVisible would be false either way.
// The bit at the index decides visibility, and index 256 lies outside the 256-bit set and leaves
// the widget hidden. The last call passes a null widget and only needs to return.
TEST(UtilitiesTest, VisibilityFromASet) {
    QWidget parent;
    auto* child = new QWidget(&parent);
    std::bitset<256> set;
    set.set(3);
    SetVisibleFromSet(child, 3, set);
    EXPECT_FALSE(child->isHidden());
    SetVisibleFromSet(child, 4, set);
    EXPECT_TRUE(child->isHidden());
    SetVisibleFromSet(child, 3, set);
    SetVisibleFromSet(child, 256, set);
    EXPECT_TRUE(child->isHidden());
    SetVisibleFromSet(nullptr, 3, set);
}

// The desktop's answer comes from a stand-in "xdg-mime" on the PATH and a desktop entry in
// the test's own data folder.
TEST(UtilitiesTest, ProgramForExtensionAsksTheDesktop) {
    // The xdg-mime script writes its arguments to the file "asked" and prints browser.desktop.
    // That entry's Exec line names fakebrowser, which must be found in the bin folder.
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    std::filesystem::create_directories(root + "bin");
    std::filesystem::create_directories(root + "data/applications");
    {
        std::ofstream script(root + "bin/xdg-mime");
        script << "#!/bin/sh\necho \"$@\" > '" << root << "asked'\necho browser.desktop\n";
        std::ofstream program(root + "bin/fakebrowser");
        program << "#!/bin/sh\n";
        std::ofstream entry(root + "data/applications/browser.desktop");
        entry << "[Desktop Entry]\nType=Application\nName=Browser\nExec=fakebrowser --new %u\n";
    }
    namespace fs = std::filesystem;
    // Without execute permission neither script could be found and run from PATH.
    for (const char* name : {"bin/xdg-mime", "bin/fakebrowser"})
        fs::permissions(root + name, fs::perms::owner_all, fs::perm_options::replace);
    std::string program, none;
    {
        // The temporary bin folder goes first on PATH, so its xdg-mime is found before any system
        // one. XDG_DATA_HOME points the desktop-entry search at the temporary data folder.
        const SavedVariable savedPath("PATH"), savedData("XDG_DATA_HOME");
        ::setenv("PATH", (root + "bin:" + std::getenv("PATH")).c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
        // The answer is the full path of the program on the Exec line, not the bare name written
        // in the entry.
        program = ProgramForExtension("page.htm");
        none = ProgramForExtension("");
    }
    EXPECT_EQ(program, root + "bin/fakebrowser");
    std::ifstream asked(root + "asked");
    std::string arguments;
    std::getline(asked, arguments);
    // The script echoed "$@", so this line shows the exact query made for the .htm name.
    EXPECT_EQ(arguments, "query default text/html");
    EXPECT_EQ(none, "");
}

} // namespace
