// The "vantor places", "vantor find-place" and "vantor angle" commands: the user's list of places, the
// place finder and the degree, minute and second form of angles.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// vantor places [--at T] [--json] | add ... | edit N|LABEL ... | select N|LABEL | remove N|LABEL
int RunPlacesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// vantor find-place TEXT [--country CC] [--json]
int RunFindPlaceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// vantor angle DEG [--lat|--lon] | --dms D M S [--south] [--json]
int RunAngleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* PlacesCommandUsage();
const char* FindPlaceCommandUsage();
const char* AngleCommandUsage();
