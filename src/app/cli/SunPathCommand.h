// The "vantor sunpath" command: the sun path diagram of a place and a day as figures.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor sunpath" with the arguments that follow the word "sunpath":
//   [--place N|LABEL | --lat D --lon D [--zone-hours H]] [--at T] [--date YYYY-MM-DD] [--json]
// The day's path (i / 4 hours, i = 0 to 96) in the chart's units (0.1 mm), its segments, the hour labels and
// the analemmas. Bad arguments: a message and status 2.
int RunSunPathCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* SunPathCommandUsage();
