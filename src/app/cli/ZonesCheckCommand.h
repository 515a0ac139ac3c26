// The "vantor zones --check" command: the zone rules compared with the system's time-zone database.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor zones --check" with the arguments that follow the word "zones" ("--check" among them):
//   --check [--from YYYY-MM-DD] [--rules FILE] [--json]
// Compares every key's rules with the system's database at local standard noon of each day of the 12 months
// from --from (default today) and lists the zones that differ. Status 1 when any differ (or nothing could
// be compared), 0 when none does, 2 for a wrong command line.
int RunZonesCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* ZonesCheckCommandUsage();
