// The print book the book benchmarks read: 500 zipped pages of a 40-row table with two links each, and an
// index of 100 chapters of 500 entries.
#pragma once

#include "graphics/MetafileRecorder.h"
#include "printbook/TavWrite.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <string>

// Writes the book as folder + "/" + name; ruled = each table row framed (the viewer's pages draw more).
inline std::string MakeBenchBook(const std::string& folder, const std::string& name, bool ruled) {
    TtavWrite writer;
    writer.Title = "Bench";
    Temf emf;
    emf.SetWidthMm(210);
    emf.SetHeightMm(297);
    TmyCanvas& canvas = emf.Canvas();
    for (int row = 0; row < 40; ++row) {
        canvas.TextAt(150, 300 + row * 60, QStringLiteral("Row %1  06:12  17:45  10:33  99 %").arg(row));
        if (ruled) canvas.RectOutline(140, 290 + row * 60, 2000, 350 + row * 60);
    }
    emf.Finish();
    const std::string picture(emf.Document().Bytes().begin(), emf.Document().Bytes().end());
    for (int k = 1; k <= 500; ++k)
        writer.AddPage({picture, {{100, 200, 300, 50, k % 500 + 1, 2}, {100, 400, 300, 50, 1, 3}}});
    std::string error;
    for (int c = 1; c <= 100; ++c) {
        writer.AddChapter("Chapter " + std::to_string(c), error);
        for (int e = 1; e <= 500; ++e)
            writer.AddEntry(
                "Entry " + std::to_string(e) + " of chapter " + std::to_string(c),
                {static_cast<std::uint32_t>(e), static_cast<std::uint16_t>((c * e) % 500 + 1), 0, 0, 0},
                error);
    }
    const std::string file = folder + "/" + name;
    if (!writer.SaveToFile(file, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return file;
}
