// The owner-drawn tabs and list items of the calendar frame and the settings holder's tabs.
#pragma once

#include "graphics/Canvas.h"

#include <QString>

// A tab: the rectangle filled with the canvas's current brush; the active tab of an enabled control in the
// selection colour with strong blue text and a mid-grey line along its bottom edge (2 units up); a disabled
// control's text engraved (white, then mid grey one unit up and left); the text at (left + 4, top + 4).
void DrawTabItem(Canvas& canvas, const QString& text, const QRect& rect, bool active, bool enabled);
// A list item: selected in the selection colour with strong blue text, else light grey pen; disabled in
// mid grey on the disabled background; the text at (left + 1, top + 1).
void DrawListItem(Canvas& canvas, const QString& text, const QRect& rect, bool selected, bool enabled);

// The background of disabled list items.
inline constexpr Colour DisabledBackground = Rgb(236, 236, 236);
