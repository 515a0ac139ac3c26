// The world map's hour strip: the one-hour bands along the top with the dates either side of midnight, the
// five small clocks of mean solar time near the bottom and the universal time.
#pragma once

#include "astro/Calendar.h"
#include "foundation/Colour.h"
#include "graphics/Canvas.h"

#include <QRect>
#include <array>
#include <functional>
#include <string>

// What the strip is drawn with.
struct TimeStripStyle {
    std::string FontName = "Arial";
    bool DeepColours = false;            // navy clock faces instead of sky blue
    std::array<Colour, 5> HourColours{}; // the bands' colours by local hour
    std::string Morning, Afternoon;      // the words either side of the noon line
};

// The strip in the Round(W / 30) pixels above R, the five clocks near R's bottom and the universal time.
void DrawTimeStripIn(Canvas& canvas, const QRect& r, const SYSTEMTIME& universal,
                     const TimeStripStyle& style);

// A small analogue clock of radius `radius` centred at (cx, cy) showing the hours `hours` (0 to 12): the
// face with the current brush and pen, twelve ticks in tickPen, the minute and hour hands in handPen.
void DrawSmallClock(Canvas& canvas, int cx, int cy, int radius, double hours, const Pen& tickPen,
                    const Pen& handPen);
