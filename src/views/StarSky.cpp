// The star sky: stereographic projection of the visible sky, the stars by magnitude and colour, the
// planets, the sun and the moon with its phase, the horizon and the compass points.
#include "views/StarSky.h"

#include "astro/Sky.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "views/SunMoon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    Colour result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        result |= Colour(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return result;
}

constexpr Colour NightSky = Rgb(4, 8, 24);
constexpr Colour TwilightSky = Rgb(40, 60, 120);
constexpr Colour DaySky = Rgb(96, 156, 224);
constexpr Colour MoonlitSky = Rgb(22, 30, 60);
constexpr Colour HorizonColour = Rgb(90, 100, 130);
constexpr Colour CompassColour = Rgb(200, 200, 170);
constexpr Colour SunColour = Rgb(255, 220, 60);
constexpr Colour MoonLit = Rgb(236, 236, 224);
constexpr Colour MoonDark = Rgb(52, 52, 64);

// The planets' colours as they look to the eye.
Colour PlanetColour(std::string_view name) {
    if (name == "mars") return Rgb(255, 120, 80);
    if (name == "jupiter") return Rgb(255, 236, 200);
    if (name == "saturn") return Rgb(240, 220, 150);
    if (name == "venus") return Rgb(255, 255, 230);
    if (name == "mercury") return Rgb(220, 210, 200);
    return Rgb(160, 220, 255); // uranus, neptune
}

// The planet's name in the language of the context ("Mars"), English without one.
QString PlanetLabel(const std::string& name, const ViewContext& context) {
    std::string english = name;
    if (!english.empty()) english[0] = char(english[0] - 'a' + 'A');
    return QString::fromStdString(context.Words ? TranslateGeneral(english) : english);
}

QPoint Rounded(QPointF p) {
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// A filled disc of radius r (pixels) round p; a square of one or two pixels a side for discs under three
// pixels across, which an ellipse would leave out or draw lopsided.
void Disc(Canvas& canvas, QPointF p, double r) {
    if (r < 1.5) {
        const QPoint c = Rounded(p);
        const int side = r < 0.8 ? 1 : 2;
        canvas.FillRect(c.x(), c.y(), c.x() + side, c.y() + side);
        return;
    }
    canvas.Ellipse(int(std::lround(p.x() - r)), int(std::lround(p.y() - r)), int(std::lround(p.x() + r)),
                   int(std::lround(p.y() + r)));
}

} // namespace

Colour SkyTint(double sunAltitudeDegrees, double moonAltitudeDegrees, double moonIlluminationPercent) {
    Colour sky;
    if (sunAltitudeDegrees >= 0)
        sky = Mix(TwilightSky, DaySky, sunAltitudeDegrees / 10);
    else if (sunAltitudeDegrees >= -18)
        sky = Mix(NightSky, TwilightSky, (sunAltitudeDegrees + 18) / 18);
    else
        sky = NightSky;
    if (sunAltitudeDegrees < -6 && moonAltitudeDegrees > 0) {
        // The moon lights a dark sky at most as much as a bright twilight, growing with its height.
        const double light = std::clamp(moonIlluminationPercent / 100, 0.0, 1.0) *
                             std::clamp(moonAltitudeDegrees / 30, 0.0, 1.0);
        sky = Mix(sky, MoonlitSky, light);
    }
    return sky;
}

Colour StarColour(double colourIndex) {
    const Colour blue = Rgb(170, 191, 255), white = Rgb(255, 250, 240), orange = Rgb(255, 190, 120);
    if (colourIndex <= 0) return blue;
    if (colourIndex <= 0.6) return Mix(blue, white, colourIndex / 0.6);
    return Mix(white, orange, (colourIndex - 0.6) / 1.0);
}

double StarRadius(double magnitude) {
    return std::clamp(0.7 * (6.5 - magnitude), 0.5, 6.0);
}

bool SkyDisc::Project(double altitudeDegrees, double azimuthDegrees, QPointF& point) const {
    // Stereographic from the nadir: the zenith distance z lies at tan(z / 2) of the radius, the horizon
    // (z = 90 degrees) on the rim.
    const double z = (90 - altitudeDegrees) * RadiansPerDegree;
    const double r = Radius * std::tan(std::min(z, 179.0 * RadiansPerDegree) / 2);
    const double a = azimuthDegrees * RadiansPerDegree;
    point = QPointF(Centre.x() - r * std::sin(a), Centre.y() - r * std::cos(a));
    return altitudeDegrees >= 0;
}

SkyDisc SkyDiscIn(const QRect& rect) {
    SkyDisc disc;
    disc.Centre = QPointF(rect.left() + rect.width() / 2.0, rect.top() + rect.height() / 2.0);
    disc.Radius = std::max(1.0, std::min(rect.width(), rect.height()) / 2.0 * 0.92);
    return disc;
}

StarSkyValues ComputeStarSky(const StarCatalogue& catalogue, const ViewPlace& place,
                             const SYSTEMTIME& universal) {
    StarSkyValues v;
    const SkyObserver observer{place.LatitudeDegrees, place.LongitudeDegrees};
    const SkyInstant at = InstantOfSerial(SystemTimeToSerial(universal));
    const SunPlace sun = SunAt(observer, at);
    v.Sun = {"sun", sun.AltitudeDegrees, sun.AzimuthDegrees};
    const MoonPlace moon = MoonAt(observer, at);
    v.Moon = {"moon", moon.AltitudeDegrees, moon.AzimuthDegrees};
    v.MoonIllumination = moon.IlluminatedPercent;
    for (const PlanetElements& planet : PlanetTable) {
        const PlanetPlace p = PlanetAt(planet, observer, at);
        v.Planets.push_back({std::string(planet.Name), p.AltitudeDegrees, p.AzimuthDegrees});
    }
    v.Stars.reserve(catalogue.Stars.size());
    for (const Star& star : catalogue.Stars) {
        const HorizonPlace p = StarAt(star.DeclinationDegrees, star.RightAscensionDegrees / 15, observer, at);
        v.Stars.push_back({std::string(), p.AltitudeDegrees, p.AzimuthDegrees});
    }
    v.MoonLimbAngle = LimbAngleOf(v.Sun.AltitudeDegrees, v.Sun.AzimuthDegrees, v.Moon.AltitudeDegrees,
                                  v.Moon.AzimuthDegrees);
    return v;
}

std::vector<std::string> StarSkyPicture::Notes() const {
    if (catalogue->Message.empty()) return {};
    return {catalogue->Message};
}

void StarSkyPicture::Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const {
    if (rect.width() < 2 || rect.height() < 2) return;
    const StarCatalogue empty;
    const StarCatalogue& stars = catalogue ? *catalogue : empty;
    const StarSkyValues v = ComputeStarSky(stars, context.Place, context.Universal);
    const SkyDisc disc = SkyDiscIn(rect);
    const double scale = disc.Radius / 500;

    canvas.SaveDC();
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(StarSkySurround));
    canvas.FillRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    canvas.SetBrush(Brush::Solid(SkyTint(v.Sun.AltitudeDegrees, v.Moon.AltitudeDegrees, v.MoonIllumination)));
    canvas.SetPen(Pen::Solid(HorizonColour, std::max(1, int(std::lround(2 * scale)))));
    Disc(canvas, disc.Centre, disc.Radius);

    // The stars, faintest first so that the bright ones lie on top.
    canvas.SetPen(Pen::Null());
    std::vector<std::size_t> order(stars.Stars.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return stars.Stars[a].Magnitude > stars.Stars[b].Magnitude;
    });
    for (const std::size_t i : order) {
        QPointF p;
        if (!disc.Project(v.Stars[i].AltitudeDegrees, v.Stars[i].AzimuthDegrees, p)) continue;
        canvas.SetBrush(Brush::Solid(StarColour(stars.Stars[i].ColourIndex)));
        Disc(canvas, p, StarRadius(stars.Stars[i].Magnitude) * scale);
    }

    Font font;
    font.face = QString::fromStdString(context.FontName);
    font.height = -std::max(8, int(std::lround(22 * scale)));
    canvas.SetFont(font);
    canvas.SetBkMode(BkMode::Transparent);

    // The planets with their names.
    canvas.SetTextAlign(TA_LEFT | TA_BOTTOM);
    for (const SkyBody& planet : v.Planets) {
        QPointF p;
        if (!disc.Project(planet.AltitudeDegrees, planet.AzimuthDegrees, p)) continue;
        const Colour colour = PlanetColour(planet.Name);
        canvas.SetBrush(Brush::Solid(colour));
        Disc(canvas, p, 5 * scale);
        canvas.SetTextColour(colour);
        canvas.TextOut(int(std::lround(p.x() + 7 * scale)), int(std::lround(p.y() - 4 * scale)),
                       PlanetLabel(planet.Name, context));
    }

    // The sun when it is up.
    QPointF p;
    if (disc.Project(v.Sun.AltitudeDegrees, v.Sun.AzimuthDegrees, p)) {
        canvas.SetBrush(Brush::Solid(SunColour));
        Disc(canvas, p, 14 * scale);
    }
    // The moon with its phase, its bright limb turned toward the sun as the picture shows the sky: the
    // direction toward the zenith at the moon is the picture's direction toward the centre.
    if (disc.Project(v.Moon.AltitudeDegrees, v.Moon.AzimuthDegrees, p)) {
        const double r = 14 * scale;
        const double towardZenith = std::numbers::pi - v.Moon.AzimuthDegrees * RadiansPerDegree;
        canvas.SetBrush(Brush::Solid(MoonLit));
        Disc(canvas, p, r);
        canvas.SetBrush(Brush::Solid(MoonDark));
        const QPoint c = Rounded(p);
        canvas.Polygon(MoonShadowPolygon(c.x(), c.y(), int(std::lround(r)), towardZenith + v.MoonLimbAngle,
                                         v.MoonIllumination));
    }

    // The compass points just outside the horizon where the rectangle leaves room, else just inside.
    canvas.SetTextColour(CompassColour);
    canvas.SetTextAlign(TA_CENTER | TA_BASELINE);
    const int letter = -font.height;
    const bool roomOutside = std::min(rect.width(), rect.height()) / 2.0 - disc.Radius > letter * 1.2;
    const double ring = roomOutside ? disc.Radius + letter * 0.8 : disc.Radius - letter * 0.9;
    const int words[] = {Word::North, Word::East, Word::South, Word::West};
    const char* const english[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        QString text = QString::fromLatin1(english[i]);
        if (context.Words) {
            const std::string word = LanguageTextToUtf8(context.Words(words[i]));
            if (!word.empty()) text = QString::fromStdString(word).left(1).toUpper();
        }
        const double a = i * std::numbers::pi / 2;
        const QPointF at(disc.Centre.x() - ring * std::sin(a),
                         disc.Centre.y() - ring * std::cos(a) + letter * 0.35);
        canvas.TextOut(int(std::lround(at.x())), int(std::lround(at.y())), text);
    }

    // The place and the instant in the top left corner.
    char when[40];
    const SYSTEMTIME& u = context.Universal;
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d UT", u.wYear, u.wMonth, u.wDay, u.wHour,
                  u.wMinute);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    const QString caption =
        (context.Place.Name.empty() ? QString() : QString::fromStdString(context.Place.Name) + "  ") +
        QString::fromLatin1(when);
    canvas.TextOut(rect.left() + letter / 2, rect.top() + letter / 2, caption);
    canvas.RestoreDC(-1);
}
