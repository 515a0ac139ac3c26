// Tests of the degree, minute and second texts of angles, latitudes and longitudes.
#include "places/DegMinSec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AngleCase {
    int decimals;
    double angle;
    const char* text;
};

TEST(DegMinSec, AngleText) {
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
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(AngleText(c.decimals, c.angle), c.text);
    }
}

TEST(DegMinSec, LatLongTextMovesTheSignIntoTheHemisphere) {
    EXPECT_EQ(LatLongText(0, false, -0.1275), "0\xC2\xB0 7' 39\" W");
    EXPECT_EQ(LatLongText(0, false, 151.2093), "151\xC2\xB0"
                                               "12' 33\" E");
    EXPECT_EQ(LatLongText(0, true, 51.5072), "51\xC2\xB0"
                                             "30' 26\" N");
    EXPECT_EQ(LatLongText(0, true, -33.8688), "33\xC2\xB0"
                                              "52' 8\" S");
    EXPECT_EQ(LatLongText(1, true, -0.00001), "0\xC2\xB0 0' 0.0\" S"); // a tiny negative angle keeps its side
}

} // namespace
