// Tests of the word dictionary: the shipped language files, word lookup with its fallbacks, default words,
// and the 8-bit text of language files.
#include "language/Dictionary.h"
#include "foundation/IniStore.h"
#include "language/GeneralTexts.h"
#include "language/Words.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The shipped languages in the source tree, read directly by the ShippedLanguages tests; the
// fixture tests use folders of their own instead.
const std::string ShippedLanguages = std::string(VANTOR_SOURCE_DATA_DIR) + "languages/";

// Every shipped language file but the reference; a language added to the folder is checked without further
// ado.
std::vector<std::string> Translations() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedLanguages)) {
        const std::string name = entry.path().filename().string();
        // Only .ini files count, and the reference is left out since each translation is compared
        // against it.
        if (entry.path().extension() == ".ini" && name != "UK English.ini") names.push_back(name);
    }
    // A directory listing comes in no set order, so the names are sorted to make failures repeat
    // in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

// Every word number that the program's captions, labels and texts ask for.
std::vector<int> WordNumbersInUse() {
    // Numbers listed one by one, with the runs below appended; a number the program starts to use
    // must be added here for the reference check to cover it.
    std::vector<int> numbers = {
        1,   3,   4,   5,   6,   8,   9,   10,  23,  24,  27,  28,  29,  31,  32,  33,  34,  60,  61,  62,
        63,  64,  65,  67,  69,  73,  74,  75,  76,  80,  100, 101, 102, 103, 110, 111, 112, 113, 115, 116,
        117, 118, 119, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 141, 142, 143, 144, 150, 151,
        152, 153, 154, 155, 157, 172, 173, 174, 180, 181, 182, 183, 184, 185, 186, 189, 191, 192, 193};
    for (int n = 11; n <= 22; ++n) numbers.push_back(n);   // months
    for (int n = 40; n <= 46; ++n) numbers.push_back(n);   // days
    for (int n = 50; n <= 55; ++n) numbers.push_back(n);   // label placements
    for (int n = 120; n <= 124; ++n) numbers.push_back(n); // daylight occurrences
    for (int n = 137; n <= 140; ++n) numbers.push_back(n); // compass
    for (int n = 145; n <= 149; ++n) numbers.push_back(n); // advance fields
    return numbers;
}

// The lines of a file as bytes, without their line ends.
std::vector<std::string> RawLines(const std::string& name) {
    // Binary mode keeps a CRLF file's carriage returns, which are then stripped one per line; a
    // last line without a line end is still returned by getline.
    std::ifstream in(name, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsAsciiText(const std::string& bytes) {
    // The cast matters: plain char may be signed, and a byte of 0x80 or more would then be
    // negative and pass a signed comparison.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Malformed UTF-8 turns into replacement characters on the way through QString, so it does not come back.
bool IsValidUtf8(const std::string& bytes) {
    return QString::fromUtf8(bytes).toUtf8().toStdString() == bytes;
}

// The "%1", "%2" ... of a text, in order of number.
std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    // Each percent sign followed by a digit yields two characters, so only %1 to %9 are told
    // apart; a percent sign at the very end is skipped by the size check.
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        if (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9')
            found.push_back(text.substr(at, 2));
    // Sorting lets a translation move %2 before %1 and still match, while a repeated placeholder
    // stays counted twice: "%1 of %1" does not match "%1".
    std::sort(found.begin(), found.end());
    return found;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size check comes first so that the subtraction cannot wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> SectionKeys(const TmyIniFile& file, const std::string& section) {
    std::vector<std::string> keys;
    // ReadSection fills a vector passed in; this turns it into a return value.
    file.ReadSection(section, keys);
    return keys;
}

// A byte string that may hold zero bytes.
template <std::size_t N> std::string Bytes(const char (&text)[N]) {
    // N counts the literal's closing zero, so N - 1 keeps every byte written, including zeros at
    // which a plain char pointer would stop. Example: Bytes("a\x00b") holds three bytes.
    return std::string(text, N - 1);
}

void WriteFile(const std::string& name, const std::string& bytes) {
    // Binary mode writes the bytes as given, with no line-end translation.
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

// A reference language and a program folder of its own for every test; the dictionary starts empty.
class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString() + "/";
        // Each test starts from an empty dictionary, since the ShippedLanguages tests and earlier
        // fixture tests load languages into the same shared dictionary.
        ReleaseDictionary();
        // The program folder is left empty, so only the reference written below in the languages
        // folder is found unless a test writes one there.
        SetDefaultLanguageFolder(root + "program/");
        SetQordIniFile(root + "qord.ini");
        std::filesystem::create_directories(root + "program");
        std::filesystem::create_directories(root + "languages");
        // The reference holds only words 8, 9 and 62 and one general text, so a test can tell
        // reference words from translated ones.
        WriteFile(Languages() + "UK English.ini", "[words]\n8=latitude\n9=longitude\n62=New place\n"
                                                  "[general]\nFile=File\n");
    }
    void TearDown() override {
        ReleaseDictionary();
        // The folder and file are cleared so that the next test does not find this test's
        // temporary paths.
        SetDefaultLanguageFolder("");
        SetQordIniFile("");
    }
    std::string Languages() const { return root + "languages/"; }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    std::string root;
};

} // namespace

TEST(ShippedLanguages, ReferenceHasEveryWordInUse) {
    const TmyIniFile reference(ShippedLanguages + "UK English.ini");
    // A word in use that the reference lacks or leaves empty fails with its number.
    for (int n : WordNumbersInUse())
        EXPECT_NE(reference.ReadString("words", std::to_string(n), ""), "") << "word " << n;
}

TEST(ShippedLanguages, TranslationsHaveEveryReferenceWordAndNoOther) {
    const std::vector<std::string> names = Translations();
    // The eight named translations must all be present; Translations picks up any others in the
    // folder.
    for (const char* name : {"Dutch.ini", "French.ini", "German.ini", "Italian.ini", "Polish.ini",
                             "Portuguese.ini", "Russian.ini", "Spanish.ini"})
        EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name << " is missing";
    const TmyIniFile reference(ShippedLanguages + "UK English.ini");
    const std::vector<std::string> numbers = SectionKeys(reference, "words");
    // The reference must hold at least as many words as are in use; the previous test checks each
    // of them.
    ASSERT_GE(numbers.size(), WordNumbersInUse().size());
    for (const std::string& name : Translations()) {
        const TmyIniFile language(ShippedLanguages + name);
        // Each reference word must be non-empty in the translation, and each of the translation's
        // words must exist in the reference.
        for (const std::string& n : numbers)
            EXPECT_NE(language.ReadString("words", n, ""), "") << name << ": word " << n;
        for (const std::string& n : SectionKeys(language, "words"))
            EXPECT_NE(reference.ReadString("words", n, ""), "")
                << name << ": word " << n << " is not a reference word";
    }
}

TEST(ShippedLanguages, GeneralSectionsHoldEveryMainWindowText) {
    const TmyIniFile reference(ShippedLanguages + "UK English.ini");
    const std::vector<std::string> keys = SectionKeys(reference, "general");
    // The reference's general keys equal the program's list of main-window texts, and each key is
    // its own English text.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
              std::set<std::string>(GeneralText::All.begin(), GeneralText::All.end()));
    for (const std::string& key : keys) EXPECT_EQ(reference.ReadString("general", key, ""), key);
    for (const std::string& name : Translations()) {
        const TmyIniFile language(ShippedLanguages + name);
        for (const std::string& key : keys)
            EXPECT_NE(language.ReadString("general", key, ""), "") << name << ": " << key;
    }
}

TEST(ShippedLanguages, ZoneNamesCoverTheZonesOfTheRuleFile) {
    const std::string ruleFile = std::string(VANTOR_SOURCE_DATA_DIR) + "timezone.ini";
    // Skipped, not failed, when the source tree has no rule file.
    if (!std::filesystem::exists(ruleFile)) GTEST_SKIP() << "no rule file";
    const TmyIniFile rules(ruleFile);
    std::vector<std::string> zones;
    rules.ReadSections(zones);
    // General is a section of the rule file but not a zone, so it is removed before the
    // comparison.
    std::erase(zones, std::string("General"));
    ASSERT_FALSE(zones.empty());
    for (const std::string& name : Translations()) {
        const TmyIniFile language(ShippedLanguages + name);
        std::vector<std::string> named = SectionKeys(language, "time zones");
        // The zone names section holds exactly the rule file's zones, none more and none fewer,
        // and none of them empty.
        EXPECT_EQ(std::set<std::string>(named.begin(), named.end()),
                  std::set<std::string>(zones.begin(), zones.end()))
            << name;
        for (const std::string& key : zones)
            EXPECT_NE(language.ReadString("time zones", key, ""), "") << name << ": " << key;
    }
}

TEST(ShippedLanguages, AccentedWordsComeThroughIntact) {
    // Releasing first lets the reference come from the shipped folder, since the first language
    // loaded decides where the reference is read from.
    ReleaseDictionary();
    LoadLanguage(ShippedLanguages + "German.ini");
    EXPECT_EQ(Translate(Word::March), "März");
    EXPECT_EQ(Translate(Word::Longitude), "Länge");
    EXPECT_EQ(Translate(Word::Translation), "Übersetzung");
    EXPECT_EQ(Translate(Word::DeletePlace), "Ort löschen");
    EXPECT_EQ(TranslateGeneral(GeneralText::SaverHint),
              "Zum Schließen eine Taste drücken oder die Maus bewegen");
    LoadLanguage(ShippedLanguages + "French.ini");
    EXPECT_EQ(Translate(Word::August), "août");
    // TranslateCap raises only the first letter, also when that letter is outside ASCII: août
    // becomes Août.
    EXPECT_EQ(TranslateCap(Word::August), "Août");
    EXPECT_EQ(TranslateCap(Word::February), "Février");
    EXPECT_EQ(Translate(Word::Stars), "Étoiles");
    EXPECT_EQ(Translate(Word::Fourth), "quatrième");
    EXPECT_EQ(Translate(Word::About), "À propos...");
    EXPECT_EQ(TranslateGeneral(GeneralText::Tide), "Marée");
    // Zone names are read straight from the loaded language file, found through LanguageFile, and
    // converted with LanguageTextToUtf8.
    EXPECT_EQ(LanguageTextToUtf8(TmyIniFile(LanguageFile()).ReadString("time zones", "AZO", "")), "Açores");
    // The reference stays the shipped one: a word the French file lacked would show in English.
    LoadLanguage(ShippedLanguages + "UK English.ini");
    EXPECT_EQ(Translate(Word::NewPlace), "New place");
    ReleaseDictionary();
}

// Each file is in the encoding its second comment line names, so that the dictionary reads every line as
// it was meant: a UTF-8 file holds valid UTF-8 only; a non-ASCII line of a Windows-1252 file must not form
// valid UTF-8 (it would be read as such). No line exceeds the reader's 255 bytes, which could split a letter.
TEST(ShippedLanguages, FilesAreStoredInTheEncodingTheyName) {
    std::vector<std::string> names = Translations();
    names.push_back("UK English.ini");
    for (const std::string& name : names) {
        const std::vector<std::string> lines = RawLines(ShippedLanguages + name);
        ASSERT_GE(lines.size(), 2u) << name;
        // A substring search: UTF-8 anywhere on the second line marks the file as UTF-8, otherwise
        // the line must name Windows-1252.
        const bool utf8 = lines[1].find("UTF-8") != std::string::npos;
        EXPECT_TRUE(utf8 || lines[1].find("Windows-1252") != std::string::npos)
            << name << ": the second line names no encoding";
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const std::string& line = lines[n];
            // n + 1 reports the line as an editor numbers it, from one.
            EXPECT_LE(line.size(), 255u) << name << " line " << n + 1;
            // ASCII lines read the same in both encodings, so only lines with a high byte are
            // checked.
            if (!IsAsciiText(line)) {
                EXPECT_EQ(IsValidUtf8(line), utf8) << name << " line " << n + 1 << ": " << line;
            }
        }
        // Every text survives the language editor's writer unchanged.
        const TmyIniFile language(ShippedLanguages + name);
        for (const char* section : {"words", "general", "time zones"})
            for (const std::string& key : SectionKeys(language, section)) {
                const std::string text = LanguageTextToUtf8(language.ReadString(section, key, ""));
                // Converting the read text back to 8 bits and reading it again must give the same
                // UTF-8.
                EXPECT_EQ(LanguageTextToUtf8(Utf8ToLanguageText(text)), text) << name << ": " << key;
            }
    }
}

// The program fills in "%1" and "%2", and the reference's closing "..." (a dialog follows) and ":" (a field
// follows) belong to the layout; a translation keeps them.
TEST(ShippedLanguages, TranslationsKeepPlaceholdersAndEndings) {
    const TmyIniFile reference(ShippedLanguages + "UK English.ini");
    for (const std::string& name : Translations()) {
        const TmyIniFile language(ShippedLanguages + name);
        for (const char* section : {"words", "general"})
            for (const std::string& key : SectionKeys(reference, section)) {
                const std::string english = LanguageTextToUtf8(reference.ReadString(section, key, ""));
                const std::string text = LanguageTextToUtf8(language.ReadString(section, key, ""));
                if (text.empty()) continue; // reported by the completeness tests
                const std::string where = name + " [" + section + "] " + key + "=" + text;
                // Placeholders compare as sorted lists, so their order may change but not their
                // numbers or counts.
                EXPECT_EQ(Placeholders(text), Placeholders(english)) << where;
                // Three closing dots must be kept where the English has them and added nowhere
                // else; a colon is required only where the English ends in one.
                EXPECT_EQ(EndsWith(text, "..."), EndsWith(english, "...")) << where;
                if (EndsWith(english, ":")) {
                    EXPECT_TRUE(EndsWith(text, ":")) << where;
                }
            }
    }
}

// Letters outside ASCII, from both encodings, through the program's own reader: words, capitalised words
// (also where the first letter itself is outside ASCII), main-window texts and zone names.
TEST(ShippedLanguages, EveryLanguageReadsWithItsOwnLetters) {
    // The reader each case goes through; number is the word for Word and CapWord and the month 1
    // to 12 for AfterDay, while General and Zone use key instead.
    enum class Via { Word, CapWord, General, Zone, AfterDay };
    struct Case {
        const char* language;
        Via via;
        int number;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Spanish.ini", Via::Word, Word::Wednesday, "", "miércoles"},
        {"Spanish.ini", Via::CapWord, Word::Saturday, "", "Sábado"},
        {"Spanish.ini", Via::General, 0, GeneralText::SaverHint,
         "Pulse una tecla o mueva el ratón para cerrar"},
        {"Spanish.ini", Via::Zone, 0, "MSK", "Moscú, Turquía, Arabia, África oriental"},
        {"Italian.ini", Via::Word, Word::Monday, "", "lunedì"},
        {"Italian.ini", Via::General, 0, GeneralText::Places, "Località"},
        {"Italian.ini", Via::Zone, 0, "COL", "Colombia, Perù, Panama, Manitoba"},
        {"Dutch.ini", Via::Word, Word::FindCoordinates, "",
         "De coördinaten van een plaats op het web zoeken"},
        {"Dutch.ini", Via::General, 0, GeneralText::NoPrinter,
         "Geen printer geïnstalleerd; afdrukken naar %1"},
        {"Dutch.ini", Via::Zone, 0, "ISR", "Israël"},
        {"Portuguese.ini", Via::CapWord, Word::March, "", "Março"},
        {"Portuguese.ini", Via::Word, Word::Sunset, "", "Pôr do sol"},
        {"Portuguese.ini", Via::General, 0, GeneralText::FullScreen, "Ecrã inteiro"},
        {"Portuguese.ini", Via::Zone, 0, "IRAN", "Irão"},
        {"Polish.ini", Via::Word, Word::Sun, "", "Słońce"},
        {"Polish.ini", Via::CapWord, Word::Wednesday, "", "Środa"},
        {"Polish.ini", Via::CapWord, Word::October, "", "Październik"},
        {"Polish.ini", Via::Word, Word::NewMoon, "", "Nów"},
        {"Polish.ini", Via::Word, Word::Hours, "", "godz."},
        {"Polish.ini", Via::General, 0, GeneralText::SaverHint,
         "Naciśnij klawisz lub porusz myszą, aby zamknąć"},
        {"Polish.ini", Via::Zone, 0, "FIJI", "Fidżi, Kamczatka, Wyspy Marshalla"},
        {"Russian.ini", Via::Word, Word::Sun, "", "Солнце"},
        {"Russian.ini", Via::CapWord, Word::January, "", "Январь"},
        {"Russian.ini", Via::CapWord, Word::Wednesday, "", "Среда"},
        {"Russian.ini", Via::Word, Word::Stars, "", "Звёзды"},
        {"Russian.ini", Via::Word, Word::Sunrise, "", "Восход солнца"},
        {"Russian.ini", Via::General, 0, GeneralText::ZoneStatus, "Пояс: %1, %2"},
        {"Russian.ini", Via::General, 0, GeneralText::Tide, "Приливы"},
        {"Russian.ini", Via::Zone, 0, "MSK", "Москва, Турция, Аравия, Восточная Африка"},
        {"Polish.ini", Via::AfterDay, 12, "", "grudnia"},
        {"Russian.ini", Via::AfterDay, 1, "", "января"},
        {"German.ini", Via::AfterDay, 3, "", "März"},
        {"UK English.ini", Via::AfterDay, 12, "", "December"},
    };
    for (const Case& c : cases) {
        // Each case loads into an empty dictionary, so the reference always comes from the shipped
        // folder.
        ReleaseDictionary();
        LoadLanguage(ShippedLanguages + c.language);
        std::string got;
        switch (c.via) {
        case Via::Word:
            got = Translate(c.number);
            break;
        case Via::CapWord:
            got = TranslateCap(c.number);
            break;
        case Via::General:
            got = TranslateGeneral(c.key);
            break;
        case Via::Zone:
            got = LanguageTextToUtf8(TmyIniFile(LanguageFile()).ReadString("time zones", c.key, ""));
            break;
        case Via::AfterDay:
            got = MonthAfterDay(c.number);
            break;
        }
        // The message names the language and whichever of number and key the case uses.
        EXPECT_EQ(got, c.expected) << c.language << " " << c.number << c.key;
    }
    // Released so that later tests start empty.
    ReleaseDictionary();
}

TEST_F(DictionaryTest, MonthAfterADayFallsBackToTheWordWithoutTwelveNames) {
    // The general text splits by commas into four fields here, two of them empty, which is not
    // twelve names, so month 1 falls back to word 11.
    WriteFile(Languages() + "German.ini",
              "[words]\n11=Januar\n[general]\nMonth names after a day number=Januar, Februar,,\n");
    LoadLanguage(Languages() + "German.ini");
    EXPECT_EQ(MonthAfterDay(1), "Januar");
    WriteFile(Languages() + "German.ini",
              "[words]\n11=Januar\n[general]\nMonth names after a day number= a , b,c,d,"
              "e,f,g,h,i,j,k,l\n");
    LoadLanguage(Languages() + "German.ini");
    EXPECT_EQ(MonthAfterDay(1), "a");
    EXPECT_EQ(MonthAfterDay(12), "l");
}

TEST_F(DictionaryTest, MissingOrEmptyWordShowsTheReferenceWordInBrackets) {
    WriteFile(Languages() + "German.ini", "[words]\n8=Breite\n9=\n");
    LoadLanguage(Languages() + "German.ini");
    EXPECT_EQ(Translate(Word::Latitude), "Breite");
    EXPECT_EQ(Translate(Word::NewPlace), "<New place>");  // missing
    EXPECT_EQ(Translate(Word::Longitude), "<longitude>"); // present but empty
    EXPECT_EQ(Translate(999), "<>");                      // missing from both
    // LanguageFile reports the loaded translation, not the reference.
    EXPECT_EQ(LanguageFile(), Languages() + "German.ini");
}

TEST_F(DictionaryTest, TranslateCapRaisesTheFirstLetterOnly) {
    // The accented letters are single bytes read as Windows-1252, converted before any first
    // letter is raised.
    WriteFile(Languages() + "French.ini", "[words]\n8=latitude\n9=\xE9t\xE9 indien\n1=Soleil d'\xE9t\xE9\n");
    LoadLanguage(Languages() + "French.ini");
    EXPECT_EQ(TranslateCap(8), "Latitude");
    EXPECT_EQ(TranslateCap(9), "Été indien");
    EXPECT_EQ(Translate(Word::Sun), "Soleil d'été"); // a word ending in an accented letter keeps it
    // A missing word keeps its brackets unchanged: the bracket comes first, so no letter is
    // raised.
    EXPECT_EQ(TranslateCap(62), "<New place>");
    EXPECT_EQ(TranslateCap(999), "<>");
}

TEST_F(DictionaryTest, MissingOrDamagedFilesFallBack) {
    struct Case {
        const char* name;
        std::string content; // empty: no file at all
        std::string word8, word62;
    };
    // Words must sit under a closed [words] header: lines before any section, in another section
    // or after an unclosed header are not words, while good lines among garbage are still read; a
    // last line with no line end is read (62=Neu), but a key with no = is not.
    const std::vector<Case> cases = {
        {"missing file", "", "<latitude>", "<New place>"},
        {"no words section", "[general]\nFile=Datei\n8=Breite\n", "<latitude>", "<New place>"},
        {"words before any section", "8=Breite\n62=Neuer Ort\n", "<latitude>", "<New place>"},
        {"unclosed section header", "[words\n8=Breite\n", "<latitude>", "<New place>"},
        {"binary garbage", Bytes("\xFF\xFE\x00\x01[\x02=\x03\n\x9F\x80==\n"), "<latitude>", "<New place>"},
        {"garbage around good lines",
         Bytes("\x00\x01\x02\n[words]\n\x01\x02=\x03\n8=Breite\n\xFF\xFF\n62=Neu"), "Breite", "Neu"},
        {"truncated after the key", "[words]\n8=Breite\n62", "Breite", "<New place>"},
    };
    for (const Case& c : cases) {
        ReleaseDictionary();
        const std::string file = Languages() + "Test.ini";
        // The previous case's file is removed first, so an empty content means that no file exists
        // at all.
        std::filesystem::remove(file);
        if (!c.content.empty()) WriteFile(file, c.content);
        LoadLanguage(file);
        EXPECT_EQ(Translate(Word::Latitude), c.word8) << c.name;
        EXPECT_EQ(Translate(Word::NewPlace), c.word62) << c.name;
    }
}

TEST_F(DictionaryTest, MissingReferenceGivesEmptyBrackets) {
    std::filesystem::create_directories(root + "elsewhere");
    // No reference file lies beside this language or in the program folder, so word 62 has no
    // reference text and shows as empty brackets, although the languages folder holds a reference.
    WriteFile(root + "elsewhere/German.ini", "[words]\n8=Breite\n");
    LoadLanguage(root + "elsewhere/German.ini");
    EXPECT_EQ(Translate(Word::Latitude), "Breite");
    EXPECT_EQ(Translate(Word::NewPlace), "<>");
}

TEST_F(DictionaryTest, ReferenceComesFromTheFolderOfTheFirstLanguageLoaded) {
    // The program folder's reference differs from the languages folder's (word 62 reads Add a
    // place, not New place), which shows which file was used.
    WriteFile(root + "program/UK English.ini", "[words]\n62=Add a place\n");
    WriteFile(Languages() + "German.ini", "[words]\n8=Breite\n");
    // A word asked for before any language is loaded brings in the program folder's reference...
    EXPECT_EQ(Translate(Word::NewPlace), "Add a place");
    EXPECT_EQ(LanguageFile(), root + "program/UK English.ini");
    // ...which stays the reference after the chosen language comes from the languages folder.
    LoadLanguage(Languages() + "German.ini");
    EXPECT_EQ(Translate(Word::Latitude), "Breite");
    EXPECT_EQ(Translate(Word::NewPlace), "<Add a place>");
}

TEST_F(DictionaryTest, GeneralTextsFallBackToTheEnglishText) {
    // View is present but empty and Quit is missing; the reference's general section holds
    // neither, so the bracketed text is the key itself.
    WriteFile(Languages() + "German.ini", "[general]\nFile=Datei\nView=\n");
    LoadLanguage(Languages() + "German.ini");
    EXPECT_EQ(TranslateGeneral("File"), "Datei");
    EXPECT_EQ(TranslateGeneral("View"), "<View>");
    EXPECT_EQ(TranslateGeneral("Quit"), "<Quit>");
}

TEST_F(DictionaryTest, LanguageFilesMayBeUtf8) {
    // A UTF-8 file: Cyrillic and a two-byte ä are read as they are, with no 8-bit conversion.
    WriteFile(Languages() + "Russian.ini", "[words]\n8=Широта\n9=L\xC3\xA4nge\n");
    LoadLanguage(Languages() + "Russian.ini");
    EXPECT_EQ(Translate(Word::Latitude), "Широта");
    // Raising the first letter leaves a letter that is already a capital as it is.
    EXPECT_EQ(TranslateCap(8), "Широта");
    EXPECT_EQ(Translate(Word::Longitude), "Länge");
}

TEST(LanguageText, EightBitTextIsReadAsWindows1252) {
    // Bytes of 0x80 and above are read through the Windows-1252 code page; ASCII text comes
    // through unchanged.
    EXPECT_EQ(LanguageTextToUtf8("L\xE4nge"), "Länge");
    EXPECT_EQ(LanguageTextToUtf8("\x80 5 \x85 \x9C"), "€ 5 … œ");
    EXPECT_EQ(LanguageTextToUtf8("plain"), "plain");
    EXPECT_EQ(Utf8ToLanguageText("Länge"), "L\xE4nge");
    // A text with letters the code page cannot hold is written as UTF-8, which the reader then
    // takes as UTF-8.
    EXPECT_EQ(Utf8ToLanguageText("Широта"), "Широта"); // no place in the code page: stays UTF-8
}

TEST(LanguageText, WritingThenReadingGivesTheSameText) {
    // The list holds empty and ASCII text, letters the code page has, texts that already look like
    // UTF-8 read as 8-bit, and letters outside the code page; each must survive writing and
    // reading.
    for (const char* text :
         {"", "plain", "Länge", "€ 5", "Übersetzung", "Ã©", "Ã¼ber", "Широта", "a\xC2\x81z"}) {
        EXPECT_EQ(LanguageTextToUtf8(Utf8ToLanguageText(text)), text) << text;
    }
}

TEST_F(DictionaryTest, DefaultWordsFollowTheSharedLanguageCode) {
    struct Case {
        // Each case sets the shared language code in qord.ini, or leaves the file out, and gives
        // the default words expected for two keys.
        const char* qord; // nullptr: no file
        std::string mms, colour;
    };
    // No file and code 1 give the same words; code 2 changes only the second key, code 3 only the
    // first, and the name British acts as code 3.
    const std::vector<Case> cases = {
        {nullptr, "mms", "colour of the colours"},
        {"[defaults]\nlanguage=1\n", "mms", "colour of the colours"},
        {"[defaults]\nlanguage=2\n", "mms", "color of the colours"},
        {"[defaults]\nlanguage=3\n", "units", "colour of the colours"},
        {"[defaults]\nlanguage=British\n", "units", "colour of the colours"},
    };
    for (const Case& c : cases) {
        ReleaseDictionary();
        // The file is removed first so that a case without one finds none.
        std::filesystem::remove(root + "qord.ini");
        if (c.qord) WriteFile(root + "qord.ini", c.qord);
        EXPECT_EQ(DefaultWord("units", 9601), c.mms) << (c.qord ? c.qord : "no file");
        EXPECT_EQ(DefaultWord("colour of the colours", 42), c.colour) << (c.qord ? c.qord : "no file");
    }
    // ReleaseDictionary also forgets the code read before, which is why each case above saw its
    // own file.
    ReleaseDictionary();
    std::filesystem::remove(root + "qord.ini");
    // With no file, this key and number give inches.
    EXPECT_EQ(DefaultWord("units", 9603), "inches");
    // The code is read once per run.
    WriteFile(root + "qord.ini", "[defaults]\nlanguage=3\n");
    EXPECT_EQ(DefaultWord("units", 9601), "mms");
}
