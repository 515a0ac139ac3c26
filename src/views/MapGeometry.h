// The world map's geometry and drawing basics shared by its layers: rounding, map points, the map's clip,
// the map font.
#pragma once

#include "graphics/Canvas.h"

#include <QPoint>
#include <QRect>
#include <string>

// Every map layer takes the map rectangle R (logical units of the canvas; RectFromEdges(left, top, right,
// bottom)); W = right - left, the map is W / 2 high measured up from R's bottom edge, longitude -180 at the
// left edge, latitude +90 at the top, W / 360 units to a degree on both axes.

// Round to the nearest integer, halves to the even neighbour.
int RoundEven(double x);

// The point of a map position (degrees).
QPoint MapPoint(const QRect& r, double longitude, double latitude);

// Clips drawing to the map area: from (left, bottom - Round(180 s)) to (left + Round(360 s), bottom).
void ClipToMap(Canvas& canvas, const QRect& r);

// A font of a character height in pixels in the face (the face cut before a " [" part).
Font MapFont(const std::string& faceName, int heightPixels);
