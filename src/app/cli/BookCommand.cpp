// The "book" command: makes the almanac print book, describes a book, renders a page, prints pages.
#include "app/cli/BookCommand.h"
#include "app/cli/CommandLine.h"
#include "app/cli/PlaceOptions.h"

#include "foundation/DataFolder.h"
#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PictureFile.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "printbook/TavRead.h"
#include "printbook/TavWrite.h"
#include "settings/Setup.h"

#include <QPrinter>
#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* Usage =
    "usage: vantor book make --year Y [--place NAME] [--plain] -o FILE.tav [--json]\n"
    "       vantor book info FILE [--pages] [--json]\n"
    "       vantor book page FILE N [-o OUT.png|svg|pdf|emf] [--size WxH] [--json]   (N from 1)\n"
    "       vantor book print FILE [--pages A-B] [--copies N] [--index] -o OUT.pdf|DIR/";
// The page pictures' --size: WxH, each from 1 to 20000 pixels.
constexpr SizeLimits PageSize{SizeLimits::WxH, 1, 20000, 1, 20000};

// Opens the book, or gives the reader's message with status 1 for a book that cannot be read.
std::unique_ptr<TtavRead> OpenBook(CommandLine& line, const std::string& name) {
    // Returns null after FailRun has reported the reader's message with status 1.
    std::string error;
    auto book = TtavRead::Open(name, error);
    if (!book) line.FailRun(error);
    return book;
}

// ---------------------------------------------------------------- make

// The place of the settings file's list, with the zone of its table; Greenwich in universal time without a
// name. False after ResolvePlace's message.
bool FindPlace(CommandLine& line, const std::optional<std::string>& name, AlmanacPlace& place,
               std::unique_ptr<Tsetup>& setup) {
    // Without a name the place is Greenwich at 51.4769° N, 0°, with an offset of zero on every
    // date, and setup stays null.
    if (!name) {
        place.Name = "Greenwich";
        place.LatitudeDegrees = 51.4769;
        place.LongitudeDegrees = 0;
        place.ZoneHoursAt = [](double) { return 0.0; };
        return true;
    }
    // Only a named place opens the data folder and the settings.
    FindCommandDataDir();
    setup = std::make_unique<Tsetup>();
    setup->OnProblem = ShowAppMessage;
    setup->SetZoneFile(DataDir + ZoneFileName);
    setup->Open(DataDir + SettingsFileName);
    TstLocationModel& list = *setup->LocationFrame;
    // ResolvePlace reports its own message and returns 0 when no place matches. The data-folder
    // key is released on both paths.
    const int number = ResolvePlace(line, list, *name);
    if (number == 0) {
        ReleaseDataDirKey();
        return false;
    }
    // Place numbers count from 1.
    const Location& location = list.Locations[static_cast<std::size_t>(number) - 1];
    place.Name = location.Label;
    place.LatitudeDegrees = location.Latitude;
    place.LongitudeDegrees = location.Longitude;
    TtimeZone* zones = setup->Zones.get();
    const std::string key = location.Zone;
    // Turns the date serial into a calendar date and asks for the offset of the location's zone on
    // that date. It keeps a raw pointer to the setup's zone table, so setup must outlive the
    // place, as it does in Make.
    place.ZoneHoursAt = [zones, key](double serial) {
        const CalendarDate date = DecodeDateSerial(serial);
        return zones->OffsetOnDate(key, date.Day, date.Year, date.Month);
    };
    ReleaseDataDirKey();
    return true;
}

int Make(CommandLine& line, std::ostream& out) {
    std::optional<int> year;
    // --year must be a whole number from 1 to 3999 and is required.
    if (!line.Whole("--year", 1, 3999, year)) return line.Status();
    if (!year) return line.Fail("--year Y is required");
    const std::string output = line.Value("-o").value_or("");
    if (output.empty()) return line.Fail("-o FILE.tav is required");
    // The only word allowed is "make" itself.
    if (line.Positional().size() != 1) return line.Fail("make takes no FILE; the book goes to -o");
    AlmanacPlace place;
    std::unique_ptr<Tsetup> setup;
    if (!FindPlace(line, line.Value("--place"), place, setup)) return line.Status();
    TtavWrite book;
    // The book is zipped unless --plain is given.
    book.Zipped = !line.Has("--plain");
    std::string error;
    // Either the almanac build or the save can fail. Both report their error with status 1.
    if (!MakeAlmanac(book, *year, place, error) || !book.SaveToFile(output, error))
        return line.FailRun(error);
    if (line.Has("--json")) {
        JsonWriter json;
        json.Object().Key("file").String(output).Key("title").String(book.Title);
        json.Key("pages").Integer(book.PageCount()).Key("zipped").Bool(book.Zipped).End();
        out << json.Text() << "\n";
    } else
        out << output << ": " << book.Title << ", " << book.PageCount() << " pages\n";
    return 0;
}

// ---------------------------------------------------------------- info

int Info(CommandLine& line, std::ostream& out) {
    // Wants exactly "info FILE".
    if (line.Positional().size() != 2) return line.Fail("info takes one FILE");
    auto book = OpenBook(line, line.Positional()[1]);
    if (!book) return line.Status();
    std::string tre, ind, error;
    // Produces the tree and line-record side files and their paths.
    if (!book->MakeTreeFile(tre, error) || !book->MakeLineRecordFile(ind, error)) return line.FailRun(error);
    // A side file written into the working folder goes with it: name none then.
    if (tre.rfind(book->BookFolder(), 0) == 0) tre.clear();
    if (ind.rfind(book->BookFolder(), 0) == 0) ind.clear();
    if (!line.Has("--json")) {
        out << "File       " << book->BookName() << "\nTitle      " << book->Title() << "\nPages      "
            << book->PageCount << "\nPage size  " << FloatText(-2, book->PageWidth()) << " x "
            << FloatText(-2, book->PageHeight()) << " mm\nIndex      "
            << (book->NoIndex ? "none" : std::to_string(book->Chapters().size()) + " chapters") << "\n";
        if (!tre.empty()) out << "Outline    " << tre << "\nRecords    " << ind << "\n";
        for (const IndexChapter& chapter : book->Chapters()) {
            out << chapter.Heading << "\n";
            for (const IndexEntry& entry : chapter.Entries)
                out << "    " << entry.Caption << ", page " << entry.Record.Page << "\n";
        }
        if (line.Has("--pages"))
            for (int k = 0; k < book->PageCount; ++k) {
                const PageEntry& e = book->PageTable()[static_cast<std::size_t>(k)];
                out << "page " << k + 1 << ": record " << e.RecordStart << ", data " << e.DataStart << " ("
                    << e.DataLength << " bytes" << (book->PageZipped(k) ? ", zipped" : "") << "), "
                    << e.LinkCount << " links\n";
            }
        return 0;
    }
    JsonWriter json;
    json.Object().Key("file").String(book->BookName()).Key("title").String(book->Title());
    json.Key("pages").Integer(book->PageCount).Key("width_mm").Number(book->PageWidth());
    json.Key("height_mm").Number(book->PageHeight()).Key("no_index").Bool(book->NoIndex);
    json.Key("folder").String(book->BookFolder());
    json.Key("tre");
    // An empty path is written as JSON null.
    tre.empty() ? json.Null() : json.String(tre);
    json.Key("ind");
    ind.empty() ? json.Null() : json.String(ind);
    json.Key("chapters").Array();
    for (const IndexChapter& chapter : book->Chapters()) {
        // Each chapter is an inline object holding its entries array. The two End calls after the
        // entries close that array and then the chapter.
        json.Object(JsonWriter::Inline).Key("heading").String(chapter.Heading).Key("entries").Array();
        for (const IndexEntry& entry : chapter.Entries) {
            const IndexRecord& r = entry.Record;
            json.Object(JsonWriter::Inline).Key("caption").String(entry.Caption).Key("page").Integer(r.Page);
            json.Key("a").Integer(r.a).Key("b").Integer(r.b).Key("c").Integer(r.c).Key("d").Integer(r.d);
            json.End();
        }
        json.End().End();
    }
    // Closes the chapters array. The top object stays open for page_table and is closed when
    // printed.
    json.End();
    if (line.Has("--pages")) {
        json.Key("page_table").Array();
        for (int k = 0; k < book->PageCount; ++k) {
            const PageEntry& e = book->PageTable()[static_cast<std::size_t>(k)];
            json.Object(JsonWriter::Inline).Key("page").Integer(k + 1);
            json.Key("record_start").Integer(e.RecordStart);
            json.Key("data_start").Integer(e.DataStart).Key("data_length").Integer(e.DataLength);
            json.Key("zipped").Bool(book->PageZipped(k)).Key("links").Integer(e.LinkCount).End();
        }
        json.End();
    }
    out << json.End().Text() << "\n";
    return 0;
}

// ---------------------------------------------------------------- page

int Page(CommandLine& line, std::ostream& out) {
    const auto& words = line.Positional();
    if (words.size() != 3) return line.Fail("page takes FILE and N");
    int number = 0;
    // N must be at least 1. The upper bound is checked once the book is open.
    if (!ParseDigits(words[2], number) || number < 1)
        return line.Fail("N must be a page number from 1: " + words[2]);
    const std::string output = line.Value("-o").value_or("");
    // Without -o the format is Unknown and no file is written: the page is only described.
    const PictureFormat format = output.empty() ? PictureFormat::Unknown : PictureFormatOf(output);
    if (!output.empty() && format == PictureFormat::Unknown)
        return line.Fail("the output must end in .png, .svg, .pdf or .emf: " + output);
    std::optional<PixelSize> sizeGiven;
    // A given --size must be WxH within PageSize's 1 to 20000 on each side.
    if (!line.Size("--size", PageSize, sizeGiven)) return line.Status();
    QSize size = sizeGiven ? QSize(sizeGiven->Width, sizeGiven->Height) : QSize();
    auto book = OpenBook(line, words[1]);
    if (!book) return line.Status();
    if (number > book->PageCount)
        return line.Fail("the book has " + std::to_string(book->PageCount) + " pages, not " + words[2]);
    std::string error;
    // ExtractPage counts from zero and unpacks the page to PagePath.
    if (!book->ExtractPage(number - 1, error)) return line.FailRun(error);
    Temf page;
    // The page is loaded even for EMF output, so a page that cannot be read fails before any
    // copying.
    if (!page.LoadFromFile(book->PagePath, error))
        return line.FailRun("page " + std::to_string(number) + " of " + words[1] + ": " + error);
    if (format == PictureFormat::Emf) {
        // EMF output copies the unpacked file unchanged, so --size has no effect there.
        if (!CopyFileAtomic(book->PagePath, output)) return line.FailRun("cannot write " + output);
    } else if (!output.empty()) {
        if (size.isEmpty()) {
            // Without --size, the page size in millimetres at 96 pixels per inch: 210 mm × 96 /
            // 25.4 = 793.7, rounded to 794, and never below 1.
            const double scale = 96 / 25.4;
            size = QSize(std::max(1, int(std::lround(book->PageWidth() * scale))),
                         std::max(1, int(std::lround(book->PageHeight() * scale))));
        }
        const auto draw = [&](Canvas& canvas) {
            QRect fitted;
            page.DrawFitted(canvas, QRect(0, 0, size.width(), size.height()), fitted);
        };
        if (!SavePicture(output, size, draw, error, QString::fromStdString(book->Title())))
            return line.FailRun(error);
    }
    if (line.Has("--json")) {
        JsonWriter json;
        json.Object().Key("page").Integer(number).Key("zipped").Bool(book->PageZipped(number - 1));
        json.Key("width_mm").Number(book->PageWidth()).Key("height_mm").Number(book->PageHeight());
        json.Key("links").Array();
        for (const TlinkArea& link : book->LinkAreas) {
            // Link positions are stored in tenths of a millimetre. Dividing by ten gives
            // millimetres.
            json.Object(JsonWriter::Inline).Key("left").Number(link.Left / 10.0);
            json.Key("top").Number(link.Top / 10.0);
            json.Key("width").Number(link.Width / 10.0).Key("height").Number(link.Height / 10.0);
            json.Key("target").Integer(link.TargetPage).Key("style").Integer(link.Style).End();
        }
        out << json.End().End().Text() << "\n";
    } else if (output.empty()) {
        out << "Page " << number << " of " << book->PageCount
            << (book->PageZipped(number - 1) ? ", zipped" : "") << ", " << book->LinkAreas.size()
            << " links\n";
        for (const TlinkArea& link : book->LinkAreas)
            out << "  link to page " << link.TargetPage << " at " << FloatText(-1, link.Left / 10.0) << ", "
                << FloatText(-1, link.Top / 10.0) << " mm, style " << link.Style << "\n";
    }
    return 0;
}

// ---------------------------------------------------------------- print

int Print(CommandLine& line, std::ostream& out) {
    const auto& words = line.Positional();
    if (words.size() != 2) return line.Fail("print takes one FILE");
    const std::string output = line.Value("-o").value_or("");
    if (output.empty()) return line.Fail("-o OUT.pdf or -o DIR/ is required");
    // A trailing '/' means a folder of page files. Anything else must be a .pdf file.
    const bool toFolder = output.back() == '/';
    if (!toFolder && PictureFormatOf(output) != PictureFormat::Pdf)
        return line.Fail("the output must end in .pdf, or be a folder ending in /: " + output);
    // Pages from 1: "A" or "A-B" with A <= B, checked against the book once it is open.
    std::optional<std::pair<int, int>> range;
    if (const std::optional<std::string> pages = line.Value("--pages")) {
        std::smatch m;
        // "5" gives pages 5 to 5 and "3-7" pages 3 to 7. Up to nine digits each keeps stoi within
        // int. "0-2" and "7-3" are refused below.
        if (!std::regex_match(*pages, m, std::regex("([0-9]{1,9})(?:-([0-9]{1,9}))?")))
            return line.Fail("--pages wants A-B or A, pages counted from 1: " + *pages);
        const int first = std::stoi(m[1]);
        const int last = m[2].matched ? std::stoi(m[2]) : first;
        if (first < 1) return line.Fail("--pages " + *pages + ": pages are counted from 1");
        if (last < first) return line.Fail("--pages " + *pages + ": the last page comes before the first");
        range = {first, last};
    }
    std::optional<int> copiesGiven;
    // --copies from 1 to 999, one by default.
    if (!line.Whole("--copies", 1, 999, copiesGiven)) return line.Status();
    const int copies = copiesGiven.value_or(1);
    const bool index = line.Has("--index");
    if (index && range) return line.Fail("--index prints the index: leave out --pages");
    // The PDF is printed into a new file beside it, renamed over it when whole: a name planted there
    // beforehand is never opened, and what stands at the name (a link too) is replaced, not written through.
    std::unique_ptr<AtomicFile> pdf;
    if (!toFolder) {
        // The PDF target is opened before the book, so an output that cannot be written fails
        // first.
        pdf = std::make_unique<AtomicFile>(output);
        if (!pdf->IsOpen()) return line.FailRun("cannot write " + output);
    }
    auto book = OpenBook(line, words[1]);
    if (!book) return line.Status();
    if (index && book->NoIndex) return line.FailRun(words[1] + " has no index to print");
    if (!index && book->PageCount < 1) return line.FailRun(words[1] + " has no pages to print");
    const int first = range ? range->first : 1;
    const int last = range ? range->second : book->PageCount;
    // last can exceed the page count only when --pages was given, so its value is present for the
    // message.
    if (last > book->PageCount)
        return line.Fail("--pages " + *line.Value("--pages") + ": the book has pages 1 to " +
                         std::to_string(book->PageCount));

    // The paper: A4 portrait, printed into a PDF file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(false);
    if (pdf) printer.setOutputFileName(QString::fromStdString(pdf->TemporaryName()));
    // The global print setup is saved and restored below. No return comes between the two.
    const TPrintSetup savedSetup = PrintSetup;
    SetupFromPrinter(PrintSetup, printer);
    // Folder output copies page files instead of printing, so printing through the setup is turned
    // off.
    if (toFolder) PrintSetup.Enabled = false;

    std::string error;
    std::vector<std::string> files;
    int printed = 0;
    bool ok = true;
    if (index) {
        std::vector<std::string> names;
        // LayoutIndex writes the index pages as working files. They are copied or printed, then
        // unlinked in both cases.
        ok = book->LayoutIndex(names, error);
        if (ok && toFolder) {
            ok = ForceFolders(output);
            if (!ok) error = "cannot make the folder " + output;
            for (std::size_t k = 0; ok && k < names.size(); ++k) {
                const std::string target = output + NameOf(names[k]);
                if (!(ok = CopyFileAtomic(names[k], target))) error = "cannot write " + target;
                files.push_back(target);
            }
            // For a folder, the count is the files written; --copies does not multiply it.
            printed = static_cast<int>(files.size());
        } else if (ok) {
            ok = PrintEmfFiles(PrintSetup, names, copies, error);
            // Printed pages are the index pages times the copies.
            printed = static_cast<int>(names.size()) * copies;
        }
        for (const std::string& name : names) ::unlink(name.c_str());
    } else if (toFolder) {
        // Page by page: unpacked, copied out, and removed from the working folder again.
        ok = ForceFolders(output);
        if (!ok) error = "cannot make the folder " + output;
        // n counts from zero. Each page is unpacked, copied, and dropped from the working folder
        // before the next.
        for (int n = first - 1; ok && n < last; ++n) {
            const std::string name = book->PageFile(n, error);
            ok = !name.empty();
            if (!ok) break;
            const std::string target = output + NameOf(name);
            if (!(ok = CopyFileAtomic(name, target))) error = "cannot write " + target;
            book->DropPageFile(n);
            files.push_back(target);
        }
        printed = static_cast<int>(files.size());
    } else {
        // PrintPages takes zero-based, inclusive bounds. Pages 3 to 7 with 2 copies count (7 - 3 +
        // 1) × 2 = 10.
        ok = book->PrintPages(first - 1, last - 1, copies, error);
        printed = (last - first + 1) * copies;
    }
    if (ok && pdf) {
        // The finished PDF replaces the output only after every page has succeeded.
        ok = pdf->Commit();
        if (!ok) error = "cannot write " + output;
        files.push_back(output);
    }
    PrintSetup = savedSetup;
    if (!ok) return line.FailRun(error);
    if (line.Has("--json")) {
        JsonWriter json;
        json.Object().Key("printed").Integer(printed);
        // cut_lines appears only when the index was printed.
        if (index) json.Key("cut_lines").Integer(book->IndexCuts());
        json.Key("files").Array(JsonWriter::Inline);
        for (const std::string& file : files) json.String(file);
        out << json.End().End().Text() << "\n";
    } else {
        out << printed << " pages printed\n";
        if (index && book->IndexCuts() > 0)
            out << book->IndexCuts() << " index lines longer than " << MaxIndexLineBytes
                << " bytes were cut (marked \"...\")\n";
        for (const std::string& file : files) out << file << "\n";
    }
    return 0;
}

} // namespace

const char* BookCommandUsage() {
    return Usage;
}

int RunBookCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The options of every action are declared together. The only helper below then refuses any
    // option the chosen action does not take.
    CommandLine line("book", Usage, out, err);
    line.Option("--year").Option("--place").Flag("--plain").Option("-o").Flag("--json").Flag("--pages");
    line.Option("--size").Option("--copies").Flag("--index");
    // "--pages" is a flag of info and an option of print: print reads its value itself.
    if (!args.empty() && args[0] == "print") line.Option("--pages");
    if (!line.Parse(args)) return line.Status();
    const auto& positional = line.Positional();
    if (positional.empty()) return line.Fail("make, info, page or print is missing");
    const std::string& action = positional[0];
    // Returns the first option that was given but is not in allowed, or an empty string when all
    // given options fit.
    const auto only = [&](std::initializer_list<const char*> allowed) {
        for (const char* option :
             {"--year", "--place", "--plain", "-o", "--json", "--pages", "--size", "--copies", "--index"}) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || std::string(a) == option;
            if (!ok && line.Has(option)) return std::string(option);
        }
        return std::string();
    };
    std::string wrong;
    if (action == "make") {
        if (!(wrong = only({"--year", "--place", "--plain", "-o", "--json"})).empty())
            return line.Fail("make takes no " + wrong);
        return Make(line, out);
    }
    if (action == "info") {
        if (!(wrong = only({"--pages", "--json"})).empty()) return line.Fail("info takes no " + wrong);
        return Info(line, out);
    }
    if (action == "page") {
        if (!(wrong = only({"-o", "--size", "--json"})).empty()) return line.Fail("page takes no " + wrong);
        return Page(line, out);
    }
    if (action == "print") {
        if (!(wrong = only({"--pages", "--copies", "--index", "-o", "--json"})).empty())
            return line.Fail("print takes no " + wrong);
        return Print(line, out);
    }
    // Any first word other than the four actions fails with the usage.
    return line.Fail("unknown action \"" + action + "\"");
}
