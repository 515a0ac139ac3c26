// The "vantor render map" and "vantor zone" commands: the world-map picture to a file, the zone at a point.
#include "app/MapCommands.h"

#include "astro/Calendar.h"
#include "graphics/Canvas.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"
#include "views/WorldMap.h"


#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

bool ParseNumber(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last && std::isfinite(value);
}

bool ParseDigits(std::string_view text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// YYYY-MM-DDTHH:MM[:SS]Z, a valid date of years 1 to 3999.
bool ParseInstant(const std::string& text, SYSTEMTIME& time) {
    const std::string_view t(text);
    if (t.size() != 17 && t.size() != 20) return false;
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t.back() != 'Z') return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ParseDigits(t.substr(0, 4), year) || !ParseDigits(t.substr(5, 2), month) ||
        !ParseDigits(t.substr(8, 2), day) || !ParseDigits(t.substr(11, 2), hour) ||
        !ParseDigits(t.substr(14, 2), minute))
        return false;
    if (t.size() == 20 && (t[16] != ':' || !ParseDigits(t.substr(17, 2), second))) return false;
    if (year < 1 || year > 3999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return false;
    time = SYSTEMTIME{};
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(day);
    time.wHour = static_cast<std::uint16_t>(hour);
    time.wMinute = static_cast<std::uint16_t>(minute);
    time.wSecond = static_cast<std::uint16_t>(second);
    time.wDayOfWeek = static_cast<std::uint16_t>(DayOfWeekOf(EncodeDateSerial(year, month, day)));
    return true;
}

SYSTEMTIME UniversalNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto days = floor<std::chrono::days>(now);
    const year_month_day date(days);
    const hh_mm_ss<seconds> clock(now - days);
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(static_cast<int>(date.year()));
    time.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(date.month()));
    time.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(date.day()));
    time.wDayOfWeek = static_cast<std::uint16_t>(weekday(days).c_encoding());
    time.wHour = static_cast<std::uint16_t>(clock.hours().count());
    time.wMinute = static_cast<std::uint16_t>(clock.minutes().count());
    time.wSecond = static_cast<std::uint16_t>(clock.seconds().count());
    return time;
}

std::string IsoLocal(const SYSTEMTIME& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return buffer;
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            json += buffer;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

bool EndsWith(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

} // namespace

const char* RenderCommandUsage() {
    return "usage: vantor render map [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size W] [--no-shadows] [--no-moon] "
           "[--no-strip] [--white-sea] -o FILE.png|svg|pdf|emf";
}

const char* ZoneCommandUsage() {
    return "usage: vantor zone --lat DEG --lon DEG [--at YYYY-MM-DDTHH:MM[:SS]Z] [--json]";
}

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& message) {
        err << "vantor render: " << message << "\n" << RenderCommandUsage() << "\n";
        return 2;
    };
    if (args.empty()) return fail("the view to render is missing");
    if (args[0] == "--help" || args[0] == "-h") {
        out << RenderCommandUsage() << "\n";
        return 0;
    }
    if (args[0] != "map") return fail("unknown view \"" + args[0] + "\"");
    MapPictureOptions options;
    std::optional<SYSTEMTIME> at;
    int width = 1920;
    std::string output;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--no-shadows")
            options.Shadows = false;
        else if (a == "--no-moon")
            options.Moon = false;
        else if (a == "--no-strip")
            options.Strip = false;
        else if (a == "--white-sea")
            options.WhiteSea = true;
        else if (a == "--at" || a == "--size" || a == "-o") {
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--at") {
                SYSTEMTIME t;
                if (!ParseInstant(v, t))
                    return fail("--at \"" + v +
                                "\" is not a universal time YYYY-MM-DDTHH:MM[:SS]Z (years 1 to 3999)");
                at = t;
            } else if (a == "--size") {
                if (!ParseDigits(v, width) || width < 60 || width > 10000)
                    return fail("--size \"" + v + "\" is not a width in pixels from 60 to 10000");
            } else {
                output = v;
            }
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    if (output.empty()) return fail("-o FILE is required");
    if (!EndsWith(output, ".png") && !EndsWith(output, ".svg") && !EndsWith(output, ".pdf") &&
        !EndsWith(output, ".emf"))
        return fail("the file \"" + output + "\" must end in .png, .svg, .pdf or .emf");
    if (!options.Shadows) options.Moon = false;

    const std::string dataDir = ZoneDataDir();
    auto picture = std::make_shared<ZoneMapPicture>();
    std::string error;
    if (!picture->LoadFromFile(DefaultZoneMapFile(), error)) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    TtimeZone zones(dataDir + "timezone.ini");
    if (!SaveMapPicture(output, width, at ? *at : UniversalNow(), zones, picture, options, error)) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    return 0;
}

int RunZoneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& message) {
        err << "vantor zone: " << message << "\n" << ZoneCommandUsage() << "\n";
        return 2;
    };
    std::optional<double> latitude, longitude;
    std::optional<SYSTEMTIME> at;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << ZoneCommandUsage() << "\n";
            return 0;
        }
        if (a == "--json") {
            json = true;
            continue;
        }
        if (a != "--lat" && a != "--lon" && a != "--at") return fail("unknown argument \"" + a + "\"");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--at") {
            SYSTEMTIME t;
            if (!ParseInstant(v, t))
                return fail("--at \"" + v +
                            "\" is not a universal time YYYY-MM-DDTHH:MM[:SS]Z (years 1 to 3999)");
            at = t;
            continue;
        }
        double value = 0;
        if (!ParseNumber(v, value)) return fail(a + " \"" + v + "\" is not a number of degrees");
        if (a == "--lat") {
            if (value < -90 || value > 90) return fail("--lat must lie from -90 to 90 degrees");
            latitude = value;
        } else {
            if (value < -180 || value > 180) return fail("--lon must lie from -180 to 180 degrees");
            longitude = value;
        }
    }
    if (!latitude || !longitude) return fail("--lat and --lon are required");

    // The zone map over a 3600-wide rectangle: ten pixels to a degree. The 180th meridian is the map's left
    // edge and the south pole its last row.
    const std::string dataDir = ZoneDataDir();
    SetZoneMapFileName(DefaultZoneMapFile());
    const QRect map = RectFromEdges(0, 0, 3600, 1800);
    SetZoneMapRectangle(map);
    const double lon = *longitude >= 180 ? *longitude - 360 : *longitude;
    QPoint p = MapPoint(map, lon, *latitude);
    p.setX(std::clamp(p.x(), 0, 3599));
    p.setY(std::clamp(p.y(), 0, 1799));
    const std::string key = ZoneAtPoint(p.x(), p.y());

    std::string name, local;
    if (!key.empty() && key != "SEA" && key != "ANT") {
        TtimeZone zones(dataDir + "timezone.ini");
        zones.SetUniversalTime(at ? *at : UniversalNow());
        const int index = zones.IndexOf(key);
        zones.LocalTime(key);
        if (index >= 0) name = LanguageTextToUtf8(zones.Zones[std::size_t(index)].Name.Text());
        local = IsoLocal(zones.Local);
    }
    if (json) {
        out << "{\n  \"key\": " << JsonString(key) << ",\n  \"name\": " << JsonString(name)
            << ",\n  \"local\": " << JsonString(local) << "\n}\n";
    } else {
        out << "Zone         " << (key.empty() ? "(none)" : key) << (name.empty() ? "" : "  " + name) << "\n";
        if (!local.empty()) out << "Local time   " << local << "\n";
    }
    return 0;
}
