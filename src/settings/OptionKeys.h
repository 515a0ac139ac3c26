// The keys of the settings file's section "default": one row per key with its name, kind, default and the
// check a new value passes; the readers and the writer that take a row instead of a key name.
#pragma once

#include "foundation/Colour.h"
#include "language/Dictionary.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

// The section of the settings file that holds the options.
inline constexpr const char* DefaultSection = "default";

// The background colour when the settings hold none.
inline constexpr Colour DefaultBackgroundColour = Colours::Black;
// The sky colour when the settings hold none.
inline constexpr Colour DefaultSkyBlue = Colours::SkyBlue;

// What a key holds, and so how a new value is checked and stored.
enum class OptionKind {
    Flag,    // "yes" or "no"; read in any letter case, another text reads as "no"
    Number,  // a whole number from Low to High
    Advance, // one of the five clock advance values: a whole number; the five together within MaxAdvanceYears
    Colour,  // red + 256 green + 65536 blue, stored as that number
    Choice,  // one of Choices, stored as the row spells it
    Text,    // any text but an empty one
    Picture, // a file name, stored relative to the data folder when it lies inside it
    Language, // a language file, stored by its file name (the settings folder's "languages/" holds it)
};

struct OptionKey {
    const char* Name; // the key in the section "default"
    OptionKind Kind;
    const char* DefaultText = ""; // Flag ("yes" or "no"), Choice, Text, Picture, Language: taken when missing
    int DefaultNumber = 0;        // Number, Advance, Colour: taken when missing
    int Low = 0, High = 0;        // Number: the range a new value must keep
    std::span<const char* const> Choices = {}; // Choice: the values, in the order the options list them
};

// The advance may reach at most this far in either direction, all five values together.
inline constexpr double MaxAdvanceYears = 1000;
// The five advance values together, in years.
double AdvanceInYears(int years, int months, int days, int hours, int minutes);

// The values of Option::SaverChoice (the screen-saver pictures), as the general options list them.
inline constexpr const char* SaverChoices[] = {"sun", "stars", "clock"};

// The rows, named as the code refers to them.
namespace Option {
// The general options, which the general options frame shows and "vantor settings" lists and sets.
inline constexpr OptionKey Maximized{"maximized", OptionKind::Flag, "no"};
inline constexpr OptionKey TwentyFourHourClock{"24 hour clock", OptionKind::Flag, "no"};
inline constexpr OptionKey RomanNumerals{"roman numerals", OptionKind::Flag, "no"};
inline constexpr OptionKey ShowJulian{"show julian", OptionKind::Flag, "yes"};
inline constexpr OptionKey ShowMecca{"show mecca", OptionKind::Flag, "yes"};
inline constexpr OptionKey ShowDayOfYear{"show day of year", OptionKind::Flag, "no"};
inline constexpr OptionKey ShowDayAsGmt{"show day as GMT", OptionKind::Flag, "yes"};
inline constexpr OptionKey ShowDayAsWholeNumber{"show day as whole number", OptionKind::Flag, "no"};
inline constexpr OptionKey ShowMoonShadow{"show moon shadow", OptionKind::Flag, "yes"};
inline constexpr OptionKey ShowSeaBed{"show sea bed", OptionKind::Flag, "yes"};
inline constexpr OptionKey ShowSunMoon{"show sun/moon", OptionKind::Flag, "yes"}; // "no": the bottom picture
inline constexpr OptionKey BottomFile{"bottom file", OptionKind::Picture, ""};
inline constexpr OptionKey AdvanceTime{"advance time", OptionKind::Flag, "no"};
inline constexpr OptionKey AdvanceYear{"advance year", OptionKind::Advance};
inline constexpr OptionKey AdvanceMonth{"advance month", OptionKind::Advance};
inline constexpr OptionKey AdvanceDay{"advance day", OptionKind::Advance};
inline constexpr OptionKey AdvanceHour{"advance hour", OptionKind::Advance};
inline constexpr OptionKey AdvanceMinute{"advance minute", OptionKind::Advance};
// The strength of the night shadow on the world map (a slider position).
inline constexpr OptionKey SunShadow{
    .Name = "sun shadow", .Kind = OptionKind::Number, .DefaultNumber = 20, .Low = 0, .High = 100};
inline constexpr OptionKey BackgroundColour{
    .Name = "background colour", .Kind = OptionKind::Colour, .DefaultNumber = DefaultBackgroundColour};
inline constexpr OptionKey SaverChoice{
    .Name = "saver choice", .Kind = OptionKind::Choice, .DefaultText = "sun", .Choices = SaverChoices};
// The font of the views; the loader writes "Arial" in place of a missing one at start.
inline constexpr OptionKey Font{"font", OptionKind::Text, ""};
inline constexpr OptionKey Language{"language", OptionKind::Language, ReferenceLanguageName};

// The keys the loader reads (and writes back when it replaces them by their defaults).
inline constexpr OptionKey Version{.Name = "version", .Kind = OptionKind::Number, .DefaultNumber = 0};
inline constexpr OptionKey ClockRadius{
    .Name = "clock radius", .Kind = OptionKind::Number, .DefaultNumber = 72};
inline constexpr OptionKey Quadrant{.Name = "quadrant", .Kind = OptionKind::Number, .DefaultNumber = 0};
inline constexpr OptionKey SkyBlue{
    .Name = "sky blue", .Kind = OptionKind::Colour, .DefaultNumber = DefaultSkyBlue};
inline constexpr OptionKey Stars{"stars", OptionKind::Picture, ""}; // the screen saver's star file
// The main window's normal geometry: left, top, width and height.
inline constexpr OptionKey Window{"window", OptionKind::Text, ""};
} // namespace Option

// The five advance values, from years to minutes.
inline constexpr const OptionKey* AdvanceKeys[] = {&Option::AdvanceYear, &Option::AdvanceMonth,
                                                   &Option::AdvanceDay, &Option::AdvanceHour,
                                                   &Option::AdvanceMinute};

// The general options in the order "vantor settings list" shows them.
std::span<const OptionKey* const> GeneralOptionKeys();
// The general option of that name in any letter case; nullptr when there is none.
const OptionKey* FindGeneralOption(const std::string& name);

// ---------------------------------------------------------------- reading and writing

// A value of the settings file read as the row's kind, the row's default when the file holds none.
bool ReadOptionFlag(const std::string& file, const OptionKey& key);
int ReadOptionNumber(const std::string& file, const OptionKey& key);
std::string ReadOptionText(const std::string& file, const OptionKey& key);
// Also "r,g,b" and the colour names; the default when the file holds none ("none").
Colour ReadOptionColour(const std::string& file, const OptionKey& key);
// The value as "vantor settings get" prints it: "yes" or "no", a number, or the text.
std::string OptionValueText(const std::string& file, const OptionKey& key);

// Writes one value; true when the file holds it.
bool WriteOption(const std::string& file, const OptionKey& key, const std::string& value);
bool WriteOptionFlag(const std::string& file, const OptionKey& key, bool value);

// ---------------------------------------------------------------- checking

// Whether a value can be written to a settings file and read back whole: no line break, at most 254 bytes,
// no "//"; else the reason.
std::optional<std::string> UnwritableValue(const std::string& value);

// A typed value as the settings file would store it, or the reason the key does not take it.
struct OptionCheck {
    std::string Stored;  // the value to write
    std::string Problem; // empty when the value is taken
    bool Taken() const { return Problem.empty(); }
};

// The full name of the language file a typed language name stands for, empty when there is none.
using LanguageFinder = std::function<std::string(const std::string& name)>;

// Checks a typed value as the general options check it: a flag is yes or no (any letter case, stored in
// lower case); a number keeps the row's range; an advance value is a whole number that keeps the five
// values of settingsFile within MaxAdvanceYears; a colour is the number (0 to 16777215), "#rrggbb" or
// "r,g,b" (each 0 to 255), stored as the number; a choice is one of the row's in any letter case; a text
// is not empty; a picture inside DataDir is stored relative to it; a language is a file findLanguage finds,
// stored by its file name. No value may hold what UnwritableValue refuses.
OptionCheck CheckOptionValue(const OptionKey& key, const std::string& text, const std::string& settingsFile,
                             const LanguageFinder& findLanguage);
