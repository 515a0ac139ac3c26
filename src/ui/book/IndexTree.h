// TFastTree: the two-level index outline of a print book, read from its tree file; headings are kept in
// memory, a heading's entries are read from the file when it is opened.
#pragma once

#include "foundation/Colour.h"
#include "printbook/TreeReader.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QScrollBar;

class TFastTree : public QWidget {
    Q_OBJECT
public:
    explicit TFastTree(QWidget* parent = nullptr);

    // Reads the headings of a tree file, replacing what was shown; a missing file gives an empty tree.
    void LoadTree(const std::string& fileName);
    // Opens every closed heading that has entries / closes every heading.
    void ExpandAll();
    void CollapseAll();
    // A row's text and node; an empty text and nullptr beyond the last row.
    QString RowText(int row) const;
    const TreeNode* RowNode(int row) const;

    // The reader's chunk size (tests set small ones); applies at the next LoadTree.
    void SetChunkSize(std::uint32_t size) { reader.SetChunkSize(size); }

    QScrollBar* ScrollBar = nullptr;
    int RowHeight = 16;
    int VisibleRows = 5;
    int TopRow = 0;
    int RowCount = 0;
    int SelectedLine = -1;
    int SelectedTag = -1;
    Colour HeadingColour = Colours::White;
    std::string FileName;
    std::vector<Colour> LineColours; // one per line of the file
    std::function<void(TFastTree&)> OnSelect;
    std::function<void(TFastTree&)> OnLoaded;

    // Opens a closed heading or closes an open one (nothing for other rows).
    void ToggleRow(int row);
    // A press at a height in the control: selects an entry (or a heading without entries) or toggles.
    void PressAt(int y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    struct Row {
        QString text;
        TreeNode node;
    };
    // The entry rows of a heading, read from the file.
    std::vector<Row> ReadEntries(const TreeNode& heading);
    static Row ShownRow(TreeRow&& row);
    // RowCount, scroll bar, repaint.
    void RowsChanged();
    void UpdateScrollBar();

    std::vector<Row> rows;
    Tread reader;
};
