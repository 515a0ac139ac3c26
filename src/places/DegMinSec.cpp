// Angles as degrees, minutes and seconds: the text forms of a latitude, a longitude or any angle.
#include "places/DegMinSec.h"

#include "foundation/Utilities.h"

#include <cmath>

namespace {

const char* const DegreeSign = "\xC2\xB0"; // U+00B0

// A whole number in plain decimal.
std::string WholeText(double value) {
    return FloatText(0, value);
}

} // namespace

std::string AngleText(int decimals, double angleDegrees) {
    const bool negative = angleDegrees < 0;
    const double a = std::fabs(angleDegrees);
    double degrees = std::trunc(a);
    const double minutesExact = (a - degrees) * 60.0;
    double minutes = std::trunc(minutesExact);
    const double seconds = (minutesExact - minutes) * 60.0;

    double shownSeconds = 0;
    if (!ParseReal(FloatText(decimals, seconds), shownSeconds)) shownSeconds = seconds;
    if (std::trunc(shownSeconds) == 60) {
        minutes += 1;
        shownSeconds = 0;
    }
    if (minutes == 60) {
        degrees += 1;
        minutes = 0;
    }
    if (degrees == 360) degrees = 0;

    std::string text = negative ? "-" : "";
    text.append(WholeText(degrees)).append(DegreeSign);
    const std::string minuteText = WholeText(minutes);
    if (minuteText.size() < 2) text.append(" ");
    text.append(minuteText).append("' ").append(FloatText(decimals, shownSeconds)).append("\"");
    return text;
}

std::string LatLongText(int decimals, bool latitude, double angleDegrees) {
    std::string text = AngleText(decimals, angleDegrees);
    if (!text.empty() && text.front() == '-') return text.substr(1) + (latitude ? " S" : " W");
    return text + (latitude ? " N" : " E");
}
