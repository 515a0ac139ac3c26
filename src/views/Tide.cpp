// The tide graph: the model (map levels, the place's level, the curve), the outline and the tide view.
#include "views/Tide.h"

#include "astro/Sky.h"
#include "foundation/DataFolder.h"
#include "foundation/Folders.h"
#include "foundation/Utilities.h"
#include "graphics/EmfPlayer.h"
#include "graphics/EmfRecords.h"
#include "graphics/MetafileRecorder.h"
#include "views/MapGeometry.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Subtracts the JulianDate of day 0 of January from the JulianDate of the date, both in the same
// year. YearDay holds this value, and SiderealHours reads it, so the two must describe the same
// date.
double YearDayOf(int day, int month, int year) {
    return JulianDate(month, year, day) - JulianDate(1, year, 0);
}

// The polyline record type that draws the points of a polygon record type as an open line; 0 for others.
std::uint32_t OpenLineType(std::uint32_t type) {
    // Only the four polygon record types have an open-line counterpart with the same point layout.
    // The result 0 lets the caller's `if` treat every other type as "not a polygon", since no EMF
    // record type is 0.
    switch (type) {
    case EMR_POLYGON:
        return EMR_POLYLINE;
    case EMR_POLYGON16:
        return EMR_POLYLINE16;
    case EMR_POLYPOLYGON:
        return EMR_POLYPOLYLINE;
    case EMR_POLYPOLYGON16:
        return EMR_POLYPOLYLINE16;
    default:
        return 0;
    }
}

// These are the header, end-of-file, map-mode, window and viewport extent and origin, and
// world-transform records. PlayOutline keeps only these besides the rewritten polygons, so the
// outline's coordinates still land in the target rectangle.
bool IsMappingRecord(std::uint32_t type) {
    switch (type) {
    case EMR_HEADER:
    case EMR_EOF:
    case EMR_SETMAPMODE:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
        return true;
    default:
        return false;
    }
}

} // namespace

// The 361 x 181 size gives both the -180 and 180 meridians, and both poles, a pixel of their own.
// The map stays white until ComputeTides writes every pixel.
TideModel::TideModel() : TideMap(361, 181, QImage::Format_RGB32) {
    TideMap.fill(Qt::white);
}

// The result is 0.0657098 hours per day of YearDay, minus the yearly constant, plus the longitude
// converted to hours by 12 / Pi, plus the universal hours at the sidereal rate 1.002738. It is
// never reduced to 0-24; callers only take its cosine. YearDay and bodies must come from the same
// ComputeBodies call.
double TideModel::SiderealHours(double longitudeRadians, double hours) const {
    return 0.0657098 * YearDay - bodies.GstYearConstant + longitudeRadians * 12 / Pi + 1.002738 * hours;
}

double TideModel::BodyAltitude(double cosLatitude, double sinLatitude, double cosDeclination,
                               double sinDeclination, double alpha, double longitudeRadians,
                               double hours) const {
    // This is the hour angle in radians: local sidereal hours times Pi / 12, minus the right
    // ascension.
    const double h = SiderealHours(longitudeRadians, hours) * Pi / 12 - alpha;
    // x is cos H cos dec cos lat + sin dec sin lat. The angle is then taken from x and SqrtCut(1 -
    // x * x) through Atan2Safe.
    const double x = std::cos(h) * cosDeclination * cosLatitude + sinDeclination * sinLatitude;
    return Atan2Safe(SqrtCut(1 - x * x), x);
}

// This computes the same level that ComputeTides writes into a map pixel, but for any point. Both
// sines lie within -1 to 1 and both weights are positive, so the result stays within 0 to 100. For
// example, both sines at 1 give 100, both at -1 give 0, and equal weights with opposite sines give
// 50.
double TideModel::MapLevel(double latitudeDegrees, double longitudeDegrees) const {
    const double phi = latitudeDegrees * RadiansPerDegree, lambda = longitudeDegrees * RadiansPerDegree;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const Bodies& b = bodies;
    const double hs = BodyAltitude(cosPhi, sinPhi, b.SunCosDec, b.SunSinDec, b.SunRA, lambda, TideHours);
    const double hm = BodyAltitude(cosPhi, sinPhi, b.MoonCosDec, b.MoonSinDec, b.MoonRA, lambda, TideHours);
    return 50 +
           50 * (b.MoonWeight * std::sin(hm) + b.SunWeight * std::sin(hs)) / (b.MoonWeight + b.SunWeight);
}

// The level is split into three linear blends, with the last argument running 0 to 100 across each
// band. For example, level 50 gives (50 - 40) * 100 / 20 = 50, halfway from LowerColour to
// UpperColour. Level 80 gives (80 - 60) * 2.5 = 50, halfway from UpperColour to HighColour.
Colour TideModel::LevelColour(double level) const {
    if (level < 40) return BlendColour(LowColour, LowerColour, level * 100 / 40);
    if (level < 60) return BlendColour(LowerColour, UpperColour, (level - 40) * 100 / 20);
    return BlendColour(UpperColour, HighColour, (level - 60) * 2.5);
}

// The bodies are computed for a reference observer at 0 N 0 E, so the place enters only later,
// through SiderealHours and BodyAltitude. This method also overwrites YearDay, which is why
// ComputeCurve saves and restores it.
TideModel::Bodies TideModel::ComputeBodies(int day, int month, int year, double hours) {
    const SkyObserver reference; // 0 N 0 E
    const SkyInstant at{year, month, day, hours};
    YearDay = YearDayOf(day, month, year);
    Bodies b;
    const SunPlace sun = SunAt(reference, at);
    b.SunRA = sun.RightAscensionRadians;
    b.SunCosDec = std::cos(sun.DeclinationRadians);
    b.SunSinDec = std::sin(sun.DeclinationRadians);
    // Only the ratio of the two weights matters, because every level divides by their sum.
    b.SunWeight = 332946 / SqrCut(sun.DistanceMetres);
    const MoonPlace moon = MoonAt(reference, at);
    b.MoonRA = moon.RightAscensionRadians;
    b.MoonCosDec = std::cos(moon.DeclinationRadians);
    b.MoonSinDec = std::sin(moon.DeclinationRadians);
    b.MoonWeight = 0.012 / SqrCut(moon.DistanceMetres);
    b.GstYearConstant = GstYearConstantOf(year);
    return b;
}

void TideModel::ComputeTides(int day, int month, int year, double hours) {
    // These fields must be set first: MapLevel reads TideHours, and ComputeCurve starts from the
    // date and hour stored here.
    TideDay = day, TideMonth = month, TideYear = year, TideHours = hours;
    bodies = ComputeBodies(day, month, year, hours);
    // BodyAltitude per point, taken apart: the hour angles depend on the longitude alone, the latitude's
    // cosine and sine on the row alone, and the sine of the altitude Atan2Safe (SqrtCut (1 - x^2), x) is x
    // itself, or +-1 where SqrtCut cuts.
    const Bodies& b = bodies;
    // Each array is indexed by longitude + 180, so entry 0 is -180 degrees and entry 360 is 180
    // degrees.
    std::array<double, 361> cosSunHour{}, cosMoonHour{};
    for (int lambda = -180; lambda <= 180; ++lambda) {
        const double hours = SiderealHours(lambda * RadiansPerDegree, TideHours) * Pi / 12;
        cosSunHour[std::size_t(lambda + 180)] = std::cos(hours - b.SunRA);
        cosMoonHour[std::size_t(lambda + 180)] = std::cos(hours - b.MoonRA);
    }
    // The function returns x itself, except that 1 - x * x below 1e-7 snaps x to 1 or -1 by its
    // sign. For example, 0.99999996 becomes 1.
    const auto sineOfAltitude = [](double x) { return 1 - x * x < 1e-7 ? (x > 0 ? 1.0 : -1.0) : x; };
    const double total = b.MoonWeight + b.SunWeight;
    for (int phi = -90; phi <= 90; ++phi) {
        const double cosPhi = std::cos(phi * RadiansPerDegree), sinPhi = std::sin(phi * RadiansPerDegree);
        const double sunA = b.SunCosDec * cosPhi, sunB = b.SunSinDec * sinPhi;
        const double moonA = b.MoonCosDec * cosPhi, moonB = b.MoonSinDec * sinPhi;
        // The row is 90 - phi, so latitude 90 goes to row 0 at the top and latitude -90 to row
        // 180.
        QRgb* line = reinterpret_cast<QRgb*>(TideMap.scanLine(90 - phi));
        for (std::size_t x = 0; x <= 360; ++x) {
            const double sunSine = sineOfAltitude(cosSunHour[x] * sunA + sunB);
            const double moonSine = sineOfAltitude(cosMoonHour[x] * moonA + moonB);
            const Colour c = LevelColour(50 + 50 * (b.MoonWeight * moonSine + b.SunWeight * sunSine) / total);
            // The Colour is read with red in its low byte, green next and blue in the third byte,
            // then repacked into qRgb's argument order.
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    // This level comes from the exact coordinates, not from the nearest whole-degree pixel.
    PlaceLevel = MapLevel(PlaceLatitude, PlaceLongitude);
    PlaceTide = RoundEven(PlaceLevel);
    // ComputeCurve comes last because it reads the Tide fields and the place, and it replaces
    // bodies while it runs.
    ComputeCurve();
}

void TideModel::ComputeCurve() {
    const double phi = PlaceLatitude * RadiansPerDegree, lambda = PlaceLongitude * RadiansPerDegree;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // ComputeBodies changes both bodies and YearDay for each point. Keeping them here lets
    // MapLevel still describe the map's instant afterwards.
    const Bodies kept = bodies;
    const double keptYearDay = YearDay;
    CurveMax = 0;
    for (int k = 0; k <= 25; ++k) {
        int day = TideDay, month = TideMonth, year = TideYear;
        // Point k falls at k - 1 hours after the instant: k = 0 is one hour before, and k = 1 is
        // the instant itself. For example, TideHours 0.5 at k = 0 gives -0.5, which becomes 23.5
        // on the day before. TideHours 23 at k = 25 gives 47, which becomes 23 on the next day.
        double h = (k - 1) + TideHours;
        if (h < 0) {
            h += 24;
            AddDays(-1, day, month, year);
        } else if (h > 24) {
            h -= 24;
            AddDays(1, day, month, year);
        }
        CurveInstants[std::size_t(k)] = {day, month, year, h};
        bodies = ComputeBodies(day, month, year, h);
        const Bodies& b = bodies;
        const double hs = BodyAltitude(cosPhi, sinPhi, b.SunCosDec, b.SunSinDec, b.SunRA, lambda, h);
        const double hm = BodyAltitude(cosPhi, sinPhi, b.MoonCosDec, b.MoonSinDec, b.MoonRA, lambda, h);
        const double level = 100 * (b.MoonWeight * (1 - std::cos(hm)) + b.SunWeight * (1 - std::cos(hs))) /
                             (b.MoonWeight + b.SunWeight);
        // The value is ten times the level, rounded, which is the curve's height in the page's 0.1
        // mm units.
        CurveValues[std::size_t(k)] = RoundEven(10 * level);
        CurveMax = std::max(CurveMax, CurveValues[std::size_t(k)]);
    }
    // The map keeps the bodies of its own instant.
    bodies = kept;
    YearDay = keptYearDay;
    // For example, CurveMax 600 gives an offset of 200, which puts the highest point at y = 1000 -
    // 600 - 200 = 200.
    CurveOffset = (1000 - CurveMax) / 2;
    CurvePolygon.clear();
    // The x positions step 100 units per hour, from 0 to 2500, the page's width. Larger values sit
    // higher because y grows downward.
    for (int k = 0; k <= 25; ++k)
        CurvePolygon.emplace_back(100 * k, 1000 - CurveValues[std::size_t(k)] - CurveOffset);
    // These two corners close the shape down to the page's bottom edge at y = 1000, so the area
    // under the curve is filled. Repeating the first point then closes the ring.
    CurvePolygon.emplace_back(2500, 1000);
    CurvePolygon.emplace_back(0, 1000);
    CurvePolygon.push_back(CurvePolygon.front());
}

void TideModel::DrawTideCurve(Temf& recorder) const {
    // The page is set to 250 mm x 100 mm, and Restart clears any earlier recording first.
    recorder.SetWidthMm(250);
    recorder.SetHeightMm(100);
    recorder.Restart();
    TmyCanvas& canvas = recorder.Canvas();
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::White());
    // The rectangle runs one unit past 2500 x 1000 so the white covers the page's far edges too.
    canvas.Rectangle(0, 0, 2501, 1001);
    canvas.SetPen(Pen::Black());
    // The vertical line at x = 100 marks point k = 1, the instant itself.
    canvas.MoveTo(100, 0);
    canvas.LineTo(100, 1000);
    canvas.SetBrush(Brush::Solid(Palette.selection));
    canvas.Polygon(CurvePolygon);
    recorder.Finish();
}

std::string DefaultWorldOutlineFile() {
    const std::string own = DataDir + "world-outline.emf";
    // The empty-DataDir check keeps a bare file name from matching a file in the working folder.
    if (!DataDir.empty() && QFileInfo::exists(QString::fromStdString(own))) return own;
    return ShippedDataDir() + "world-outline.emf";
}

std::shared_ptr<const EmfDocument> LoadWorldOutline(const std::string& fileName, std::string& error) {
    auto document = std::make_shared<EmfDocument>();
    // On failure the result is null, and error holds what LoadFromFile reported.
    if (!document->LoadFromFile(fileName, error)) return nullptr;
    return document;
}

void PlayOutline(Canvas& canvas, const EmfDocument& outline, const QRect& rect) {
    EmfPlayer player(canvas, outline, rect);
    // If the player cannot draw, nothing is drawn.
    if (!player.CanDraw()) return;
    player.Target().SetPen(Pen::Black());
    // Each polygon is copied with only its type at offset 0 changed, so it draws as an unfilled
    // line over the same points and the tide colours stay visible. Every record that is neither a
    // polygon nor a mapping record is skipped, including the outline's own pens and brushes.
    player.PlayAll([](EmfPlayer& p, const EmfRecordView& record, EmfRecordBuffer& replacement) {
        if (const std::uint32_t line = OpenLineType(record.Type)) {
            replacement = EmfRecordBuffer::CopyOf(record);
            replacement.PutU32(0, line);
            p.Target().SetPen(Pen::Black());
            return EmfFilterAction::Replace;
        }
        return IsMappingRecord(record.Type) ? EmfFilterAction::Play : EmfFilterAction::Skip;
    });
}

void DrawTideMap(Canvas& canvas, const QRect& rect, const TideModel& model, const EmfDocument* outline) {
    // ColorOnColor stretching keeps each degree's pixel a sharp block of one colour.
    canvas.SetStretchMode(StretchMode::ColorOnColor);
    canvas.StretchBitmap(rect, model.TideMap);
    if (outline) PlayOutline(canvas, *outline, rect);
}

QSize TideView::SizeFor(int width) const {
    // The height is the map (W / 2) plus the label row (W / 30) plus the curve (0.4 W, the 250 :
    // 100 page ratio). For example, width 600 gives 300 + 20 + 240 = 560.
    return QSize(width, width / 2 + RoundEven(width / 30.0) + RoundEven(width * 0.4));
}

void TideView::Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const {
    const int w = rect.width(), top = rect.top(), left = rect.left();
    const int mapHeight = w / 2, labelHeight = RoundEven(w / 30.0);
    // A new model is built on each draw, from the context's place and universal time. For example,
    // 13:30:36 becomes 13.51 hours.
    TideModel model;
    model.PlaceLatitude = context.Place.LatitudeDegrees;
    model.PlaceLongitude = context.Place.LongitudeDegrees;
    const SYSTEMTIME& u = context.Universal;
    model.ComputeTides(u.wDay, u.wMonth, u.wYear, u.wHour + u.wMinute / 60.0 + u.wSecond / 3600.0);
    DrawTideMap(canvas, RectFromEdges(left, top, left + w, top + mapHeight), model, outline.get());

    // The font is 0.7 of the label row's height, and the text sits 0.15 of that height below the
    // map.
    canvas.SetFont(MapFont(context.FontName, RoundEven(labelHeight * 0.7)));
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextColour(Colours::Black);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.TextOut(left + 4, top + mapHeight + RoundEven(labelHeight * 0.15),
                   QString::number(model.PlaceTide) + QStringLiteral("%"));

    Temf curve;
    model.DrawTideCurve(curve);
    // The recorded curve is stretched over whatever lies below the label row.
    curve.Draw(canvas, RectFromEdges(left, top + mapHeight + labelHeight, left + w, BottomEdge(rect)));
}
