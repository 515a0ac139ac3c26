// The interface's side of the user's language and screen: the charset of interface fonts, the default
// small font, the screen's resolution.
#include "foundation/UiLocale.h"

#include <cmath>

#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

namespace {

int CharsetOfLocale(const QLocale& locale) {
    if (locale.language() == QLocale::Greek && locale.territory() == QLocale::Greece) return 161;
    if (locale.language() == QLocale::Russian && locale.territory() == QLocale::Russia) return 204;
    if (locale.language() == QLocale::Arabic && locale.territory() == QLocale::Egypt) return 178;
    return 0;
}

} // namespace

int ScreenDpi() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 100;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 100 : static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
}

int UiCharset() {
    return CharsetOfLocale(QLocale::system());
}

QFont DefaultSmallFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}
