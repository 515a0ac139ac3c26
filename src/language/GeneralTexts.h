// The main window's texts: the keys of the "general" section of the language files, each its own English
// text.
#pragma once

#include <array>

// TranslateGeneral (Dictionary.h) gives the current language's text; "%1" and "%2" are filled in with
// QString::arg.
namespace GeneralText {

inline constexpr const char* File = "File";
inline constexpr const char* ExportPng = "Export picture as PNG...";
inline constexpr const char* ExportSvg = "Export picture as SVG...";
inline constexpr const char* ExportPdf = "Export picture as PDF...";
inline constexpr const char* ExportEmf = "Export picture as EMF...";
inline constexpr const char* Print = "Print...";
inline constexpr const char* OpenPrintBook = "Open print book...";
inline constexpr const char* Quit = "Quit";
inline constexpr const char* View = "View";
inline constexpr const char* Calendar = "Calendar";
inline constexpr const char* SunPath = "Sun path";
inline constexpr const char* Tide = "Tide";
inline constexpr const char* Planets = "Planets";
inline constexpr const char* PlaceMap = "Place map";
inline constexpr const char* FullScreen = "Full screen";
inline constexpr const char* Options = "Options";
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
inline constexpr const char* ZoneStatus = "Zone: %1, %2"; // zone display name, its local time
inline constexpr const char* Sea = "Sea";
inline constexpr const char* Antarctica = "Antarctica";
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
inline constexpr const char* Ok = "OK";
inline constexpr const char* Cancel = "Cancel";
inline constexpr const char* CountDayInGmt = "Count the day in GMT";

// The places tab's place finder.
inline constexpr const char* FindPlaceButton = "Find place...";
inline constexpr const char* FindPlace = "Find place";
inline constexpr const char* PlaceNeedsLabel = "a place needs a label";
inline constexpr const char* FinderHint =
    "Type at least 2 letters of a place's name (\"Paris, US\" for one country):";
inline constexpr const char* CitiesCredit = "Cities: GeoNames (www.geonames.org), CC BY 4.0";

// Every text above, for checks of the language files.
// clang-format off
inline constexpr std::array All = {
    File,          ExportPng,     ExportSvg,      ExportPdf,    ExportEmf,      Print,
    OpenPrintBook, Quit,          View,           Calendar,     SunPath,        Tide,
    Planets,       PlaceMap,      FullScreen,     Options,      General,        TimeZones,
    Places,        Language,      PrintBook,      Help,         About,          Settings,
    ExportPicture, PngFiles,      SvgFiles,       PdfFiles,     EmfFiles,       PrintBookFiles,
    AllFiles,      UpcomingNotes, ExitFullScreen, Ready,        ZoneStatus,     Sea,
    Antarctica,    UniversalTime, LocalTime,      ClockStopped, PictureSaved,   PictureNotSaved,
    NoPrinter,     Printing,      SaverHint,      Planet,       RightAscension, Declination,
    Altitude,      Azimuth,       Distance,       Mercury,      Venus,          Mars,
    Jupiter,       Saturn,        Uranus,         Neptune,      TideLevel,      Ok,
    Cancel,        CountDayInGmt, FindPlaceButton, FindPlace,    PlaceNeedsLabel, FinderHint,
    CitiesCredit};
// clang-format on

} // namespace GeneralText
