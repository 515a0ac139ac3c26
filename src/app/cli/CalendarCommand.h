// The "vantor calendar" command: months laid out, their moon marks and notes, the coming notes of a date.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor calendar" with the arguments that follow the word "calendar":
//   [--place N|LABEL | --lat D --lon D [--zone-hours H]] [--at T] [--year Y] [--month M] [--first-day D]
//   [--notes FILE] [--date YYYY-MM-DD] [--json]
// Bad arguments: a message and status 2. Reads the notes file only.
int RunCalendarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* CalendarCommandUsage();
