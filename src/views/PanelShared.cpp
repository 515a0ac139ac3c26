// What the three pictures of the bottom panel share.
#include "views/PanelShared.h"

#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "settings/Setup.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>

PanelScreen PanelScreen::Primary() {
    PanelScreen screen;
    // The cast checks that a GUI application exists before primaryScreen is asked; otherwise, or
    // for a screen with no area, the defaults of 1920 x 1080 stay.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        if (const QScreen* primary = QGuiApplication::primaryScreen()) {
            const QSize size = primary->geometry().size();
            if (size.width() > 0 && size.height() > 0)
                screen.Width = size.width(), screen.Height = size.height();
        }
    screen.PixelAspect = ScreenPixelAspect();
    return screen;
}

int PanelPageHeightPx(const PanelScreen& screen) {
    const int lower = Tsetup::LowerPanelHeight(screen.Width, screen.Height);
    // For a 1080-pixel screen the floor is 175 x 1080 / 600 = 315.
    return std::max(lower, int(RoundHalfEven(175.0 * screen.Height / 600.0)));
}

int PanelPageHeightMm(const PanelScreen& screen) {
    if (screen.Height <= 0) return 175;
    // Inverse of the height: 315 pixels on 1080 gives 175, 360 gives 200.
    return int(RoundHalfEven(PanelPageHeightPx(screen) * 600.0 / screen.Height));
}

int ScreenFontSize(int points, int screenWidth) {
    // 12 points gives 10.2, so 10 on any other width.
    return screenWidth == 800 ? points : int(RoundHalfEven(points * 0.85));
}

Colour MixColour(Colour c1, Colour c2, double percent) {
    return BlendColour(c1, c2, percent);
}

Colour ContrastColour(Colour background) {
    // Integer mean: (128, 128, 127) sums to 383, mean 127, so white.
    const int mean = (RedOf(background) + GreenOf(background) + BlueOf(background)) / 3;
    return mean >= 128 ? Colours::Black : Colours::White;
}

void WriteColourJson(JsonWriter& json, Colour colour) {
    // Written as a tight three-number array, red first.
    json.Array(JsonWriter::Tight)
        .Integer(RedOf(colour))
        .Integer(GreenOf(colour))
        .Integer(BlueOf(colour))
        .End();
}
