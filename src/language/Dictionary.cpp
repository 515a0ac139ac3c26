// Word dictionary: the current and the reference language stores, word lookup with its fallback, default
// words.
#include "language/Dictionary.h"

#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "language/GeneralTexts.h"
#include "language/Words.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

// Process-wide dictionary state; empty at start.
struct DictionaryState {
    // Null until the first LoadLanguage and again after ReleaseDictionary. Translate and
    // TranslateGeneral reach it only through EnsureLanguage.
    std::unique_ptr<TmyIniFile> currentLanguage;
    // Created by the first LoadLanguage from that file's folder and kept through later loads, so
    // it stays the first folder's reference until ReleaseDictionary.
    std::unique_ptr<TmyIniFile> referenceLanguage;
    std::string languageFile;
    std::optional<int> defaultWordLanguage; // read from the shared settings file at first use
    // Empty means not yet resolved: DefaultLanguageFolder fills it on first read, and
    // SetDefaultLanguageFolder("") makes it resolve again.
    std::string defaultLanguageFolder;
    // Empty means DefaultWordLanguage and any caller of QordIniFile get the per-user config path,
    // computed on first read.
    std::string qordIniFile;
};

// Built on the first call, so no static in another file can see it before it is constructed.
DictionaryState& State() {
    static DictionaryState state;
    return state;
}

const char* const WordsSection = "words";
const char* const GeneralSection = "general";

// The shipped data folder's languages: the repo's data/ when it is there (running from the build tree),
// else the installed data.
std::string ShippedLanguageFolder() {
    // The source folder is tried first, so a run from the build tree uses the repository's data. A
    // folder counts only when it holds the reference file, and the error_code overload turns an
    // unreadable path into "not there" instead of an exception.
    for (const char* dataDir : {VANTOR_SOURCE_DATA_DIR, VANTOR_INSTALL_DATA_DIR}) {
        const std::string folder = std::string(dataDir) + "languages/";
        std::error_code error;
        if (std::filesystem::exists(folder + ReferenceLanguageName, error)) return folder;
    }
    // When neither folder holds the reference, the install folder is still returned, and loading
    // from it then finds no file.
    return std::string(VANTOR_INSTALL_DATA_DIR) + "languages/";
}

// A word the current language lacks, in angle brackets.
std::string Bracketed(const std::string& text) {
    std::string out(1, '<');
    out += text;
    out += '>';
    return out;
}

void EnsureLanguage() {
    // This keeps currentLanguage non-null before it is dereferenced. The LoadLanguage call also
    // takes the reference from the same folder when none is loaded yet.
    if (!State().currentLanguage) LoadLanguage(DefaultLanguageFolder() + ReferenceLanguageName);
}

int DefaultWordLanguage() {
    DictionaryState& state = State();
    if (!state.defaultWordLanguage) {
        const std::string& file = QordIniFile();
        // The "none" default tells a missing key apart from a stored one: missing means 1, and a
        // stored value is read again through IniReadColour. The optional caches the result, so the
        // file is read once until ReleaseDictionary.
        const std::string raw = IniReadString(file, "defaults", "language", "none");
        state.defaultWordLanguage = raw == "none" ? 1 : IniReadColour(file, "defaults", "language");
    }
    return *state.defaultWordLanguage;
}

// The built-in English words this system uses: the page viewer's length units.
const char* BuiltInWord(int number) {
    // Only these two numbers are in the table. Every other number gives null, and DefaultWord then
    // returns its defaultText.
    switch (number) {
    case 9601:
        return "mms";
    case 9603:
        return "inches";
    default:
        return nullptr;
    }
}

} // namespace

void LoadLanguage(const std::string& fileName) {
    DictionaryState& state = State();
    // The old store is dropped before the new one is built. If building it throws, currentLanguage
    // stays null and EnsureLanguage loads again on the next lookup.
    state.currentLanguage.reset();
    // The reference is created only when none exists, so a later LoadLanguage from another folder
    // keeps the first folder's reference.
    if (!state.referenceLanguage)
        state.referenceLanguage = std::make_unique<TmyIniFile>(FolderOf(fileName) + ReferenceLanguageName);
    state.currentLanguage = std::make_unique<TmyIniFile>(fileName);
    state.languageFile = fileName;
}

std::string Translate(int number) {
    EnsureLanguage();
    const DictionaryState& state = State();
    const std::string key = std::to_string(number);
    // The empty default makes a missing key and an empty value both fall through to the reference.
    const std::string word = state.currentLanguage->ReadString(WordsSection, key, "");
    if (!word.empty()) return LanguageTextToUtf8(word);
    const std::string reference =
        state.referenceLanguage ? state.referenceLanguage->ReadString(WordsSection, key, "") : std::string();
    // A word found only in the reference is still bracketed, which marks the gap: a language
    // lacking 9603 while the reference has "inches" gives "<inches>".
    return Bracketed(LanguageTextToUtf8(reference));
}

std::string TranslateCap(int number) {
    QString word = QString::fromStdString(Translate(number));
    // The '<' test leaves bracketed fallbacks as they are: "inches" becomes "Inches", while
    // "<inches>" stays unchanged.
    if (!word.isEmpty() && word[0] != u'<') word[0] = word[0].toUpper();
    return word.toStdString();
}

std::string TranslateGeneral(const std::string& englishText) {
    EnsureLanguage();
    const DictionaryState& state = State();
    // The English key is turned into the language files' 8-bit text so that it matches keys as
    // they are stored.
    const std::string key = Utf8ToLanguageText(englishText);
    const std::string text = state.currentLanguage->ReadString(GeneralSection, key, "");
    if (!text.empty()) return LanguageTextToUtf8(text);
    const std::string reference = state.referenceLanguage
                                      ? state.referenceLanguage->ReadString(GeneralSection, key, "")
                                      : std::string();
    // Unlike Translate, when the reference also lacks the text, the English text itself is
    // bracketed, so the result is "<>" only for an empty englishText.
    return Bracketed(reference.empty() ? englishText : LanguageTextToUtf8(reference));
}

std::string MonthAfterDay(int month) {
    const std::string list = TranslateGeneral(GeneralText::MonthsAfterDay);
    std::vector<std::string> names;
    std::size_t start = 0;
    // The list is split at every comma, so "a,,b" yields an empty middle name, which the check
    // below rejects.
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        names.push_back(TrimBlanks(list.substr(start, comma - start)));
    names.push_back(TrimBlanks(list.substr(start)));
    // The list is used only as exactly twelve non-empty names. An untranslated key comes back as
    // one bracketed text without commas, which gives one name, so dates use the month words
    // instead.
    const bool given = names.size() == 12 && std::none_of(names.begin(), names.end(),
                                                          [](const std::string& n) { return n.empty(); });
    if (given && month >= 1 && month <= 12) return names[std::size_t(month - 1)];
    // Month words are found by their offset from Word::January: month 3 asks for Word::January +
    // 2.
    return Translate(Word::January + month - 1);
}

const std::string& LanguageFile() {
    return State().languageFile;
}

std::string DefaultWord(const std::string& defaultText, int number) {
    const int language = DefaultWordLanguage();
    // Any code other than 1 or 2 returns defaultText untouched, even for numbers in the built-in
    // table.
    if (language != 1 && language != 2) return defaultText;
    const char* word = BuiltInWord(number);
    std::string result = word ? word : defaultText;
    if (language == 2) {
        // Only the first occurrence changes, so "Background colour" becomes "Background color".
        const auto at = result.find("olour");
        if (at != std::string::npos) result.replace(at, 5, "olor");
    }
    return result;
}

void ReleaseDictionary() {
    DictionaryState& state = State();
    state.currentLanguage.reset();
    state.referenceLanguage.reset();
    state.languageFile.clear();
    // The folder and settings-file overrides are kept. Clearing the cached code makes the next
    // DefaultWord read the settings file again.
    state.defaultWordLanguage.reset();
}

const std::string& DefaultLanguageFolder() {
    DictionaryState& state = State();
    if (state.defaultLanguageFolder.empty()) state.defaultLanguageFolder = ShippedLanguageFolder();
    return state.defaultLanguageFolder;
}

void SetDefaultLanguageFolder(const std::string& folder) {
    // An empty folder is stored as it is, so the next DefaultLanguageFolder works out the shipped
    // folder again.
    State().defaultLanguageFolder = folder.empty() ? folder : WithTrailingSlash(folder);
}

const std::string& QordIniFile() {
    DictionaryState& state = State();
    if (state.qordIniFile.empty())
        state.qordIniFile =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
            "/Qor/qord.ini";
    return state.qordIniFile;
}

void SetQordIniFile(const std::string& fileName) {
    // The cached default-word code is not reset, so a new file takes effect for DefaultWord only
    // after ReleaseDictionary. An empty name brings back the per-user path on the next read.
    State().qordIniFile = fileName;
}
