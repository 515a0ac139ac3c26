// The chunked line reader against a plain splitter at many chunk sizes, and the index tree: headings,
// opening and closing, selection, tags, repeated loading, painting and the scroll bar.
#include "ui/book/IndexTree.h"
#include "foundation/FileIo.h"
#include "foundation/Utilities.h"
#include "printbook/BookColours.h"
#include "printbook/TreeReader.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

// The line rules stated plainly: a carriage return ends a line (an empty one too), a line feed ends a line
// that holds something, what is left at the end is a line when it is not empty.
std::vector<std::string> PlainLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

struct TreeFiles {
    QTemporaryDir dir;
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(WriteFileAtomic(path, text));
        return path;
    }
};

std::vector<std::string> ReadAll(Tread& reader) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
}

std::vector<QString> Texts(const TFastTree& tree) {
    std::vector<QString> texts;
    for (int row = 0; row < tree.RowCount; ++row) texts.push_back(tree.RowText(row));
    return texts;
}

} // namespace

// Every line ending style, empty lines, a last line without an end, at chunk sizes from 1 byte to more
// than the file, and jumps back to remembered positions across chunk boundaries.
TEST(Tread, MatchesAPlainSplitterAtEveryChunkSize) {
    TreeFiles files;
    const std::vector<std::string> texts = {
        "A\r\n\ta1\r\n\ta2\r\nB\r\n",                   // CR LF
        "A\n\ta1\n\ta2\nB\n",                           // LF alone
        "A\r\ta1\r\ta2\rB\r",                           // CR alone
        "Heading\r\n\r\n\n\nLast line without end",     // empty CR line, bare LFs skipped
        "x",                                            // one character
        "\n\n\r\n",                                     // nothing but line ends
        "mixed\r\n\tone|5\n\ttwo\rthree\r\n\r\nfour\n", // a mixture
    };
    for (const std::string& text : texts) {
        const std::string path = files.Write("t.tre", text);
        const std::vector<std::string> expected = PlainLines(text);
        for (std::uint32_t chunk : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 64u, 200000u}) {
            Tread reader;
            reader.SetChunkSize(chunk);
            reader.Open(path);
            ASSERT_TRUE(reader.IsOpen());
            EXPECT_EQ(reader.ChunkSize, std::min<std::uint64_t>(chunk, text.size()));
            std::vector<std::uint64_t> starts; // where each line's reading began
            std::vector<std::string> lines;
            std::string line;
            for (;;) {
                const std::uint64_t at = reader.Position;
                if (!reader.ReadLine(line)) break;
                starts.push_back(at);
                lines.push_back(line);
            }
            EXPECT_EQ(lines, expected) << "chunk " << chunk << " text " << text;
            // Back to each remembered start, last first, so that every jump crosses chunks.
            for (std::size_t k = starts.size(); k-- > 0;) {
                reader.SeekTo(starts[k]);
                ASSERT_TRUE(reader.ReadLine(line));
                EXPECT_EQ(line, expected[k]) << "chunk " << chunk << " line " << k;
            }
        }
    }
}

TEST(Tread, EmptyMissingAndOverlongFiles) {
    TreeFiles files;
    Tread reader;
    reader.Open(files.Write("empty.tre", ""));
    EXPECT_TRUE(ReadAll(reader).empty()); // an empty file has no lines
    reader.Open(files.dir.filePath("missing.tre").toStdString());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(ReadAll(reader).empty());
    // A line of 254 characters is read; one of 255 ends the reading with an empty line.
    const std::string fits(254, 'a'), overlong(255, 'b');
    reader.Open(files.Write("long.tre", fits + "\r\n" + overlong + "\r\nafter\r\n"));
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, fits);
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(line.empty());
}

// Random texts of headings, entries, tags and line ends against the splitter, with random jumps.
TEST(Tread, RandomTextsAndJumps) {
    TreeFiles files;
    std::mt19937 random(1234);
    const char* pieces[] = {"A", "\t", "entry", "|7", "\r\n", "\n", "\r", "Heading x"};
    for (int round = 0; round < 40; ++round) {
        std::string text;
        const int n = static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i) text += pieces[random() % std::size(pieces)];
        const std::string path = files.Write("r.tre", text);
        const std::vector<std::string> expected = PlainLines(text);
        Tread reader;
        reader.SetChunkSize(1 + random() % 9);
        reader.Open(path);
        std::vector<std::uint64_t> starts;
        std::string line;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            starts.push_back(reader.Position);
            ASSERT_TRUE(reader.ReadLine(line));
            ASSERT_EQ(line, expected[k]);
        }
        EXPECT_FALSE(reader.ReadLine(line));
        for (int jump = 0; jump < 20 && !starts.empty(); ++jump) {
            const std::size_t k = random() % starts.size();
            reader.SeekTo(starts[k]);
            ASSERT_TRUE(reader.ReadLine(line));
            EXPECT_EQ(line, expected[k]);
        }
    }
}

// The outline A (a1, a2), B in both line-end styles: the entries are found where their lines start (a
// file of bare line feeds loses no letter), and at every chunk size.
TEST(TFastTree, LoadsHeadingsAndOpensThemFromTheFile) {
    TreeFiles files;
    for (const std::string end : {"\r\n", "\n"}) {
        const std::string path = files.Write("a.tre", "A" + end + "\ta1" + end + "\ta2" + end + "B" + end);
        for (std::uint32_t chunk : {1u, 3u, 200000u}) {
            TFastTree tree;
            tree.SetChunkSize(chunk);
            tree.LoadTree(path);
            ASSERT_EQ(tree.RowCount, 2);
            EXPECT_EQ(Texts(tree), (std::vector<QString>{"A", "B"}));
            EXPECT_EQ(tree.RowNode(0)->ChildCount, 2);
            EXPECT_EQ(tree.RowNode(0)->LineNumber, 0);
            EXPECT_EQ(tree.RowNode(1)->LineNumber, 3);
            EXPECT_EQ(tree.LineColours.size(), 4u);
            tree.ToggleRow(0);
            EXPECT_EQ(Texts(tree), (std::vector<QString>{"A", "a1", "a2", "B"}));
            EXPECT_EQ(tree.RowNode(1)->LineNumber, 1);
            EXPECT_EQ(tree.RowNode(2)->LineNumber, 2);
            EXPECT_EQ(tree.RowNode(1)->Level, 1);
            EXPECT_EQ(tree.RowNode(1)->ChildCount, -1);
            EXPECT_TRUE(tree.RowNode(0)->Expanded);
            EXPECT_EQ(tree.RowNode(4), nullptr);
            EXPECT_TRUE(tree.RowText(4).isEmpty());
        }
    }
}

TEST(TFastTree, LastLinesTagsAndStrayEntries) {
    TreeFiles files;
    TFastTree tree;
    // An entry before the first heading is not shown but counts as a line; a tag follows "|"; the last
    // line needs no line end.
    tree.LoadTree(files.Write("t.tre", "\tstray\r\nTables|7\r\n\tfirst|12\r\n\tlast|-3"));
    ASSERT_EQ(tree.RowCount, 1);
    EXPECT_EQ(tree.RowText(0), "Tables");
    EXPECT_EQ(tree.RowNode(0)->Tag, 7);
    EXPECT_EQ(tree.RowNode(0)->LineNumber, 1);
    EXPECT_EQ(tree.RowNode(0)->ChildCount, 2);
    tree.ExpandAll();
    EXPECT_EQ(Texts(tree), (std::vector<QString>{"Tables", "first", "last"}));
    EXPECT_EQ(tree.RowNode(1)->Tag, 12);
    EXPECT_EQ(tree.RowNode(2)->Tag, -3);
    EXPECT_EQ(tree.RowNode(2)->LineNumber, 3);
    // Loading again replaces the rows; a missing file gives an empty tree.
    tree.LoadTree(files.Write("u.tre", "One\r\nTwo\r\n"));
    EXPECT_EQ(Texts(tree), (std::vector<QString>{"One", "Two"}));
    tree.LoadTree(files.dir.filePath("none.tre").toStdString());
    EXPECT_EQ(tree.RowCount, 0);
    EXPECT_TRUE(tree.LineColours.empty());
    tree.LoadTree(files.Write("e.tre", ""));
    EXPECT_EQ(tree.RowCount, 0);
}

TEST(TFastTree, ClicksSelectEntriesAndToggleHeadings) {
    TreeFiles files;
    TFastTree tree;
    tree.resize(200, 200);
    int selections = 0, loads = 0;
    tree.OnSelect = [&](TFastTree&) { ++selections; };
    tree.OnLoaded = [&](TFastTree& t) {
        ++loads;
        EXPECT_EQ(t.LineColours.size(), 5u); // filled before the first paint
    };
    tree.LoadTree(files.Write("c.tre", "A\r\n\ta1\r\n\ta2\r\nEmpty\r\nB\r\n"));
    EXPECT_EQ(loads, 1);
    const int h = tree.RowHeight;
    // A heading without entries selects itself.
    tree.PressAt(1 * h + 2);
    EXPECT_EQ(tree.SelectedLine, 3);
    EXPECT_EQ(selections, 1);
    // A heading with entries opens; the selection is cleared.
    tree.PressAt(2);
    EXPECT_EQ(tree.RowCount, 5);
    EXPECT_EQ(tree.SelectedLine, -1);
    tree.PressAt(2 * h + 2); // a2
    EXPECT_EQ(tree.SelectedLine, 2);
    EXPECT_EQ(selections, 2);
    tree.PressAt(2); // closes A
    EXPECT_EQ(tree.RowCount, 3);
    EXPECT_EQ(tree.SelectedLine, -1);
    tree.PressAt(10 * h); // beyond the last row: nothing
    EXPECT_EQ(selections, 2);
    // ExpandAll then CollapseAll gives the headings alone again.
    tree.ExpandAll();
    EXPECT_EQ(tree.RowCount, 5);
    tree.CollapseAll();
    EXPECT_EQ(Texts(tree), (std::vector<QString>{"A", "Empty", "B"}));
    EXPECT_FALSE(tree.RowNode(0)->Expanded);
    // A real mouse press goes the same way.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, h + 2), QPointF(20, h + 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tree, &press);
    EXPECT_EQ(tree.SelectedLine, 3);
}

TEST(TFastTree, PaintsBandsSelectionAndScrolls) {
    SetInterfacePalette(false, Colours::ButtonFace);
    TreeFiles files;
    std::string text;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        text.append("H").append(n).append("\r\n\te").append(n).append("\r\n");
    }
    TFastTree tree;
    tree.HeadingColour = BookColours::Heading();
    tree.resize(200, 5 * tree.RowHeight + 3);
    tree.LoadTree(files.Write("p.tre", text));
    EXPECT_EQ(tree.VisibleRows, 5);
    EXPECT_TRUE(tree.ScrollBar->isEnabled());
    EXPECT_EQ(tree.ScrollBar->maximum(), 30 - 5);
    tree.ToggleRow(0);
    tree.PressAt(tree.RowHeight + 2); // e0
    QImage image(tree.size(), QImage::Format_RGB32);
    tree.render(&image);
    const auto colourAt = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return Rgb(qRed(p), qGreen(p), qBlue(p));
    };
    const int right = tree.width() - tree.ScrollBar->width() - 10;
    EXPECT_EQ(colourAt(right, 4), BookColours::Heading());
    EXPECT_EQ(colourAt(right, tree.RowHeight + 4), BookColours::Selection());
    EXPECT_EQ(colourAt(right, 2 * tree.RowHeight + 4), BookColours::Heading());
    // Scrolling moves the rows up.
    tree.ScrollBar->setValue(1);
    EXPECT_EQ(tree.TopRow, 1);
    tree.render(&image);
    EXPECT_EQ(colourAt(right, 4), BookColours::Selection());
    // Few rows: no scrolling, back at the top.
    tree.LoadTree(files.Write("q.tre", "A\r\n"));
    EXPECT_FALSE(tree.ScrollBar->isEnabled());
    EXPECT_EQ(tree.TopRow, 0);
}
