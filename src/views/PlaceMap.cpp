// The place map and the place-map view.
#include "views/PlaceMap.h"

#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "foundation/Json.h"
#include "graphics/MetafileRecorder.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/ZoneMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Colour Maroon = Rgb(128, 0, 0);
// The font shrinks by this step while a label finds no free place, down to the smallest share of its size.
constexpr double FontStep = 0.9;
constexpr double SmallestFont = 0.45;
constexpr int LeaderSteps = 3; // how many label heights a label may stand away from its dot on a line

int Round(double x) {
    return static_cast<int>(std::lround(x));
}

// One place to be labelled: its dot and the texts of its label.
struct LabelledPlace {
    int Number = 0;
    QPoint Dot;
    int Justify = 0;
    QString Label, Time;
    std::string TimeText;
    bool Red = false;
};

// A label's place: its box and, when it stands away from its dot, the leader line from the dot.
struct LabelPlace {
    QRect Box;
    QLine Leader;
};

// The box of a label b x h at the dot for a placement code: the tens above (1) or below (0) the dot, the
// units the box's side (0 centred on the dot, 1 starting at the dot, 2 ending at it).
QRect BoxAt(QPoint dot, int code, int b, int h) {
    const int top = code / 10 == 1 ? dot.y() - h : dot.y();
    const int left = code % 10 == 0 ? dot.x() - b / 2 : code % 10 == 2 ? dot.x() - b : dot.x();
    return QRect(left, top, b, h);
}

// The point of the box nearest to p.
QPoint NearestOnBox(const QRect& box, QPoint p) {
    return QPoint(std::clamp(p.x(), box.left(), box.right()), std::clamp(p.y(), box.top(), box.bottom()));
}

// Where a label may stand, best first: the place's own code, the other sides below or above in the same
// row, the other row, beside the dot to the right and to the left, then the same positions moved away
// from the dot by one to LeaderSteps label heights, joined to the dot by a leader line.
std::vector<LabelPlace> Candidates(const LabelledPlace& place, int b, int h, int r) {
    const int own = place.Justify;
    const int row = own / 10 * 10, otherRow = 10 - row;
    const int side = own % 10;
    std::vector<int> codes = {own};
    for (int s : {1, 2, 0})
        if (s != side) codes.push_back(row + s);
    for (int s : {side, 1, 2, 0})
        if (std::find(codes.begin(), codes.end(), otherRow + s) == codes.end()) codes.push_back(otherRow + s);
    std::vector<LabelPlace> places;
    const QPoint dot = place.Dot;
    for (int code : codes) places.push_back({BoxAt(dot, code, b, h), QLine()});
    places.push_back({QRect(dot.x() + r, dot.y() - h / 2, b, h), QLine()});
    places.push_back({QRect(dot.x() - r - b, dot.y() - h / 2, b, h), QLine()});
    const std::size_t near = places.size();
    for (int step = 1; step <= LeaderSteps; ++step) {
        const int away = step * h;
        for (std::size_t i = 0; i < near; ++i) {
            QRect box = places[i].Box;
            if (i < codes.size())
                box.translate(0, codes[i] / 10 == 1 ? -away : away);
            else
                box.translate(box.center().x() > dot.x() ? away : -away, 0);
            places.push_back({box, QLine(dot, NearestOnBox(box, dot))});
        }
    }
    return places;
}

// Places every label: each takes its first candidate inside the map that overlaps no label placed before
// (and, where one is left, covers no other place's dot). False when a label found no such place; it then
// takes the candidate inside the map that overlaps placed labels least.
bool PlaceLabels(const std::vector<LabelledPlace>& places, const std::vector<int>& widths, int h, int r,
                 const QRect& map, std::vector<LabelPlace>& placed) {
    placed.clear();
    bool all = true;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::vector<LabelPlace> candidates = Candidates(places[i], widths[i], h, r);
        const auto overlap = [&](const QRect& box) {
            long long area = 0;
            for (const LabelPlace& other : placed) {
                const QRect common = box.intersected(other.Box);
                if (!common.isEmpty()) area += 1 + static_cast<long long>(common.width()) * common.height();
            }
            return area;
        };
        const auto coversDot = [&](const QRect& box) {
            for (std::size_t j = 0; j < places.size(); ++j)
                if (j != i && box.intersects(QRect(places[j].Dot - QPoint(r, r), QSize(2 * r, 2 * r))))
                    return true;
            return false;
        };
        const LabelPlace* chosen = nullptr;
        for (bool avoidDots : {true, false}) {
            for (const LabelPlace& candidate : candidates)
                if (map.contains(candidate.Box) && overlap(candidate.Box) == 0 &&
                    (!avoidDots || !coversDot(candidate.Box))) {
                    chosen = &candidate;
                    break;
                }
            if (chosen) break;
        }
        if (!chosen) {
            all = false;
            long long least = -1;
            for (const LabelPlace& candidate : candidates) {
                if (!map.contains(candidate.Box)) continue;
                const long long area = overlap(candidate.Box);
                if (least < 0 || area < least) least = area, chosen = &candidate;
            }
        }
        if (chosen) {
            placed.push_back(*chosen);
        } else {
            // Wider or taller than the map: its own box, moved inside as far as it goes.
            QRect box = candidates.front().Box;
            box.moveLeft(
                std::clamp(box.left(), map.left(), std::max(map.left(), map.right() - box.width() + 1)));
            box.moveTop(
                std::clamp(box.top(), map.top(), std::max(map.top(), map.bottom() - box.height() + 1)));
            placed.push_back({box, QLine(places[i].Dot, NearestOnBox(box, places[i].Dot))});
        }
    }
    return all;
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
    // 3. Each selected place with a label, in list order: its dot and clock.
    std::vector<LabelledPlace> places;
    for (std::size_t i = 0; i < values.Places.size(); ++i) {
        const Location& place = values.Places[i];
        if (place.Label.empty() || !place.Selected || !place.Usable) continue;
        LabelledPlace labelled;
        labelled.Number = static_cast<int>(i) + 1;
        labelled.Dot = QPoint(Round((place.Longitude + 180) / 360 * w * 10),
                              Round((90 - place.Latitude) / 180 * h * 10));
        labelled.Justify = DrawnJustify(place.Justify);
        // The place's clock; an unknown zone has none.
        if (zones.IndexOf(place.Zone) >= 0)
            labelled.TimeText = TtimeZone::ShortTimeText(!zones.Use24Hour, zones.LocalTime(place.Zone));
        else
            labelled.TimeText = "--:--";
        labelled.Label = QString::fromStdString(place.Label);
        labelled.Time = QString::fromStdString(labelled.TimeText);
        labelled.Red = values.HighlightCurrent && labelled.Number == values.CurrentNumber;
        places.push_back(std::move(labelled));
    }
    // 4. The labels' places: each where it overlaps no other label and stays inside the map; the font
    // shrinks step by step only while some label finds no such place.
    const QRect map(0, 0, w * 10, h * 10);
    const int fullHeight = Round(values.ScreenWidth * 120.0 / 800);
    int f = fullHeight;
    std::vector<LabelPlace> placed;
    std::vector<int> widths(places.size());
    while (true) {
        font.height = f;
        canvas.SetFont(font);
        for (std::size_t i = 0; i < places.size(); ++i)
            widths[i] = Round(
                std::max(canvas.TextWidthUnits(places[i].Label), canvas.TextWidthUnits(places[i].Time)) +
                2.0 * r);
        if (PlaceLabels(places, widths, 2 * f, r, map, placed)) break;
        const int smaller = Round(f * FontStep);
        if (smaller < fullHeight * SmallestFont || smaller >= f) break;
        f = smaller;
    }
    // 5. The dots, then the labels over them: box, name, clock and any leader line.
    canvas.SetTextAlignBoth(TA_LEFT | TA_TOP);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextColour(Colours::Black);
    canvas.SetPen(Pen::Solid(Colours::Black));
    canvas.SetBrush(Brush::Solid(Maroon));
    for (const LabelledPlace& place : places)
        canvas.Ellipse(place.Dot.x() - r, place.Dot.y() - r, place.Dot.x() + r, place.Dot.y() + r);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const LabelledPlace& place = places[i];
        const QRect& box = placed[i].Box;
        canvas.SetPen(Pen::Solid(place.Red ? Colours::Red : Colours::Black));
        if (!placed[i].Leader.isNull()) {
            canvas.MoveTo(placed[i].Leader.x1(), placed[i].Leader.y1());
            canvas.LineTo(placed[i].Leader.x2(), placed[i].Leader.y2());
        }
        canvas.RectOutline(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
        canvas.TextAt(box.left() + r, box.top(), place.Label);
        canvas.TextAt(box.left() + r, box.top() + f, place.Time);
        PlaceMapMark mark;
        mark.Number = place.Number;
        mark.Dot = place.Dot;
        mark.Box = box;
        mark.Time = place.TimeText;
        mark.Red = place.Red;
        mark.Label = place.Label.toStdString();
        mark.Leader = placed[i].Leader;
        mark.FontHeight = f;
        marks.push_back(std::move(mark));
    }
    // 6. The finished picture.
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

std::string PlaceMapJson(QSize pictureSize, const QRect& mapRect, const std::vector<PlaceMapMark>& marks) {
    JsonWriter json(0);
    json.Object().Key("width").Integer(pictureSize.width()).Key("height").Integer(pictureSize.height());
    json.Key("labels").Array();
    for (const PlaceMapMark& mark : marks) {
        // Tenths to pixels: the outer edges rounded outwards, so the pixel box holds the whole label.
        const int left = mapRect.left() + mark.Box.left() / 10;
        const int top = mapRect.top() + mark.Box.top() / 10;
        const int right = mapRect.left() + (mark.Box.left() + mark.Box.width() + 9) / 10;
        const int bottom = mapRect.top() + (mark.Box.top() + mark.Box.height() + 9) / 10;
        json.Object(JsonWriter::Inline).Key("label").String(mark.Label).Key("rect");
        json.Array(JsonWriter::Tight)
            .Integer(left)
            .Integer(top)
            .Integer(right - left)
            .Integer(bottom - top)
            .End();
        json.End();
    }
    json.End();
    return json.End().Text() + "\n";
}

std::string PlaceMapView::Json(QSize size) const {
    const QRect mapRect = MapRectangle(size.width(), options.Strip);
    std::vector<PlaceMapMark> marks;
    if (numbers.Zones != nullptr) {
        numbers.Zones->SetUniversalTime(numbers.Universal);
        Temf recorder;
        marks = RecordLocationMap(recorder, places, mapRect.size(), *numbers.Zones);
    }
    return PlaceMapJson(size, mapRect, marks);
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
