// The "vantor info" command: place, instant, sun, moon, planets and Kiblah as text or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor info" with the arguments that follow the word "info":
//   (--lat DEG --lon DEG [--zone-hours H] | --place N|LABEL [--language FILE]) [--at YYYY-MM-DDTHH:MM[:SS]Z]
//   [--json]
// --place takes a place of the settings file's list in the user's data folder (made on a first start) with
// its zone's offset on that date, and adds the place and the title strip's texts as the settings holder
// gives them; --language names a language file (a path, or a name in the data folder's "languages/").
// Writes the page (or JSON) to out; bad arguments give a message on err and status 2. Returns the exit
// status.
int RunInfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage line of the command.
const char* InfoCommandUsage();
