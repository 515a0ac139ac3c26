// The place options the commands of the views share: --place N|LABEL (a place of the user's list, its zone
// by date) or --lat D --lon D [--zone-hours H] (a fixed offset); without them the list's current place.
#pragma once

#include "app/cli/CommandLine.h"
#include "views/View.h"

#include <string>

// Declares --place, --lat, --lon and --zone-hours.
void DeclarePlaceOptions(CommandLine& line);
// The place the options give. False, with the message on the line (status 2), for a wrong value, an unknown
// place or a mix of --place with coordinates. Reads the user's settings only, writes nothing.
bool ReadPlaceOptions(CommandLine& line, ViewPlace& place);
