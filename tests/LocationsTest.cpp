// Tests of the location list's model: loading, selecting, the edits and their file effects, adding and
// deleting places.
#include "SettingsFixture.h"

#include "astro/Calendar.h"
#include "foundation/IniStore.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "places/TimeZone.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace settings_test;

namespace {

const char* const ThreePlaces = "[default]\n"
                                "locations=3\n"
                                "current=2\n"
                                "location finder=https://places.example/\n"
                                "\n[location 1]\nlabel=London\nzone=GMT\nlong=-0.1257\nlat=51.5085\n"
                                "justify=11\nselected=yes\n"
                                "\n[location 2]\nlabel=Paris\nzone=CENTRAL\nlong=2.3488\nlat=48.8534\n"
                                "justify=12\nselected=Yes\n"
                                "\n[location 3]\nlabel=Sydney\nzone=AUS\nlong=151.2073\nlat=-33.8679\n"
                                "justify=0\nselected=no\n";

// Builds on SettingsFixture, whose data folder, messages list and file helpers the tests use. Each
// test gets a three-zone table and a model wired to it, and reports the model's problems into
// messages.
class LocationsTest : public SettingsFixture {
protected:
    // Path of the place list that every test loads and then inspects on disk.
    std::string file;
    // Owned by the fixture so that the model's ZoneTable pointer stays valid for the whole test.
    std::unique_ptr<TtimeZone> zones;
    TstLocationModel model;
    // Counts OnLocationChange raises, but only once Load has connected the handler.
    int changes = 0;

    void SetUp() override {
        SettingsFixture::SetUp();
        // The zone keys match the zone= values of ThreePlaces, so loading or selecting a place can
        // make its zone current in the table.
        WriteText(data + "timezone.ini", "[GMT]\nname=Greenwich\ntime=0\n\n[CENTRAL]\nname=Central\ntime=1\n"
                                         "\n[AUS]\nname=Sydney\ntime=10\n");
        zones = std::make_unique<TtimeZone>(data + "timezone.ini");
        // Set before any load, so that LoadLocations can already set zones->CurrentKey.
        model.ZoneTable = zones.get();
        // Tests count these messages to check that each problem is told once and only once.
        model.OnProblem = [this](const std::string& text) { messages.push_back(text); };
        file = data + "vantor.ini";
    }
    // Each call rewrites the file, reloads the same model and connects the handler again, so
    // changes counts only what follows the load.
    void Load(const std::string& contents) {
        WriteText(file, contents);
        model.LoadLocations(file);
        model.OnLocationChange = [this](TstLocationModel&) { ++changes; };
    }
    // The default "none" tells a missing key or section apart from a written value. For example,
    // SetSelected(9, true) leaves "location 9" reading "none".
    std::string Read(const std::string& section, const std::string& key) const {
        return IniReadString(file, section, key, "none");
    }
    // Section names as the file lists them, used to check that deletions renumber the sections
    // with no gap.
    std::vector<std::string> Sections() const {
        std::vector<std::string> names;
        TmyIniFile(file).ReadSections(names);
        return names;
    }
};

// Paris's fields come straight from ThreePlaces. current=2 makes Paris current: its zone key
// becomes the table's current key and its degrees reach AstroState in radians.
TEST_F(LocationsTest, LoadReadsEveryPlaceAndSelectsTheCurrentOne) {
    Load(ThreePlaces);
    ASSERT_EQ(model.Locations.size(), 3u);
    const Location& paris = model.Locations[1];
    EXPECT_EQ(paris.Label, "Paris");
    EXPECT_EQ(paris.Zone, "CENTR"); // cut to 5; the file keeps the whole key
    EXPECT_DOUBLE_EQ(paris.Longitude, 2.3488);
    EXPECT_DOUBLE_EQ(paris.Latitude, 48.8534);
    EXPECT_EQ(paris.Justify, 12);
    EXPECT_FALSE(paris.Selected); // "Yes" is not "yes"
    EXPECT_TRUE(model.Locations[0].Selected);
    EXPECT_FALSE(model.Locations[2].Selected);
    EXPECT_EQ(model.LocationFinder, "https://places.example/");

    EXPECT_EQ(model.CurrentNumber, 2);
    EXPECT_EQ(model.CurrentSection, "location 2");
    EXPECT_EQ(model.CurrentLabel, "Paris");
    EXPECT_EQ(model.CurrentJustify, 12);
    EXPECT_EQ(zones->CurrentKey, "CENTRAL");
    // Radians from degrees, for example 48.8534 × RadiansPerDegree.
    EXPECT_DOUBLE_EQ(AstroState.Latitude, 48.8534 * RadiansPerDegree);
    EXPECT_DOUBLE_EQ(AstroState.Longitude, 2.3488 * RadiansPerDegree);
    EXPECT_EQ(changes, 0); // the event is connected after loading
}

// With no file at all, the model still picks place 1 and the zone "UNK". Reading current=1 back
// shows that loading writes the file.
TEST_F(LocationsTest, AMissingFileGivesAnEmptyListAtTheUnknownZone) {
    model.LoadLocations(file);
    EXPECT_TRUE(model.Locations.empty());
    EXPECT_EQ(model.CurrentNumber, 1);
    EXPECT_EQ(model.Latitude, 0);
    EXPECT_EQ(model.Longitude, 0);
    EXPECT_EQ(model.CurrentLabel, "");
    EXPECT_EQ(zones->CurrentKey, "UNK");
    EXPECT_EQ(Read("default", "current"), "1");
}

// Each unreadable value falls back on its default: current=x gives 1, long=east and an empty lat
// give 0, justify=left gives 0. The 80-character label keeps only 50.
TEST_F(LocationsTest, GarbageValuesReadAsTheirDefaults) {
    Load("[default]\nlocations=2\ncurrent=x\n"
         "[location 1]\nlabel=" +
         std::string(80, 'a') +
         "\nlong=east\nlat=\njustify=left\n"
         "[location 2]\nlabel=B\n");
    ASSERT_EQ(model.Locations.size(), 2u);
    EXPECT_EQ(model.Locations[0].Label, std::string(50, 'a'));
    EXPECT_EQ(model.Locations[0].Longitude, 0);
    EXPECT_EQ(model.Locations[0].Latitude, 0);
    EXPECT_EQ(model.Locations[0].Justify, 0);
    EXPECT_TRUE(model.Locations[1].Selected); // missing "selected" means yes
    EXPECT_EQ(model.Locations[1].Zone, "");
    EXPECT_EQ(model.CurrentNumber, 1);

    // A negative or non-numeric count loads no places at all.
    for (const char* count : {"-4", "many"}) {
        Load(std::string("[default]\nlocations=") + count + "\n");
        EXPECT_TRUE(model.Locations.empty()) << count;
    }
}

// The first five places each break the range of ±180 longitude or ±90 latitude. The sixth sits
// exactly on -180 and -90 and is usable, so both bounds are inclusive.
TEST_F(LocationsTest, PlacesOffTheEarthAreToldByNameAndNeverUsed) {
    const struct {
        const char* label;
        const char* coordinates;
    } offTheEarth[] = {
        {"Far East", "long=1e20\nlat=51\n"}, {"North", "long=0\nlat=91\n"},
        {"South", "long=0\nlat=-90.5\n"},    {"Dateline", "long=180.01\nlat=0\n"},
        {"Huge", "long=1e11\nlat=1e11\n"},
    };
    std::string contents = "[default]\nlocations=6\ncurrent=1\n";
    int n = 0;
    for (const auto& place : offTheEarth)
        contents += "[location " + std::to_string(++n) + "]\nlabel=" + place.label + "\n" + place.coordinates;
    contents += "[location 6]\nlabel=Edge\nlong=-180\nlat=-90\n";
    Load(contents);
    ASSERT_EQ(model.Locations.size(), 6u);
    // Each rejected place is marked unusable and unselected, with its longitude set to 0. It gets
    // one message that quotes its label, in file order, so messages[i] belongs to place i.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(offTheEarth[i].label);
        EXPECT_FALSE(model.Locations[i].Usable);
        EXPECT_FALSE(model.Locations[i].Selected);
        EXPECT_EQ(model.Locations[i].Longitude, 0);
        ASSERT_GT(messages.size(), i);
        EXPECT_NE(messages[i].find(std::string("\"") + offTheEarth[i].label + "\""), std::string::npos)
            << messages[i];
    }
    EXPECT_EQ(messages.size(), 5u);
    EXPECT_TRUE(model.Locations[5].Usable);
    // The current place is off the earth: the first usable one stands in for it.
    EXPECT_EQ(model.CurrentNumber, 6);
    EXPECT_EQ(model.Longitude, -180);
    EXPECT_EQ(model.Latitude, -90);
    // Chosen all the same, such a place gives no coordinates.
    model.SelectLocation(1);
    EXPECT_EQ(model.Longitude, 0);
    EXPECT_EQ(messages.size(), 5u); // told once
}

// The first label is not valid UTF-8 and is converted; the second already is UTF-8 and is kept
// byte for byte.
TEST_F(LocationsTest, LabelsAreUtf8WhateverTheFileHolds) {
    Load("[default]\nlocations=2\ncurrent=1\n[location 1]\nlabel=Z\xfcrich \x80\n"
         "[location 2]\nlabel=Z\xc3\xbcrich\n");
    EXPECT_EQ(model.Locations[0].Label, "Z\xc3\xbcrich \xe2\x82\xac"); // Windows-1252
    EXPECT_EQ(model.Locations[1].Label, "Z\xc3\xbcrich");              // UTF-8 as it is
    EXPECT_EQ(model.CurrentLabel, "Z\xc3\xbcrich \xe2\x82\xac");
    // Cut to 50 characters, not bytes.
    Load("[default]\nlocations=1\n[location 1]\nlabel=" + std::string(60, '\xe9') + "\n");
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "\xc3\xa9";
    EXPECT_EQ(model.Locations[0].Label, fifty);
}

TEST_F(LocationsTest, SelectLocationReadsThePlaceFromTheFileAndRaisesTheEvent) {
    Load(ThreePlaces);
    TstLocationModel* raised = nullptr;
    model.OnLocationChange = [&](TstLocationModel& m) { raised = &m; };
    // The current place is read from the file, not from the list.
    IniWriteString(file, "location 3", "label", "Sydney Harbour");
    model.SelectLocation(3);
    EXPECT_EQ(raised, &model);
    EXPECT_EQ(model.CurrentLabel, "Sydney Harbour");
    EXPECT_EQ(model.Locations[2].Label, "Sydney");
    EXPECT_DOUBLE_EQ(model.Latitude, -33.8679);
    EXPECT_EQ(zones->CurrentKey, "AUS");
    // Selecting also records the new current number in the file.
    EXPECT_EQ(Read("default", "current"), "3");
}

// Deleting place 2 renames "location 3" to "location 2" with all its keys and writes the count 2.
// The current place falls back to number 1, London.
TEST_F(LocationsTest, DeletingTheSecondOfThreeMovesTheThirdDown) {
    Load(ThreePlaces);
    model.SelectLocation(2);
    model.DeleteLocation();
    EXPECT_EQ(Sections(), (std::vector<std::string>{"default", "location 1", "location 2"}));
    EXPECT_EQ(Read("location 2", "label"), "Sydney");
    EXPECT_EQ(Read("location 2", "zone"), "AUS");
    EXPECT_EQ(Read("location 2", "selected"), "no");
    EXPECT_EQ(Read("location 1", "label"), "London");
    EXPECT_EQ(Read("default", "locations"), "2");
    EXPECT_EQ(Read("default", "current"), "1");
    EXPECT_EQ(model.CurrentNumber, 1);
    EXPECT_EQ(model.CurrentLabel, "London");
    ASSERT_EQ(model.Locations.size(), 2u);
    EXPECT_EQ(model.Locations[1].Label, "Sydney");
    EXPECT_EQ(changes, 2); // the selection of place 2 and the one after the deletion
}

// Deleting place 1 moves both later places up one. Then, in the two-place list, deleting place 2
// leaves one section and current stays 1.
TEST_F(LocationsTest, DeletingTheFirstOrTheLastPlace) {
    Load(ThreePlaces);
    model.SelectLocation(1);
    model.DeleteLocation();
    EXPECT_EQ(Read("location 1", "label"), "Paris");
    EXPECT_EQ(Read("location 2", "label"), "Sydney");
    EXPECT_EQ(model.CurrentNumber, 1);
    EXPECT_EQ(model.CurrentLabel, "Paris");

    model.SelectLocation(2);
    model.DeleteLocation();
    EXPECT_EQ(Sections(), (std::vector<std::string>{"default", "location 1"}));
    EXPECT_EQ(model.CurrentNumber, 1);
    EXPECT_EQ(Read("default", "locations"), "1");
}

// A list of one place is never emptied. A current number beyond the list, such as 7, also makes
// the deletion do nothing. Whole file texts are compared, so not even a rewrite may happen.
TEST_F(LocationsTest, DeletingDoesNothingWithOnePlaceOrNoCurrentPlaceOfTheList) {
    Load("[default]\nlocations=1\ncurrent=1\n\n[location 1]\nlabel=Only\n");
    const std::string before = ReadText(file);
    model.DeleteLocation();
    EXPECT_EQ(ReadText(file), before);
    EXPECT_EQ(model.Locations.size(), 1u);

    Load(ThreePlaces);
    model.SelectLocation(7); // a number outside the list
    const std::string three = ReadText(file);
    model.DeleteLocation();
    EXPECT_EQ(ReadText(file), three);
    EXPECT_EQ(model.Locations.size(), 3u);
}

// A new place gets number size()+1, becomes current, takes the translated new-place label, zone
// "UNK", 0,0, selected and placement 0. Coordinates go to the file with six decimals.
TEST_F(LocationsTest, AddingAPlace) {
    Load(ThreePlaces);
    const int n = model.AddLocation();
    EXPECT_EQ(n, 4);
    EXPECT_EQ(model.CurrentNumber, 4);
    EXPECT_EQ(model.CurrentLabel, Translate(Word::NewPlace));
    EXPECT_EQ(zones->CurrentKey, "UNK");
    EXPECT_EQ(model.Latitude, 0);
    EXPECT_EQ(model.Longitude, 0);
    ASSERT_EQ(model.Locations.size(), 4u);
    const Location& added = model.Locations[3];
    EXPECT_EQ(added.Label, Translate(Word::NewPlace));
    EXPECT_EQ(added.Zone, "UNK");
    EXPECT_TRUE(added.Selected);
    EXPECT_EQ(added.Justify, 0);
    EXPECT_EQ(Read("default", "locations"), "4");
    EXPECT_EQ(Read("default", "current"), "4");
    EXPECT_EQ(Read("location 4", "long"), "0.000000");
    EXPECT_EQ(Read("location 4", "lat"), "0.000000");
    EXPECT_EQ(Read("location 4", "zone"), "UNK");
    EXPECT_EQ(Read("location 4", "selected"), "yes");
    EXPECT_EQ(Read("location 4", "justify"), "0");
    EXPECT_EQ(changes, 1);

    // A reload gives the same list.
    TstLocationModel again;
    // A fresh model, with no zone table set, reads back all four places.
    again.LoadLocations(file);
    ASSERT_EQ(again.Locations.size(), 4u);
    EXPECT_EQ(again.Locations[3].Label, Translate(Word::NewPlace));
}

// Before each case the key is reset to 1.000000, so a refused text leaves exactly that. Accepted
// texts include a decimal comma, surrounding spaces and the exact bounds. Refused ones include an
// empty text, letters, out-of-range values and 1e400, which overflows a double.
TEST_F(LocationsTest, TypedCoordinatesOutsideTheirRangeOrNotNumbersAreIgnored) {
    Load(ThreePlaces);
    struct Case {
        bool longitude;
        std::string text;
        bool taken;
        std::string written;
    };
    const std::vector<Case> cases = {
        {true, "200", false, ""},
        {true, "abc", false, ""},
        {true, "", false, ""},
        {true, "-180", true, "-180.000000"},
        {true, "12.5", true, "12.500000"},
        {true, "12,5", true, "12.500000"},
        {true, "1e400", false, ""},
        {false, "91", false, ""},
        {false, "-90", true, "-90.000000"},
        {false, " 45.25 ", true, "45.250000"},
    };
    for (const Case& c : cases) {
        const char* key = c.longitude ? "long" : "lat";
        IniWriteString(file, "location 2", key, "1.000000");
        const bool taken = c.longitude ? model.SetLongitudeText(c.text) : model.SetLatitudeText(c.text);
        EXPECT_EQ(taken, c.taken) << c.text;
        EXPECT_EQ(Read("location 2", key), c.taken ? c.written : "1.000000") << c.text;
    }
    // The last accepted longitude was "12,5" and the last accepted latitude " 45.25 ".
    EXPECT_DOUBLE_EQ(model.Longitude, 12.5);
    EXPECT_DOUBLE_EQ(model.Latitude, 45.25);
}

// Before SetListsReady, edits reach the file but the list entry keeps its loaded values. After the
// first edit that follows SetListsReady, the entry holds all four values, the earlier ones
// included.
TEST_F(LocationsTest, EditsReachTheListOnlyOnceTheListsAreReady) {
    Load(ThreePlaces);
    model.SelectLocation(2);
    model.SetLongitudeText("3.5");
    model.SetZone("GMT");
    model.SetJustify(1);
    EXPECT_DOUBLE_EQ(model.Locations[1].Longitude, 2.3488); // the list waits for the lists to be ready
    EXPECT_EQ(model.Locations[1].Zone, "CENTR");
    EXPECT_EQ(Read("location 2", "zone"), "GMT");
    EXPECT_EQ(Read("location 2", "justify"), "1");

    model.SetListsReady();
    model.SetLatitudeText("50");
    const Location& paris = model.Locations[1];
    EXPECT_DOUBLE_EQ(paris.Longitude, 3.5);
    EXPECT_DOUBLE_EQ(paris.Latitude, 50);
    EXPECT_EQ(paris.Zone, "GMT");
    EXPECT_EQ(paris.Justify, 1);

    // A zone key longer than 5 characters is cut in the list and kept whole in the file.
    model.SetZone("CENTRAL");
    EXPECT_EQ(paris.Zone, "CENTR");
    EXPECT_EQ(Read("location 2", "zone"), "CENTRAL");
}

// Four accepted edits raise four events: two numeric coordinates, one typed longitude and one
// zone.
TEST_F(LocationsTest, AcceptedCoordinatesAndZonesReachTheListAndRaiseTheChangeEvent) {
    Load(ThreePlaces);
    model.SetListsReady();
    // The degree dialog's values, typed values and a zone each store the edit and tell the holder, so
    // that the map's dot and the rise, set and Kiblah texts follow.
    EXPECT_TRUE(model.SetLongitude(-0.1275));
    EXPECT_TRUE(model.SetLatitude(51.5));
    EXPECT_EQ(Read("location 2", "long"), "-0.127500");
    EXPECT_EQ(Read("location 2", "lat"), "51.500000");
    EXPECT_DOUBLE_EQ(model.Longitude, -0.1275);
    EXPECT_DOUBLE_EQ(model.Locations[1].Longitude, -0.1275);
    EXPECT_DOUBLE_EQ(model.Locations[1].Latitude, 51.5);
    EXPECT_DOUBLE_EQ(AstroState.Latitude, 51.5 * RadiansPerDegree);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(model.SetLongitudeText("2,5")); // a decimal comma; the file gets a point
    EXPECT_EQ(Read("location 2", "long"), "2.500000");
    EXPECT_TRUE(model.SetZone("GMT"));
    EXPECT_EQ(model.Locations[1].Zone, "GMT");
    EXPECT_EQ(changes, 4);
    // Placement and selection leave the place where it is.
    model.SetJustify(1);
    model.SetSelected(1, false);
    EXPECT_EQ(changes, 4);
    // Out of range, nothing is taken and nothing raised.
    EXPECT_FALSE(model.SetLatitude(90.25));
    EXPECT_FALSE(model.SetLongitude(std::nan("")));
    EXPECT_EQ(Read("location 2", "lat"), "51.500000");
    EXPECT_EQ(changes, 4);
}

TEST_F(LocationsTest, LabelAndSelectionEdits) {
    Load(ThreePlaces);
    // The file and CurrentLabel keep all 60 characters; only the list copy is cut to 50.
    const std::string longLabel(60, 'x');
    model.SetCurrentLabel(longLabel);
    EXPECT_EQ(model.CurrentLabel, longLabel);
    EXPECT_EQ(model.Locations[1].Label, std::string(50, 'x'));
    EXPECT_EQ(Read("location 2", "label"), longLabel);

    model.SetSelected(3, true);
    EXPECT_TRUE(model.Locations[2].Selected);
    EXPECT_EQ(Read("location 3", "selected"), "yes");
    model.SetSelected(9, true); // outside the list: nothing
    EXPECT_EQ(Read("location 9", "selected"), "none");

    // Each place's list flag and its file key change together.
    model.SelectAll(false);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(model.Locations[static_cast<std::size_t>(n) - 1].Selected);
        EXPECT_EQ(Read("location " + std::to_string(n), "selected"), "no");
    }
}

// How many times the file was written whole (renamed into place) while the action ran.
int WritesOf(const std::string& file, const std::function<void()>& action) {
    const std::filesystem::path path(file);
    // Non-blocking, so once the queued events are drained, read fails and ends the loop instead of
    // waiting.
    const int fd = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(fd, path.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    action();
    int writes = 0;
    // Aligned for inotify_event so that records can be read in place from the buffer.
    alignas(inotify_event) char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // Events for other files in the folder, and records with no name, are skipped.
            if (event->len > 0 && path.filename() == event->name) ++writes;
            // Each record is a fixed header followed by len bytes of name, so the next record
            // starts right after them.
            p += sizeof(inotify_event) + event->len;
        }
    }
    close(fd);
    return writes;
}

// Writes count sections P1 to Pn, all unselected in zone GMT. The stated count and the current
// number are written as given, so tests can overstate them. The leading comment line lets a test
// check that the file's first line survives writes.
std::string ManyPlaces(int count, int stated, int current) {
    std::string text = "; the user's own comment\n[default]\nlocations=" + std::to_string(stated) +
                       "\ncurrent=" + std::to_string(current) + "\n";
    for (int n = 1; n <= count; ++n)
        text += "[location " + std::to_string(n) + "]\nlabel=P" + std::to_string(n) +
                "\nzone=GMT\nlong=1\nlat=2\nselected=no\n";
    return text;
}

// There are 84 sections against a stated 9999, so the list holds 84 and current 5000 is clamped to
// 84. Problems holds the count's problem first, then the current number's, and the same texts went
// to messages.
TEST_F(LocationsTest, LoadingClampsTheCountToTheSectionsAndTheCurrentNumberToTheList) {
    Load(ManyPlaces(84, 9999, 5000));
    EXPECT_EQ(model.Locations.size(), 84u);
    EXPECT_EQ(model.CurrentNumber, 84);
    ASSERT_EQ(model.Problems.size(), 2u);
    EXPECT_NE(model.Problems[0].find("9999"), std::string::npos) << model.Problems[0];
    EXPECT_NE(model.Problems[1].find("5000"), std::string::npos) << model.Problems[1];
    EXPECT_EQ(messages, model.Problems);
    // Select all writes the 84 places and invents no others.
    model.SelectAll(true);
    // The default section plus the 84 place sections.
    EXPECT_EQ(Sections().size(), 85u);
    EXPECT_EQ(Read("location 84", "selected"), "yes");
    // A gap ends the list; a current number below 1 becomes 1.
    Load(ManyPlaces(3, 5, 0) + "[location 5]\nlabel=Beyond\n");
    EXPECT_EQ(model.Locations.size(), 3u);
    EXPECT_EQ(model.CurrentNumber, 1);
    // A placement code of a damaged file draws as centred below.
    EXPECT_EQ(DrawnJustify(7), 0);
    EXPECT_EQ(DrawnJustify(12), 12);
}

TEST_F(LocationsTest, EveryUserActionIsOneWriteOfTheFile) {
    Load(ManyPlaces(84, 84, 1));
    model.SetListsReady();
    std::vector<bool> selection(84, false);
    // Indices 3 and 80 are places 4 and 81.
    selection[3] = selection[80] = true;
    const struct {
        const char* action;
        std::function<void()> run;
    } actions[] = {
        {"selection of every place", [&] { model.SetSelections(selection); }},
        {"select all", [&] { model.SelectAll(true); }},
        {"select none", [&] { model.SelectAll(false); }},
        {"label", [&] { model.SetCurrentLabel("Home"); }},
        {"longitude", [&] { model.SetLongitudeText("12.5"); }},
        {"zone", [&] { model.SetZone("AUS"); }},
        {"placement", [&] { model.SetJustify(12); }},
        {"add", [&] { model.AddLocation(); }},
        {"delete",
         [&] {
             model.SelectLocation(3);
             model.DeleteLocation();
         }},
    };
    // All actions run in order on one model. The delete case counts 2 because its SelectLocation
    // also writes the current number. Afterwards add and delete leave 84 places, and place 4 holds
    // the old place 5's "no".
    for (const auto& a : actions)
        EXPECT_EQ(WritesOf(file, a.run), std::string(a.action) == "delete" ? 2 : 1) << a.action;
    EXPECT_EQ(Read("location 4", "selected"), "no");
    EXPECT_EQ(Read("default", "locations"), "84");
    // The file keeps the user's comment.
    EXPECT_EQ(ReadText(file).rfind("; the user's own comment\n", 0), 0u);
}

// Each of six different actions fails, yet only one message appears, and the model's values and
// change count stay as loaded.
TEST_F(LocationsTest, AFailedWriteIsToldOnceAndChangesNothing) {
    Load(ThreePlaces);
    model.SetListsReady();
    // Moving the folder away makes every write fail until it is moved back.
    const std::string away = Path("away");
    std::filesystem::rename(data, away); // the file's folder is gone: no write can succeed
    messages.clear();
    EXPECT_FALSE(model.SetLongitudeText("10"));
    EXPECT_FALSE(model.SetSelected(3, true));
    EXPECT_FALSE(model.SelectAll(true));
    EXPECT_FALSE(model.SetCurrentLabel("Lutetia"));
    EXPECT_EQ(model.AddLocation(), 0);
    EXPECT_FALSE(model.DeleteLocation());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(model.Longitude, 2.3488);
    EXPECT_FALSE(model.Locations[2].Selected);
    EXPECT_EQ(model.CurrentLabel, "Paris");
    EXPECT_EQ(model.Locations.size(), 3u);
    EXPECT_EQ(changes, 0);
    // Once a write succeeds again, the next failure is told again.
    std::filesystem::rename(away, data);
    EXPECT_TRUE(model.SetLongitudeText("10"));
    std::filesystem::rename(data, away);
    EXPECT_FALSE(model.SetLatitudeText("10"));
    EXPECT_EQ(messages.size(), 2u);
    std::filesystem::rename(away, data);
}

// Labels are taken whole: " // x" is kept, and the text "none" is a real label. An empty or blank
// label is refused and the file keeps the old one.
TEST_F(LocationsTest, LabelsAreReadAsWrittenAndAnEmptyLabelIsRefused) {
    Load("[default]\nlocations=2\ncurrent=1\n[location 1]\nlabel=Cape Town // x\nzone=GMT\n"
         "[location 2]\nlabel=none\nzone=GMT\n");
    EXPECT_EQ(model.CurrentLabel, "Cape Town // x");
    EXPECT_EQ(model.Locations[0].Label, "Cape Town // x");
    model.SelectLocation(2);
    EXPECT_EQ(model.CurrentLabel, "none");
    for (const char* empty : {"", "   "}) {
        EXPECT_FALSE(model.SetCurrentLabel(empty));
        EXPECT_EQ(Read("location 2", "label"), "none");
    }
    // A label with characters beyond Windows-1252 goes to the file as UTF-8 and comes back the same.
    EXPECT_TRUE(model.SetCurrentLabel("\xE6\x9D\xB1\xE4\xBA\xAC Tokyo"));
    // Selecting away and back rereads the label from the file, so the match shows the UTF-8 text
    // survived a round trip.
    model.SelectLocation(1);
    model.SelectLocation(2);
    EXPECT_EQ(model.CurrentLabel, "\xE6\x9D\xB1\xE4\xBA\xAC Tokyo");
}

// AddPlace writes every field of the given Location, even a zone key the table lacks, and makes
// the new place current.
TEST_F(LocationsTest, PlacesAddedEditedAndDeletedByNumber) {
    Load(ThreePlaces);
    Location tokyo;
    tokyo.Label = "Tokyo";
    tokyo.Latitude = 35.6895;
    tokyo.Longitude = 139.6917;
    tokyo.Zone = "JAPAN";
    tokyo.Justify = 10;
    tokyo.Selected = false;
    EXPECT_EQ(model.AddPlace(tokyo), 4);
    EXPECT_EQ(model.CurrentNumber, 4);
    EXPECT_EQ(Read("location 4", "zone"), "JAPAN");
    EXPECT_EQ(Read("location 4", "selected"), "no");
    EXPECT_EQ(Read("location 4", "justify"), "10");
    // Deleting a place before the current one keeps the same place current.
    EXPECT_TRUE(model.DeletePlace(1));
    EXPECT_EQ(model.CurrentNumber, 3);
    EXPECT_EQ(model.CurrentLabel, "Tokyo");
    EXPECT_EQ(Read("default", "current"), "3");
    // An edit of the current place shows it again; an edit off the earth is refused.
    tokyo.Label = "Edo";
    EXPECT_TRUE(model.EditPlace(3, tokyo));
    EXPECT_EQ(model.CurrentLabel, "Edo");
    // A latitude of 95 is off the earth, so the edit is refused and the file keeps 35.689500.
    tokyo.Latitude = 95;
    EXPECT_FALSE(model.EditPlace(3, tokyo));
    EXPECT_EQ(Read("location 3", "lat"), "35.689500");
}

// ReloadIfChanged reloads only after a change it did not make itself. A reload raises Revision,
// and the next call sees nothing new.
TEST_F(LocationsTest, AnotherProgramsChangeIsReadAgain) {
    Load(ThreePlaces);
    EXPECT_FALSE(model.ReloadIfChanged());
    const int revision = model.Revision;
    IniWriteString(file, "location 2", "label", "Paris Nord"); // as another process would
    EXPECT_TRUE(model.ReloadIfChanged());
    EXPECT_EQ(model.Locations[1].Label, "Paris Nord");
    EXPECT_EQ(model.CurrentLabel, "Paris Nord");
    EXPECT_GT(model.Revision, revision);
    EXPECT_FALSE(model.ReloadIfChanged());
    model.SetJustify(0); // its own writes are no change from outside
    EXPECT_FALSE(model.ReloadIfChanged());
}

// With a contact card and the place list in the data folder, LoadSettingsFiles picks the ini file.
// Selecting and selecting all then leave the card untouched.
TEST_F(LocationsTest, AVCardInTheDataFolderIsNoPlaceListAndIsNeverWritten) {
    const std::string card = data + "ann.vcf";
    WriteText(card, "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n");
    WriteText(file, ThreePlaces);
    TsettingsRecord record;
    record.LoadSettingsFiles(file);
    EXPECT_EQ(record.LocationsFile, file);
    model.LoadLocations(record.LocationsSource());
    model.SelectLocation(3);
    model.SelectAll(true);
    EXPECT_EQ(ReadText(card), "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n");
    // A ".vcf" place list (it has the section "default") is still chosen.
    const std::string list = data + "places.vcf";
    // A ".vcf" file holding the section "default" is chosen over the ini file already in use.
    WriteText(list, ThreePlaces);
    record.LoadSettingsFiles(file);
    EXPECT_EQ(record.LocationsFile, list);
}

} // namespace
