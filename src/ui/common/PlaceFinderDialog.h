// The place finder: a city looked up by name in the shipped table of cities, with its country, coordinates
// and zone, becomes a new place of the list.
#pragma once

#include "ui/common/Frame.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
struct City;
struct Location;
struct UiServices;

class TPlaceFinder : public TframeBase {
    Q_OBJECT
public:
    explicit TPlaceFinder(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;    // what to type
    QLineEdit* Edit1 = nullptr;  // the name, optionally ", COUNTRY"
    QListWidget* List = nullptr; // the matches
    QLabel* Label2 = nullptr;    // the table's state, the zone's note, the source's credit

    // The matches shown, in list order.
    const std::vector<const City*>& Matches() const { return matches; }
    // The chosen match as a place (label, coordinates, zone from the zone map); false when none is chosen.
    bool ChosenPlace(Location& place, std::string& zoneMessage) const;
    // Runs when a match is chosen or the choice is gone.
    std::function<void(bool chosen)> OnChoice;

public slots:
    void Edit1Change(const QString& text);

private:
    std::vector<const City*> matches;
};

// Shows the finder in the dialog shell through the services' RunFinderShell; true with the chosen place. A
// note on the place's zone goes to the services' ShowMessage.
bool RunPlaceFinder(QWidget* parent, Location& place, const UiServices& services);
