// Tests of the degree, minute and second texts of angles, latitudes and longitudes.
#include "places/DegMinSec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the angle table: the seconds' decimal places, the angle in degrees and the text
// expected back.
struct AngleCase {
    int decimals;
    double angle;
    const char* text;
};

TEST(DegMinSec, AngleText) {
    // Each literal is split after an escape that a digit follows, since a hex escape would
    // otherwise take that digit as one more hex digit. Worked: 12.3456789 gives 0.3456789 × 60 =
    // 20.7407 minutes and 0.7407 × 60 = 44.444 seconds; with two decimals, 359.9999 gives 59.994
    // minutes and 0.994 × 60 = 59.64 seconds.
    const AngleCase cases[] = {
        {0, 51.5,
         "51\xC2\xB0"
         "30' 0\""},
        {0, 10.99999, "11\xC2\xB0 0' 0\""}, // seconds rounded up to 60 carry into the minutes and degrees
        {0, 359.9999, "0\xC2\xB0 0' 0\""},  // 360 degrees is 0
        {2, 359.9999,
         "359\xC2\xB0"
         "59' 59.64\""},
        {0, -33.925,
         "-33\xC2\xB0"
         "55' 30\""},
        {1, 0.0, "0\xC2\xB0 0' 0.0\""},
        {3, 12.3456789,
         "12\xC2\xB0"
         "20' 44.444\""},
        {0, 1.0 / 60 - 1e-9, "0\xC2\xB0 1' 0\""}, // 59.9999964 seconds
    };
    for (const AngleCase& c : cases) {
        // SCOPED_TRACE adds the angle to any failure message, so a failing row can be told from
        // the others.
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(AngleText(c.decimals, c.angle), c.text);
    }
}

TEST(DegMinSec, LatLongTextMovesTheSignIntoTheHemisphere) {
    // The bool picks latitude (N or S) when true and longitude (E or W) when false. Worked: 0.1275
    // × 60 = 7.65 minutes and 0.65 × 60 = 39 seconds; the minus sign becomes W and the text shows
    // the size alone.
    EXPECT_EQ(LatLongText(0, false, -0.1275), "0\xC2\xB0 7' 39\" W");
    EXPECT_EQ(LatLongText(0, false, 151.2093), "151\xC2\xB0"
                                               "12' 33\" E");
    EXPECT_EQ(LatLongText(0, true, 51.5072), "51\xC2\xB0"
                                             "30' 26\" N");
    EXPECT_EQ(LatLongText(0, true, -33.8688), "33\xC2\xB0"
                                              "52' 8\" S");
    // 0.00001° is 0.036 seconds, which rounds to 0.0, yet the result still says S.
    EXPECT_EQ(LatLongText(1, true, -0.00001), "0\xC2\xB0 0' 0.0\" S"); // a tiny negative angle keeps its side
}

TEST(DegMinSec, SplitAngleAsTheDialogShowsIt) {
    // The sign is kept apart in Positive and the parts are unsigned: 0.925 × 60 = 55.5, so 55
    // minutes and 30 seconds.
    const DegMinSecParts cape = SplitAngle(-33.925);
    EXPECT_FALSE(cape.Positive);
    EXPECT_EQ(cape.Degrees, 33);
    EXPECT_EQ(cape.Minutes, 55);
    EXPECT_DOUBLE_EQ(cape.Seconds, 30);
    const DegMinSecParts carried = SplitAngle(10.9999999999); // seconds round to 60: carried into 11 0 0
    EXPECT_TRUE(carried.Positive);
    EXPECT_EQ(carried.Degrees, 11);
    EXPECT_EQ(carried.Minutes, 0);
    EXPECT_EQ(carried.Seconds, 0);
}

TEST(DegMinSec, ReadDegMinSecTakesOnlyAnglesWithinTheirRange) {
    // Each row holds the three fields as typed, the hemisphere, whether the angle is a longitude
    // (limit 180 rather than 90), whether ReadDegMinSec should accept the fields and, if so, the
    // signed angle.
    const struct {
        const char *d, *m, *s;
        bool positive, longitude;
        bool taken;
        double angle;
    } cases[] = {
        {"51", "30", "0", true, false, true, 51.5},
        {"33", "55", "30", false, false, true, -33.925},
        {"12,5", "", " ", true, false, true, 12.5}, // a decimal comma; blank fields are 0
        {"89", "75", "0", true, false, false, 0},   // minutes of 60 or more
        {"89", "59", "60", true, false, false, 0},  // seconds of 60
        {"90", "0", "0", false, false, true, -90},
        {"90", "0", "1", true, false, false, 0}, // beyond the pole
        {"180", "0", "0", false, true, true, -180},
        {"180", "0", "0.5", true, true, false, 0},
        {"-1", "0", "0", true, false, false, 0}, // the hemisphere gives the sign
        {"x", "0", "0", true, false, false, 0},
        {"1e999", "0", "0", true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.d) + " " + c.m + " " + c.s);
        double angle = 0;
        // The returned text is empty when the fields are taken and otherwise holds the reason,
        // which the failure message prints; angle is checked only for accepted rows.
        const std::string why = ReadDegMinSec(c.d, c.m, c.s, c.positive, c.longitude, angle);
        EXPECT_EQ(why.empty(), c.taken) << why;
        if (c.taken) {
            EXPECT_NEAR(angle, c.angle, 1e-12);
        }
    }
}

} // namespace
