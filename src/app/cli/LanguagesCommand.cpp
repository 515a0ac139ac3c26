// The "vantor languages" command: the language files listed, chosen, made, deleted, translated, imported
// and exported.
#include "app/cli/LanguagesCommand.h"
#include "app/cli/CommandLine.h"

#include "foundation/IniStore.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/LanguageEditor.h"
#include "places/TimeZone.h"
#include "places/ZoneEditor.h"
#include "settings/OptionKeys.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <algorithm>

namespace {

// The three paths every sub-command works from, built once per run by FoldersNow so all of them
// see the same data folder.
struct Folders {
    std::string data;      // DataDir
    std::string languages; // its "languages/"
    std::string settings;  // the settings file
};

// The paths are made by plain concatenation with no separator added, so the text from
// CommandDataDir has to end in one for "languages/" and the settings name to land inside the
// folder.
Folders FoldersNow() {
    Folders f;
    f.data = CommandDataDir();
    f.languages = f.data + "languages/";
    f.settings = f.data + SettingsFileName;
    return f;
}

// The folder's language of that name, ".ini" may be left off; empty when there is none.
std::string LanguageNamed(const std::string& folder, const std::string& name) {
    // The name as typed is tried first and only then with ".ini" appended, so an exact match wins:
    // "fr" looks for "fr" and then "fr.ini".
    std::string found = LanguageNameIn(folder, name);
    if (found.empty()) found = LanguageNameIn(folder, name + ".ini");
    return found;
}

// Read from the settings file on each call, so a value written earlier in the same run by Use or
// Delete is what a later call sees.
std::string CurrentLanguage(const Folders& f) {
    return ReadOptionText(f.settings, Option::Language);
}

// The vector starts empty, so the count is only what ReadSection puts in for that section.
std::size_t KeyCount(const TmyIniFile& ini, const char* section) {
    std::vector<std::string> keys;
    ini.ReadSection(section, keys);
    return keys.size();
}

// The key and name of each zone in the data folder's zone rule file. New seeds a language with
// them, and Set's --zone checks a key against them.
std::vector<EditorZone> ZonesOfRules(const Folders& f) {
    std::vector<EditorZone> zones;
    for (const RuleFileZone& zone : RuleFileZones(f.data + ZoneFileName))
        zones.push_back({zone.Key, zone.Name});
    return zones;
}

// With --json, one object per language file gives its word, general-text and zone-name key counts.
// Otherwise one line per file, and "* " marks the file that SameText matches with the settings
// value.
int List(CommandLine& line, const Folders& f, std::ostream& out) {
    // This guard only matters if List is called with positional words; RunLanguagesCommand calls
    // it only when there are none.
    if (line.Positional().size() > 0)
        return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    const std::string current = CurrentLanguage(f);
    const std::vector<std::string> names = LanguageFileNames(f.languages);
    if (line.Has("--json")) {
        JsonWriter json;
        json.Object().Key("folder").String(f.languages).Key("current").String(current);
        json.Key("languages").Array(JsonWriter::LinesAlways);
        for (const std::string& name : names) {
            // Each language file is opened only to count its sections' keys.
            const TmyIniFile ini(f.languages + name);
            json.Object(JsonWriter::Inline).Key("name").String(name);
            json.Key("current").Bool(SameText(name, current));
            json.Key("reference").Bool(IsReferenceLanguage(name));
            json.Key("words").Integer(KeyCount(ini, WordsSection));
            json.Key("general").Integer(KeyCount(ini, GeneralTextSection));
            json.Key("time_zones").Integer(KeyCount(ini, ZoneNamesSection)).End();
        }
        // The two End calls close the "languages" array and then the outer object, matching the
        // Object and Array opened above.
        out << json.End().End().Text() << "\n";
        return 0;
    }
    for (const std::string& name : names) out << (SameText(name, current) ? "* " : "  ") << name << "\n";
    return 0;
}

// The settings get the file name that was found, not the typed one. So "use fr" stores "fr.ini"
// when only that file exists. An unknown name is a Fail; an unwritable settings file is a FailRun.
int Use(CommandLine& line, const Folders& f, const std::string& name, std::ostream& out) {
    const std::string found = LanguageNamed(f.languages, name);
    if (found.empty()) return line.Fail("no language \"" + name + "\" in " + f.languages);
    if (!IniWriteValues(f.settings, DefaultSection, {{Option::Language.Name, found}}))
        return line.FailRun(f.settings + " cannot be written");
    out << "language: " << found << "\n";
    return 0;
}

// NewLanguageFileName gives the file name, or an empty one with the reason in why. The new file is
// seeded from the reference language's tables and the zone list of the rule file.
int New(CommandLine& line, const Folders& f, const std::string& name, std::ostream& out) {
    std::string why;
    const std::string fileName = NewLanguageFileName(f.languages, name, why);
    if (fileName.empty()) return line.Fail(why);
    const ReferenceTables reference = ReadReferenceTables(f.languages + ReferenceLanguageName);
    if (!SeedLanguageFile(f.languages + fileName, reference, ZonesOfRules(f)))
        return line.FailRun(f.languages + fileName + " cannot be written");
    out << f.languages + fileName << "\n";
    return 0;
}

// The reference language is refused, with a message from the general texts. After a successful
// delete, a settings file that still named this language is pointed back at the reference
// language.
int Delete(CommandLine& line, const Folders& f, const std::string& name, std::ostream& out) {
    const std::string found = LanguageNamed(f.languages, name);
    if (found.empty()) return line.Fail("no language \"" + name + "\" in " + f.languages);
    if (IsReferenceLanguage(found)) return line.Fail(TranslateGeneral(GeneralText::ReferenceNotReplaced));
    if (const auto why = DeleteLanguageFile(f.languages, found)) return line.FailRun(*why);
    // This comes only after DeleteLanguageFile has succeeded, so a failed delete leaves the
    // settings untouched.
    if (SameText(CurrentLanguage(f), found))
        IniWriteValues(f.settings, DefaultSection, {{Option::Language.Name, ReferenceLanguageName}});
    out << "deleted: " << found << "\n";
    return 0;
}

// The positional words are "set", NAME and VALUE, so exactly three are needed. Exactly one of
// --word, --zone and --general chooses the section and the key that the value is written under.
int Set(CommandLine& line, const Folders& f, std::ostream& out) {
    const auto& words = line.Positional();
    if (words.size() != 3) return line.Fail("give the language and the translation");
    const std::string found = LanguageNamed(f.languages, words[1]);
    if (found.empty()) return line.Fail("no language \"" + words[1] + "\" in " + f.languages);
    // Each given option adds 1. For example, --word together with --zone makes 2, which is
    // refused, as is none at all.
    const int given = int(line.Has("--word")) + int(line.Has("--zone")) + int(line.Has("--general"));
    if (given != 1) return line.Fail("give one of --word, --zone, --general");
    std::string section, key;
    if (line.Has("--word")) {
        std::optional<int> number;
        // Whole takes --word as an integer from 0 to 999999999. On a bad value the line already
        // holds the message, so only its status is returned.
        if (!line.Whole("--word", 0, 999999999, number)) return line.Status();
        const ReferenceTables reference = ReadReferenceTables(f.languages + ReferenceLanguageName);
        // The number must be one of the reference language's words. A translation for a word the
        // reference file lacks is refused.
        if (std::none_of(reference.Words.begin(), reference.Words.end(),
                         [&](const auto& w) { return w.first == *number; }))
            return line.Fail("the reference language has no word " + std::to_string(*number));
        section = WordsSection, key = std::to_string(*number);
    } else if (const auto zone = line.Value("--zone")) {
        // If several zones match under SameText, the last one wins. The key keeps the rule file's
        // spelling, not the typed one.
        for (const EditorZone& z : ZonesOfRules(f))
            if (SameText(z.Key, *zone)) key = z.Key;
        if (key.empty()) return line.Fail("no zone \"" + *zone + "\" in " + f.data + ZoneFileName);
        section = ZoneNamesSection;
    } else {
        // The --general text is converted first and then compared exactly (==) with the reference
        // language's general keys. Zone keys, by contrast, are compared with SameText.
        const std::string text = Utf8ToLanguageText(*line.Value("--general"));
        for (const std::string& k : ReadReferenceTables(f.languages + ReferenceLanguageName).GeneralKeys)
            if (k == text) key = k;
        if (key.empty())
            return line.Fail("the reference language has no main-window text \"" + *line.Value("--general") +
                             "\"");
        section = GeneralTextSection;
    }
    const std::string value = words[2];
    const std::string stored = Utf8ToLanguageText(value);
    // The entry is stored as "key=value", so key length + 1 + converted value length must not pass
    // MaxLanguageLine. For example, key "12" and a 100-character value make 103. A line break is
    // refused because it would split the entry.
    if (stored.find_first_of("\r\n") != std::string::npos || key.size() + 1 + stored.size() > MaxLanguageLine)
        return line.Fail(TranslateGeneral(GeneralText::TranslationTooLong));
    // WriteTranslation gets the UTF-8 value as typed. The converted text above was used only for
    // the checks.
    if (const auto why = WriteTranslation(f.languages + found, section, key, value))
        return line.FailRun(*why);
    out << found << " [" << section << "] " << key << "=" << value << "\n";
    return 0;
}

// ImportProblem checks the file before anything is copied. Only a file named like the reference
// language turns its problem into status 2.
int Import(CommandLine& line, const Folders& f, const std::string& path, std::ostream& out) {
    // The reference language's name is a wrong request; any other problem is the file's.
    if (const auto why = ImportProblem(path))
        return IsReferenceLanguage(NameOf(path)) ? line.Fail(*why) : line.FailRun(*why);
    // The name is the part of the path after its last '/'; a path without one is used whole.
    const std::string name =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const std::string existing = LanguageNameIn(f.languages, name);
    // An import under a name that already exists in the folder needs --replace, so a language is
    // never replaced by accident.
    if (!existing.empty() && !line.Has("--replace"))
        return line.Fail("the language " + existing + " exists; give --replace to replace it");
    if (const auto why = ImportLanguageFile(path, f.languages)) return line.FailRun(*why);
    // When replacing, the folder's existing spelling of the name is printed.
    out << f.languages + (existing.empty() ? name : existing) << "\n";
    return 0;
}

// The positional words are "export", NAME and the target PATH, so exactly three are needed.
int Export(CommandLine& line, const Folders& f, std::ostream& out) {
    const auto& words = line.Positional();
    if (words.size() != 3) return line.Fail("give the language and the target file");
    const std::string found = LanguageNamed(f.languages, words[1]);
    if (found.empty()) return line.Fail("no language \"" + words[1] + "\" in " + f.languages);
    if (const auto why = ExportLanguageFile(f.languages, found, words[2])) return line.FailRun(*why);
    out << words[2] << "\n";
    return 0;
}

} // namespace

const char* LanguagesCommandUsage() {
    return "usage: vantor languages [--json] | use|new|delete NAME | set NAME --word N|--zone KEY|--general "
           "TEXT "
           "VALUE | import PATH [--replace] | export NAME PATH";
}

// Options are declared before Parse. "set" and "export" check their own word counts, while use,
// new, delete and import each need exactly one name after the sub-command.
int RunLanguagesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line("languages", LanguagesCommandUsage(), out, err);
    line.Flag("--json").Flag("--replace").Option("--word").Option("--zone").Option("--general");
    if (!line.Parse(args)) return line.Status();
    const Folders f = FoldersNow();
    const auto& words = line.Positional();
    if (words.empty()) return List(line, f, out);
    const std::string& sub = words[0];
    if (sub == "set") return Set(line, f, out);
    if (sub == "export") return Export(line, f, out);
    if (sub != "use" && sub != "new" && sub != "delete" && sub != "import")
        return line.Fail("unknown sub-command \"" + sub + "\"");
    if (words.size() != 2) return line.Fail(sub + " takes one name");
    if (sub == "use") return Use(line, f, words[1], out);
    if (sub == "new") return New(line, f, words[1], out);
    if (sub == "delete") return Delete(line, f, words[1], out);
    // Only "import" is left at this point, since the check above turned away every other word.
    return Import(line, f, words[1], out);
}
