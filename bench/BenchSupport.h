// What the benchmarks share: the Qt application that fonts and screens need.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

// A Qt application for the fonts and the screen (offscreen unless a platform is chosen), made once; an
// application made earlier (the widget benchmarks make one with widgets) is kept.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "vantor_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// A widget application, for the benchmarks of windows and frames; those files are taken before the ones
// that make a plain QGuiApplication (in name order), which is then kept for them.
inline void EnsureWidgetApplication() {
    static int argc = 1;
    static char name[] = "vantor_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}
