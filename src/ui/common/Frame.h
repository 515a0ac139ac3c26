// The frame interface: a widget that a dialog shell hosts or a settings tab shows.
#pragma once

#include <QWidget>

#include <QEvent>

// A frame relabels itself in the current language, also whenever the interface's language changes
// (QEvent::LanguageChange, which reaches every widget of an open window), and is told when its tab is shown
// (where a frame fills its lists on first showing). Interface scaling treats every TframeBase that is not a
// window as a frame.
class TframeBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void Relabel() {}
    virtual void Shown() {}

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) Relabel();
        QWidget::changeEvent(event);
    }
};
