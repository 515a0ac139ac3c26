// The star file of the star sky: CSV reading with range checks, bad lines counted.
#include "views/StarFile.h"

#include "foundation/DataFolder.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// Splits one CSV line into fields: commas separate, a field in double quotes may hold commas and doubled
// quotes. False for an unterminated quote.
bool SplitCsv(std::string_view line, std::vector<std::string>& fields) {
    // The vector is cleared so it can be reused from line to line. A quote opens a quoted field
    // only as the field's first character, so in a"b the quote is kept as text. Example:
    // "x,""y""",2 gives the fields x,"y" and 2.
    fields.clear();
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // A quote still open at the end of the line fails the whole line. A trailing comma yields a
    // last, empty field, so "a," gives two fields.
    if (quoted) return false;
    fields.push_back(std::move(field));
    return true;
}

// A finite decimal number from min to max, the whole field (spaces around it allowed).
bool NumberIn(std::string_view text, double min, double max, double& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is dropped here. Tabs are not
    // trimmed, so a tab around the number fails the field.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    // The parse must use up the whole text: "12abc" fails because end stops at the 'a'. The text
    // "inf" parses to an infinite value, and isfinite rejects it. Both ends of the range are
    // allowed.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value >= min &&
           value <= max;
}

// Trims spaces and carriage returns from each of the first five fields, then compares them
// exactly, with case. Columns after the fifth are not looked at.
bool HeaderIsRight(const std::vector<std::string>& fields) {
    static const char* const names[] = {"ra_deg", "dec_deg", "mag", "bv", "name"};
    if (fields.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        std::string field = fields[i];
        while (!field.empty() && (field.back() == ' ' || field.back() == '\r')) field.pop_back();
        while (!field.empty() && field.front() == ' ') field.erase(0, 1);
        if (field != names[i]) return false;
    }
    return true;
}

// A star's name is cut to its first this many bytes.
constexpr std::size_t MaxNameBytes = 64;

} // namespace

// The catalogue is reset first, so every return leaves it holding only stars from this text.
bool ReadStarText(const std::string& text, const std::string& name, StarCatalogue& catalogue,
                  std::string& error) {
    catalogue = StarCatalogue();
    std::string_view rest = text;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3); // a byte-order mark
    std::vector<std::string> fields;
    bool header = true;
    std::size_t lineNumber = 0, firstBad = 0;
    // Lines are split at '\n', and a last line without one is taken whole. A trailing '\r' is
    // stripped, so CRLF files read the same. lineNumber counts every line, header and blank lines
    // included, so firstBad is the line's number in the file.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (header) {
            if (!SplitCsv(line, fields) || !HeaderIsRight(fields)) {
                error = name + ": the first line must be the header \"ra_deg,dec_deg,mag,bv,name\"";
                return false;
            }
            header = false;
            continue;
        }
        // Only lines after the header reach this check. Blank lines are passed over without being
        // counted, but a blank first line fails as a wrong header.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        Star star;
        // The && stops at the first failure, and fewer than four fields make the line bad. A
        // colour field of only spaces or CR takes 0.6; any other colour field must lie from -2 to
        // 5.
        bool good = SplitCsv(line, fields) && fields.size() >= 4 &&
                    NumberIn(fields[0], 0, 360, star.RightAscensionDegrees) &&
                    NumberIn(fields[1], -90, 90, star.DeclinationDegrees) &&
                    NumberIn(fields[2], -30, 30, star.Magnitude);
        if (good && fields[3].find_first_not_of(" \r") != std::string::npos)
            good = NumberIn(fields[3], -2, 5, star.ColourIndex);
        else
            star.ColourIndex = 0.6;
        if (!good) {
            // The post-increment means firstBad is set only for the first bad line.
            if (catalogue.SkippedLines++ == 0) firstBad = lineNumber;
            continue;
        }
        if (fields.size() >= 5) star.Name = fields[4].substr(0, MaxNameBytes);
        // Right ascension 360 is folded to 0, so kept stars lie in [0, 360).
        if (star.RightAscensionDegrees == 360) star.RightAscensionDegrees = 0;
        catalogue.Stars.push_back(std::move(star));
    }
    // header is still true only when the text has no line at all (for example, empty or just a
    // byte-order mark). The text "\n" instead fails as a wrong header.
    if (header) {
        error = name + ": the file is empty; the header \"ra_deg,dec_deg,mag,bv,name\" is missing";
        return false;
    }
    if (catalogue.SkippedLines > 0)
        catalogue.Message = name + ": " + std::to_string(catalogue.SkippedLines) +
                            (catalogue.SkippedLines == 1 ? " line was" : " lines were") +
                            " not a star and skipped (the first: line " + std::to_string(firstBad) + ")";
    return true;
}

bool ReadStarFile(const std::string& fileName, StarCatalogue& catalogue, std::string& error) {
    std::string text;
    FileCheck check = FileCheck::Ok;
    // The check value chooses the message. Any failure other than NotRegular or TooLarge gets the
    // generic one.
    if (!ReadWholeFile(fileName, text, MaxStarFileBytes, &check)) {
        catalogue = StarCatalogue();
        error = fileName + (check == FileCheck::NotRegular ? ": not a regular file; it is not read"
                            : check == FileCheck::TooLarge ? ": too large for a star file"
                                                           : ": the star file cannot be read");
        return false;
    }
    return ReadStarText(text, fileName, catalogue, error);
}

std::string DefaultStarsFile(const std::string& settingsStarsFile) {
    std::error_code ec;
    // The error_code overload makes a filesystem error count as "not there" instead of throwing.
    // The shipped path is returned without checking that it exists.
    if (!settingsStarsFile.empty() && std::filesystem::is_regular_file(settingsStarsFile, ec))
        return settingsStarsFile;
    const std::string own = DataDir + "stars.csv";
    if (!DataDir.empty() && std::filesystem::is_regular_file(own, ec)) return own;
    return ShippedDataDir() + "stars.csv";
}
