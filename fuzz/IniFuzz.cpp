// Fuzz target: any bytes as an INI file. The store TmyIniFile loads it, every section and key is read back,
// a value is written and the store saved to a second file, which must load to the same contents. The direct
// functions read, write and delete on the same bytes, and the dictionary loads them as a language file (once
// beside the shipped reference language, once as the reference itself).
#include "FuzzFiles.h"

#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using fuzzfiles::IsUtf8;
using fuzzfiles::WorkFolder;
using fuzzfiles::WriteBytes;

const char* const Missing = "\x01missing";
constexpr std::size_t MaxDirectPairs = 3; // each direct call reads the whole file again
constexpr std::size_t MaxWords = 16;

struct SectionDump {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    bool operator==(const SectionDump&) const = default;
};

// Everything a store answers through its interface, in order; checks that every listed key answers.
// The number readers run on the first dump of a store only.
std::vector<SectionDump> Dump(const TmyIniFile& ini, std::size_t maxLine, bool readNumbers) {
    std::vector<std::string> names;
    ini.ReadSections(names);
    std::vector<SectionDump> dump;
    for (const std::string& name : names) {
        FUZZ_CHECK(name.size() <= maxLine);
        FUZZ_CHECK(ini.SectionExists(name));
        SectionDump section{name, {}};
        std::vector<std::string> keys;
        ini.ReadSection(name, keys);
        for (const std::string& key : keys) {
            const std::string value = ini.ReadString(name, key, Missing);
            FUZZ_CHECK(value != Missing);
            FUZZ_CHECK(key.size() + value.size() < maxLine);
            if (readNumbers) {
                ini.ReadInteger(name, key, 7);
                ini.ReadFloat(name, key, 0.5);
            }
            section.entries.emplace_back(key, value);
        }
        dump.push_back(std::move(section));
    }
    return dump;
}

// The store: load, read everything, write, save elsewhere, reload.
std::vector<SectionDump> CheckStore(const std::string& bytes, std::size_t maxLine) {
    const std::string& folder = WorkFolder();
    const std::string storeFile = folder + "store.ini";
    const std::string savedFile = folder + "saved.ini";
    WriteBytes(storeFile, bytes);
    std::filesystem::remove(savedFile);

    TmyIniFile ini(storeFile, maxLine);
    FUZZ_CHECK(!ini.Modified());
    const std::vector<SectionDump> loaded = Dump(ini, maxLine, true);

    ini.WriteString("fuzz", "written", "yes");
    FUZZ_CHECK(ini.Modified());
    FUZZ_CHECK(ini.ReadString("fuzz", "written", "") == "yes");
    ini.SaveTo(savedFile);
    FUZZ_CHECK(ini.Modified()); // saved under another name: its own file is still to be written
    const std::vector<SectionDump> written = Dump(ini, maxLine, false);
    {
        const TmyIniFile again(savedFile, maxLine);
        FUZZ_CHECK(Dump(again, maxLine, false) == written);
    }
    if (!loaded.empty()) {
        ini.EraseSection(loaded.front().name);
        FUZZ_CHECK(ini.Modified());
    }
    return loaded; // the destructor writes the store back to its own file
}

// The direct functions on the same bytes, for some of the store's sections and keys.
void CheckDirect(const std::string& bytes, const std::vector<SectionDump>& sections) {
    const std::string directFile = WorkFolder() + "direct.ini";
    const std::string copyFile = WorkFolder() + "copy.ini";
    WriteBytes(directFile, bytes);
    std::filesystem::remove(copyFile);

    IniKeyPrefix = bytes.size() % 2 == 1 ? "fz" : "";
    IniExclamationComments = bytes.size() % 4 >= 2;
    std::size_t pairs = 0;
    for (const SectionDump& section : sections) {
        for (const auto& [key, value] : section.entries) {
            if (++pairs > MaxDirectPairs) break;
            const std::string text = IniReadString(directFile, section.name, key, Missing);
            FUZZ_CHECK(text == Missing || text.size() <= 254);
            IniReadInteger(directFile, section.name, key, 7);
            IniReadColour(directFile, section.name, key);
            IniReadBool(directFile, section.name, key, true);
            IniReadFloat(directFile, section.name, key, 0.5);
            IniReadReal(directFile, section.name, key);
        }
    }
    IniKeyPrefix.clear();
    IniExclamationComments = false;

    // A written value reads back until it is deleted.
    IniWriteString(directFile, "fuzz section", "fuzzkey", "written value");
    FUZZ_CHECK(IniReadString(directFile, "fuzz section", "fuzzkey", "") == "written value");
    IniDeleteKey(directFile, "fuzz section", "fuzzkey");
    if (!sections.empty()) {
        const SectionDump& first = sections.front();
        IniCopySection(directFile, first.name, copyFile, "copy");
        if (!first.entries.empty()) {
            IniWriteString(directFile, first.name, first.entries.front().first, "x");
            IniDeleteKey(directFile, first.name, first.entries.front().first);
        }
        IniDeleteKey(directFile, first.name, ""); // the whole section
    }
}

void CheckWords(const std::vector<SectionDump>& sections) {
    std::vector<int> numbers = {0, 1, 11, 23, 24, 40, 46, 9601, -1, 2147483647};
    std::vector<std::string> englishTexts = {"File", ""};
    for (const SectionDump& section : sections) {
        if (SameText(section.name, "words")) {
            for (const auto& entry : section.entries) {
                int number = 0;
                if (numbers.size() < MaxWords && ParseDecimalInt(entry.first, number))
                    numbers.push_back(number);
            }
        }
        if (SameText(section.name, "general"))
            for (const auto& entry : section.entries)
                if (englishTexts.size() < MaxWords) englishTexts.push_back(LanguageTextToUtf8(entry.first));
    }
    for (int number : numbers) {
        const std::string word = Translate(number);
        FUZZ_CHECK(!word.empty() && IsUtf8(word));
        FUZZ_CHECK(IsUtf8(TranslateCap(number)));
    }
    for (const std::string& text : englishTexts) {
        const std::string translated = TranslateGeneral(text);
        FUZZ_CHECK(!translated.empty() && IsUtf8(translated));
    }
}

// The dictionary: the bytes as a language beside the shipped reference, then as the reference itself.
void CheckLanguage(const std::string& bytes, const std::vector<SectionDump>& sections) {
    const std::string languageFolder = WorkFolder() + "languages/";
    const std::string referenceFolder = WorkFolder() + "reference/";
    WriteBytes(languageFolder + "fuzz.ini", bytes);
    WriteBytes(referenceFolder + ReferenceLanguageName, bytes);

    ReleaseDictionary();
    LoadLanguage(languageFolder + "fuzz.ini");
    CheckWords(sections);
    ReleaseDictionary();
    LoadLanguage(referenceFolder + ReferenceLanguageName);
    CheckWords(sections);

    // Every text converts to UTF-8, and back to language text that reads as the same UTF-8.
    for (const SectionDump& section : sections) {
        for (const auto& entry : section.entries) {
            const std::string utf8 = LanguageTextToUtf8(entry.second);
            FUZZ_CHECK(IsUtf8(utf8));
            FUZZ_CHECK(LanguageTextToUtf8(Utf8ToLanguageText(utf8)) == utf8);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& folder = WorkFolder();
    std::filesystem::create_directories(folder + "languages");
    std::filesystem::create_directories(folder + "reference");
    std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "languages/" + ReferenceLanguageName,
                               folder + "languages/" + ReferenceLanguageName);
    SetQordIniFile(folder + "qord.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Mostly the configuration files' 255-byte lines; now and then a store with long lines.
    const std::size_t maxLine = size % 8 == 5 ? 4096 : 255;
    const std::vector<SectionDump> sections = CheckStore(bytes, maxLine);
    CheckDirect(bytes, sections);
    CheckLanguage(bytes, sections);
    ReleaseDictionary(); // nothing stays allocated from one input to the next
    return 0;
}
