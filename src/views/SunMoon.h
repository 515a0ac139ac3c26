// The sun and moon panel's picture: two square sky boxes, each centred on its body as through a telescope,
// with the sky's shade, the sun's glow, a grid of altitude and azimuth, the discs, the other body when it
// comes near, the earth's shadow, the ground, and the numbers; and the moon's phase picture.
#pragma once

#include "foundation/Colour.h"
#include "views/PanelShared.h"
#include "views/View.h"

#include <QPoint>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

class Canvas;
class Temf;
class Tsetup;

// A bright-limb angle not known: the moon is drawn without its shadow.
inline constexpr double LimbAngleUnknown = -99;

// The ground below the horizon in the sky boxes.
inline constexpr Colour GroundColour = Rgb(96, 80, 48);

// The bright limb's direction for the sun and the moon at these altitudes and azimuths (degrees): the
// direction from the moon toward the sun on the sky sphere, in radians.
double LimbAngleOf(double sunAltitude, double sunAzimuth, double moonAltitude, double moonAzimuth);

// The 181 corners of the phase's dark part for a disc of radius r round (cx, cy): the terminator, then the
// dark limb, turned so that the bright side faces the limb angle; q is the lit percentage.
std::vector<QPoint> MoonShadowPolygon(int cx, int cy, int r, double limbAngle, double q);

// The moon's phase in the rectangle shrunk to f per cent: the lit disc (outlined in grey when outlined),
// then, when the limb angle is known, the dark part laid over it in the mask mix mode.
void DrawMoonPhase(Canvas& canvas, int x1, int y1, int x2, int y2, bool outlined, double f, double limbAngle,
                   double q);

// What the panel shows, as values taken from the settings holder at one tick.
struct SunMoonValues {
    double SunAltitude = 0, SunAzimuth = 0, MoonAltitude = 0, MoonAzimuth = 0; // degrees
    double MoonGeoAltitude = 0, MoonGeoAzimuth = 0;                            // degrees, geocentric
    double SunDiameter = 0, MoonDiameter = 0, MoonParallax = 0;                // radians
    double MoonIllumination = 0;                                               // per cent
    bool MoonWaxing = false;
    double LimbAngle = LimbAngleUnknown;
    double PanelScale = 4;
    Colour Background = Colours::Black;
    Colour SkyColour = Colours::SkyBlue;
    std::string FontName = "Arial";
    PanelScreen Screen;
    std::string SunWord, WaxingWord, WaningWord, BelowWord;

    bool operator==(const SunMoonValues&) const = default;
};

// Whether two ticks show the same panel: the same numbers as the texts give them (tenths of a degree, whole
// per cent), the same limb angle to a hundredth of a radian, the same sizes, colours, words and screen.
bool SameShownSky(const SunMoonValues& a, const SunMoonValues& b);

// The holder's tick, the limb angle from the holder's sun and moon.
SunMoonValues SunMoonValuesOf(const Tsetup& setup, const PanelScreen& screen);

// The sky's shade for the sun's altitude, the same in both boxes.
Colour SkyShade(double sunAltitude, Colour sky);
// The sun's glow colour for its altitude.
Colour GlowColour(double sunAltitude);
// Projection units per radian in the boxes: offsets and radii share this one scale, twice the panel
// scale's 1500 units so that the discs, drawn at their true size, stay plainly visible.
double SkyBoxScale(double panelScale);

// One sky box as laid out.
struct SkyBox {
    bool Sun = true;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Cx = 0, Cy = 0; // 0.1 mm
    std::optional<QPoint> Other;                        // the other body's offset from the centre
    std::optional<QPoint> Shadow;                       // the earth's shadow's offset (moon box)
    std::string Title;
};

struct SunMoonLayout {
    int PageWidthMm = 0, PageHeightMm = 0;
    double SideMm = 0; // p, the side of each box; no box when not above 0
    Colour SkyShade = 0, Glow = 0, TextColour = 0;
    int SunRadius = 0, MoonRadius = 0, Umbra = 0, Penumbra = 0; // units
    std::vector<SkyBox> Boxes;                                  // sun box, then moon box
};

// Records the panel for a view of this size (a new page) and gives its layout, projecting with a projection
// of its own (the thread's ProjectionState is not touched). A view under one pixel wide or high is not laid
// out.
SunMoonLayout RecordSunMoon(Temf& recorder, const SunMoonValues& values, QSize view);
std::string SunMoonJson(const SunMoonValues& values, const SunMoonLayout& layout);

// The panel's natural width for a height (pixels): the width at which both sky boxes take the whole height
// of the page.
int SunMoonNaturalWidth(int height, const PanelScreen& screen);

// The bottom panel's parts in a rectangle: the clock face square at the left, the sun and moon panel at its
// natural width at the right, the title strip between them.
struct BottomPanelLayout {
    QRect Clock, Title, SunMoon;
};
BottomPanelLayout BottomPanelLayoutOf(const QRect& rect, const PanelScreen& screen);

class SunMoonPicture : public ProportionedPicture<SunMoonValues> {
public:
    using ProportionedPicture::ProportionedPicture;
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Sun and moon"); }
};
