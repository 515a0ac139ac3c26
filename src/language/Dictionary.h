// Word dictionary: numbered words of the current language file, the reference words and the built-in default
// words.
#pragma once

#include "foundation/Utf8Text.h" // LanguageTextToUtf8, Utf8ToLanguageText

#include <string>
#include <string_view>

// Language files are INI files named after their language ("UK English.ini", "German.ini") with the sections
// "words" (word number -> word), "general" (English main-window text -> its translation) and "time zones"
// (zone key -> zone display name). Their text is 8-bit text in the Western code page (Windows-1252); a value
// that is valid UTF-8 is taken as UTF-8, so files written by other tools also read correctly. Every text this
// unit hands out is UTF-8.

// The reference language: complete "words" and "general" sections.
inline constexpr const char* ReferenceLanguageName = "UK English.ini";

// Makes file F (full name) the current language. The first call also loads the reference language from the
// folder of F; the reference is never loaded again. A missing file gives an empty language.
void LoadLanguage(const std::string& fileName);

// The current language's word for a number. A missing or empty word shows as the reference word in angle
// brackets ("<" + word + ">"), "<>" when the reference lacks it too. Before any language is loaded, the first
// call loads the reference language from DefaultLanguageFolder().
std::string Translate(int number);

// Translate, then the first character in upper case unless it is "<".
std::string TranslateCap(int number);

// The current language's translation of a main-window text (section "general", keyed by the English text);
// a missing or empty translation shows as the English text in angle brackets.
std::string TranslateGeneral(const std::string& englishText);

// The month's name (1 to 12) as it stands after a day number: from the "general" list of twelve names
// when the language gives one, else the month's word.
std::string MonthAfterDay(int month);

// Full name of the current language file (empty before the first LoadLanguage).
const std::string& LanguageFile();

// The built-in vocabulary of default English words: the word with that number, or defaultText when the table
// lacks it or the default-word language code (key "language" of section "defaults" of QordIniFile(), read
// once per run; missing means 1) is neither 1 (British) nor 2 (American: the first "olour" becomes "olor").
std::string DefaultWord(const std::string& defaultText, int number);

// Releases both language stores and forgets the default-word language code; the dictionary is then as at
// program start.
void ReleaseDictionary();

// Folder (ending in "/") whose "UK English.ini" serves a word asked for before any language is loaded: the
// shipped data's "languages/" folder unless set.
const std::string& DefaultLanguageFolder();
void SetDefaultLanguageFolder(const std::string& folder);

// The shared settings file of the default words: $XDG_CONFIG_HOME/Qor/qord.ini unless set.
const std::string& QordIniFile();
void SetQordIniFile(const std::string& fileName);
