// The "book" command: makes the almanac print book, describes a book, renders a page, prints pages.
#include "app/cli/BookCommand.h"
#include "app/cli/CommandLine.h"

#include "foundation/DataFolder.h"
#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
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
constexpr int MaxSide = 20000; // pixels

std::string Quote(const std::string& s) {
    return JsonString(s);
}

// Opens the book or writes the reader's message; status 2 for a book that cannot be read.
std::unique_ptr<TtavRead> OpenBook(const std::string& name, std::ostream& err) {
    std::string error;
    auto book = TtavRead::Open(name, error);
    if (!book) err << "vantor book: " << error << "\n";
    return book;
}

// ---------------------------------------------------------------- make

// The place of the settings file's list, with the zone of its table; Greenwich in universal time without a
// name.
bool FindPlace(const std::optional<std::string>& name, AlmanacPlace& place, std::unique_ptr<Tsetup>& setup,
               std::string& message) {
    if (!name) {
        place.Name = "Greenwich";
        place.LatitudeDegrees = 51.4769;
        place.LongitudeDegrees = 0;
        place.ZoneHoursAt = [](double) { return 0.0; };
        return true;
    }
    FindDataDir();
    setup = std::make_unique<Tsetup>();
    setup->SetZoneFile(DataDir + ZoneFileName);
    setup->Open(DataDir + SettingsFileName);
    TstLocationModel& list = *setup->LocationFrame;
    const int number = list.PlaceNumberOf(*name);
    if (number == 0 || !list.Locations[static_cast<std::size_t>(number) - 1].Usable) {
        message = "no usable place \"" + *name + "\" in " + list.LocationsFile;
        ReleaseDataDirKey();
        return false;
    }
    const Location& location = list.Locations[static_cast<std::size_t>(number) - 1];
    place.Name = location.Label;
    place.LatitudeDegrees = location.Latitude;
    place.LongitudeDegrees = location.Longitude;
    TtimeZone* zones = setup->Zones.get();
    const std::string key = location.Zone;
    place.ZoneHoursAt = [zones, key](double serial) {
        const CalendarDate date = DecodeDateSerial(serial);
        return zones->OffsetOnDate(key, date.Day, date.Year, date.Month);
    };
    ReleaseDataDirKey();
    return true;
}

int Make(CommandLine& line, std::ostream& out, std::ostream& err) {
    std::optional<int> year;
    if (!line.Whole("--year", 1, 3999, year)) return line.Status();
    if (!year) return line.Fail("--year Y is required");
    const std::string output = line.Value("-o").value_or("");
    if (output.empty()) return line.Fail("-o FILE.tav is required");
    if (line.Positional().size() != 1) return line.Fail("make takes no FILE; the book goes to -o");
    AlmanacPlace place;
    std::unique_ptr<Tsetup> setup;
    std::string error;
    if (!FindPlace(line.Value("--place"), place, setup, error)) return line.Fail(error);
    TtavWrite book;
    book.Zipped = !line.Has("--plain");
    if (!MakeAlmanac(book, *year, place, error)) return line.Fail(error);
    if (!book.SaveToFile(output, error)) {
        err << "vantor book: " << error << "\n";
        return 1;
    }
    if (line.Has("--json"))
        out << "{\n  \"file\": " << Quote(output) << ",\n  \"title\": " << Quote(book.Title)
            << ",\n  \"pages\": " << book.PageCount()
            << ",\n  \"zipped\": " << (book.Zipped ? "true" : "false") << "\n}\n";
    else
        out << output << ": " << book.Title << ", " << book.PageCount() << " pages\n";
    return 0;
}

// ---------------------------------------------------------------- info

int Info(CommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.Positional().size() != 2) return line.Fail("info takes one FILE");
    auto book = OpenBook(line.Positional()[1], err);
    if (!book) return 2;
    std::string tre, ind, error;
    if (!book->MakeTreeFile(tre, error) || !book->MakeLineRecordFile(ind, error)) {
        err << "vantor book: " << error << "\n";
        return 1;
    }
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
    out << "{\n  \"file\": " << Quote(book->BookName()) << ",\n  \"title\": " << Quote(book->Title())
        << ",\n  \"pages\": " << book->PageCount << ",\n  \"width_mm\": " << JsonNumber(book->PageWidth())
        << ",\n  \"height_mm\": " << JsonNumber(book->PageHeight())
        << ",\n  \"no_index\": " << (book->NoIndex ? "true" : "false")
        << ",\n  \"folder\": " << Quote(book->BookFolder())
        << ",\n  \"tre\": " << (tre.empty() ? "null" : Quote(tre))
        << ",\n  \"ind\": " << (ind.empty() ? "null" : Quote(ind)) << ",\n  \"chapters\": [";
    bool firstChapter = true;
    for (const IndexChapter& chapter : book->Chapters()) {
        out << (firstChapter ? "\n" : ",\n") << "    {\"heading\": " << Quote(chapter.Heading)
            << ", \"entries\": [";
        firstChapter = false;
        bool firstEntry = true;
        for (const IndexEntry& entry : chapter.Entries) {
            const IndexRecord& r = entry.Record;
            out << (firstEntry ? "\n" : ",\n") << "      {\"caption\": " << Quote(entry.Caption)
                << ", \"page\": " << r.Page << ", \"a\": " << r.a << ", \"b\": " << r.b << ", \"c\": " << r.c
                << ", \"d\": " << r.d << "}";
            firstEntry = false;
        }
        out << (firstEntry ? "]}" : "\n    ]}");
    }
    out << (firstChapter ? "]" : "\n  ]");
    if (line.Has("--pages")) {
        out << ",\n  \"page_table\": [";
        for (int k = 0; k < book->PageCount; ++k) {
            const PageEntry& e = book->PageTable()[static_cast<std::size_t>(k)];
            out << (k == 0 ? "\n" : ",\n") << "    {\"page\": " << k + 1
                << ", \"record_start\": " << e.RecordStart << ", \"data_start\": " << e.DataStart
                << ", \"data_length\": " << e.DataLength
                << ", \"zipped\": " << (book->PageZipped(k) ? "true" : "false")
                << ", \"links\": " << e.LinkCount << "}";
        }
        out << (book->PageCount == 0 ? "]" : "\n  ]");
    }
    out << "\n}\n";
    return 0;
}

// ---------------------------------------------------------------- page

int Page(CommandLine& line, std::ostream& out, std::ostream& err) {
    const auto& words = line.Positional();
    if (words.size() != 3) return line.Fail("page takes FILE and N");
    int number = 0;
    if (!ParseDigits(words[2], number) || number < 1)
        return line.Fail("N must be a page number from 1: " + words[2]);
    const std::string output = line.Value("-o").value_or("");
    const PictureFormat format = output.empty() ? PictureFormat::Unknown : PictureFormatOf(output);
    if (!output.empty() && format == PictureFormat::Unknown)
        return line.Fail("the output must end in .png, .svg, .pdf or .emf: " + output);
    QSize size;
    if (const std::optional<std::string> sizeText = line.Value("--size")) {
        std::smatch m;
        if (!std::regex_match(*sizeText, m, std::regex("([0-9]{1,6})x([0-9]{1,6})")) || std::stoi(m[1]) < 1 ||
            std::stoi(m[2]) < 1 || std::stoi(m[1]) > MaxSide || std::stoi(m[2]) > MaxSide)
            return line.Fail("--size wants WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(MaxSide) +
                             ": " + *sizeText);
        size = QSize(std::stoi(m[1]), std::stoi(m[2]));
    }
    auto book = OpenBook(words[1], err);
    if (!book) return 2;
    if (number > book->PageCount)
        return line.Fail("the book has " + std::to_string(book->PageCount) + " pages, not " + words[2]);
    std::string error;
    if (!book->ExtractPage(number - 1, error)) {
        err << "vantor book: " << error << "\n";
        return 2;
    }
    Temf page;
    if (!page.LoadFromFile(book->PagePath, error)) {
        err << "vantor book: page " << number << " of " << words[1] << ": " << error << "\n";
        return 2;
    }
    if (format == PictureFormat::Emf) {
        if (!CopyFileAtomic(book->PagePath, output)) {
            err << "vantor book: cannot write " << output << "\n";
            return 1;
        }
    } else if (!output.empty()) {
        if (size.isEmpty()) {
            const double scale = 96 / 25.4;
            size = QSize(std::max(1, int(std::lround(book->PageWidth() * scale))),
                         std::max(1, int(std::lround(book->PageHeight() * scale))));
        }
        const auto draw = [&](Canvas& canvas) {
            QRect fitted;
            page.DrawFitted(canvas, QRect(0, 0, size.width(), size.height()), fitted);
        };
        if (!SavePicture(output, size, draw, error, QString::fromStdString(book->Title()))) {
            err << "vantor book: " << error << "\n";
            return 1;
        }
    }
    if (line.Has("--json")) {
        out << "{\n  \"page\": " << number
            << ",\n  \"zipped\": " << (book->PageZipped(number - 1) ? "true" : "false")
            << ",\n  \"width_mm\": " << JsonNumber(book->PageWidth())
            << ",\n  \"height_mm\": " << JsonNumber(book->PageHeight()) << ",\n  \"links\": [";
        bool first = true;
        for (const TlinkArea& link : book->LinkAreas) {
            out << (first ? "\n" : ",\n") << "    {\"left\": " << JsonNumber(link.Left / 10.0)
                << ", \"top\": " << JsonNumber(link.Top / 10.0)
                << ", \"width\": " << JsonNumber(link.Width / 10.0)
                << ", \"height\": " << JsonNumber(link.Height / 10.0) << ", \"target\": " << link.TargetPage
                << ", \"style\": " << link.Style << "}";
            first = false;
        }
        out << (first ? "]" : "\n  ]") << "\n}\n";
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

int Print(CommandLine& line, std::ostream& out, std::ostream& err) {
    const auto& words = line.Positional();
    if (words.size() != 2) return line.Fail("print takes one FILE");
    const std::string output = line.Value("-o").value_or("");
    if (output.empty()) return line.Fail("-o OUT.pdf or -o DIR/ is required");
    const bool toFolder = output.back() == '/';
    if (!toFolder && PictureFormatOf(output) != PictureFormat::Pdf)
        return line.Fail("the output must end in .pdf, or be a folder ending in /: " + output);
    int first = 1, last = 1 << 30;
    if (const std::optional<std::string> pages = line.Value("--pages")) {
        std::smatch m;
        if (!std::regex_match(*pages, m, std::regex("(-?[0-9]{1,9})(?:-(-?[0-9]{1,9}))?")))
            return line.Fail("--pages wants A-B or A: " + *pages);
        first = std::stoi(m[1]);
        last = m[2].matched ? std::stoi(m[2]) : first;
    }
    std::optional<int> copiesGiven;
    if (!line.Whole("--copies", 0, 999, copiesGiven)) return line.Status();
    const int copies = copiesGiven.value_or(1);
    const bool index = line.Has("--index");
    if (index && line.Has("--pages")) return line.Fail("--index prints the index: leave out --pages");
    auto book = OpenBook(words[1], err);
    if (!book) return 2;

    // The paper: A4 portrait, printed into a PDF file.
    const std::string pdf = toFolder ? std::string() : output;
    const std::string temporary =
        toFolder ? std::string() : FolderOf(pdf) + ".book-print-" + std::to_string(::getpid()) + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(false);
    if (!toFolder) printer.setOutputFileName(QString::fromStdString(temporary));
    const TPrintSetup savedSetup = PrintSetup;
    SetupFromPrinter(PrintSetup, printer);
    if (toFolder) PrintSetup.Enabled = false;

    std::vector<std::string> names;
    std::string error;
    const bool prepared =
        index ? book->LayoutIndex(names, error) : book->PreparePages(first - 1, last - 1, names, error);
    int status = prepared ? 0 : 2;
    std::vector<std::string> files;
    if (prepared && toFolder) {
        if (!ForceFolders(output)) {
            error = "cannot make the folder " + output;
            status = 1;
        }
        for (const std::string& name : names) {
            if (status != 0) break;
            const std::string target = output + NameOf(name);
            if (!CopyFileAtomic(name, target)) {
                error = "cannot write " + target;
                status = 1;
            }
            files.push_back(target);
        }
    } else if (prepared && !names.empty() && copies > 0) {
        if (!PrintEmfFiles(PrintSetup, names, copies, error) ||
            ::rename(temporary.c_str(), pdf.c_str()) != 0) {
            if (error.empty()) error = "cannot write " + pdf;
            status = 1;
        } else {
            files.push_back(pdf);
        }
    }
    if (!temporary.empty()) ::unlink(temporary.c_str());
    if (index)
        for (const std::string& name : names) ::unlink(name.c_str());
    PrintSetup = savedSetup;
    if (status != 0) {
        err << "vantor book: " << error << "\n";
        return status;
    }
    const int printed =
        toFolder ? static_cast<int>(names.size()) : static_cast<int>(names.size()) * std::max(0, copies);
    if (line.Has("--json")) {
        out << "{\n  \"printed\": " << printed << ",\n  \"files\": [";
        for (std::size_t k = 0; k < files.size(); ++k) out << (k ? ", " : "") << Quote(files[k]);
        out << "]\n}\n";
    } else {
        out << printed << " pages printed\n";
        for (const std::string& file : files) out << file << "\n";
    }
    return 0;
}

} // namespace

const char* BookCommandUsage() {
    return Usage;
}

int RunBookCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("book", Usage, out, err);
    line.Option("--year").Option("--place").Flag("--plain").Option("-o").Flag("--json").Flag("--pages");
    line.Option("--size").Option("--copies").Flag("--index");
    // "--pages" is a flag of info and an option of print: print reads its value itself.
    if (!args.empty() && args[0] == "print") line.Option("--pages");
    if (!line.Parse(args)) return line.Status();
    const auto& positional = line.Positional();
    if (positional.empty()) return line.Fail("make, info, page or print is missing");
    const std::string& action = positional[0];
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
    int status = 0;
    if (action == "make") {
        if (!(wrong = only({"--year", "--place", "--plain", "-o", "--json"})).empty())
            return line.Fail("make takes no " + wrong);
        status = Make(line, out, err);
    } else if (action == "info") {
        if (!(wrong = only({"--pages", "--json"})).empty()) return line.Fail("info takes no " + wrong);
        status = Info(line, out, err);
    } else if (action == "page") {
        if (!(wrong = only({"-o", "--size", "--json"})).empty()) return line.Fail("page takes no " + wrong);
        status = Page(line, out, err);
    } else if (action == "print") {
        if (!(wrong = only({"--pages", "--copies", "--index", "-o", "--json"})).empty())
            return line.Fail("print takes no " + wrong);
        status = Print(line, out, err);
    } else {
        return line.Fail("unknown action \"" + action + "\"");
    }
    return status;
}
