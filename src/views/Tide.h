// The tide graph: a simple tide model driven by the pull of the sun and the moon. A world map of tide levels
// (one pixel per degree), the level at the place, and the place's tide curve from one hour before the
// instant to 24 hours after it, recorded as a page of 250 mm x 100 mm in tenths of a millimetre.
#pragma once

#include "foundation/Colour.h"
#include "graphics/EmfDocument.h"
#include "views/View.h"

#include <QImage>
#include <QPoint>
#include <array>
#include <memory>
#include <string>
#include <vector>

class Temf;
class Canvas;

// The universal date and hour of one point of the curve.
struct TideInstant {
    int Day = 1, Month = 1, Year = 2000;
    double Hours = 0;
};

// The model. Computes with the engine through its pure front (Sky.h).
class TideModel {
public:
    TideModel();

    // The universal date and time of the instant last computed.
    int TideDay = 1, TideMonth = 1, TideYear = 2000;
    double TideHours = 0;
    // Days from 0 January of the date's year to the date evaluated last.
    double YearDay = 0;
    // The level scale.
    Colour HighColour = Colours::Blue, UpperColour = Colours::Green, LowerColour = Colours::Yellow,
           LowColour = Colours::Red;
    // The place (degrees, north and east positive).
    double PlaceLatitude = 0, PlaceLongitude = 0;
    // The map level at the place, rounded, and unrounded.
    int PlaceTide = 0;
    double PlaceLevel = 0;
    // 361 x 181 pixels: pixel (x, y) for longitude x - 180 and latitude 90 - y.
    QImage TideMap;

    // The curve: the instants of the 26 points (one hour before the instant to 24 hours after), their
    // values (ten times the curve level, rounded), the largest value, the offset and the polygon.
    std::array<TideInstant, 26> CurveInstants{};
    std::array<int, 26> CurveValues{};
    int CurveMax = 0, CurveOffset = 0;
    std::vector<QPoint> CurvePolygon;

    // The local sidereal time in hours at the longitude (radians) at the universal hour t, from YearDay and
    // the engine's yearly sidereal constant of the bodies' year (not reduced to 0-24).
    double SiderealHours(double longitudeRadians, double hours) const;
    // The altitude (radians) of a body of right ascension alpha and declination (given as cos and sin) at a
    // latitude (cos and sin) and longitude (radians) at the universal hour t.
    double BodyAltitude(double cosLatitude, double sinLatitude, double cosDeclination, double sinDeclination,
                        double alpha, double longitudeRadians, double hours) const;
    // The map level (0 to 100) at a point (degrees) for the bodies of the instant last computed.
    double MapLevel(double latitudeDegrees, double longitudeDegrees) const;
    // The colour of a map level.
    Colour LevelColour(double level) const;

    // The map and the place's level at a universal date and hour, then the curve's values.
    void ComputeTides(int day, int month, int year, double hours);
    // Records the curve on the recorder (250 mm x 100 mm).
    void DrawTideCurve(Temf& recorder) const;

private:
    // The bodies of one instant (the reference observer at 0 N 0 E, zone 0).
    struct Bodies {
        double SunRA = 0, SunCosDec = 1, SunSinDec = 0, SunWeight = 0;
        double MoonRA = 0, MoonCosDec = 1, MoonSinDec = 0, MoonWeight = 0;
        double GstYearConstant = 0;
    };
    Bodies ComputeBodies(int day, int month, int year, double hours);
    void ComputeCurve();

    Bodies bodies;
};

// The outline picture the tide view shows: "world-outline.emf" of the data folder, else of the shipped data.
std::string DefaultWorldOutlineFile();
// Reads an outline picture; null with the file and the reason when it cannot be read.
std::shared_ptr<const EmfDocument> LoadWorldOutline(const std::string& fileName, std::string& error);
// Plays the outline into the rectangle: its polygons as open black one-pixel lines over the same points,
// its mapping records as they are, nothing else.
void PlayOutline(Canvas& canvas, const EmfDocument& outline, const QRect& rect);

// Draws the tide map stretched (nearest neighbour) over the rectangle, then the outline when there is one.
void DrawTideMap(Canvas& canvas, const QRect& rect, const TideModel& model, const EmfDocument* outline);

// The tide as a view: the map (W x W / 2), the place's level and its curve below, for the context's
// instant and place.
class TideView : public ViewPicture {
public:
    explicit TideView(std::shared_ptr<const EmfDocument> outline) : outline(std::move(outline)) {}
    QSize SizeFor(int width) const override;
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Tide"); }

private:
    std::shared_ptr<const EmfDocument> outline;
};
