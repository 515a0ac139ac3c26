// Windows that fit their screen.
#include "ui/common/WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect FitRectInto(const QRect& wanted, const QRect& area, QSize frame) {
    // An invalid (empty or inverted) wanted rectangle or area comes back unchanged.
    if (!wanted.isValid() || !area.isValid()) return wanted;
    frame = frame.expandedTo(QSize(0, 0)); // a window not framed yet: none
    // The room for the window itself is at least one pixel each way, even when the frame is larger
    // than the area. Example: an area of 1920x1080 and a frame of 10x40 give a room of 1910x1040,
    // so a 2000x1200 rectangle is cut to 1910x1040.
    const QSize room(std::max(1, area.width() - frame.width()), std::max(1, area.height() - frame.height()));
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(room));
    // The frame's top-left part (title bar, left border) is taken as its larger share.
    const QRect inner = area.adjusted(frame.width() / 2, frame.height() - frame.width() / 2,
                                      -(frame.width() - frame.width() / 2), -(frame.width() / 2));
    // With that example the inner area runs from (5, 35) to (1914, 1074). Right and bottom are
    // pulled in first and left and top last, so a rectangle still larger than the inner area keeps
    // its top-left corner, and so its title bar, on the area.
    if (fitted.right() > inner.right()) fitted.moveRight(inner.right());
    if (fitted.bottom() > inner.bottom()) fitted.moveBottom(inner.bottom());
    if (fitted.left() < inner.left()) fitted.moveLeft(inner.left());
    if (fitted.top() < inner.top()) fitted.moveTop(inner.top());
    return fitted;
}

namespace {

QSize FrameOf(const QWidget* window) {
    // The frame's extra size over the client geometry. It is zero before the desktop has framed
    // the window.
    return window->frameGeometry().size() - window->geometry().size();
}

} // namespace

void FitToScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QSize frame = FrameOf(window);
    // An unframed window with an owner borrows the frame of the owner's top-level window.
    if (frame.isEmpty() && window->parentWidget()) frame = FrameOf(window->parentWidget()->window());
    QRect fitted = FitRectInto(window->geometry(), screen->availableGeometry(), frame);
    // The minimum size wins over the area, so a window with a large minimum can still reach past
    // the screen's edge.
    fitted.setSize(fitted.size().expandedTo(window->minimumSize()));
    if (fitted != window->geometry()) window->setGeometry(fitted);
}

bool WindowFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // Only plain windows and dialogs are fitted; popups, tool windows and tooltips keep their
        // geometry. The event is always passed on to the base class.
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)) FitToScreen(widget);
    }
    return QObject::eventFilter(watched, event);
}
