// Tests of the general options frame, the font chooser and the settings frame: controls filled from the
// settings without running a handler, each handler writing its key and run-time value and raising its
// event, the picture and colour dialogs, the date and time program, the tab bar.
#include "ui/settings/GeneralOptions.h"
#include "BookFixture.h"
#include "SettingsFixture.h"
#include "foundation/DataFolder.h"
#include "foundation/Folders.h"
#include "app/window/MainWindow.h"
#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "ui/book/BookViewer.h"
#include "ui/common/UiServices.h"
#include "ui/settings/FontChooser.h"
#include "ui/settings/SettingsFrame.h"
#include "ui/settings/SettingsFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <filesystem>
#include <functional>

using namespace settings_test;

namespace {

class GeneralOptionsTest : public SettingsFixture {
protected:
    std::string settings;
    std::unique_ptr<TtimeZone> zones;
    std::unique_ptr<TGeneral> frame;
    int clockEvents = 0, titleEvents = 0, panelEvents = 0;
    UiServices services; // no dialog answers until a test puts its answer in

    void SetUp() override {
        SettingsFixture::SetUp();
        services.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        CopyShippedLanguagesAndZones();
        settings = data + "vantor.ini";
        zones = std::make_unique<TtimeZone>(data + "timezone.ini");
    }
    void TearDown() override {
        frame.reset();
        SettingsFixture::TearDown();
    }
    void Load(const std::string& contents) {
        WriteText(settings, contents);
        frame = std::make_unique<TGeneral>(services);
        frame->Zones = zones.get();
        frame->OnClockStyleChange = [this](TGeneral*) { ++clockEvents; };
        frame->OnTitleChange = [this](TGeneral*) { ++titleEvents; };
        frame->OnPanelChange = [this](TGeneral*) { ++panelEvents; };
        frame->LoadOptions(settings);
        frame->show();
    }
    std::string Value(const std::string& key) const {
        return IniReadString(settings, "default", key, "<none>");
    }
};

TEST_F(GeneralOptionsTest, LoadingFillsTheControlsAndRunsNoHandler) {
    Load("[default]\nmaximized=yes\n24 hour clock=yes\nshow Mecca=no\nshow day of year=no\n"
         "saver choice=Clock\nsun shadow=35\nshow sun/moon=no\nbottom file=missing.jpg\n"
         "advance time=yes\nadvance month=11\nadvance year=-3\n");
    EXPECT_TRUE(frame->CheckBox1->isChecked());
    EXPECT_TRUE(frame->CheckBox2->isChecked());
    EXPECT_TRUE(zones->Use24Hour);
    EXPECT_TRUE(frame->CheckBox4->isChecked()); // missing: yes
    EXPECT_FALSE(frame->CheckBox5->isChecked());
    EXPECT_FALSE(frame->CheckBox7->isEnabled());    // only while "show day of year"
    EXPECT_EQ(frame->ComboBox1->currentIndex(), 0); // "Clock" is not "clock"
    EXPECT_EQ(frame->TrackBar1->value(), 35);
    EXPECT_TRUE(frame->RadioButton1->isChecked()); // the picture is missing
    EXPECT_FALSE(frame->Button3->isEnabled());
    EXPECT_TRUE(frame->CheckBox11->isHidden()); // no terrain picture
    // The stored advance survives loading: the advance box's handler runs after the edits are filled.
    EXPECT_EQ(frame->Edit3->text(), "11");
    EXPECT_EQ(Value("advance month"), "11");
    EXPECT_EQ(Value("advance year"), "-3");
    EXPECT_TRUE(AdvanceTime);
    EXPECT_EQ(AdvanceMonths, 11);
    EXPECT_EQ(AdvanceYears, -3);
    EXPECT_TRUE(frame->Edit2->isEnabled());
    // No handler ran: no event, and keys the handlers write are not added.
    EXPECT_EQ(clockEvents + titleEvents + panelEvents, 0);
    EXPECT_EQ(Value("sun shadow"), "35");
    EXPECT_EQ(Value("show sun/moon"), "no");
    EXPECT_EQ(Value("roman numerals"), "<none>");
    EXPECT_EQ(Value("saver choice"), "Clock");
}

TEST_F(GeneralOptionsTest, SeaBedIsOfferedExactlyWhenItsPictureCanBeRead) {
    const std::string picture = data + "terrain256.bmp";
    const std::string shipped = std::string(VANTOR_SOURCE_DATA_DIR) + "terrain256.bmp";
    const struct {
        const char* what;
        std::function<void()> make;
        bool offered;
    } cases[] = {
        {"none", [] {}, false},
        {"the shipped picture", [&] { std::filesystem::copy_file(shipped, picture); }, true},
        {"cut short",
         [&] {
             std::filesystem::copy_file(shipped, picture);
             std::filesystem::resize_file(picture, 5000);
         },
         false},
        {"a folder of that name", [&] { std::filesystem::create_directory(picture); }, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(picture);
        c.make();
        Load("[default]\n");
        EXPECT_EQ(frame->CheckBox11->isHidden(), !c.offered) << c.what;
        EXPECT_TRUE(frame->CheckBox11->isChecked()) << c.what; // the key keeps its value either way
    }
}

TEST_F(GeneralOptionsTest, EachControlWritesItsKeyAndRaisesItsEvent) {
    Load("[default]\n");
    const struct {
        const char* control;
        const char* key;
        const char* written; // after one click from the defaults
        int clock, title;    // events raised
    } cases[] = {
        {"CheckBox1", "maximized", "yes", 0, 0},        {"CheckBox2", "24 hour clock", "yes", 0, 0},
        {"CheckBox3", "roman numerals", "yes", 1, 0},   {"CheckBox4", "show julian", "no", 0, 1},
        {"CheckBox5", "show mecca", "no", 0, 1},        {"CheckBox6", "show day of year", "yes", 0, 1},
        {"CheckBox10", "show moon shadow", "no", 0, 0}, {"CheckBox11", "show sea bed", "no", 0, 0},
        {"CheckBox9", "advance time", "yes", 0, 0},
    };
    for (const auto& c : cases) {
        auto* box = frame->findChild<QCheckBox*>(c.control);
        ASSERT_NE(box, nullptr) << c.control;
        const int clock = clockEvents, title = titleEvents;
        box->setHidden(false);
        box->click();
        EXPECT_EQ(Value(c.key), c.written) << c.control;
        EXPECT_EQ(clockEvents - clock, c.clock) << c.control;
        EXPECT_EQ(titleEvents - title, c.title) << c.control;
    }
    // The run-time values follow at once.
    EXPECT_TRUE(zones->Use24Hour);
    EXPECT_TRUE(AdvanceTime);
    // Boxes 7 and 8 write all three day-of-year keys and are enabled by box 6.
    EXPECT_TRUE(frame->CheckBox7->isEnabled());
    frame->CheckBox8->click();
    EXPECT_EQ(Value("show day as whole number"), "yes");
    EXPECT_EQ(Value("show day as GMT"), "yes");
    // The slider and the saver list.
    frame->TrackBar1->setValue(70);
    EXPECT_EQ(Value("sun shadow"), "70");
    EXPECT_EQ(SunShadow, 70);
    frame->ComboBox1->setCurrentIndex(2);
    emit frame->ComboBox1->activated(2);
    EXPECT_EQ(Value("saver choice"), "clock");
}

TEST_F(GeneralOptionsTest, AdvanceEditsTakeIntegersWithinAThousandYears) {
    Load("[default]\nadvance time=yes\nadvance year=2\n");
    const struct {
        const char* edit;
        const char* typed;
        const char* key;
        const char* stored;
    } cases[] = {
        {"Edit2", "x", "advance year", "2"}, // not an integer: the old value stays
        {"Edit2", "5", "advance year", "5"},
        {"Edit2", "1001", "advance year", "5"}, // beyond a thousand years
        {"Edit3", "-11", "advance month", "-11"},
        {"Edit4", "400000", "advance day", "0"}, // about 1095 years
        {"Edit6", "90", "advance minute", "90"},
    };
    for (const auto& c : cases) {
        auto* edit = frame->findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        // The whole text at once, as a paste gives it.
        edit->setText(c.typed);
        emit edit->textEdited(c.typed);
        EXPECT_EQ(Value(c.key), c.stored) << c.edit << " " << c.typed;
    }
    EXPECT_EQ(AdvanceYears, 5);
    EXPECT_EQ(AdvanceMonths, -11);
    EXPECT_EQ(AdvanceMinutes, 90);
}

TEST_F(GeneralOptionsTest, PictureChoice) {
    WriteText(data + "pics/a.jpg", "x");
    Load("[default]\nshow sun/moon=yes\n");
    QString offered;
    QString answer;
    services.OpenFile = [&](QWidget*, const QString& folder, const QString& filter) {
        offered = folder + "|" + filter;
        return answer;
    };
    // Choosing the picture panel with no picture opens the dialog; a cancel falls back to sun and moon.
    answer.clear();
    frame->RadioButton2->click();
    EXPECT_TRUE(offered.startsWith(QString::fromStdString(data).chopped(1) + "|"));
    EXPECT_TRUE(offered.contains("*.jpg *.JPG"));
    EXPECT_TRUE(frame->RadioButton1->isChecked());
    EXPECT_EQ(Value("show sun/moon"), "yes");
    EXPECT_EQ(panelEvents, 2); // the dialog's and the radio button's
    // Inside DataDir: stored relative; outside: the full name.
    answer = QString::fromStdString(data + "pics/a.jpg");
    frame->RadioButton2->click();
    EXPECT_EQ(Value("bottom file"), "pics/a.jpg");
    EXPECT_EQ(Value("show sun/moon"), "no");
    EXPECT_EQ(frame->Label1->text(), "pics/a.jpg");
    EXPECT_TRUE(frame->Button3->isEnabled());
    answer = "/elsewhere/b.bmp";
    frame->Button3->click();
    EXPECT_EQ(Value("bottom file"), "/elsewhere/b.bmp");
    // A name that would inject a key is refused with a message and nothing is written.
    answer = "/x/a.jpg\nclock face=/x.emf";
    messages.clear();
    frame->Button3->click();
    EXPECT_EQ(Value("bottom file"), "/elsewhere/b.bmp");
    EXPECT_EQ(Value("clock face"), "<none>");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("bottom file"), std::string::npos);
}

TEST_F(GeneralOptionsTest, BackgroundColourGoesToBothFiles) {
    Load("[default]\n");
    const std::string places = data + "places.vcf";
    WriteText(places, "[default]\n");
    frame->LocationsFile = places;
    Colour offered = -2;
    services.ChooseColour = [&](QWidget*, Colour initial) {
        offered = initial;
        return std::optional<Colour>(Rgb(1, 2, 3));
    };
    frame->Button2->click();
    EXPECT_EQ(offered, DefaultBackgroundColour);
    EXPECT_EQ(BackgroundColour, Rgb(1, 2, 3));
    EXPECT_EQ(Value("background colour"), std::to_string(Rgb(1, 2, 3)));
    EXPECT_EQ(IniReadString(places, "default", "background colour", ""), std::to_string(Rgb(1, 2, 3)));
    services.ChooseColour = [](QWidget*, Colour) { return std::optional<Colour>(); };
    frame->Button2->click(); // cancelled: nothing changes
    EXPECT_EQ(BackgroundColour, Rgb(1, 2, 3));
}

TEST_F(GeneralOptionsTest, DateAndTimeProgramOrAMessage) {
    SavedVariable savedPath("PATH");
    QTemporaryDir bin;
    const std::string program = bin.path().toStdString() + "/gnome-control-center";
    WriteText(program, "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    Load("[default]\n");
    QStringList started;
    services.StartProgram = [&](const QString& p, const QStringList& arguments) {
        started << p << arguments;
        return true;
    };
    ::setenv("PATH", bin.path().toLocal8Bit().constData(), 1);
    frame->Button1->click();
    EXPECT_EQ(started, QStringList({QString::fromStdString(program), "datetime"}));
    started.clear();
    ::setenv("PATH", "/nonexistent", 1);
    frame->Button1->click();
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("timedatectl"), std::string::npos);
}

TEST_F(GeneralOptionsTest, AFileThatCannotBeWrittenIsReportedOnce) {
    settings = Path("no-folder/vantor.ini");
    frame = std::make_unique<TGeneral>(services);
    frame->LoadOptions(settings);
    frame->CheckBox1->click();
    frame->CheckBox2->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The settings file cannot be written: " + settings);
}

// "Start with the desktop session" is the start-up shortcut itself: the box shows whether it is there, a
// click writes or deletes it, and the settings file is not touched.
TEST_F(GeneralOptionsTest, StartWithTheSessionWritesTheStartupShortcut) {
    const std::string shortcut = Path("xdg-config/autostart/vantor.desktop");
    Load("[default]\n");
    const std::string before = ReadText(settings);
    EXPECT_FALSE(frame->CheckBox12->isChecked());
    EXPECT_EQ(frame->CheckBox12->text().toStdString(), "Start with the desktop session");
    frame->CheckBox12->click();
    EXPECT_TRUE(frame->CheckBox12->isChecked());
    EXPECT_EQ(ReadText(shortcut), StartupShortcutText(ProgramDir() + "vantor"));

    Load(before);
    EXPECT_TRUE(frame->CheckBox12->isChecked());
    frame->CheckBox12->click();
    EXPECT_FALSE(frame->CheckBox12->isChecked());
    EXPECT_FALSE(std::filesystem::exists(shortcut));
    EXPECT_EQ(ReadText(settings), before);

    // A start-up folder that cannot be made: the message, and the box shows the truth.
    std::filesystem::remove_all(Path("xdg-config/autostart"));
    WriteText(Path("xdg-config/autostart"), "a file where the folder should be");
    frame->CheckBox12->click();
    EXPECT_FALSE(frame->CheckBox12->isChecked());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(GeneralOptionsTest, FontChooserChoosesExactOrMappedNames) {
    Load("[default]\n");
    TDlgFont3* chooser = frame->FontFrame;
    ASSERT_NE(chooser, nullptr);
    ASSERT_GT(chooser->FontList->count(), 0);
    const QString first = chooser->FontList->itemText(0);
    chooser->SelectFont("No such font at all");
    EXPECT_EQ(chooser->FontList->currentText(), first);
    EXPECT_EQ(chooser->ChosenFont, "No such font at all");
    const QString last = chooser->FontList->itemText(chooser->FontList->count() - 1);
    chooser->SelectFont(last.toStdString());
    EXPECT_EQ(chooser->FontList->currentText(), last);
    chooser->SelectFont(last.toLower().toStdString() == last.toStdString() ? last.toUpper().toStdString()
                                                                           : last.toLower().toStdString());
    EXPECT_EQ(chooser->FontList->currentText(), last); // letter case differs: unchanged
    // A name the font system maps to an installed family (Arial to Liberation Sans here) chooses it.
    const QString mapped = QFontInfo(QFont("Arial")).family();
    if (mapped != "Arial" && chooser->FontList->findText(mapped) >= 0) {
        chooser->SelectFont("Arial");
        EXPECT_EQ(chooser->FontList->currentText(), mapped);
    }
    // The user's choice is written as the views' font.
    chooser->FontList->setCurrentIndex(0);
    emit chooser->FontList->activated(0);
    EXPECT_EQ(FontName, first.toStdString());
    EXPECT_EQ(Value("font"), first.toStdString());
}

class SettingsFrameTest : public GeneralOptionsTest {
protected:
    std::unique_ptr<Tsetup> setup;
    void StartSetup() {
        WriteText(settings, "[default]\nlocations=1\ncurrent=1\n\n[location 1]\nlabel=London\nzone=GMT\n"
                            "long=0\nlat=51.5\n");
        setup = std::make_unique<Tsetup>();
        setup->SetZoneFile(data + "timezone.ini");
        setup->Start(settings);
    }
    void TearDown() override {
        UiScale = 1;
        GeneralOptionsTest::TearDown();
    }
};

TEST_F(SettingsFrameTest, TabsCarryTheirNumbersAndShowOneFrame) {
    StartSetup();
    UiScale = 1.5;
    TsetupFrame frame(*setup, services, {}); // the tabs' pages empty
    frame.resize(600, 500);
    frame.show();
    ASSERT_EQ(frame.Tabs->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.Tabs->NumberAt(i), i);
    EXPECT_EQ(frame.Tabs->tabText(0).toStdString(), Translate(110));
    EXPECT_TRUE(frame.GeneralFrame->isVisible());
    EXPECT_EQ(frame.GeneralFrame->geometry(), QRect(0, 38, 600, 462)); // Scaled (25) from the top
    QTest::mouseClick(frame.Tabs, Qt::LeftButton, {}, frame.Tabs->tabRect(2).center());
    EXPECT_EQ(setup->TabIndex, 2);
    EXPECT_FALSE(frame.GeneralFrame->isVisible());
    EXPECT_TRUE(frame.Frame(2)->isVisible());
    // The print-book tab is added once and removed again.
    frame.ShowPrintBookTab(true);
    frame.ShowPrintBookTab(true);
    ASSERT_EQ(frame.Tabs->count(), 5);
    EXPECT_EQ(frame.Tabs->NumberAt(4), 4);
    EXPECT_TRUE(setup->PrintBookTab);
    frame.ShowTab(4);
    EXPECT_TRUE(frame.Frame(4)->isVisible());
    frame.ShowPrintBookTab(false);
    EXPECT_EQ(frame.Tabs->count(), 4);
    EXPECT_EQ(setup->TabIndex, 0);
    EXPECT_TRUE(frame.GeneralFrame->isVisible());
}

TEST_F(SettingsFrameTest, RelabelAllInGerman) {
    StartSetup();
    TsetupFrame frame(*setup, services, SettingsTabs());
    frame.ShowPrintBookTab(true);
    LoadLanguage(data + "languages/German.ini");
    frame.RelabelAll();
    EXPECT_EQ(frame.Tabs->tabText(0), "Allgemein");
    EXPECT_EQ(frame.Tabs->tabText(4).toStdString(), Translate(69));
    EXPECT_EQ(frame.GeneralFrame->CheckBox7->text(), "Den Tag in GMT zählen");
    EXPECT_EQ(frame.GeneralFrame->Button2->text().toStdString(), Translate(134));
}

// The print-book tab shows the book viewer, which opens a book there as the main window does.
TEST_F(SettingsFrameTest, PrintBookTabHoldsTheBookViewer) {
    StartSetup();
    TsetupFrame frame(*setup, services, SettingsTabs());
    frame.resize(900, 600);
    frame.show();
    frame.ShowPrintBookTab(true);
    frame.ShowTab(4);
    auto* book = qobject_cast<TTavBook*>(frame.Frame(4));
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isVisible());
    EXPECT_TRUE(book->objectName().startsWith("TAV"));
    QTemporaryDir dir;
    const std::string name = dir.filePath("tab.tav").toStdString();
    std::string error;
    ASSERT_TRUE(SmallBook(2, true).SaveToFile(name, error)) << error;
    EXPECT_TRUE(book->OpenBook(name, &error)) << error;
    EXPECT_EQ(book->CurrentPage, 0);
    EXPECT_TRUE(IsWindowArgument("/home/me/atlas.tav"));
    EXPECT_FALSE(IsWindowArgument(".tav"));
    EXPECT_FALSE(IsWindowArgument("info"));
}

} // namespace
