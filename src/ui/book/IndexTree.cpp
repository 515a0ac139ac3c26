// TFastTree: loading the headings, opening and closing them, painting and the scroll bar.
#include "ui/book/IndexTree.h"

#include "foundation/Utilities.h"
#include "graphics/PainterCanvas.h"
#include "printbook/BookColours.h"
#include "ui/common/UiScaling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

TFastTree::TFastTree(QWidget* parent) : QWidget(parent) {
    resize(80, 80);
    // Scales the 16-pixel row to the small font, taking 11 as the base height: a height of 11
    // gives 16, and 14 gives 20.36, which rounds to 20.
    RowHeight = static_cast<int>(RoundHalfEven(SmallFontHeight() / 11.0 * 16));
    ScrollBar = new QScrollBar(Qt::Vertical, this);
    ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
    ScrollBar->setFocusPolicy(Qt::NoFocus);
    ScrollBar->setEnabled(false);
    connect(ScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // UpdateScrollBar blocks this signal while it sets the range and value, so only the user
        // moving an enabled bar changes TopRow here.
        if (!ScrollBar->isEnabled()) return;
        TopRow = value;
        update();
    });
    // paintEvent fills the whole area left of the scroll bar itself, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFastTree::LoadTree(const std::string& fileName) {
    FileName = fileName;
    rows.clear();
    LineColours.clear();
    TopRow = 0;
    SelectedLine = SelectedTag = -1;
    reader.Open(fileName);
    int n = 0;
    // Returns only the heading rows and sets n to the file's line count, which sizes LineColours
    // at one black entry per line.
    std::vector<TreeRow> headings = ReadTreeHeadings(reader, n);
    rows.reserve(headings.size());
    for (TreeRow& heading : headings) rows.push_back(ShownRow(std::move(heading)));
    LineColours.assign(static_cast<std::size_t>(n), Colours::Black);
    // Runs before RowsChanged, so a handler sees the new rows while RowCount and the scroll bar
    // still hold the previous tree's values.
    if (OnLoaded) OnLoaded(*this);
    RowsChanged();
}

TFastTree::Row TFastTree::ShownRow(TreeRow&& row) {
    return Row{QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size())), row.node};
}

std::vector<TFastTree::Row> TFastTree::ReadEntries(const TreeNode& heading) {
    std::vector<Row> entries;
    for (TreeRow& entry : ReadTreeEntries(reader, heading)) entries.push_back(ShownRow(std::move(entry)));
    return entries;
}

void TFastTree::ToggleRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    TreeNode& h = rows[static_cast<std::size_t>(row)].node;
    // Entries (ChildCount -1) and headings without entries (0) cannot be opened.
    if (h.ChildCount < 1) return;
    const auto at = rows.begin() + row + 1;
    // A heading's entries sit directly after it and are the only rows with ChildCount -1. Closing
    // therefore erases that run; with rows [H1 open with 3 entries, e, e, e, H2], toggling row 0
    // erases rows 1 to 3. Opening reads the entries from the file again.
    if (h.Expanded) {
        h.Expanded = false;
        auto end = at;
        while (end != rows.end() && end->node.ChildCount == -1) ++end;
        rows.erase(at, end);
    } else {
        h.Expanded = true;
        std::vector<Row> entries = ReadEntries(h);
        rows.insert(at, std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
    RowsChanged();
}

void TFastTree::ExpandAll() {
    // Rebuilds the list from headings alone and re-reads each one's entries, so an already open
    // heading does not get its entries twice. Headings with no entries end up closed.
    std::vector<Row> all;
    for (Row& row : rows) {
        if (row.node.ChildCount == -1) continue; // the entries of open headings are read again below
        const bool open = row.node.ChildCount > 0;
        row.node.Expanded = open;
        std::vector<Row> entries = open ? ReadEntries(row.node) : std::vector<Row>{};
        all.push_back(std::move(row));
        for (Row& entry : entries) all.push_back(std::move(entry));
    }
    rows = std::move(all);
    RowsChanged();
}

void TFastTree::CollapseAll() {
    // Drops every row whose Level is 1, then marks each remaining row closed.
    std::erase_if(rows, [](const Row& row) { return row.node.Level == 1; });
    for (Row& row : rows) row.node.Expanded = false;
    RowsChanged();
}

QString TFastTree::RowText(int row) const {
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].text
                                                           : QString();
}

const TreeNode* TFastTree::RowNode(int row) const {
    return row >= 0 && row < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(row)].node
                                                           : nullptr;
}

void TFastTree::RowsChanged() {
    RowCount = static_cast<int>(rows.size());
    UpdateScrollBar();
    update();
}

void TFastTree::UpdateScrollBar() {
    // Blocking the bar's signals stops setValue from re-entering the valueChanged handler and
    // moving TopRow twice.
    const QSignalBlocker quiet(ScrollBar);
    if (VisibleRows < RowCount) {
        // The thumb covers the visible rows; the last position shows the last rows.
        ScrollBar->setEnabled(true);
        // With 30 rows and 10 visible, the range is 0 to 20 and the page step is 10; a TopRow of
        // 25 is clamped to 20.
        ScrollBar->setRange(0, RowCount - VisibleRows);
        ScrollBar->setPageStep(std::max(VisibleRows, 1));
        ScrollBar->setSingleStep(1);
        TopRow = std::clamp(TopRow, 0, RowCount - VisibleRows);
        ScrollBar->setValue(TopRow);
    } else {
        ScrollBar->setEnabled(false);
        ScrollBar->setRange(0, 0);
        TopRow = 0;
    }
}

void TFastTree::resizeEvent(QResizeEvent*) {
    const int s = ScrollBar->sizeHint().width();
    ScrollBar->setGeometry(width() - s, 0, s, height());
    // Counts whole rows only: a height of 100 with 16-pixel rows gives 6.
    if (RowHeight > 0) VisibleRows = height() / RowHeight;
    UpdateScrollBar();
}

void TFastTree::PressAt(int y) {
    if (y < 0 || RowHeight <= 0) return;
    // At y 40, with 16-pixel rows and TopRow 5, the press falls on row 7.
    const int row = y / RowHeight + TopRow;
    const TreeNode* node = RowNode(row);
    if (!node) return;
    if (node->ChildCount < 1) {
        // The selection is kept by line number and tag rather than by row index, so it survives
        // rows shifting when headings open or close.
        SelectedLine = node->LineNumber;
        SelectedTag = node->Tag;
        update();
        if (OnSelect) OnSelect(*this);
    } else {
        ToggleRow(row);
        SelectedLine = SelectedTag = -1;
    }
}

void TFastTree::mousePressEvent(QMouseEvent* event) {
    // Presses over the scroll bar's column are left to the bar.
    if (event->position().x() < width() - ScrollBar->width())
        PressAt(static_cast<int>(event->position().y()));
}

void TFastTree::wheelEvent(QWheelEvent* event) {
    if (ScrollBar->isEnabled()) {
        // A standard notch of 120 gives 3 rows. Subtracting moves a forward turn toward the top.
        // Deltas under 40, as fine-grained devices send, truncate to 0 and do not scroll.
        const int steps = event->angleDelta().y() / 40; // three rows a notch
        ScrollBar->setValue(ScrollBar->value() - steps);
    }
}

void TFastTree::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter);
    const int w = width(), h = height(), s = ScrollBar->width();
    canvas.SetBrush(Brush::Solid(BookColours::Control()));
    canvas.SetPen(Pen::Null());
    canvas.FillRect(0, 0, w - s, h);
    Font font;
    font.height = -SmallFontHeight();
    canvas.SetFont(font);
    canvas.SetBkMode(BkMode::Transparent);
    // The saved state is restored with RestoreDC(-1), so the clip applies only to the rows and the
    // border below can use the full width.
    canvas.SaveDC();
    canvas.IntersectClipRect(0, 0, w - s - 2, h);
    canvas.SetPen(Pen::Solid(BookColours::Line()));
    // Runs to VisibleRows inclusive, so a partly visible row at the bottom is drawn too.
    for (int e = 0; e <= VisibleRows; ++e) {
        const int row = TopRow + e;
        const TreeNode* node = RowNode(row);
        if (!node) break;
        const int y = e * RowHeight;
        const auto line = static_cast<std::size_t>(node->LineNumber);
        // A line number outside LineColours falls back to black; a negative one turns into a huge
        // unsigned index and also falls back.
        canvas.SetTextColour(line < LineColours.size() ? LineColours[line] : Colours::Black);
        if (node->ChildCount == -1) {
            if (node->LineNumber == SelectedLine) {
                canvas.SetBrush(Brush::Solid(BookColours::Selection()));
                canvas.FillRect(1, y, w - s - 2, y + RowHeight);
            }
            canvas.TextOut(52, y + 1, RowText(row));
            const TreeNode* above = RowNode(row - 1);
            // The connector starts at the middle of the row above when that row is also an entry,
            // and at this row's top under a heading. It then runs down to this row's middle and
            // right to the text.
            canvas.MoveTo(40, above && above->ChildCount == -1 ? y - RowHeight + 8 : y);
            canvas.LineTo(40, y + 8);
            canvas.LineTo(50, y + 8);
        } else {
            canvas.SetBrush(Brush::Solid(HeadingColour));
            canvas.FillRect(1, y, w - s - 2, y + RowHeight);
            canvas.MoveTo(0, y);
            canvas.LineTo(w - s, y);
            canvas.TextOut(32, y + 1, RowText(row));
            // The +/- marker is drawn only for headings that have entries.
            if (node->ChildCount > 0)
                canvas.TextOut(8, y + 1, node->Expanded ? QStringLiteral("-") : QStringLiteral("+"));
        }
    }
    canvas.RestoreDC(-1);
    // A sunken border.
    canvas.SetPen(Pen::Solid(BookColours::Shadow()));
    canvas.MoveTo(0, h - 1);
    canvas.LineTo(0, 0);
    canvas.LineTo(w - s - 2, 0);
    canvas.SetPen(Pen::Solid(Colours::White));
    canvas.LineTo(w - s - 2, h - 1);
    canvas.LineTo(0, h - 1);
}
