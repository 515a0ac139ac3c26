// Print books for the tests, made by the writer: a small page picture, books of a few pages, raw edits.
#pragma once

#include "graphics/MetafileRecorder.h"
#include "printbook/TavWrite.h"

#include <QTemporaryDir>
#include <cstring>
#include <string>

// A page picture of the given size in millimetres: a frame and the page number as text.
inline std::string PagePicture(int number, double widthMm = 210, double heightMm = 297) {
    Temf emf;
    emf.SetWidthMm(widthMm);
    emf.SetHeightMm(heightMm);
    TmyCanvas& canvas = emf.Canvas();
    canvas.RectOutline(100, 100, canvas.MmToUnits(widthMm) - 100, canvas.MmToUnits(heightMm) - 100);
    canvas.TextAt(200, 200, QStringLiteral("Page %1").arg(number));
    emf.Finish();
    const auto& bytes = emf.Document().Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A writer holding `pages` pages (page k links to page k + 1, style 2) and an index of two chapters.
inline TtavWrite SmallBook(int pages, bool zipped) {
    TtavWrite book;
    book.Title = "Test book";
    book.Zipped = zipped;
    std::string error;
    for (int k = 1; k <= pages; ++k) {
        TavPage page{PagePicture(k), {}};
        if (k < pages) page.Links.push_back({100, 2000, 300, 50, k + 1, 2});
        book.AddPage(std::move(page));
    }
    book.AddChapter("Contents", error);
    book.AddEntry("First page", {0, 1, 0, 0, 0}, error);
    book.AddEntry("Last page", {7, static_cast<std::uint16_t>(pages), 1, 2, 3}, error);
    book.AddChapter("Notes", error);
    book.AddEntryText("Loose note", "0,0,0,0,5", error);
    return book;
}

inline std::uint32_t GetU32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
inline void SetU32(std::string& s, std::size_t at, std::uint32_t v) {
    std::memcpy(s.data() + at, &v, 4);
}
