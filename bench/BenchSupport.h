// What the benchmarks share: the Qt application that fonts and screens need, and a settings holder started
// on a copy of the shipped data.
#pragma once

#include "settings/Settings.h"
#include "settings/Setup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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

// A settings holder started on a copy of the shipped data in a temporary data folder (which becomes
// DataDir), its clock set when an instant is given.
struct StartedSetup {
    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<Tsetup> setup;
    explicit StartedSetup(std::optional<SYSTEMTIME> at = std::nullopt) {
        EnsureWidgetApplication();
        folder = dir.path().toStdString() + "/";
        std::filesystem::copy(VANTOR_SOURCE_DATA_DIR, folder, std::filesystem::copy_options::recursive);
        DataDir = folder;
        setup = std::make_unique<Tsetup>();
        setup->SetZoneFile(folder + ZoneFileName);
        setup->Start(folder + SettingsFileName);
        if (at) setup->SetClock(*at);
    }
};
