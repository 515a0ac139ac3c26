// The main window's size, place and maximised state, kept in the settings file across starts.
#pragma once

#include <QList>
#include <QRect>
#include <string>

struct WindowPlacement {
    QRect Normal;           // the window's frame-less geometry when not maximised; empty when never kept
    bool Maximized = false; // Option::Maximized
    bool operator==(const WindowPlacement&) const = default;
};

// Option::Window (left, top, width and height of the normal geometry) and Option::Maximized of the
// settings file; a damaged or absent window geometry gives an empty rectangle.
WindowPlacement ReadWindowPlacement(const std::string& settingsFile);

// Writes the keys that differ from what was read, each write atomic; nothing when nothing changed.
void SaveWindowPlacement(const std::string& settingsFile, const WindowPlacement& now,
                         const WindowPlacement& before);

// The rectangle moved and shrunk so that it lies on one of the screens' available areas: a screen that
// shows at least a 100 x 50 corner of it keeps it there (shrunk to fit), else it goes centred onto the first.
QRect FitOnScreens(const QRect& wanted, const QList<QRect>& screens);
