// The "emf" command: record listings and playing a file into a PNG, SVG or PDF picture.
#include "app/cli/EmfCommand.h"
#include "app/cli/CommandLine.h"

#include "graphics/EmfDecode.h"
#include "graphics/EmfDocument.h"
#include "graphics/EmfPlayer.h"
#include "graphics/EmfRecords.h"
#include "graphics/PictureFile.h"

#include <QFileInfo>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr const char* Usage = "usage: vantor emf dump FILE\n"
                              "       vantor emf play FILE -o OUT.png|OUT.svg|OUT.pdf [--size WxH]";
// The picture's --size: WxH, each from 1 to 20000 pixels.
constexpr SizeLimits PictureSize{SizeLimits::WxH, 1, 20000, 1, 20000};

// Loads the whole file first; a load error ends the run with status 1 and the loader's message.
// Then one line per record: its index, the type name ("type N" when the type has no name), its
// size, and DescribeRecord's fields when there are any.
int Dump(CommandLine& line, const std::string& fileName, std::ostream& out) {
    EmfDocument doc;
    std::string error;
    if (!doc.LoadFromFile(fileName, error)) return line.FailRun(error);
    out << fileName << ": " << doc.RecordCount() << " records, " << doc.Bytes().size() << " bytes\n";
    for (std::size_t i = 0; i < doc.RecordCount(); ++i) {
        const EmfRecordView record = doc.Record(i);
        std::string name = EmfRecordTypeName(record.Type);
        if (name.empty()) name = "type " + std::to_string(record.Type);
        out << i << " " << name << " size " << record.Size();
        const std::string fields = DescribeRecord(record);
        if (!fields.empty()) out << " " << fields;
        out << "\n";
    }
    return 0;
}

// The picture's natural size at 96 pixels per inch, from its frame; 800 x 600 without one.
QSize NaturalSize(const EmfDocument& doc) {
    // The frame is in hundredths of a millimetre: divide by 100 for millimetres, by 25.4 for
    // inches, then multiply by 96 for pixels. Example: a frame 21000 wide is 210 mm, or 8.27 in,
    // so about 794 px.
    const EmfRectL& f = doc.Header().Frame;
    const double w = (double(f.Right) - f.Left) / 100 / 25.4 * 96,
                 h = (double(f.Bottom) - f.Top) / 100 / 25.4 * 96;
    // The test is written negated so that NaN, zero-sized and inverted frames all fall back to 800
    // x 600.
    if (!(w >= 1 && h >= 1)) return QSize(800, 600);
    // The larger side is capped at 4000 with the ratio kept: 8000 x 2000 becomes 4000 x 1000, and
    // smaller frames keep a scale of 1.
    const double scale = std::min(1.0, 4000 / std::max(w, h)); // huge frames are scaled down
    return QSize(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
}

int Play(CommandLine& line, const std::string& input) {
    const std::string output = line.Value("-o").value_or("");
    // play requires -o; its suffix, lower-cased, chooses the format, so "OUT.PNG" is accepted.
    if (output.empty()) return line.Fail("-o OUT is required");
    const QString suffix = QFileInfo(QString::fromStdString(output)).suffix().toLower();
    if (suffix != "png" && suffix != "svg" && suffix != "pdf")
        return line.Fail("the output must end in .png, .svg or .pdf: " + output);
    std::optional<PixelSize> given;
    if (!line.Size("--size", PictureSize, given)) return line.Status();

    EmfDocument doc;
    std::string error;
    if (!doc.LoadFromFile(input, error)) return line.FailRun(error);
    // A given --size replaces the natural size outright, and the picture is fitted into that
    // rectangle.
    const QSize size = given ? QSize(given->Width, given->Height) : NaturalSize(doc);

    const auto draw = [&](Canvas& canvas) {
        PlayEmfFitted(canvas, doc, RectFromEdges(0, 0, size.width(), size.height()), true);
    };
    // The last argument is the input's bare file name, without its folders.
    if (!SavePicture(output, size, draw, error, QFileInfo(QString::fromStdString(input)).fileName()))
        return line.FailRun(error);
    return 0;
}

} // namespace

const char* EmfCommandUsage() {
    return Usage;
}

// Options are parsed before the action is known, so dump must refuse -o and --size itself, while
// Play reads them.
int RunEmfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("emf", Usage, out, err);
    line.Option("-o").Option("--size");
    if (!line.Parse(args)) return line.Status();
    const std::vector<std::string>& words = line.Positional();
    if (words.empty()) return line.Fail("dump or play is missing");
    if (words[0] != "dump" && words[0] != "play") return line.Fail("unknown action \"" + words[0] + "\"");
    if (words.size() != 2) return line.Fail(words[0] + " takes one FILE");
    if (words[0] == "play") return Play(line, words[1]);
    if (line.Has("-o") || line.Has("--size")) return line.Fail("dump takes no -o or --size");
    return Dump(line, words[1], out);
}
