// The place options the commands of the views share: --place N|LABEL (a place of the user's list, its zone
// by date) or --lat D --lon D [--zone-hours H] (a fixed offset); without them the list's current place.
#pragma once

#include "app/cli/CommandLine.h"
#include "views/View.h"

#include <string>

class TstLocationModel;

// The place of the user's list that a word names: its number (from 1) or its label in any letter case. 0
// after a message on the line: status 2 for a place the list lacks, 1 when the list is empty (its file
// cannot be read) or the file holds the place off the earth (such a place is never shown; offEarthToo
// takes it all the same, to be removed or mended).
int ResolvePlace(CommandLine& line, const TstLocationModel& list, const std::string& numberOrLabel,
                 bool offEarthToo = false);

// Declares --place, --lat, --lon and --zone-hours.
void DeclarePlaceOptions(CommandLine& line);
// The place the options give. False, with the message on the line, for a wrong value, a mix of --place with
// coordinates (status 2) or a place ResolvePlace refuses. Reads the user's settings only, writes nothing.
bool ReadPlaceOptions(CommandLine& line, ViewPlace& place);
