// The "vantor render map" and "vantor zone" commands: the world-map picture to a file, the zone at a point.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor render" with the arguments that follow the word "render":
//   map [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size W] [--no-shadows] [--no-moon] [--no-strip] [--white-sea]
//       -o FILE.png|svg|pdf|emf
// The picture is W pixels wide (1920 by default): the hour strip, Round(W / 30) high, above a map of
// W x W / 2. Bad arguments give a message on err and status 2; a file that cannot be written status 1.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Runs "vantor zone" with the arguments that follow the word "zone":
//   --lat DEG --lon DEG [--at YYYY-MM-DDTHH:MM[:SS]Z] [--json]
// The area the zone map holds at the point (a zone key, "SEA" or "ANT"; empty where no area is found),
// with the zone's name and local time (empty for the sea and Antarctica).
int RunZoneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* RenderCommandUsage();
const char* ZoneCommandUsage();
