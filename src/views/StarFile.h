// The star file of the star sky: a UTF-8 CSV file with a header line and one star a line (right ascension
// and declination in degrees, visual magnitude, B-V colour index, name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Star {
    double RightAscensionDegrees = 0; // 0 to 360
    double DeclinationDegrees = 0;    // -90 to 90
    double Magnitude = 0;             // visual
    double ColourIndex = 0;           // B-V; 0.6 (a white-yellow star) where the file gives none
    std::string Name;                 // UTF-8; empty for most stars
};

struct StarCatalogue {
    std::vector<Star> Stars;
    std::size_t SkippedLines = 0; // lines that could not be read
    // One message about the skipped lines (empty when none was skipped).
    std::string Message;
};

// A star file larger than this is refused (the shipped one holds about 150 kB).
inline constexpr std::uint64_t MaxStarFileBytes = 32u * 1024 * 1024;

// Reads the star file. The header line must name the columns ra_deg, dec_deg, mag, bv, name in that order
// (more columns after them are ignored). A line whose numbers are missing, not numbers or out of range
// (right ascension 0 to 360, declination -90 to 90, magnitude -30 to 30, colour index -2 to 5) is skipped
// and counted; empty lines are ignored. False, with a message naming the file, when the file cannot be
// read, is not a regular file, is too large, or has the wrong header.
bool ReadStarFile(const std::string& fileName, StarCatalogue& catalogue, std::string& error);
// The same from the file's text (name for the messages).
bool ReadStarText(const std::string& text, const std::string& name, StarCatalogue& catalogue,
                  std::string& error);

// The star file the program shows: the settings' "stars" file when it names one that exists, else
// "stars.csv" of the data folder, else of the shipped data.
std::string DefaultStarsFile(const std::string& settingsStarsFile);
