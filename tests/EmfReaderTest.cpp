// EMF reader: damaged documents are refused with a message naming the record and the fault, never read
// outside their bytes; sound documents are written back byte for byte.
#include "EmfTestRecords.h"
#include "graphics/EmfDecode.h"
#include "graphics/EmfDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace emftest;

namespace {

// Builds ten records: header, brush, select, a 16-bit polygon, a two-shape polypolygon, a type-2
// record of 32-bit points, wide text, a comment, a 2 x 2 bitmap and the end record. With the
// 20-byte description the records start at bytes 0, 128, 152, 164, 204, 260, 320, 400, 424 and
// 560, and the document is 580 bytes long. The damage cases below depend on these offsets.
std::vector<std::uint8_t> SoundBytes() {
    return Assemble({Header({0, 0, 10000, 10000}, 4, std::u16string(u"Qor\0test\0\0", 10)),
                     BrushSolid(1, 0x0000FF), Select(1), Poly16(86, {{0, 0}, {100, 0}, {100, 100}}),
                     PolyPoly16(91, {{{0, 0}, {5, 5}, {0, 5}}, {{9, 9}}}),
                     Poly32(2, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}), TextW(10, 10, u"Hi"), Comment("VALID PEN"),
                     StretchDib24(0, 0, 20, 20, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}), Eof()})
        .Bytes();
}

// Writes value little-endian over four bytes that already exist. The caller must keep offset + 4
// within the vector, because nothing here grows it.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offset of record `index` in a document's bytes.
std::size_t OffsetOf(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    // Adds up the little-endian size field at byte 4 of each earlier record, so index must not
    // pass the records present. Example: index 3 in SoundBytes gives 128 + 24 + 12 = 164.
    std::size_t offset = 0;
    for (std::size_t i = 0; i < index; ++i)
        offset +=
            bytes[offset + 4] | bytes[offset + 5] << 8 | bytes[offset + 6] << 16 | bytes[offset + 7] << 24;
    return offset;
}

} // namespace

// Record 3 is the polygon and record 9 the end record, type 14. The header values come from the
// builder's reference device of 1000 pixels and 100 mm.
TEST(EmfReader, ReadsRecordsAndHeader) {
    EmfDocument doc;
    std::string error;
    ASSERT_TRUE(doc.LoadFromBytes(SoundBytes(), "sound.emf", error)) << error;
    ASSERT_EQ(doc.RecordCount(), 10u);
    EXPECT_EQ(doc.Record(3).Type, 86u);
    EXPECT_EQ(doc.Record(9).Type, 14u);
    EXPECT_EQ(doc.Header().Frame.Right, 10000);
    EXPECT_EQ(doc.Header().DevicePixels.Cx, 1000);
    EXPECT_EQ(doc.Header().DeviceMillimetres.Cy, 100);
    EXPECT_TRUE(doc.Header().HasMicrometres);
    // The comparison includes the embedded and trailing nulls, so all ten UTF-16 units must
    // survive rather than stopping at the first null.
    EXPECT_EQ(doc.Header().Description, std::u16string(u"Qor\0test\0\0", 10));
    EXPECT_EQ(EmfRecordTypeName(86), "EMR_POLYGON16");
    EXPECT_EQ(EmfRecordTypeName(69), "");

    EmfPolyData poly;
    // Record 4 holds shapes of 3 and 1 points, so point index 3 is the lone (9, 9) of the second
    // shape.
    ASSERT_TRUE(DecodePoly(doc.Record(4), poly, nullptr));
    EXPECT_EQ(poly.Counts, (std::vector<std::uint32_t>{3, 1}));
    EXPECT_EQ(poly.Points[3].X, 9);
    EmfTextData text;
    ASSERT_TRUE(DecodeText(doc.Record(6), text, nullptr));
    EXPECT_EQ(text.Text, u"Hi");
    EmfBitmapData bitmap;
    // The rows are stored bottom row first, so the decoder must flip them: the builder's top-left
    // red lands at (0, 0) and its bottom-right white at (1, 1).
    ASSERT_TRUE(DecodeBitmap(doc.Record(8), bitmap, nullptr));
    ASSERT_FALSE(bitmap.Image.isNull());
    EXPECT_EQ(bitmap.Image.pixel(0, 0), qRgb(255, 0, 0)); // top-left of the bottom-up bitmap
    EXPECT_EQ(bitmap.Image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(EmfReader, WritesBackByteForByte) {
    const std::vector<std::uint8_t> original = SoundBytes();
    std::vector<std::uint8_t> withTrailer = original;
    // The three bytes beyond the 580 the header states must come back both from Bytes() and after
    // a save and reload through a file.
    withTrailer.insert(withTrailer.end(), {1, 2, 3}); // bytes past the stated length are kept
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& bytes : {original, withTrailer}) {
        EmfDocument doc;
        std::string error;
        ASSERT_TRUE(doc.LoadFromBytes(bytes, "sound.emf", error)) << error;
        EXPECT_EQ(doc.Bytes(), bytes);
        const std::string path = dir.filePath("copy.emf").toStdString();
        ASSERT_TRUE(doc.SaveToFile(path, error)) << error;
        EmfDocument again;
        ASSERT_TRUE(again.LoadFromFile(path, error)) << error;
        EXPECT_EQ(again.Bytes(), bytes);
    }
}

TEST(EmfReader, FixturesRoundTripByteForByte) {
    // Reads each fixture both raw through Qt and through LoadFromFile and requires identical
    // bytes. An empty folder leaves the loop unrun.
    const QDir fixtures(QStringLiteral(VANTOR_FIXTURES_DIR "emf"));
    const QStringList files = fixtures.entryList({QStringLiteral("*.emf")}, QDir::Files);
    for (const QString& name : files) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        EmfDocument doc;
        std::string error;
        ASSERT_TRUE(doc.LoadFromFile(fixtures.filePath(name).toStdString(), error)) << error;
        EXPECT_EQ(doc.Bytes(), std::vector<std::uint8_t>(data.begin(), data.end())) << name.toStdString();
    }
}

TEST(EmfReader, RefusesDamagedDocuments) {
    const std::vector<std::uint8_t> sound = SoundBytes();
    // Header fields: byte 40 is the signature, 48 the stated length, 52 the record count, 60 and
    // 64 the description length and offset. Record fields: +4 is the size; polygon +24 is the
    // point count; polypolygon +24, +28 and +32 are the shape count, total points and first shape
    // count; text +44, +48 and +72 are the character count, string offset and advances offset;
    // comment +8 is the data length; dib +48 and +60 are the bitmap header offset and pixel
    // length, and the bitmap header sits at +80.
    const std::size_t polygon = OffsetOf(sound, 3), polypolygon = OffsetOf(sound, 4),
                      text = OffsetOf(sound, 6), comment = OffsetOf(sound, 7), dib = OffsetOf(sound, 8),
                      eof = OffsetOf(sound, 9);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    // Each message is a fragment the error must contain. Worked numbers: the polygon is 40 bytes,
    // so four points at offset 28 need 44. A first shape count of 2 gives 2 + 1 = 3 against the
    // stated 4. A width of 3 needs 12-byte rows, 24 in all, against 16 bytes of pixels.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "too short to be an EMF document (0 bytes)"},
        {"not EMF", [](auto& b) { PutU32(b, 0, 2); }, "not an EMF document"},
        {"no signature", [](auto& b) { PutU32(b, 40, 0x12345678); }, "no \" EMF\" signature"},
        {"header size", [](auto& b) { PutU32(b, 4, 84); }, "record 0 (EMR_HEADER) at byte 0: size 84"},
        {"size 0", [&](auto& b) { PutU32(b, polygon + 4, 0); },
         "record 3 (EMR_POLYGON16) at byte 164: size 0"},
        {"size 4", [&](auto& b) { PutU32(b, polygon + 4, 4); }, "size 4 is smaller than a record"},
        {"odd size", [&](auto& b) { PutU32(b, polygon + 4, 30); }, "size 30 is not a multiple of 4"},
        {"past the end", [&](auto& b) { PutU32(b, eof + 4, 24); }, "record 9 (EMR_EOF) at byte"},
        {"huge size", [&](auto& b) { PutU32(b, polygon + 4, 0xFFFFFFFC); },
         "runs past the end of the document"},
        {"header states more bytes", [](auto& b) { PutU32(b, 48, static_cast<std::uint32_t>(b.size() + 4)); },
         "truncated: the header states"},
        {"header states fewer bytes", [&](auto& b) { PutU32(b, 48, static_cast<std::uint32_t>(eof)); },
         "no end-of-file record"},
        {"header states tiny length", [](auto& b) { PutU32(b, 48, 16); },
         "fewer than the header record itself"},
        {"record count", [](auto& b) { PutU32(b, 52, 11); },
         "the header states 11 records, the document holds only 10"},
        {"absurd record count", [](auto& b) { PutU32(b, 52, 0xFFFFFFFF); }, "records, more than"},
        {"truncated file", [](auto& b) { b.resize(b.size() - 20); }, "truncated"},
        {"no end record", [&](auto& b) { PutU32(b, eof, 70); }, "no end-of-file record"},
        {"data after the end", [&](auto& b) { PutU32(b, polygon, 14); }, "data after the end-of-file record"},
        {"second header", [&](auto& b) { PutU32(b, polygon, 1); }, "a second header"},
        {"description outside", [](auto& b) { PutU32(b, 60, 200); },
         "record 0 (EMR_HEADER) at byte 0: description"},
        {"description in fixed fields", [](auto& b) { PutU32(b, 64, 40); }, "lies inside the header's fixed"},
        {"point count", [&](auto& b) { PutU32(b, polygon + 24, 4); },
         "record 3 (EMR_POLYGON16) at byte 164: points (4 x 4 bytes at offset 28) runs past the record's "
         "end"},
        {"point count overflow", [&](auto& b) { PutU32(b, polygon + 24, 0x40000001); },
         "runs past the record's end"},
        {"shape counts disagree", [&](auto& b) { PutU32(b, polypolygon + 32, 2); },
         "the shapes' point counts add up to 3, the record states 4"},
        {"shape count huge", [&](auto& b) { PutU32(b, polypolygon + 24, 0xFFFFFFFF); }, "shape counts"},
        {"text offset", [&](auto& b) { PutU32(b, text + 48, 0xFFFFFFF0); }, "text (2 x 2 bytes at offset"},
        {"text length", [&](auto& b) { PutU32(b, text + 44, 0x80000000); }, "EMR_EXTTEXTOUTW"},
        {"advances outside", [&](auto& b) { PutU32(b, text + 72, 1000); }, "character advances"},
        {"comment length", [&](auto& b) { PutU32(b, comment + 8, 13); }, "comment data"},
        {"bitmap header offset", [&](auto& b) { PutU32(b, dib + 48, 4000); }, "bitmap header"},
        {"bitmap pixels length", [&](auto& b) { PutU32(b, dib + 60, 17); }, "bitmap pixels"},
        {"bitmap larger than its pixels", [&](auto& b) { PutU32(b, dib + 80 + 4, 3); }, "bytes of pixels"},
        {"bitmap header size", [&](auto& b) { PutU32(b, dib + 80, 64); }, "bitmap header states 64 bytes"},
        {"bitmap depth", [&](auto& b) { b[dib + 80 + 14] = 7; }, "7 bits per pixel"},
        {"bitmap area",
         [&](auto& b) {
             // Width and height of 2^31 - 1 each state roughly 4.6 x 10^18 pixels, which must be
             // refused as larger than supported.
             PutU32(b, dib + 80 + 4, 0x7FFFFFFF);
             PutU32(b, dib + 80 + 8, 0x7FFFFFFF);
         },
         "larger than supported"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = sound;
        c.damage(bytes);
        EmfDocument doc;
        std::string error;
        EXPECT_FALSE(doc.LoadFromBytes(bytes, "damaged.emf", error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // rfind at position 0 checks that the error starts with the given name. A refused load
        // must also leave the document empty.
        EXPECT_EQ(error.rfind("damaged.emf: ", 0), 0u) << c.what << ": " << error;
        EXPECT_TRUE(doc.Empty()) << c.what;
    }
}

TEST(EmfReader, EveryTruncationIsRefused) {
    const std::vector<std::uint8_t> sound = SoundBytes();
    // Each prefix from 0 to 579 bytes must fail with a message, including cuts inside the header
    // and inside every record.
    for (std::size_t length = 0; length < sound.size(); ++length) {
        EmfDocument doc;
        std::string error;
        EXPECT_FALSE(doc.LoadFromBytes(std::vector<std::uint8_t>(sound.begin(), sound.begin() + length),
                                       "cut.emf", error))
            << length;
        EXPECT_FALSE(error.empty());
    }
}

TEST(EmfReader, AcceptsAHeaderThatCountsTooFewRecords) {
    // LibreOffice's files count one record fewer than they hold.
    std::vector<std::uint8_t> bytes = SoundBytes();
    // The count becomes 9 against 10 records present. A shortfall of one is accepted, while the
    // damage case stating 11 is refused, and the altered bytes still write back unchanged.
    PutU32(bytes, 52, 9);
    EmfDocument doc;
    std::string error;
    ASSERT_TRUE(doc.LoadFromBytes(bytes, "counted.emf", error)) << error;
    EXPECT_EQ(doc.RecordCount(), 10u);
    EXPECT_EQ(doc.Bytes(), bytes);
}

TEST(EmfReader, UnknownRecordsPass) {
    EmfDocument doc;
    std::string error;
    EmfRecordBuffer unknown(200, 4);
    // An EmfRecordBuffer(200, 4) between a default header and the end record must be accepted and
    // counted among three records.
    EXPECT_TRUE(doc.Assemble({Header(), unknown, Eof()}, error)) << error;
    EXPECT_EQ(doc.RecordCount(), 3u);
}

// Only what the header states is read: a file far longer than that, or a header stating more than a picture
// may hold, is refused without reading it; a pipe is refused without waiting for a writer.
TEST(EmfReader, FilesAreReadNoFurtherThanTheirHeaderStates) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    EmfDocument small;
    std::string error;
    ASSERT_TRUE(small.Assemble({Header(), Eof()}, error)) << error;
    const std::vector<std::uint8_t> picture = small.Bytes();
    // resize_file pads the written bytes with zeros up to size, so a small picture followed by
    // gigabytes of nothing costs almost no disk.
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes,
                           std::uint64_t size) {
        const std::string path = folder + name;
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::resize_file(path, size); // sparse: no time or room spent on the length
        return path;
    };
    std::vector<std::uint8_t> boastful = picture;
    // Bytes 48 to 51 are the stated length, little-endian, so 0x20 in the top byte states
    // 0x20000000 bytes, 512 MiB, twice the 256 MB limit the error names.
    boastful[48] = 0, boastful[49] = 0, boastful[50] = 0, boastful[51] = 0x20; // 512 MB stated
    // Opening a named pipe to read blocks until a writer appears, so this case requires the reader
    // to refuse it before opening.
    ASSERT_EQ(::mkfifo((folder + "pipe.emf").c_str(), 0600), 0);
    const struct {
        std::string file;
        bool loads;
        const char* says;
    } cases[] = {
        {write("exact.emf", picture, picture.size()), true, ""},
        {write("padded.emf", picture, picture.size() + 4096), true, ""},
        {write("3gb.emf", picture, 3ull << 30), false, "far more than"},
        {write("boastful.emf", boastful, 1ull << 30), false, "more than the 256 MB"},
        {write("headless.emf", {}, 300ull << 20), false, "not an EMF document"},
        {folder + "pipe.emf", false, "not a regular file"},
    };
    // The exact and padded files load their two records, since bytes past the stated length are
    // allowed. A 3 GiB file with a small stated length, the 512 MiB claim, 300 MiB of zeros whose
    // first record has type 0, and the pipe must each fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EmfDocument doc;
        // One error string serves every case, so it is inspected only when a load is expected to
        // fail.
        EXPECT_EQ(doc.LoadFromFile(c.file, error), c.loads) << error;
        if (c.loads) {
            EXPECT_EQ(doc.RecordCount(), 2u);
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

TEST(EmfReader, MissingFileNamesIt) {
    EmfDocument doc;
    std::string error;
    EXPECT_FALSE(doc.LoadFromFile("/nonexistent/picture.emf", error));
    // An unopenable file's error must begin with its path followed by "cannot open".
    EXPECT_EQ(error.rfind("/nonexistent/picture.emf: cannot open", 0), 0u) << error;
}
