// Orthographic projection of the sphere seen from above a chosen centre, its inverse, and great-circle
// bearing.
#include "astro/Sphere.h"

#include "astro/Calendar.h"

#include <cmath>

// Constant initialisation gives each thread its own copy with Radius 0, so a thread must call
// SetProjection before projecting.
constinit thread_local TProjectionState ProjectionState;

namespace {

// The same longitude within -180 to 180 degrees, in one step whatever its size.
double WrapLongitude(double degrees) {
    // Values already in range come back unchanged, including exactly -180 and 180.
    if (degrees >= -180 && degrees <= 180) return degrees;
    // NaN and infinities become 0, because fmod would otherwise give NaN.
    if (!std::isfinite(degrees)) return 0;
    // fmod keeps the dividend's sign, hence the correction below. For example, 190 gives fmod(370,
    // 360) = 10, then -170; -190 gives -10, plus 360 is 350, then 170.
    double wrapped = std::fmod(degrees + 180, 360);
    if (wrapped < 0) wrapped += 360;
    return wrapped - 180;
}

} // namespace

void SetProjection(TProjectionState& projection, double radius, double centreLatitudeDegrees,
                   double centreLongitudeDegrees) {
    projection.Radius = radius;
    projection.CentreLatitude = centreLatitudeDegrees;
    projection.CentreLongitude = centreLongitudeDegrees;
    projection.FarSide = false;
}

void SetProjection(double radius, double centreLatitudeDegrees, double centreLongitudeDegrees) {
    SetProjection(ProjectionState, radius, centreLatitudeDegrees, centreLongitudeDegrees);
}

bool RotateToCentre(const TProjectionState& ps, double& longitude, double& latitude) {
    const double r = ps.Radius;
    // The longitude is made relative to the centre before the latitude check, so a false result
    // still leaves it changed.
    longitude = longitude - ps.CentreLongitude;
    if (std::fabs(latitude) > 90) return false;
    const double d = longitude * RadiansPerDegree;
    const double lat = latitude * RadiansPerDegree;
    const double x = r * std::cos(lat) * std::cos(d);
    const double y = r * std::sin(lat);
    // m is the point's angle in the plane of its meridian, measured from the equator, less the
    // centre latitude. Subtracting the centre latitude tilts the sphere about the east-west axis.
    // For a centre at 0, 0 and a point at 0, 30, this gives m = 0, latitude 0, and longitude 30
    // degrees in radians.
    const double m = (Atan2Safe(x, y) * 180.0 / Pi - ps.CentreLatitude) * RadiansPerDegree;
    const double s = std::sqrt(x * x + y * y);
    latitude = ArcSinRatio(r, std::sin(m) * s);
    longitude = Atan2Safe(s * std::cos(m), r * std::cos(lat) * std::sin(d));
    return true;
}

bool RotateToCentre(double& longitude, double& latitude) {
    return RotateToCentre(ProjectionState, longitude, latitude);
}

bool ProjectOrtho(TProjectionState& ps, double latitudeDegrees, double longitudeDegrees, double& east,
                  double& north) {
    double lon = longitudeDegrees, lat = latitudeDegrees;
    if (!RotateToCentre(ps, lon, lat)) return false;
    // FarSide is rewritten on every successful call: after rotation, a longitude beyond plus or
    // minus 90 degrees is behind the disc.
    ps.FarSide = lon < -Pi / 2 || lon > Pi / 2;
    north = std::sin(lat) * ps.Radius;
    east = std::sin(lon) * std::cos(lat) * ps.Radius;
    if (ps.FarSide) {
        // The angle is measured from north toward east, and the point is pushed out to the rim at
        // that angle. For example, a hidden point due east lands at east = Radius, north = 0.
        const double a = Atan2Safe(north, east);
        east = std::sin(a) * ps.Radius;
        north = std::cos(a) * ps.Radius;
    }
    return true;
}

bool ProjectOrtho(double latitudeDegrees, double longitudeDegrees, double& east, double& north) {
    return ProjectOrtho(ProjectionState, latitudeDegrees, longitudeDegrees, east, north);
}

void UnprojectOrtho(const TProjectionState& ps, double north, double east, double& longitudeDegrees,
                    double& latitudeDegrees) {
    const double r = ps.Radius;
    // c is the half-chord of the disc at this east offset, sqrt(r² - east²). t is the point's
    // angle around that circle, turned back by the centre latitude.
    const double c = std::sin(ArcCosRatio(r, east)) * r;
    double t = ArcSinRatio(c, north) + ps.CentreLatitude * RadiansPerDegree;
    if (t > Pi)
        t -= TwoPi;
    else if (t < -Pi)
        t += TwoPi;
    const double lat = ArcSinRatio(r, c * std::sin(t));
    latitudeDegrees = lat * 180.0 / Pi;
    double lon = ArcSinRatio(std::cos(lat) * r, east) * 180.0 / Pi;
    // Beyond 90 degrees, t has crossed the pole onto the opposite meridian, so the longitude is
    // mirrored. For example, with the centre at 60N, 0 and the top of the disc, t = 150 degrees,
    // the latitude is 30 and the longitude is -180.
    if (std::fabs(t) > Pi / 2) lon = lon > 0 ? 180.0 - lon : -180.0 - lon;
    longitudeDegrees = WrapLongitude(lon + ps.CentreLongitude);
}

void UnprojectOrtho(double north, double east, double& longitudeDegrees, double& latitudeDegrees) {
    UnprojectOrtho(ProjectionState, north, east, longitudeDegrees, latitudeDegrees);
}

void RimPoint(const TProjectionState& projection, double directionDegrees, double& longitudeDegrees,
              double& latitudeDegrees) {
    const double r = projection.Radius;
    const double a = directionDegrees * RadiansPerDegree;
    // The direction is measured clockwise from north, so 90 degrees gives east = r, north = 0: the
    // eastern rim.
    UnprojectOrtho(projection, r * std::cos(a), r * std::sin(a), longitudeDegrees, latitudeDegrees);
}

void RimPoint(double directionDegrees, double& longitudeDegrees, double& latitudeDegrees) {
    RimPoint(ProjectionState, directionDegrees, longitudeDegrees, latitudeDegrees);
}

double GreatCircleBearing(TProjectionState& projection, double latitude1, double longitude1, double latitude2,
                          double longitude2) {
    longitude1 = WrapLongitude(longitude1);
    longitude2 = WrapLongitude(longitude2);
    // The longitudes are wrapped before this check, and a latitude out of range returns 0.
    if (latitude1 < -90 || latitude1 > 90 || latitude2 < -90 || latitude2 > 90) return 0;
    // The radius only scales east and north, so the angle does not depend on it. A point more than
    // 90 degrees away lands on the rim in the same direction, so its bearing is kept.
    SetProjection(projection, 100, latitude2, longitude2);
    double east = 0, north = 0;
    // The latitudes were checked above, so this projection cannot return false.
    ProjectOrtho(projection, latitude1, longitude1, east, north);
    return Atan2Safe(north, east) * 180.0 / Pi;
}

double GreatCircleBearing(double latitude1, double longitude1, double latitude2, double longitude2) {
    return GreatCircleBearing(ProjectionState, latitude1, longitude1, latitude2, longitude2);
}
