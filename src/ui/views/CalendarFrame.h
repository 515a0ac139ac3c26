// The calendar window's frame: month page, year page and the notes page, print and export.
#pragma once

#include "graphics/MetafileRecorder.h"
#include "ui/views/PageWindow.h"
#include "views/CalendarPages.h"

#include <QTabBar>
#include <QWidget>
#include <functional>
#include <memory>

struct UiServices;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

// A tab bar whose tabs are drawn by DrawTabItem.
class OwnerDrawnTabs : public QTabBar {
public:
    explicit OwnerDrawnTabs(QWidget* parent = nullptr) : QTabBar(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TCalender : public QWidget {
public:
    // The calendar of the context's place, on today's local month; notes from the file named (shown and
    // edited when notesOn, the "version" 6 setting).
    TCalender(QWidget* owner, const ViewContext& context, const std::string& notesFile, bool notesOn);

    QComboBox* ComboBox1 = nullptr; // month
    PagePaintBox* view = nullptr;
    QComboBox* ComboBox2 = nullptr; // first day of the week, owner-drawn
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QToolButton* ExportButton = nullptr;
    // Printing's save dialog (without a printer) and messages; set by the window's maker. Without it Print
    // does nothing.
    const UiServices* Services = nullptr;
    OwnerDrawnTabs* Tabs = nullptr;
    QComboBox* ComboBox3 = nullptr; // year, typed or chosen
    QLabel* YearMessage = nullptr;
    QTabBar* Tabs1 = nullptr; // the notes page's months
    QTableWidget* grid = nullptr;

    int ShownYear = 2000, ShownMonth = 1;
    Temf Recorder;
    CalendarNotes Notes;
    bool ShowMoon = true;
    int FirstDay = 1;
    bool NotesOn = false;
    // Called after each stored notes edit.
    std::function<void()> OnNotesEdited;

    void SetContext(const ViewContext& context);
    void Redraw();
    void viewPaint();
    void TabsChange();
    void ComboBox1Change();
    void ComboBox2Change();
    void Edit1Change();
    void Tabs1Change();
    void gridSetEditText(int column, int row, const QString& value);
    void Button1Click();
    void Relabel();
    int RedrawCount() const { return redraws; }

private:
    void ShowYear();
    ViewContext context;
    int redraws = 0;
    bool filling = false;
};

// The page in millimetres: the printer's printable area, the longer side as width; 297 x 210 without one.
QSizeF CalendarPageMm();
