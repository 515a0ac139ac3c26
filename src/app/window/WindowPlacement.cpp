// The main window's placement in the settings file.
#include "app/window/WindowPlacement.h"

#include "settings/OptionKeys.h"
#include "ui/common/WindowFit.h"

#include <QString>
#include <QStringList>

namespace {

// A rectangle counts as lying on a screen only when its overlap with that screen is at least 100
// wide and 50 high.
constexpr int MinimumVisibleWidth = 100;
constexpr int MinimumVisibleHeight = 50;
// Any stored number beyond ±32767 makes the whole saved geometry count as damaged.
constexpr int MaximumSide = 32767;

std::string PlacementText(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

} // namespace

WindowPlacement ReadWindowPlacement(const std::string& settingsFile) {
    WindowPlacement placement;
    placement.Maximized = ReadOptionFlag(settingsFile, Option::Maximized);
    // The text must be four comma-separated integers. For example, "10, 20,800,600" gives
    // QRect(10,20,800,600) after trimming. Any other text leaves Normal empty, while Maximized
    // keeps the value just read.
    const QStringList parts = QString::fromStdString(ReadOptionText(settingsFile, Option::Window)).split(',');
    if (parts.size() != 4) return placement;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || values[i] < -MaximumSide || values[i] > MaximumSide) return placement;
    }
    if (values[2] <= 0 || values[3] <= 0) return placement;
    placement.Normal = QRect(values[0], values[1], values[2], values[3]);
    return placement;
}

void SaveWindowPlacement(const std::string& settingsFile, const WindowPlacement& now,
                         const WindowPlacement& before) {
    // An invalid Normal rectangle is never written, so the previous Window key stays.
    if (now.Normal != before.Normal && now.Normal.isValid())
        WriteOption(settingsFile, Option::Window, PlacementText(now.Normal));
    if (now.Maximized != before.Maximized) WriteOptionFlag(settingsFile, Option::Maximized, now.Maximized);
}

QRect FitOnScreens(const QRect& wanted, const QList<QRect>& screens) {
    if (screens.isEmpty() || !wanted.isValid()) return wanted;
    QRect screen = screens.first();
    bool onScreen = false;
    // The first screen in list order that shows enough of the rectangle wins. For example, a
    // rectangle at x 3000 on a single 1920-wide screen overlaps it by 0, so it is centred on that
    // screen.
    for (const QRect& candidate : screens) {
        const QRect shown = candidate.intersected(wanted);
        if (shown.width() >= MinimumVisibleWidth && shown.height() >= MinimumVisibleHeight) {
            screen = candidate;
            onScreen = true;
            break;
        }
    }
    QRect placed = wanted;
    // With no such screen, the rectangle keeps its size but is recentred on the first screen
    // before FitRectInto.
    if (!onScreen) placed.moveCenter(screen.center());
    return FitRectInto(placed, screen);
}
