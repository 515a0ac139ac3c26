// The keys of the settings file's section "default": the list of the general options, the readers, the
// writer and the checks of typed values.
#include "settings/OptionKeys.h"

#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"

#include <cmath>
#include <vector>

namespace {

// The order here is the order GeneralOptionKeys hands out and FindGeneralOption searches; rows not
// listed, such as Option::Version or Option::Window, are never found by name.
const OptionKey* const GeneralOptions[] = {
    &Option::Maximized,      &Option::TwentyFourHourClock,
    &Option::RomanNumerals,  &Option::ShowJulian,
    &Option::ShowMecca,      &Option::ShowDayOfYear,
    &Option::ShowDayAsGmt,   &Option::ShowDayAsWholeNumber,
    &Option::ShowMoonShadow, &Option::ShowSeaBed,
    &Option::ShowSunMoon,    &Option::BottomFile,
    &Option::AdvanceTime,    &Option::AdvanceYear,
    &Option::AdvanceMonth,   &Option::AdvanceDay,
    &Option::AdvanceHour,    &Option::AdvanceMinute,
    &Option::SunShadow,      &Option::BackgroundColour,
    &Option::SaverChoice,    &Option::Font,
    &Option::Language,
};

// A channel of "r,g,b": a whole number from 0 to 255, blanks around it allowed.
bool ParseChannel(const std::string& text, int& value) {
    // Blanks are trimmed before parsing, so " 12 " gives 12; the bounds are inclusive, so "255"
    // passes and "256" fails.
    return ParseDecimalInt(TrimBlanks(text), value) && value >= 0 && value <= 255;
}

// -1 marks a character that is not a hex digit; upper and lower case letters give the same value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A typed colour: the number (red + 256 green + 65536 blue), "#rrggbb" or "r,g,b".
bool ParseTypedColour(const std::string& text, Colour& colour) {
    // Only the exact form "#" plus six hex digits is accepted; for example "#FF8000" gives the
    // channels 255, 128 and 0, taken in red, green, blue order.
    if (!text.empty() && text.front() == '#') {
        if (text.size() != 7) return false;
        int channels[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const int high = HexDigit(text[1 + 2 * i]);
            const int low = HexDigit(text[2 + 2 * i]);
            if (high < 0 || low < 0) return false;
            channels[i] = high * 16 + low;
        }
        colour = Rgb(channels[0], channels[1], channels[2]);
        return true;
    }
    // The text is split at every comma, so "1,2" gives two fields and "1,2,3,4" gives four, and
    // both are refused by the size test.
    if (text.find(',') != std::string::npos) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
            fields.push_back(text.substr(start, comma - start));
        fields.push_back(text.substr(start));
        int red = 0, green = 0, blue = 0;
        if (fields.size() != 3 || !ParseChannel(fields[0], red) || !ParseChannel(fields[1], green) ||
            !ParseChannel(fields[2], blue))
            return false;
        colour = Rgb(red, green, blue);
        return true;
    }
    // Without "#" or a comma the text is the colour number itself, from 0 to 0xFFFFFF (16777215),
    // stored unchanged.
    int number = 0;
    if (!ParseDecimalInt(text, number) || number < 0 || number > 0xFFFFFF) return false;
    colour = number;
    return true;
}

// Refused leaves Stored empty and Taken leaves Problem empty; OptionCheck::Taken tests only
// Problem.
OptionCheck Refused(std::string why) {
    return {{}, std::move(why)};
}

OptionCheck Taken(std::string value) {
    return {std::move(value), {}};
}

} // namespace

// Months are divided by 12, and days, hours and minutes are turned into days and then divided by
// 365.2425. For example, 6 months and 12 hours give 0.5 + 0.5 / 365.2425, about 0.5014. Negative
// values lower the sum.
double AdvanceInYears(int years, int months, int days, int hours, int minutes) {
    return years + months / 12.0 + (days + hours / 24.0 + minutes / 1440.0) / 365.2425;
}

std::span<const OptionKey* const> GeneralOptionKeys() {
    return GeneralOptions;
}

const OptionKey* FindGeneralOption(const std::string& name) {
    for (const OptionKey* key : GeneralOptions)
        if (SameText(key->Name, name)) return key;
    return nullptr;
}

// ---------------------------------------------------------------- reading and writing

bool ReadOptionFlag(const std::string& file, const OptionKey& key) {
    // The default is true only when the row's DefaultText is "yes" in any letter case; an empty
    // DefaultText gives false.
    return IniReadBool(file, DefaultSection, key.Name, SameText(key.DefaultText, "yes"));
}

int ReadOptionNumber(const std::string& file, const OptionKey& key) {
    return IniReadInteger(file, DefaultSection, key.Name, key.DefaultNumber);
}

std::string ReadOptionText(const std::string& file, const OptionKey& key) {
    return IniReadString(file, DefaultSection, key.Name, key.DefaultText);
}

Colour ReadOptionColour(const std::string& file, const OptionKey& key) {
    const Colour colour = IniReadColour(file, DefaultSection, key.Name);
    // -1 from IniReadColour marks a missing or "none" value, which is replaced by the row's
    // DefaultNumber.
    return colour == -1 ? key.DefaultNumber : colour;
}

// Choice, Text, Picture and Language fall to the default branch and are printed as the stored
// text; a colour is printed as its number.
std::string OptionValueText(const std::string& file, const OptionKey& key) {
    switch (key.Kind) {
    case OptionKind::Flag:
        return ReadOptionFlag(file, key) ? "yes" : "no";
    case OptionKind::Number:
    case OptionKind::Advance:
        return std::to_string(ReadOptionNumber(file, key));
    case OptionKind::Colour:
        return std::to_string(ReadOptionColour(file, key));
    default:
        return ReadOptionText(file, key);
    }
}

// The value is written as given; nothing here applies UnwritableValue or the kind checks.
bool WriteOption(const std::string& file, const OptionKey& key, const std::string& value) {
    return IniWriteString(file, DefaultSection, key.Name, value);
}

bool WriteOptionFlag(const std::string& file, const OptionKey& key, bool value) {
    return WriteOption(file, key, value ? "yes" : "no");
}

// ---------------------------------------------------------------- checking

std::optional<std::string> UnwritableValue(const std::string& value) {
    // The line break is tested first, so a long text that holds a line break is refused for the
    // line break.
    if (value.find_first_of("\r\n") != std::string::npos) return "it holds a line break";
    if (value.size() > 254) return "it is longer than 254 characters";
    if (value.find("//") != std::string::npos) return "it holds \"//\"";
    return std::nullopt;
}

OptionCheck CheckOptionValue(const OptionKey& key, const std::string& text, const std::string& settingsFile,
                             const LanguageFinder& findLanguage) {
    // This runs before the kind switch, so every kind refuses a value that cannot be written.
    if (const auto unwritable = UnwritableValue(text)) return Refused(*unwritable);
    int number = 0;
    switch (key.Kind) {
    case OptionKind::Flag:
        if (!SameText(text, "yes") && !SameText(text, "no")) return Refused("a flag is yes or no");
        return Taken(LowerCase(text));
    case OptionKind::Number:
        if (!ParseDecimalInt(text, number) || number < key.Low || number > key.High)
            return Refused("a whole number from " + std::to_string(key.Low) + " to " +
                           std::to_string(key.High));
        return Taken(std::to_string(number));
    case OptionKind::Advance: {
        if (!ParseDecimalInt(text, number)) return Refused("not a whole number");
        // The edited key takes the typed number and the other four come from the settings file, so
        // the check sees the advance that would result. For example, 999 years in the file plus a
        // typed 24 months gives 1001 years, which is refused.
        int values[5];
        for (int i = 0; i < 5; ++i)
            values[i] = SameText(AdvanceKeys[i]->Name, key.Name)
                            ? number
                            : ReadOptionNumber(settingsFile, *AdvanceKeys[i]);
        // std::abs bounds a backward advance too; exactly 1000 years still passes.
        if (std::abs(AdvanceInYears(values[0], values[1], values[2], values[3], values[4])) > MaxAdvanceYears)
            return Refused("the advance would pass a thousand years");
        return Taken(std::to_string(number));
    }
    case OptionKind::Colour: {
        Colour colour = 0;
        if (!ParseTypedColour(text, colour))
            return Refused("a colour number from 0 to 16777215 (red + 256 green + 65536 blue), #rrggbb or "
                           "r,g,b with each from 0 to 255");
        return Taken(std::to_string(colour));
    }
    case OptionKind::Choice: {
        // For the choices sun, stars and clock the list reads "sun, stars or clock". It is
        // complete only when no choice matched, since a match returns early and stores the row's
        // spelling, so "STARS" is stored as "stars".
        std::string list; // "a, b or c"
        for (std::size_t i = 0; i < key.Choices.size(); ++i) {
            if (SameText(key.Choices[i], text)) return Taken(key.Choices[i]);
            list += (i == 0 ? "" : i + 1 == key.Choices.size() ? " or " : ", ") + std::string(key.Choices[i]);
        }
        return Refused(list);
    }
    case OptionKind::Text:
        if (text.empty()) return Refused("empty");
        return Taken(text);
    case OptionKind::Picture:
        // The prefix match is exact. With a DataDir of "/d/", the text "/d/pics/a.png" is stored
        // as "pics/a.png". A name outside the folder, or an empty one, is taken whole.
        if (!DataDir.empty() && text.compare(0, DataDir.size(), DataDir) == 0)
            return Taken(text.substr(DataDir.size()));
        return Taken(text);
    case OptionKind::Language: {
        // An empty findLanguage counts as finding nothing, so the value is refused.
        const std::string languageFile = findLanguage ? findLanguage(text) : std::string();
        if (languageFile.empty()) return Refused("no such language file in " + DataDir + "languages/");
        return Taken(NameOf(languageFile));
    }
    }
    // Reached only for a Kind value that none of the cases above name, since each case returns.
    return Refused("not a value of this key");
}
