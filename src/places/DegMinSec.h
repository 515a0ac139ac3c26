// Angles as degrees, minutes and seconds: the text forms of a latitude, a longitude or any angle.
#pragma once

#include <string>

// The angle (degrees) as d°mm' s" with the seconds to that many decimals, "-" in front when negative.
std::string AngleText(int decimals, double angleDegrees);

// AngleText with the sign turned into the hemisphere: " N" or " S" for a latitude, " E" or " W" for a
// longitude.
std::string LatLongText(int decimals, bool latitude, double angleDegrees);

// An angle as the degree dialog shows it: whole degrees and minutes, seconds to 6 decimals, the hemisphere.
struct DegMinSecParts {
    double Degrees = 0;   // whole
    double Minutes = 0;   // whole, 0 to 59
    double Seconds = 0;   // 0 to below 60, 6 decimals
    bool Positive = true; // north or east
};
// The parts of an angle (degrees): sign into the hemisphere, seconds of 60 carried into the minutes.
DegMinSecParts SplitAngle(double angleDegrees);

// The angle of three typed fields ("." or "," as the decimal mark; an empty field is 0) and a hemisphere,
// or why it is none: degrees at least 0, minutes and seconds from 0 to below 60, the whole at most 90
// (a latitude) or 180 (a longitude). Gives "" and the angle, or the reason.
std::string ReadDegMinSec(const std::string& degrees, const std::string& minutes, const std::string& seconds,
                          bool positive, bool longitude, double& angleDegrees);
