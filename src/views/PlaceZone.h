// The zone key of a point of the earth, from the zone map: what a place found by name gets as its zone.
#pragma once

#include <string>

class ZoneHitTest;

// The zone key at the point (degrees). At sea (or off the map's zones) the nearest zone within half a
// degree; else "UNK" with the reason in message (empty when a zone was found).
std::string ZoneKeyAtPoint(ZoneHitTest& hitTest, double latitude, double longitude, std::string& message);
// The same on the zone map the program shows (DefaultZoneMapFile), read once per process.
std::string ZoneKeyAtPoint(double latitude, double longitude, std::string& message);
