// The frames of the bottom panel: the title strip, the sun and moon panel and the clock face. Each shows a
// picture composed off screen (in device pixels) from its recorded page, and raises its click and mouse
// events to the main window.
#pragma once

#include "graphics/MetafileRecorder.h"
#include "views/PanelShared.h"
#include "views/SunMoon.h"
#include "views/TitleStrip.h"

#include <QFrame>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class Tsetup;

// A box that paints what its owner gives and reports clicks, moves and size changes.
class PaintBox : public QWidget {
public:
    explicit PaintBox(QWidget* parent);

    std::function<void(QPainter&)> OnPaint;
    std::function<void()> OnClick;
    std::function<void(Qt::KeyboardModifiers, int, int)> OnMouseMove;
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
};

using ViewClickEvent = std::function<void(QObject* sender)>;
using ViewMouseMoveEvent = std::function<void(QObject* sender, Qt::KeyboardModifiers shift, int x, int y)>;

// The title strip of the holder's current place.
class TTitle : public QFrame {
public:
    explicit TTitle(QWidget* owner, Tsetup* setup, const PanelScreen& screen = PanelScreen::Primary());

    PaintBox* view;
    QImage ExportPicture; // T pixels high, in the view's proportions, for the main window's export
    QImage Picture;       // the strip as last composed, device pixels of the view
    Colour TextColour = Colours::White;
    Temf Recorder;
    std::string Name = "Unknown";
    ViewClickEvent OnViewClick;
    ViewMouseMoveEvent OnViewMouseMove;
    std::uint8_t Ready = 0;

    // Records the strip anew and shows it; nothing until Ready.
    void Redraw();
    // Copies the composed picture to the view.
    void viewPaint(QPainter& painter);
    // The pictures to the view's size, then Redraw.
    void FrameResize();
    void viewClick();
    void viewMouseMove(Qt::KeyboardModifiers shift, int x, int y);

    const TitleLayout& Layout() const { return layout; }
    const TitleValues& Values() const { return values; }
    int RedrawCount() const { return redraws; }

private:
    Tsetup* setup;
    PanelScreen screen;
    TitleValues values;
    TitleLayout layout;
    int redraws = 0;
};

// The sun and moon panel of the holder's last computation.
class TSunMoon : public QFrame {
public:
    explicit TSunMoon(QWidget* owner, Tsetup* setup, const PanelScreen& screen = PanelScreen::Primary());

    PaintBox* view;
    Temf Recorder;
    QImage Picture; // the panel as last composed, device pixels of the view
    Colour TextColour = Colours::White;
    ViewClickEvent OnViewClick;
    ViewMouseMoveEvent OnViewMouseMove;
    std::uint8_t Ready = 0;

    // Records the panel anew and shows it; nothing until Ready.
    void Redraw();
    // Redraw when a value the panel shows has changed since the last one (or its size has).
    void RedrawIfChanged();
    void viewPaint(QPainter& painter);
    void FrameResize();
    void viewClick();
    void viewMouseMove(Qt::KeyboardModifiers shift, int x, int y);

    const SunMoonLayout& Layout() const { return layout; }
    const SunMoonValues& Values() const { return values; }
    int RedrawCount() const { return redraws; }

private:
    Tsetup* setup;
    PanelScreen screen;
    SunMoonValues values;
    SunMoonLayout layout;
    QSize drawnSize;
    int redraws = 0;
};
