// What the three pictures of the bottom panel (the title strip, the sun and moon panel, the clock face)
// share: the screen they are measured against, the page height of the recorded pages, font sizes by screen,
// colour mixing and the small JSON writer of their numbers.
#pragma once

#include "foundation/Colour.h"

#include <QSize>
#include <string>
#include <vector>

// The screen the panel's pages are measured against: its size in pixels and its pixel aspect (the width
// of a pixel over its height, 1 for square pixels).
struct PanelScreen {
    int Width = 1920;
    int Height = 1080;
    double PixelAspect = 1;

    bool operator==(const PanelScreen&) const = default;

    // The primary screen (1920 x 1080 with square pixels without one).
    static PanelScreen Primary();
};

// The nominal height in pixels of the bottom panel that the recorded pages are laid out for: the
// settings holder's lower panel height, but never less than 175/600 of the screen height, so that the
// page is at least 175 mm high and every line of the title fits on it whatever the screen's proportions.
int PanelPageHeightPx(const PanelScreen& screen);
// The page height in whole millimetres: Round(T x 600 / screen height).
int PanelPageHeightMm(const PanelScreen& screen);

// A font size (points) for the screen: the size itself on a screen exactly 800 pixels wide, else 85 per
// cent of it, rounded half to even.
int ScreenFontSize(int points, int screenWidth);

// Per channel Round(c1 + (c2 - c1) x p / 100), p limited to 0-100.
Colour MixColour(Colour c1, Colour c2, double percent);
// Black when the mean of the colour's red, green and blue is 128 or more, else white.
Colour ContrastColour(Colour background);

class JsonWriter;
// A colour in the pictures' JSON: [r,g,b].
void WriteColourJson(JsonWriter& json, Colour colour);

// The maker's web address (the title's maker line and the about box).
inline constexpr const char* MakerWebAddress = "https://qor.example/vantor";
