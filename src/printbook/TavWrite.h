// The print-book writer TtavWrite (settings, index chapters, pages with links, plain or zipped) and the
// almanac book the program makes of its own.
#pragma once

#include "printbook/TavRead.h"

#include <functional>
#include <string>
#include <vector>

// A page to be written: its enhanced metafile and its link areas.
struct TavPage {
    std::string Emf;
    std::vector<TlinkArea> Links;
};

// Collects a book and writes it byte for byte the same on every run: settings block
// "[tavrin settings]" (width, height, title), then one section per chapter, lines ending in CR LF;
// pages back to back after the block, each record 32 bytes of head, the link areas, GapBytes zero bytes,
// then the data: the metafile itself, or with Zipped a zip archive holding it as "temppage.bin"
// (deflated, dated 1 January 2000).
class TtavWrite {
public:
    std::string Title = "unnamed";
    double WidthMm = 210;
    double HeightMm = 297;
    bool Zipped = true;
    bool WriteSettings = true;  // false: no settings block at all (SettingsSize 0)
    std::uint32_t GapBytes = 0; // bytes left between the last link area and the page data

    // A new chapter; false with the reason for a heading the format cannot carry.
    bool AddChapter(const std::string& heading, std::string& error);
    // An entry of the last chapter: the value "page,a,b,c,d" from the record, or a value text as it stands.
    bool AddEntry(const std::string& caption, const IndexRecord& record, std::string& error);
    bool AddEntryText(const std::string& caption, const std::string& value, std::string& error);
    // Adds a page; gives its number counted from 1.
    int AddPage(TavPage page);
    int PageCount() const { return static_cast<int>(pages.size()); }
    TavPage& Page(int fromOne) { return pages[static_cast<std::size_t>(fromOne - 1)]; }

    // The settings block as written (empty without settings).
    std::string SettingsBlock() const;
    // The whole book; false with a message when a page cannot be zipped or the book would exceed 4 GiB.
    bool Bytes(std::string& book, std::string& error) const;
    // Written whole and atomically.
    bool SaveToFile(const std::string& fileName, std::string& error) const;

private:
    struct Chapter {
        std::string heading;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Chapter> chapters;
    std::vector<TavPage> pages;
};

// Why a caption or heading cannot be written ("=", "|", line ends, a leading "[", ";" or "!", blanks or
// tabs at its ends, empty, over 200 bytes, "tavrin settings"); empty when it can.
std::string CaptionFault(const std::string& caption);
// The zip archive of one page: the single member "temppage.bin", deflated, fixed date. Empty on failure.
std::string ZipPage(const std::string& emf);

// The almanac of a year for a place: a cover with links to the months (style 3), per month a table
// (day, weekday, sun and moon rise and set, day length, illuminated part, phase; links to the months
// before and after, style 2) and a chart of the sun's altitude on the 1st, the 15th and the last day, in
// the place's civil time. Index: "Contents", a chapter per month, "Phases".
struct AlmanacPlace {
    std::string Name;
    double LatitudeDegrees = 0;  // north positive
    double LongitudeDegrees = 0; // east positive
    // The place's civil time minus universal time in hours at a universal instant (days since 30 Dec 1899).
    std::function<double(double universalSerial)> ZoneHoursAt;
};
bool MakeAlmanac(TtavWrite& book, int year, const AlmanacPlace& place, std::string& error);
