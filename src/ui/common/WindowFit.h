// Windows that fit their screen: every top-level window's size and place kept inside the available area of
// its screen (without the desktop's panels), whatever the screen's size and the interface's scale.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// The window rectangle (frame-less) moved and shrunk so that, with the frame round it (frame: the frame's
// width and height beyond the window), it lies inside the area: no larger than the area less the frame, and
// a part outside moved in. A rectangle that fits stays as it is.
QRect FitRectInto(const QRect& wanted, const QRect& area, QSize frame = QSize());

// Fits a top-level window to the available area of its screen (the screen its centre lies on, else its
// own, else the primary): shrunk no further than its minimum size, and moved onto the area. A maximised or
// full-screen window is left alone. The frame is the window's own once the desktop has framed it, else its
// owner's.
void FitToScreen(QWidget* window);

// Fits every top-level window (main window, view windows, dialogs, Qt's own dialogs) as it is shown:
// install once on the application.
class WindowFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
