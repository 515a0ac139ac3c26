// Drawing helpers shared by the views: circles that stay drawable at very large coordinates.
#pragma once

#include "graphics/Canvas.h"

// The circle in the box (left, top, right, bottom): the canvas's own ellipse while
// |left| + |top| + |right| + |bottom| is at most 24999, otherwise a filled polygon of n + 1 points
// (n = round(r / 1.5), at least 8, r = (right - left) / 2) round the box's centre. Both axes use r, so
// callers pass a square box.
void DrawCircleSafe(Canvas& device, int left, int top, int right, int bottom);

// The polygon DrawCircleSafe draws above the limit.
std::vector<QPoint> CirclePolygon(int left, int top, int right, int bottom);
