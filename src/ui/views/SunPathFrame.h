// The sun path window's frame: the diagram of the current place, a date picker, print and export.
#pragma once

#include "astro/Calendar.h"
#include "graphics/MetafileRecorder.h"
#include "ui/views/PageWindow.h"
#include "views/View.h"

#include <QWidget>

struct UiServices;
class QDateEdit;
class QPushButton;
class QToolButton;

class TSunPath : public QWidget {
public:
    // The diagram of the context's place for the place's local date at the context's instant.
    TSunPath(QWidget* owner, const ViewContext& context);

    PagePaintBox* view = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QPushButton* Button1 = nullptr;
    QToolButton* ExportButton = nullptr;
    // Printing's save dialog (without a printer) and messages; set by the window's maker. Without it Print
    // does nothing.
    const UiServices* Services = nullptr;
    Temf Recorder;
    bool Northern = true;
    DateSerial ChosenDate = 0;

    // Another place (or language, font): the diagram again for the chosen date.
    void SetContext(const ViewContext& context);
    // Records the diagram of ChosenDate.
    void Redraw();
    void viewPaint();
    void FrameResize();
    void DateTimePicker1Change();
    void Button1Click();
    // The texts again after a change of language.
    void Relabel();
    // How many times the diagram has been recorded.
    int RedrawCount() const { return redraws; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ViewContext context;
    int redraws = 0;
};
