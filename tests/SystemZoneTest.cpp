// Tests of the first start's place: the computer's zone name from each of its sources, links, our key, the
// zone's point, and the place of the list that becomes current.
#include "SettingsFixture.h"

#include "foundation/IniStore.h"
#include "places/Locations.h"
#include "places/SystemZone.h"

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

class SystemZoneTest : public SettingsFixture {
protected:
    SystemZoneSources sources;
    std::string places;
    std::string rules;

    void SetUp() override {
        SettingsFixture::SetUp();
        const std::string zoneinfo = Path("zoneinfo/");
        sources.ZoneinfoFolder = zoneinfo;
        sources.LocalTime = Path("etc/localtime");
        sources.TimezoneFile = Path("etc/timezone");
        fs::create_directories(Path("etc"));
        WriteText(zoneinfo + "Europe/Paris", "TZif paris");
        WriteText(zoneinfo + "Europe/Berlin", "TZif berlin");
        WriteText(zoneinfo + "Asia/Kathmandu", "TZif kathmandu");
        WriteText(zoneinfo + "Etc/UTC", "TZif utc");
        WriteText(zoneinfo + "posix/Europe/Paris", "TZif paris"); // the same bytes under posix/: not chosen
        WriteText(zoneinfo + "tzdata.zi", "Z Europe/Paris 0:9:21 - LMT 1891\nL Europe/Paris Europe/Monaco\n"
                                          "L Etc/UTC Etc/Universal\n");
        WriteText(zoneinfo + "zone.tab", "# comment\nFR\t+4852+00220\tEurope/Paris\n"
                                         "NP\t+2743+08519\tAsia/Kathmandu\nDE\t+5230+01322\tEurope/Berlin\n");
        rules = data + "timezone.ini";
        WriteText(rules, "[UK]\nname=UK\ntime=0\niana=Europe/London\n[CET]\nname=Central\ntime=1\n"
                         "iana=Europe/Berlin\niana2=Europe/Paris\n[NEP]\nname=Nepal\ntime=5.75\n"
                         "iana=Asia/Kathmandu\n");
        places = data + "vantor.ini";
        WriteText(places, "[default]\nlocations=2\ncurrent=1\n[location 1]\nlabel=London\nzone=UK\n"
                          "lat=51.5085\nlong=-0.1257\n[location 2]\nlabel=Versailles\nzone=CET\n"
                          "lat=48.8049\nlong=2.1204\n");
    }
};

TEST_F(SystemZoneTest, TheZoneNameComesFromEachSourceInTurn) {
    EXPECT_EQ(SystemZoneName(sources), "");     // nothing tells
    WriteText(sources.LocalTime, "TZif paris"); // a copy: the zoneinfo file with the same bytes
    EXPECT_EQ(SystemZoneName(sources), "Europe/Paris");
    WriteText(sources.TimezoneFile, "Europe/Berlin\n");
    EXPECT_EQ(SystemZoneName(sources), "Europe/Berlin");
    fs::remove(sources.LocalTime);
    fs::create_symlink(sources.ZoneinfoFolder + "Asia/Kathmandu", sources.LocalTime);
    EXPECT_EQ(SystemZoneName(sources), "Asia/Kathmandu");
    for (const char* tz : {":Europe/Paris", "Europe/Paris"}) {
        sources.TzVariable = tz;
        EXPECT_EQ(SystemZoneName(sources), "Europe/Paris") << tz;
    }
    sources.TzVariable = sources.ZoneinfoFolder + "Europe/Berlin";
    EXPECT_EQ(SystemZoneName(sources), "Europe/Berlin");
    // A TZ that names no zoneinfo file (a POSIX rule, a path outside) falls through to the link.
    for (const char* tz : {"CET-1CEST", "../../etc/passwd", "Nowhere/City"}) {
        sources.TzVariable = tz;
        EXPECT_EQ(SystemZoneName(sources), "Asia/Kathmandu") << tz;
    }
}

TEST_F(SystemZoneTest, LinksKeysAndPoints) {
    EXPECT_EQ(ResolveZoneLink("Europe/Monaco", sources.ZoneinfoFolder + "tzdata.zi"), "Europe/Paris");
    EXPECT_EQ(ResolveZoneLink("Europe/Paris", sources.ZoneinfoFolder + "tzdata.zi"), "Europe/Paris");
    EXPECT_EQ(ZoneKeyOfIanaName(rules, "Europe/Paris"), "CET"); // in the continued list
    EXPECT_EQ(ZoneKeyOfIanaName(rules, "Europe/Par"), "");
    double lat = 0, lon = 0;
    ASSERT_TRUE(ZoneTabPoint(sources.ZoneinfoFolder + "zone.tab", "Asia/Kathmandu", lat, lon));
    EXPECT_NEAR(lat, 27 + 43 / 60.0, 1e-9);
    EXPECT_NEAR(lon, 85 + 19 / 60.0, 1e-9);
    EXPECT_FALSE(ZoneTabPoint(sources.ZoneinfoFolder + "zone.tab", "Europe/Monaco", lat, lon));
    EXPECT_NEAR(DistanceKm(48.8534, 2.3488, 51.5085, -0.1257), 344, 2); // Paris to London
}

TEST_F(SystemZoneTest, TheNearestPlaceOfTheZoneBecomesCurrentElseANewPlace) {
    // Monaco links to Paris, whose point lies 17 km from Versailles.
    sources.TzVariable = "Europe/Monaco";
    WriteText(sources.ZoneinfoFolder + "Europe/Monaco", "TZif paris");
    FirstStartPlace done = FollowSystemZone(places, rules, sources);
    EXPECT_EQ(done.Done, FirstStartPlace::Selected) << done.Why;
    EXPECT_EQ(IniReadString(places, "default", "current", ""), "2");

    // Berlin is 880 km from Versailles: a new place at Berlin's point.
    sources.TzVariable = "Europe/Berlin";
    done = FollowSystemZone(places, rules, sources);
    EXPECT_EQ(done.Done, FirstStartPlace::Added) << done.Why;
    EXPECT_EQ(done.Number, 3);
    EXPECT_EQ(IniReadString(places, "location 3", "label", ""), "Berlin");
    EXPECT_EQ(IniReadString(places, "location 3", "zone", ""), "CET");
    EXPECT_EQ(IniReadString(places, "location 3", "lat", ""), "52.500000");
    EXPECT_EQ(IniReadString(places, "default", "current", ""), "3");
    EXPECT_EQ(IniReadString(places, "default", "locations", ""), "3");

    // Universal time, a zone without a key, or no zone at all: the list stays as it is.
    const std::string before = ReadText(places);
    for (const char* tz : {"Etc/UTC", "Etc/Universal", "Europe/London"}) {
        sources.TzVariable = tz;
        WriteText(sources.ZoneinfoFolder + tz, "TZif");
        EXPECT_EQ(FollowSystemZone(places, rules, sources).Done, FirstStartPlace::Kept) << tz;
    }
    EXPECT_EQ(ReadText(places), before);
}

} // namespace
