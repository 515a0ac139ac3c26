// What the command-line commands share: the option parser, reading numbers, sizes and instants.
#include "app/cli/CommandLine.h"

#include "foundation/DataFolder.h"
#include "foundation/Folders.h"
#include "foundation/Json.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>

// The command name and usage text are stored for the messages that Fail and FailRun write.
CommandLine::CommandLine(std::string command, std::string usage, std::ostream& out, std::ostream& err)
    : command(std::move(command)), usage(std::move(usage)), out(out), err(err) {}

// declared maps each name to whether it takes a value. Declaring the same name again overwrites
// the earlier kind.
CommandLine& CommandLine::Flag(const std::string& name) {
    declared[name] = false;
    return *this;
}

CommandLine& CommandLine::Option(const std::string& name) {
    declared[name] = true;
    return *this;
}

CommandLine& CommandLine::Flags(std::initializer_list<const char*> names) {
    for (const char* name : names) Flag(name);
    return *this;
}

CommandLine& CommandLine::Options(std::initializer_list<const char*> names) {
    for (const char* name : names) Option(name);
    return *this;
}

// Parse reads the words left to right. --help or -h anywhere prints the usage to out, sets status
// 0 and returns false, so callers return Status(). A repeated option keeps its last value.
bool CommandLine::Parse(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--help" || word == "-h") {
            out << usage << "\n";
            status = 0;
            return false;
        }
        // A lone "-" and any word without a leading dash are positional. A word such as "-5"
        // standing alone counts as an unknown option.
        if (word.size() < 2 || word[0] != '-') {
            positional.push_back(word);
            continue;
        }
        const auto option = declared.find(word);
        if (option == declared.end()) {
            Fail("unknown option \"" + word + "\"");
            return false;
        }
        if (!option->second) {
            // A flag is stored with an empty value, so Has finds it and Value returns "".
            given[word].clear();
            continue;
        }
        if (i + 1 >= args.size()) {
            Fail(word + " needs a value");
            return false;
        }
        // The next word is taken as the value whatever it looks like, so "--lat -12" gives --lat
        // the value "-12".
        given[word] = args[++i];
    }
    return true;
}

bool CommandLine::Has(const std::string& name) const {
    return given.count(name) != 0;
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
    const auto value = given.find(name);
    if (value == given.end()) return std::nullopt;
    return value->second;
}

// Without --at the current universal time is used.
bool CommandLine::Instant(SYSTEMTIME& time) {
    const std::optional<std::string> text = Value("--at");
    if (!text) {
        time = UniversalNow();
        return true;
    }
    if (ParseInstant(*text, time)) return true;
    Fail("--at \"" + *text + "\" is not a universal time YYYY-MM-DDTHH:MM[:SS]Z (years 1 to 3999)");
    return false;
}

// The range is inclusive. A missing option returns true and leaves value untouched.
bool CommandLine::Number(const std::string& name, double min, double max, std::optional<double>& value) {
    const std::optional<std::string> text = Value(name);
    if (!text) return true;
    double number = 0;
    if (ParseNumber(*text, number) && number >= min && number <= max) {
        value = number;
        return true;
    }
    Fail(name + " \"" + *text + "\" is not a number from " + JsonNumber(min) + " to " + JsonNumber(max));
    return false;
}

// ParseDigits accepts no sign, so negative numbers are rejected before the range check.
bool CommandLine::Whole(const std::string& name, int min, int max, std::optional<int>& value) {
    const std::optional<std::string> text = Value(name);
    if (!text) return true;
    int number = 0;
    if (ParseDigits(*text, number) && number >= min && number <= max) {
        value = number;
        return true;
    }
    Fail(name + " \"" + *text + "\" is not a whole number from " + std::to_string(min) + " to " +
         std::to_string(max));
    return false;
}

// Accepts "W" or "WxH". Without an 'x', substr(0, npos) reads the whole text as the width. The
// form rule forbids an 'x' when the limits allow only W, and a bare width when they require WxH.
// For example, "800" fails under WxH limits, and "x480" fails because its width is empty.
bool CommandLine::Size(const std::string& name, const SizeLimits& limits, std::optional<PixelSize>& size) {
    const std::optional<std::string> text = Value(name);
    if (!text) return true;
    const std::string_view given(*text);
    const std::size_t x = given.find('x');
    const bool height = x != std::string_view::npos;
    PixelSize read;
    const bool formKept = height ? limits.Form != SizeLimits::W : limits.Form != SizeLimits::WxH;
    if (formKept && ParseDigits(given.substr(0, x), read.Width) &&
        (!height || ParseDigits(given.substr(x + 1), read.Height)) && read.Width >= limits.MinWidth &&
        read.Width <= limits.MaxWidth &&
        (!height || (read.Height >= limits.MinHeight && read.Height <= limits.MaxHeight))) {
        size = read;
        return true;
    }
    const auto range = [](int min, int max) {
        return "from " + std::to_string(min) + " to " + std::to_string(max);
    };
    std::string wanted;
    // The message gives a single range when both sides share the same limits, for example "WxH
    // pixels, each from 16 to 4096".
    if (limits.Form == SizeLimits::W)
        wanted = "W pixels " + range(limits.MinWidth, limits.MaxWidth);
    else if (limits.Form == SizeLimits::WxH && limits.MinWidth == limits.MinHeight &&
             limits.MaxWidth == limits.MaxHeight)
        wanted = "WxH pixels, each " + range(limits.MinWidth, limits.MaxWidth);
    else
        wanted = std::string(limits.Form == SizeLimits::WxH ? "WxH" : "W or WxH") + " pixels, W " +
                 range(limits.MinWidth, limits.MaxWidth) + " and H " +
                 range(limits.MinHeight, limits.MaxHeight);
    Fail(name + " \"" + *text + "\" is not " + wanted);
    return false;
}

// Wrong command lines get status 2 and the usage. FailRun below gives status 1 without the usage.
int CommandLine::Fail(const std::string& message) {
    err << "vantor " << command << ": " << message << "\n" << usage << "\n";
    status = 2;
    return status;
}

int CommandLine::FailRun(const std::string& message) {
    err << "vantor " << command << ": " << message << "\n";
    status = 1;
    return status;
}

// FindDataDir returns a note, which is shown only when it is not empty.
void FindCommandDataDir() {
    if (const std::string note = FindDataDir(); !note.empty()) ShowAppMessage(note);
}

// The search runs only while DataDir is empty, so later calls reuse the folder found.
std::string CommandDataDir() {
    if (DataDir.empty()) FindCommandDataDir();
    return DataDir;
}

// An empty name gives the reference language, and a name with a '/' is taken as a path. Any other
// name is tried as given, then with ".ini". The first regular file wins, and "" means none was
// found. Passing the error_code keeps is_regular_file from throwing.
std::string LanguageFileOf(const std::string& dataFolder, const std::string& name) {
    const std::string folder = dataFolder + "languages/";
    std::vector<std::string> candidates;
    if (name.empty())
        candidates = {folder + ReferenceLanguageName};
    else if (name.find('/') != std::string::npos)
        candidates = {name};
    else
        candidates = {folder + name, folder + name + ".ini"};
    std::error_code error;
    for (const std::string& candidate : candidates)
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    return {};
}

// from_chars does not accept a leading '+', so it is skipped first. The whole text must be read,
// and "", "+", infinities and NaN all fail.
bool ParseNumber(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last && std::isfinite(value);
}

bool ParseDigits(std::string_view text, int& value) {
    // Nine digits at most keep the value below int overflow, since 999999999 fits in a 32-bit int.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool ParseInstant(const std::string& text, SYSTEMTIME& time) {
    const std::string_view t(text);
    // The form YYYY-MM-DDTHH:MMZ is 17 characters long, and with :SS it is 20. The separators are
    // checked at fixed positions.
    if (t.size() != 17 && t.size() != 20) return false;
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t.back() != 'Z') return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ParseDigits(t.substr(0, 4), year) || !ParseDigits(t.substr(5, 2), month) ||
        !ParseDigits(t.substr(8, 2), day) || !ParseDigits(t.substr(11, 2), hour) ||
        !ParseDigits(t.substr(14, 2), minute))
        return false;
    if (t.size() == 20 && (t[16] != ':' || !ParseDigits(t.substr(17, 2), second))) return false;
    // Digit-only parsing means no field is negative, so only the upper bounds and the day of the
    // month need checking.
    if (year < 1 || year > 3999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return false;
    // Zero-initialising leaves the milliseconds and any other unset field at 0.
    time = SYSTEMTIME{};
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(day);
    time.wHour = static_cast<std::uint16_t>(hour);
    time.wMinute = static_cast<std::uint16_t>(minute);
    time.wSecond = static_cast<std::uint16_t>(second);
    // wDayOfWeek is computed from the date's serial number, not read from the text.
    time.wDayOfWeek = static_cast<std::uint16_t>(DayOfWeekOf(EncodeDateSerial(year, month, day)));
    return true;
}

// The time is written without a zone suffix, padded to fixed widths.
std::string IsoLocalText(const SYSTEMTIME& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return buffer;
}
