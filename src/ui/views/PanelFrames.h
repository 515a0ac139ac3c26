// The frames of the bottom panel: the title strip, the sun and moon panel and the clock face. Each shows a
// picture composed off screen (in device pixels) from its recorded page, and raises its click and mouse
// events to the main window.
#pragma once

#include "graphics/MetafileRecorder.h"
#include "views/ClockFace.h"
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
class TtimeZone;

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
    // Three layers: the still lines; the maker line, which changes every five seconds, drawn over a copy
    // of them; and the lines that change by the second (the time, and the date or the Julian day when they
    // changed at the last tick), recorded each tick and drawn over a copy of the second layer.
    TitleValues lastValues;
    TitleValues stillValues;
    TitleLayout stillLayout;
    QImage stillPicture;
    std::string makerText; // the maker line on makerPicture
    std::vector<TitleLine> makerLines;
    QImage makerPicture;
    Temf makerRecorder;
    QRect makerBand; // the rows of the view the maker line covers on makerPicture
    Temf movingRecorder;
    QRect movingBand;    // the rows of the view the moving lines covered when last drawn
    int movingFirst = 0; // the same rows of the picture, first to last
    int movingLast = -1;
    bool pictureOnMaker = false; // the picture is makerPicture but for those rows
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
    // Redraw when what the panel shows has changed since the last one (SameShownSky), or its size has.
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

// The analogue clock of the zone table's current zone, seen through an arch.
class TclockFace : public QFrame {
public:
    // writeDial: BuildDial also writes the dial to the data folder's "clock.emf" (the window); off for
    // pictures that must write nothing.
    TclockFace(QWidget* owner, bool roman, TtimeZone* zones, Tsetup* setup,
               const PanelScreen& screen = PanelScreen::Primary(), bool writeDial = true);

    PaintBox* face;
    std::uint8_t RomanNumerals = 0;
    ViewClickEvent OnViewClick;
    ViewMouseMoveEvent OnViewMouseMove;
    Temf DialPicture;  // the dial as last built
    Temf MoonRecorder; // the moon's phase picture
    TtimeZone* ZoneTable;
    QImage ClockPicture; // the composed clock, from the main window; none at start
    QImage Picture;      // the face as last painted
    Colour Background;

    // Records the dial anew and writes it to the data folder's "clock.emf" (whole, replacing only that
    // file); a failed write is reported and the dial still shows.
    void BuildDial(bool roman);
    // Records the moon's phase picture with the limb angle of the holder's sun and moon.
    void BuildMoonPicture();
    QRect MoonRectangle(const QRect& dial) const;
    // The hands of the zone table's current zone into the square rectangle.
    void DrawHands(Canvas& canvas, const QRect& rect);
    // The clock square of this side into ClockPicture: the background, the dial (its raster kept per
    // size), the moon's picture and the hands.
    void ComposeClockPicture(int side);
    void facePaint(QPainter& painter);
    void FrameResize();
    void faceClick();
    void faceMouseMove(Qt::KeyboardModifiers shift, int x, int y);

    int DialBuilds() const { return dialBuilds; }

private:
    QImage handMask; // the one-bit picture each hand is found on
    ClockValues Values();

    Tsetup* setup;
    PanelScreen screen;
    bool writeDial;
    QImage dialRaster; // the dial on the background at the last composed size
    Colour dialRasterBackground = -1;
    int dialBuilds = 0;
    QImage dialMoon;                         // the dial's raster with the moon drawn in
    qint64 dialMoonOf = 0;                   // the dial raster it was made from
    std::vector<std::uint8_t> dialMoonBytes; // the moon recording it shows
    // The background where the arch hides the clock (transparent where it shows it), per size and colour:
    // a face as large as the composed clock is that clock with this laid over it.
    QImage archOverlay;
    Colour archOverlayBackground = -1;
};
