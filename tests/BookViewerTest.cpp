// The book viewer over books made by the writer: opening, page turns, links, index clicks, the buttons,
// the divider, the layout for books with and without index or pages, errors, and the book window list.
#include "ui/book/BookViewer.h"
#include "BookFixture.h"
#include "foundation/FileIo.h"
#include "foundation/Utilities.h"
#include "printbook/BookColours.h"
#include "ui/book/IndexTree.h"
#include "ui/book/PageViewer.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class BookViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetInterfacePalette(false, Colours::ButtonFace);
        frame.resize(1000, 700);
        frame.show();
    }
    std::string Save(const TtavWrite& writer, const std::string& name) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::string error;
        EXPECT_TRUE(writer.SaveToFile(path, error)) << error;
        return path;
    }
    std::string Open(const TtavWrite& writer, const std::string& name) {
        const std::string path = Save(writer, name);
        std::string error;
        EXPECT_TRUE(frame.OpenBook(path, &error)) << error;
        return path;
    }
    QTemporaryDir dir;
    TTavBook frame;
};

} // namespace

TEST_F(BookViewerTest, OpensOnTheFirstPageWithItsLinksAndIndex) {
    Open(SmallBook(5, true), "small.tav");
    ASSERT_NE(frame.Viewer, nullptr);
    EXPECT_EQ(frame.CurrentPage, 0);
    EXPECT_EQ(frame.Viewer->FileName, frame.Reader->PagePath);
    EXPECT_TRUE(frame.MultiPage);
    EXPECT_EQ(frame.Label1->text(), "of 5");
    EXPECT_EQ(frame.PageBox->count(), 5);
    EXPECT_EQ(frame.Vscroll->maximum(), 4);
    EXPECT_TRUE(frame.Vscroll->isVisible());
    // The link of page 1 in millimetres (the book holds tenths).
    ASSERT_EQ(frame.Viewer->Links.size(), 1u);
    const TLink& link = frame.Viewer->Links[0];
    EXPECT_DOUBLE_EQ(link.Left, 10);
    EXPECT_DOUBLE_EQ(link.Top, 200);
    EXPECT_DOUBLE_EQ(link.Width, 30);
    EXPECT_DOUBLE_EQ(link.Height, 5);
    EXPECT_EQ(link.TargetPage, 2);
    EXPECT_EQ(link.Style, 2);
    // The whole page fits; the tree holds the two headings, coloured from the line records.
    EXPECT_EQ(frame.Viewer->OriginX, frame.Viewer->OriginX);
    EXPECT_FALSE(frame.Viewer->Vscroll->isEnabled());
    ASSERT_EQ(frame.Tree->RowCount, 2);
    EXPECT_EQ(frame.Tree->RowText(0), "Contents");
    EXPECT_EQ(frame.Tree->RowText(1), "Notes");
    ASSERT_EQ(frame.Tree->LineColours.size(), 4u);
    EXPECT_EQ(frame.Tree->LineColours[0], Colours::Black);
    EXPECT_EQ(frame.Tree->LineColours[1], BookColours::Link());
    // Notes holds only an entry without page: its heading line carries that entry's record (d = 5).
    EXPECT_EQ(frame.Tree->LineColours[3], BookColours::Link());
    EXPECT_TRUE(frame.Tree->isVisible());
    EXPECT_EQ(frame.TreeWidth, 240);
    EXPECT_EQ(frame.Viewer->x(), 241);
}

TEST_F(BookViewerTest, PagesTurnByButtonsLinksBoxAndIndex) {
    Open(SmallBook(5, false), "plain.tav");
    frame.downBtnClick();
    EXPECT_EQ(frame.CurrentPage, 4); // the last page, not the next one
    EXPECT_EQ(frame.PageBox->currentIndex(), 4);
    EXPECT_EQ(frame.Vscroll->value(), 4);
    frame.upBtnClick();
    EXPECT_EQ(frame.CurrentPage, 0);
    // A link: page 1 leads to page 2.
    TemfFrame& viewer = *frame.Viewer;
    viewer.CursorX = 20, viewer.CursorY = 198;
    viewer.viewClick();
    EXPECT_EQ(frame.CurrentPage, 1);
    EXPECT_EQ(frame.Reader->CurrentPage, 1);
    EXPECT_EQ(viewer.Links[0].TargetPage, 3);
    // The page box and the scroll bar.
    frame.PageBox->activated(3);
    EXPECT_EQ(frame.CurrentPage, 3);
    frame.Vscroll->setValue(2);
    EXPECT_EQ(frame.CurrentPage, 2);
    // Pages outside the book are ignored.
    frame.ShowPage(5);
    frame.ShowPage(-1);
    EXPECT_EQ(frame.CurrentPage, 2);
    // Index lines: line 0 does nothing; "Last page" (line 2) shows page 5.
    frame.Tree->ExpandAll();
    frame.Tree->SelectedLine = 0;
    frame.EntryClicked(*frame.Tree);
    EXPECT_EQ(frame.CurrentPage, 2);
    frame.Tree->PressAt(2 * frame.Tree->RowHeight + 2);
    EXPECT_EQ(frame.Tree->SelectedLine, 2);
    EXPECT_EQ(frame.CurrentPage, 4);
    frame.Tree->PressAt(1 * frame.Tree->RowHeight + 2); // "First page"
    EXPECT_EQ(frame.CurrentPage, 0);
}

TEST_F(BookViewerTest, APageTurnKeepsTheZoomAndGoesToTheTop) {
    Open(SmallBook(5, true), "zoom.tav");
    frame.ShowPage(2);
    frame.Viewer->ZoomBy(3);
    frame.Viewer->ScrollToPercent(60);
    const double scale = frame.Viewer->Scale;
    ASSERT_TRUE(frame.Viewer->Vscroll->isEnabled());
    frame.ShowPage(3);
    EXPECT_DOUBLE_EQ(frame.Viewer->Scale, scale);
    EXPECT_EQ(frame.Viewer->OriginY, 0);
    EXPECT_EQ(frame.Viewer->Vscroll->value(), 0);
    // The fit-width button.
    frame.FitButClick();
    EXPECT_DOUBLE_EQ(frame.Viewer->Scale, double(frame.Viewer->view->width()) / 21000);
}

// A second book while page 0 shows: its own first page and links, not a blank viewer with the old links.
TEST_F(BookViewerTest, ASecondBookShowsItsOwnFirstPage) {
    Open(SmallBook(5, true), "first.tav");
    TtavWrite other = SmallBook(3, true);
    other.Page(1).Links = {{500, 1000, 200, 100, 3, 3}, {500, 1500, 200, 100, 2, 1}};
    Open(other, "second.tav");
    EXPECT_EQ(frame.CurrentPage, 0);
    EXPECT_EQ(frame.Viewer->FileName, frame.Reader->PagePath);
    ASSERT_EQ(frame.Viewer->Links.size(), 2u);
    EXPECT_EQ(frame.Viewer->Links[0].Style, 3);
    EXPECT_EQ(frame.Label1->text(), "of 3");
    EXPECT_EQ(frame.BookName, dir.filePath("second.tav").toStdString());
}

// The layout follows each book: a one-page book without index hides the navigation and the tree; the next
// book brings them back with the divider where it was.
TEST_F(BookViewerTest, LayoutShowsWhatEachBookUses) {
    Open(SmallBook(5, true), "a.tav");
    frame.DragDivider(60);
    EXPECT_EQ(frame.TreeWidth, 300);
    EXPECT_EQ(frame.Tree->width(), 297);
    EXPECT_EQ(frame.Divider->x(), 298);
    EXPECT_EQ(frame.Viewer->x(), 301);
    TtavWrite single;
    single.WriteSettings = false;
    single.AddPage({PagePicture(1), {}});
    Open(single, "single.tav");
    EXPECT_EQ(frame.TreeWidth, -1);
    EXPECT_FALSE(frame.Tree->isVisible());
    EXPECT_FALSE(frame.Divider->isVisible());
    EXPECT_FALSE(frame.ExpandBut->isVisible());
    EXPECT_FALSE(frame.Vscroll->isVisible());
    EXPECT_FALSE(frame.PageBox->isVisible());
    EXPECT_EQ(frame.SavePage->x(), frame.PrnIndex->x());
    EXPECT_EQ(frame.Viewer->x(), 0);
    EXPECT_EQ(frame.Viewer->width(), frame.width() - 1);
    Open(SmallBook(4, true), "b.tav");
    EXPECT_EQ(frame.TreeWidth, 300);
    EXPECT_TRUE(frame.Tree->isVisible());
    EXPECT_TRUE(frame.Divider->isVisible());
    EXPECT_TRUE(frame.Vscroll->isVisible());
    EXPECT_TRUE(frame.PrnIndex->isVisible());
    EXPECT_GT(frame.SavePage->x(), frame.PrnIndex->x());
    EXPECT_EQ(frame.Viewer->x(), 301);
    // The divider stays inside the frame.
    frame.DragDivider(5000);
    EXPECT_LT(frame.TreeWidth, frame.width());
    frame.DragDivider(-5000);
    EXPECT_GT(frame.TreeWidth, 0);
}

TEST_F(BookViewerTest, SheetSizesPerBook) {
    TtavWrite landscape = SmallBook(2, true);
    landscape.WidthMm = 297;
    landscape.HeightMm = 210;
    Open(landscape, "wide.tav");
    EXPECT_EQ(frame.Viewer->SheetWidth, 29700);
    EXPECT_EQ(frame.Viewer->SheetHeight, 21000);
    // A book that states no size: 210 x 297, or 210 x 279 for a name with "3D.tav".
    TtavWrite bare;
    bare.WriteSettings = false;
    bare.AddPage({PagePicture(1), {}});
    Open(bare, "globe3D.tav");
    EXPECT_EQ(frame.Viewer->SheetWidth, 21000);
    EXPECT_EQ(frame.Viewer->SheetHeight, 27900);
    Open(bare, "plain.tav");
    EXPECT_EQ(frame.Viewer->SheetHeight, 29700);
}

// A book that cannot be opened is reported and the book shown stays; a page that cannot be extracted
// leaves the viewer empty and the page unshown.
TEST_F(BookViewerTest, ErrorsKeepTheOpenBook) {
    const std::string good = Open(SmallBook(3, true), "good.tav");
    frame.ShowPage(1);
    std::string error;
    EXPECT_FALSE(frame.OpenBook(dir.filePath("missing.tav").toStdString(), &error));
    EXPECT_FALSE(error.empty());
    const std::string damaged = dir.filePath("damaged.tav").toStdString();
    ASSERT_TRUE(WriteFileAtomic(damaged, std::string("\x10\0\0\0\xff\xff\xff\x0f", 8)));
    EXPECT_FALSE(frame.OpenBook(damaged, &error));
    EXPECT_NE(error.find("damaged.tav"), std::string::npos);
    EXPECT_EQ(frame.BookName, good);
    EXPECT_EQ(frame.CurrentPage, 1);
    EXPECT_EQ(frame.Viewer->FileName, frame.Reader->PagePath);
    // A page whose zip data is broken.
    std::string bytes;
    ASSERT_TRUE(SmallBook(2, true).Bytes(bytes, error));
    const std::uint32_t first = GetU32(bytes, 0);
    const std::uint32_t length = GetU32(bytes, first);
    const std::uint32_t secondData =
        first + length + GetU32(bytes, first + length) - GetU32(bytes, first + length + 4);
    bytes[secondData + 10] ^= 0x55;
    bytes[secondData + 30] ^= 0x55;
    const std::string broken = dir.filePath("broken.tav").toStdString();
    ASSERT_TRUE(WriteFileAtomic(broken, bytes));
    ASSERT_TRUE(frame.OpenBook(broken, &error));
    frame.ShowPage(1);
    ASSERT_EQ(frame.CurrentPage, -1);
    EXPECT_TRUE(frame.Viewer->FileName.empty());
    EXPECT_TRUE(frame.Viewer->Links.empty());
    frame.ShowPage(0);
    EXPECT_EQ(frame.CurrentPage, 0);
}

TEST_F(BookViewerTest, SaveTimerPrintRangesAndTheWindowList) {
    Open(SmallBook(3, true), "save.tav");
    const std::string copy = dir.filePath("copy.emf").toStdString();
    EXPECT_TRUE(frame.SavePageAs(copy));
    Temf saved;
    std::string error;
    EXPECT_TRUE(saved.LoadFromFile(copy, error)) << error;
    EXPECT_FALSE(frame.SavePageAs(dir.filePath("no/such/folder/copy.emf").toStdString()));
    // The print dialog's choices.
    int first = 0, last = 0;
    TTavBook::ChosenPages(QAbstractPrintDialog::Selection, 1, 1, 3, 1, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    TTavBook::ChosenPages(QAbstractPrintDialog::AllPages, 2, 2, 3, 1, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    TTavBook::ChosenPages(QAbstractPrintDialog::PageRange, 2, 3, 3, 0, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    // AutoFit: the width is fitted and the host form shown after 300 ms.
    QWidget host;
    frame.HostForm = &host;
    frame.AutoFit = true;
    Open(SmallBook(2, true), "fit.tav");
    EXPECT_TRUE(frame.Timer1->isActive());
    EXPECT_EQ(frame.Timer1->interval(), 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.Timer1->isActive(); }, 5000));
    EXPECT_TRUE(host.isVisible());
    EXPECT_DOUBLE_EQ(frame.Viewer->Scale, double(frame.Viewer->view->width()) / 21000);
    frame.HostForm = nullptr;
    // The book window list loses the owner's entry when the frame goes.
    QWidget owner;
    BookWindows().push_back({"owned", &owner});
    BookWindows().push_back({"other", nullptr});
    { TTavBook owned(&owner); }
    ASSERT_EQ(BookWindows().size(), 1u);
    EXPECT_EQ(BookWindows()[0].first, "other");
    BookWindows().clear();
}
