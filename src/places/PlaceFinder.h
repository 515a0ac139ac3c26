// The place finder's table of cities (data/cities.tsv.gz) and its search by name: word prefixes, blind to
// letter case and accents, optionally within a country.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A city of the table.
struct City {
    std::string Name;     // UTF-8
    std::string Country;  // ISO 3166-1 alpha-2 code, upper case
    std::string Admin;    // first-level division code of the country ("CA", "11"); may be empty
    double Latitude = 0;  // degrees, north positive
    double Longitude = 0; // degrees, east positive
    std::int64_t Population = 0;
};

// The finder's table: the cities and the country names. Read whole from the gzip file once.
class CityTable {
public:
    // Reads "cities.tsv.gz" (one city a line: name, country, admin, lat, lon, population, tab-separated)
    // and "countries.tsv" (code, name) of the folder. False with a message when the cities cannot be read;
    // damaged lines are skipped and counted.
    bool Load(const std::string& folder, std::string& error);
    // Reads the cities from a gzip file alone (no country names).
    bool LoadCities(const std::string& gzipFile, std::string& error);

    const std::vector<City>& Cities() const { return cities; }
    std::size_t SkippedLines() const { return skipped; }
    // The country's English name, the code itself when unknown.
    std::string CountryName(const std::string& code) const;

    // Up to limit cities matching the text: each word typed begins a word of the name, in order ("new yo"
    // finds "New York"), letters compared without case and accents. "NAME, COUNTRY" keeps the cities of a
    // country given by its code or the beginning of its name. Names equal to the text come first, then by
    // population. Fewer than 2 characters of name: nothing.
    std::vector<const City*> Search(const std::string& text, std::size_t limit = 50) const;
    // The same with the country given apart (a code or the beginning of a name; empty for any).
    std::vector<const City*> Search(const std::string& name, const std::string& country,
                                    std::size_t limit = 50) const;

private:
    std::vector<City> cities;
    std::vector<std::string> folded; // each city's name folded for the search
    std::map<std::string, std::string> countries;
    std::size_t skipped = 0;
};

// Text folded for the finder: lower case, accents and other marks removed, blanks collapsed.
std::string FoldForSearch(const std::string& utf8);

// The file names in a data folder.
inline constexpr const char* CitiesFileName = "cities.tsv.gz";
inline constexpr const char* CountriesFileName = "countries.tsv";

// The folder the finder reads its table from: the user's data folder when it holds the table, else the
// shipped data.
std::string CitiesFolder();
// The table of CitiesFolder, read at the first call and kept for the run; null with the message when it
// cannot be read.
const CityTable* SharedCityTable(std::string& error);
