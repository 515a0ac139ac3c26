// The star sky: the stars, the planets, the sun and the moon with its phase above a place at an instant, in
// a stereographic projection of the visible half of the sky (the zenith in the middle, the horizon round
// it, north up and east to the left as the sky looks from below), on a sky tinted by the sun and the moon.
#pragma once

#include "foundation/Colour.h"
#include "views/StarFile.h"
#include "views/View.h"

#include <QPointF>
#include <memory>
#include <string>
#include <vector>

// The sky's colour for the sun's and the moon's altitude (degrees) and the moon's lit percentage: day blue
// with the sun up, darkening through the twilights to night at 18 degrees below, a little lighter under a
// bright moon.
Colour SkyTint(double sunAltitudeDegrees, double moonAltitudeDegrees, double moonIlluminationPercent);
// A star's colour for its B-V colour index: blue-white to orange.
Colour StarColour(double colourIndex);
// A star's radius in pixels for its magnitude, on a sky disc of radius 500 pixels (scaled with the disc).
double StarRadius(double magnitude);

// The sky disc in a rectangle: centred, its radius just inside the smaller side.
struct SkyDisc {
    QPointF Centre;
    double Radius = 0; // pixels: the horizon
    // The picture point of a place of the sky (degrees; azimuth from north through east). False below the
    // horizon (the point is then where it would lie outside the disc).
    bool Project(double altitudeDegrees, double azimuthDegrees, QPointF& point) const;
};
SkyDisc SkyDiscIn(const QRect& rect);

// A body of the sky at its place.
struct SkyBody {
    std::string Name; // English, lower case for the planets ("mars")
    double AltitudeDegrees = 0;
    double AzimuthDegrees = 0;
};

// What the star sky shows at a place and instant, computed with the engine through its pure front.
struct StarSkyValues {
    SkyBody Sun, Moon;
    double MoonIllumination = 0; // per cent
    double MoonLimbAngle = 0;    // radians, clockwise from the zenith side, as seen facing the moon
    std::vector<SkyBody> Planets;
    // Each star's horizon place, in the catalogue's order.
    std::vector<SkyBody> Stars;
};
StarSkyValues ComputeStarSky(const StarCatalogue& catalogue, const ViewPlace& place,
                             const SYSTEMTIME& universal);

// The star sky as a view: a square picture for the context's place and instant.
class StarSkyPicture : public ViewPicture {
public:
    explicit StarSkyPicture(std::shared_ptr<const StarCatalogue> catalogue)
        : catalogue(std::move(catalogue)) {}
    QSize SizeFor(int width) const override { return QSize(width, width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Star sky"); }
    // The star file's message (stars left out), when it has one.
    std::vector<std::string> Notes() const override;

private:
    std::shared_ptr<const StarCatalogue> catalogue;
};

// The colour round the sky disc.
inline constexpr Colour StarSkySurround = Rgb(0, 0, 0);
