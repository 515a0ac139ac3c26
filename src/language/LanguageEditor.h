// The language editor's logic without its controls: the language files of a folder, the reference tables,
// a new language seeded from the reference, typed translations, deletion, import and export.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The sections of a language file.
inline constexpr const char* WordsSection = "words";
inline constexpr const char* GeneralTextSection = "general";
inline constexpr const char* ZoneNamesSection = "time zones";
// A line of a language file ("key=value") holds at most this many bytes.
inline constexpr std::size_t MaxLanguageLine = 255;

// The text cut to at most `count` characters (code points), never inside a UTF-8 sequence.
std::string CutCharacters(const std::string& utf8, std::size_t count);
// Labels of the editors' lists are cut to this many characters.
inline constexpr std::size_t MaxListLabel = 50;

// The names (with extension) of the ".ini" files of a language folder, sorted without regard to case.
std::vector<std::string> LanguageFileNames(const std::string& folder);
// Whether the name is the reference language's, in any letter case.
bool IsReferenceLanguage(const std::string& name);

// The reference language's tables, as its file holds them (language-file text).
struct ReferenceTables {
    std::vector<std::pair<int, std::string>> Words; // number, reference word; in file order
    std::vector<std::string> GeneralKeys;           // keys of "general", in file order
};
ReferenceTables ReadReferenceTables(const std::string& referenceFile);

// A zone as the editor lists it: key and the rule file's name (language-file text).
struct EditorZone {
    std::string Key;
    std::string Name;
};

// The file name of a new language typed by the user: cut before its first "." and given ".ini". Empty,
// with the reason in `why`, for a name that is empty after cutting, holds "/", "\" or a control character,
// or names a file of the folder in any letter case.
std::string NewLanguageFileName(const std::string& folder, const std::string& typed, std::string& why);
// Writes the new language file at once, holding the reference texts: each "general" key as its own value,
// each reference word under its number, each zone's name under its key. False when it was not written.
bool SeedLanguageFile(const std::string& fileName, const ReferenceTables& reference,
                      const std::vector<EditorZone>& zones);

// Writes one typed translation (UTF-8) to a section of a language file, through the language-file text
// conversion, in one atomic write. Gives the reason when refused (a line break, a line over 255 bytes) or
// not written, else nothing.
std::optional<std::string> WriteTranslation(const std::string& fileName, const std::string& section,
                                            const std::string& key, const std::string& utf8Value);

// Deletes a language file of the folder; the reference language is never deleted. Gives the reason when
// nothing was deleted.
std::optional<std::string> DeleteLanguageFile(const std::string& folder, const std::string& name);

// Whether a file may be imported as a language: an ".ini" file with a section "words", not named as the
// reference language. Gives the reason when not.
std::optional<std::string> ImportProblem(const std::string& path);
// The name of the folder's language file that equals the name in any letter case; empty when none.
std::string LanguageNameIn(const std::string& folder, const std::string& name);
// Copies the file into the folder under its own name (the existing file's name when one differs only in
// letter case), atomically. Gives the reason when not copied.
std::optional<std::string> ImportLanguageFile(const std::string& path, const std::string& folder);
// Copies a language file of the folder to a target file, atomically. Gives the reason when not copied.
std::optional<std::string> ExportLanguageFile(const std::string& folder, const std::string& name,
                                              const std::string& target);
