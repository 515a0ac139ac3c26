// The zone table TtimeZone: zone rules from "timezone.ini", their binary cache, local times, daylight saving
// and the clock and date texts.
#include "places/TimeZone.h"

#include "foundation/DataFolder.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"
#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Words.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

static_assert(std::is_trivially_copyable_v<ZoneRule>, "zone rules are read and written as bytes");

namespace fs = std::filesystem;

namespace {

constexpr std::size_t RecordSize = sizeof(ZoneRule);
constexpr std::size_t MaxNameLength = 255;

// The cache file: a header, then the records.
//   0 magic "VZC1", 4 version, 8 record count, 12 checksum (FNV-1a of the records),
//   16 the rule file's size, 24 the rule file's modification time in nanoseconds (all little-endian).
// A cache whose header does not hold, whose length or checksum differs, or that was made from a rule file
// of another size or time is rebuilt from the rules.
constexpr char CacheMagic[4] = {'V', 'Z', 'C', '1'};
constexpr std::uint32_t CacheVersion = 1;
constexpr std::size_t CacheHeaderSize = 32;
// Far more zones than any rule file holds; a count above it is damage.
constexpr std::size_t MaxZones = 100000;
// Offsets and daylight biases of a zone lie within a day either way.
constexpr double MaxZoneHours = 24;

// What the cache records of its rule file.
struct RuleStamp {
    std::uint64_t Size = 0;
    std::int64_t TimeNs = 0;
    bool operator==(const RuleStamp&) const = default;
};

bool StampOf(const std::string& ruleFile, RuleStamp& stamp) {
    struct stat info {};
    if (::stat(ruleFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    stamp.Size = static_cast<std::uint64_t>(info.st_size);
    stamp.TimeNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

std::uint32_t Checksum(const char* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 16777619u;
    }
    return hash;
}

template <class T> void PutLittle(std::string& bytes, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF);
}

template <class T> T GetLittle(const std::string& bytes, std::size_t offset) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<T>(value);
}

// Whether a rule's hours are usable: finite and within a day.
bool HoursInRange(const ZoneRule& rule) {
    return std::isfinite(rule.Offset) && std::fabs(rule.Offset) <= MaxZoneHours &&
           std::isfinite(rule.DaylightBias) && std::fabs(rule.DaylightBias) <= MaxZoneHours;
}

std::string zoneCacheFolder; // empty: the user's cache folder + "vantor/"

// Whether the bytes are well-formed UTF-8 (then a cut must not split a character).
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0)
                more = 1;
            else if ((c & 0xF0) == 0xE0)
                more = 2;
            else if ((c & 0xF8) == 0xF0)
                more = 3;
            else
                return false;
        }
        if (more > text.size() - i - 1) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

// The first count bytes of the text; a UTF-8 text is cut before a character that does not fit whole.
std::string CutText(const std::string& text, std::size_t count) {
    if (text.size() <= count) return text;
    std::size_t cut = count;
    if (IsUtf8(text))
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

// Daylight saving is in force on day D of a period from day S up to, not including, day E; a period whose
// start lies after its end runs over the turn of the year.
bool InDaylightPeriod(int start, int end, int day) {
    if (start <= end) return start <= day && day < end;
    return day >= start || day < end;
}

// A one- or two-digit field with a leading "0" when it has one digit.
std::string TwoDigits(long long value) {
    std::string text = std::to_string(value);
    if (text.size() == 1) text.insert(text.begin(), '0');
    return text;
}

// Clock time text: hours as H:MM[:SS], with the twelve-hour flag H from 1 to 12 and the am or pm word.
std::string ClockText(bool twelveHour, double hours, bool seconds) {
    double rounded = std::nearbyint(hours * 3600.0);
    if (!std::isfinite(rounded) || std::fabs(rounded) > 1e15) rounded = 0; // not a clock reading at all
    const auto n = static_cast<long long>(rounded);
    long long h = n / 3600;
    const long long r = n % 3600;
    if (twelveHour) {
        h %= 12;
        if (h == 0) h = 12;
    }
    std::string text = std::to_string(h);
    text.append(":").append(TwoDigits(r / 60));
    if (seconds) text.append(":").append(TwoDigits(r % 60));
    if (twelveHour) text.append(" ").append(Translate(hours >= 12 ? Word::Pm : Word::Am));
    return text;
}

// The folder as a normalised absolute path without a trailing "/" (symbolic links resolved where they exist).
std::string NormalFolder(const std::string& folder) {
    std::error_code error;
    const fs::path absolute = fs::absolute(folder.empty() ? "." : folder, error);
    fs::path path = fs::weakly_canonical(absolute, error);
    if (error) path = absolute; // a folder this user may not look into keeps its written form
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool FolderWritable(const std::string& folder) {
    std::error_code error;
    const std::string path = folder.empty() ? "." : folder;
    return fs::is_directory(path, error) && ::access(path.c_str(), W_OK) == 0;
}

// FNV-1a, 64 bits: marks a cache in the shared folder with the rule file it belongs to.
std::string PathMark(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

// The record of one section of the rule file.
ZoneRule RuleOfSection(const TmyIniFile& ini, const std::string& section) {
    ZoneRule rule;
    rule.Key.Assign(section);
    rule.Name.Assign(ini.ReadString(section, "name", ""));
    rule.Offset = ini.ReadFloat(section, "time", 0);
    const std::string daylight = LowerCase(ini.ReadString(section, "Daylight", "no"));
    if (daylight == "yes")
        rule.Mode = DaylightWeekday;
    else if (daylight == "fixed date")
        rule.Mode = DaylightFixed;
    else
        rule.Mode = DaylightNone; // "no" and any word the table does not know
    if (rule.Mode != DaylightNone) {
        auto byte = [&](const char* key) {
            return static_cast<std::uint8_t>(ini.ReadInteger(section, key, 0));
        };
        rule.StartMonth = byte("Daylight start month");
        rule.StartDay = byte("Daylight start day");
        rule.StartDayOfWeek = byte("Daylight start day of week");
        rule.StartOccurrence = byte("Daylight start occurence");
        rule.EndMonth = byte("Daylight end month");
        rule.EndDay = byte("Daylight end day");
        rule.EndDayOfWeek = byte("Daylight end day of week");
        rule.EndOccurrence = byte("Daylight end occurence");
        rule.DaylightBias = ini.ReadFloat(section, "daylight bias", 1);
    }
    rule.InDaylight = 0;
    return rule;
}

// The zones of a rule file: one record per section except "General", in file order. A section whose offset
// or daylight bias lies outside a day is told (naming it) and left out.
std::vector<ZoneRule> RulesOfFile(const std::string& zoneFile, const ProblemSink& tell) {
    const TmyIniFile ini(zoneFile);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    std::vector<ZoneRule> rules;
    rules.reserve(std::min(sections.size(), MaxZones));
    for (const std::string& section : sections) {
        if (section == "General") continue;
        if (rules.size() >= MaxZones) {
            if (tell)
                tell(zoneFile + ": more than " + std::to_string(MaxZones) + " zones; the rest are left out");
            break;
        }
        const ZoneRule rule = RuleOfSection(ini, section);
        if (!HoursInRange(rule)) {
            if (tell)
                tell(zoneFile + ": zone [" + LanguageTextToUtf8(section) +
                     "] has an offset or daylight bias outside -24 to 24 hours; it is left out");
            continue;
        }
        rules.push_back(rule);
    }
    return rules;
}

// The cache file's contents: header and records.
std::string CacheImage(const std::vector<ZoneRule>& rules, const RuleStamp& stamp) {
    const char* records = reinterpret_cast<const char*>(rules.data());
    const std::size_t size = rules.size() * RecordSize;
    std::string bytes(CacheMagic, sizeof CacheMagic);
    PutLittle<std::uint32_t>(bytes, CacheVersion);
    PutLittle<std::uint32_t>(bytes, static_cast<std::uint32_t>(rules.size()));
    PutLittle<std::uint32_t>(bytes, Checksum(records, size));
    PutLittle<std::uint64_t>(bytes, stamp.Size);
    PutLittle<std::int64_t>(bytes, stamp.TimeNs);
    bytes.append(records, size);
    return bytes;
}

// Reads a cache file that holds, made from a rule file with the stamp (any rule file when stamp is null);
// false (and no records) for any other file.
bool ReadCache(const std::string& cacheName, const RuleStamp* stamp, std::vector<ZoneRule>& records) {
    records.clear();
    std::string bytes;
    if (!ReadWholeFile(cacheName, bytes, CacheHeaderSize + MaxZones * RecordSize)) return false;
    if (bytes.size() < CacheHeaderSize || bytes.compare(0, 4, CacheMagic, 4) != 0 ||
        GetLittle<std::uint32_t>(bytes, 4) != CacheVersion)
        return false;
    const std::size_t count = GetLittle<std::uint32_t>(bytes, 8);
    if (count > MaxZones || bytes.size() != CacheHeaderSize + count * RecordSize) return false;
    const char* data = bytes.data() + CacheHeaderSize;
    if (GetLittle<std::uint32_t>(bytes, 12) != Checksum(data, count * RecordSize)) return false;
    const RuleStamp made{GetLittle<std::uint64_t>(bytes, 16), GetLittle<std::int64_t>(bytes, 24)};
    if (stamp != nullptr && !(made == *stamp)) return false;
    records.resize(count);
    if (count > 0) std::memcpy(records.data(), data, count * RecordSize);
    for (const ZoneRule& rule : records) {
        if (!HoursInRange(rule)) {
            records.clear();
            return false;
        }
    }
    return true;
}

// The shipped rule file, which serves when the user's holds no zone.
std::string ShippedRuleFile() {
    return ShippedDataDir() + "timezone.ini";
}

// The computer's local clock reading.
SYSTEMTIME LocalClockNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(parts.tm_year + 1900);
    time.wMonth = static_cast<std::uint16_t>(parts.tm_mon + 1);
    time.wDayOfWeek = static_cast<std::uint16_t>(parts.tm_wday);
    time.wDay = static_cast<std::uint16_t>(parts.tm_mday);
    time.wHour = static_cast<std::uint16_t>(parts.tm_hour);
    time.wMinute = static_cast<std::uint16_t>(parts.tm_min);
    time.wSecond = static_cast<std::uint16_t>(std::min(parts.tm_sec, 59));
    return time;
}

} // namespace

template <std::size_t N> void ShortText<N>::Assign(const std::string& text) {
    const std::string kept = CutText(text, N);
    std::memset(Chars, 0, N);
    std::memcpy(Chars, kept.data(), kept.size());
    Length = static_cast<std::uint8_t>(kept.size());
}
template struct ShortText<8>;
template struct ShortText<40>;

// ---- TtimeZone ----

TtimeZone::TtimeZone(const std::string& zoneFile, const ProblemSink& tell) : ZoneFile(zoneFile) {
    BuildTable(tell);
    Universal = LocalClockNow();
    SetUniversalTime(Universal);
    Local = Universal;
    SelectZone("UNK");
}

void TtimeZone::BuildTable(const ProblemSink& tell) {
    const std::string cacheName = ZoneCacheFileName(ZoneFile);
    RuleSource = ZoneFile;
    RuleStamp stamp;
    const bool ruleExists = StampOf(ZoneFile, stamp);
    std::error_code error;
    if (!ruleExists && fs::exists(ZoneFile, error)) {
        // A pipe or a device in place of the rule file: not read, and no cache stands for it.
        if (tell) tell(ZoneFile + " is not a regular file; it is not read");
    } else if (!ReadCache(cacheName, ruleExists ? &stamp : nullptr, Zones) && ruleExists) {
        Zones = RulesOfFile(ZoneFile, tell);
        fs::create_directories(FolderOf(cacheName).empty() ? "." : FolderOf(cacheName), error);
        // When the cache cannot be written, the table just built serves this run.
        if (!Zones.empty()) WriteFileAtomic(cacheName, CacheImage(Zones, stamp));
    }
    const std::string shipped = ShippedRuleFile();
    if (Zones.empty() && (ruleExists || fs::exists(ZoneFile, error)) &&
        NormalFolder(FolderOf(ZoneFile)) != NormalFolder(FolderOf(shipped))) {
        static std::set<std::string> reported; // once per file and run, when there is someone to tell
        if (tell && reported.insert(ZoneFile).second)
            tell(ZoneFile + " holds no usable zone; the shipped rules " + shipped + " are used");
        Zones = RulesOfFile(shipped, tell);
        RuleSource = shipped;
    }
    Keys.clear();
    Keys.reserve(Zones.size());
    keyIndex.clear();
    for (const ZoneRule& rule : Zones) {
        Keys.push_back(rule.Key.Text());
        keyIndex.emplace(LowerCase(Keys.back()), static_cast<int>(Keys.size()) - 1); // the first one answers
    }
    indexedKeys = Keys.size();
}

void TtimeZone::SetUniversalTime(const SYSTEMTIME& universal) {
    Universal = universal;
    UniversalHours = Universal.wHour + Universal.wMinute / 60.0 + Universal.wSecond / 3600.0;
}

void TtimeZone::SelectZone(const std::string& key) {
    CurrentKey = key;
    // A zone without names of its own shows the language's words for the states, looked up again whenever
    // the state is named, so that a change of language shows at once.
    ownStandardName = !IniReadString(RuleSource, key, "Standard name", "").empty();
    ownDaylightName = !IniReadString(RuleSource, key, "Daylight name", "").empty();
    StandardName = ownStandardName
                       ? CutText(IniReadString(RuleSource, key, "Standard name", ""), MaxNameLength)
                       : StateWord(GeneralText::StandardTime);
    DaylightName = ownDaylightName
                       ? CutText(IniReadString(RuleSource, key, "Daylight name", ""), MaxNameLength)
                       : StateWord(GeneralText::DaylightTime);
}

std::string TtimeZone::StateWord(const char* englishText) {
    return CutText(Utf8ToLanguageText(TranslateGeneral(englishText)), MaxNameLength);
}

int TtimeZone::IndexOf(const std::string& key) const {
    if (indexedKeys == Keys.size()) {
        const auto it = keyIndex.find(LowerCase(key));
        return it == keyIndex.end() ? -1 : it->second;
    }
    for (std::size_t i = 0; i < Keys.size(); ++i)
        if (SameText(Keys[i], key)) return static_cast<int>(i);
    return -1;
}

double TtimeZone::LocalTime(const std::string& key) {
    Local = Universal;
    LastIndex = IndexOf(key);
    if (LastIndex < 0) return 0;
    ZoneRule& zone = Zones[static_cast<std::size_t>(LastIndex)];
    const double standardHours = AddOffsetToClock(Local, zone.Offset, UniversalHours);
    if (zone.Mode == DaylightNone) {
        DaylightState = 0;
        return standardHours;
    }
    const int day = static_cast<int>(DayOfYear(Local, false)) + 1;
    const int end = DaylightBoundaryDay(zone, Local.wYear, false);
    const int start = DaylightBoundaryDay(zone, Local.wYear, true);
    const bool inForce = InDaylightPeriod(start, end, day);
    zone.InDaylight = inForce ? 1 : 0;
    DaylightState = inForce ? 1 : 0;
    if (inForce) return AddOffsetToClock(Local, zone.DaylightBias, standardHours);
    return standardHours;
}

double TtimeZone::OffsetOnDate(const std::string& key, int day, int year, int month) {
    const int index = IndexOf(key);
    if (index < 0) return 0;
    ZoneRule& zone = Zones[static_cast<std::size_t>(index)];
    if (zone.Mode == DaylightNone) return zone.Offset;
    if (year < -4000 || year > 4000) return zone.Offset; // outside the calendar
    const int dayOfYear = OrdinalDay(year, month, day);
    const int start = DaylightBoundaryDay(zone, year, true);
    const int end = DaylightBoundaryDay(zone, year, false);
    const bool inForce = InDaylightPeriod(start, end, dayOfYear);
    zone.InDaylight = inForce ? 1 : 0;
    return inForce ? zone.Offset + zone.DaylightBias : zone.Offset;
}

std::string TtimeZone::StateName() const {
    if (DaylightState == 0) return ownStandardName ? StandardName : StateWord(GeneralText::StandardTime);
    if (DaylightState == 1) return ownDaylightName ? DaylightName : StateWord(GeneralText::DaylightTime);
    return "";
}

std::string TtimeZone::TimeText(bool twelveHour, double hours) {
    return ClockText(twelveHour, hours, true);
}

std::string TtimeZone::ShortTimeText(bool twelveHour, double hours) {
    return ClockText(twelveHour, hours, false);
}

std::string TtimeZone::DateText(const SYSTEMTIME& time) {
    return Translate(Word::Sunday + time.wDayOfWeek) + "  " + std::to_string(time.wDay) + " " +
           MonthAfterDay(time.wMonth) + " " + std::to_string(time.wYear);
}

double TtimeZone::DayOfYear(const SYSTEMTIME& time, bool withTime) {
    const int year = time.wYear, month = time.wMonth, day = time.wDay;
    if (year > 4000 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return 0;
    double days = EncodeDateSerial(year, month, day) - EncodeDateSerial(year, 1, 1);
    if (withTime) days += (time.wHour + time.wMinute / 60.0 + time.wSecond / 3600.0) / 24.0;
    return days;
}

ZoneRule ZoneRuleOfSection(const TmyIniFile& ruleFile, const std::string& section) {
    return RuleOfSection(ruleFile, section);
}

// ---- Day arithmetic ----

int DaylightBoundaryDay(const ZoneRule& zone, int year, bool start) {
    const int month = start ? zone.StartMonth : zone.EndMonth;
    const int day = start ? zone.StartDay : zone.EndDay;
    const int dayOfWeek = start ? zone.StartDayOfWeek : zone.EndDayOfWeek;
    const int occurrence = start ? zone.StartOccurrence : zone.EndOccurrence;
    if (zone.Mode == DaylightFixed) return OrdinalDay(year, month, day);
    if (occurrence != 0) {
        const int first = DayOfWeekOf(EncodeDateSerial(year, month, 1));
        int offset = 0;
        if (first < dayOfWeek)
            offset = dayOfWeek - first;
        else if (first > dayOfWeek)
            offset = dayOfWeek - first + 7;
        return OrdinalDay(year, month, offset + 7 * (occurrence - 1) + 1);
    }
    // The last such weekday: at most seven steps back from the month's last day. A day of week outside 0-6
    // is never found; the month's last day is taken then.
    const int lastDay = DaysInMonth(year, month);
    for (int dayOfMonth = lastDay; dayOfMonth > lastDay - 7; --dayOfMonth)
        if (DayOfWeekOf(EncodeDateSerial(year, month, dayOfMonth)) == dayOfWeek)
            return OrdinalDay(year, month, dayOfMonth);
    return OrdinalDay(year, month, lastDay);
}

double AddOffsetToClock(SYSTEMTIME& time, double offsetHours, double clockHours) {
    double seconds = std::nearbyint((clockHours + offsetHours) * 3600.0); // halves to even
    if (!std::isfinite(seconds)) seconds = 0;
    int step = 0;
    if (seconds >= 86400) {
        seconds -= 86400;
        step = 1;
    } else if (seconds < 0) {
        seconds += 86400;
        step = -1;
    }
    // Only a damaged table holds offsets of more than a day: their clock time wraps within the day.
    if (seconds < 0 || seconds >= 86400) {
        seconds = std::fmod(seconds, 86400.0);
        if (seconds < 0) seconds += 86400;
    }
    if (step != 0) {
        const CalendarDate date =
            DateOfOrdinalDay(OrdinalDay(time.wYear, time.wMonth, time.wDay) + step, time.wYear);
        time.wYear = static_cast<std::uint16_t>(date.Year);
        time.wMonth = static_cast<std::uint16_t>(date.Month);
        time.wDay = static_cast<std::uint16_t>(date.Day);
        int dayOfWeek = time.wDayOfWeek + step;
        if (dayOfWeek == 7) dayOfWeek = 0;
        if (dayOfWeek == -1) dayOfWeek = 6;
        time.wDayOfWeek = static_cast<std::uint16_t>(dayOfWeek);
    }
    const auto n = static_cast<long long>(seconds);
    time.wHour = static_cast<std::uint16_t>(n / 3600);
    time.wMinute = static_cast<std::uint16_t>(n % 3600 / 60);
    time.wSecond = static_cast<std::uint16_t>(n % 60);
    return static_cast<double>(n) / 3600.0;
}

// ---- Files and folders ----

std::string ZoneCacheFileName(const std::string& zoneFile) {
    const std::string beside = (zoneFile.size() >= 3 ? zoneFile.substr(0, zoneFile.size() - 3) : "") + "dat";
    const std::string folder = FolderOf(beside);
    if (!IsShippedDataFolder(folder) && FolderWritable(folder)) return beside;
    const std::string ruleFile = fs::absolute(zoneFile).lexically_normal().string();
    return ZoneCacheFolder() + PathMark(ruleFile) + "-" + NameOf(beside);
}

std::string ZoneCacheFolder() {
    if (!zoneCacheFolder.empty()) return zoneCacheFolder;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return WithTrailingSlash(cache.isEmpty() ? QDir::tempPath().toStdString() : cache.toStdString()) +
           "vantor/";
}

void SetZoneCacheFolder(const std::string& folder) {
    zoneCacheFolder = folder.empty() ? folder : WithTrailingSlash(folder);
}

bool IsShippedDataFolder(const std::string& folder) {
    std::vector<std::string> shipped = {VANTOR_SOURCE_DATA_DIR, VANTOR_INSTALL_DATA_DIR};
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) shipped.push_back((program.parent_path() / "../share/vantor").string());
    const std::string candidate = NormalFolder(folder) + "/";
    for (const std::string& data : shipped) {
        const std::string root = NormalFolder(data) + "/";
        if (candidate.compare(0, root.size(), root) == 0) return true;
    }
    return false;
}
