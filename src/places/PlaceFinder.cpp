// The place finder's table of cities and its search by name.
#include "places/PlaceFinder.h"

#include "foundation/DataFolder.h"
#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"
#include "foundation/Utilities.h"

#include <QString>

#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// The table unpacks to a few megabytes; anything far larger is no table of ours.
constexpr std::size_t MaxUnpackedBytes = 64u * 1024 * 1024;
// MaxPackedBytes bounds the gzip file on disk and MaxUnpackedBytes bounds what it unpacks to, so a
// damaged or foreign file is refused before it can fill memory.
constexpr std::uint64_t MaxPackedBytes = 32u * 1024 * 1024;

// Letters that carry no separate mark in Unicode's decomposition.
QString PlainLetters(QChar c) {
    // Only these letters are mapped; every other character comes back unchanged as a one-character
    // string.
    switch (c.unicode()) {
    case 0x00F8:
        return QStringLiteral("o"); // ø
    case 0x0142:
        return QStringLiteral("l"); // ł
    case 0x0111:
        return QStringLiteral("d"); // đ
    case 0x00F0:
        return QStringLiteral("d"); // ð
    case 0x00E6:
        return QStringLiteral("ae"); // æ
    case 0x0153:
        return QStringLiteral("oe"); // œ
    case 0x0131:
        return QStringLiteral("i"); // dotless i
    case 0x00FE:
        return QStringLiteral("th"); // þ
    default:
        return QString(c);
    }
}

// Unpacks a gzip file of at most MaxUnpackedBytes.
bool ReadGzip(const std::string& fileName, std::string& contents, std::string& error) {
    FileCheck check = FileCheck::Ok;
    // The size limit is passed to OpenRegularFile, so a file that is too large fails here with
    // TooLarge.
    const int fd = OpenRegularFile(fileName, check, MaxPackedBytes);
    if (fd < 0) {
        error = fileName + (check == FileCheck::Missing    ? " is missing"
                            : check == FileCheck::TooLarge ? " is too large"
                                                           : " is not a regular file");
        return false;
    }
    // Once gzdopen succeeds, zlib owns the descriptor and gzclose below closes it; only this
    // failure path has to close it by hand.
    gzFile gz = gzdopen(fd, "rb");
    if (gz == nullptr) {
        ::close(fd);
        error = fileName + " cannot be opened";
        return false;
    }
    contents.clear();
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        // gzread gives a negative count on a read error and 0 at the end of the data.
        const int n = gzread(gz, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            error = fileName + " is not a whole gzip file";
            break;
        }
        if (n == 0) break;
        // The limit is checked before appending, so contents never grows past 64 MB; the message
        // shifts the limit by 20 bits to give "64".
        if (contents.size() + static_cast<std::size_t>(n) > MaxUnpackedBytes) {
            ok = false;
            error = fileName + " unpacks to more than " + std::to_string(MaxUnpackedBytes >> 20) + " MB";
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    int gzError = Z_OK;
    // An error that zlib records without a negative gzread result, such as a stream that stops
    // early, still fails the read here.
    gzerror(gz, &gzError);
    if (ok && gzError != Z_OK && gzError != Z_STREAM_END) {
        ok = false;
        error = fileName + " is not a whole gzip file";
    }
    gzclose(gz);
    return ok;
}

// The tab-separated fields of a line.
std::vector<std::string_view> Fields(std::string_view line) {
    // At least one field is always given: "a\tb\t" gives "a", "b" and an empty third field, and a
    // line with no tab is a single field.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

bool ParseCity(std::string_view line, City& city) {
    const std::vector<std::string_view> f = Fields(line);
    // A city line has exactly six fields: a name of 1 to 200 bytes, a country of exactly 2 bytes
    // and an admin code of at most 20 bytes.
    if (f.size() != 6 || f[0].empty() || f[0].size() > 200 || f[1].size() != 2 || f[2].size() > 20)
        return false;
    double lat = 0, lon = 0;
    if (!ParseReal(std::string(f[3]), lat) || !ParseReal(std::string(f[4]), lon) || !std::isfinite(lat) ||
        !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return false;
    // The population must be 1 to 12 digits with no sign, so strtoll below cannot overflow and
    // never sees a negative number.
    if (f[5].empty() || f[5].size() > 12 || f[5].find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    city.Name = std::string(f[0]);
    city.Country = std::string(f[1]);
    std::transform(city.Country.begin(), city.Country.end(), city.Country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    city.Admin = std::string(f[2]);
    city.Latitude = lat;
    city.Longitude = lon;
    city.Population = std::strtoll(std::string(f[5]).c_str(), nullptr, 10);
    return true;
}

// The name begins with the text at one of its words.
bool WordPrefix(const std::string& name, const std::string& text) {
    // The whole folded text is compared at the start of the name and after each blank: for "san
    // jose" and "jo", "sa" does not match, the blank at 3 moves to 4, and "jo" matches there.
    for (std::size_t at = 0; at + text.size() <= name.size();) {
        if (name.compare(at, text.size(), text) == 0) return true;
        const std::size_t blank = name.find(' ', at);
        if (blank == std::string::npos) return false;
        at = blank + 1;
    }
    return false;
}

} // namespace

std::string FoldForSearch(const std::string& utf8) {
    // NFKD decomposition splits an accented letter into its base letter and a combining mark, and
    // isMark then drops the mark, so "É" becomes "e".
    const QString decomposed = QString::fromUtf8(utf8).normalized(QString::NormalizationForm_KD);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark()) continue;
        // Letters and digits are case-folded and mapped through PlainLetters. Any run of other
        // characters becomes one blank, except at the start, so "Saint-Étienne" folds to "saint
        // etienne".
        if (c.isLetterOrNumber())
            plain += PlainLetters(c.toCaseFolded());
        else if (!plain.isEmpty() && !plain.endsWith(QLatin1Char(' ')))
            plain += QLatin1Char(' ');
    }
    while (plain.endsWith(QLatin1Char(' '))) plain.chop(1);
    return plain.toCaseFolded().toStdString();
}

bool CityTable::LoadCities(const std::string& gzipFile, std::string& error) {
    // Everything is cleared first, so a failed load leaves an empty table and a skip count of
    // zero.
    cities.clear();
    folded.clear();
    skipped = 0;
    std::string contents;
    if (!ReadGzip(gzipFile, contents, error)) return false;
    std::string_view rest(contents);
    // The newline count plus one is an upper bound on the number of cities, so the vector does not
    // reallocate while lines are parsed.
    cities.reserve(static_cast<std::size_t>(std::count(contents.begin(), contents.end(), '\n')) + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines and '#' comment lines are passed over without adding to the skipped count;
        // only lines that fail ParseCity add to it.
        if (line.empty() || line.front() == '#') continue;
        City city;
        if (ParseCity(line, city))
            cities.push_back(std::move(city));
        else
            ++skipped;
    }
    if (cities.empty()) {
        error = gzipFile + " holds no cities";
        return false;
    }
    folded.reserve(cities.size());
    // folded is filled in the same order as cities, so folded[i] is always the folded name of
    // cities[i]; Search relies on this.
    for (const City& city : cities) folded.push_back(FoldForSearch(city.Name));
    return true;
}

bool CityTable::Load(const std::string& folder, std::string& error) {
    const std::string base = WithTrailingSlash(folder);
    if (!LoadCities(base + CitiesFileName, error)) return false;
    countries.clear();
    std::vector<std::string> lines;
    // The countries file is optional. When it cannot be read, countries stays empty, CountryName
    // gives the bare codes, and Load still succeeds.
    if (ReadFileLines(base + CountriesFileName, lines, 200, 1u << 20)) {
        for (const std::string& line : lines) {
            const std::size_t tab = line.find('\t');
            // Only lines whose first tab is at index 2 are kept, so the key is always a
            // two-character code and the name is the text after that tab.
            if (tab != 2 || line.front() == '#') continue;
            countries[line.substr(0, 2)] = line.substr(3);
        }
    }
    return true;
}

std::string CityTable::CountryName(const std::string& code) const {
    const auto it = countries.find(code);
    return it == countries.end() ? code : it->second;
}

std::vector<const City*> CityTable::Search(const std::string& text, std::size_t limit) const {
    // The split is made at the last comma: "Washington, D.C., US" searches for "Washington, D.C."
    // in country " US", and the country is trimmed later.
    const std::size_t comma = text.rfind(',');
    if (comma == std::string::npos) return Search(text, std::string(), limit);
    return Search(text.substr(0, comma), text.substr(comma + 1), limit);
}

std::vector<const City*> CityTable::Search(const std::string& name, const std::string& country,
                                           std::size_t limit) const {
    std::vector<const City*> found;
    const std::string wanted = FoldForSearch(name);
    // The length is counted in UTF-16 units after folding, so "é" folds to "e" and, being one
    // character, finds nothing.
    if (QString::fromStdString(wanted).size() < 2 || limit == 0) return found;
    // The country: a code of two letters, or the beginning of a country name.
    const std::string countryText = TrimBlanks(country);
    const bool anyCountry = countryText.empty();
    std::string code;
    std::string countryPrefix;
    if (!anyCountry) {
        code = countryText;
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        countryPrefix = FoldForSearch(countryText);
    }
    std::map<std::string, bool> countryMatches;
    const auto countryOk = [&](const std::string& cc) {
        if (anyCountry) return true;
        const auto it = countryMatches.find(cc);
        if (it != countryMatches.end()) return it->second;
        // Typed text is compared as an upper-cased code first. It is used as a name prefix only
        // when it folds to more than 2 bytes, so "fr" matches only the code FR, while "fran"
        // matches any name beginning "fran".
        const bool ok = cc == code || (!countryPrefix.empty() && countryPrefix.size() > 2 &&
                                       FoldForSearch(CountryName(cc)).rfind(countryPrefix, 0) == 0);
        // Results are cached per country code for this search only, so each country name is folded
        // at most once however many cities share it.
        countryMatches[cc] = ok;
        return ok;
    };
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < cities.size(); ++i)
        if (WordPrefix(folded[i], wanted) && countryOk(cities[i].Country)) hits.push_back(i);
    // Ranking puts exact folded names first, then higher population, then table order. Two
    // different indices are therefore never equal in rank, and the results come out in a fixed
    // order.
    const auto better = [&](std::size_t a, std::size_t b) {
        const bool exactA = folded[a] == wanted, exactB = folded[b] == wanted;
        if (exactA != exactB) return exactA;
        if (cities[a].Population != cities[b].Population) return cities[a].Population > cities[b].Population;
        return a < b;
    };
    const std::size_t shown = std::min(limit, hits.size());
    // Only the first shown hits are ordered; the rest of hits stay unsorted.
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(shown), hits.end(), better);
    for (std::size_t i = 0; i < shown; ++i) found.push_back(&cities[hits[i]]);
    return found;
}

std::string CitiesFolder() {
    // The user's data folder is used only when it holds the cities file itself; the countries file
    // is then read from the same folder.
    if (!DataDir.empty() && FileExistsNotNone(DataDir + CitiesFileName)) return DataDir;
    return WithTrailingSlash(ShippedDataDir());
}

const CityTable* SharedCityTable(std::string& error) {
    static std::mutex mutex;
    static std::unique_ptr<CityTable> table;
    static std::string failure;
    const std::lock_guard lock(mutex);
    // A failed load is remembered in failure and is never retried. Later calls give null with the
    // same message, and a loaded table is built only once under the mutex.
    if (!table && failure.empty()) {
        auto loaded = std::make_unique<CityTable>();
        if (loaded->Load(CitiesFolder(), failure)) table = std::move(loaded);
    }
    error = failure;
    return table.get();
}
