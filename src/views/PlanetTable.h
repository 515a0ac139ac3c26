// The planets' table: the seven planets for a place and instant with their altitude, azimuth and distance,
// whether they are above the horizon, and their rise and set in the next 24 hours.
#pragma once

#include "views/View.h"

#include <optional>
#include <string>
#include <vector>

struct PlanetRow {
    std::string Name; // lower case, as the engine names it ("mars")
    double AltitudeDegrees = 0;
    double AzimuthDegrees = 0; // from north through east
    double DistanceAu = 0;
    bool AboveHorizon = false;      // above the apparent horizon (PlanetHorizonDegrees)
    std::optional<DateSerial> Rise; // universal time, to the minute, within the next 24 hours
    std::optional<DateSerial> Set;
};

// The rows for a place and a universal instant, in the engine's order (computed with its pure front).
std::vector<PlanetRow> ComputePlanetRows(const ViewPlace& place, const SYSTEMTIME& universal);

// The hours the place's clock is ahead of universal time at the instant: its zone's when the place has a
// zone key and the context a zone table, else the place's ZoneHours.
double PlaceOffsetHours(const ViewContext& context);

// The table as a view.
class PlanetsPicture : public ViewPicture {
public:
    QSize SizeFor(int width) const override;
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Planets"); }
};
