// The location list's model: the user's named places, the current place, and every change written
// through to the locations file at once.
#pragma once

#include "foundation/Messages.h"
#include "language/Words.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class TtimeZone;
class IniEdit;

// A named place.
struct Location {
    std::string Zone;     // zone key, at most 5 characters ("UNK" for a new place)
    std::string Label;    // at most 50 characters
    double Longitude = 0; // degrees, east positive, -180 to 180
    double Latitude = 0;  // degrees, north positive, -90 to 90
    int Justify = 0; // label placement code: tens digit 1 = above the dot, units 0 centred, 1 right, 2 left
    bool Selected = false; // shown on the location map
    // The coordinates lie within -90 to 90 and -180 to 180. A place of the file outside them is reported,
    // kept in its place in the list (the numbers stay), never shown and never made current.
    bool Usable = true;
};

inline constexpr std::size_t MaxLocationLabel = 50;
inline constexpr std::size_t MaxLocationZone = 5;

// The label placements in the order of the placement list, each with its dictionary word.
struct JustifyChoice {
    int Code;
    int Word;
};
inline constexpr std::array<JustifyChoice, 6> JustifyChoices = {{{2, Word::BelowLeft},
                                                                 {0, Word::BelowCentred},
                                                                 {1, Word::BelowRight},
                                                                 {12, Word::AboveLeft},
                                                                 {10, Word::AboveCentred},
                                                                 {11, Word::AboveRight}}};

// The placement code as drawn: one of the six codes, anything else (a damaged file) centred below.
int DrawnJustify(int code);

// The location list without its controls. The frame on the "locations" tab shows this model and calls
// its operations from its event handlers; the views read Latitude, Longitude, CurrentLabel, ZoneTable and
// CurrentNumber. Places are numbered from 1 in list order.
//
// Every user action is one atomic write of the locations file. When it cannot be written the model keeps
// what the file holds, the operation gives false, and the failure is told once (until a write succeeds).
// The model tells its problems through OnProblem, which its maker sets; it shows nothing itself.
class TstLocationModel {
public:
    using LocationChangeEvent = std::function<void(TstLocationModel&)>;

    std::string LocationsFile;  // full name of the locations file
    int CurrentNumber = 0;      // number of the current place
    std::string CurrentSection; // "location " + CurrentNumber
    bool ListsReady = false;    // the frame's lists show the file's state (StoreCurrentEdits runs only then)
    TtimeZone* ZoneTable = nullptr; // set by the settings holder before loading
    std::vector<Location> Locations;
    double Latitude = 0;                  // degrees, the current place's
    double Longitude = 0;                 // degrees, the current place's
    LocationChangeEvent OnLocationChange; // raised by SelectLocation and by edits of the current place
    bool HighlightCurrent = true;         // the current place's label box is outlined in red on the map
    std::string CurrentLabel;             // the current place's label
    int CurrentJustify = 0;               // the current place's placement code, as read or last chosen
    std::string LocationFinder;           // web address of a page that lists places with their coordinates
    std::vector<std::string> Problems;    // what the last reading of the file found wrong (also told)
    // Told each problem as it is met: what a reading found wrong, a place off the earth (once per file and
    // place in a run), a write that failed (once until one succeeds).
    ProblemSink OnProblem;

    // Sets LocationsFile, reads the list from it and selects its "current" place.
    void LoadLocations(const std::string& fileName);
    // Sets LocationsFile and reads the list from it, selecting no place; gives the file's "current" number,
    // brought into 1 .. the number of places. "locations" counts only the place sections the file holds.
    int ReadLocations(const std::string& fileName);
    // The place named by its number (1 = first, one to nine digits) or by its label (letter case ignored);
    // 0 when there is none.
    int PlaceNumberOf(const std::string& numberOrLabel) const;
    // Makes the place current: "current" is written to the file, then ShowLocation.
    bool SelectLocation(int number);
    // Makes the place current for this run without writing the file (for commands that only read):
    // coordinates, label, placement and zone are read from the file, the observer is set in the engine, the
    // zone selected in ZoneTable; then OnLocationChange is raised.
    void ShowLocation(int number);

    // The edits of the frame, each written to the locations file at once.
    // Shown on the location map or not ("selected"); a number outside the list is ignored.
    bool SetSelected(int number, bool selected);
    // The selection of every place at once (entry i for place i + 1; missing entries stay as they are).
    bool SetSelections(const std::vector<bool>& selected);
    // Every place selected or unselected.
    bool SelectAll(bool selected);
    // The current place's label ("label"; Label cut to 50 characters). An empty label (after trimming) is
    // refused.
    bool SetCurrentLabel(const std::string& text);
    // Why a typed coordinate is not taken ("" when it is): a number ("." or "," as the decimal mark) from
    // -180 to 180 (-90 to 90).
    static std::string CoordinateProblem(const std::string& text, bool longitude);
    // Typed coordinates: a number from -180 to 180 (-90 to 90) is written as "long" ("lat") and taken;
    // any other text is ignored. True when the text was taken (and written).
    bool SetLongitudeText(const std::string& text);
    bool SetLatitudeText(const std::string& text);
    // A coordinate confirmed in the degree dialog: taken and written (outside the range: refused).
    bool SetLongitude(double degrees);
    bool SetLatitude(double degrees);
    // A zone chosen for the current place: selected in ZoneTable and written as "zone".
    bool SetZone(const std::string& key);
    // A label placement chosen for the current place: written as "justify".
    bool SetJustify(int code);
    // Adds a place labelled with word 62 at 0, 0 in zone "UNK" and makes it current; gives its number
    // (0 when the file could not be written).
    int AddLocation();
    // Adds the place (label cut to 50 characters, zone to 5) and makes it current, in one write; gives its
    // number, 0 when the file could not be written.
    int AddPlace(const Location& place);
    // Replaces the fields of a place of the list in one write; the current place is shown again.
    bool EditPlace(int number, const Location& place);
    // Deletes the current place, moving the later ones down; nothing when the list holds one place or
    // fewer, or when no place of the list is current.
    bool DeleteLocation();
    // Deletes any place of the list (the current one stays current, or its successor when it is deleted).
    bool DeletePlace(int number);
    // The frame's lists show the file's state (its timer restored the selections): StoreCurrentEdits runs
    // from now on.
    void SetListsReady();
    // Stores the current place's edits in Locations: placement, zone (cut to 5) and
    // coordinates. Does nothing until ListsReady.
    void StoreCurrentEdits();

    // The file changed on disk since this model last read or wrote it (another process wrote it).
    bool FileChangedOnDisk() const;
    // Reads the list again when the file changed on disk, showing its current place (nothing is written);
    // true when it was read.
    bool ReloadIfChanged();
    // Counts the changes of the list (reads and successful writes): a view redraws when it moved on.
    int Revision = 0;

    // The entry of a place by its number; nullptr outside the list.
    Location* LocationOf(int number);
    const Location* LocationOf(int number) const;

private:
    // Saves an edit of the file; a failure is told once until a save succeeds.
    bool Save(IniEdit& edit);
    void RememberFileStamp();
    void AfterCoordinateEdit();
    bool writeFailed = false;
    std::string fileStamp; // size and modification time of the file as last read or written
};
