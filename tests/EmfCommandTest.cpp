// The "emf" command: record listings, playing into PNG, SVG and PDF, and damaged input.
#include "app/cli/EmfCommand.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The fixture is a square picture; the dump lines and pixel colours checked below depend on its
// exact bytes.
const std::string Fixture = VANTOR_FIXTURES_DIR "emf/bitmap-inkscape.emf";

// What one run returns: the exit status and all text written to standard output and standard
// error.
struct Result {
    int status;
    std::string out, err;
};

// Runs the command on string streams, so each test sees both outputs without touching the
// process's own streams.
Result RunEmf(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunEmfCommand(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(EmfCommand, DumpListsEveryRecord) {
    const Result r = RunEmf({"dump", Fixture});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    // One summary line plus one line per record: 62 records give 63 lines, and line i+1 describes
    // record i.
    ASSERT_EQ(all.size(), 63u);
    EXPECT_EQ(all[0], Fixture + ": 62 records, 1528 bytes");
    // rfind from position 0 equals 0 only when the line starts with the text, so this checks a
    // prefix and leaves the rest of the header line free.
    EXPECT_EQ(all[1].rfind("0 EMR_HEADER size 236 bounds (0,0)-(4771,4771) frame (0,0)-(10099,10099)", 0),
              0u);
    EXPECT_EQ(all[26],
              "25 EMR_STRETCHDIBITS size 184 to (236,236) 500x500 rop CC0020 from (0,0) 4x4 of a 4x4 bitmap");
    EXPECT_EQ(all[37], "36 EMR_SELECTCLIPPATH size 12 mode 5");
    EXPECT_EQ(all[62], "61 EMR_EOF size 20");
}

TEST(EmfCommand, PlaysIntoPngSvgAndPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string png = dir.filePath("out.png").toStdString();
    Result r = RunEmf({"play", Fixture, "-o", png, "--size", "400x200"});
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image(QString::fromStdString(png));
    // The PNG takes the size asked for, and the picture is fitted inside it with its proportions
    // kept.
    ASSERT_EQ(image.size(), QSize(400, 200));
    // The square picture fitted in the middle 200 x 200: the bitmap's red quarter near its top left.
    EXPECT_EQ(image.pixel(100 + 30, 30), qRgb(255, 0, 0));
    // x 50 lies left of the fitted square, which spans x 100 to 300, so this margin stays white.
    EXPECT_EQ(image.pixel(50, 100), qRgb(255, 255, 255));

    for (const char* name : {"out.svg", "out.pdf"}) {
        const std::string path = dir.filePath(name).toStdString();
        // Without --size the format comes from the extension; only the file's first bytes are
        // checked.
        r = RunEmf({"play", Fixture, "-o", path});
        ASSERT_EQ(r.status, 0) << r.err;
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(5);
        EXPECT_TRUE(head.startsWith(std::string(name) == "out.pdf" ? "%PDF" : "<?xml")) << name;
    }
}

TEST(EmfCommand, DamagedInputGivesStatusOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile in(QString::fromStdString(Fixture));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // The header record is 236 bytes long, as the dump shows, so byte 240 is the low byte of the
    // second record's size field.
    bytes[236 + 4] = 3; // the second record's size becomes odd
    const std::string damaged = dir.filePath("damaged.emf").toStdString();
    QFile out(QString::fromStdString(damaged));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"dump", damaged}, {"play", damaged, "-o", dir.filePath("x.png").toStdString()}}) {
        const Result r = RunEmf(args);
        EXPECT_EQ(r.status, 1);
        // Both subcommands stop at the same record and give the same message, naming the record's
        // number, type and byte offset, and they print nothing to standard output.
        EXPECT_EQ(r.err, "vantor emf: " + damaged +
                             ": record 1 (EMR_SETMAPMODE) at byte 236: size 3 is smaller than a record\n");
        EXPECT_TRUE(r.out.empty());
    }
    const Result missing = RunEmf({"dump", dir.filePath("none.emf").toStdString()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.emf: cannot open"), std::string::npos) << missing.err;
}

TEST(EmfCommand, WrongCommandLinesGiveStatusTwo) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"dump"},
                                               {"show", Fixture},
                                               {"play", Fixture},
                                               {"play", Fixture, "-o", "x.bmp"},
                                               {"play", Fixture, "-o", "x.png", "--size", "0x5"},
                                               {"play", Fixture, "-o", "x.png", "--size", "big"},
                                               {"play", Fixture, "-o", "x.png", "--colour"}}) {
        // Each command line is wrong in one way: no arguments, no file, an unknown subcommand,
        // play without -o, an unsupported extension, a zero or unreadable size, or an unknown
        // option; each gives status 2 with a message.
        const Result r = RunEmf(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
    }
}
