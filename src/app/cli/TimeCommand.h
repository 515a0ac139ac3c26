// The "vantor time" and "vantor zones" commands: local time and daylight saving of the zones as text or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor time" with the arguments that follow the word "time":
//   --zone KEY [--at YYYY-MM-DDTHH:MM[:SS]Z] [--24-hour] [--language FILE] [--json]
// Writes the zone's local time, daylight state and texts to out; bad arguments or an unknown key give a
// message on err and status 2. Returns the exit status.
int RunTimeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Runs "vantor zones" with the arguments that follow the word "zones":
//   [--at YYYY-MM-DDTHH:MM[:SS]Z] [--24-hour] [--language FILE] [--json]
// The same fields for every zone of the table, in table order (JSON: an array). Returns the exit status.
int RunZonesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage lines of the two commands.
const char* TimeCommandUsage();
const char* ZonesCommandUsage();
