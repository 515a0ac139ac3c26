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

// The absolute value is split by truncation into whole degrees, whole minutes and exact seconds.
// The sign is kept apart, and -0.0 is not negative.
std::string AngleText(int decimals, double angleDegrees) {
    const bool negative = angleDegrees < 0;
    const double a = std::fabs(angleDegrees);
    double degrees = std::trunc(a);
    const double minutesExact = (a - degrees) * 60.0;
    double minutes = std::trunc(minutesExact);
    const double seconds = (minutesExact - minutes) * 60.0;

    double shownSeconds = 0;
    // The seconds are read back from their printed form, so the carry below sees the value that
    // will be shown. For 10.999999 degrees at 0 decimals the seconds come out as 59.9964 and print
    // as "60". They carry into minute 60, then into 11 degrees, giving 11° 0' 0". If reading back
    // fails, the exact seconds are used.
    if (!ParseReal(FloatText(decimals, seconds), shownSeconds)) shownSeconds = seconds;
    if (std::trunc(shownSeconds) == 60) {
        minutes += 1;
        shownSeconds = 0;
    }
    if (minutes == 60) {
        degrees += 1;
        minutes = 0;
    }
    // A carry that reaches a full turn is shown as 0 degrees.
    if (degrees == 360) degrees = 0;

    std::string text = negative ? "-" : "";
    text.append(WholeText(degrees)).append(DegreeSign);
    const std::string minuteText = WholeText(minutes);
    // A one-digit minute gets a leading space so the minutes take two columns.
    if (minuteText.size() < 2) text.append(" ");
    text.append(minuteText).append("' ").append(FloatText(decimals, shownSeconds)).append("\"");
    return text;
}

std::string LatLongText(int decimals, bool latitude, double angleDegrees) {
    std::string text = AngleText(decimals, angleDegrees);
    if (!text.empty() && text.front() == '-') return text.substr(1) + (latitude ? " S" : " W");
    return text + (latitude ? " N" : " E");
}

DegMinSecParts SplitAngle(double angleDegrees) {
    DegMinSecParts parts;
    parts.Positive = angleDegrees >= 0;
    const double a = std::fabs(angleDegrees);
    parts.Degrees = std::trunc(a);
    const double minutesExact = (a - parts.Degrees) * 60.0;
    parts.Minutes = std::trunc(minutesExact);
    // The seconds are rounded to 6 decimals first, so a value like 59.9999999 becomes 60 and
    // carries. Unlike AngleText, 360 degrees is not wrapped to 0.
    parts.Seconds = std::round((minutesExact - parts.Minutes) * 60.0 * 1e6) / 1e6;
    if (parts.Seconds >= 60) {
        parts.Seconds = 0;
        parts.Minutes += 1;
    }
    if (parts.Minutes >= 60) {
        parts.Minutes = 0;
        parts.Degrees += 1;
    }
    return parts;
}

namespace {

// A typed field: blank is 0, "," stands for ".".
bool FieldValue(const std::string& text, double& value) {
    std::string dotted = TrimBlanks(text);
    if (dotted.empty()) {
        value = 0;
        return true;
    }
    for (char& c : dotted)
        if (c == ',') c = '.';
    // An infinite or NaN result counts as not a number.
    return ParseReal(dotted, value) && std::isfinite(value);
}

} // namespace

std::string ReadDegMinSec(const std::string& degrees, const std::string& minutes, const std::string& seconds,
                          bool positive, bool longitude, double& angleDegrees) {
    double d = 0, m = 0, s = 0;
    // Fields are checked in order, degrees, minutes, then seconds, and the first failure is
    // returned. On any failure angleDegrees is left unchanged.
    if (!FieldValue(degrees, d) || d < 0) return "degrees: a number of at least 0";
    if (!FieldValue(minutes, m) || m < 0 || m >= 60) return "minutes: a number from 0 to below 60";
    if (!FieldValue(seconds, s) || s < 0 || s >= 60) return "seconds: a number from 0 to below 60";
    const double whole = d + m / 60.0 + s / 3600.0;
    const double limit = longitude ? 180 : 90;
    // The limit applies to the whole angle. A latitude of 90° 0' 0.1" sums to about 90.00003 and
    // is refused.
    if (whole > limit)
        return longitude ? "a longitude is at most 180 degrees" : "a latitude is at most 90 degrees";
    angleDegrees = positive ? whole : -whole;
    return {};
}
