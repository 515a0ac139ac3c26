// The table of views: every picture the program can render by name (the render command, export, print).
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

// A picture that also gives the numbers it is drawn from, as JSON, for a size.
class NumberedPicture : public ViewPicture {
public:
    virtual std::string Json(QSize size) const = 0;
};

// What a view of the bottom panel is made for besides the holder's place and instant: the screen the
// pages are measured against, the moon's illuminated percentage and bright-limb angle when given.
struct PanelRequest {
    PanelScreen Screen;
    std::optional<double> Illumination; // per cent
    std::optional<double> LimbAngle;    // radians, clockwise from the top
};

// A switch of a view's picture on the command line ("--no-moon").
struct ViewSwitch {
    std::string Name;
    std::string Help;
};

struct ViewEntry {
    std::string Name;    // "map"
    std::string Summary; // one line for the list of views
    int DefaultWidth = 1920;
    std::vector<ViewSwitch> Switches;
    // The view with the switches given (names from Switches); null with a message when it cannot be made
    // (a data file missing or damaged).
    std::function<std::shared_ptr<const ViewPicture>(const std::set<std::string>& switches,
                                                     std::string& error)>
        Make;
    // Views of the bottom panel are made instead from the settings holder at its current place and instant
    // (Make is then empty).
    std::function<std::shared_ptr<const NumberedPicture>(Tsetup& holder, const PanelRequest& request,
                                                         std::string& error)>
        MakeFromHolder;
    QSize DefaultSize; // the panel views' size without --size
    // Options followed by a value ("--date 2026-06-21"), for views that take them.
    std::vector<ViewSwitch> Options;
    // The message for values that are wrong ("" when they are fine); a bad command line.
    std::function<std::string(const std::map<std::string, std::string>& values)> CheckValues;
    // Used instead of Make when set: the view with its switches and the values given of Options.
    std::function<std::shared_ptr<const ViewPicture>(const std::set<std::string>& switches,
                                                     const std::map<std::string, std::string>& values,
                                                     std::string& error)>
        MakeWithValues;
};

// A date YYYY-MM-DD of the years the views accept (1583 to 3999).
bool ParseViewDate(const std::string& text, int& year, int& month, int& day);

// Every view, in the order the list shows them.
const std::vector<ViewEntry>& ViewTable();
// The entry of a name, or null.
const ViewEntry* FindView(const std::string& name);
