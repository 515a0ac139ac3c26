// Opening the page windows of the View menu (sun path, tide, calendar) as the main window does: built,
// shown and run until their pictures are first painted, then closed. The windows need a QApplication,
// which this file makes when none exists yet; its name keeps it next to DialogsBench.cpp, before the files
// whose benchmarks make a QGuiApplication (the files are taken in name order).
#include "TestSupport.h"
#include "app/window/MainWindow.h"
#include "ui/views/ViewWindows.h"
#include "foundation/DataFolder.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"
#include "ui/views/CalendarFrame.h"
#include "ui/views/PageWindow.h"
#include "ui/views/SunPathFrame.h"
#include "ui/views/TideFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// False when another benchmark already made an application without widgets.
bool EnsureWidgetApplication() {
    static int argc = 1;
    static char name[] = "vantor_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The main window on a copy of the shipped data folder, with its own XDG folders and a fixed clock.
struct OpenedMainWindow {
    QTemporaryDir dir;
    SavedVariable savedData{"XDG_DATA_HOME"};
    SavedVariable savedConfig{"XDG_CONFIG_HOME"};
    std::vector<std::string> messages;
    std::unique_ptr<MainWindow> window;

    OpenedMainWindow() {
        const std::string root = dir.path().toStdString() + "/";
        for (const char* folder : {"xdg-data", "xdg-config"})
            std::filesystem::create_directories(root + folder);
        ::setenv("XDG_DATA_HOME", (root + "xdg-data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "xdg-config").c_str(), 1);
        SetAppMessageHandler(
            [this](const std::string& text, const std::string&) { messages.push_back(text); });
        DataDir = root + "data/";
        std::filesystem::copy(VANTOR_SOURCE_DATA_DIR, DataDir, std::filesystem::copy_options::recursive);
        window = std::make_unique<MainWindow>();
        window->Clock().stop();
        window->UniversalClock = [] { return UtcTime(2026, 6, 21, 12); };
        window->ClockTick();
        window->PageWindows()->Follow();
    }
    ~OpenedMainWindow() {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAppMessageHandler({});
        ReleaseDataDirKey();
        ReleaseDictionary();
        DataDir.clear();
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Opens a window through `open`, processes events until each of its paint boxes has been painted once, and
// closes it (the closing is not timed). False when the boxes were not painted within five seconds.
template <typename Frame>
bool OpenPaintClose(benchmark::State& state, const std::function<Frame*()>& open,
                    const std::function<std::vector<PagePaintBox*>(Frame&)>& boxes) {
    Frame* frame = open();
    const std::vector<PagePaintBox*> watched = boxes(*frame);
    std::vector<std::unique_ptr<PaintCounter>> counters;
    for (PagePaintBox* box : watched) {
        counters.push_back(std::make_unique<PaintCounter>());
        box->installEventFilter(counters.back().get());
    }
    const auto allPainted = [&] {
        for (const auto& counter : counters)
            if (counter->paints == 0) return false;
        return true;
    };
    QElapsedTimer limit;
    limit.start();
    while (!allPainted() && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool painted = allPainted();
    state.PauseTiming();
    for (std::size_t i = 0; i < watched.size(); ++i) watched[i]->removeEventFilter(counters[i].get());
    frame->close(); // deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    return painted;
}

template <typename Frame>
void RunOpenings(benchmark::State& state, Frame* (ViewWindows::*open)(),
                 std::function<std::vector<PagePaintBox*>(Frame&)> boxes) {
    if (!EnsureWidgetApplication()) {
        state.SkipWithError("an application without widgets exists already");
        return;
    }
    OpenedMainWindow main;
    ViewWindows& pages = *main.window->PageWindows();
    const std::function<Frame*()> opener = [&] { return (pages.*open)(); };
    for (auto _ : state)
        if (!OpenPaintClose<Frame>(state, opener, boxes)) {
            state.SkipWithError("the window was not painted");
            break;
        }
}

void BM_OpenSunPathWindow(benchmark::State& state) {
    RunOpenings<TSunPath>(state, &ViewWindows::OpenSunPath,
                          [](TSunPath& frame) { return std::vector<PagePaintBox*>{frame.view}; });
}
BENCHMARK(BM_OpenSunPathWindow)->Unit(benchmark::kMillisecond);

void BM_OpenTideWindow(benchmark::State& state) {
    RunOpenings<TTide>(state, &ViewWindows::OpenTide, [](TTide& frame) {
        return std::vector<PagePaintBox*>{frame.view, frame.view2};
    });
}
BENCHMARK(BM_OpenTideWindow)->Unit(benchmark::kMillisecond);

void BM_OpenCalendarWindow(benchmark::State& state) {
    RunOpenings<TCalender>(state, &ViewWindows::OpenCalendar,
                           [](TCalender& frame) { return std::vector<PagePaintBox*>{frame.view}; });
}
BENCHMARK(BM_OpenCalendarWindow)->Unit(benchmark::kMillisecond);

} // namespace
