// The sun and moon panel's picture and the moon's phase picture.
#include "views/SunMoon.h"

#include "astro/Calendar.h"
#include "astro/Sphere.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/TitleStrip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Every position and radius in this file goes through this one rounding, so equal values land on
// the same unit everywhere.
int Round(double x) {
    return int(RoundHalfEven(x));
}

// Half the sun's apparent diameter in radians at the moon's distance either side of the moon's parallax:
// the umbra and the penumbra of the earth's shadow.
constexpr double ShadowHalfWidth = 0.004712388980384689777;

// The projected point of a position (degrees) as an offset from the box centre (y down), or nothing on the
// far side.
std::optional<QPoint> Projected(TProjectionState& projection, double altitude, double azimuth) {
    double e = 0, n = 0;
    // The north offset is negated because the canvas y axis points down. A point that fails to
    // project or lies on the far side gives nothing.
    if (!ProjectOrtho(projection, altitude, azimuth, e, n) || projection.FarSide) return std::nullopt;
    return QPoint(Round(e), -Round(n));
}

void Circle(Canvas& canvas, int cx, int cy, int r) {
    canvas.Ellipse(cx - r, cy - r, cx + r, cy + r);
}

// The grid of altitude and azimuth every 5 degrees; a far-side point breaks the line.
void DrawGrid(Canvas& canvas, TProjectionState& projection, int cx, int cy) {
    // piece gathers consecutive visible points. A far-side point ends the run, and a run of one
    // point is dropped because a polyline needs two.
    std::vector<QPoint> piece;
    const auto point = [&](double altitude, double azimuth) {
        double e = 0, n = 0;
        if (ProjectOrtho(projection, altitude, azimuth, e, n) && !projection.FarSide) {
            piece.emplace_back(cx + Round(e), cy - Round(n));
            return;
        }
        if (piece.size() > 1) canvas.Polyline(piece);
        piece.clear();
    };
    const auto flush = [&] {
        if (piece.size() > 1) canvas.Polyline(piece);
        piece.clear();
    };
    // Meridians every 5 degrees of azimuth, from the horizon to altitude 85. The circles below run
    // azimuth up to 360 inclusive, so each closes on its start.
    for (int azimuth = 0; azimuth < 360; azimuth += 5) {
        for (int altitude = 0; altitude <= 85; altitude += 5) point(altitude, azimuth);
        flush();
    }
    for (int altitude = 0; altitude <= 85; altitude += 5) {
        for (int azimuth = 0; azimuth <= 360; azimuth += 5) point(altitude, azimuth);
        flush();
    }
}

// One box: body sun or moon at altitude a and azimuth z, left l and top u and side p (mm).
SkyBox DrawSkyBox(TmyCanvas& canvas, const SunMoonValues& v, const SunMoonLayout& layout, bool sun, double l,
                  double u, double p, Colour textColour) {
    SkyBox box;
    box.Sun = sun;
    const double a = sun ? v.SunAltitude : v.MoonAltitude;
    const double z = sun ? v.SunAzimuth : v.MoonAzimuth;
    // Millimetres become tenths of a millimetre, the canvas unit: l = 20 gives X1 = 200. s is half
    // the box side, and the body sits at the centre.
    box.X1 = Round(l * 10), box.Y1 = Round(u * 10), box.X2 = Round((l + p) * 10),
    box.Y2 = Round((u + p) * 10);
    const int s = (box.X2 - box.X1) / 2;
    box.Cx = box.X1 + s, box.Cy = box.Y1 + s;
    const int cx = box.Cx, cy = box.Cy;
    const double scale = SkyBoxScale(v.PanelScale);

    canvas.SaveDC();
    canvas.IntersectClipRect(box.X1, box.Y1, box.X2, box.Y2);
    // The sky, by the sun's altitude in both boxes.
    Colour brush = layout.SkyShade;
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(brush));
    canvas.FillRect(box.X1, box.Y1, box.X2, box.Y2);
    // The glow needs s/3 of at least 4. Circles of radius 2n down to 8 are filled, largest first,
    // so the smaller ones lie on top. Example: s = 60 gives n = 20, circles of radius 40 to 8,
    // with mix weights 100 down to 20.
    if (sun && s / 3 >= 4) {
        const int n = s / 3;
        for (int k = n; k >= 4; --k) {
            brush = MixColour(layout.Glow, layout.SkyShade, double(k) / n * 100);
            canvas.SetBrush(Brush::Solid(brush));
            Circle(canvas, cx, cy, 2 * k);
        }
    }
    // The grid in the brush's inverse, so that it stands out from the sky.
    const Pen gridPen = Pen::Solid(brush ^ 0xFFFFFF);
    canvas.SetPen(gridPen);
    TProjectionState projection;
    // The projection is aimed at the body, which is drawn at the box centre. Every other point is
    // an offset from there.
    SetProjection(projection, scale, a, z);
    DrawGrid(canvas, projection, cx, cy);

    if (sun) {
        canvas.SetBrush(Brush::White());
        Circle(canvas, cx, cy, layout.SunRadius);
        // The moon's offset is kept in the box whether it is seen or not, for the JSON.
        box.Other = Projected(projection, v.MoonAltitude, v.MoonAzimuth);
        if (box.Other) {
            canvas.SetBrush(Brush::Solid(Colours::Silver));
            canvas.SetPen(Pen::Solid(Colours::Silver));
            Circle(canvas, cx + box.Other->x(), cy + box.Other->y(), layout.MoonRadius);
        }
    } else {
        canvas.SetBrush(Brush::Black());
        canvas.SetPen(Pen::Null());
        Circle(canvas, cx, cy, layout.MoonRadius);
        const int r = layout.MoonRadius;
        // A black disc is drawn first, then the phase at f = 100, so it fills the whole moon
        // radius.
        DrawMoonPhase(canvas, cx - r, cy - r, cx + r, cy + r, false, 100, v.LimbAngle, v.MoonIllumination);
        canvas.SetPen(gridPen);
        box.Other = Projected(projection, v.SunAltitude, v.SunAzimuth);
        if (box.Other) {
            canvas.SetBrush(Brush::White());
            canvas.SetPen(Pen::White());
            Circle(canvas, cx + box.Other->x(), cy + box.Other->y(), layout.SunRadius);
        }
        // The earth's shadow: where the antisolar point lies from the geocentric moon, laid off from the
        // moon as seen here (the shadow falls on the moon at its distance from the earth's centre).
        const std::optional<QPoint> antisolar = Projected(projection, -v.SunAltitude, v.SunAzimuth - 180);
        double ge = 0, gn = 0;
        if (antisolar && ProjectOrtho(projection, v.MoonGeoAltitude, v.MoonGeoAzimuth, ge, gn)) {
            box.Shadow = QPoint(antisolar->x() - Round(ge), antisolar->y() + Round(gn));
            canvas.SetPen(Pen::Styled(PenStyle::Dot, Colours::Red));
            canvas.SetBrush(Brush::Null());
            const int x = cx + box.Shadow->x(), y = cy + box.Shadow->y();
            if (layout.Umbra > 0) Circle(canvas, x, y, layout.Umbra);
            if (layout.Penumbra > 0) Circle(canvas, x, y, layout.Penumbra);
        }
    }
    // The ground: the horizon's visible half down to below the box.
    SetProjection(projection, scale, a, 0);
    std::vector<QPoint> ground{{box.X1 - 1, box.Y2 + 1}};
    for (int longitude = -90; longitude <= 90; longitude += 5) {
        double e = 0, n = 0;
        ProjectOrtho(projection, 0, longitude, e, n);
        ground.emplace_back(cx + Round(e), cy - Round(n));
    }
    ground.emplace_back(box.X2 + 1, box.Y2 + 1);
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(GroundColour));
    canvas.Polygon(ground);
    // Restoring removes the clip before the pointers and numbers are drawn outside the box.
    canvas.RestoreDC(-1);

    // The pointers from the numbers to the body.
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetPen(Pen::Styled(PenStyle::Dot, Colours::Red));
    // Dotted pointers from left of the box to 100 units left of the centre, and from 100 units
    // below the centre to below the box.
    canvas.MoveTo(box.X1 - 30, cy);
    canvas.LineTo(cx - 100, cy);
    canvas.MoveTo(cx, cy + 100);
    canvas.LineTo(cx, box.Y2 + 30);
    canvas.SetPen(Pen::Solid(Colours::Red));

    const std::string degree = "\xC2\xB0";
    canvas.SetTextColour(textColour);
    canvas.SetTextAlignBoth(TA_CENTER | TA_TOP);
    canvas.TextAt(cx, box.Y2 + 30, QString::fromStdString(FloatText(1, z) + degree));
    canvas.SetTextAlignBoth(TA_RIGHT | TA_TOP);
    canvas.TextAt(box.X1 - 50, cy - 60, QString::fromStdString(FloatText(1, a) + degree));
    // The moon box's title adds the lit percentage with no decimals, e.g. "(42%)".
    box.Title =
        sun ? v.SunWord
            : (v.MoonWaxing ? v.WaxingWord : v.WaningWord) + " (" + FloatText(0, v.MoonIllumination) + "%)";
    canvas.SetTextAlignBoth(TA_CENTER | TA_TOP);
    canvas.TextAt(cx, box.Y1 - 160, QString::fromStdString(box.Title));
    // The below-the-horizon note is shown only below -0.5 degrees, so a body near the horizon gets
    // none.
    if (a < -0.5) {
        canvas.SetTextColour(Colours::Silver);
        canvas.TextAt(cx, box.Y1 + 30, QString::fromStdString(v.BelowWord));
        canvas.SetTextColour(textColour);
    }
    return box;
}

} // namespace

double LimbAngleOf(double sunAltitude, double sunAzimuth, double moonAltitude, double moonAzimuth) {
    // The bearing comes in degrees and is turned into radians. A fresh projection state is used,
    // so no shared state is touched.
    TProjectionState projection;
    return GreatCircleBearing(projection, sunAltitude, sunAzimuth, moonAltitude, moonAzimuth) *
           std::numbers::pi / 180;
}

std::vector<QPoint> MoonShadowPolygon(int cx, int cy, int r, double limbAngle, double q) {
    const double theta = std::numbers::pi / 2 - limbAngle;
    // k scales the first half of the outline into the terminator ellipse. The second half is
    // always the circle's half on the side of negative sin t, rotated by theta. For q = 100, k =
    // -1, so both halves trace the same semicircle and enclose no area (no shadow). For q = 0, k =
    // 1, and the polygon is the whole disc.
    const double k = -(q - 50) / 50;
    std::vector<QPoint> points;
    points.reserve(181);
    for (int i = 0; i <= 180; ++i) {
        // 181 points in 2-degree steps from 0 to 360, so the last point repeats the first.
        const double t = 2 * i * std::numbers::pi / 180;
        const double u = i < 90 ? k * std::sin(t) : std::sin(t);
        const double v = std::cos(t);
        const double rho = std::sqrt(u * u + v * v);
        const double psi = std::atan2(u, v) - theta;
        points.emplace_back(cx + Round(rho * std::sin(psi) * r), cy - Round(rho * std::cos(psi) * r));
    }
    return points;
}

void DrawMoonPhase(Canvas& canvas, int x1, int y1, int x2, int y2, bool outlined, double f, double limbAngle,
                   double q) {
    // f shrinks the box by (100 - f)/200 of its width on each side. Width 100 and f = 80 give g =
    // 10.
    const int g = Round((100 - f) * (x2 - x1) / 200);
    x1 += g, y1 += g, x2 -= g, y2 -= g;
    canvas.SetBrush(Brush::White());
    canvas.SetPen(outlined ? Pen::Solid(Rgb(180, 180, 180)) : Pen::Black());
    canvas.Ellipse(x1, y1, x2, y2);
    canvas.SetBrush(Brush::Solid(Colours::PanelGrey));
    // The grey shadow is laid over the white disc in MaskPen mode. The mode is then set back to
    // CopyPen with a black pen. An unknown limb angle leaves the disc white.
    canvas.SetMixMode(MixMode::MaskPen);
    if (outlined) canvas.SetPen(Pen::Null());
    if (limbAngle != LimbAngleUnknown)
        canvas.Polygon(MoonShadowPolygon((x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, limbAngle, q));
    canvas.SetMixMode(MixMode::CopyPen);
    canvas.SetPen(Pen::Black());
}

SunMoonValues SunMoonValuesOf(const Tsetup& setup, const PanelScreen& screen) {
    SunMoonValues v;
    v.SunAltitude = setup.SunAltitude, v.SunAzimuth = setup.SunAzimuth;
    v.MoonAltitude = setup.MoonAltitude, v.MoonAzimuth = setup.MoonAzimuth;
    v.MoonGeoAltitude = setup.MoonGeoAltitude, v.MoonGeoAzimuth = setup.MoonGeoAzimuth;
    v.SunDiameter = setup.SunDiameter, v.MoonDiameter = setup.MoonDiameter,
    v.MoonParallax = setup.MoonParallax;
    v.MoonIllumination = setup.MoonIllumination;
    v.MoonWaxing = setup.MoonWaxing;
    // The limb angle is derived here, not copied from the setup. An empty font name falls back to
    // "Arial".
    v.LimbAngle = LimbAngleOf(setup.SunAltitude, setup.SunAzimuth, setup.MoonAltitude, setup.MoonAzimuth);
    v.PanelScale = setup.PanelScale;
    v.Background = BackgroundColour;
    v.SkyColour = Colours::SkyBlue;
    v.FontName = FontName.empty() ? "Arial" : FontName;
    v.Screen = screen;
    v.SunWord = Translate(Word::Sun);
    v.WaxingWord = Translate(Word::WaxingMoon);
    v.WaningWord = Translate(Word::WaningMoon);
    v.BelowWord = Translate(Word::BelowTheHorizon);
    return v;
}

bool SameShownSky(const SunMoonValues& a, const SunMoonValues& b) {
    // Values are compared after rounding to a step, so two values can differ across a step
    // boundary though close. With step 0.1, 12.34 and 12.36 round to 123 and 124 and count as
    // different.
    const auto same = [](double x, double y, double step) {
        return std::lround(x / step) == std::lround(y / step);
    };
    return same(a.SunAltitude, b.SunAltitude, 0.1) && same(a.SunAzimuth, b.SunAzimuth, 0.1) &&
           same(a.MoonAltitude, b.MoonAltitude, 0.1) && same(a.MoonAzimuth, b.MoonAzimuth, 0.1) &&
           same(a.MoonGeoAltitude, b.MoonGeoAltitude, 0.1) && same(a.MoonGeoAzimuth, b.MoonGeoAzimuth, 0.1) &&
           same(a.SunDiameter, b.SunDiameter, 1e-5) && same(a.MoonDiameter, b.MoonDiameter, 1e-5) &&
           same(a.MoonParallax, b.MoonParallax, 1e-5) && same(a.MoonIllumination, b.MoonIllumination, 1) &&
           a.MoonWaxing == b.MoonWaxing && same(a.LimbAngle, b.LimbAngle, 0.01) &&
           a.PanelScale == b.PanelScale && a.Background == b.Background && a.SkyColour == b.SkyColour &&
           a.FontName == b.FontName && a.Screen == b.Screen && a.SunWord == b.SunWord &&
           a.WaxingWord == b.WaxingWord && a.WaningWord == b.WaningWord && a.BelowWord == b.BelowWord;
}

Colour SkyShade(double h, Colour sky) {
    // Black below -10 degrees and the sky's colour above 5. In between the weight is linear: -2.5
    // gives 50.
    if (h < -10) return Colours::Black;
    if (h > 5) return sky;
    return MixColour(Colours::Black, sky, (h + 10) / 15 * 100);
}

Colour GlowColour(double a) {
    // White above 2 degrees. From -3 to 2 the weight rises 20 per degree, from 0 to 100. Below -3
    // the mix is toward black, with the weight 20 per degree below -3.
    if (a > 2) return Colours::White;
    if (a >= -3) return MixColour(Colours::Red, Colours::White, (a + 3) * 20);
    return MixColour(Colours::Red, Colours::Black, (-3 - a) * 20);
}

double SkyBoxScale(double panelScale) {
    return 3000 * panelScale;
}

// The radii are set before the size check, so an empty view still returns them, with no boxes. The
// umbra and the penumbra are the parallax less and plus the half width.
SunMoonLayout RecordSunMoon(Temf& recorder, const SunMoonValues& v, QSize view) {
    SunMoonLayout layout;
    recorder.Restart();
    layout.PageHeightMm = PanelPageHeightMm(v.Screen);
    const double scale = SkyBoxScale(v.PanelScale);
    layout.SkyShade = SkyShade(v.SunAltitude, v.SkyColour);
    layout.Glow = GlowColour(v.SunAltitude);
    layout.TextColour = ContrastColour(v.Background);
    // Each body with its own radius, on the scale of the offsets.
    layout.SunRadius = Round(v.SunDiameter / 2 * scale);
    layout.MoonRadius = Round(v.MoonDiameter / 2 * scale);
    layout.Umbra = Round((v.MoonParallax - ShadowHalfWidth) * scale);
    layout.Penumbra = Round((v.MoonParallax + ShadowHalfWidth) * scale);
    if (view.width() < 1 || view.height() < 1) return layout;
    const double h = layout.PageHeightMm;
    // The width is whole millimetres. p is the box side, limited by the width left after the
    // margins for two boxes and by the height: h = 100 and w = 300 give p = min(95, 60) = 60.
    const double w = Round(v.Screen.PixelAspect * view.width() / view.height() * h);
    layout.PageWidthMm = int(w);
    recorder.SetHeightMm(h);
    recorder.SetWidthMm(w);
    const double p = std::min((w - 110) / 2, h - 40);
    layout.SideMm = p;

    TmyCanvas& canvas = recorder.Canvas();
    Font font;
    font.face = QString::fromStdString(v.FontName);
    font.height = -140;
    canvas.SetFont(font);
    canvas.SetTextColour(layout.TextColour);
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(v.Background));
    canvas.FillRect(0, 0, Round(w * 10), Round(h * 10));
    if (p > 0) {
        // The sun box goes in first, at w - p - 10 (230 in the example), and the moon box second,
        // at w - 2p - 60 (120). SunMoonJson relies on this order.
        layout.Boxes.push_back(DrawSkyBox(canvas, v, layout, true, w - p - 10, 20, p, layout.TextColour));
        layout.Boxes.push_back(
            DrawSkyBox(canvas, v, layout, false, w - 2 * p - 60, 20, p, layout.TextColour));
    }
    recorder.Finish();
    return layout;
}

std::string SunMoonJson(const SunMoonValues& v, const SunMoonLayout& layout) {
    JsonWriter json;
    const auto position = [&json](const char* name, double altitude, double azimuth) {
        json.Key(name).Object(JsonWriter::Inline).Key("altitude").ShortNumber(altitude);
        json.Key("azimuth").ShortNumber(azimuth).End();
    };
    const auto pair = [&json](double x, double y) {
        json.Array(JsonWriter::Tight).ShortNumber(x).ShortNumber(y).End();
    };
    // A sky box's offset as [x,y], null without one.
    const auto offset = [&](const char* name, const std::optional<QPoint>* p) {
        json.Key(name);
        if (p != nullptr && p->has_value())
            pair((*p)->x(), (*p)->y());
        else
            json.Null();
    };
    // Fewer boxes, when the view is empty or p is not positive, give null offsets and an empty
    // title.
    const SkyBox* sunBox = layout.Boxes.size() > 0 ? &layout.Boxes[0] : nullptr;
    const SkyBox* moonBox = layout.Boxes.size() > 1 ? &layout.Boxes[1] : nullptr;
    json.Object();
    position("sun", v.SunAltitude, v.SunAzimuth);
    position("moon", v.MoonAltitude, v.MoonAzimuth);
    json.Key("illumination").ShortNumber(v.MoonIllumination).Key("waxing").Bool(v.MoonWaxing);
    WriteColourJson(json.Key("sky_shade"), layout.SkyShade);
    WriteColourJson(json.Key("glow"), layout.Glow);
    json.Key("limb_angle");
    // An unknown limb angle is written as null, not as its value.
    v.LimbAngle == LimbAngleUnknown ? json.Null() : json.ShortNumber(v.LimbAngle);
    json.Key("page_mm");
    pair(layout.PageWidthMm, layout.PageHeightMm);
    json.Key("radii").Object(JsonWriter::Inline).Key("sun").ShortNumber(layout.SunRadius);
    json.Key("moon").ShortNumber(layout.MoonRadius).Key("umbra").ShortNumber(layout.Umbra);
    json.Key("penumbra").ShortNumber(layout.Penumbra).End();
    json.Key("offsets").Object(JsonWriter::Inline);
    offset("moon_in_sun", sunBox ? &sunBox->Other : nullptr);
    offset("sun_in_moon", moonBox ? &moonBox->Other : nullptr);
    offset("shadow", moonBox ? &moonBox->Shadow : nullptr);
    json.End().Key("title").String(moonBox ? moonBox->Title : std::string());
    return json.End().Text() + "\n";
}

int SunMoonNaturalWidth(int height, const PanelScreen& screen) {
    const double h = PanelPageHeightMm(screen);
    // This is the width at which both limits on the box side are equal: (w - 110)/2 = h - 40. h =
    // 100 gives w = 230 mm, so a height of 400 pixels at pixel aspect 1 gives 920.
    const double w = 2 * (h - 40) + 110;
    return std::max(1, int(std::lround(w / h * height / screen.PixelAspect)));
}

void SunMoonPicture::Draw(Canvas& canvas, const QRect& rect, const ViewContext&) const {
    Temf recorder;
    // The page is recorded afresh on every draw, at the rectangle's size. The context is not used.
    RecordSunMoon(recorder, values, rect.size());
    DrawRecordedPage(canvas, rect, recorder, values.Background);
}

BottomPanelLayout BottomPanelLayoutOf(const QRect& r, const PanelScreen& screen) {
    const int h = r.height();
    // A square on the left with side min(h, width). The panel on the right gets its natural width,
    // capped by the width left. The middle gets the rest: width 1000, h 300 and natural width 690
    // give 300, 10 and 690.
    const int side = std::min(h, r.width());
    const int panel = std::min(SunMoonNaturalWidth(h, screen), std::max(0, r.width() - side));
    return {QRect(r.left(), r.top(), side, h), QRect(r.left() + side, r.top(), r.width() - side - panel, h),
            QRect(r.left() + r.width() - panel, r.top(), panel, h)};
}
