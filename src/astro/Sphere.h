// Orthographic projection of the sphere seen from above a chosen centre, its inverse, and great-circle
// bearing.
#pragma once

// The projection, one per thread like the engine state: the disc seen from above the centre point.
struct TProjectionState {
    double CentreLongitude = 0; // degrees
    double CentreLatitude = 0;  // degrees
    double Radius = 0;          // radius of the disc, in the caller's drawing units
    bool FarSide = false;       // the last projected point lay on the hidden hemisphere
};

extern thread_local constinit TProjectionState ProjectionState;

// Each function comes in two forms: on the projection passed to it, and without that argument on the thread's
// ProjectionState.
void SetProjection(TProjectionState& projection, double radius, double centreLatitudeDegrees,
                   double centreLongitudeDegrees);
void SetProjection(double radius, double centreLatitudeDegrees, double centreLongitudeDegrees);
// Turns a point given in degrees into its longitude and latitude in radians on the sphere rotated so that
// the centre lies at 0, 0. False, with only the longitude changed, when |latitude| > 90.
bool RotateToCentre(const TProjectionState& projection, double& longitude, double& latitude);
bool RotateToCentre(double& longitude, double& latitude);
// Disc coordinates (east to the right, north up, units of the radius) of a point given in degrees. A point
// on the hidden hemisphere sets FarSide and is moved to the rim in its own direction. False when
// |latitude| > 90.
bool ProjectOrtho(TProjectionState& projection, double latitudeDegrees, double longitudeDegrees, double& east,
                  double& north);
bool ProjectOrtho(double latitudeDegrees, double longitudeDegrees, double& east, double& north);
// The visible point that projects to (north, east) of the disc, in degrees.
void UnprojectOrtho(const TProjectionState& projection, double north, double east, double& longitudeDegrees,
                    double& latitudeDegrees);
void UnprojectOrtho(double north, double east, double& longitudeDegrees, double& latitudeDegrees);
// The point 90 degrees from the centre in a direction (degrees clockwise from north), in degrees.
void RimPoint(const TProjectionState& projection, double directionDegrees, double& longitudeDegrees,
              double& latitudeDegrees);
void RimPoint(double directionDegrees, double& longitudeDegrees, double& latitudeDegrees);
// Initial direction at point 2 toward point 1, degrees from north through east, -180 to 180 (degrees in).
// Resets the projection to radius 100 centred on point 2.
double GreatCircleBearing(TProjectionState& projection, double latitude1, double longitude1, double latitude2,
                          double longitude2);
double GreatCircleBearing(double latitude1, double longitude1, double latitude2, double longitude2);
