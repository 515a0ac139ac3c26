// The seam every picture goes through: what a view is shown with (the context) and what a view is (a
// picture of a preferred size for a width that draws itself on any canvas).
#pragma once

#include "astro/Calendar.h"
#include "foundation/Colour.h"
#include "graphics/Canvas.h"
#include "views/PanelShared.h"

#include <QRect>
#include <QSize>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TtimeZone;
class Tsetup;
class ZoneHitTest;

// The place a view is drawn for.
struct ViewPlace {
    std::string Name;
    double LatitudeDegrees = 0;  // north positive
    double LongitudeDegrees = 0; // east positive
    std::string ZoneKey;
    double ZoneHours = 0; // hours east of universal time, the offset used when ZoneKey is empty
};

// What a view shows, as values: the instant, the place, the zone table, the settings values it reads and the
// language's words. A view reads nothing else; the settings reach it only through the context, which
// ViewContextOf (views/ViewTable.h) fills from the settings holder whoever asks for the view.
struct ViewContext {
    SYSTEMTIME Universal{};         // the instant shown, universal time
    TtimeZone* Zones = nullptr;     // the zone table (views set its clock to Universal before asking it)
    ViewPlace Place;                // the chosen place
    std::string FontName = "Arial"; // the display font face
    bool DeepColours = false;       // deep sea and navy clock faces
    std::array<Colour, 5> HourColours{};
    int SunShadow = 20;                      // per cent: how strongly the night darkens the world map
    Colour NightColour = Colours::NightBlue; // the night on the world map
    bool MoonShade = true;                   // the moon's shade on the world map
    bool ShowSeaBed = false;                 // the world map's sea shows the sea-bed picture
    std::function<std::string(int)> Words;   // the language's word for a word number
    PanelScreen Screen;                      // the screen the bottom panel's pages are measured against
    Tsetup* Holder = nullptr;                // the settings holder at the place and instant shown
    ZoneHitTest* HitTest = nullptr;          // filled by the world map's zone drawing when given
};

// The context of the program's current settings (font, deep colours, hour colours, words) for an instant
// and a zone table.
ViewContext CurrentViewContext(const SYSTEMTIME& universal, TtimeZone* zones);

// A picture the program shows, exports, prints and renders from the command line.
class ViewPicture {
public:
    virtual ~ViewPicture() = default;
    // The picture's size in pixels for a width.
    virtual QSize SizeFor(int width) const = 0;
    // Draws the picture into the rectangle (logical units of the canvas; its size is SizeFor(its width)).
    virtual void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const = 0;
    // The picture's name inside exported files ("World map").
    virtual QString Title() const = 0;
    // The numbers the picture is drawn from for a size, as JSON; empty for a picture without them.
    virtual std::string Json(QSize) const { return {}; }
    // What its maker should tell the user about the files the picture was made from (a part left out, a
    // folder replaced); the picture shows nothing itself.
    virtual std::vector<std::string> Notes() const { return {}; }
};

// A picture of a panel part: its values, drawn in the proportions of the part on the screen.
template <class PartValues> class ProportionedPicture : public ViewPicture {
public:
    ProportionedPicture(PartValues values, QSize proportions)
        : values(std::move(values)), proportions(proportions) {}
    QSize SizeFor(int width) const override {
        if (proportions.width() <= 0) return QSize(width, 0);
        return QSize(width, int(std::lround(double(width) * proportions.height() / proportions.width())));
    }
    const PartValues& Values() const { return values; }

protected:
    PartValues values;
    QSize proportions;
};
