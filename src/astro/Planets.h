// The planets: place of any of the seven planets from 1980 mean elements; horizon place of a fixed star.
#pragma once

#include <array>
#include <string_view>

// Orbital elements of a planet at the 1980 epoch.
struct PlanetElements {
    std::string_view Name;
    double NodeLongitude;       // degrees, longitude of the ascending node
    double Inclination;         // degrees
    double SemiMajorAxis;       // astronomical units
    double Eccentricity;        //
    double PerihelionLongitude; // degrees
    double EpochLongitude;      // degrees, mean longitude at the epoch
    double PeriodYears;         // tropical years
};

inline constexpr std::array<PlanetElements, 7> PlanetTable = {{
    {"mercury", 48.0941733, 7.0043579, 0.3870986, 0.2056306, 77.1442128, 231.2973, 0.24085},
    {"venus", 76.4997524, 3.394435, 0.7233316, 0.0067826, 131.2895792, 355.73352, 0.61521},
    {"mars", 49.4032001, 1.8498011, 1.5236883, 0.0933865, 335.6908166, 126.30783, 1.88089},
    {"jupiter", 100.2520175, 1.3041819, 5.202561, 0.0484658, 14.0095493, 146.966365, 11.86224},
    {"saturn", 113.4888341, 2.4893741, 9.554747, 0.0556155, 92.6653974, 165.322242, 29.45771},
    {"uranus", 73.8768642, 0.7729895, 19.21814, 0.0463232, 172.7363288, 228.0708551, 84.01247},
    {"neptune", 131.5606494, 1.7716017, 30.10957, 0.0090021, 47.8672148, 260.3578998, 164.76558},
}};

struct TAstroState;

// Computes the planet: Altitude, Azimuth (degrees), PlanetDistance (metres) and the Body fields.
void ComputePlanet(TAstroState& state, const PlanetElements& planet);
// The same for a planet of PlanetTable named in any letter case. An unknown name does nothing.
void ComputePlanet(TAstroState& state, std::string_view name);
void ComputePlanet(std::string_view name);
// Altitude and Azimuth (degrees) of a fixed point of the sky at declination (degrees) and right ascension
// (hours) for the observer and instant.
void HorizonFromEquatorial(TAstroState& state, double declinationDegrees, double rightAscensionHours);
void HorizonFromEquatorial(double declinationDegrees, double rightAscensionHours);
