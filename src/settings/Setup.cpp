// The settings holder's model: the clock cycle that moves the zone table and the engine to each instant,
// the rise and set times of the current place, and the information texts the views show.
#include "settings/Setup.h"

#include "astro/Moon.h"
#include "astro/Sphere.h"
#include "astro/Sun.h"
#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/DegMinSec.h"
#include "places/Locations.h"
#include "places/TimeZone.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <stdexcept>


namespace {

Tsetup* theSetup = nullptr;

// A step of the clock cycle that cannot give a sound result.
struct StepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void RequireFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) throw StepFailure("not a number");
}

// A date and time the engine can work with: a real calendar date of years 1 to 4000.
bool IsValidInstant(const SYSTEMTIME& t) {
    return t.wYear >= 1 && t.wYear <= 4000 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour <= 23 && t.wMinute <= 59 && t.wSecond <= 59;
}

// Floor division and its remainder for the month arithmetic of negative advances.
int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

const char* const DegreeSign = "\xC2\xB0";

} // namespace

Tsetup* TheSetup() {
    return theSetup;
}

Tsetup::Tsetup() {
    theSetup = this;
}

Tsetup::~Tsetup() {
    if (theSetup == this) theSetup = nullptr;
}

void Tsetup::SetZoneFile(const std::string& fileName) {
    TimeZoneFile = fileName;
    Zones = std::make_unique<TtimeZone>(fileName);
}

void Tsetup::SetPanelMode(int value) {
    PanelMode = value;
}

void Tsetup::Start(const std::string& settingsFile) {
    // 1. PanelScale, SettingsFile, LocationsFile.
    LoadSettingsFiles(settingsFile);
    // 2. The language named in the settings file, from the settings file's "languages/" folder.
    LoadLanguage(FolderOf(settingsFile) + "languages/" +
                 IniReadString(settingsFile, DefaultSection, "language", ReferenceLanguageName));
    // 3. The tabs belong to the dialog widget.
    // 4. The location list, which raises its change event only after loading.
    LocationFrame = std::make_unique<TstLocationModel>();
    LocationFrame->ZoneTable = Zones.get();
    LocationFrame->LoadLocations(LocationsSource());
    LocationFrame->OnLocationChange = [this](TstLocationModel&) { LocationChanged(); };
    // 5. The general options' values (the frame itself, with PanelMode, comes with the dialog).
    LoadGeneralValues(settingsFile, Zones.get());
    // 6. The zone editor is not built yet.
    // 7. The remaining settings and the sky colours.
    LoadSettingsValues();
    DayColour = Palette.selection;
    NightColour = Colours::NightBlue;
    // 8. The first tab.
    ShowTab(0);
}

void Tsetup::Open(const std::string& settingsFile) {
    LoadSettingsFiles(settingsFile);
    LoadLanguage(FolderOf(settingsFile) + "languages/" +
                 IniReadString(settingsFile, DefaultSection, "language", ReferenceLanguageName));
    LocationFrame = std::make_unique<TstLocationModel>();
    LocationFrame->ZoneTable = Zones.get();
    LocationFrame->ReadLocations(LocationsSource());
    LocationFrame->OnLocationChange = [this](TstLocationModel&) { LocationChanged(); };
    LoadGeneralValues(settingsFile, Zones.get());
    DayColour = Palette.selection;
    NightColour = Colours::NightBlue;
}

void Tsetup::SetClock(SYSTEMTIME u) {
    if (AdvanceTime) {
        if (AdvanceDays != 0 || AdvanceHours != 0 || AdvanceMinutes != 0) {
            SYSTEMTIME whole = u;
            whole.wMilliseconds = 0;
            u = SerialToSystemTime(SystemTimeToSerial(whole) + AdvanceDays + AdvanceHours / 24.0 +
                                   AdvanceMinutes / 1440.0);
        }
        int month = u.wMonth;
        int year = u.wYear;
        if (AdvanceMonths != 0) {
            const int zeroBased = month - 1 + AdvanceMonths;
            year += FloorDiv(zeroBased, 12);
            month = zeroBased - 12 * FloorDiv(zeroBased, 12) + 1;
        }
        year += AdvanceYears;
        u.wMonth = static_cast<std::uint16_t>(month);
        u.wYear = static_cast<std::uint16_t>(year);
        // A day the target month lacks becomes its last day, and the day of week follows the new date.
        if (u.wMonth >= 1 && u.wMonth <= 12) {
            const int length = DaysInMonth(u.wYear, u.wMonth);
            if (u.wDay > length) u.wDay = static_cast<std::uint16_t>(length);
            if (u.wYear <= 4000)
                u.wDayOfWeek =
                    static_cast<std::uint16_t>(DayOfWeekOf(EncodeDateSerial(u.wYear, u.wMonth, u.wDay)));
        }
    }
    if (Zones) Zones->SetUniversalTime(u);
    ComputePositions();
}

bool Tsetup::Guarded(const char* step, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        ReportError(step);
        return false;
    }
}

void Tsetup::ComputePositions() {
    Guarded("set location", [&] {
        const double latitude = LocationFrame ? LocationFrame->Latitude : 0;
        const double longitude = LocationFrame ? LocationFrame->Longitude : 0;
        RequireFinite({latitude, longitude});
        SetObserver(0, 0, longitude, latitude);
    });
    Guarded("set date", [&] {
        if (!Zones || !IsValidInstant(Zones->Universal)) throw StepFailure("no valid instant");
        const SYSTEMTIME& u = Zones->Universal;
        SetInstant(u.wDay, u.wMonth, u.wYear, u.wHour + u.wMinute / 60.0 + u.wSecond / 3600.0);
    });
    Guarded("sun location", [&] {
        ComputeSun();
        RequireFinite({AstroState.Altitude, AstroState.Azimuth});
        SunAltitude = AstroState.Altitude;
        SunAzimuth = AstroState.Azimuth;
    });
    Guarded("moon location", [&] {
        ComputeMoon();
        RequireFinite({AstroState.Altitude, AstroState.Azimuth, AstroState.MoonIllumination});
        MoonAltitude = AstroState.Altitude;
        MoonAzimuth = AstroState.Azimuth;
        const TAstroState& s = AstroState;
        SunDiameter = s.SunDiameter;
        MoonDiameter = s.MoonDiameter;
        MoonParallax = s.MoonParallax;
        MoonIllumination = s.MoonIllumination;
        MoonWaxing = s.MoonWaxing;
        // The conversion leaves the body fields as the moon's own computation set them.
        const TAstroState kept = s;
        const double ra = EclipticToRA(s.MoonGeoLatitude, s.MoonGeoLongitude);
        const double dec = EclipticToDec(s.MoonGeoLatitude, s.MoonGeoLongitude);
        const HorizonPosition geocentric = HorizonCoordinates(dec, ra, s.Hours);
        AstroState = kept;
        MoonGeoAltitude = geocentric.Altitude * 180.0 / Pi;
        MoonGeoAzimuth = geocentric.Azimuth * 180.0 / Pi;
    });
}

void Tsetup::LocationChanged() {
    ComputePositions();
    KiblahCache = -1;
    Guarded("rise and set times", [&] {
        if (!Zones || !LocationFrame || !IsValidInstant(Zones->Universal))
            throw StepFailure("no place or instant");
        const double latitude = LocationFrame->Latitude;
        const double longitude = LocationFrame->Longitude;
        // The rise and set times belong to the current zone's local date.
        LocalHours = Zones->LocalTime(Zones->CurrentKey);
        const SYSTEMTIME local = Zones->Local;
        double offset = 0;
        try {
            offset = Zones->OffsetOnDate(Zones->CurrentKey, local.wDay, local.wYear, local.wMonth);
            if (!std::isfinite(offset)) offset = 0;
        } catch (...) {
            offset = 0;
        }
        Guarded("sun rise set times", [&] {
            SetObserver(offset, 0, longitude, latitude);
            SetInstant(local.wDay, local.wMonth, local.wYear, LocalHours);
            ComputeSunRiseSet();
            RequireFinite({AstroState.SunRise, AstroState.SunSet});
            SunRise = AstroState.SunRise;
            SunSet = AstroState.SunSet;
        });
        bool haveTomorrow = false;
        MoonRiseSetHours tomorrow;
        Guarded("moon rise and set", [&] {
            const MoonRiseSetHours today = ComputeMoonRiseSet(false);
            RequireFinite({today.Rise, today.Set});
            MoonRiseSetHours next;
            if (today.Rise != today.Set) {
                next = ComputeMoonRiseSet(true);
                RequireFinite({next.Rise, next.Set});
            }
            MoonRise = today.Rise;
            MoonSet = today.Set;
            haveTomorrow = today.Rise != today.Set;
            tomorrow = next;
        });
        Guarded("moon rise and set times", [&] {
            if (!haveTomorrow) return;
            if (LocalHours > MoonRise) MoonRise = tomorrow.Rise;
            if (LocalHours > MoonSet) MoonSet = tomorrow.Set;
        });
    });
}

void Tsetup::ShowTab(int index) {
    TabIndex = index;
}

void Tsetup::ShowPrintBookTab(bool flag) {
    PrintBookTab = flag;
}

void Tsetup::ReportError(const std::string& step) {
    if (ClockTimer) ClockTimer();
    ShowAppMessage("Error: " + step);
    if (OnError) OnError();
}

// ---------------------------------------------------------------- information texts

std::string Tsetup::PlaceText() const {
    const double latitude = LocationFrame ? LocationFrame->Latitude : 0;
    const double longitude = LocationFrame ? LocationFrame->Longitude : 0;
    return LatLongText(0, true, latitude) + "  " + LatLongText(0, false, longitude);
}

std::string Tsetup::DateLineText() {
    if (!Zones) return {};
    Zones->LocalTime(Zones->CurrentKey);
    const SYSTEMTIME& local = Zones->Local;
    LocalDay = local.wDay;
    LocalMonth = local.wMonth;
    LocalYear = local.wYear;
    return TtimeZone::DateText(local);
}

std::string Tsetup::JulianText() const {
    if (!Zones) return {};
    return Translate(Word::JulianDay) + ": " + FloatText(5, JulianDateOfSystemTime(Zones->Universal));
}

std::string Tsetup::KiblahText() {
    if (KiblahCache == -1) {
        const double latitude = LocationFrame ? LocationFrame->Latitude : 0;
        const double longitude = LocationFrame ? LocationFrame->Longitude : 0;
        KiblahCache = GreatCircleBearing(21.5, 40, latitude, longitude);
        if (KiblahCache < 0) KiblahCache += 360;
    }
    return "Kiblah: " + FloatText(0, KiblahCache) + DegreeSign;
}

std::string Tsetup::SunTimesText() const {
    // A polar day: the engine gives a rise before midnight and a set beyond the next one, which are no rise
    // and set. A set of exactly 24 is a real one at the next midnight (or just after it) and shows as
    // "24:00".
    if (!Zones || SunRise == SunSet || SunRise < 0 || SunSet > 24) return {};
    return Translate(Word::Sunrise) + ": " + Zones->ShortTimeText(false, SunRise) + "   " +
           Translate(Word::Sunset) + ": " + Zones->ShortTimeText(false, SunSet);
}

std::string Tsetup::MoonTimesText() const {
    if (!Zones || MoonRise == MoonSet) return {};
    return Translate(Word::Moonrise) + ": " + Zones->ShortTimeText(false, MoonRise) + "   " +
           Translate(Word::Moonset) + ": " + Zones->ShortTimeText(false, MoonSet);
}

std::string Tsetup::DayMonthYearText(int day, int month, int year) {
    return std::to_string(day) + " " + MonthAfterDay(month) + " " + std::to_string(year);
}

// ---------------------------------------------------------------- helpers for the views

Colour Tsetup::SkyColour(double sunAltitudeDegrees) const {
    if (sunAltitudeDegrees > 2) return DayColour;
    if (sunAltitudeDegrees < -5) return NightColour;
    return BlendColour(NightColour, DayColour, (sunAltitudeDegrees + 5) / 7 * 100);
}

Colour Tsetup::ContrastTextColour() {
    const int mean = (RedOf(BackgroundColour) + GreenOf(BackgroundColour) + BlueOf(BackgroundColour)) / 3;
    return mean >= 128 ? Colours::Black : Colours::White;
}

int Tsetup::LowerPanelHeight(int screenWidth, int screenHeight) {
    return screenHeight - (screenWidth - 60) / 2 - 55;
}

int Tsetup::LowerPanelHeight() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return LowerPanelHeight(screen->geometry().width(), screen->geometry().height());
    return LowerPanelHeight(DefaultScreenWidth, DefaultScreenHeight);
}
