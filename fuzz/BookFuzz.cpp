// Fuzz target: any bytes as a print book (first byte even) or as the page data of a one-page book (odd, so
// the zip step sees the bytes directly): opened, every page extracted, side files and the index pages made.
#include "FuzzFiles.h"
#include "graphics/MetafileRecorder.h"
#include "printbook/TavRead.h"
#include "printbook/TreeReader.h"

#include <QGuiApplication>
#include <cstring>
#include <memory>
#include <sys/stat.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzzfiles::WorkFolder();
    static int argc = 1;
    static char name[] = "book_fuzz";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
    return 0;
}

namespace {

// The index tree's reading of an outline: every heading's entries read back from where they start, with
// the line numbers they were counted at; a small chunk size so that jumps cross chunks. Gives the lines.
int LoadTree(const std::string& file) {
    Tread reader;
    reader.SetChunkSize(7);
    reader.Open(file);
    int lines = 0;
    std::vector<TreeRow> headings = ReadTreeHeadings(reader, lines);
    int shown = 0;
    for (const TreeRow& heading : headings) {
        FUZZ_CHECK(heading.node.ChildCount >= 0 && heading.node.LineNumber < lines);
        FUZZ_CHECK(heading.node.ChildStart <= reader.TotalSize);
        const std::vector<TreeRow> entries = ReadTreeEntries(reader, heading.node);
        FUZZ_CHECK(entries.size() == static_cast<std::size_t>(heading.node.ChildCount));
        for (std::size_t k = 0; k < entries.size(); ++k)
            FUZZ_CHECK(entries[k].node.LineNumber == heading.node.LineNumber + 1 + static_cast<int>(k));
        shown += 1 + heading.node.ChildCount;
    }
    FUZZ_CHECK(shown <= lines);
    return shown == lines ? lines : -1;
}

void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
    std::memcpy(s.data() + at, &v, 4);
}

// A one-page book holding the bytes as its page data.
std::string OnePageBook(std::string_view data) {
    std::string book(16 + 32, '\0');
    PutU32(book, 0, 16);
    PutU32(book, 4, 1);
    PutU32(book, 16, static_cast<std::uint32_t>(32 + data.size()));
    PutU32(book, 20, static_cast<std::uint32_t>(data.size()));
    book.append(data);
    return book;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string bytes = data[0] % 2 == 1 ? OnePageBook(rest) : std::string(rest);
    const std::string name = fuzzfiles::WorkFolder() + "fuzz.tav";
    fuzzfiles::WriteBytes(name, bytes);

    std::string error;
    std::unique_ptr<TtavRead> book = TtavRead::Open(name, error);
    if (!book) {
        FUZZ_CHECK(error.rfind("Print book " + name + ": ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(book->PageCount == static_cast<int>(book->PageTable().size()));
    FUZZ_CHECK(std::isfinite(book->Ratio()) && book->Ratio() > 0);
    const std::string folder = book->BookFolder();
    for (int n = 0; n < book->PageCount && n < 64; ++n) {
        const bool ok = book->ExtractPage(n, error);
        FUZZ_CHECK(ok == (book->CurrentPage == n));
        struct stat st {};
        FUZZ_CHECK(ok == (::stat(book->PagePath.c_str(), &st) == 0));
        if (ok) {
            Temf page;
            page.LoadFromFile(book->PagePath, error);
        }
    }
    std::vector<std::string> names;
    book->PreparePages(-1, 3, names, error);

    // The side files: every outline line shorter than 255 characters, one 12-byte record per line.
    std::string tre, ind;
    if (book->MakeTreeFile(tre, error) && book->MakeLineRecordFile(ind, error) && !book->NoIndex) {
        const std::string text = fuzzfiles::ReadBytes(tre);
        std::size_t lines = 0, start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            FUZZ_CHECK(end != std::string::npos && end - start < MaxTreeLine);
            start = end + 2;
            ++lines;
        }
        FUZZ_CHECK(fuzzfiles::ReadBytes(ind).size() == 12 * lines);
        LoadTree(tre);
    }
    // The bytes themselves as an outline.
    const std::string raw = fuzzfiles::WorkFolder() + "raw.tre";
    fuzzfiles::WriteBytes(raw, std::string(rest));
    LoadTree(raw);
    ::unlink(raw.c_str());
    std::size_t entries = 0;
    for (const IndexChapter& chapter : book->Chapters()) entries += 1 + chapter.Entries.size();
    if (entries < 400) {
        book->LayoutIndex(names, error);
        for (const std::string& file : names) ::unlink(file.c_str());
    }
    book.reset();
    struct stat st {};
    FUZZ_CHECK(::stat(folder.c_str(), &st) != 0); // the working folder is gone
    ::unlink((fuzzfiles::WorkFolder() + "fuzz.tre").c_str());
    ::unlink((fuzzfiles::WorkFolder() + "fuzz.ind").c_str());
    return 0;
}
