// The screen saver: a full-screen picture on each screen (the world map with night and the moon, the clock
// face large, or the star sky, by the settings' Option::SaverChoice), closed by a key or a move of the mouse.
#pragma once

#include "astro/Calendar.h"
#include "views/ClockFace.h"
#include "views/View.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QApplication;
class Tsetup;
class ZoneMapPicture;
class ScreenSaver;

// The saver's pictures by Option::SaverChoice (the settings record's SaverChoice).
enum class SaverPicture { Map = 0, Clock = 1, Stars = 3 };
// The picture of a SaverChoice value; the map for values the settings do not name.
SaverPicture SaverPictureOf(int saverChoice);

// The saver's window on one screen.
class SaverScreen : public QWidget {
public:
    SaverScreen(ScreenSaver& saver, QWidget* parent = nullptr);
    // Draws the picture again (a new minute); the clock's hands are drawn anew each second by Tick.
    void Redraw();
    // The clock's second: the region the hands leave and enter is painted again.
    void Tick();
    // How many times the whole picture has been drawn, and the last region asked for by Tick.
    int RenderCount() const { return renderCount; }
    const QRect& HandRegion() const { return handRegion; }
    const QImage& Picture() const { return picture; }
    // The clock's square inside the window (empty for the other pictures).
    const QRect& ClockRect() const { return clockRect; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect HandsBox(const ClockValues& values) const;

    ScreenSaver& saver;
    QImage picture; // the whole window (the clock without its hands), device pixels
    QRect clockRect;
    ClockValues clock;
    QRect handRegion;
    std::optional<QPoint> mouseStart;
    int renderCount = 0;
};

class ScreenSaver : public QObject {
public:
    // How far (pixels, both directions together) the mouse may move before the saver closes.
    static constexpr int MouseSlack = 8;

    ScreenSaver(Tsetup& setup, SaverPicture picture, QObject* parent = nullptr);
    ~ScreenSaver() override;

    // Opens a full-screen window on each screen and starts the clock.
    void Start();
    // Closes every window once; then OnClosed.
    void Close();
    bool IsOpen() const { return open; }
    std::function<void()> OnClosed;
    // The time the saver shows; the computer's universal time unless a test sets another.
    std::function<SYSTEMTIME()> UniversalClock;

    SaverPicture Picture() const { return kind; }
    const std::vector<QPointer<SaverScreen>>& Screens() const { return screens; }
    // The holder's place and instant as a view context, and the clock's values.
    ViewContext Context() const;
    ClockValues Clock() const;
    // The local clock time (hours) of the holder's place.
    double LocalHours() const;
    // The picture shown for the map or the stars (null for the clock).
    const std::shared_ptr<const ViewPicture>& View() const { return view; }
    // One second: the holder's clock; every minute the pictures again, every second the clock's hands.
    void Tick();

private:
    Tsetup& setup;
    SaverPicture kind;
    std::shared_ptr<const ViewPicture> view;
    // Deleted by the event loop: a window may close the saver from inside its own event handler.
    struct LaterDeleter {
        void operator()(SaverScreen* screen) const;
    };
    std::vector<std::unique_ptr<SaverScreen, LaterDeleter>> windows;
    std::vector<QPointer<SaverScreen>> screens;
    QTimer timer;
    long long minuteShown = -1;
    bool open = false;
};

// "vantor --saver": the saver alone on the user's settings, until it is closed; the exit status.
int RunScreenSaver(QApplication& application);
