// Drawing helpers shared by the views: circles that stay drawable at very large coordinates.
#include "graphics/DrawHelpers.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

std::vector<QPoint> CirclePolygon(int left, int top, int right, int bottom) {
    const double r = (right - left) / 2.0;
    // A radius of 150 gives n = 100 segments of about 1.5 units each, and any radius below 12
    // stays at the minimum of 8.
    const int n = std::max(8, int(std::nearbyint(r / 1.5)));
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    std::vector<QPoint> points;
    points.reserve(std::size_t(n) + 1);
    // The loop runs i up to n inclusive, so the last point lands on the first and the outline
    // closes. Angle 0 gives (cx, cy + r).
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.emplace_back(int(std::nearbyint(std::sin(a) * r + cx)),
                            int(std::nearbyint(std::cos(a) * r + cy)));
    }
    return points;
}

void DrawCircleSafe(Canvas& device, int left, int top, int right, int bottom) {
    // Each coordinate is widened before taking its absolute value and summed in long long, so
    // INT_MIN or four large values cannot overflow the test.
    const long long sum = std::llabs(left) + std::llabs(top) + std::llabs(right) + std::llabs(bottom);
    if (sum <= 24999) {
        device.Ellipse(left, top, right, bottom);
        return;
    }
    device.Polygon(CirclePolygon(left, top, right, bottom));
}
