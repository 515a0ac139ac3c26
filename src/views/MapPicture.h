// The world-map picture as the window and the render command show it: the hour strip above the zone map,
// night at the strength of the settings' Option::SunShadow, the moon's shade, the marks; and its files (PNG,
// SVG, PDF, EMF).
#pragma once

#include "astro/Calendar.h"
#include "foundation/Colour.h"
#include "graphics/Canvas.h"
#include "views/View.h"

#include <QRect>
#include <QSize>
#include <memory>
#include <set>
#include <string>

class SeaBedPicture;
class TtimeZone;
class ZoneMapPicture;

struct MapPictureOptions {
    bool Shadows = true; // night, the moon's shade and the marks
    bool Moon = true;    // the moon's shade and mark
    bool Strip = true;   // the hour strip above the map, its clocks and the universal time
    bool WhiteSea = false;
    int SunShadow = 20; // per cent: how strongly the night darkens the map
    Colour NightColour = Colours::NightBlue;
    Colour MoonColour = Colours::MoonShade; // the shade's dots
    std::string FontName = "Arial";
    // The sea-bed picture the sea shows ("show sea bed"); null: the flat sea colour.
    std::shared_ptr<const SeaBedPicture> SeaBed;

    bool operator==(const MapPictureOptions&) const = default;
};

// The options of a context (night strength and colour, font, the moon's shade, the sea bed) with the view's
// switches ("--no-shadows", "--no-moon", "--no-strip", "--white-sea"). The sea bed is the data folder's
// picture when the context shows it and the sea is not white; none when the picture cannot be had.
MapPictureOptions MapOptionsOf(const ViewContext& context, const std::set<std::string>& switches = {});

// The zone map the program shows: "zonemap.emf" of the data folder, else of the shipped data.
std::string DefaultZoneMapFile();

// The strip's height for a picture width: Round(W / 30), or 0 without the strip.
int StripHeight(int width, bool strip);
// The whole picture's size for a width: the strip above a map of W x W / 2.
QSize MapPictureSize(int width, bool strip);
// The map's rectangle inside the picture.
QRect MapRectangle(int width, bool strip);

// The opacity (per cent) at which the night layer is laid over the map for an Option::SunShadow value: 0 for
// none, 100 for the full night colour, rising fastest at the low settings so that the default 20 already
// shows the night plainly (36 per cent).
double NightOpacity(int sunShadow);

// Draws the whole picture with its top-left corner at the canvas's logical (0, 0). The zone map is drawn into
// MapRectangle and fills the context's hit test when it has one (in picture coordinates). The picture's
// background is not painted; the zone map covers the map rectangle. The engine's shared state is not
// touched.
void DrawMapPicture(Canvas& canvas, int width, const ViewContext& context,
                    const std::shared_ptr<const ZoneMapPicture>& picture, const MapPictureOptions& options);
// The same in the program's current settings, the zone map remembered by the window's hit test (so that
// ZoneAtPoint answers in picture coordinates).
void DrawMapPicture(Canvas& canvas, int width, const SYSTEMTIME& universal, TtimeZone& zones,
                    const std::shared_ptr<const ZoneMapPicture>& picture, const MapPictureOptions& options);

// The world map as a view: the picture of a zone map with its options.
class MapPictureView : public ViewPicture {
public:
    MapPictureView(std::shared_ptr<const ZoneMapPicture> zoneMap, const MapPictureOptions& options)
        : zoneMap(std::move(zoneMap)), options(options) {}
    QSize SizeFor(int width) const override { return MapPictureSize(width, options.Strip); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("World map"); }

private:
    std::shared_ptr<const ZoneMapPicture> zoneMap;
    MapPictureOptions options;
};
