// The world map's hour strip: the one-hour bands along the top with the dates either side of midnight, the
// five small clocks of mean solar time near the bottom and the universal time.
#include "views/TimeStrip.h"

#include "graphics/DrawHelpers.h"
#include "language/Texts.h"
#include "places/TimeZone.h"
#include "views/MapGeometry.h"
#include "views/ZoneMap.h"

#include <cmath>

namespace {

double Frac(double x) {
    return x - std::trunc(x);
}

// The strip's measures for a map rectangle and an instant.
struct StripLayout {
    int left = 0, top = 0, right = 0, bottom = 0;
    int W = 0;      // the map's width
    double t = 0;   // universal hours, to the middle of the minute
    int h = 0;      // the strip's height
    double hw = 0;  // pixels to an hour
    int radius = 0; // the clocks' radius
    int m = 0;      // the midnight line
    double u = 0;   // hours from the universal time to midnight, -12 to 12

    StripLayout(const QRect& r, const SYSTEMTIME& universal) {
        left = r.left(), top = r.top(), right = RightEdge(r), bottom = BottomEdge(r);
        W = right - left;
        t = universal.wHour + (universal.wMinute + 0.5) / 60;
        h = RoundEven(W / 30.0);
        hw = W / 24.0;
        radius = RoundEven(W / 40.0);
        u = 24 - t;
        if (u > 12) u -= 24;
        m = left + RoundEven((u + 11.5) * hw);
    }
};

// The navy strip, clipped; silver lines and the strip font.
void DrawStripGround(Canvas& canvas, const StripLayout& s, const std::string& fontName) {
    canvas.SetBrush(Brush::Solid(Colours::Navy));
    canvas.SetTextColour(Colours::White);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.Rectangle(s.left, s.top - s.h, s.right + 1, s.top);
    canvas.IntersectClipRect(s.left, s.top - s.h, s.right, s.top);
    canvas.SetPen(Pen::Solid(Colours::Silver, 1));
    canvas.SetFont(MapFont(fontName, RoundEven(0.4 * s.h)));
}

// The midnight line and the dates either side of it, with copies shifted by W for the opposite edge.
void DrawMidnightLine(Canvas& canvas, const StripLayout& s, const SYSTEMTIME& universal) {
    std::string east, west;
    if (s.t > 12) {
        west = TtimeZone::DateText(universal);
        east = TtimeZone::DateText(SerialToSystemTime(SystemTimeToSerial(universal) + 1));
    } else {
        east = TtimeZone::DateText(universal);
        west = TtimeZone::DateText(SerialToSystemTime(SystemTimeToSerial(universal) - 1));
    }
    canvas.MoveTo(s.m, s.top);
    canvas.LineTo(s.m, s.top - s.h);
    const QString eastText = Q(east), westText = Q(west);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.TextOut(s.m + 10, s.top - s.h, eastText);
    canvas.TextOut(s.m + 10 - s.W, s.top - s.h, westText);
    canvas.SetTextAlign(TA_RIGHT | TA_TOP);
    canvas.TextOut(s.m - 10, s.top - s.h, westText);
    canvas.TextOut(s.m - 10 + s.W, s.top - s.h, eastText);
}

// The noon line with its morning and afternoon words.
void DrawNoonLine(Canvas& canvas, const StripLayout& s, const TimeStripStyle& style) {
    const int n = s.left + RoundEven((s.u - 0.5) * s.hw);
    canvas.MoveTo(n, s.top);
    canvas.LineTo(n, s.top - s.h);
    const QString afternoon = Q(style.Afternoon), morning = Q(style.Morning);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    for (const int shift : {0, s.W, -s.W}) canvas.TextOut(n + 5 + shift, s.top - s.h, afternoon);
    canvas.SetTextAlign(TA_RIGHT | TA_TOP);
    for (const int shift : {0, s.W, -s.W}) canvas.TextOut(n - 5 + shift, s.top - s.h, morning);
}

// The line across the strip, the hour bands in its lower half and their separators; the clip removed.
void DrawHourBands(Canvas& canvas, const StripLayout& s, const TimeStripStyle& style) {
    canvas.MoveTo(s.left, s.top - s.h / 2);
    canvas.LineTo(s.right, s.top - s.h / 2);
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    canvas.SetTextColour(Colours::Grey);
    const double f = 1 - Frac(s.t);
    for (int k = -1; k <= 24; ++k) {
        canvas.SetBrush(Brush::White());
        const int x = s.left + RoundEven((f + k - 0.5) * s.hw);
        int hour = RoundEven((x - (s.m - s.W)) / s.hw);
        while (hour >= 24) hour -= 24;
        canvas.SetBrush(Brush::Solid(HourColourOf(style.HourColours, hour)));
        canvas.FillRect(x, s.top - s.h / 2, x + RoundEven(s.hw), s.top - s.h / 2 + s.h / 2);
        canvas.TextOut(s.left + RoundEven((f + k) * s.hw), s.top - s.h / 2, QString::number(hour));
    }
    for (int k = 0; k <= 23; ++k) {
        const int x = s.left + RoundEven((f + k - 0.5) * s.hw);
        canvas.MoveTo(x, s.top);
        canvas.LineTo(x, s.top - s.h / 2);
    }
    canvas.RemoveClip();
}

// The five clocks of mean solar time at -120, -60, 0, 60 and 120 degrees.
void DrawMeridianClocks(Canvas& canvas, const StripLayout& s, bool deepColours) {
    canvas.SetBrush(Brush::White());
    canvas.SetBrush(Brush::Solid(deepColours ? Colours::Navy : Rgb(64, 192, 255)));
    const Pen white = Pen::Solid(Colours::White, 1);
    const Pen tickPen = Pen::Solid(Colours::PanelGrey, 1);
    canvas.SetPen(white);
    const int cy = s.bottom - RoundEven(1.5 * s.radius);
    for (int j = 1; j <= 5; ++j) {
        double lt = s.t + 4 * (j - 3);
        if (lt < 0) lt += 24;
        while (lt > 12) lt -= 12;
        DrawSmallClock(canvas, s.left + RoundEven(4 * j * s.hw), cy, s.radius, lt, tickPen, white);
    }
}

// The universal time above the middle clock.
void DrawUniversalTime(Canvas& canvas, const StripLayout& s, const std::string& fontName) {
    canvas.SetTextColour(Colours::Black);
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    const int X = s.left + s.W / 2, Y = s.bottom - RoundEven(3.5 * s.radius);
    canvas.TextOut(X, Y, QStringLiteral("GMT  UTC"));
    canvas.SetFont(MapFont(fontName, s.radius));
    canvas.TextOut(X, Y - s.radius, Q(TtimeZone::ShortTimeText(false, s.t)));
}

} // namespace

void DrawSmallClock(Canvas& canvas, int cx, int cy, int radius, double hours, const Pen& tickPen,
                    const Pen& handPen) {
    DrawCircleSafe(canvas, cx - radius, cy - radius, cx + radius, cy + radius);
    canvas.SetPen(tickPen);
    for (int i = 0; i <= 11; ++i) {
        const double a = i / 12.0 * TwoPi;
        canvas.MoveTo(cx + RoundEven(std::sin(a) * radius * 0.8), cy - RoundEven(std::cos(a) * radius * 0.8));
        canvas.LineTo(cx + RoundEven(std::sin(a) * radius), cy - RoundEven(std::cos(a) * radius));
    }
    canvas.SetPen(handPen);
    double a = Frac(hours) * TwoPi;
    canvas.MoveTo(cx, cy);
    canvas.LineTo(cx + RoundEven(std::sin(a) * radius * 0.8), cy - RoundEven(std::cos(a) * radius * 0.8));
    a = hours / 12 * TwoPi;
    canvas.MoveTo(cx, cy);
    canvas.LineTo(cx + RoundEven(std::sin(a) * radius * 0.6), cy - RoundEven(std::cos(a) * radius * 0.6));
}

void DrawTimeStripIn(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal,
                     const TimeStripStyle& style) {
    const StripLayout s(r, universal);
    DrawStripGround(canvas, s, style.FontName);
    DrawMidnightLine(canvas, s, universal);
    DrawNoonLine(canvas, s, style);
    DrawHourBands(canvas, s, style);
    DrawMeridianClocks(canvas, s, style.DeepColours);
    DrawUniversalTime(canvas, s, style.FontName);
    // Back to the stock objects.
    canvas.SetPen(Pen::Black());
    canvas.SetFont(Font::Stock(DEFAULT_GUI_FONT));
    canvas.SetBrush(Brush::White());
}
