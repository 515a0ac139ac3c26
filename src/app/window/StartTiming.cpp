// The start-up clock: from main to the first painted frame.
#include "app/window/StartTiming.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

std::chrono::steady_clock::time_point& StartTime() {
    static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Waits for the widget's first paint event; the report is queued behind it, so it comes once the paint
// (and the flush of the frame it belongs to) has been handled.
class FirstPaintWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                // The main thread's processor time too (loading the libraries included), which a busy
                // machine changes less than the time on the clock.
                timespec cpu{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                std::fprintf(stderr, "first frame painted after %.1f ms (%.1f ms of processor time)\n",
                             MillisecondsSinceStart(), cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
                deleteLater();
            });
        }
        return false;
    }

private:
    bool seen = false;
};

} // namespace

void MarkProgramStart() {
    StartTime() = std::chrono::steady_clock::now();
}

double MillisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - StartTime()).count();
}

void ReportFirstPaint(QWidget* widget) {
    widget->installEventFilter(new FirstPaintWatch(widget));
}
