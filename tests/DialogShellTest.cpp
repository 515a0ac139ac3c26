// Tests of the dialog shell and the widget scaling: sizes round a hosted frame, the buttons' results and
// events, the main window's calls, the scaled fonts and the grab file.
#include "foundation/Messages.h"
#include "foundation/UiLocale.h"
#include "ui/common/Qordlg.h"
#include "ui/common/UiScaling.h"
#include "ui/common/Frame.h"
#include "ui/common/Qordlg.h"
#include "ui/common/UiScaling.h"
#include "ui/common/UiServices.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class DialogShellTest : public ::testing::Test {
protected:
    UiServices services; // nothing runs at creation or on help until a test puts its handler in
    void TearDown() override { UiScale = 1.0; }
};

TEST_F(DialogShellTest, HostFrameSizesTheShellAtThreeScales) {
    const struct {
        double scale;
        int width, height; // the shell's client area round a frame designed at 300 × 200
    } cases[] = {
        {1.0, 304, 235},          // 300 + 4, 31 + 200 + 4
        {1.5, 454, 46 + 300 + 4}, // the strip: 46.5 rounds to the even 46
        {2.0, 604, 62 + 400 + 4},
    };
    for (const auto& c : cases) {
        UiScale = c.scale;
        TQordlg shell(services);
        auto* frame = new TframeBase(&shell);
        frame->resize(300, 200);
        shell.HostFrame(frame);
        EXPECT_EQ(shell.size(), QSize(c.width, c.height)) << c.scale;
        EXPECT_EQ(shell.HostedFrame, frame);
        EXPECT_EQ(frame->parentWidget(), shell.Container);
        EXPECT_EQ(shell.Container->geometry(), QRect(2, 2, c.width - 4, c.height - shell.StripHeight() - 4));
        EXPECT_EQ(shell.HelpFileName(), "TframeBase");
        // The buttons lie in the strip under the container.
        EXPECT_GE(shell.OKBut->y(), shell.Container->geometry().bottom()) << c.scale;
        EXPECT_LE(shell.OKBut->geometry().bottom(), c.height) << c.scale;
    }
}

TEST_F(DialogShellTest, ButtonsCloseOrLeaveItToTheHandler) {
    { // Without OnOK the OK button closes with Accepted.
        TQordlg shell(services);
        shell.show();
        QTest::mouseClick(shell.OKBut, Qt::LeftButton);
        EXPECT_EQ(shell.result(), QDialog::Accepted);
        EXPECT_FALSE(shell.isVisible());
    }
    { // With OnOK the shell stays open until the handler accepts.
        TQordlg shell(services);
        int calls = 0;
        shell.OnOK = [&](QObject*) { ++calls; };
        shell.show();
        QTest::mouseClick(shell.OKBut, Qt::LeftButton);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(shell.isVisible());
        shell.OnOK = [&](QObject*) { shell.accept(); };
        QTest::mouseClick(shell.OKBut, Qt::LeftButton);
        EXPECT_FALSE(shell.isVisible());
    }
    { // Escape and the close box both run CancelButClick: OnCancel, then Rejected.
        for (bool byEscape : {true, false}) {
            TQordlg shell(services);
            int cancels = 0;
            shell.OnCancel = [&](QObject* sender) {
                EXPECT_EQ(sender, &shell);
                ++cancels;
            };
            shell.show();
            if (byEscape)
                QTest::keyClick(&shell, Qt::Key_Escape);
            else
                shell.close();
            EXPECT_EQ(cancels, 1) << byEscape;
            EXPECT_EQ(shell.result(), QDialog::Rejected);
            EXPECT_FALSE(shell.isVisible());
        }
    }
}

TEST_F(DialogShellTest, RightButtonOnlyWithItsEvent) {
    TQordlg plain(services);
    plain.show();
    EXPECT_FALSE(plain.rightBut->isVisible());
    TQordlg shell(services);
    QObject* sender = nullptr;
    shell.OnRight = [&](QObject* s) { sender = s; };
    shell.show();
    ASSERT_TRUE(shell.rightBut->isVisible());
    QTest::mouseClick(shell.rightBut, Qt::LeftButton);
    EXPECT_EQ(sender, shell.rightBut);
    EXPECT_TRUE(shell.isVisible());
}

TEST_F(DialogShellTest, MainWindowCallsCreationAtOnceAndHelpQueued) {
    int created = 0;
    std::vector<std::string> topics;
    services.DialogCreating = [&] { ++created; };
    services.HelpRequested = [&](const std::string& topic) { topics.push_back(topic); };
    TQordlg shell(services);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(shell.OKBut->text(), QString::fromStdString(OkCaption));
    shell.show();
    QTest::keyClick(&shell, Qt::Key_F1);
    EXPECT_EQ(HelpTopic, "Contents");
    EXPECT_TRUE(topics.empty()); // queued: not inside the key's handler
    QCoreApplication::processEvents();
    EXPECT_EQ(topics, std::vector<std::string>{"Contents"});
}

TEST_F(DialogShellTest, ScaledFontsFollowTheParentOnce) {
    UiScale = 1.5;
    QWidget form;
    auto* frame = new TframeBase(&form);
    frame->setGeometry(10, 20, 100, 50);
    auto* inherits = new QLabel("parent's", frame);
    auto* tagged = new QLabel("tag 10", frame);
    tagged->setProperty(TagProperty, 10);
    auto* button = new QPushButton("own", frame);
    QFont twelve = button->font();
    twelve.setPixelSize(20);
    button->setFont(twelve);
    ScaleControlTree(frame);
    EXPECT_EQ(frame->font().pixelSize(), 15); // 11 × 1.5 × 0.9 = 14.85, a fraction above 0.2
    EXPECT_EQ(frame->font().family(), "Arial");
    EXPECT_EQ(inherits->font().pixelSize(), 15); // the parent's, not scaled again to 21
    EXPECT_EQ(tagged->font().pixelSize(), 14);   // its tag: 10 × 1.5 × 0.9 = 13.5
    EXPECT_EQ(button->font().pixelSize(), 27);   // its own 20 × 1.5 × 0.9
    EXPECT_EQ(frame->geometry(), QRect(15, 30, 150, 75));
    // A second pass finds the frame scaled and leaves it alone.
    ScaleControlTree(frame);
    EXPECT_EQ(frame->geometry(), QRect(15, 30, 150, 75));
    EXPECT_EQ(inherits->font().pixelSize(), 15);
}

// A grid's default row height is designed for a 96-dpi screen and its column width in plain pixels; both
// are scaled once, with the frame.
TEST_F(DialogShellTest, GridsScaleTheirRowsAndColumnsOnce) {
    const struct {
        double scale;
        int columns; // designed at 64; the rows at 20
    } cases[] = {{1.0, 64}, {1.5, 96}, {2.0, 128}};
    for (const auto& c : cases) {
        UiScale = c.scale;
        QWidget form;
        auto* frame = new TframeBase(&form);
        auto* grid = new QTableWidget(3, 3, frame);
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->horizontalHeader()->setDefaultSectionSize(64);
        ScaleControlTree(frame);
        const int rows = Scaled(20 * 96.0 / ScreenDpi());
        EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), rows) << c.scale;
        EXPECT_EQ(grid->horizontalHeader()->defaultSectionSize(), c.columns) << c.scale;
        EXPECT_EQ(grid->rowHeight(0), rows) << c.scale;
        ScaleControlTree(frame); // scaled already
        EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), rows) << c.scale;
        EXPECT_EQ(grid->horizontalHeader()->defaultSectionSize(), c.columns) << c.scale;
    }
}

TEST_F(DialogShellTest, GrabWritesA24BitPictureAndReplacesAPlantedLink) {
    QTemporaryDir dir;
    const QString name = dir.path() + "/aaa_grab.bmp";
    const QString victim = dir.path() + "/victim.txt";
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep me");
    }
    ASSERT_TRUE(QFile::link(victim, name));
    QWidget window;
    window.resize(40, 30);
    window.show();
    ASSERT_TRUE(GrabToFile(&window, true, name));
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    QFile picture(name);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray header = picture.read(54);
    ASSERT_EQ(header.size(), 54);
    EXPECT_EQ(header.left(2), "BM");
    auto le32 = [&](int at) { return qFromLittleEndian<qint32>(header.constData() + at); };
    auto le16 = [&](int at) { return qFromLittleEndian<qint16>(header.constData() + at); };
    EXPECT_EQ(le32(18), 40);
    EXPECT_EQ(std::abs(le32(22)), 30);
    EXPECT_EQ(le16(28), 24);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing left beside
}

TEST_F(DialogShellTest, GrabIntoAMissingFolderReportsTheName) {
    std::vector<std::string> messages;
    SetAppMessageHandler([&](const std::string& text, const std::string&) { messages.push_back(text); });
    QWidget window;
    window.resize(10, 10);
    EXPECT_FALSE(GrabToFile(&window, false, "/proc/no-such-folder/aaa_grab.bmp"));
    SetAppMessageHandler({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not save the picture: /proc/no-such-folder/aaa_grab.bmp");
}

} // namespace
