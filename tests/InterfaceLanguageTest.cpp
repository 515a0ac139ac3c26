// The chosen language reaches the whole interface at once: an open settings window (title, tabs, every
// frame), the main window's menus, Qt's own texts and locale, and the clock's zone state; and the settings
// window's tabs are laid out whole at its default and smallest sizes.
#include "SettingsFixture.h"

#include "app/window/MainWindow.h"
#include "app/window/OptionsMenu.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "ui/common/InterfaceLanguage.h"
#include "ui/common/Qordlg.h"
#include "ui/settings/GeneralOptions.h"
#include "ui/settings/LanguageFrame.h"
#include "ui/settings/SettingsFrame.h"
#include "ui/views/MapView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class InterfaceLanguageTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
        window = std::make_unique<MainWindow>();
        window->Clock().stop();
        window->UniversalClock = [] { return UtcTime(2026, 1, 26, 12); };
        window->show();
        window->ClockTick();
        // The settings window as the Options menu opens it, shown without waiting for it to close.
        shell = std::make_unique<TQordlg>(window->Services(), window.get());
        shell->Title = [] { return General(GeneralText::Settings); };
        shell->setWindowTitle(shell->Title());
        shell->SetResizable(true);
        frame = window->Options()->NewFrame(shell.get());
        shell->HostFrame(frame);
        shell->show();
    }
    void TearDown() override {
        shell.reset();
        window.reset();
        SettingsFixture::TearDown();
        ApplyInterfaceLanguage(); // English again for the tests after this one
    }
    // Chooses a language in the language tab's list, as a click does, and lets the windows hear of it.
    void Choose(const QString& name) {
        frame->ShowTab(3);
        auto* lingua = qobject_cast<TLingua*>(frame->Frame(3));
        ASSERT_NE(lingua, nullptr);
        const QList<QListWidgetItem*> found = lingua->ListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        lingua->ListBox1->setCurrentItem(found.first());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TQordlg> shell;
    TsetupFrame* frame = nullptr;
};

TEST_F(InterfaceLanguageTest, ChoosingALanguageRelabelsEveryOpenWindowAtOnce) {
    EXPECT_EQ(shell->windowTitle(), "Settings");
    QElapsedTimer waited; // the map's first size settles before it draws
    waited.start();
    while (window->Map()->Settling() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    window->Map()->Refresh();
    const int mapDrawings = window->Map()->RenderCount();
    Choose("German.ini");
    // The open settings window: its title, its tabs and the general tab, which is not the one shown.
    EXPECT_EQ(shell->windowTitle(), "Einstellungen");
    EXPECT_EQ(frame->Tabs->tabText(0), "Allgemein");
    EXPECT_EQ(frame->GeneralFrame->CheckBox1->text(), "Maximiert starten");
    // The main window's Options menu before it is opened, and the map's hour strip drawn again.
    EXPECT_EQ(window->Options()->Menu->title(), "Optionen");
    EXPECT_GT(window->Map()->RenderCount(), mapDrawings);
    // Qt's own texts (its dialogs' buttons) and the locale (month names of date editors).
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(window->locale().language(), QLocale::German);
    // The clock's state of a zone whose rules name none.
    TtimeZone& zones = *window->Setup().Zones;
    zones.SelectZone("CET");
    zones.DaylightState = 0;
    EXPECT_EQ(LanguageTextToUtf8(zones.StateName()), "Normalzeit");

    Choose("UK English.ini");
    EXPECT_EQ(shell->windowTitle(), "Settings");
    EXPECT_EQ(frame->Tabs->tabText(0), "General");
    EXPECT_EQ(window->Options()->Menu->title(), "Options");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(LanguageTextToUtf8(zones.StateName()), "Standard time");
}

// Every control of a tab lies inside the tab's frame, and a table shows rows of one line.
void ExpectWhole(TsetupFrame& frame, int tab, const std::string& where) {
    frame.ShowTab(tab);
    QWidget* page = frame.Frame(tab);
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    const QRect inside = page->rect();
    for (QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isHidden()) continue;
        EXPECT_TRUE(inside.contains(control->geometry()))
            << where << ", tab " << tab << ": " << control->objectName().toStdString() << " cut";
        EXPECT_GT(control->width(), 0) << where << ": " << control->objectName().toStdString();
        if (auto* table = qobject_cast<QTableWidget*>(control)) {
            EXPECT_LT(table->verticalHeader()->defaultSectionSize(), 2 * table->fontMetrics().height())
                << where << ": " << control->objectName().toStdString();
            EXPECT_GT(table->width(), 100) << where << ": " << control->objectName().toStdString();
        }
    }
}

TEST_F(InterfaceLanguageTest, EveryTabIsWholeAtTheDefaultAndTheSmallestSize) {
    const QSize defaultSize = shell->size();
    for (const QSize size : {defaultSize, shell->minimumSize(), defaultSize + QSize(300, 200)}) {
        shell->resize(size);
        QCoreApplication::processEvents();
        const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height());
        for (int tab = 0; tab <= 3; ++tab) ExpectWhole(*frame, tab, where);
    }
    EXPECT_GT(shell->minimumSize().width(), 0);
    EXPECT_LE(shell->minimumSize().width(), defaultSize.width());
}

} // namespace
