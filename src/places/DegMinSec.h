// Angles as degrees, minutes and seconds: the text forms of a latitude, a longitude or any angle.
#pragma once

#include <string>

// The angle (degrees) as d°mm' s" with the seconds to that many decimals, "-" in front when negative.
std::string AngleText(int decimals, double angleDegrees);

// AngleText with the sign turned into the hemisphere: " N" or " S" for a latitude, " E" or " W" for a
// longitude.
std::string LatLongText(int decimals, bool latitude, double angleDegrees);
