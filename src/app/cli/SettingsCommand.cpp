// The "vantor settings" and "vantor about" commands.
#include "app/cli/SettingsCommand.h"

#include "app/cli/CommandLine.h"
#include "ui/common/About.h"
#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "ui/settings/GeneralOptions.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <QCoreApplication>

#include <cmath>
#include <optional>

namespace {

enum class Kind { Flag, Advance, Shadow, Colour, Saver, Text, Picture, Language };

struct OptionKey {
    const char* key;
    Kind kind;
    const char* defaultValue; // what the options dialog shows when the file holds none
};

// The keys of the general options and the language, as the options dialog reads them.
const OptionKey Keys[] = {
    {"maximized", Kind::Flag, "no"},
    {"24 hour clock", Kind::Flag, "no"},
    {"roman numerals", Kind::Flag, "no"},
    {"show julian", Kind::Flag, "yes"},
    {"show mecca", Kind::Flag, "yes"},
    {"show day of year", Kind::Flag, "no"},
    {"show day as GMT", Kind::Flag, "yes"},
    {"show day as whole number", Kind::Flag, "no"},
    {"show moon shadow", Kind::Flag, "yes"},
    {"show sea bed", Kind::Flag, "yes"},
    {"show sun/moon", Kind::Flag, "yes"},
    {"bottom file", Kind::Picture, ""},
    {"advance time", Kind::Flag, "no"},
    {"advance year", Kind::Advance, "0"},
    {"advance month", Kind::Advance, "0"},
    {"advance day", Kind::Advance, "0"},
    {"advance hour", Kind::Advance, "0"},
    {"advance minute", Kind::Advance, "0"},
    {"sun shadow", Kind::Shadow, "20"},
    {"background colour", Kind::Colour, "0"},
    {"saver choice", Kind::Saver, "sun"},
    {"font", Kind::Text, ""},
    {"language", Kind::Language, ReferenceLanguageName},
};

const OptionKey* FindKey(const std::string& key) {
    for (const OptionKey& k : Keys)
        if (SameText(k.key, key)) return &k;
    return nullptr;
}

std::string CurrentValue(const std::string& file, const OptionKey& k) {
    switch (k.kind) {
    case Kind::Flag:
        return IniReadBool(file, DefaultSection, k.key, std::string(k.defaultValue) == "yes") ? "yes" : "no";
    case Kind::Advance:
    case Kind::Shadow:
        return std::to_string(IniReadInteger(file, DefaultSection, k.key, std::stoi(k.defaultValue)));
    case Kind::Colour: {
        const Colour c = IniReadColour(file, DefaultSection, k.key);
        return std::to_string(c == -1 ? DefaultBackgroundColour : c);
    }
    default:
        return IniReadString(file, DefaultSection, k.key, k.defaultValue);
    }
}

// The value the dialog would store for the text, or the reason it would not take it.
bool StoredValue(const std::string& file, const OptionKey& k, const std::string& text, std::string& stored,
                 std::string& why) {
    if (const auto unwritable = UnwritableValue(text)) {
        why = *unwritable;
        return false;
    }
    int number = 0;
    switch (k.kind) {
    case Kind::Flag:
        if (!SameText(text, "yes") && !SameText(text, "no")) {
            why = "a flag is yes or no";
            return false;
        }
        stored = LowerCase(text);
        return true;
    case Kind::Advance: {
        if (!ParseDecimalInt(text, number)) {
            why = "not a whole number";
            return false;
        }
        int values[5];
        const char* names[] = {"advance year", "advance month", "advance day", "advance hour",
                               "advance minute"};
        for (int i = 0; i < 5; ++i)
            values[i] =
                SameText(names[i], k.key) ? number : IniReadInteger(file, DefaultSection, names[i], 0);
        if (std::abs(TGeneral::AdvanceInYears(values[0], values[1], values[2], values[3], values[4])) >
            TGeneral::MaxAdvanceYears) {
            why = "the advance would pass a thousand years";
            return false;
        }
        stored = std::to_string(number);
        return true;
    }
    case Kind::Shadow:
        if (!ParseDecimalInt(text, number) || number < 0 || number > 100) {
            why = "a whole number from 0 to 100";
            return false;
        }
        stored = std::to_string(number);
        return true;
    case Kind::Colour:
        if (!ParseDecimalInt(text, number) || number < 0 || number > 0xFFFFFF) {
            why = "a colour number from 0 to 16777215 (red + 256 green + 65536 blue)";
            return false;
        }
        stored = std::to_string(number);
        return true;
    case Kind::Saver:
        if (text != "sun" && text != "stars" && text != "clock") {
            why = "sun, stars or clock";
            return false;
        }
        stored = text;
        return true;
    case Kind::Picture:
        stored = text;
        if (!DataDir.empty() && stored.compare(0, DataDir.size(), DataDir) == 0)
            stored = stored.substr(DataDir.size());
        return true;
    case Kind::Text:
        if (text.empty()) {
            why = "empty";
            return false;
        }
        stored = text;
        return true;
    case Kind::Language: {
        const std::string languageFile = LanguageFileOf(DataDir, text);
        if (languageFile.empty()) {
            why = "no such language file in " + DataDir + "languages/";
            return false;
        }
        stored = NameOf(languageFile);
        return true;
    }
    }
    return false;
}

} // namespace

const char* SettingsCommandUsage() {
    return "usage: vantor settings list [--json] | get KEY | set KEY VALUE";
}

const char* AboutCommandUsage() {
    return "usage: vantor about [--json]";
}

int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("settings", SettingsCommandUsage(), out, err);
    line.Flag("--json");
    if (!line.Parse(args)) return line.Status();
    const std::vector<std::string>& words = line.Positional();
    if (words.empty()) return line.Fail("say list, get KEY or set KEY VALUE");
    const std::string& action = words[0];
    const std::size_t expected = action == "list" ? 1 : action == "get" ? 2 : action == "set" ? 3 : 0;
    if (expected == 0) return line.Fail("unknown action \"" + action + "\"");
    if (words.size() != expected) return line.Fail("wrong number of words for " + action);
    FindCommandDataDir();
    const std::string file = DataDir + SettingsFileName;
    int status = 0;
    if (action == "list") {
        if (line.Has("--json")) {
            out << "{\"settings_file\": " << JsonString(file) << ", \"values\": {";
            bool first = true;
            for (const OptionKey& k : Keys) {
                out << (first ? "" : ", ") << JsonString(k.key) << ": " << JsonString(CurrentValue(file, k));
                first = false;
            }
            out << "}}\n";
        } else {
            out << "settings file: " << file << "\n";
            for (const OptionKey& k : Keys) out << k.key << "=" << CurrentValue(file, k) << "\n";
        }
    } else {
        const OptionKey* k = FindKey(words[1]);
        if (!k) {
            status = line.Fail("unknown key \"" + words[1] + "\"");
        } else if (action == "get") {
            out << CurrentValue(file, *k) << "\n";
        } else {
            std::string stored, why;
            if (!StoredValue(file, *k, words[2], stored, why)) {
                status = line.Fail("\"" + words[2] + "\" is not a value of \"" + k->key + "\": " + why);
            } else {
                if (!IniWriteString(file, DefaultSection, k->key, stored)) {
                    err << "vantor settings: the settings file cannot be written: " << file << "\n";
                    status = 1;
                } else {
                    out << k->key << "=" << stored << "\n";
                }
            }
        }
    }
    ReleaseDataDirKey();
    return status;
}

int RunAboutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("about", AboutCommandUsage(), out, err);
    line.Flag("--json");
    if (!line.Parse(args)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected \"" + line.Positional()[0] + "\"");
    FindCommandDataDir();
    const std::string url = TAbout::SettingsUrl(DataDir + SettingsFileName);
    ReleaseDataDirKey();
    const std::string link = TAbout::UrlLink(url);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (line.Has("--json")) {
        out << "{\"version_line\": " << JsonString(TAbout::VersionLine())
            << ", \"program_file\": " << JsonString(program)
            << ", \"web_page\": " << JsonString(TAbout::WebPage())
            << ", \"mail\": " << JsonString(TAbout::Mail()) << ", \"url\": " << JsonString(url)
            << ", \"url_link\": " << (link.empty() ? std::string("null") : JsonString(link)) << "}\n";
    } else {
        out << TAbout::VersionLine() << "\nprogram file: " << program << "\nweb page: " << TAbout::WebPage()
            << "\nmail: " << TAbout::Mail() << "\nurl: " << url << "\nurl link: " << link << "\n";
    }
    return 0;
}
