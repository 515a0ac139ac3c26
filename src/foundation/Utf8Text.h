// Text conversion between the 8-bit text of the user's files (Windows-1252) and UTF-8.
#pragma once

#include <string>
#include <string_view>

// The language files and the other INI files hold 8-bit text in the Western code page (Windows-1252); a value
// that is valid UTF-8 is taken as UTF-8, so files written by other tools also read correctly.
// LanguageTextToUtf8 keeps valid UTF-8 and reads anything else as Windows-1252. Utf8ToLanguageText writes
// Windows-1252 when every character has a place in it (and the result cannot be mistaken for UTF-8),
// otherwise UTF-8, so that LanguageTextToUtf8 gives back exactly the UTF-8 text it was given.
std::string LanguageTextToUtf8(std::string_view raw);
std::string Utf8ToLanguageText(std::string_view utf8);
