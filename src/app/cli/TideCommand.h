// The "vantor tide" command: the tide model's levels at a place and at points, and the place's curve.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor tide" with the arguments that follow the word "tide":
//   [--place N|LABEL | --lat D --lon D [--zone-hours H]] [--at T] [--point LAT,LON]... [--json]
// Bad arguments: a message and status 2.
int RunTideCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* TideCommandUsage();
