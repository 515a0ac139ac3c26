// Printing for print books: metafile files to the printer, and the book's index laid out as pages.
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "printbook/TavRead.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <cstdlib>
#include <memory>
#include <unistd.h>

// Falls back to 300 dots per inch when the printer reports no resolution. The paper size is kept
// in millimetres. The offsets are the printable area's top-left corner in device pixels, so page
// positions measured from the paper edge can later be shifted into the painter's origin. The setup
// keeps a pointer to the printer, so the printer must outlive any use of the setup.
void SetupFromPrinter(TPrintSetup& setup, QPrinter& printer) {
    const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRect paint = layout.paintRectPixels(dpi);
    setup.Enabled = true;
    setup.DotsPerMm = dpi / 25.4;
    setup.PaperWidth = paper.width();
    setup.PaperHeight = paper.height();
    setup.OffsetX = paint.left();
    setup.OffsetY = paint.top();
    setup.ScaleX = 1;
    setup.ScaleY = 1;
    setup.Landscape = layout.orientation() == QPageLayout::Landscape;
    setup.Printer = &printer;
}

// Converts the frame from hundredths of a millimetre to device dots; in landscape the two scales
// swap roles. For example, at 300 dpi DotsPerMm is about 11.811, so a 21000 frame (210 mm) becomes
// round(2480.3) = 2480 dots. The position x, y is in millimetres from the paper edge, less the
// printable offset.
PrintRect PrintEmfRect(const TPrintSetup& setup, double frameWidthHundredthsMm,
                       double frameHeightHundredthsMm, double x, double y) {
    const double sx = setup.Landscape ? setup.ScaleY : setup.ScaleX;
    const double sy = setup.Landscape ? setup.ScaleX : setup.ScaleY;
    const long long w = RoundHalfEven(frameWidthHundredthsMm / 100 * setup.DotsPerMm * sx);
    const long long h = RoundHalfEven(frameHeightHundredthsMm / 100 * setup.DotsPerMm * sy);
    const long long ox = RoundHalfEven(x * setup.DotsPerMm);
    const long long oy = RoundHalfEven(y * setup.DotsPerMm);
    PrintRect r;
    r.Left = ox - setup.OffsetX;
    r.Top = oy - setup.OffsetY;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    return r;
}

void PrintEmfPage(const TPrintSetup& setup, QPainter& painter, const Temf& metafile, double x, double y) {
    if (!setup.Enabled) return;
    const PrintRect r = PrintEmfRect(setup, metafile.WidthMm() * 100, metafile.HeightMm() * 100, x, y);
    // This is 16,777,216 dots. Empty, inverted or larger rectangles are skipped silently, so the
    // int casts for QRect cannot overflow.
    constexpr long long limit = 1 << 24; // far beyond any paper; keeps QRect's ints sound
    if (r.Right - r.Left <= 0 || r.Bottom - r.Top <= 0 || r.Right - r.Left > limit ||
        r.Bottom - r.Top > limit || std::llabs(r.Left) > limit || std::llabs(r.Top) > limit)
        return;
    PainterCanvas canvas(painter);
    const_cast<Temf&>(metafile).Draw(
        canvas, QRect(int(r.Left), int(r.Top), int(r.Right - r.Left), int(r.Bottom - r.Top)));
}

// An empty result means the page can be printed. A NaN width or height fails every comparison, so
// it is refused as well.
std::string UnprintableFrame(const Temf& metafile) {
    const double w = metafile.WidthMm(), h = metafile.HeightMm();
    if (w >= 0.1 && h >= 0.1 && w <= 10000 && h <= 10000) return {};
    return "its frame of " + FloatText(-2, w) + " x " + FloatText(-2, h) +
           " mm is not a page size (0.1 mm to 10 m each way); the page is refused";
}

EmfPrintJob::EmfPrintJob(const TPrintSetup& setup) : setup(setup) {}

// A job destroyed while still drawing is aborted rather than left with an open page.
EmfPrintJob::~EmfPrintJob() {
    if (painter && painter->isActive()) Abort();
}

// Once one Add has failed, every later Add refuses. Without a usable printer, pages are only
// counted, and negative copies count as zero. The painter is begun on the first real page, so a
// job that never prints leaves the printer untouched. Because pages counts across all files,
// newPage comes before every page except the very first.
bool EmfPrintJob::Add(const std::string& name, int copies, std::string& error) {
    if (failed) return false;
    Temf page;
    std::string fault;
    if (!page.LoadFromFile(name, error)) {
        failed = true;
        return false;
    }
    if (!(fault = UnprintableFrame(page)).empty()) {
        error = NameOf(name) + ": " + fault;
        failed = true;
        return false;
    }
    if (!setup.Enabled || setup.Printer == nullptr) {
        pages += std::max(0, copies);
        return true;
    }
    QPrinter& printer = *setup.Printer;
    if (!painter) {
        printer.setDocName(QStringLiteral("Qor"));
        printer.setCopyCount(1); // the copies are printed here
        painter = std::make_unique<QPainter>();
        if (!painter->begin(&printer)) {
            error = "The printer cannot be drawn on";
            failed = true;
            return false;
        }
    }
    for (int c = 0; c < copies; ++c) {
        if (pages > 0) printer.newPage();
        PrintEmfPage(setup, *painter, page, 0, 0);
        ++pages;
    }
    return true;
}

// A failed job keeps the error already set, or gets a general one. A job that never printed has no
// painter to end.
bool EmfPrintJob::Finish(std::string& error) {
    if (failed) {
        if (error.empty()) error = "The print job was abandoned";
        return false;
    }
    if (painter && painter->isActive()) painter->end();
    return true;
}

// Marks the job failed so that later Add and Finish calls refuse. The printer is aborted only
// while the painter is active, and before the painter is ended.
void EmfPrintJob::Abort() {
    failed = true;
    if (setup.Printer && painter && painter->isActive()) setup.Printer->abort();
    if (painter && painter->isActive()) painter->end();
}

// Zero copies or no names counts as success with nothing printed. The first pass loads every file,
// so one bad file prevents any page from printing; Add then loads each file again. Each file's
// copies print together, one after another, rather than as collated sets.
bool PrintEmfFiles(const TPrintSetup& setup, const std::vector<std::string>& names, int copies,
                   std::string& error) {
    if (copies <= 0 || names.empty()) return true;
    // Every file is checked before anything reaches the printer.
    for (const std::string& name : names) {
        Temf page;
        if (!page.LoadFromFile(name, error)) return false;
        if (const std::string fault = UnprintableFrame(page); !fault.empty()) {
            error = NameOf(name) + ": " + fault;
            return false;
        }
    }
    EmfPrintJob job(setup);
    for (const std::string& name : names)
        if (!job.Add(name, copies, error)) {
            job.Abort();
            return false;
        }
    return job.Finish(error);
}

// ---------------------------------------------------------------- the index as pages

namespace {

// Records the index pages: two columns of 3 mm lines between 15 mm and (paper height - 35) mm.
class IndexLayout {
public:
    // The caller's vector is held by reference; each saved page file is appended to it.
    IndexLayout(const TPrintSetup& setup, const std::string& folder, std::vector<std::string>& names)
        : paperWidth(setup.PaperWidth), paperHeight(setup.PaperHeight), folder(folder), names(names) {
        Begin();
    }

    // A line of text at the current place; the place moves 3 mm down. A full column continues in the
    // next one (or on the next page) only when another line follows, so no page is ever left empty.
    bool Line(const std::string& text, bool bold, double indent = 0) {
        // For example, with 297 mm paper the limit is 262. A line drawn at y 261 moves y to 264
        // and sets full, and only the next Line breaks.
        if (full && !Break()) return false;
        Font font;
        font.face = QStringLiteral("Arial");
        font.height = 30;
        font.weight = bold ? 700 : 400;
        TmyCanvas& canvas = picture.Canvas();
        canvas.SetFont(font);
        canvas.TextAt(canvas.MmToUnits(x + indent), canvas.MmToUnits(y), QString::fromUtf8(text));
        y += 3;
        drawn = true;
        full = y > paperHeight - 35;
        return true;
    }
    // Room for a heading and its first entry, else the heading moves to the next column.
    void KeepWithNext(int lines) {
        // Makes the next Line break first. An untouched page and a fresh page's left column are
        // never broken this way.
        if (drawn && y + 3 * lines > paperHeight - 35 && !(x == 15 && y == 15)) full = true;
    }
    void Gap() {
        // Adds half a line between chapters, but not at the top of a column or when a break is
        // already due.
        if (!full && y > 15) y += 1.5;
    }
    bool Finish() {
        // An untouched page is never saved, so a break left pending after the last line adds no
        // blank page.
        if (!drawn) return true;
        return FinishPage();
    }
    const std::string& Error() const { return error; }

private:
    // Restarts the picture at the paper size and goes back to the top of the left column.
    void Begin() {
        picture.Restart();
        picture.SetWidthMm(paperWidth);
        picture.SetHeightMm(paperHeight);
        picture.Canvas();
        x = 15;
        y = 15;
        drawn = false;
        full = false;
    }
    // The left column continues in the right one at 105 mm; the right column ends the page.
    bool Break() {
        full = false;
        if (x == 15) {
            x = 105;
            y = 15;
            return true;
        }
        return FinishPage();
    }
    // Writes the page number at half the paper width, 15 mm above the bottom, then saves the page
    // as "index N.emf" in the folder. A failed save keeps its error text and leaves names without
    // that page.
    bool FinishPage() {
        ++pageNumber;
        Font font;
        font.face = QStringLiteral("Arial");
        font.height = 30;
        TmyCanvas& canvas = picture.Canvas();
        canvas.SetFont(font);
        canvas.TextAt(canvas.MmToUnits(paperWidth / 2), canvas.MmToUnits(paperHeight - 15),
                      QString::number(pageNumber));
        const std::string name = folder + "index " + std::to_string(pageNumber) + ".emf";
        if (!picture.SaveToFile(name, error)) return false;
        names.push_back(name);
        Begin();
        return true;
    }

    double paperWidth, paperHeight;
    std::string folder;
    std::vector<std::string>& names;
    Temf picture;
    double x = 15, y = 15;
    int pageNumber = 0;
    bool drawn = false, full = false;
    std::string error;
};

} // namespace

// With NoIndex the result is success with no files. The negated bounds test also refuses NaN paper
// sizes. Every progress callback is optional.
bool TtavRead::LayoutIndex(std::vector<std::string>& names, std::string& error) {
    names.clear();
    if (NoIndex) return true;
    if (!(PrintSetup.PaperWidth >= 50 && PrintSetup.PaperHeight >= 60 && PrintSetup.PaperWidth <= 10000 &&
          PrintSetup.PaperHeight <= 10000)) {
        error = "The paper is too small for the index";
        return false;
    }
    if (PrintProgress.Start) PrintProgress.Start("Compiling index");
    bool ok = true;
    {
        IndexLayout layout(PrintSetup, BookFolder(), names);
        // A line longer than a column could ever show is cut (a heading of any length would otherwise
        // cost the text layout minutes); the cut is marked on the line and counted.
        indexCuts = 0;
        // Cuts at most MaxIndexLineBytes bytes, stepping back over UTF-8 continuation bytes
        // (10xxxxxx). If the cut would fall inside a two-byte character, end moves back to its
        // lead byte and the whole character is dropped.
        const auto cut = [this](const std::string& text) {
            if (text.size() <= MaxIndexLineBytes) return text;
            ++indexCuts;
            std::size_t end = MaxIndexLineBytes;
            while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
            return text.substr(0, end) + "...";
        };
        const std::size_t n = chapters.size();
        for (std::size_t i = 0; ok && i < n; ++i) {
            const IndexChapter& chapter = chapters[i];
            // Two lines keep a heading together with its first entry.
            layout.KeepWithNext(chapter.Entries.empty() ? 1 : 2);
            ok = layout.Line(cut(chapter.Heading), true);
            if (!ok) break;
            // A false answer skips this chapter's entries and its gap; later headings are still
            // laid out.
            if (PrintProgress.Fraction && !PrintProgress.Fraction(double(i), double(n))) continue;
            for (const IndexEntry& entry : chapter.Entries)
                if (!(ok = layout.Line(cut(entry.Caption + ",  page " + entry.FirstToken()), false, 5)))
                    break;
            layout.Gap();
        }
        if (ok) ok = layout.Finish();
        if (!ok) error = "Print book " + BookName() + ": the index cannot be written: " + layout.Error();
    }
    // Tick is asked once, after the layout. A false answer turns success into "Printing aborted".
    const bool goOn = PrintProgress.Tick ? PrintProgress.Tick() : true;
    if (PrintProgress.Close) PrintProgress.Close();
    if (ok && !goOn) {
        error = "Printing aborted";
        ok = false;
    }
    // On any failure, every page file already saved is deleted, so the caller never receives
    // partial pages.
    if (!ok) {
        for (const std::string& name : names) ::unlink(name.c_str());
        names.clear();
    }
    return ok;
}

// The index files are deleted after printing, whether printing succeeded or not.
bool TtavRead::PrintIndex(int copies, std::string& error) {
    std::vector<std::string> names;
    if (!LayoutIndex(names, error)) return false;
    const bool ok = PrintEmfFiles(PrintSetup, names, copies, error);
    for (const std::string& name : names) ::unlink(name.c_str());
    return ok;
}
