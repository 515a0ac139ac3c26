// Tests of the orthographic projection, its inverse, the rim points and great-circle bearings.
#include "astro/Sphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives the bearing from the second point toward the first, in degrees east of north, between -180
// and 180. A latitude out of range gives 0.
TEST(AstroSphere, GreatCircleBearing) {
    struct Case {
        double lat1, lon1, lat2, lon2, bearing;
    };
    const Case cases[] = {
        {10, 0, 0, 0, 0},
        {0, 10, 0, 0, 90},
        {0, -10, 0, 0, -90},
        {-10, 0, 0, 0, 180},
        {91, 0, 0, 0, 0},
        {0, 0, -91, 0, 0}, // latitudes out of range
        // Mecca from London, New York, Sydney, Jakarta, Cape Town, Tokyo (spherical initial bearings).
        {21.5, 40, 51.5072, -0.1276, 118.729080},
        {21.5, 40, 40.7128, -74.006, 58.311243},
        {21.5, 40, -33.8688, 151.2093, -82.335749},
        {21.5, 40, -6.2088, 106.8456, -64.725213},
        {21.5, 40, -33.9249, 18.4241, 23.496878},
        {21.5, 40, 35.6762, 139.6503, -67.035444},
        {21.5, 400, 51.5072, -360.1276, 118.729080}, // longitudes brought into -180 to 180
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GreatCircleBearing(c.lat1, c.lon1, c.lat2, c.lon2), c.bearing, 0.01)
            << c.lat1 << "," << c.lon1 << " from " << c.lat2 << "," << c.lon2;
    // Rounded to a whole degree, the bearing from London to Mecca is 119.
    EXPECT_EQ(std::lround(GreatCircleBearing(21.5, 40, 51.5, 0)), 119);
}

TEST(AstroSphere, BearingResetsTheProjection) {
    // Whatever SetProjection left is replaced: GreatCircleBearing sets radius 100 and centres the
    // projection on the second point.
    SetProjection(7, 1, 2);
    GreatCircleBearing(21.5, 40, 51.5, -3);
    EXPECT_EQ(ProjectionState.Radius, 100);
    EXPECT_EQ(ProjectionState.CentreLatitude, 51.5);
    EXPECT_EQ(ProjectionState.CentreLongitude, -3);
}

TEST(AstroSphere, RimPoints) {
    // Radius 50, centred on latitude 23, longitude 10. RimPoint measures its angle from north
    // toward east.
    SetProjection(50, 23, 10);
    double lon = 0, lat = 0;
    RimPoint(0, lon, lat);
    // The point 90 degrees north of latitude 23 passes over the pole. It lands at latitude 67 on
    // the meridian opposite, 10 - 180 = -170.
    EXPECT_NEAR(lat, 67, 1e-9);
    EXPECT_NEAR(lon, -170, 1e-9);
    RimPoint(90, lon, lat);
    EXPECT_NEAR(lat, 0, 1e-6);
    EXPECT_NEAR(lon, 100, 1e-6);
    RimPoint(180, lon, lat);
    EXPECT_NEAR(lat, -67, 1e-6);
    EXPECT_NEAR(lon, 10, 1e-6);
}

TEST(AstroSphere, ProjectionAndInverseAgreeOnTheVisibleSide) {
    SetProjection(100, 40, -30);
    // Every point lies within 90 degrees of the centre at 40, -30, so each one is on the visible
    // side.
    const double points[][2] = {{40, -30}, {60, -10}, {10, -50}, {-20, -30}, {75, 40}};
    for (const auto& p : points) {
        double east = 0, north = 0;
        ASSERT_TRUE(ProjectOrtho(p[0], p[1], east, north));
        EXPECT_FALSE(ProjectionState.FarSide);
        double lon = 0, lat = 0;
        // Note the order: the inverse takes north before east, while ProjectOrtho returns east
        // before north.
        UnprojectOrtho(north, east, lon, lat);
        EXPECT_NEAR(lat, p[0], 1e-6) << p[0] << "," << p[1];
        EXPECT_NEAR(lon, p[1], 1e-6) << p[0] << "," << p[1];
    }
    double east = 0, north = 0;
    ASSERT_TRUE(ProjectOrtho(40, -30, east, north)); // the centre is the disc's middle
    EXPECT_NEAR(east, 0, 1e-9);
    EXPECT_NEAR(north, 0, 1e-9);
}

TEST(AstroSphere, FarSideAndInvalidLatitude) {
    SetProjection(100, 23, 10);
    double east = 0, north = 0;
    ASSERT_TRUE(ProjectOrtho(-23, -170, east, north)); // the antipode of the centre
    EXPECT_TRUE(ProjectionState.FarSide);
    // Latitude -80 is 103 degrees south of the centre at 23. It is moved onto the rim at radius
    // 100, due south, so east is 0 and north is negative.
    ASSERT_TRUE(ProjectOrtho(-80, 10, east, north)); // beyond the rim due south: moved onto the rim
    EXPECT_TRUE(ProjectionState.FarSide);
    EXPECT_NEAR(std::hypot(east, north), 100, 1e-9);
    EXPECT_NEAR(east, 0, 1e-9);
    EXPECT_LT(north, 0);

    EXPECT_FALSE(ProjectOrtho(91, 0, east, north));
    double lon = 50, lat = -95;
    // The longitude is shifted by the centre longitude, 50 - 10 = 40, before the latitude check
    // fails and returns false.
    EXPECT_FALSE(RotateToCentre(lon, lat));
    EXPECT_EQ(lon, 40); // only the longitude changed
    EXPECT_EQ(lat, -95);
}

} // namespace
