// The clock face's pictures.
#include "views/ClockFace.h"

#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/SunMoon.h"
#include "views/TitleStrip.h"

#include <QPolygon>

#include <cmath>
#include <numbers>

namespace {

// Rounds halves to even.
int Round(double x) {
    return int(RoundHalfEven(x));
}

// The fractional part, also for negative numbers: -0.25 gives 0.75.
double Frac(double x) {
    return x - std::floor(x);
}

// A point in thousandths of the rectangle's width.
QPoint Thousandths(const QRect& r, double x, double y) {
    const double w = r.width();
    return QPoint(r.left() + Round(x / 1000 * w), r.top() + Round(y / 1000 * w));
}

// A hand's triangle: the two base corners either side of the centre and the tip.
std::vector<QPoint> HandTriangle(const QRect& r, double length, double angle, double halfWidth) {
    // The base corners lie along (cos, sin), at right angles to the tip's direction (sin, -cos),
    // so angle 0 points to twelve o'clock and the angle grows clockwise on a y-down surface.
    return {Thousandths(r, 500 + halfWidth * std::cos(angle), 500 + halfWidth * std::sin(angle)),
            Thousandths(r, 500 - halfWidth * std::cos(angle), 500 - halfWidth * std::sin(angle)),
            Thousandths(r, 500 + length * std::sin(angle), 500 - length * std::cos(angle))};
}

} // namespace

std::string DialNumeral(int i, bool roman) {
    static const char* const numerals[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                           "VII", "VIII", "IX",  "X",  "XI", "XII"};
    // Numbers outside 1 to 12 give an empty string.
    if (i < 1 || i > 12) return {};
    return roman ? numerals[i - 1] : std::to_string(i);
}

QPoint DialNumeralPosition(int i) {
    // The numerals lie on a circle of radius 7000 round the dial's centre at (10000, 10000),
    // raised by 700 units because RecordDial draws them top-aligned. Example: 3 gives (17000,
    // 9300), 12 gives (10000, 2300).
    const double a = i * 2 * Pi / 12;
    return QPoint(Round(std::sin(a) * 7000 + 10000), Round(10000 - std::cos(a) * 7000 - 700));
}

// The dial is recorded 2000 mm square in units up to 20000. Both ellipses go into one path filled
// in alternate mode, which leaves the inner disc open: a ring between radii 8000 and 6000, with
// the numerals at 7000 in its middle.
void RecordDial(Temf& recorder, bool roman, const std::string& fontName) {
    recorder.Restart();
    recorder.SetWidthMm(2000);
    recorder.SetHeightMm(2000);
    TmyCanvas& canvas = recorder.Canvas();
    Font font;
    font.face = QString::fromStdString(fontName.empty() ? "Arial" : fontName);
    font.weight = 700;
    font.height = 1450; // the cell height
    canvas.SetFont(font);
    canvas.SetBrush(Brush::Solid(AccentColour));
    canvas.SetPen(Pen::Solid(Colours::Red));
    canvas.SetFillMode(FillMode::Alternate);
    canvas.BeginPath();
    canvas.Ellipse(2000, 2000, 18000, 18000);
    canvas.Ellipse(4000, 4000, 16000, 16000);
    canvas.CloseFigure();
    canvas.EndPath();
    canvas.StrokeAndFillPath();
    canvas.SetTextAlignBoth(TA_CENTER | TA_TOP);
    canvas.SetTextColour(Colours::White);
    canvas.SetBkMode(BkMode::Transparent);
    for (int i = 1; i <= 12; ++i) {
        const QPoint p = DialNumeralPosition(i);
        canvas.TextAt(p.x(), p.y(), QString::fromStdString(DialNumeral(i, roman)));
    }
    canvas.SetBrush(Brush::White());
    recorder.Finish();
}

QRect MoonRectangle(int a, int b, int c, int d, double pixelAspect) {
    const int e = 55;
    // The inset g leaves the moon 55 % of the width, centred; the bottom is scaled by pixelAspect.
    // Example: edges 0, 0, 200, 200 with aspect 1 give g = 45 and a rectangle from 45 to 155.
    const int g = Round((100 - e) * (c - a) / 200.0);
    return RectFromEdges(a + g, b + g, c - g, Round(pixelAspect * (d - g - b - g) + b + g));
}

ClockValues ClockValuesOf(const Tsetup& setup, TtimeZone& zones, const PanelScreen& screen) {
    ClockValues v;
    v.LocalHours = zones.LocalTime(zones.CurrentKey);
    // An unknown zone has no state of its own: no name rather than the last known zone's.
    if (zones.LastIndex >= 0) v.StateName = zones.StateName();
    // A radius of 0 or less falls back to 72, and an empty font name falls back to Arial.
    v.ClockRadius = setup.ClockRadius > 0 ? setup.ClockRadius : 72;
    v.Background = BackgroundColour;
    v.FontName = FontName.empty() ? "Arial" : FontName;
    v.Roman = ReadOptionFlag(setup.SettingsFile, Option::RomanNumerals);
    v.LimbAngle = LimbAngleOf(setup.SunAltitude, setup.SunAzimuth, setup.MoonAltitude, setup.MoonAzimuth);
    v.Illumination = setup.MoonIllumination;
    v.Screen = screen;
    return v;
}

HandSet HandsFor(double h, int clockRadius, const QRect& rect) {
    while (h > 12) h -= 12;
    while (h < 0) h += 12;
    // Lengths are in thousandths of the width: a radius of 72 gives 360.
    const double l = clockRadius * 500.0 / 100;
    const auto hand = [&](double length, double angle) {
        return Hand{angle * 180 / Pi, length,
                    Thousandths(rect, 500 + length * std::sin(angle), 500 - length * std::cos(angle))};
    };
    // Frac(h × 60) is the share of the current minute, Frac(h) that of the hour, and π h / 6 makes
    // one turn in 12 hours; the hands are l, 0.9 l and 0.7 l long. Example: h = 3.5 gives a second
    // hand at 0, a minute hand at π and an hour hand at 105°.
    return {hand(l, Frac(h * 60) * 2 * Pi), hand(0.9 * l, Frac(h) * 2 * Pi), hand(0.7 * l, Pi * h / 6)};
}

namespace {

// One hand as drawn: its shadow (ANDed onto the clock in silver) and the hand itself, both triangles
// filled and outlined in one colour.
struct HandShape {
    std::vector<QPoint> shadow, triangle;
    Colour colour;
};

// The hands are built in the order second, minute, hour, so the hour hand is drawn last and ends
// up on top. Shadows are the same triangles moved 2 pixels right and down.
std::vector<HandShape> HandShapes(const QRect& rect, const ClockValues& v) {
    const HandSet set = HandsFor(v.LocalHours, v.ClockRadius, rect);
    const struct {
        Colour colour;
        const Hand& hand;
        double halfWidth;
    } hands[] = {
        {Rgb(192, 0, 0), set.Second, 10}, {Colours::Navy, set.Minute, 20}, {Colours::Black, set.Hour, 20}};
    std::vector<HandShape> shapes;
    for (const auto& h : hands) {
        HandShape shape;
        shape.triangle = HandTriangle(rect, h.hand.Length, h.hand.AngleDeg * Pi / 180, h.halfWidth);
        shape.shadow = shape.triangle;
        for (QPoint& p : shape.shadow) p += QPoint(2, 2);
        shape.colour = h.colour;
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// The hub over the hands and the state's name under them; the pen is the last hand's.
void DrawHubAndState(Canvas& canvas, const QRect& rect, const ClockValues& v) {
    canvas.SetBrush(Brush::White());
    // The hub spans 470 to 530 thousandths and covers the hands' base corners.
    const QPoint hubTopLeft = Thousandths(rect, 470, 470), hubBottomRight = Thousandths(rect, 530, 530);
    canvas.Ellipse(hubTopLeft.x(), hubTopLeft.y(), hubBottomRight.x(), hubBottomRight.y());
    if (v.StateName.empty()) return;
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    Font font;
    font.face = QString::fromStdString(v.FontName);
    canvas.SetFont(font);
    // The state's name is 4 % of the width in size, written at 920 thousandths down in a colour
    // that contrasts with the background.
    canvas.SetFontSize(Round(rect.width() / 1000.0 * 40));
    canvas.SetTextColour(ContrastColour(v.Background));
    const QPoint at = Thousandths(rect, 500, 920);
    canvas.TextOut(at.x(), at.y(), QString::fromStdString(v.StateName));
}

} // namespace

void DrawHands(Canvas& canvas, const QRect& rect, const ClockValues& v) {
    for (const HandShape& hand : HandShapes(rect, v)) {
        // In MaskPen mode the silver shadow is ANDed with the pixels under it, so it darkens the
        // dial without hiding it; CopyPen then paints the hand over it.
        canvas.SetMixMode(MixMode::MaskPen);
        canvas.SetBrush(Brush::Solid(Colours::Silver));
        canvas.SetPen(Pen::Solid(Colours::Silver));
        canvas.Polygon(hand.shadow);
        canvas.SetMixMode(MixMode::CopyPen);
        canvas.SetBrush(Brush::Solid(hand.colour));
        canvas.SetPen(Pen::Solid(hand.colour));
        canvas.Polygon(hand.triangle);
    }
    DrawHubAndState(canvas, rect, v);
}

void DrawHandsOnImage(QImage& picture, QImage& mask, const ClockValues& v) {
    const QRect rect(QPoint(0, 0), picture.size());
    // The mask is rebuilt only when its size or format does not match, so it can be reused from
    // call to call; index 0 is black and index 1 is white.
    if (mask.size() != picture.size() || mask.format() != QImage::Format_Mono) {
        mask = QImage(picture.size(), QImage::Format_Mono);
        mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
    // Each triangle's pixels: the same shape drawn in white on a one-bit picture, the pen and brush as on
    // the clock (one-bit pictures are filled on this thread alone).
    const auto apply = [&](const std::vector<QPoint>& polygon, auto&& change) {
        // The PainterCanvas sits in its own scope, so its painting on the mask ends before the
        // mask's scanlines are read.
        mask.fill(0);
        {
            PainterCanvas canvas(&mask);
            canvas.SetBrush(Brush::Solid(Colours::White));
            canvas.SetPen(Pen::Solid(Colours::White));
            canvas.Polygon(polygon);
        }
        // Only the triangle's box (and a pixel round it for the pen) can hold its pixels.
        QRect box =
            QPolygon(QList<QPoint>(polygon.begin(), polygon.end())).boundingRect().adjusted(-2, -2, 2, 2);
        box = box.intersected(rect);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const uchar* bits = mask.constScanLine(y);
            // Each picture line is read as 32-bit pixels, so the picture must use a
            // 32-bit-per-pixel format.
            QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = box.left(); x <= box.right(); ++x) {
                // One-bit lines hold eight pixels per byte with the leftmost in the top bit. A
                // zero byte skips the rest of its pixels: x = 10 becomes 15, and the loop goes on
                // at 16.
                const uchar byte = bits[x >> 3];
                if (byte == 0) {
                    x |= 7; // the rest of this byte's eight pixels
                    continue;
                }
                if (byte & (0x80 >> (x & 7))) line[x] = change(line[x]);
            }
        }
    };
    const QRgb silver = ToQColor(Colours::Silver).rgb();
    for (const HandShape& hand : HandShapes(rect, v)) {
        // As MaskPen does on a canvas, the shadow's pixels are ANDed with silver; the triangle's
        // pixels are then replaced with the hand's colour.
        apply(hand.shadow, [&](QRgb pixel) { return pixel & silver; });
        const QRgb colour = ToQColor(hand.colour).rgb();
        apply(hand.triangle, [&](QRgb) { return colour; });
    }
    // The hub and the state's name are drawn with an ordinary painter, outlined with a black pen.
    PainterCanvas canvas(&picture);
    canvas.SetPen(Pen::Solid(Colours::Black));
    DrawHubAndState(canvas, rect, v);
}

void RecordMoonPicture(Temf& recorder, double limbAngle, double illumination) {
    recorder.Restart();
    // The moon is recorded 200 mm square with drawing coordinates 0 to 2000.
    recorder.SetWidthMm(200);
    recorder.SetHeightMm(200);
    DrawMoonPhase(recorder.Canvas(), 0, 0, 2000, 2000, true, 100, limbAngle, illumination);
    recorder.Finish();
}

// The order matters: background, then the dial fitted to the square, then the moon when its
// rectangle is not empty, and the hands last so they lie over both.
void ComposeClock(Canvas& canvas, int side, Temf& dial, Temf& moon, const ClockValues& values) {
    const QRect square = RectFromEdges(0, 0, side, side);
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(values.Background));
    canvas.FillRect(0, 0, side, side);
    dial.Draw(canvas, square);
    const QRect moonRect = MoonRectangle(0, 0, side, side, values.Screen.PixelAspect);
    if (moonRect.width() > 0 && moonRect.height() > 0) moon.Draw(canvas, moonRect);
    DrawHands(canvas, square, values);
}

// A half circle of radius 0.45 w round (w / 2, h / 2), with a point every 4° from the left end
// over the top to the right end, then down to the bottom right and across to the bottom left; the
// polygon closes back to its start.
std::vector<QPoint> ArchPolygon(int w, int h) {
    const double r = 0.45 * w;
    std::vector<QPoint> points{{Round(w / 2 - r), h / 2}};
    for (int i = 1; i <= 45; ++i) {
        const double a = 4 * i * Pi / 180;
        points.emplace_back(Round(w / 2 - r * std::cos(a)), Round(h / 2 - r * std::sin(a)));
    }
    points.emplace_back(Round(w / 2 + r), h);
    points.emplace_back(Round(w / 2 - r), h);
    return points;
}

void ClockPicture::Draw(Canvas& canvas, const QRect& rect, const ViewContext&) const {
    const int side = rect.width();
    // The clock's square is as wide as rect, so its side comes from the width alone.
    if (side < 1 || rect.height() < 1) return;
    Temf dial, moon;
    RecordDial(dial, values.Roman, values.FontName);
    RecordMoonPicture(moon, values.LimbAngle, values.Illumination);
    canvas.SaveDC();
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(values.Background));
    canvas.FillRect(rect.left(), rect.top(), RightEdge(rect), BottomEdge(rect));
    // The viewport origin moves to rect's corner so the arch and the clock can be drawn from (0,
    // 0). The clip is ANDed with the arch, and RestoreDC puts both the origin and the clip back.
    canvas.SetViewportOrg(canvas.ViewportOrg().x() + rect.left(), canvas.ViewportOrg().y() + rect.top());
    canvas.BeginPath();
    canvas.Polygon(ArchPolygon(rect.width(), rect.height()));
    canvas.EndPath();
    canvas.SelectClipPath(ClipMode::And);
    ComposeClock(canvas, side, dial, moon, values);
    canvas.RestoreDC(-1);
}

std::string ClockPicture::Json(QSize size) const {
    const int side = size.width();
    const QRect square = RectFromEdges(0, 0, side, side);
    // The hours written out are wrapped into 0 to 12; HandsFor wraps its own copy.
    double h = values.LocalHours;
    while (h > 12) h -= 12;
    while (h < 0) h += 12;
    const HandSet hands = HandsFor(values.LocalHours, values.ClockRadius, square);
    JsonWriter json;
    const auto hand = [&json](const char* name, const Hand& hd) {
        json.Key(name).Object(JsonWriter::Inline).Key("angle_deg").ShortNumber(hd.AngleDeg);
        json.Key("length").ShortNumber(hd.Length).Key("tip").Array(JsonWriter::Tight);
        json.ShortNumber(hd.Tip.x()).ShortNumber(hd.Tip.y()).End().End();
    };
    // The moon's rectangle is written as its left, top, right and bottom edges, for a square as
    // wide as size.
    const QRect moon = MoonRectangle(0, 0, side, side, values.Screen.PixelAspect);
    json.Object().Key("hours").ShortNumber(h).Key("hands").Object(JsonWriter::Inline);
    hand("second", hands.Second);
    json.Break();
    hand("minute", hands.Minute);
    json.Break();
    hand("hour", hands.Hour);
    json.End().Key("state_name").String(values.StateName).Key("moon_rect").Array(JsonWriter::Tight);
    for (const int edge : {moon.left(), moon.top(), RightEdge(moon), BottomEdge(moon)})
        json.ShortNumber(edge);
    json.End().Key("numerals").Array(JsonWriter::Inline);
    for (int i = 1; i <= 12; ++i) {
        // Numeral positions are in the dial's own units up to 20000 and do not depend on size.
        const QPoint p = DialNumeralPosition(i);
        json.Array(JsonWriter::Tight).String(DialNumeral(i, values.Roman));
        json.ShortNumber(p.x()).ShortNumber(p.y()).End();
    }
    return json.End().End().Text() + "\n";
}

void MoonPhasePicture::Draw(Canvas& canvas, const QRect& rect, const ViewContext&) const {
    Temf moon;
    RecordMoonPicture(moon, limbAngle, illumination);
    moon.Draw(canvas, rect);
}

std::string MoonPhasePicture::Json() const {
    JsonWriter json;
    json.Object().Key("limb_angle");
    // An unknown limb angle writes null for both the angle and the shadow; otherwise the shadow is
    // computed for a 1000 × 1000 square.
    limbAngle == LimbAngleUnknown ? json.Null() : json.ShortNumber(limbAngle);
    json.Key("illumination").ShortNumber(illumination).Key("shadow");
    if (limbAngle == LimbAngleUnknown) {
        json.Null();
    } else {
        json.Array(JsonWriter::Tight);
        for (const QPoint& p : MoonShadowPolygon(1000, 1000, 1000, limbAngle, illumination))
            json.Array(JsonWriter::Tight).ShortNumber(p.x()).ShortNumber(p.y()).End();
        json.End();
    }
    return json.End().Text() + "\n";
}
