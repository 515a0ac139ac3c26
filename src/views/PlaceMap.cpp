// The place map and the place-map view.
#include "views/PlaceMap.h"

#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "graphics/MetafileRecorder.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/ZoneMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Colour Maroon = Rgb(128, 0, 0);

int Round(double x) {
    return static_cast<int>(std::lround(x));
}

} // namespace

std::vector<PlaceMapMark> RecordLocationMap(Temf& recorder, const PlaceMapValues& values, QSize size,
                                            TtimeZone& zones) {
    std::vector<PlaceMapMark> marks;
    const int w = size.width();
    const int h = size.height();
    // 1. The dot's radius, growing with the screen.
    const int r = Round(values.ScreenWidth / 800.0 * 20);
    // 2. One canvas unit is a tenth of a unit of the rectangle.
    recorder.Restart();
    if (w < 1 || h < 1) return marks;
    recorder.SetWidthMm(w);
    recorder.SetHeightMm(h);
    TmyCanvas& canvas = recorder.Canvas();
    Font font;
    font.face = QString::fromStdString(values.FontName);
    const int f = Round(values.ScreenWidth * 120.0 / 800);
    font.height = f;
    canvas.SetFont(font);
    canvas.SetTextAlignBoth(TA_LEFT | TA_TOP);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextColour(Colours::Black);
    // 3. Each selected place with a label, in list order.
    for (std::size_t i = 0; i < values.Places.size(); ++i) {
        const Location& place = values.Places[i];
        if (place.Label.empty() || !place.Selected || !place.Usable) continue;
        PlaceMapMark mark;
        mark.Number = static_cast<int>(i) + 1;
        const int x = Round((place.Longitude + 180) / 360 * w * 10);
        const int y = Round((90 - place.Latitude) / 180 * h * 10);
        const int justify = DrawnJustify(place.Justify);
        const int top = justify / 10 == 1 ? y - 2 * f : y;
        canvas.SetPen(Pen::Solid(Colours::Black));
        canvas.SetBrush(Brush::Solid(Maroon));
        canvas.Ellipse(x - r, y - r, x + r, y + r);
        mark.Dot = QPoint(x, y);
        // The place's clock; an unknown zone has none.
        if (zones.IndexOf(place.Zone) >= 0)
            mark.Time = TtimeZone::ShortTimeText(!zones.Use24Hour, zones.LocalTime(place.Zone));
        else
            mark.Time = "--:--";
        mark.Red = values.HighlightCurrent && mark.Number == values.CurrentNumber;
        const QString label = QString::fromStdString(place.Label);
        const QString time = QString::fromStdString(mark.Time);
        const int b = Round(std::max(canvas.TextWidthUnits(label), canvas.TextWidthUnits(time)) + 2.0 * r);
        const int left = justify % 10 == 0 ? x - b / 2 : justify % 10 == 2 ? x - b : x;
        canvas.SetPen(Pen::Solid(mark.Red ? Colours::Red : Colours::Black));
        canvas.RectOutline(left, top, left + b, top + 2 * f);
        canvas.SetBkMode(BkMode::Transparent);
        canvas.TextAt(left + r, top, label);
        canvas.TextAt(left + r, top + f, time);
        mark.Box = RectFromEdges(left, top, left + b, top + 2 * f);
        marks.push_back(std::move(mark));
    }
    // 4. The finished picture.
    recorder.Finish();
    return marks;
}

void DrawLocationMap(Canvas& canvas, const QRect& rect, const PlaceMapValues& values, TtimeZone& zones) {
    Temf recorder;
    RecordLocationMap(recorder, values, rect.size(), zones);
    QRect target = rect;
    if (values.PixelAspect != 1 && std::isfinite(values.PixelAspect) && values.PixelAspect > 0)
        target.setBottom(Round(values.PixelAspect * rect.height() + rect.top()) - 1);
    // 5. Stretched into the rectangle.
    recorder.Draw(canvas, target);
}

void PlaceMapView::Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const {
    const bool moved = rect.topLeft() != QPoint(0, 0);
    if (moved) {
        canvas.SaveDC();
        canvas.SetViewportOrg(canvas.ViewportOrg().x() + rect.left(), canvas.ViewportOrg().y() + rect.top());
    }
    DrawMapPicture(canvas, rect.width(), context, zoneMap, options);
    if (context.Zones != nullptr) {
        context.Zones->SetUniversalTime(context.Universal);
        DrawLocationMap(canvas, MapRectangle(rect.width(), options.Strip), places, *context.Zones);
    }
    if (moved) canvas.RestoreDC(-1);
}

bool ReadPlaceMapValues(PlaceMapValues& values, std::string& error) {
    values.Notes.clear();
    if (const std::string note = FindDataDir(); !note.empty()) values.Notes.push_back(note);
    const std::string settingsFile = DataDir + SettingsFileName;
    TsettingsRecord record;
    record.LoadSettingsFiles(settingsFile);
    TstLocationModel list;
    list.OnProblem = [&values](const std::string& message) { values.Notes.push_back(message); };
    list.CurrentNumber = list.ReadLocations(record.LocationsSource());
    ReleaseDataDirKey();
    values.Places = list.Locations;
    values.CurrentNumber = list.CurrentNumber;
    values.HighlightCurrent = list.HighlightCurrent;
    values.FontName = IniReadString(settingsFile, DefaultSection, Option::Font.Name, "Arial");
    error.clear();
    return true;
}
