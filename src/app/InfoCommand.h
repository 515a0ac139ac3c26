// The "vantor info" command: place, instant, sun, moon, planets and Kiblah as text or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor info" with the arguments that follow the word "info":
//   --lat DEG --lon DEG [--zone-hours H] [--at YYYY-MM-DDTHH:MM[:SS]Z] [--json]
// Writes the page (or JSON) to out; bad arguments give a message on err and status 2. Returns the exit
// status.
int RunInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage line of the command.
const char* InfoCommandUsage();
