// Tests of the wait and progress windows: the bars' percentages, stages, Abort and Escape, placement and
// the passive wait window.
#include "ui/common/Wait.h"
#include "ui/common/UiScaling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class WaitTest : public ::testing::Test {
protected:
    void TearDown() override {
        while (ProgressWindow() || PassiveWaitWindow()) CloseWait();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UiScale = 1.0;
    }
};

TEST_F(WaitTest, NoWindowMeansGoOn) {
    EXPECT_TRUE(ProgressPercent(50));
    EXPECT_TRUE(ProgressStage("x"));
    EXPECT_TRUE(ProgressTick());
    EXPECT_TRUE(ProgressFraction(1, 2));
}

TEST_F(WaitTest, PercentagesOfTheBars) {
    const struct {
        int stages;
        double percent;
        int overall, sub; // the bars' tags; -1 not drawn
    } cases[] = {
        {0, 40, 40, -1},   // no stages: overall = p, no division by zero
        {0, 150, 100, -1}, // above 100 counts as 100
        {0, -20, 0, -1},   // below 0 as 0
        {1, 40, 40, -1},   // one stage: one bar
        {4, 50, 12, 50},   // 100 / 4 × (0 + 0.5) = 12.5, half to even
    };
    for (const auto& c : cases) {
        StartProgress(nullptr, "task", c.stages);
        TpWait* w = ProgressWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(ProgressPercent(c.percent));
        EXPECT_EQ(w->Progress1->Tag, c.overall) << c.stages << " " << c.percent;
        EXPECT_EQ(w->subProgress1->Tag, c.sub) << c.stages << " " << c.percent;
        EXPECT_EQ(w->subProgress1->isVisible(), c.stages > 1);
        EXPECT_EQ(w->Subtitle->isVisible(), c.stages > 0);
        CloseWait();
    }
    StartProgress(nullptr, "task", 0);
    EXPECT_TRUE(ProgressFraction(3, 0)); // 3 of 1: full
    EXPECT_EQ(ProgressWindow()->Progress1->Tag, 100);
}

TEST_F(WaitTest, StagesAdvanceFromTheSecondCall) {
    StartProgress(nullptr, "task", 3);
    TpWait* w = ProgressWindow();
    const int expected[] = {0, 1, 2, 2}; // up to count - 1
    for (int index : expected) {
        EXPECT_TRUE(ProgressStage("stage"));
        EXPECT_EQ(w->StageIndex, index);
    }
    EXPECT_EQ(w->Subtitle->text(), "stage ...");
    ProgressPercent(50);
    EXPECT_EQ(w->Progress1->Tag, 83); // 100 / 3 × 2.5
}

TEST_F(WaitTest, AbortStopsTheTaskAndNothingChangesAfter) {
    StartProgress(nullptr, "task", 2);
    TpWait* w = ProgressWindow();
    ProgressPercent(30);
    QTest::mouseClick(w->AbortButton, Qt::LeftButton);
    EXPECT_TRUE(w->Aborted);
    EXPECT_EQ(w->Title->text(), "Closing process...");
    const int overall = w->Progress1->Tag, sub = w->subProgress1->Tag;
    EXPECT_FALSE(ProgressPercent(90));
    EXPECT_FALSE(ProgressStage("next"));
    EXPECT_FALSE(ProgressTick());
    EXPECT_FALSE(ProgressFraction(1, 1));
    EXPECT_EQ(w->Progress1->Tag, overall);
    EXPECT_EQ(w->subProgress1->Tag, sub);
    EXPECT_FALSE(w->Progress1->isVisible());
    EXPECT_FALSE(w->subProgress1->isVisible());
    EXPECT_FALSE(w->Subtitle->isVisible());
    // A second start reuses the window and keeps the request.
    StartProgress(nullptr, "again", 1);
    EXPECT_EQ(ProgressWindow(), w);
    EXPECT_FALSE(ProgressTick());
}

TEST_F(WaitTest, EscapeAndClosingAskToStop) {
    for (bool byEscape : {true, false}) {
        StartProgress(nullptr, "task", 1);
        TpWait* w = ProgressWindow();
        EXPECT_TRUE(ProgressTick());
        if (byEscape)
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            w->close();
        EXPECT_FALSE(ProgressPercent(10)) << byEscape;
        EXPECT_TRUE(w->Aborted);
        CloseWait();
        EXPECT_EQ(ProgressWindow(), nullptr);
    }
}

TEST_F(WaitTest, ChildWindowCentredInItsParentAndLogoInside) {
    UiScale = 1.5;
    auto owner = std::make_unique<QWidget>();
    QWidget& parent = *owner;
    parent.setGeometry(100, 80, 900, 700);
    parent.show();
    StartProgress(&parent, "task", -1);
    TpWait* w = ProgressWindow();
    ASSERT_EQ(w->parentWidget(), &parent);
    // The window's outer rectangle centred on the parent's client area (its own frame may shift its client).
    const QPoint centre = w->frameGeometry().center();
    EXPECT_NEAR(centre.x(), parent.geometry().center().x(), 2);
    EXPECT_NEAR(centre.y(), parent.geometry().center().y(), 2);
    const QRect logo = w->Logo->geometry();
    EXPECT_EQ(logo.size(), QSize(Scaled(141), Scaled(138)));
    EXPECT_EQ(logo.left(), w->width() - Scaled(148));
    EXPECT_LE(logo.right(), w->width());
    // The window may close with its parent during a task: the calls then go on without it.
    owner.reset();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(ProgressTick());
}

TEST_F(WaitTest, PassiveWaitIsReusedAndClosedFirst) {
    StartProgress(nullptr, "task", 0);
    ShowPassiveWait("Loading");
    TPassiveWait* first = PassiveWaitWindow();
    ShowPassiveWait("Still loading");
    EXPECT_EQ(PassiveWaitWindow(), first);
    EXPECT_EQ(first->Panel1->text(), "Still loading...");
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor); // someone else's wait cursor
    CloseWait();
    EXPECT_EQ(PassiveWaitWindow(), nullptr);
    EXPECT_NE(ProgressWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    CloseWait();
    EXPECT_EQ(ProgressWindow(), nullptr);
}

} // namespace
