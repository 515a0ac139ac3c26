// The table of views: every picture the program can render by name (the render command, export, print).
#pragma once

#include "views/View.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
};

// Every view, in the order the list shows them.
const std::vector<ViewEntry>& ViewTable();
// The entry of a name, or null.
const ViewEntry* FindView(const std::string& name);
