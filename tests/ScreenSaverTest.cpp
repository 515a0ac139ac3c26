// The screen saver: a window on every screen with the picture of "saver choice", the clock's hands painted
// again by region each second, the pictures again each minute, and closing on a key, a click or a move of
// the mouse beyond a few pixels (not on a jitter).
#include "SettingsFixture.h"

#include "ui/views/ScreenSaver.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ScreenSaverTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        settings_test::WriteText(data + "vantor.ini",
                                 "[default]\nlocations=1\ncurrent=1\n"
                                 "\n[location 1]\nlabel=London\nzone=UK\nlong=-0.12\nlat=51.5\n");
        setup = std::make_unique<Tsetup>();
        setup->SetZoneFile(data + "timezone.ini");
        setup->Start(data + "vantor.ini");
        setup->LocationFrame->ShowLocation(1);
    }
    void TearDown() override {
        saver.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setup.reset();
        SettingsFixture::TearDown();
    }
    ScreenSaver& Open(SaverPicture picture) {
        saver = std::make_unique<ScreenSaver>(*setup, picture);
        saver->UniversalClock = [this] { return now; };
        saver->OnClosed = [this] { ++closed; };
        saver->Start();
        return *saver;
    }
    SYSTEMTIME now = UtcTime(2026, 12, 13, 22, 0, 10);
    std::unique_ptr<Tsetup> setup;
    std::unique_ptr<ScreenSaver> saver;
    int closed = 0;
};

} // namespace

TEST(SaverChoice, NamesThePicture) {
    EXPECT_EQ(SaverPictureOf(0), SaverPicture::Map);
    EXPECT_EQ(SaverPictureOf(1), SaverPicture::Clock);
    EXPECT_EQ(SaverPictureOf(3), SaverPicture::Stars);
    EXPECT_EQ(SaverPictureOf(2), SaverPicture::Map);
}

TEST_F(ScreenSaverTest, CoversEveryScreenAndClosesOnAKey) {
    ScreenSaver& s = Open(SaverPicture::Stars);
    ASSERT_EQ(s.Screens().size(), std::size_t(QGuiApplication::screens().size()));
    SaverScreen* screen = s.Screens()[0];
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->geometry(), QGuiApplication::screens()[0]->geometry());
    EXPECT_GE(screen->RenderCount(), 1);
    // The star sky fills the window: black round the disc, the sky in the middle.
    const QImage& picture = screen->Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2 + 5), QColor(Qt::black));
    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(s.IsOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.Screens()[0].isNull()); // the windows are gone
    s.Close();
    EXPECT_EQ(closed, 1); // once
}

TEST_F(ScreenSaverTest, AJitterOfTheMouseKeepsItOpenAMoveClosesIt) {
    ScreenSaver& s = Open(SaverPicture::Map);
    SaverScreen* screen = s.Screens()[0];
    ASSERT_TRUE(screen);
    QTest::mouseMove(screen, QPoint(100, 100));
    QTest::mouseMove(screen, QPoint(103, 102)); // five pixels: a jitter
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(s.IsOpen());
    QTest::mouseMove(screen, QPoint(100 + ScreenSaver::MouseSlack, 104));
    EXPECT_EQ(closed, 1);
}

TEST_F(ScreenSaverTest, TheClockRepaintsItsHandsEachSecondAndAllEachMinute) {
    ScreenSaver& s = Open(SaverPicture::Clock);
    SaverScreen* screen = s.Screens()[0];
    ASSERT_TRUE(screen);
    const int renders = screen->RenderCount();
    const QRect clock = screen->ClockRect();
    ASSERT_FALSE(clock.isEmpty());
    now.wSecond = 11;
    s.Tick();
    EXPECT_EQ(screen->RenderCount(), renders); // the dial is kept
    const QRect region = screen->HandRegion();
    EXPECT_FALSE(region.isEmpty());
    EXPECT_TRUE(clock.contains(region.center()));
    // At ten past ten the hands lie in the upper half: the region leaves most of the clock alone.
    EXPECT_LT(region.width() * region.height(), clock.width() * clock.height() / 2);
    now.wMinute = 1, now.wSecond = 0;
    s.Tick();
    EXPECT_EQ(screen->RenderCount(), renders + 1);
    QTest::mouseClick(screen, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}
