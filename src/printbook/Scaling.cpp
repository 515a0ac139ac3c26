// Interface scaling: pixel sizes and font heights designed at a reference size, scaled by UiScale.
#include "printbook/Scaling.h"

#include "foundation/UiLocale.h"

#include <cmath>

std::string UiFontName = "Arial";

int Scaled(double x) {
    return static_cast<int>(RoundHalfEven(x * UiScale));
}

int ButtonSize() {
    return Scaled(16);
}

int RowSize() {
    return Scaled(25);
}

int ScaledFontHeight(double h) {
    return ScaledFontHeight(h, ScreenDpi());
}

int ScaledFontHeight(double h, int screenDpi) {
    double a = std::fabs(h * UiScale * 96 / (screenDpi > 0 ? screenDpi : 96));
    if (UiScale > 1) a = a * 0.9;
    if (a < 11) a = 11;
    const double whole = std::trunc(a);
    const int result = static_cast<int>(whole) + (a - whole > 0.2 ? 1 : 0);
    return h < 0 ? -result : result;
}
