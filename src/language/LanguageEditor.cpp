// The language editor's logic: language files of a folder, reference tables, seeding, translations, deletion,
// import and export.
#include "language/LanguageEditor.h"

#include "foundation/FileIo.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Only bytes below 0x20 and DEL count as control characters, so bytes of 0x80 and above pass and
// names with accented letters stay allowed.
bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

// Each byte that starts a character is counted, and the text is cut just before the start byte
// numbered count + 1. For "hé!" with count 2 ("é" is 0xC3 0xA9), the cut comes at "!", giving
// "hé". A count of 0 gives "" for any non-empty text.
std::string CutCharacters(const std::string& utf8, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // A byte that does not continue a sequence starts a character.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && characters++ == count)
            return utf8.substr(0, i);
    }
    // The text has no more than count characters, so it comes back whole.
    return utf8;
}

std::vector<std::string> LanguageFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // An error from opening or stepping the folder ends the loop, so a missing folder gives an
    // empty list rather than an exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A name must be longer than ".ini" itself, end in ".ini" in any case, not start with "."
        // and be a regular file.
        if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".ini" && name.front() != '.' &&
            it->is_regular_file(error))
            names.push_back(name);
    }
    // Names are ordered case-blind, and ties fall back to byte order so "A.ini" and "a.ini" still
    // get a fixed order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerCase(a), lb = LowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

bool IsReferenceLanguage(const std::string& name) {
    return SameText(name, ReferenceLanguageName);
}

ReferenceTables ReadReferenceTables(const std::string& referenceFile) {
    const TmyIniFile ini(referenceFile);
    ReferenceTables tables;
    std::vector<std::string> keys;
    ini.ReadSection(WordsSection, keys);
    for (const std::string& key : keys) {
        int number = 0;
        // Keys of "words" that are not decimal numbers are left out of the table.
        if (ParseDecimalInt(key, number))
            tables.Words.emplace_back(number, ini.ReadString(WordsSection, key, ""));
    }
    ini.ReadSection(GeneralTextSection, tables.GeneralKeys);
    return tables;
}

std::string NewLanguageFileName(const std::string& folder, const std::string& typed, std::string& why) {
    // Everything from the first "." on is dropped, so "Deutsch.v2.ini" becomes "Deutsch" and a
    // typed "." becomes empty and is refused.
    const std::string name = TrimBlanks(typed.substr(0, typed.find('.')));
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || HasControlCharacter(name)) {
        why = GeneralUtf8(GeneralText::LanguageNameRefused, typed);
        return {};
    }
    const std::string fileName = name + ".ini";
    // The listed names are compared case-blind, so "deutsch" is refused when "Deutsch.ini" exists.
    for (const std::string& existing : LanguageFileNames(folder))
        if (SameText(existing, fileName)) {
            why = GeneralUtf8(GeneralText::LanguageExists, existing);
            return {};
        }
    std::error_code error;
    // The listing leaves out hidden and non-regular entries, so this also refuses a folder or
    // other entry with the same name. The folder is joined by plain concatenation and must end
    // with a separator.
    if (fs::exists(folder + fileName, error)) {
        why = GeneralUtf8(GeneralText::LanguageExists, fileName);
        return {};
    }
    return fileName;
}

bool SeedLanguageFile(const std::string& fileName, const ReferenceTables& reference,
                      const std::vector<EditorZone>& zones) {
    std::string contents;
    const auto line = [&contents](const std::string& key, const std::string& value) {
        contents.append(key).append("=").append(value).append("\n");
    };
    // The whole file is built in memory as "words", "general" and "time zones", in that order, and
    // written in one call. Each general key is written as its own value.
    contents.append("[").append(WordsSection).append("]\n");
    for (const auto& [number, word] : reference.Words) line(std::to_string(number), word);
    contents.append("\n[").append(GeneralTextSection).append("]\n");
    for (const std::string& key : reference.GeneralKeys) line(key, key);
    contents.append("\n[").append(ZoneNamesSection).append("]\n");
    for (const EditorZone& zone : zones) line(zone.Key, zone.Name);
    return WriteFileAtomic(fileName, contents);
}

std::optional<std::string> WriteTranslation(const std::string& fileName, const std::string& section,
                                            const std::string& key, const std::string& utf8Value) {
    const std::string value = Utf8ToLanguageText(utf8Value);
    // The length is measured on the converted text, since that is what is stored. A key "12"
    // leaves room for a value of up to 252 bytes (2 + 1 + 252 = 255). A line break would split the
    // entry, so it is refused.
    if (value.find_first_of("\r\n") != std::string::npos || key.size() + 1 + value.size() > MaxLanguageLine)
        return GeneralUtf8(GeneralText::TranslationTooLong);
    if (!IniWriteValues(fileName, section, {{key, value}}))
        return GeneralUtf8(GeneralText::FileNotWritten, fileName);
    return std::nullopt;
}

std::optional<std::string> DeleteLanguageFile(const std::string& folder, const std::string& name) {
    // The reference test comes before any file check, so the reference file is refused even when
    // it does not exist.
    if (IsReferenceLanguage(name)) return GeneralUtf8(GeneralText::ReferenceNotReplaced);
    if (name.empty() || name.find('/') != std::string::npos)
        return GeneralUtf8(GeneralText::FileNotWritten, name);
    std::error_code error;
    // Only a regular file is removed, and remove runs only after that test passes.
    if (!fs::is_regular_file(folder + name, error) || !fs::remove(folder + name, error))
        return GeneralUtf8(GeneralText::FileNotWritten, folder + name);
    return std::nullopt;
}

std::optional<std::string> ImportProblem(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (IsReferenceLanguage(name)) return GeneralUtf8(GeneralText::ReferenceNotReplaced);
    std::error_code error;
    // These are the same name rules LanguageFileNames uses, so an imported file shows up in the
    // folder's list.
    if (name.size() <= 4 || LowerCase(name.substr(name.size() - 4)) != ".ini" || name.front() == '.' ||
        !fs::is_regular_file(path, error))
        return GeneralUtf8(GeneralText::NotALanguageFile, path);
    if (!TmyIniFile(path).SectionExists(WordsSection))
        return GeneralUtf8(GeneralText::NotALanguageFile, path);
    return std::nullopt;
}

std::string LanguageNameIn(const std::string& folder, const std::string& name) {
    for (const std::string& existing : LanguageFileNames(folder))
        if (SameText(existing, name)) return existing;
    return {};
}

std::optional<std::string> ImportLanguageFile(const std::string& path, const std::string& folder) {
    if (auto problem = ImportProblem(path)) return problem;
    const std::string name = fs::path(path).filename().string();
    // An existing file whose name differs only in case keeps its name, so the folder does not end
    // up with two files that differ only in case.
    const std::string existing = LanguageNameIn(folder, name);
    const std::string target = folder + (existing.empty() ? name : existing);
    std::error_code error;
    // When the source already is the target, nothing is read or written. When the target does not
    // exist, equivalent is false and the copy goes ahead.
    if (fs::equivalent(path, target, error)) return std::nullopt; // already there
    std::string contents;
    // Reading stops at MaxIniFileBytes, and a larger file counts as unread.
    if (!ReadWholeFile(path, contents, MaxIniFileBytes)) return GeneralUtf8(GeneralText::FileNotRead, path);
    if (!WriteFileAtomic(target, contents)) return GeneralUtf8(GeneralText::FileNotWritten, target);
    return std::nullopt;
}

std::optional<std::string> ExportLanguageFile(const std::string& folder, const std::string& name,
                                              const std::string& target) {
    const std::string source = folder + name;
    std::error_code error;
    // Exporting a file onto itself does nothing and counts as success.
    if (fs::equivalent(source, target, error)) return std::nullopt;
    std::string contents;
    if (name.empty() || name.find('/') != std::string::npos ||
        !ReadWholeFile(source, contents, MaxIniFileBytes))
        return GeneralUtf8(GeneralText::FileNotRead, source);
    if (!WriteFileAtomic(target, contents)) return GeneralUtf8(GeneralText::FileNotWritten, target);
    return std::nullopt;
}
