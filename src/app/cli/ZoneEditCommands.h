// The "vantor zones rule|edit|import" commands: one zone's rule shown or changed, the rule file replaced.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Whether the arguments after "zones" name one of these sub-commands.
bool IsZoneEditCommand(const std::vector<std::string>& args);

// Runs "vantor zones rule|edit|import" with the arguments that follow the word "zones":
//   rule KEY [--year Y] [--rules FILE] [--json]
//   edit KEY [--offset H] [--daylight no|fixed|weekday] [--start WHEN] [--end WHEN] [--rules FILE]
//   import FILE [--rules FILE] [--json]
// WHEN is D/M for fixed dates ("25/3") and OCCURRENCE:WEEKDAY/M for the weekday rule ("last:sun/3",
// "2:sun/11"). A wrong command line, an unknown key or a refused import: a message, status 2, nothing
// written; a failed write: status 1.
int RunZoneEditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* ZoneEditCommandUsage();
