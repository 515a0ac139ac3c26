// The planets' table: the engine's planets for a place and instant, rise and set over the next day.
#include "views/PlanetTable.h"

#include "astro/Sky.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "places/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The astronomical unit in metres; the engine's distance in metres is divided by it, so 2.2e11 m
// shows as 1.471 AU.
constexpr double MetresPerAu = 1.495985e11;
// SizeFor makes the table width * 9 / 20 high, so a 400-wide table is 180 high with 20-pixel rows.
constexpr int Rows = 9; // the heading, seven planets, the legend

// A main-window text in the language's words, or in English when the view draws without them.
QString TableText(const ViewContext& context, const char* english) {
    // Column headings and planet names both pass through here; without a Words function the
    // English text is shown as it stands.
    return context.Words ? General(english) : QString::fromUtf8(english);
}

// The precision comes from decimals and the unit is appended unchanged: Fixed(12.345, 1, "°")
// gives "12.3°".
QString Fixed(double value, int decimals, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return QString::fromUtf8(text);
}

// HH:MM of a universal date serial on the place's clock.
QString ClockText(DateSerial universal, double offsetHours) {
    // The offset is added as a fraction of a day before rounding to whole minutes. For a serial of
    // 0.9 (21:36) with offset +5, this gives 1596 minutes, and the modulo turns that into 156, or
    // 02:36.
    const long long minutes = std::llround((universal + offsetHours / 24) * 24 * 60);
    // The double modulo keeps negative minute counts in 0..1439, so -30 minutes reads 23:30.
    const long long ofDay = ((minutes % 1440) + 1440) % 1440;
    char text[8];
    std::snprintf(text, sizeof text, "%02lld:%02lld", ofDay / 60, ofDay % 60);
    return QString::fromLatin1(text);
}

} // namespace

// Each entry of PlanetTable gives one row, in its order. The position is taken at the instant, and
// the rise and set are searched over the following 24 hours; either may be absent.
std::vector<PlanetRow> ComputePlanetRows(const ViewPlace& place, const SYSTEMTIME& universal) {
    const SkyObserver observer{place.LatitudeDegrees, place.LongitudeDegrees};
    const DateSerial now = SystemTimeToSerial(universal);
    std::vector<PlanetRow> rows;
    for (const PlanetElements& planet : PlanetTable) {
        PlanetRow row;
        row.Name = std::string(planet.Name);
        const PlanetPlace at = PlanetAt(planet, observer, InstantOfSerial(now));
        row.AltitudeDegrees = at.AltitudeDegrees;
        row.AzimuthDegrees = at.AzimuthDegrees;
        row.DistanceAu = at.DistanceMetres / MetresPerAu;
        row.AboveHorizon = row.AltitudeDegrees > PlanetHorizonDegrees;
        const PlanetCrossings crossings = PlanetRiseSet(planet, observer, now, 24);
        row.Rise = crossings.Rise;
        row.Set = crossings.Set;
        rows.push_back(std::move(row));
    }
    return rows;
}

double PlaceOffsetHours(const ViewContext& context) {
    TtimeZone* zones = context.Zones;
    const std::string& key = context.Place.ZoneKey;
    // Without a zone table, without a key, or with a key the table does not know, the place's
    // fixed ZoneHours is used.
    if (!zones || key.empty() || zones->IndexOf(key) < 0) return context.Place.ZoneHours;
    // The table's universal time must be set before LocalTime, because the offset is read back
    // from zones->Local and subtracted from the same instant.
    zones->SetUniversalTime(context.Universal);
    zones->LocalTime(key);
    const double hours = (SystemTimeToSerial(zones->Local) - SystemTimeToSerial(context.Universal)) * 24;
    // Rounded to whole minutes, so a serial difference of 5.499999 hours becomes 5.5.
    return std::round(hours * 60) / 60;
}

QSize PlanetsPicture::SizeFor(int width) const {
    return QSize(width, width * Rows / 20);
}

void PlanetsPicture::Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const {
    // Too narrow, or too low for nine rows: nothing is drawn.
    if (rect.width() < 20 || rect.height() < Rows) return;
    const std::vector<PlanetRow> rows = ComputePlanetRows(context.Place, context.Universal);
    const double offset = PlaceOffsetHours(context);
    // The row height is truncated, so any leftover pixels at the bottom stay white.
    const int w = rect.width(), rowHeight = rect.height() / Rows;
    const auto x = [&](double fraction) { return rect.left() + int(std::lround(w * fraction)); };
    // Text sits on a baseline three quarters of the way down its row.
    const auto baseline = [&](int row) { return rect.top() + rowHeight * row + rowHeight * 3 / 4; };

    canvas.SaveDC();
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::White());
    canvas.FillRect(rect.left(), rect.top(), rect.left() + w, rect.top() + rect.height());
    canvas.SetBrush(Brush::Solid(Rgb(224, 232, 244)));
    canvas.FillRect(rect.left(), rect.top(), rect.left() + w, rect.top() + rowHeight);
    canvas.SetBkMode(BkMode::Transparent);
    Font font;
    font.face = QString::fromStdString(context.FontName);
    // The font is at least 6 high; with 20-pixel rows it is 11.
    font.height = -std::max(6, rowHeight * 11 / 20);
    font.weight = 700;
    canvas.SetFont(font);
    canvas.SetTextColour(Colours::Black);

    // The heading: the names of the columns; the rise and set column by its arrows.
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    canvas.TextOut(x(0.03), baseline(0), TableText(context, GeneralText::Planet));
    canvas.SetTextAlign(TA_RIGHT | TA_BASELINE);
    canvas.TextOut(x(0.36), baseline(0), TableText(context, GeneralText::Altitude));
    canvas.TextOut(x(0.50), baseline(0), TableText(context, GeneralText::Azimuth));
    canvas.TextOut(x(0.66), baseline(0), TableText(context, GeneralText::Distance));
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    canvas.TextOut(x(0.71), baseline(0), QStringLiteral("\u2191 \u2193  24 h"));

    font.weight = 400;
    canvas.SetFont(font);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanetRow& row = rows[i];
        const int line = int(i) + 1;
        // Planets below the horizon are drawn in grey.
        canvas.SetTextColour(row.AboveHorizon ? Colours::Black : Rgb(128, 128, 128));
        std::string english = row.Name;
        // The engine's lower-case first letter is made upper case by ASCII arithmetic, so "mars"
        // becomes "Mars" before TableText.
        english[0] = char(english[0] - 'a' + 'A');
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        canvas.TextOut(x(0.03), baseline(line),
                       QString::fromUtf8(row.AboveHorizon ? "\u25B2 " : "\u25BC ") +
                           TableText(context, english.c_str()));
        canvas.SetTextAlign(TA_RIGHT | TA_BASELINE);
        canvas.TextOut(x(0.36), baseline(line), Fixed(row.AltitudeDegrees, 1, "\u00B0"));
        canvas.TextOut(x(0.50), baseline(line), Fixed(row.AzimuthDegrees, 1, "\u00B0"));
        canvas.TextOut(x(0.66), baseline(line), Fixed(row.DistanceAu, 3, " AU"));
        // The rise and the set in the order they come.
        QString events;
        std::vector<std::pair<DateSerial, QString>> coming;
        if (row.Rise)
            coming.emplace_back(*row.Rise, QStringLiteral("\u2191 ") + ClockText(*row.Rise, offset));
        if (row.Set) coming.emplace_back(*row.Set, QStringLiteral("\u2193 ") + ClockText(*row.Set, offset));
        // Sorting by time puts whichever of rise and set comes first on the left.
        std::sort(coming.begin(), coming.end());
        for (const auto& [when, text] : coming) events += (events.isEmpty() ? "" : "   ") + text;
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        // An en dash is shown when neither event falls within the 24 hours.
        canvas.TextOut(x(0.71), baseline(line), events.isEmpty() ? QStringLiteral("\u2013") : events);
    }

    // The legend: the marks and the clock the times are read on.
    canvas.SetTextColour(Rgb(96, 96, 96));
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    QString legend = QString::fromUtf8("\u25BC ");
    legend += context.Words ? QString::fromStdString(LanguageTextToUtf8(context.Words(Word::BelowTheHorizon)))
                            : QStringLiteral("Below the horizon");
    // The offset is shown in minutes: 5.5 hours gives 330, shown as "UT+05:30", and -3.5 gives
    // "UT-03:30".
    const long long offsetMinutes = std::llround(offset * 60);
    char zone[32];
    std::snprintf(zone, sizeof zone, "UT%c%02lld:%02lld", offsetMinutes < 0 ? '-' : '+',
                  std::llabs(offsetMinutes) / 60, std::llabs(offsetMinutes) % 60);
    legend += QStringLiteral("     \u2191 \u2193 ") + QString::fromLatin1(zone);
    canvas.TextOut(x(0.03), baseline(Rows - 1), legend);
    // Undoes the SaveDC at the start, giving the caller back its pen, brush, font and text
    // settings.
    canvas.RestoreDC(-1);
}
