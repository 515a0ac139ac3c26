// The table of views: every picture the program can show, export, print and render by name, each made from
// one request.
#pragma once

#include "views/PanelShared.h"
#include "views/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Tsetup;

// An option of a view on the command line: a switch ("--no-moon") or an option followed by its value
// ("--date 2026-06-21") with the check of that value.
struct ViewOption {
    std::string Name;
    std::string Help;
    bool TakesValue = false;
    // The message for a wrong value ("" when it is fine): a wrong command line.
    std::function<std::string(const std::string& value)> Check;
};

// What a view is made from, whoever asks (the window, an export, a print, the render command): the
// switches and values given, and the context filled from the settings holder.
struct ViewRequest {
    std::set<std::string> Switches;            // the switches given ("--no-moon")
    std::map<std::string, std::string> Values; // the options given with their values ("--date")
    ViewContext Context;

    bool Has(const std::string& name) const { return Switches.count(name) > 0 || Values.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
};

struct ViewEntry {
    std::string Name;    // "map"
    std::string Summary; // one line for the list of views
    // The size without --size; a height of 0 follows the picture's proportions for the width.
    QSize DefaultSize;
    std::vector<ViewOption> Options;
    // The view for a request whose values passed their checks; null with a message when it cannot be made
    // (a data file missing or damaged).
    std::function<std::shared_ptr<const ViewPicture>(const ViewRequest& request, std::string& error)> Make;
    bool Numbers = false;              // the picture gives its numbers as JSON (--json)
    bool Animates = false;             // a series of frames over a span of time (--from, --to, --step)
    bool Coordinates = true;           // drawn for any place (--lat, --lon), else for a place of the list
    bool FixedProportions = false;     // the height follows the width: --size W only
    int FirstYear = 1;                 // the first year of an instant the view is drawn at
    QSize MinimumSize = QSize(60, 30); // the smallest --size
};

// The context of the settings holder at its current place and instant: the zone table, the font, the night
// strength and colour, the moon's shade, the sea bed, the deep and hour colours, the language's words and
// the screen.
ViewContext ViewContextOf(Tsetup& holder, const PanelScreen& screen = PanelScreen::Primary());

// The message for the first value of a request its entry refuses ("" when every value passes).
std::string CheckViewRequest(const ViewEntry& entry, const ViewRequest& request);

// A date YYYY-MM-DD of the years the views accept (1583 to 3999).
bool ParseViewDate(const std::string& text, int& year, int& month, int& day);

// Every view, in the order the list shows them.
const std::vector<ViewEntry>& ViewTable();
// The entry of a name, or null.
const ViewEntry* FindView(const std::string& name);
