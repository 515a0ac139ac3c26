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
    constexpr long long limit = 1 << 24; // far beyond any paper; keeps QRect's ints sound
    if (r.Right - r.Left <= 0 || r.Bottom - r.Top <= 0 || r.Right - r.Left > limit ||
        r.Bottom - r.Top > limit || std::llabs(r.Left) > limit || std::llabs(r.Top) > limit)
        return;
    PainterCanvas canvas(painter);
    const_cast<Temf&>(metafile).Draw(
        canvas, QRect(int(r.Left), int(r.Top), int(r.Right - r.Left), int(r.Bottom - r.Top)));
}

bool PrintEmfFiles(const TPrintSetup& setup, const std::vector<std::string>& names, int copies,
                   std::string& error) {
    if (copies <= 0 || names.empty()) return true;
    std::vector<std::unique_ptr<Temf>> pages;
    for (const std::string& name : names) {
        auto page = std::make_unique<Temf>();
        if (!page->LoadFromFile(name, error)) return false;
        pages.push_back(std::move(page));
    }
    if (!setup.Enabled || setup.Printer == nullptr) return true;
    QPrinter& printer = *setup.Printer;
    printer.setDocName(QStringLiteral("Qor"));
    printer.setCopyCount(1); // the copies are printed here
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "The printer cannot be drawn on";
        return false;
    }
    bool first = true;
    for (const auto& page : pages) {
        for (int c = 0; c < copies; ++c) {
            if (!first) printer.newPage();
            first = false;
            PrintEmfPage(setup, painter, *page, 0, 0);
        }
    }
    painter.end();
    return true;
}

// ---------------------------------------------------------------- the index as pages

namespace {

// Records the index pages: two columns of 3 mm lines between 15 mm and (paper height - 35) mm.
class IndexLayout {
public:
    IndexLayout(const TPrintSetup& setup, const std::string& folder, std::vector<std::string>& names)
        : paperWidth(setup.PaperWidth), paperHeight(setup.PaperHeight), folder(folder), names(names) {
        Begin();
    }

    // A line of text at the current place; the place moves 3 mm down. A full column continues in the
    // next one (or on the next page) only when another line follows, so no page is ever left empty.
    bool Line(const std::string& text, bool bold, double indent = 0) {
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
        if (drawn && y + 3 * lines > paperHeight - 35 && !(x == 15 && y == 15)) full = true;
    }
    void Gap() {
        if (!full && y > 15) y += 1.5;
    }
    bool Finish() {
        if (!drawn) return true;
        return FinishPage();
    }
    const std::string& Error() const { return error; }

private:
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
    bool Break() {
        full = false;
        if (x == 15) {
            x = 105;
            y = 15;
            return true;
        }
        return FinishPage();
    }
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
        const std::size_t n = chapters.size();
        for (std::size_t i = 0; ok && i < n; ++i) {
            const IndexChapter& chapter = chapters[i];
            layout.KeepWithNext(chapter.Entries.empty() ? 1 : 2);
            ok = layout.Line(chapter.Heading, true);
            if (!ok) break;
            if (PrintProgress.Fraction && !PrintProgress.Fraction(double(i), double(n))) continue;
            for (const IndexEntry& entry : chapter.Entries)
                if (!(ok = layout.Line(entry.Caption + ",  page " + entry.FirstToken(), false, 5))) break;
            layout.Gap();
        }
        if (ok) ok = layout.Finish();
        if (!ok) error = "Print book " + BookName() + ": the index cannot be written: " + layout.Error();
    }
    const bool goOn = PrintProgress.Tick ? PrintProgress.Tick() : true;
    if (PrintProgress.Close) PrintProgress.Close();
    if (ok && !goOn) {
        error = "Printing aborted";
        ok = false;
    }
    if (!ok) {
        for (const std::string& name : names) ::unlink(name.c_str());
        names.clear();
    }
    return ok;
}

bool TtavRead::PrintIndex(int copies, std::string& error) {
    std::vector<std::string> names;
    if (!LayoutIndex(names, error)) return false;
    const bool ok = PrintEmfFiles(PrintSetup, names, copies, error);
    for (const std::string& name : names) ::unlink(name.c_str());
    return ok;
}
