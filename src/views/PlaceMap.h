// The place map: a dot, the label and the local time of each selected place, recorded on the metafile
// recorder and stretched over a map rectangle; and the place-map view (the world map with the places).
#pragma once

#include "places/Locations.h"
#include "views/MapPicture.h"
#include "views/View.h"

#include <QLine>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

class Temf;
class TtimeZone;

// What the place map shows.
struct PlaceMapValues {
    std::vector<Location> Places;   // in list order
    int CurrentNumber = 0;          // the current place's number (1-based), 0 for none
    std::vector<std::string> Notes; // what reading the list and finding the data folder had to tell
    bool HighlightCurrent = true;   // the current place's box outlined in red
    std::string FontName = "Arial"; // the display font
    int ScreenWidth = 1920;         // pixels: the dot and the font grow with the screen
    double PixelAspect = 1;         // the screen's pixel aspect (ScreenPixelAspect)
};

// One drawn place, as recorded (canvas units of the recording: a tenth of a unit of the rectangle).
struct PlaceMapMark {
    int Number = 0;     // the place's number
    QPoint Dot;         // the dot's centre
    QRect Box;          // the label box
    std::string Label;  // the label's text (UTF-8)
    std::string Time;   // the time text ("--:--" for an unknown zone)
    bool Red = false;   // outlined in red
    QLine Leader;       // from the dot to the box when the label stands away from its dot, else null
    int FontHeight = 0; // the labels' font height
};

// Records the place map for a rectangle of w x h on the recorder (ending with the finished picture) and
// gives the marks drawn. The clock of zones must be set; its Use24Hour chooses the clock form.
// Each label stands where it overlaps no other label and stays inside the rectangle: at the place's own
// position first, then the other sides of its dot, then further away on a leader line; the labels' font
// (ScreenWidth * 120 / 800 tenths) shrinks only while some label finds no such place.
std::vector<PlaceMapMark> RecordLocationMap(Temf& recorder, const PlaceMapValues& values, QSize size,
                                            TtimeZone& zones);
// Draws the place map into the rectangle of the canvas: recorded, then stretched into it.
void DrawLocationMap(Canvas& canvas, const QRect& rect, const PlaceMapValues& values, TtimeZone& zones);

// The place map as a view: the world map picture with the places drawn over its map rectangle.
class PlaceMapView : public ViewPicture {
public:
    PlaceMapView(std::shared_ptr<const ZoneMapPicture> zoneMap, const MapPictureOptions& options,
                 PlaceMapValues places)
        : zoneMap(std::move(zoneMap)), options(options), places(std::move(places)) {}
    QSize SizeFor(int width) const override { return MapPictureSize(width, options.Strip); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Place map"); }
    std::vector<std::string> Notes() const override { return places.Notes; }
    // The picture's "width" and "height" and its "labels" [{"label", "rect": [x, y, width, height]}] in
    // picture pixels, at the instant and with the zone table of the context given by SetNumbersContext.
    std::string Json(QSize size) const override;
    void SetNumbersContext(const ViewContext& context) { numbers = context; }

private:
    std::shared_ptr<const ZoneMapPicture> zoneMap;
    MapPictureOptions options;
    PlaceMapValues places;
    ViewContext numbers;
};

// The labels of the marks in picture pixels: the map rectangle's origin plus a tenth of the marks' units.
std::string PlaceMapJson(QSize pictureSize, const QRect& mapRect, const std::vector<PlaceMapMark>& marks);

// The places of the user's list (its current place and font) for the place map; false with a message when
// the settings cannot be read. Writes nothing.
bool ReadPlaceMapValues(PlaceMapValues& values, std::string& error);
