// Tests of the place finder's table (reading the gzip file, damaged input) and its search, of the zone a
// found point gets from the zone map, and of the shipped table.
#include "SettingsFixture.h"

#include "places/PlaceFinder.h"
#include "views/PlaceZone.h"

#include <zlib.h>

using namespace settings_test;

namespace {

class PlaceFinderTest : public SettingsFixture {
protected:
    // Writes the lines as a gzip file in the test's folder; gives its name.
    std::string Gzip(const std::string& name, const std::string& text) {
        const std::string file = Path(name);
        gzFile gz = gzopen(file.c_str(), "wb");
        gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
        gzclose(gz);
        return file;
    }
    static std::vector<std::string> Names(const std::vector<const City*>& found) {
        std::vector<std::string> names;
        for (const City* city : found) names.push_back(city->Name + "/" + city->Country);
        return names;
    }
};

const char* const Cities = "# name\tcountry\tadmin\tlat\tlon\tpopulation\n"
                           "Paris\tFR\t11\t48.85341\t2.3488\t2138551\n"
                           "Paris\tUS\tTX\t33.66094\t-95.55551\t24782\n"
                           "Paris\tUS\tTN\t36.302\t-88.32671\t10156\n"
                           "Parisot\tFR\t76\t44.26\t1.85\t6000\n"
                           "Villeparisis\tFR\t11\t48.94208\t2.61463\t26000\n"
                           "Cormeilles-en-Parisis\tFR\t11\t48.97\t2.2\t23000\n"
                           "Z\xc3\xbcrich\tCH\tZH\t47.36667\t8.55\t341730\n"
                           "New York City\tUS\tNY\t40.71427\t-74.00597\t8804190\n"
                           "York\tGB\tENG\t53.95763\t-1.08271\t153717\n"
                           "S\xc3\xa3o Paulo\tBR\t27\t-23.5475\t-46.63611\t10021295\n"
                           "\xc3\x85lesund\tNO\t15\t62.47225\t6.15492\t47772\n";

TEST_F(PlaceFinderTest, SearchFindsWordPrefixesBlindToCaseAndAccents) {
    const std::string file = Gzip("cities.tsv.gz", Cities);
    CityTable table;
    std::string error;
    ASSERT_TRUE(table.LoadCities(file, error)) << error;
    EXPECT_EQ(table.Cities().size(), 11u);
    EXPECT_EQ(table.SkippedLines(), 0u);
    const struct {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        // Exact names first, then by population; a word inside the name counts, a middle of a word not.
        {"paris", {"Paris/FR", "Paris/US", "Paris/US", "Cormeilles-en-Parisis/FR", "Parisot/FR"}},
        {"PARIS, us", {"Paris/US", "Paris/US"}},
        {"Paris, United", {"Paris/US", "Paris/US"}}, // the beginning of a country's name
        {"zurich", {"Z\xc3\xbcrich/CH"}},
        {"Z\xc3\xbcRICH", {"Z\xc3\xbcrich/CH"}},
        {"sao paulo", {"S\xc3\xa3o Paulo/BR"}},
        {"alesund", {"\xc3\x85lesund/NO"}},
        {"new yo", {"New York City/US"}},
        {"york", {"York/GB", "New York City/US"}},
        {"p", {}}, // fewer than 2 letters
        {"  ", {}},
        {"xq", {}},
    };
    table.Load(VANTOR_SOURCE_DATA_DIR, error); // the country names of the shipped folder
    ASSERT_TRUE(table.LoadCities(file, error));
    for (const auto& c : cases) EXPECT_EQ(Names(table.Search(c.text)), c.found) << c.text;
    EXPECT_EQ(table.Search("paris", 2).size(), 2u);
}

TEST_F(PlaceFinderTest, DamagedTablesAreToldAndDamagedLinesSkipped) {
    CityTable table;
    std::string error;
    EXPECT_FALSE(table.LoadCities(Path("missing.tsv.gz"), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    // Lines with a wrong field count, coordinates off the earth, a bad country or population are skipped.
    const std::string mixed = Gzip("mixed.tsv.gz", std::string("Good\tFR\t11\t10\t20\t5000\n"
                                                               "Short\tFR\t11\t10\n"
                                                               "North\tFR\t11\t91\t20\t5000\n"
                                                               "Wide\tFR\t11\t10\t181\t5000\n"
                                                               "Nan\tFR\t11\tnan\t20\t5000\n"
                                                               "Land\tFRA\t11\t10\t20\t5000\n"
                                                               "Many\tFR\t11\t10\t20\t-5\n"
                                                               "\tFR\t11\t10\t20\t5\n"));
    ASSERT_TRUE(table.LoadCities(mixed, error)) << error;
    EXPECT_EQ(table.Cities().size(), 1u);
    EXPECT_EQ(table.SkippedLines(), 7u);

    // Not gzip at all, cut short, or a folder.
    WriteText(Path("plain.tsv.gz"), "Paris\tFR\t11\t48\t2\t5\n");
    const std::string whole = ReadText(Gzip("whole.tsv.gz", Cities));
    WriteText(Path("cut.tsv.gz"), whole.substr(0, whole.size() / 2));
    std::filesystem::create_directories(Path("folder.tsv.gz"));
    for (const char* name : {"cut.tsv.gz", "folder.tsv.gz"}) {
        EXPECT_FALSE(table.LoadCities(Path(name), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // zlib reads a file without the gzip header as it is: one good line.
    EXPECT_TRUE(table.LoadCities(Path("plain.tsv.gz"), error));
}

TEST_F(PlaceFinderTest, TheShippedTableFindsTheWorldsCitiesWithTheirCountries) {
    CityTable table;
    std::string error;
    ASSERT_TRUE(table.Load(VANTOR_SOURCE_DATA_DIR, error)) << error;
    EXPECT_GT(table.Cities().size(), 40000u);
    EXPECT_EQ(table.SkippedLines(), 0u);
    const std::vector<const City*> paris = table.Search("Paris");
    ASSERT_FALSE(paris.empty());
    EXPECT_EQ(paris.front()->Country, "FR");
    EXPECT_EQ(table.CountryName("FR"), "France");
    EXPECT_EQ(table.CountryName("GB"), "United Kingdom");
    EXPECT_EQ(table.Search("a").size(), 0u);
    EXPECT_EQ(table.Search("san").size(), 50u);
    const std::vector<const City*> york = table.Search("new york");
    ASSERT_FALSE(york.empty());
    EXPECT_EQ(york.front()->Country, "US");
}

TEST_F(PlaceFinderTest, APointGetsTheZoneOfTheMapOrTheNearestWithinHalfADegree) {
    const struct {
        const char* what;
        double lat, lon;
        const char* zone;
        bool told;
    } cases[] = {
        {"London", 51.5085, -0.1257, "UK", false},
        {"Paris", 48.8534, 2.3488, "CET", false},
        {"Tokyo", 35.6895, 139.6917, "JPN", false},
        {"off Lisbon's coast", 38.70, -9.60, "UK", false}, // 0.1 to 0.3 degrees out at sea
        {"the middle of the Atlantic", 30, -40, "UNK", true},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(ZoneKeyAtPoint(c.lat, c.lon, message), c.zone) << c.what;
        EXPECT_EQ(!message.empty(), c.told) << c.what << ": " << message;
    }
}

} // namespace
