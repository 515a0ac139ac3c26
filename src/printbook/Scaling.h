// Interface scaling: pixel sizes and font heights designed at a reference size, scaled by UiScale.
#pragma once

#include "foundation/Utilities.h" // UiScale

#include <string>

// The interface font's name, "Arial" at start.
extern std::string UiFontName;

// round (x * UiScale), halves to the even neighbour.
int Scaled(double x);
int ButtonSize(); // Scaled (16)
int RowSize();    // Scaled (25)
// A font height in pixels scaled for the interface, on the primary screen or at a given
// resolution (dots per inch); negative heights stay negative and mean the character height
// without leading. Never smaller than 11 in magnitude.
int ScaledFontHeight(double h);
int ScaledFontHeight(double h, int screenDpi);
