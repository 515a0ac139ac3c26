// Tests of the "vantor info" command: JSON keys and values, the readable page, bad arguments.
#include "app/cli/InfoCommand.h"

#include "astro/Calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// Outcome of one run: the exit status and the text the command wrote to each of its two streams.
struct InfoRun {
    int status;
    std::string out, err;
};

// Runs the command against string streams instead of the terminal, so a test can check standard
// output and standard error apart.
InfoRun RunInfo(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunInfoCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// The number that follows "key": in the text, from the given position on.
double NumberAfter(const std::string& text, const std::string& key, std::size_t from = 0) {
    // The key must appear in quotes followed by a colon and a space, so "rise" cannot match inside
    // "sun_rise_set" or "rise_azimuth".
    const std::size_t at = text.find("\"" + key + "\": ", from);
    EXPECT_NE(at, std::string::npos) << key;
    // A missing key has already failed the test above; 0 is returned only so the caller can go on.
    if (at == std::string::npos) return 0;
    // The number starts after the key plus four characters: two quotes, the colon and the space.
    return std::strtod(text.c_str() + at + key.size() + 4, nullptr);
}

TEST(InfoCommand, JsonHoldsEveryKeyWithUnroundedNumbers) {
    const InfoRun r =
        RunInfo({"--lat", "51.5074", "--lon", "-0.1278", "--at", "2000-06-21T12:00Z", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    for (const char* key :
         {"julian_date",   "sun",          "altitude", "azimuth", "ra",           "dec",
          "distance_m",    "sun_rise_set", "rise",     "set",     "rise_azimuth", "set_azimuth",
          "moon",          "illumination", "age",      "waxing",  "diameter_deg", "parallax_deg",
          "moon_rise_set", "planets",      "mercury",  "venus",   "mars",         "jupiter",
          "saturn",        "uranus",       "neptune",  "kiblah"})
        EXPECT_NE(r.out.find(std::string("\"") + key + "\":"), std::string::npos) << key;
    // The JSON document begins directly with its object, with no leading text.
    EXPECT_EQ(r.out.front(), '{');
    // None of the key names contains "nan", so any match would be a number printed as
    // not-a-number.
    EXPECT_EQ(r.out.find("nan"), std::string::npos);

    // 2000-06-21 12:00 UT is 172 days after 2000-01-01 12:00 UT (Julian date 2451545.0), which
    // gives 2451717.0.
    EXPECT_EQ(NumberAfter(r.out, "julian_date"), 2451717.0);
    // Searching on from the "sun_rise_set" key makes the first "rise" and "set" found those of the
    // sun.
    const std::size_t sunRiseSet = r.out.find("\"sun_rise_set\"");
    EXPECT_EQ(NumberAfter(r.out, "rise", sunRiseSet), 3 + 44 / 60.0); // read back to the very same double
    // 20:20 is 20.333... hours, and the exact match shows the JSON carries enough digits to
    // rebuild the same double.
    EXPECT_EQ(NumberAfter(r.out, "set", sunRiseSet), 20 + 20 / 60.0);
    EXPECT_NEAR(NumberAfter(r.out, "kiblah"), 118.73, 0.01);
    EXPECT_NEAR(NumberAfter(r.out, "altitude"), 61.93, 0.01);
}

TEST(InfoCommand, ZoneHoursGiveTheLocalDate) {
    // 23:30 universal time on 20 January is 21 January at 01:30 in a zone of +2 hours; the moon's rise and
    // set are then those of 21 January in that zone.
    const InfoRun r = RunInfo({"--lat", "51.5074", "--lon", "-0.1278", "--zone-hours", "2", "--at",
                               "2000-01-20T23:30:00Z", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t moonRiseSet = r.out.find("\"moon_rise_set\"");
    // 19:03 is 19.05 hours.
    EXPECT_DOUBLE_EQ(NumberAfter(r.out, "rise", moonRiseSet), 19 + 3 / 60.0);
    EXPECT_DOUBLE_EQ(NumberAfter(r.out, "set", moonRiseSet), 10 + 5 / 60.0);
}

TEST(InfoCommand, ReadablePage) {
    const InfoRun r = RunInfo({"--lat", "51.5074", "--lon", "-0.1278", "--at", "2000-01-21T04:42Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Rise 17:03"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("set 08:05"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Full moon"), std::string::npos) << r.out;
    // The bytes C2 B0 are the UTF-8 degree sign, and the bearing of about 118.73 degrees is shown
    // rounded to 119.
    EXPECT_NE(r.out.find("Kiblah: 119\xC2\xB0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2000-01-21 04:42:00"), std::string::npos) << r.out;
}

TEST(InfoCommand, BadArgumentsGiveStatusTwo) {
    // The cases give no arguments, miss a required flag, or give a value that cannot be read, is
    // out of range, or is missing after its flag. Others give an impossible date, a time without
    // its Z, a space instead of T, hour 24, an unknown flag, nan, or an overflowing number.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--lat", "51"},
        {"--lon", "0"},
        {"--lat", "north", "--lon", "0"},
        {"--lat", "91", "--lon", "0"},
        {"--lat", "51", "--lon", "-180.5"},
        {"--lat", "51", "--lon", "0", "--zone-hours", "25"},
        {"--lat", "51", "--lon", "0", "--zone-hours"},
        {"--lat", "51", "--lon", "0", "--at", "2000-02-30T12:00Z"},
        {"--lat", "51", "--lon", "0", "--at", "2000-01-01T12:00"},
        {"--lat", "51", "--lon", "0", "--at", "2000-01-01 12:00Z"},
        {"--lat", "51", "--lon", "0", "--at", "2000-01-01T24:00Z"},
        {"--lat", "51", "--lon", "0", "--colour"},
        {"--lat", "nan", "--lon", "0"},
        {"--lat", "1e999", "--lon", "0"},
    };
    for (const auto& args : cases) {
        const InfoRun r = RunInfo(args);
        std::string joined;
        // The joined arguments serve only to name the failing case in the message.
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(r.status, 2) << joined;
        // On an argument error nothing is written to standard output, only to standard error.
        EXPECT_TRUE(r.out.empty()) << joined;
        EXPECT_NE(r.err.find("vantor info: "), std::string::npos) << joined;
    }
}

} // namespace
