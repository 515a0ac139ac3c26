// TTavBook: the frame in which a print book is read: the index tree, a divider, the page viewer, page
// navigation and a bottom panel (print pages, print index, save the page, fit width, open/close headings).
#pragma once

#include "ui/common/Frame.h"

#include <QAbstractPrintDialog>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class TemfFrame;
class TFastTree;
class TtavRead;

// The open book windows of the program: a name and the widget that owns the book frame.
using BookWindowList = std::vector<std::pair<std::string, const QObject*>>;
BookWindowList& BookWindows();

class TTavBook : public TframeBase {
    Q_OBJECT
public:
    explicit TTavBook(QWidget* parent = nullptr);
    ~TTavBook() override;

    // Components.
    TFastTree* Tree = nullptr;
    QWidget* Divider = nullptr;
    QWidget* Panel1 = nullptr;
    QScrollBar* Vscroll = nullptr;
    QToolButton* upBtn = nullptr;
    QToolButton* downBtn = nullptr;
    QComboBox* PageBox = nullptr;
    QLabel* Label1 = nullptr; // "of N"
    QLabel* Label2 = nullptr; // "Page"
    QPushButton* PrnBut = nullptr;
    QPushButton* PrnIndex = nullptr;
    QPushButton* SavePage = nullptr;
    QToolButton* FitBut = nullptr;
    QToolButton* ExpandBut = nullptr;
    QToolButton* MinBut = nullptr;
    QTimer* Timer1 = nullptr; // the fit after opening, 300 ms

    bool DividerDragging = false;
    bool MultiPage = false;
    int LineRecordFile = -1;     // the open ".ind" side file, -1 = none
    QWidget* HostForm = nullptr; // when set: shown by Timer1, its HostControl kept at its bottom right
    QWidget* HostControl = nullptr;
    TemfFrame* Viewer = nullptr; // made with the first book
    std::string BookName;
    int TreeWidth = 240; // the divider's x; -1 while a book without index shows
    int CurrentPage = -1;
    bool AutoFit = false;
    std::unique_ptr<TtavRead> Reader;
    double SheetWidthMm = 210, SheetHeightMm = 297;

    // Shows a book. A book that cannot be opened is reported (and given in error when asked for) while
    // the book already shown stays; false then.
    bool OpenBook(const std::string& name, std::string* error = nullptr);
    // Shows page n (from 0); nothing for the current page or one outside the book.
    void ShowPage(int n);
    void LinkClicked(TemfFrame& viewer);
    void EntryClicked(TFastTree& tree);
    void TreeLoaded(TFastTree& tree);
    // Lays the frame out for the book shown.
    void LayoutFrame();
    // The divider dragged by dx pixels (press, move by dx, release).
    void DragDivider(int dx);
    // The copy of the current page to a file; reports "Copy file failed: " + name.
    bool SavePageAs(const std::string& name);

    // The pages (from 1) a print dialog's choice stands for.
    static void ChosenPages(QAbstractPrintDialog::PrintRange range, int fromPage, int toPage, int pageCount,
                            int currentPage, int& first, int& last);

public slots:
    void upBtnClick();
    void downBtnClick();
    void FitButClick();
    void ExpandButClick();
    void MinButClick();
    void SavePageClick();
    void PrnButClick();
    void PrnIndexClick();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseLineRecordFile();
    void Report(const std::string& message);
    int savedTreeWidth = 240;
    int dragStartX = 0;
};
