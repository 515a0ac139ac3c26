// The interface colours of the print-book controls (zoom control, page viewer, index tree, book viewer),
// taken from the program's interface palette.
#pragma once

#include "foundation/Colour.h"
#include "foundation/Utilities.h"

namespace BookColours {
inline Colour Background() {
    return Palette.midGrey;
} // around the sheet, the zoom track
inline Colour Shadow() {
    return Palette.darkGrey;
} // the sheet's shadow, sunken edges
inline Colour Line() {
    return Palette.navy;
} // margins, the zoom thumb, tree lines
inline Colour Tick() {
    return Palette.darkGrey;
} // the zoom track's ticks
inline Colour Hint() {
    return Palette.paleYellow;
} // the zoom offer
inline Colour Selection() {
    return Palette.selection;
} // the selected tree line
inline Colour Heading() {
    return Palette.paleCyan;
} // the band of heading rows
inline Colour Link() {
    return Palette.strongBlue;
} // index lines that lead to a page
inline Colour Control() {
    return Colours::White;
} // the tree's own colour
} // namespace BookColours
