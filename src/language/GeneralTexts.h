// The main window's texts: the keys of the "general" section of the language files, each its own English
// text.
#pragma once

#include <array>

// TranslateGeneral (Dictionary.h) gives the current language's text; "%1" and "%2" are filled in with
// QString::arg.
namespace GeneralText {

// Each value is both the English text shown, in angle brackets, when no translation is found and
// the key looked up in "general". Rewording a value therefore leaves every existing language
// file's entry for the old wording unread. A new or reworded text also belongs in All below, or
// the language-file checks pass over it.
inline constexpr const char* File = "File";
// The three dots are part of the key: a language file must key its entry "Export picture as
// PNG..." with them, or TranslateGeneral finds nothing.
inline constexpr const char* ExportPng = "Export picture as PNG...";
inline constexpr const char* ExportSvg = "Export picture as SVG...";
inline constexpr const char* ExportPdf = "Export picture as PDF...";
inline constexpr const char* ExportEmf = "Export picture as EMF...";
inline constexpr const char* Print = "Print...";
// This and PrintBook further down differ in their English, so they are separate keys, each needing
// its own entry.
inline constexpr const char* OpenPrintBook = "Open print book...";
inline constexpr const char* Quit = "Quit";
inline constexpr const char* View = "View";
inline constexpr const char* Calendar = "Calendar";
inline constexpr const char* SunPath = "Sun path";
inline constexpr const char* Tide = "Tide";
inline constexpr const char* Planets = "Planets";
inline constexpr const char* PlaceMap = "Place map";
// FullScreen and ExitFullScreen are separate keys; translating one does not translate the other.
inline constexpr const char* FullScreen = "Full screen";
inline constexpr const char* Options = "Options";
// The key "General" is unrelated to the section name "general" that holds all these keys.
inline constexpr const char* General = "General";
inline constexpr const char* TimeZones = "Time zones";
inline constexpr const char* Places = "Places";
inline constexpr const char* Language = "Language";
inline constexpr const char* PrintBook = "Print book";
inline constexpr const char* Help = "Help";
inline constexpr const char* About = "About";
inline constexpr const char* Settings = "Settings";
inline constexpr const char* ExportPicture = "Export picture";
inline constexpr const char* PngFiles = "PNG pictures";
inline constexpr const char* SvgFiles = "SVG pictures";
inline constexpr const char* PdfFiles = "PDF documents";
inline constexpr const char* EmfFiles = "Enhanced metafiles";
inline constexpr const char* PrintBookFiles = "Print books";
inline constexpr const char* AllFiles = "All files";
inline constexpr const char* UpcomingNotes = "Upcoming notes";
inline constexpr const char* ExitFullScreen = "Exit full screen";
inline constexpr const char* Ready = "Ready";
// QString::arg fills the lowest-numbered marker first, so a translation may put "%2" before "%1"
// and each value still lands in its place. Dropping a marker loses that value.
inline constexpr const char* ZoneStatus = "Zone: %1, %2"; // zone display name, its local time
inline constexpr const char* Sea = "Sea";
// Twelve names separated by commas, for languages whose month takes another form after a day number
// ("13 grudnia"); anything else leaves dates to the month words.
inline constexpr const char* MonthsAfterDay = "Month names after a day number";
inline constexpr const char* Antarctica = "Antarctica";
// UniversalTime and LocalTime each take one "%1". When a translation lacks the marker,
// QString::arg has nothing to fill and the time does not appear.
inline constexpr const char* UniversalTime = "Universal time: %1";
inline constexpr const char* LocalTime = "Local time: %1";
inline constexpr const char* ClockStopped = "Clock stopped";
inline constexpr const char* PictureSaved = "Picture saved: %1";
inline constexpr const char* PictureNotSaved = "Could not save the picture: %1";
inline constexpr const char* NoPrinter = "No printer is installed; printing to %1";
inline constexpr const char* Printing = "Printing...";
inline constexpr const char* SaverHint = "Press a key or move the mouse to close";
inline constexpr const char* Planet = "Planet";
inline constexpr const char* RightAscension = "Right ascension";
inline constexpr const char* Declination = "Declination";
inline constexpr const char* Altitude = "Altitude";
inline constexpr const char* Azimuth = "Azimuth";
inline constexpr const char* Distance = "Distance";
inline constexpr const char* Mercury = "Mercury";
inline constexpr const char* Venus = "Venus";
inline constexpr const char* Mars = "Mars";
inline constexpr const char* Jupiter = "Jupiter";
inline constexpr const char* Saturn = "Saturn";
inline constexpr const char* Uranus = "Uranus";
inline constexpr const char* Neptune = "Neptune";
inline constexpr const char* TideLevel = "Tide level";
// The key is "OK" in capitals, exactly as written here.
inline constexpr const char* Ok = "OK";
inline constexpr const char* Cancel = "Cancel";
inline constexpr const char* CountDayInGmt = "Count the day in GMT";
inline constexpr const char* ShowPictureInPanel = "Show this picture in the bottom panel?";
inline constexpr const char* StartWithSession = "Start with the desktop session";
inline constexpr const char* ExportPart = "Export part of the bottom panel";
inline constexpr const char* PrintPart = "Print part of the bottom panel";
inline constexpr const char* TitlePart = "Title strip...";
inline constexpr const char* ClockPart = "Clock...";
inline constexpr const char* SunMoonPart = "Sun and moon panel...";
inline constexpr const char* WholePanelPart = "Whole bottom panel...";
inline constexpr const char* PrintFailed = "Could not print: %1";
inline constexpr const char* BottomFileNotShown = "Bottom picture %1 not shown: %2"; // file name, reason
inline constexpr const char* NoSuchFile = "no such file";
inline constexpr const char* CannotBeRead = "cannot be read";
inline constexpr const char* LargerThan1Mb = "larger than 1 MB";
inline constexpr const char* Over100Megapixels = "more than 100 megapixels";
inline constexpr const char* NotShowable = "not a picture, web page or text the panel can show";
// The file name timezone.ini sits inside the text itself, not in an argument, so a translation
// carries it as it stands.
inline constexpr const char* RuleFileNameNeeded =
    "Only a file named timezone.ini can be imported as the zone rules";
inline constexpr const char* RuleFileIsInUse = "This file is the rule file in use";
// Only "%1" is filled here, and QString::arg fills it wherever a translation places it.
inline constexpr const char* NotARuleFile = "%1 holds no zone rules; nothing was changed";
inline constexpr const char* FileNotRead = "The file cannot be read: %1";
inline constexpr const char* FileNotWritten = "The file cannot be written: %1";
inline constexpr const char* RulesReplaced = "The zone rules were replaced; they apply from the next start";
inline constexpr const char* MissingZones = "Places in zones that the new rules lack: %1";
// The limits -14 and +14 are part of the text, not arguments, so each translation states them
// itself.
inline constexpr const char* OffsetRange = "The offset lies from -14 to +14 hours";
inline constexpr const char* RuleFiles = "Rule files";
inline constexpr const char* LanguageNameRefused = "This name cannot be used for a language: %1";
inline constexpr const char* LanguageExists = "A language of this name exists already: %1";
inline constexpr const char* DeleteLanguageQuestion = "Delete the language %1?";
inline constexpr const char* ReplaceLanguageQuestion = "Replace the language %1?";
// The escaped double quotes and the parentheses belong to the key, so the language file's key
// repeats them character for character.
inline constexpr const char* NotALanguageFile = "%1 is not a language file (it lacks the section \"words\")";
inline constexpr const char* ReferenceNotReplaced = "The reference language cannot be replaced or deleted";
inline constexpr const char* TranslationTooLong =
    "The translation is too long for a line of the language file";
inline constexpr const char* LanguageFiles = "Language files";

// FindPlaceButton and FindPlace differ only in the trailing dots, which makes them two keys that
// may be translated differently.
inline constexpr const char* FindPlaceButton = "Find place...";
inline constexpr const char* FindPlace = "Find place";
inline constexpr const char* PlaceNeedsLabel = "a place needs a label";
// The key includes the quoted example "Paris, US" and the closing colon; an entry without either
// does not match.
inline constexpr const char* FinderHint =
    "Type at least 2 letters of a place's name (\"Paris, US\" for one country):";
// CitiesCredit and PlacesCredit carry much the same credit but are separate keys, and only
// PlacesCredit ends in a period.
inline constexpr const char* CitiesCredit = "Cities: GeoNames (www.geonames.org), CC BY 4.0";

// The language's locale for Qt's own dialogs and for dates ("de", "pt_PT"): the reference's is its own key.
inline constexpr const char* Locale = "en_GB";
inline constexpr const char* Font = "Font"; // caption of the font chooser
// The clock's zone state when the rule file names none for the zone.
inline constexpr const char* StandardTime = "Standard time";
// DaylightTime fills the same role as StandardTime for the other zone state and is looked up by
// its own key.
inline constexpr const char* DaylightTime = "Daylight saving time";
// The about box's credits of the open data we ship, one line each.
inline constexpr const char* BoundariesCredit =
    "Time-zone boundaries: timezone-boundary-builder, from OpenStreetMap, ODbL 1.0";
inline constexpr const char* OsmContributors = "OpenStreetMap contributors"; // after the copyright sign
inline constexpr const char* LandCredit = "Land and coastlines: Natural Earth, public domain.";
inline constexpr const char* SeaBedCredit =
    "Sea bed: NASA Earth Observatory, Blue Marble Next Generation, public domain.";
inline constexpr const char* PlacesCredit =
    "Places and the place finder's cities: GeoNames (www.geonames.org), CC BY 4.0.";
inline constexpr const char* CountriesCredit = "Country names: Debian iso-codes, LGPL 2.1 or later.";
inline constexpr const char* ZoneRulesCredit = "Zone rules: the IANA time zone database, public domain.";
// After a print without a printer, %1 the PDF file the user chose.
inline constexpr const char* PrintedToPdf = "No printer is installed; the page was saved as %1";

// Every text above, for checks of the language files (one a line, so additions merge cleanly).
// clang-format off
inline constexpr std::array All = {
    File,
    ExportPng,
    ExportSvg,
    ExportPdf,
    ExportEmf,
    Print,
    OpenPrintBook,
    Quit,
    View,
    Calendar,
    SunPath,
    Tide,
    Planets,
    PlaceMap,
    FullScreen,
    Options,
    General,
    TimeZones,
    Places,
    Language,
    PrintBook,
    Help,
    About,
    Settings,
    ExportPicture,
    PngFiles,
    SvgFiles,
    PdfFiles,
    EmfFiles,
    PrintBookFiles,
    AllFiles,
    UpcomingNotes,
    ExitFullScreen,
    Ready,
    ZoneStatus,
    Sea,
    Antarctica,
    UniversalTime,
    LocalTime,
    ClockStopped,
    PictureSaved,
    PictureNotSaved,
    NoPrinter,
    Printing,
    SaverHint,
    Planet,
    RightAscension,
    Declination,
    Altitude,
    Azimuth,
    Distance,
    Mercury,
    Venus,
    Mars,
    Jupiter,
    Saturn,
    Uranus,
    Neptune,
    TideLevel,
    Ok,
    Cancel,
    CountDayInGmt,
    ShowPictureInPanel,
    StartWithSession,
    ExportPart,
    PrintPart,
    TitlePart,
    ClockPart,
    SunMoonPart,
    WholePanelPart,
    PrintFailed,
    BottomFileNotShown,
    NoSuchFile,
    CannotBeRead,
    LargerThan1Mb,
    Over100Megapixels,
    NotShowable,
    RuleFileNameNeeded,
    RuleFileIsInUse,
    NotARuleFile,
    FileNotRead,
    FileNotWritten,
    RulesReplaced,
    MissingZones,
    OffsetRange,
    RuleFiles,
    LanguageNameRefused,
    LanguageExists,
    DeleteLanguageQuestion,
    ReplaceLanguageQuestion,
    NotALanguageFile,
    ReferenceNotReplaced,
    TranslationTooLong,
    LanguageFiles,
    FindPlaceButton,
    FindPlace,
    PlaceNeedsLabel,
    FinderHint,
    CitiesCredit,
    MonthsAfterDay,
    Locale,
    Font,
    StandardTime,
    DaylightTime,
    BoundariesCredit,
    OsmContributors,
    LandCredit,
    SeaBedCredit,
    PlacesCredit,
    CountriesCredit,
    ZoneRulesCredit,
    PrintedToPdf,
};
// clang-format on

} // namespace GeneralText
