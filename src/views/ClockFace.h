// The clock face's pictures: the dial (a ring with twelve numerals, recorded on a 2000 mm page), the moon's
// phase picture for the dial, the three hands with their shadows and the state's name, the composed clock
// square and the arch through which the face shows it.
#pragma once

#include "foundation/Colour.h"
#include "views/PanelShared.h"
#include "views/View.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <string>
#include <vector>

class Canvas;
class Temf;
class Tsetup;
class TtimeZone;

// The ring of the dial (shared with the progress windows).
inline constexpr Colour AccentColour = Rgb(0, 64, 160);

// The numeral of the hour i (1 to 12), roman or arabic.
std::string DialNumeral(int i, bool roman);
// Where the numeral of hour i stands on the dial page (0.1 mm): centred at x, top edge at y.
QPoint DialNumeralPosition(int i);
// Records the dial in the recorder: the ring between radii 8000 and 6000 round (10000, 10000) in the
// accent colour outlined in red, and the twelve numerals in white on it, in the font face given, bold.
void RecordDial(Temf& recorder, bool roman, const std::string& fontName);

// The rectangle of the moon's picture inside a dial rectangle (left a, top b, right c, bottom d): 55 per
// cent of the dial, centred, its height corrected by the screen's pixel aspect.
QRect MoonRectangle(int a, int b, int c, int d, double pixelAspect);

// What the hands show.
struct ClockValues {
    double LocalHours = 0; // the local clock time, 0 to 24
    std::string StateName; // the standard or daylight-saving state's name; empty for an unknown zone
    int ClockRadius = 72;  // per cent of half the dial
    Colour Background = Colours::Black;
    std::string FontName = "Arial";
    bool Roman = false;
    double LimbAngle = -99; // the moon's bright limb, radians
    double Illumination = 0;
    PanelScreen Screen;
};

// The local time and state of the zone table's current zone (the table's clock set already).
ClockValues ClockValuesOf(const Tsetup& setup, TtimeZone& zones, const PanelScreen& screen);

// One hand: its angle (degrees clockwise from twelve), its length (thousandths of the width) and its tip.
struct Hand {
    double AngleDeg = 0;
    double Length = 0;
    QPoint Tip; // in the drawing rectangle's units
};
struct HandSet {
    Hand Second, Minute, Hour;
};
// The hands for a local time in a rectangle (its width gives both scales).
HandSet HandsFor(double localHours, int clockRadius, const QRect& rect);
// Draws the three hands with their shadows, the hub and the state's name into the rectangle.
void DrawHands(Canvas& canvas, const QRect& rect, const ClockValues& values);
// The same pixels as DrawHands on a painter canvas over the whole RGB32 picture, each triangle found on the
// one-bit mask picture (kept between calls) and set pixel by pixel: no fill large enough for the painting
// engine to hand to its threads, which each second would cost more than the drawing.
void DrawHandsOnImage(QImage& picture, QImage& mask, const ClockValues& values);

// The moon's phase picture: a 200 mm page holding the outlined phase.
void RecordMoonPicture(Temf& recorder, double limbAngle, double illumination);

// The clock square of the given side: the background colour, the dial stretched over it, the moon picture
// in its rectangle and the hands.
void ComposeClock(Canvas& canvas, int side, Temf& dial, Temf& moon, const ClockValues& values);

// The arch through which the face shows the clock: the upper half of the circle of radius 0.45 w round the
// centre of a w x h frame and the rectangle below it, as a closed polygon.
std::vector<QPoint> ArchPolygon(int w, int h);

// The clock as the face shows it: the composed square seen through the arch on the background colour.
class ClockPicture : public ViewPicture {
public:
    explicit ClockPicture(ClockValues values) : values(std::move(values)) {}
    QSize SizeFor(int width) const override { return QSize(width, width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Clock"); }
    const ClockValues& Values() const { return values; }
    std::string Json(QSize size) const;

private:
    ClockValues values;
};

// The moon's phase picture alone.
class MoonPhasePicture : public ViewPicture {
public:
    MoonPhasePicture(double limbAngle, double illumination)
        : limbAngle(limbAngle), illumination(illumination) {}
    QSize SizeFor(int width) const override { return QSize(width, width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Moon"); }
    std::string Json() const;

private:
    double limbAngle, illumination;
};
