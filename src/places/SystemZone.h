// The computer's own time zone on a first start: its IANA name, our zone key for it, and the place of the
// list that becomes current (the nearest place of that zone, or a new place at the zone's city).
#pragma once

#include "foundation/Messages.h" // ProblemSink

#include <string>

// Where the computer keeps its zone (replaceable for tests).
struct SystemZoneSources {
    std::string TzVariable;                              // the value of $TZ ("" when unset)
    std::string LocalTime = "/etc/localtime";            // a link into the zoneinfo folder, or a copy
    std::string TimezoneFile = "/etc/timezone";          // the IANA name as text
    std::string ZoneinfoFolder = "/usr/share/zoneinfo/"; // holds tzdata.zi and zone.tab
    // The sources of this computer ($TZ read from the environment).
    static SystemZoneSources OfThisComputer();
};

// The IANA name of the computer's zone: from $TZ (":Area/City" or a zoneinfo path), the /etc/localtime link,
// /etc/timezone, or the zoneinfo file whose bytes equal /etc/localtime; "" when none tells.
std::string SystemZoneName(const SystemZoneSources& sources);
// The zone a link name stands for, through the "L TARGET LINK" lines of tzdata.zi (the name itself when it
// is no link).
std::string ResolveZoneLink(const std::string& name, const std::string& tzdataZi);
// Our zone key whose "iana" lists (iana, iana2, ...) name the zone; "" when none does.
std::string ZoneKeyOfIanaName(const std::string& ruleFile, const std::string& ianaName);
// The point zone.tab gives for the zone (degrees); false when it lists none.
bool ZoneTabPoint(const std::string& zoneTab, const std::string& ianaName, double& latitude,
                  double& longitude);
// The distance of two points on the earth in kilometres (a sphere of 6371 km).
double DistanceKm(double latitude1, double longitude1, double latitude2, double longitude2);

// What a first start did with the list.
struct FirstStartPlace {
    enum Action { Kept, Selected, Added } Done = Kept;
    int Number = 0;  // the place made current
    std::string Why; // why the list was kept, or what was chosen
};

// Makes the current place of the locations file follow the computer's zone: the nearest place of its zone
// key within 100 km, else a new place named after the zone's city at its zone.tab point. The list stays as
// it is for Etc/* zones, UTC, or a zone without a key. One write of the file at most. What reading the list
// met is told to `tell`.
FirstStartPlace FollowSystemZone(const std::string& locationsFile, const std::string& ruleFile,
                                 const SystemZoneSources& sources, const ProblemSink& tell = {});
