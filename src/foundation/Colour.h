// Colours as the drawing layer and the settings files hold them: one number per colour, and the named
// colours the program draws with.
#pragma once

#include <cstdint>

// Colours are red + 256 * green + 65536 * blue; -1 means no colour.
using Colour = std::int32_t;

// The colour of three channels, each 0 to 255.
constexpr Colour Rgb(int red, int green, int blue) {
    return red | (green << 8) | (blue << 16);
}

// The named colours that recur in the views, the settings and the interface palette.
namespace Colours {
inline constexpr Colour Black = Rgb(0, 0, 0);
inline constexpr Colour White = Rgb(255, 255, 255);
inline constexpr Colour Red = Rgb(255, 0, 0);
inline constexpr Colour Green = Rgb(0, 255, 0);
inline constexpr Colour Blue = Rgb(0, 0, 255);
inline constexpr Colour Yellow = Rgb(255, 255, 0);
inline constexpr Colour Cyan = Rgb(0, 255, 255);
inline constexpr Colour Navy = Rgb(0, 0, 128);
inline constexpr Colour Olive = Rgb(128, 128, 0);
inline constexpr Colour DarkGreen = Rgb(0, 128, 0);
inline constexpr Colour DarkGrey = Rgb(64, 64, 64);
inline constexpr Colour Grey = Rgb(128, 128, 128);
inline constexpr Colour Silver = Rgb(192, 192, 192);
inline constexpr Colour PanelGrey = Rgb(220, 220, 220);
inline constexpr Colour ButtonFace = Rgb(240, 240, 240);
inline constexpr Colour SkyBlue = Rgb(128, 192, 255);
inline constexpr Colour NightBlue = Rgb(0, 64, 128);  // the sky and the map's night shadow after dusk
inline constexpr Colour MoonShade = Rgb(96, 96, 160); // the dots of the moon's shade on the map
} // namespace Colours
