// Tests of the commands' option parser: declared flags and options, positional words, help, the messages and
// statuses of a wrong command line and of a failed run, the readers of instants, numbers and sizes, and the
// language-file lookup.
#include "app/cli/CommandLine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A command "demo" with the flag --json and the options --at and --lat, parsed from the words given.
struct Demo {
    // Help goes to out and every refusal to err, so the tests can check both the exact text and
    // which stream received it.
    std::ostringstream out, err;
    CommandLine line{"demo", "usage: vantor demo [--json] [--at T] [--lat DEG]", out, err};
    // Holds the result of Parse. It is false both for a wrong command line (status 2) and for help
    // (status 0), so the tests read Status to tell the two apart.
    bool go;

    explicit Demo(const std::vector<std::string>& args) {
        // Options are declared before Parse so it knows which words take a value: --json takes
        // none, while --at and --lat each take the next word.
        line.Flag("--json").Option("--at").Option("--lat");
        go = line.Parse(args);
    }
};

TEST(CommandLine, WrongCommandLinesGiveOneMessageAndStatusTwo) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--colour"}, "vantor demo: unknown option \"--colour\"\n"},
        {{"--json", "-x"}, "vantor demo: unknown option \"-x\"\n"},
        {{"--at"}, "vantor demo: --at needs a value\n"},
        {{"--lat", "1", "--lat"}, "vantor demo: --lat needs a value\n"},
    };
    for (const auto& c : cases) {
        const Demo d(c.args);
        EXPECT_FALSE(d.go) << c.message;
        EXPECT_EQ(d.line.Status(), 2) << c.message;
        EXPECT_TRUE(d.out.str().empty()) << c.message;
        // Each refusal is one "vantor demo: " line followed by the usage line, all on err. In the
        // last case, for example, the first --lat gets "1" but the second has no word after it,
        // and that alone is refused.
        EXPECT_EQ(d.err.str(), c.message + "usage: vantor demo [--json] [--at T] [--lat DEG]\n");
    }
}

TEST(CommandLine, HelpShowsTheUsageWithStatusZero) {
    for (const char* help : {"--help", "-h"}) {
        // The unknown --colour after the help word draws no message: help only prints the usage on
        // out.
        const Demo d({help, "--colour"});
        EXPECT_FALSE(d.go);
        EXPECT_EQ(d.line.Status(), 0);
        EXPECT_EQ(d.out.str(), "usage: vantor demo [--json] [--at T] [--lat DEG]\n");
        EXPECT_TRUE(d.err.str().empty());
    }
}

TEST(CommandLine, FlagsOptionsAndPositionalWords) {
    // Traced: "map" is a word. --lat takes "-12.5" although it starts with "-". --json is a flag,
    // and "x.png" is a word. The second --lat replaces the value with "7". The lone "-" is kept as
    // a word.
    const Demo d({"map", "--lat", "-12.5", "--json", "x.png", "--lat", "7", "-"});
    ASSERT_TRUE(d.go) << d.err.str();
    EXPECT_TRUE(d.line.Has("--json"));
    EXPECT_FALSE(d.line.Has("--at"));
    EXPECT_EQ(d.line.Value("--lat"), "7"); // the last value counts
    EXPECT_EQ(d.line.Value("--at"), std::nullopt);
    // A value that starts with "-" is the option's value; a lone "-" is a word.
    EXPECT_EQ(d.line.Positional(), (std::vector<std::string>{"map", "x.png", "-"}));
}

TEST(CommandLine, InstantsAndNumbers) {
    Demo given({"--at", "2026-03-20T14:46Z", "--lat", "+51.5"});
    ASSERT_TRUE(given.go);
    // Instant fills these fields from --at. wDayOfWeek counts Sunday as 0, so 5 is the Friday of
    // 2026-03-20.
    SYSTEMTIME at;
    ASSERT_TRUE(given.line.Instant(at));
    EXPECT_EQ(at.wYear, 2026);
    EXPECT_EQ(at.wDay, 20);
    EXPECT_EQ(at.wMinute, 46);
    EXPECT_EQ(at.wDayOfWeek, 5); // a Friday
    std::optional<double> latitude, absent;
    ASSERT_TRUE(given.line.Number("--lat", -90, 90, latitude));
    EXPECT_EQ(latitude, 51.5);
    // --json is declared as a flag and was given, but it carries no value. Number then returns
    // true and leaves the optional empty.
    ASSERT_TRUE(given.line.Number("--json", 0, 1, absent)); // not given: empty, and no message
    EXPECT_FALSE(absent);
    EXPECT_TRUE(given.err.str().empty());

    // Without --at, the computer's clock.
    Demo now({});
    ASSERT_TRUE(now.go);
    ASSERT_TRUE(now.line.Instant(at));
    EXPECT_GE(at.wYear, 2024);

    const struct {
        std::vector<std::string> args;
        std::string message;
    } bad[] = {
        {{"--at", "2026-02-30T12:00Z"},
         "--at \"2026-02-30T12:00Z\" is not a universal time YYYY-MM-DDTHH:MM[:SS]Z (years 1 to 3999)"},
        {{"--lat", "91"}, "--lat \"91\" is not a number from -90 to 90"},
        {{"--lat", "nan"}, "--lat \"nan\" is not a number from -90 to 90"},
        {{"--lat", "1e999"}, "--lat \"1e999\" is not a number from -90 to 90"},
    };
    // A fresh CommandLine for each case keeps err to that case's message alone. Parse accepts
    // every one of these lines because the words are well formed; the refusal comes from the
    // reader.
    for (const auto& c : bad) {
        std::ostringstream out, err;
        CommandLine demo("demo", "usage: demo", out, err);
        demo.Option("--at").Option("--lat");
        ASSERT_TRUE(demo.Parse(c.args));
        std::optional<double> number;
        // The && stops at the first reader that fails. In the --at case Instant refuses and Number
        // never runs. In the --lat cases there is no --at, so Instant takes the clock and Number
        // refuses. Either way err gets exactly one message.
        EXPECT_FALSE(demo.Instant(at) && demo.Number("--lat", -90, 90, number)) << c.message;
        EXPECT_EQ(demo.Status(), 2);
        EXPECT_EQ(err.str(), "vantor demo: " + c.message + "\nusage: demo\n");
    }
}

TEST(CommandLine, WholeNumbers) {
    std::ostringstream out, err;
    CommandLine line("render", "usage: render", out, err);
    line.Option("--size");
    ASSERT_TRUE(line.Parse({"--size", "1920"}));
    std::optional<int> size;
    ASSERT_TRUE(line.Whole("--size", 60, 10000, size));
    EXPECT_EQ(size, 1920);
    // The same line is parsed again with "12", which is below 60. Since the first read of 1920
    // wrote nothing, err ends up holding only this refusal.
    ASSERT_TRUE(line.Parse({"--size", "12"}));
    EXPECT_FALSE(line.Whole("--size", 60, 10000, size));
    EXPECT_EQ(err.str(),
              "vantor render: --size \"12\" is not a whole number from 60 to 10000\nusage: render\n");
}

TEST(CommandLine, SizesInEveryForm) {
    // The fields are the accepted form, then the width range, then the height range. The W form
    // reads no height, so its height range is 1 to 1, and a read height comes back as 0.
    const SizeLimits both{SizeLimits::WxH, 1, 20000, 1, 20000};
    const SizeLimits width{SizeLimits::W, 60, 10000, 1, 1};
    const SizeLimits either{SizeLimits::WOrWxH, 60, 10000, 30, 10000};
    const struct {
        const SizeLimits& limits;
        const char* text;
        int width, height;   // the size read, or 0 for a refusal
        const char* message; // the refusal's words after the value
    } cases[] = {
        {both, "640x480", 640, 480, ""},
        {both, "1x20000", 1, 20000, ""},
        {both, "640", 0, 0, "is not WxH pixels, each from 1 to 20000"},
        {both, "0x5", 0, 0, "is not WxH pixels, each from 1 to 20000"},
        {both, "5x20001", 0, 0, "is not WxH pixels, each from 1 to 20000"},
        {both, "5x", 0, 0, "is not WxH pixels, each from 1 to 20000"},
        {both, "+5x5", 0, 0, "is not WxH pixels, each from 1 to 20000"},
        {both, "99999999999x1", 0, 0, "is not WxH pixels, each from 1 to 20000"},
        {width, "1920", 1920, 0, ""},
        {width, "1920x1080", 0, 0, "is not W pixels from 60 to 10000"},
        {width, "59", 0, 0, "is not W pixels from 60 to 10000"},
        {either, "800", 800, 0, ""},
        {either, "800x30", 800, 30, ""},
        {either, "800x29", 0, 0, "is not W or WxH pixels, W from 60 to 10000 and H from 30 to 10000"},
        {either, "x", 0, 0, "is not W or WxH pixels, W from 60 to 10000 and H from 30 to 10000"},
    };
    // A width of 0 marks a refusal, so Size must return true exactly when c.width > 0. Refusals
    // include "99999999999x1", which is too large for an int and gets the same message as any
    // other value out of range.
    for (const auto& c : cases) {
        std::ostringstream out, err;
        CommandLine line("demo", "usage: demo", out, err);
        line.Option("--size");
        ASSERT_TRUE(line.Parse({"--size", c.text}));
        std::optional<PixelSize> size;
        const bool read = line.Size("--size", c.limits, size);
        EXPECT_EQ(read, c.width > 0) << c.text;
        if (read) {
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(size->Width, c.width) << c.text;
            EXPECT_EQ(size->Height, c.height) << c.text;
            EXPECT_TRUE(err.str().empty());
        } else {
            EXPECT_EQ(line.Status(), 2);
            EXPECT_EQ(err.str(),
                      "vantor demo: --size \"" + std::string(c.text) + "\" " + c.message + "\nusage: demo\n");
        }
    }
    // Not given: no size and no message.
    std::ostringstream out, err;
    CommandLine none("demo", "usage: demo", out, err);
    none.Option("--size");
    ASSERT_TRUE(none.Parse({}));
    std::optional<PixelSize> size;
    EXPECT_TRUE(none.Size("--size", both, size));
    EXPECT_FALSE(size);
}

TEST(CommandLine, FailuresOfARunGiveStatusOneWithoutTheUsage) {
    std::ostringstream out, err;
    CommandLine line("demo", "usage: demo", out, err);
    // FailRun returns 1 and records it as the Status. Unlike the refusals from Parse and the
    // readers, its message has no usage line after it.
    EXPECT_EQ(line.FailRun("x.emf: cannot open"), 1);
    EXPECT_EQ(line.Status(), 1);
    EXPECT_EQ(err.str(), "vantor demo: x.emf: cannot open\n");
    EXPECT_TRUE(out.str().empty());
}

TEST(CommandLine, LanguageFilesByNameOrPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string data = dir.path().toStdString() + "/";
    // create_directories also creates languages/, which the files below are written into. The
    // German.ini.d folder sits beside German.ini with a name that only extends it.
    std::filesystem::create_directories(data + "languages/German.ini.d");
    for (const char* name : {"UK English.ini", "German.ini", "Plain"})
        std::ofstream(data + "languages/" + name) << "[words]\n";
    // An empty name gives "UK English.ini", and a bare name gets ".ini" added. A name ending in
    // ".ini", a file without the extension such as "Plain", or a full path is found as it is. A
    // name matching no file, or naming a folder, gives "".
    EXPECT_EQ(LanguageFileOf(data, ""), data + "languages/UK English.ini");
    EXPECT_EQ(LanguageFileOf(data, "German"), data + "languages/German.ini");
    EXPECT_EQ(LanguageFileOf(data, "German.ini"), data + "languages/German.ini");
    EXPECT_EQ(LanguageFileOf(data, "Plain"), data + "languages/Plain");
    EXPECT_EQ(LanguageFileOf(data, data + "languages/German.ini"), data + "languages/German.ini");
    EXPECT_EQ(LanguageFileOf(data, "Klingon"), "");
    EXPECT_EQ(LanguageFileOf(data, "German.ini.d"), ""); // a folder is no language file
}

} // namespace
