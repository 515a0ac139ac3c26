// Tests of the time-zone editor: the list and its names, filling without writing, each handler's write read
// back from the rule file (and as the zone table then applies it), the offset field, failed writes, and the
// import of a rule file.
#include "places/ZoneEditor.h"
#include "ui/settings/SettingsFrames.h"
#include "ui/settings/LanguageFrame.h"
#include "ui/settings/SettingsFrame.h"
#include "settings/Setup.h"

#include "SettingsFixture.h"
#include "foundation/IniStore.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "ui/common/UiServices.h"
#include "ui/settings/ZoneEditorFrame.h"
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

class ZoneEditorTest : public SettingsFixture {
protected:
    std::string rules;
    std::unique_ptr<TTimeZones> frame;
    UiServices services; // no dialog answers until a test puts its answer in

    void SetUp() override {
        SettingsFixture::SetUp();
        services.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        CopyShippedLanguagesAndZones();
        rules = data + "timezone.ini";
        WriteText(data + "vantor.ini", "[default]\nlocations=2\ncurrent=1\n[location 1]\nzone=CET\n"
                                       "[location 2]\nzone=JPN\n");
        LoadLanguage(data + "languages/UK English.ini");
    }
    void TearDown() override {
        frame.reset();
        SettingsFixture::TearDown();
    }
    void Open() {
        frame = std::make_unique<TTimeZones>(services);
        frame->LocationsFile = data + "vantor.ini";
        frame->LoadEditor(rules);
        frame->show();
        frame->Shown();
    }
    // Chooses a zone as the user does.
    void Choose(const std::string& key) {
        for (std::size_t i = 0; i < frame->Keys.size(); ++i)
            if (frame->Keys[i].Key == key) frame->ListBox1->setCurrentRow(static_cast<int>(i));
        ASSERT_EQ(frame->ChosenKey(), key);
    }
    static void Activate(QComboBox* combo, int position) {
        combo->setCurrentIndex(position);
        emit combo->activated(position);
    }
    std::string Value(const std::string& key, const std::string& name) const {
        return IniReadString(rules, key, name, "<none>");
    }
    // The zone's rule as a freshly built table applies it.
    ZoneRule TableRule(const std::string& key) const {
        fs::remove(ZoneCacheFileName(rules));
        TtimeZone table(rules);
        const int index = table.IndexOf(key);
        EXPECT_GE(index, 0);
        return index >= 0 ? table.Zones[std::size_t(index)] : ZoneRule{};
    }
};

TEST_F(ZoneEditorTest, FillingAndChoosingWriteNothing) {
    const FolderSnapshot before = SnapshotOf(data);
    Open();
    ASSERT_EQ(frame->ListBox1->count(), static_cast<int>(RuleFileZones(rules).size()));
    EXPECT_EQ(frame->ListBox1->item(0)->text().toStdString(), RuleFileZones(rules)[0].Name);
    for (const char* key : {"CET", "UK", "JPN", "USHA"}) Choose(key);
    frame->Relabel();
    EXPECT_EQ(SnapshotOf(data), before);
}

TEST_F(ZoneEditorTest, ShowsTheZoneAsTheTableReadsIt) {
    Open();
    Choose("CET");
    EXPECT_EQ(frame->Edit1->text(), "1.00");
    EXPECT_TRUE(frame->RadioButton3->isChecked());
    EXPECT_TRUE(frame->ComboBox5->isEnabled());
    EXPECT_FALSE(frame->ComboBox1->isEnabled());
    EXPECT_EQ(frame->ComboBox5->currentIndex(), 0); // last
    EXPECT_EQ(frame->ComboBox7->currentIndex(), 2); // March
    EXPECT_EQ(frame->ComboBox10->currentIndex(), 9);
    // "Daylight" in another letter case is the weekday rule, as for the table.
    IniWriteString(rules, "JPN", "Daylight", "Yes");
    Choose("JPN");
    EXPECT_TRUE(frame->RadioButton3->isChecked());
    EXPECT_EQ(TableRule("JPN").Mode, DaylightWeekday);
}

TEST_F(ZoneEditorTest, ZoneNamesComeFromTheLanguageCutAtFiftyCharacters) {
    // 60 two-byte letters: the label keeps 50 of them, whole.
    std::string longName;
    for (int i = 0; i < 60; ++i) longName += "\xC3\xA9";
    IniWriteString(data + "languages/German.ini", "time zones", "JPN", longName);
    LoadLanguage(data + "languages/German.ini");
    Open();
    Choose("JPN");
    const int row = frame->ListBox1->currentRow();
    EXPECT_EQ(frame->ListBox1->item(row)->text(), QString(50, QChar(0xE9)));
    Choose("CET");
    EXPECT_EQ(frame->ListBox1->item(frame->ListBox1->currentRow())->text(), "Mitteleuropa");
    // A zone the language lacks is listed under the rule file's name.
    IniDeleteKey(data + "languages/German.ini", "time zones", "CET");
    LoadLanguage(data + "languages/German.ini");
    frame->Relabel();
    EXPECT_EQ(frame->ListBox1->item(frame->ListBox1->currentRow())->text(), "Central Europe");
}

TEST_F(ZoneEditorTest, WeekdayRuleChoicesAreWritten) {
    Open();
    Choose("JPN");
    frame->RadioButton3->click();
    EXPECT_EQ(Value("JPN", "Daylight"), "yes");
    Activate(frame->ComboBox5, 0); // last
    Activate(frame->ComboBox6, 0); // Sunday
    Activate(frame->ComboBox7, 2); // March
    EXPECT_EQ(Value("JPN", "Daylight start occurence"), "0");
    EXPECT_EQ(Value("JPN", "Daylight start day of week"), "0");
    EXPECT_EQ(Value("JPN", "Daylight start month"), "3");
    Activate(frame->ComboBox8, 4);
    Activate(frame->ComboBox9, 6);
    Activate(frame->ComboBox10, 10);
    EXPECT_EQ(Value("JPN", "Daylight end occurence"), "4");
    EXPECT_EQ(Value("JPN", "Daylight end day of week"), "6");
    EXPECT_EQ(Value("JPN", "Daylight end month"), "11");
    const ZoneRule rule = TableRule("JPN");
    EXPECT_EQ(rule.StartMonth, 3);
    EXPECT_EQ(rule.EndOccurrence, 4);
}

TEST_F(ZoneEditorTest, FixedDateChoicesAreWritten) {
    Open();
    Choose("JPN");
    frame->RadioButton2->click();
    EXPECT_TRUE(frame->ComboBox1->isEnabled());
    EXPECT_FALSE(frame->ComboBox5->isEnabled());
    Activate(frame->ComboBox1, 24);
    Activate(frame->ComboBox2, 3);
    Activate(frame->ComboBox3, 0);
    Activate(frame->ComboBox4, 9);
    EXPECT_EQ(Value("JPN", "Daylight"), "fixed date");
    EXPECT_EQ(Value("JPN", "Daylight start day"), "25");
    EXPECT_EQ(Value("JPN", "Daylight start month"), "4");
    EXPECT_EQ(Value("JPN", "Daylight end day"), "1");
    EXPECT_EQ(Value("JPN", "Daylight end month"), "10");
    frame->RadioButton1->click();
    EXPECT_EQ(Value("JPN", "Daylight"), "no");
    EXPECT_FALSE(frame->ComboBox1->isEnabled());
}

// Choosing a mode writes its whole group as shown, so the table applies what the editor shows: CET, a
// weekday zone without day keys, switched to fixed dates shows 1 March - 1 October and the table agrees.
TEST_F(ZoneEditorTest, ChoosingAModeWritesItsWholeGroup) {
    Open();
    Choose("CET");
    frame->RadioButton2->click();
    EXPECT_EQ(frame->ComboBox1->currentText(), "1");
    EXPECT_EQ(frame->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(frame->ComboBox3->currentText(), "1");
    EXPECT_EQ(frame->ComboBox4->currentIndex(), 9);
    const ZoneRule rule = TableRule("CET");
    EXPECT_EQ(rule.Mode, DaylightFixed);
    EXPECT_EQ(DaylightBoundaryDay(rule, 2027, true), 31 + 28 + 1); // 1 March
    EXPECT_EQ(DaylightBoundaryDay(rule, 2027, false),
              31 + 28 + 31 + 30 + 31 + 30 + 31 + 31 + 30 + 1); // 1 October
    // Back to the weekday rule: its whole group is written as shown too.
    IniDeleteKey(rules, "CET", "Daylight end occurence");
    frame->RadioButton3->click();
    EXPECT_EQ(Value("CET", "Daylight end occurence"), "1");
    EXPECT_EQ(frame->ComboBox8->currentIndex(), 1);
}

TEST_F(ZoneEditorTest, OffsetTakesPointOrCommaWithinFourteenHours) {
    Open();
    Choose("JPN");
    const struct {
        const char* typed;
        const char* written; // "time" afterwards
    } cases[] = {
        {"5.5", "5.50"}, {"5,75", "5.75"}, {"-3", "-3.00"},   {"14", "14.00"},
        {"15", "9.00"},  {"abc", "9.00"},  {"-14.5", "9.00"},
    };
    for (const auto& c : cases) {
        IniWriteString(rules, "JPN", "time", "9.00");
        frame->Edit1->setText(c.typed); // as pasted
        emit frame->Edit1->textEdited(frame->Edit1->text());
        EXPECT_EQ(Value("JPN", "time"), c.written) << c.typed;
    }
    // Typed key by key, each number on the way is written.
    frame->Edit1->clear();
    QTest::keyClicks(frame->Edit1, "5,5");
    EXPECT_EQ(Value("JPN", "time"), "5.50");
    frame->Edit1->setText("-20");
    emit frame->Edit1->textEdited(frame->Edit1->text());
    // A text that was not taken says why and gives way to the file's value on leaving the field.
    EXPECT_FALSE(frame->Edit1->toolTip().isEmpty());
    emit frame->Edit1->editingFinished();
    EXPECT_EQ(frame->Edit1->text(), "5.50");
}

TEST_F(ZoneEditorTest, AFailedWriteIsReportedOnceAndTheControlKeepsItsValue) {
    Open();
    Choose("JPN");
    fs::rename(data, Path("moved"));
    frame->Edit1->clear();
    QTest::keyClicks(frame->Edit1, "7");
    Activate(frame->ComboBox1, 3);
    frame->RadioButton2->click();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(frame->Edit1->text(), "7");
    EXPECT_TRUE(frame->RadioButton2->isChecked());
}

// One atomic write per action, none when the file holds the values already.
TEST_F(ZoneEditorTest, ChoosingTheModeShownWritesNothing) {
    Open();
    Choose("CET"); // a weekday rule with its whole group in the file
    struct stat before {};
    ASSERT_EQ(::stat(rules.c_str(), &before), 0);
    frame->RadioButton3->click();
    Activate(frame->ComboBox7, frame->ComboBox7->currentIndex());
    struct stat after {};
    ASSERT_EQ(::stat(rules.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // an atomic write puts a new file in place
    frame->RadioButton2->click();
    ASSERT_EQ(::stat(rules.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
}

// The settings window's tabs 1 and 3 hold the two editors, loaded from the holder's files.
TEST_F(ZoneEditorTest, SettingsTabsHoldTheEditors) {
    Tsetup setup;
    setup.SetZoneFile(rules);
    setup.Start(data + "vantor.ini");
    TsetupFrame window(setup, services, SettingsTabs());
    window.show();
    auto* zonesFrame = qobject_cast<TTimeZones*>(window.Frame(1));
    auto* languageFrame = qobject_cast<TLingua*>(window.Frame(3));
    ASSERT_NE(zonesFrame, nullptr);
    ASSERT_NE(languageFrame, nullptr);
    window.ShowTab(1);
    EXPECT_EQ(zonesFrame->RuleFile, rules);
    EXPECT_EQ(zonesFrame->ListBox1->count(), static_cast<int>(RuleFileZones(rules).size()));
    window.ShowTab(3);
    EXPECT_EQ(languageFrame->ChosenName(), "UK English.ini");
    EXPECT_FALSE(languageFrame->WordNumbers.empty());
}

class RuleImportTest : public ZoneEditorTest {
protected:
    std::string source;
    void SetUp() override {
        ZoneEditorTest::SetUp();
        source = Path("new/timezone.ini");
        WriteText(source, "[General]\nsource=test\n[CET]\nname=Mid Europe\ntime=1\nDaylight=no\n");
    }
};

TEST_F(RuleImportTest, AnOlderRuleFileReplacesTheRulesKeepingABackup) {
    const std::string old = ReadText(rules);
    TtimeZone table(rules); // writes the cache
    ASSERT_TRUE(fs::exists(ZoneCacheFileName(rules)));
    fs::last_write_time(source, fs::last_write_time(rules) - std::chrono::hours(24 * 365));
    Open();
    services.OpenFile = [&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(source);
    };
    frame->Button1->click();
    EXPECT_EQ(ReadText(rules), ReadText(source));
    EXPECT_EQ(ReadText(rules + ".bak"), old);
    EXPECT_FALSE(fs::exists(ZoneCacheFileName(rules)));
    ASSERT_EQ(frame->ListBox1->count(), 1);
    EXPECT_EQ(frame->ListBox1->item(0)->text(), "Mid Europe");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("JPN"), std::string::npos); // a place's zone the new rules lack
    EXPECT_EQ(messages[0].find("CET"), std::string::npos);
}

TEST_F(RuleImportTest, RefusedImportsChangeNothing) {
    const struct {
        const char* name;
        const char* contents;
    } cases[] = {
        {"rules.ini", "[CET]\ntime=1\n"},                    // another name
        {"timezone.ini", "just some text\n"},                // no sections
        {"timezone.ini", "[CET]\nname=x\n"},                 // no offset
        {"timezone.ini", "[CET]\ntime=1\n[BAD]\ntime=30\n"}, // an offset out of range
        {"timezone.ini", "[General]\nsource=x\n"},           // no zone
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = Path("case" + std::to_string(n++) + "/" + c.name);
        WriteText(file, c.contents);
        const FolderSnapshot before = SnapshotOf(data);
        const RuleImport result = ImportRuleFile(file, rules, {"CET"});
        EXPECT_FALSE(result.Done) << c.contents;
        EXPECT_FALSE(result.Message.empty());
        EXPECT_EQ(SnapshotOf(data), before) << c.contents;
    }
    // The rule file itself, and a rule file whose folder is gone (the copy fails).
    EXPECT_FALSE(ImportRuleFile(rules, rules, {}).Done);
    const RuleImport failed = ImportRuleFile(source, Path("gone/timezone.ini"), {});
    EXPECT_FALSE(failed.Done);
    EXPECT_FALSE(fs::exists(Path("gone")));
}

} // namespace
