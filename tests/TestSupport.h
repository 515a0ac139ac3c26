// Small helpers shared by the tests and the benchmarks: an environment variable saved and put back, an
// instant of universal time.
#pragma once

#include "astro/Calendar.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

// The date-time record of an instant of universal time, its day of the week filled in.
inline SYSTEMTIME UtcTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wDayOfWeek = static_cast<std::uint16_t>(DayOfWeekOf(EncodeDateSerial(year, month, day)));
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    return t;
}

// Saves an environment variable and puts it back afterwards.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name(name) {
        if (const char* value = std::getenv(name)) saved = value;
    }
    ~SavedVariable() {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};
