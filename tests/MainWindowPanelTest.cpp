// The main window's share of the bottom panel and the dialogs: the general options' events reaching its
// handlers from the settings window, the dialog shell's calls, the help page, printing the panel's parts
// and the texts of its menus and messages in another language.
#include "SettingsFixture.h"

#include "app/window/MainWindow.h"
#include "app/window/OptionsMenu.h"
#include "foundation/IniStore.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "settings/Setup.h"
#include "ui/common/HelpWindow.h"
#include "ui/common/InterfaceLanguage.h"
#include "ui/common/Qordlg.h"
#include "ui/settings/GeneralOptions.h"
#include "ui/settings/SettingsFrame.h"
#include "ui/views/BottomPanel.h"
#include "ui/views/PanelFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MainWindowPanelTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
        window = std::make_unique<MainWindow>();
        window->Clock().stop();
        window->UniversalClock = [] { return UtcTime(2026, 1, 26, 12); };
        window->resize(1000, 700);
        window->show();
        window->ClockTick();
    }
    void TearDown() override {
        window.reset();
        SettingsFixture::TearDown();
        ApplyInterfaceLanguage(); // English again for the tests after this one
    }
    // The texts of the File menu's submenu with that many entries, its title first.
    QStringList SubmenuTexts(int index) {
        QMenu* file = window->menuBar()->actions().at(0)->menu();
        QStringList texts;
        for (QAction* action : file->actions())
            if (action->menu() && index-- == 0) {
                texts << action->menu()->title();
                for (QAction* entry : action->menu()->actions()) texts << entry->text();
            }
        return texts;
    }
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowPanelTest, TheGeneralOptionsEventsReachTheWindowsHandlers) {
    BottomPanel& bottom = *window->Bottom();
    const std::string& settings = window->Setup().SettingsFile;
    // Called directly: each handler rebuilds what it concerns.
    ASSERT_EQ(bottom.Clock()->RomanNumerals, 0);
    int builds = bottom.Clock()->DialBuilds();
    IniWriteString(settings, DefaultSection, "roman numerals", "yes");
    window->ClockStyleChanged();
    EXPECT_EQ(bottom.Clock()->RomanNumerals, 1);
    EXPECT_EQ(bottom.Clock()->DialBuilds(), builds + 1);
    int redraws = bottom.Title()->RedrawCount();
    IniWriteString(settings, DefaultSection, "show day of year", "yes");
    window->TitleChanged();
    EXPECT_EQ(window->Setup().DayOfYearMode, 1);
    EXPECT_EQ(bottom.Title()->RedrawCount(), redraws + 1);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(data + "p.bmp")));
    IniWriteString(settings, DefaultSection, "bottom file", "p.bmp");
    IniWriteString(settings, DefaultSection, "show sun/moon", "no");
    window->PanelChanged();
    EXPECT_EQ(bottom.Shown(), 1);

    // From the settings window: the controls raise the events, and the window's handlers answer.
    QWidget host;
    TsetupFrame* frame = window->Options()->NewFrame(&host);
    TGeneral& general = *frame->GeneralFrame;
    ASSERT_TRUE(general.CheckBox3->isChecked());
    builds = bottom.Clock()->DialBuilds();
    general.CheckBox3->click(); // roman numerals off
    EXPECT_EQ(bottom.Clock()->RomanNumerals, 0);
    EXPECT_EQ(bottom.Clock()->DialBuilds(), builds + 1);
    redraws = bottom.Title()->RedrawCount();
    general.CheckBox6->click(); // day of year off
    EXPECT_EQ(window->Setup().DayOfYearMode, 0);
    EXPECT_EQ(bottom.Title()->RedrawCount(), redraws + 1);
    general.RadioButton1->click(); // the sun and moon panel
    EXPECT_EQ(bottom.Shown(), 0);
    window->Services().OpenFile = [&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(data + "p.bmp");
    };
    general.RadioButton2->click(); // the picture again
    EXPECT_EQ(bottom.Shown(), 1);
}

TEST_F(MainWindowPanelTest, ClosingTheSettingsRestartsAStoppedClockAndRedraws) {
    BottomPanel& bottom = *window->Bottom();
    const int redraws = bottom.SunMoon()->RedrawCount();
    ASSERT_FALSE(window->Clock().isActive());
    window->SettingsClosed();
    EXPECT_TRUE(window->Clock().isActive());
    EXPECT_EQ(bottom.SunMoon()->RedrawCount(), redraws + 1);
    window->Clock().stop();
}

TEST_F(MainWindowPanelTest, DialogsEndTheSaverModeAndAskForHelp) {
    int ended = 0;
    window->EndSaverMode = [&] { ++ended; };
    {
        TQordlg shell(window->Services());
        EXPECT_EQ(ended, 1); // at once, inside the shell's creation
    }
    // Help from a modal dialog: the page at the dialog's frame, in a window the dialog does not block.
    TQordlg shell(window->Services());
    auto* frame = new TframeBase(&shell);
    frame->resize(200, 100);
    shell.HostFrame(frame);
    shell.setWindowModality(Qt::ApplicationModal);
    shell.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &shell);
    shell.HelpBut->click();
    EXPECT_EQ(window->Help(), nullptr); // queued
    QCoreApplication::processEvents();
    ASSERT_NE(window->Help(), nullptr);
    EXPECT_TRUE(window->Help()->isVisible());
    EXPECT_TRUE(window->Help()->isReadOnly());
    EXPECT_EQ(window->Help()->parentWidget(), &shell);
    EXPECT_NE(window->Help()->toPlainText().indexOf("Vantor help"), -1);
    EXPECT_TRUE(window->Help()->PageFile().ends_with("help/UK English.html"));
    // Links to anything but the page's own anchors are inert: nothing is fetched.
    EXPECT_FALSE(window->Help()->openLinks());
    EXPECT_FALSE(window->Help()
                     ->loadResource(QTextDocument::ImageResource, QUrl("https://example.invalid/x.png"))
                     .isValid());
    shell.close();
}

TEST_F(MainWindowPanelTest, EveryLanguageFallsBackToTheEnglishHelpPage) {
    const std::string shipped = std::string(VANTOR_SOURCE_DATA_DIR) + "help/UK English.html";
    ASSERT_TRUE(std::filesystem::exists(shipped));
    struct Case {
        std::string language;
        bool ownPage; // a help page of the language in the user's data folder
        std::string expected;
    };
    for (const Case& c :
         {Case{"UK English.ini", false, "help/UK English.html"},
          Case{"German.ini", false, "help/UK English.html"},
          Case{"German.ini", true, data + "help/German.html"}, Case{"", false, "help/UK English.html"}}) {
        std::filesystem::remove_all(data + "help");
        if (c.ownPage) settings_test::WriteText(data + "help/German.html", "<h1>Hilfe</h1>");
        EXPECT_TRUE(HelpPageFile(data + "languages/" + c.language).ends_with(c.expected)) << c.language;
    }
    // The window shows the German page once there is one.
    settings_test::WriteText(data + "help/German.html", "<h1>Hilfe</h1>");
    LoadLanguage(data + "languages/German.ini");
    window->ShowHelp("Contents");
    EXPECT_EQ(window->Help()->toPlainText().trimmed(), "Hilfe");
}

TEST_F(MainWindowPanelTest, PrintsEachPartOfTheBottomPanel) {
    BottomPanel& bottom = *window->Bottom();
    for (BottomPart part : {BottomPart::Title, BottomPart::Clock, BottomPart::SunMoon, BottomPart::Whole}) {
        const std::string file = Path("part" + std::to_string(int(part)) + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        QString error;
        ASSERT_TRUE(bottom.PrintPart(part, printer, error)) << error.toStdString();
        QFile pdf(QString::fromStdString(file));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << file;
        EXPECT_TRUE(pdf.read(5) == "%PDF-") << file;
    }
    // The menu's way: without a printer the user chooses the PDF file (".pdf" added), which the status bar
    // names once written; a cancelled choice prints nothing, and nothing goes into the data folder.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    QString suggested;
    QString answer = QString::fromStdString(Path("chosen-clock"));
    window->Services().SaveFile = [&](QWidget*, const QString& name, const QString&) {
        suggested = name;
        return answer;
    };
    window->PrintBottomPart(1);
    EXPECT_TRUE(suggested.endsWith("/clock.pdf")) << suggested.toStdString();
    EXPECT_TRUE(std::filesystem::file_size(Path("chosen-clock.pdf")) > 0);
    EXPECT_NE(window->statusBar()->currentMessage().indexOf(QString::fromStdString(Path("chosen-clock.pdf"))),
              -1);
    answer.clear();
    window->statusBar()->clearMessage();
    window->PrintBottomPart(2);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    for (const char* file : {"clock.pdf", "sunmoon.pdf"}) EXPECT_FALSE(std::filesystem::exists(data + file));
}

TEST_F(MainWindowPanelTest, TheBottomPanelsMenusAndMessagesFollowTheLanguage) {
    EXPECT_EQ(SubmenuTexts(0), QStringList({"Export part of the bottom panel", "Title strip...", "Clock...",
                                            "Sun and moon panel...", "Whole bottom panel..."}));
    EXPECT_EQ(SubmenuTexts(1).value(0), "Print part of the bottom panel");
    LoadLanguage(data + "languages/German.ini");
    ApplyInterfaceLanguage();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(SubmenuTexts(0), QStringList({"Teil der unteren Leiste exportieren", "Titelleiste...", "Uhr...",
                                            "Sonne und Mond...", "Ganze untere Leiste..."}));
    EXPECT_EQ(SubmenuTexts(1).value(0), "Teil der unteren Leiste drucken");
    IniWriteString(window->Setup().SettingsFile, DefaultSection, "bottom file", "missing.jpg");
    IniWriteString(window->Setup().SettingsFile, DefaultSection, "show sun/moon", "no");
    window->PanelChanged();
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QString::fromStdString("Unteres Bild " + data +
                                     "missing.jpg nicht angezeigt: Datei nicht vorhanden"));
}

// The window works out the rise and set times itself: shown from the first tick, and a later day shows its
// own.
TEST_F(MainWindowPanelTest, RiseAndSetTimesShowFromTheFirstTickAndFollowTheDay) {
    const auto line = [&](int number) {
        for (const TitleLine& l : window->Bottom()->Title()->Layout().Lines)
            if (l.Line == number) return l.Text;
        return std::string();
    };
    const std::string january = line(5);
    EXPECT_EQ(january.rfind(Translate(Word::Sunrise), 0), 0u) << january;
    EXPECT_EQ(line(6).rfind(Translate(Word::Moonrise), 0), 0u) << line(6);
    window->UniversalClock = [] { return UtcTime(2026, 2, 26, 12); };
    window->ClockTick();
    EXPECT_EQ(line(5).rfind(Translate(Word::Sunrise), 0), 0u) << line(5);
    EXPECT_NE(line(5), january);
}
