// The "vantor render" and "vantor zone" commands: any view's picture to a file, the zone at a point.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor render" with the arguments that follow the word "render":
//   VIEW [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size W] [the view's switches] -o FILE.png|svg|pdf|emf
//   --list     the views (the table of views) and their switches
// The picture is W pixels wide (the view's default width unless given) and as high as the view makes it for
// that width; the map: the hour strip, Round(W / 30) high, above a map of W x W / 2. Bad arguments give a
// message on err and status 2; a picture that cannot be made or written status 1.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Runs "vantor zone" with the arguments that follow the word "zone":
//   --lat DEG --lon DEG [--at YYYY-MM-DDTHH:MM[:SS]Z] [--json]
// The area the zone map holds at the point (a zone key, "SEA" or "ANT"; empty where no area is found),
// with the zone's name and local time (empty for the sea and Antarctica).
int RunZoneCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string RenderCommandUsage();
const char* ZoneCommandUsage();
