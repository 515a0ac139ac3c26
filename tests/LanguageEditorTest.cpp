// Tests of the language editor: filling without writing, the chosen language, typed translations read back
// from the file (through the text conversion), a new language, deletion, import and export, refusals and
// failed writes.
#include "language/LanguageEditor.h"
#include "SettingsFixture.h"
#include "foundation/IniStore.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/TimeZone.h"
#include "ui/common/UiServices.h"
#include "ui/settings/LanguageFrame.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// Fixture whose data folder holds the shipped languages and time zones, with German.ini named in
// the settings; tests may change those files before calling Open, which builds the frame over
// them.
class LanguageEditorTest : public SettingsFixture {
protected:
    // Paths of the settings file, the languages folder and the German file, all set in SetUp under
    // the fixture's data folder.
    std::string settings, languages, german;
    // Built in SetUp before any frame, and Open hands the frame only a raw pointer to it, so it
    // has to outlive the frame.
    std::unique_ptr<TtimeZone> zones;
    // Reset first in TearDown, so the frame is gone before the fixture tears down its folder.
    std::unique_ptr<TLingua> frame;
    // Counts calls of OnLanguageChange, which tells whether the current language, not just the
    // shown one, was switched.
    int languageChanges = 0;
    // Every question passed to Confirm, in order; tests count them to see whether a step asked
    // before acting.
    std::vector<QString> questions;
    // Read by the Confirm lambda at each call, so a test can answer no to one question and yes to
    // the next.
    bool answer = true;
    UiServices services; // the questions answered by `answer`, the other dialogs by each test

    // ShowMessage feeds the fixture's messages list, which the tests count to see refusals and
    // failed writes.
    void SetUp() override {
        SettingsFixture::SetUp();
        services.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        CopyShippedLanguagesAndZones();
        settings = data + "vantor.ini";
        languages = data + "languages/";
        german = languages + "German.ini";
        WriteText(settings, "[default]\nlanguage=German.ini\n");
        zones = std::make_unique<TtimeZone>(data + "timezone.ini");
        // The lambda captures this, so questions and answer are used as they stand when a question
        // comes, not as they were in SetUp.
        services.Confirm = [this](QWidget*, const QString& question) {
            questions.push_back(question);
            return answer;
        };
    }
    void TearDown() override {
        frame.reset();
        SettingsFixture::TearDown();
    }
    // The zones and the change counter are wired before LoadChosenLanguage, then show and Shown
    // run as a first showing of the tab would; a test that alters files must do so before this
    // call.
    void Open() {
        frame = std::make_unique<TLingua>(services);
        frame->Zones = zones.get();
        frame->OnLanguageChange = [this] { ++languageChanges; };
        frame->LoadChosenLanguage(settings);
        frame->show();
        frame->Shown();
    }
    // Types a text into column 1 of a row and commits it with Return, as the user does.
    static void Type(QTableWidget* table, int row, const QString& text) {
        table->setCurrentCell(row, 1);
        // editItem opens the delegate's editor; the loop then takes the last visible QLineEdit
        // under the viewport as that editor.
        table->editItem(table->item(row, 1));
        QLineEdit* editor = nullptr;
        for (QLineEdit* child : table->viewport()->findChildren<QLineEdit*>())
            if (!child->isHidden()) editor = child;
        // An ASSERT in this void helper returns from the helper only, not from the calling test.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits queued
        // Delivering deferred deletes destroys the closed editor, so the next Type does not find
        // it among the viewport's children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A grid row is the word's index in WordNumbers plus one, since row 0 holds the language
    // names; e.g. the first listed number is row 1. Gives -1 when the number is not listed.
    int WordRow(int number) const {
        for (std::size_t i = 0; i < frame->WordNumbers.size(); ++i)
            if (frame->WordNumbers[i].first == number) return static_cast<int>(i) + 1;
        return -1;
    }
    // Plus one for the header row that Grid2 has as the word grid does.
    int ZoneRow(const std::string& key) const { return zones->IndexOf(key) + 1; }
    // Qt::MatchFixedString matches the whole name without regard to letter case; exactly one entry
    // must match, and making it current acts as the user's choice.
    void Choose(const std::string& name) {
        const auto items = frame->ListBox1->findItems(QString::fromStdString(name), Qt::MatchFixedString);
        ASSERT_EQ(items.size(), 1);
        frame->ListBox1->setCurrentItem(items[0]);
    }
};

// A sparse extra language and a German file lacking word 3 check that filling neither writes nor
// completes any file; the snapshot is taken before Open and compared after.
TEST_F(LanguageEditorTest, FillingShowsTheChosenLanguageAndWritesNothing) {
    WriteText(languages + "Sparse.ini", "[words]\n1=Sol\n");
    IniDeleteKey(german, "words", "3");
    const FolderSnapshot before = SnapshotOf(data);
    Open();
    EXPECT_EQ(SnapshotOf(data), before);
    // Two shipped languages, German and UK English, plus Sparse.ini.
    ASSERT_EQ(frame->ListBox1->count(), 3);
    EXPECT_EQ(frame->ChosenName(), "German.ini");
    EXPECT_TRUE(frame->Button2->isEnabled());
    EXPECT_EQ(languageChanges, 0);
    const ReferenceTables reference = ReadReferenceTables(languages + ReferenceLanguageName);
    // The word grid has one row per reference word plus the header row; grid1 has no header row,
    // so its count equals the general keys.
    EXPECT_EQ(frame->grid->rowCount(), static_cast<int>(reference.Words.size()) + 1);
    EXPECT_EQ(frame->grid1->rowCount(), static_cast<int>(reference.GeneralKeys.size()));
    EXPECT_EQ(frame->Grid2->rowCount(), static_cast<int>(zones->Zones.size()) + 1);
    // Row 0 of the word grid names the languages, reference first.
    EXPECT_EQ(frame->grid->item(0, 0)->text(), "English");
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 0)->text(), "Sun");
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 1)->text(), "Sonne");
    // A word the language lacks shows as the reference word in angle brackets.
    EXPECT_EQ(frame->grid->item(WordRow(Word::Morning), 1)->text(), "<morning>");
    EXPECT_EQ(frame->Grid2->item(ZoneRow("CET"), 1)->text(), "Mitteleuropa");
    EXPECT_EQ(frame->grid1->item(0, 0)->text(), "File");
    EXPECT_EQ(frame->grid1->item(0, 1)->text(), "Datei");
    // Column 0 and the header take no typing.
    EXPECT_FALSE(frame->grid->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(frame->grid->item(1, 1)->flags() & Qt::ItemIsEditable);
    // The header row's column 1 is not editable either.
    EXPECT_FALSE(frame->grid->item(0, 1)->flags() & Qt::ItemIsEditable);
}

// The settings name the reference in other letter case; the frame shows the file's own name and
// still disables Button2, the delete button.
TEST_F(LanguageEditorTest, TheReferenceLanguageCannotBeDeletedInAnyLetterCase) {
    WriteText(settings, "[default]\nlanguage=uk english.INI\n");
    Open();
    EXPECT_EQ(frame->ChosenName(), "UK English.ini");
    EXPECT_FALSE(frame->Button2->isEnabled());
}

// The choice is written to the settings, loaded into the dictionary for Translate, and reported
// once through OnLanguageChange; Button2 goes off since this is the reference.
TEST_F(LanguageEditorTest, ChoosingALanguageMakesItCurrent) {
    Open();
    Choose("UK English.ini");
    EXPECT_EQ(IniReadString(settings, "default", "language", ""), "UK English.ini");
    EXPECT_EQ(Translate(Word::Sun), "Sun");
    EXPECT_EQ(languageChanges, 1);
    EXPECT_FALSE(frame->Button2->isEnabled());
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 1)->text(), "Sun");
}

// stored holds the bytes the file must have after the conversion, which can differ from the typed
// text, while the cell must keep the text as typed.
TEST_F(LanguageEditorTest, TypedTranslationsAreWrittenAtOnceThroughTheConversion) {
    Open();
    const struct {
        QTableWidget* table;
        int row;
        const char* section;
        std::string key;
        QString typed;
        std::string stored; // the file's bytes
    } cases[] = {
        {frame->grid, WordRow(Word::Sun), "words", "1", "Sönne", "S\xF6nne"}, // Windows-1252
        {frame->grid, WordRow(Word::Sun), "words", "1", "Солнце", "Солнце"},  // UTF-8
        {frame->grid1, 0, "general", "File", "Dätei", "D\xE4tei"},            // main-window text
        {frame->Grid2, ZoneRow("CET"), "time zones", "CET", "Mittel-Europa", "Mittel-Europa"}, // zone name
    };
    for (const auto& c : cases) {
        // The Sun row is typed twice, so the second case also checks that an existing value is
        // overwritten.
        Type(c.table, c.row, c.typed);
        EXPECT_EQ(IniReadString(german, c.section, c.key, "<none>"), c.stored) << c.key;
        EXPECT_EQ(c.table->item(c.row, 1)->text(), c.typed);
    }
    // Written at once: the file holds it with the frame still open, and reloading shows it.
    frame->LoadTranslation(german);
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 1)->text(), "Солнце");
    // No message: every write succeeded and none was refused.
    EXPECT_TRUE(messages.empty());
}

TEST_F(LanguageEditorTest, ATranslationThatMakesALineTooLongIsRefused) {
    Open();
    Type(frame->grid, WordRow(Word::Sun), QString(253, 'x')); // "1=" + 253 bytes = 255: fits
    EXPECT_EQ(IniReadString(german, "words", "1", ""), std::string(253, 'x'));
    // "1=" and 254 bytes make 256, one past the limit: the file and the cell keep the 253 x's and
    // one message is shown.
    Type(frame->grid, WordRow(Word::Sun), QString(254, 'y'));
    EXPECT_EQ(IniReadString(german, "words", "1", ""), std::string(253, 'x'));
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 1)->text(), QString(253, 'x'));
    ASSERT_EQ(messages.size(), 1u);
    // Counted in the file's bytes: 128 two-byte letters that Windows-1252 lacks are 256 bytes.
    Type(frame->grid, WordRow(Word::Sun), QString(128, QChar(0x0416)));
    EXPECT_EQ(messages.size(), 2u);
}

// AskName answers "Deutsch.txt", yet the file is expected as Deutsch.ini, filled with the
// reference texts of words, general keys and zones.
TEST_F(LanguageEditorTest, ANewLanguageIsWrittenAtOnceAndLeavesTheDictionaryAlone) {
    Open();
    services.AskName = [](QWidget*, const QString&, const QString&) {
        return std::optional<QString>("Deutsch.txt");
    };
    frame->Button1->click();
    const std::string file = languages + "Deutsch.ini";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(IniReadString(file, "words", "1", ""), "Sun");
    EXPECT_EQ(IniReadString(file, "general", "File", ""), "File");
    EXPECT_EQ(IniReadString(file, "time zones", "CET", ""), "Central Europe");
    // The new file becomes the shown language while the current one stays as it was.
    EXPECT_EQ(frame->ChosenName(), "Deutsch.ini");
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 1)->text(), "Sun");
    // The current language stays German, on screen and in the settings.
    EXPECT_EQ(Translate(Word::Sun), "Sonne");
    EXPECT_EQ(IniReadString(settings, "default", "language", ""), "German.ini");
    EXPECT_EQ(languageChanges, 0);
    // Typing goes to the new file.
    Type(frame->grid, WordRow(Word::Sun), "Sonne");
    EXPECT_EQ(IniReadString(file, "words", "1", ""), "Sonne");
}

// Empty, blank, dotted, path-like and tabbed names, and names of an existing language in any case
// or with another extension, must each give one message and leave the folder as it was.
TEST_F(LanguageEditorTest, UnusableNamesForANewLanguageAreRefused) {
    Open();
    const FolderSnapshot before = SnapshotOf(data);
    for (const char* typed : {"", "  ", ".hidden", "a/b", "a\\b", "tab\there", "german", "GERMAN.txt"}) {
        messages.clear();
        // typed is captured by reference; that holds because the lambda runs during this
        // iteration's click.
        services.AskName = [&](QWidget*, const QString&, const QString&) {
            return std::optional<QString>(typed);
        };
        frame->Button1->click();
        EXPECT_EQ(messages.size(), 1u) << typed;
        EXPECT_EQ(SnapshotOf(data), before) << typed;
    }
    // A cancelled dialog must write nothing either.
    services.AskName = [](QWidget*, const QString&, const QString&) { return std::nullopt; };
    frame->Button1->click();
    EXPECT_EQ(SnapshotOf(data), before);
}

// Answering no keeps the file; answering yes deletes it, and the shown language, the list and the
// settings fall back to the reference.
TEST_F(LanguageEditorTest, DeletingAsksAndTheFileStaysDeleted) {
    Open();
    answer = false;
    frame->Button2->click();
    EXPECT_TRUE(fs::exists(german));
    ASSERT_EQ(questions.size(), 1u);
    answer = true;
    frame->Button2->click();
    EXPECT_FALSE(fs::exists(german));
    EXPECT_EQ(frame->ChosenName(), "UK English.ini");
    EXPECT_EQ(frame->ListBox1->count(), 1);
    EXPECT_EQ(IniReadString(settings, "default", "language", ""), "UK English.ini");
    EXPECT_EQ(Translate(Word::Sun), "Sun");
    // Destroying the frame must not write the deleted file back.
    frame.reset();
    EXPECT_FALSE(fs::exists(german));
}

// The outside file is set a year older than German.ini, so the copy must happen whichever file is
// newer.
TEST_F(LanguageEditorTest, ImportCopiesALanguageFileWhateverItsTime) {
    Open();
    const std::string outside = Path("outside/German.ini");
    WriteText(outside, "[words]\n1=Sonnenschein\n");
    fs::last_write_time(outside, fs::last_write_time(german) - std::chrono::hours(24 * 365));
    services.OpenFile = [&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(outside);
    };
    answer = false;
    frame->Button3->click();
    ASSERT_EQ(questions.size(), 1u); // asked before replacing
    EXPECT_NE(ReadText(german), ReadText(outside));
    answer = true;
    frame->Button3->click();
    EXPECT_EQ(ReadText(german), ReadText(outside));
    // The shown (and current) language is reloaded.
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 1)->text(), "Sonnenschein");
    EXPECT_EQ(Translate(Word::Sun), "Sonnenschein");
    // A new name is added to the list without a question.
    const std::string other = Path("outside/Dutch.ini");
    WriteText(other, "[words]\n1=Zon\n");
    services.OpenFile = [&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(other);
    };
    frame->Button3->click();
    // Still two questions: the new name asked nothing.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(frame->ListBox1->count(), 3);
    EXPECT_TRUE(fs::exists(languages + "Dutch.ini"));
}

// The snapshot is taken once, so each refused case is compared with the same starting folder.
TEST_F(LanguageEditorTest, ImportRefusesFilesThatAreNoLanguage) {
    Open();
    const FolderSnapshot before = SnapshotOf(data);
    const struct {
        const char* name;
        const char* contents;
    } cases[] = {
        {"Dutch.ini", "[general]\nFile=Bestand\n"}, // no words
        {"Dutch.txt", "[words]\n1=Zon\n"},          // not an ini file
        {"UK English.ini", "[words]\n1=Sol\n"},     // never over the reference
        {"uk english.INI", "[words]\n1=Sol\n"},
    };
    for (const auto& c : cases) {
        messages.clear();
        const std::string file = Path(std::string("outside/") + c.name);
        WriteText(file, c.contents);
        services.OpenFile = [&](QWidget*, const QString&, const QString&) {
            return QString::fromStdString(file);
        };
        frame->Button3->click();
        EXPECT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(SnapshotOf(data), before) << c.name;
    }
}

// German.ini is set two days older than a target that already has other text; export must still
// copy over it, and SaveFile must be offered the chosen file's name.
TEST_F(LanguageEditorTest, ExportCopiesTheChosenFileOverAnyTarget) {
    Open();
    const std::string target = Path("out/Mine.ini");
    WriteText(target, "newer text");
    fs::last_write_time(german, fs::last_write_time(target) - std::chrono::hours(48));
    services.SaveFile = [&](QWidget*, const QString& suggested, const QString&) {
        EXPECT_EQ(suggested, "German.ini");
        return QString::fromStdString(target);
    };
    frame->Button4->click();
    EXPECT_EQ(ReadText(target), ReadText(german));
}

// Moving the data folder away makes later writes fail; two failed edits give a single message, and
// the cell keeps what was typed.
TEST_F(LanguageEditorTest, AFailedWriteIsReportedOnceAndTheCellKeepsItsText) {
    Open();
    fs::rename(data, Path("moved"));
    Type(frame->grid, WordRow(Word::Sun), "Sonnig");
    Type(frame->grid, WordRow(Word::Moonset), "Monduntergang!");
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(frame->grid->item(WordRow(Word::Sun), 1)->text(), "Sonnig");
}

// count is in characters, with a UTF-8 sequence as one: "a", a three-byte sequence and "b" cut to
// 2 keep the first four bytes. A count past the end keeps the text whole, and empty stays empty.
TEST(CutCharacters, NeverCutsInsideASequence) {
    const struct {
        std::string text;
        std::size_t count;
        std::string cut;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},
        {"a\xE2\x82\xAC"
         "b",
         2, "a\xE2\x82\xAC"},
        {"\xF0\x9F\x8C\x9E!", 1, "\xF0\x9F\x8C\x9E"},
        {"", 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CutCharacters(c.text, c.count), c.cut) << c.text;
}

} // namespace
