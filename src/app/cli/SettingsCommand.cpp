// The "vantor settings" and "vantor about" commands.
#include "app/cli/SettingsCommand.h"

#include "app/cli/CommandLine.h"
#include "foundation/DataFolder.h"
#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "settings/OptionKeys.h"
#include "settings/Setup.h"
#include "ui/common/About.h"

#include <QCoreApplication>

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
    // Counts the words each action needs, including the action itself: list takes 1, get takes 2
    // and set takes 3. "set Font" has two words and therefore fails.
    const std::size_t expected = action == "list" ? 1 : action == "get" ? 2 : action == "set" ? 3 : 0;
    if (expected == 0) return line.Fail("unknown action \"" + action + "\"");
    if (words.size() != expected) return line.Fail("wrong number of words for " + action);
    // The data folder is found only after the words have been checked. From here on, failures set
    // status instead of returning, so that the key is released at the end.
    FindCommandDataDir();
    const std::string file = DataDir + SettingsFileName;
    int status = 0;
    if (action == "list") {
        if (line.Has("--json")) {
            JsonWriter json;
            // The JSON form is one object holding the settings file path and an object of key and
            // value pairs, in the order GeneralOptionKeys gives.
            json.Object(JsonWriter::Inline).Key("settings_file").String(file);
            json.Key("values").Object(JsonWriter::Inline);
            for (const OptionKey* k : GeneralOptionKeys())
                json.Key(k->Name).String(OptionValueText(file, *k));
            out << json.End().End().Text() << "\n";
        } else {
            out << "settings file: " << file << "\n";
            for (const OptionKey* k : GeneralOptionKeys())
                out << k->Name << "=" << OptionValueText(file, *k) << "\n";
        }
    } else {
        // Both get and set look the key up first. An unknown key leaves the file untouched.
        const OptionKey* k = FindGeneralOption(words[1]);
        if (!k) {
            status = line.Fail("unknown key \"" + words[1] + "\"");
        } else if (action == "get") {
            out << OptionValueText(file, *k) << "\n";
        } else {
            // The value is checked against the key using the current file. A language name is
            // turned into its file in the data folder by the lambda.
            const OptionCheck value = CheckOptionValue(
                *k, words[2], file, [](const std::string& name) { return LanguageFileOf(DataDir, name); });
            if (!value.Taken()) {
                status =
                    line.Fail("\"" + words[2] + "\" is not a value of \"" + k->Name + "\": " + value.Problem);
            } else if (!WriteOption(file, *k, value.Stored)) {
                status = line.FailRun("the settings file cannot be written: " + file);
            } else {
                // Echoes the stored form of the value, which CheckOptionValue may have changed
                // from the text given.
                out << k->Name << "=" << value.Stored << "\n";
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
    // The key is needed only to read the settings address, so it is released before any output is
    // written.
    const std::string url = TAbout::SettingsUrl(DataDir + SettingsFileName);
    ReleaseDataDirKey();
    const std::string link = TAbout::UrlLink(url);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (line.Has("--json")) {
        JsonWriter json;
        json.Object(JsonWriter::Inline).Key("version_line").String(TAbout::VersionLine());
        json.Key("program_file").String(program).Key("web_page").String(TAbout::WebPage());
        json.Key("mail").String(TAbout::Mail()).Key("url").String(url).Key("url_link");
        // "url_link" is null when UrlLink gives an empty link, and a string otherwise.
        link.empty() ? json.Null() : json.String(link);
        out << json.End().Text() << "\n";
    } else {
        out << TAbout::VersionLine() << "\nprogram file: " << program << "\nweb page: " << TAbout::WebPage()
            << "\nmail: " << TAbout::Mail() << "\nurl: " << url << "\nurl link: " << link << "\n";
    }
    return 0;
}
