// What the benchmarks share: the Qt application that fonts and screens need.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

// The Qt application for fonts, screens and widgets (offscreen unless a platform is chosen), made once by
// whichever benchmark runs first. It is always a widget application, so the benchmarks of windows and
// frames run in the same process as those that only draw.
inline void EnsureWidgetApplication() {
    static int argc = 1;
    static char name[] = "vantor_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

inline void EnsureApplication() {
    EnsureWidgetApplication();
}
