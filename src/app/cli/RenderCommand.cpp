// "vantor render": any view of the table of views to a picture file or to its numbers, made from one request
// whose context the settings holder fills, as the window's are.
#include "app/cli/CommandLine.h"
#include "app/cli/DialogRender.h"
#include "app/cli/MapCommands.h"
#include "app/cli/PlaceOptions.h"
#include "app/cli/TimeLapse.h"

#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "graphics/PictureFile.h"
#include "graphics/PngWriter.h"
#include "language/Dictionary.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/ViewTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace {

// Views that draw at coordinates of their own accept a list place or --lat/--lon with an optional
// zone. Views drawn only for a place of the user's list accept --place alone. ViewUsage chooses
// between the two by the view's Coordinates flag.
const char* const PlaceUsage = " [--place N|LABEL | --lat D --lon D [--zone-hours H]]";
const char* const ListPlaceUsage = " [--place N|LABEL]";

// Builds one view's usage line. A view with FixedProportions offers only "--size W", and each of
// its options follows as "[NAME VALUE]" or "[NAME]". A view with Numbers may print --json in place
// of writing -o FILE.
std::string ViewUsage(const ViewEntry& view) {
    std::string usage = "vantor render " + view.Name + (view.Coordinates ? PlaceUsage : ListPlaceUsage) +
                        " [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size " + (view.FixedProportions ? "W" : "W|WxH") +
                        "] [--screen WxH] [--set \"KEY=VALUE\"]... [--language L]";
    for (const ViewOption& option : view.Options)
        usage += " [" + option.Name + (option.TakesValue ? " VALUE]" : "]");
    return usage + (view.Numbers ? " (-o FILE.png|svg|pdf|emf | --json)" : " -o FILE.png|svg|pdf|emf");
}

// The values the settings hold for the views, read from the (copied) settings file without writing.
void ReadViewSettings(Tsetup& setup, const std::string& settingsFile) {
    LoadGeneralValues(settingsFile, setup.Zones.get());
    setup.SettingsFile = settingsFile;
    setup.ReloadDisplayFlags();
    // The stored font name "none", or an empty name, falls back to Arial.
    FontName = IniReadString(settingsFile, DefaultSection, Option::Font.Name, "none");
    if (FontName == "none" || FontName.empty()) FontName = "Arial";
    setup.ClockRadius = IniReadInteger(settingsFile, DefaultSection, Option::ClockRadius.Name,
                                       Option::ClockRadius.DefaultNumber);
    // A clock radius of zero or less from the file becomes 72.
    if (setup.ClockRadius <= 0) setup.ClockRadius = 72;
    setup.SkyBlue = IniReadInteger(settingsFile, DefaultSection, Option::SkyBlue.Name, DefaultSkyBlue);
    // A sky blue of zero or less falls back to DefaultSkyBlue.
    if (setup.SkyBlue <= 0) setup.SkyBlue = DefaultSkyBlue;
}

// Releases the data folder key when it goes out of scope. Every return after the folder is found,
// including each early line.Fail, therefore gives the key back.
struct DataDirKeyRelease {
    ~DataDirKeyRelease() { ReleaseDataDirKey(); }
};

// Prints the list for --list: each view's name and summary, then its options indented beneath it,
// with " VALUE" after those that take one.
void ListViews(std::ostream& out) {
    for (const ViewEntry& entry : ViewTable()) {
        out << entry.Name << "  " << entry.Summary << "\n";
        for (const ViewOption& option : entry.Options)
            out << "    " << option.Name << (option.TakesValue ? " VALUE  " : "  ") << option.Help << "\n";
    }
}

} // namespace

// Joins every view's usage line, with "usage: " only before the first. It then adds the dialog
// usage cut to start at "vantor", the time-lapse usage with its leading "usage: " cut off, and the
// --list form.
std::string RenderCommandUsage() {
    std::string usage;
    for (const ViewEntry& view : ViewTable())
        usage += (usage.empty() ? "usage: " : "\n       ") + ViewUsage(view);
    std::string dialogs = DialogRenderUsage();
    dialogs.erase(0, dialogs.find("vantor"));
    return usage + "\n       " + dialogs + "\n       " +
           TimeLapseUsage().substr(std::string_view("usage: ").size()) + "\n       vantor render --list";
}

// A first word "dialog" hands the remaining words to the dialog renderer. A first word that does
// not start with '-' is looked up as a view. Otherwise there is no view, and only --list is
// accepted.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "dialog")
        return RunDialogRender(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    const ViewEntry* view = nullptr;
    if (!args.empty() && !args[0].empty() && args[0][0] != '-') view = FindView(args[0]);
    // Once the view is known, its own usage line is what the parser shows on errors.
    CommandLine line("render", view ? "usage: " + ViewUsage(*view) : RenderCommandUsage(), out, err);
    if (!view) {
        line.Flag("--list");
        // A name that is not in the view table fails before parsing, so its options are never
        // checked.
        if (!args.empty() && !args[0].empty() && args[0][0] != '-')
            return line.Fail("unknown view \"" + args[0] + "\" (vantor render --list names them)");
        if (!line.Parse(args)) return line.Status();
        if (!line.Positional().empty())
            return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
        if (!line.Has("--list")) return line.Fail("the view to render is missing");
        ListViews(out);
        return 0;
    }
    const std::vector<std::string> words(args.begin() + 1, args.end());
    // An animating view given --from anywhere is handed over whole to the time-lapse command. This
    // happens before the --set pairs are taken out.
    if (view->Animates && std::find(words.begin(), words.end(), "--from") != words.end())
        return RunTimeLapseCommand(words, out, err);

    // --set may be given many times: taken out before the parser, which keeps the last value of an option.
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "--set") {
            rest.push_back(words[i]);
            continue;
        }
        // A --set as the last word, with no pair after it, fails.
        if (i + 1 >= words.size()) return line.Fail("--set needs \"KEY=VALUE\"");
        const std::string& pair = words[++i];
        const std::size_t equals = pair.find('=');
        // The key must be non-empty, and neither part may hold a line break or a bracket, so the
        // pair stays one key line of the ini section. For example, "--set Font=Courier" gives key
        // Font and value Courier, "--set Font=" gives an empty value, and "--set =x" fails.
        if (equals == std::string::npos || equals == 0 || pair.find_first_of("\n\r[]") != std::string::npos)
            return line.Fail("--set needs \"KEY=VALUE\", not \"" + pair + "\"");
        settings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    line.Option("--at").Option("--size").Option("--screen").Option("--language").Option("-o");
    if (view->Numbers) line.Flag("--json");
    // Coordinate views get the full place options. Views drawn only for a list place take --place
    // as a plain option.
    if (view->Coordinates)
        DeclarePlaceOptions(line);
    else
        line.Option("--place");
    // Each option of the view is declared as a valued option or as a flag, according to
    // TakesValue.
    for (const ViewOption& option : view->Options)
        option.TakesValue ? line.Option(option.Name) : line.Flag(option.Name);
    if (!line.Parse(rest)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");

    ViewRequest request;
    // Only the options actually given enter the request. A given valued option with no value is
    // stored as "".
    for (const ViewOption& option : view->Options) {
        if (!line.Has(option.Name)) continue;
        if (option.TakesValue)
            request.Values[option.Name] = line.Value(option.Name).value_or("");
        else
            request.Switches.insert(option.Name);
    }
    // CheckViewRequest returns an empty message when the request is acceptable.
    if (const std::string message = CheckViewRequest(*view, request); !message.empty())
        return line.Fail(message);
    SYSTEMTIME at;
    if (!line.Instant(at)) return line.Status();
    // The year check applies only to views with a FirstYear above 1, and it is skipped when --date
    // or --year names the day. With FirstYear 1600, "--at 1500-01-01T00:00Z" fails.
    if (view->FirstYear > 1 && !request.Has("--date") && !request.Has("--year") &&
        (at.wYear < view->FirstYear || at.wYear > 3999))
        return line.Fail("--at must fall in the years " + std::to_string(view->FirstYear) +
                         " to 3999 for this view");
    // No maximum width or height is set for --size, only the view's minimums. A --screen size must
    // lie within 200 to 20000 on each side.
    SizeLimits sizes;
    sizes.Form = view->FixedProportions ? SizeLimits::W : SizeLimits::WOrWxH;
    sizes.MinWidth = view->MinimumSize.width();
    sizes.MinHeight = view->MinimumSize.height();
    SizeLimits screens;
    screens.MinWidth = screens.MinHeight = 200;
    screens.MaxWidth = screens.MaxHeight = 20000;
    std::optional<PixelSize> given, givenScreen;
    if (!line.Size("--size", sizes, given) || !line.Size("--screen", screens, givenScreen))
        return line.Status();
    // Without --size the view's default size is used. A height of 0 is filled in from the picture
    // once it is made.
    QSize size = given ? QSize(given->Width, given->Height) : view->DefaultSize;
    PanelScreen screen;
    if (givenScreen) screen.Width = givenScreen->Width, screen.Height = givenScreen->Height;
    const bool json = line.Has("--json");
    const std::string output = line.Value("-o").value_or("");
    // Exactly one of -o and --json must be given. --json is declared only for Numbers views, so
    // other views always need -o.
    if (json && !output.empty()) return line.Fail("give either -o FILE or --json");
    if (!json && output.empty())
        return line.Fail(view->Numbers ? "give either -o FILE or --json" : "-o FILE is required");
    if (!json && PictureFormatOf(output) == PictureFormat::Unknown)
        return line.Fail("the file \"" + output + "\" must end in .png, .svg, .pdf or .emf");
    ViewPlace coordinates;
    // Any one of --lat, --lon or --zone-hours selects coordinates, and ReadPlaceOptions then
    // checks the whole set.
    const bool atCoordinates = line.Has("--lat") || line.Has("--lon") || line.Has("--zone-hours");
    if (atCoordinates && !ReadPlaceOptions(line, coordinates)) return line.Status();

    // The settings holder of this run: the user's data, a copy of the settings file with the --set keys.
    if (DataDir.empty()) FindCommandDataDir(); // a caller in the same process may have chosen the folder
    // Declared straight after the folder is found, so every later return releases the key.
    DataDirKeyRelease release;
    Tsetup setup;
    setup.OnProblem = ShowAppMessage;
    setup.SetZoneFile(DataDir + ZoneFileName);
    setup.Open(DataDir + SettingsFileName);
    if (const auto language = line.Value("--language")) {
        const std::string file = LanguageFileOf(DataDir, *language);
        if (file.empty()) return line.Fail("no language file \"" + *language + "\"");
        LoadLanguage(file);
    }
    // The --set keys are written into a copy in a temporary folder, which is removed on return, so
    // the user's settings file is never changed.
    QTemporaryDir folder;
    if (!folder.isValid()) return line.FailRun("no temporary folder for the settings of this run");
    const std::string copy = folder.filePath("vantor.ini").toStdString();
    QFile::copy(QString::fromStdString(DataDir + SettingsFileName), QString::fromStdString(copy));
    // Owner read and write are set so the --set keys can be written into the copy even where the
    // copied file was read-only.
    QFile(QString::fromStdString(copy)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Pairs are written in the order given, so a repeated key keeps its last value.
    for (const auto& [key, value] : settings) IniWriteString(copy, DefaultSection, key, value);
    ReadViewSettings(setup, copy);

    TstLocationModel& list = *setup.LocationFrame;
    int number = 0;
    // A --place that cannot be resolved gives 0, and its failure is already reported. Otherwise
    // the list's current place is used. If that number is out of range, place 1 is used, or 0 when
    // the list is empty; with CurrentNumber 5 and three places, place 1 is drawn.
    if (const auto place = line.Value("--place")) {
        number = ResolvePlace(line, list, *place);
        if (number == 0) return line.Status();
    } else {
        number = list.CurrentNumber;
        if (number < 1 || std::size_t(number) > list.Locations.size())
            number = list.Locations.empty() ? 0 : 1;
    }
    // A view that needs a list place fails when the list is empty and no coordinates were given.
    if (number == 0 && !view->Coordinates && !atCoordinates)
        return line.Fail("no place in " + list.LocationsFile + " to draw the " + view->Name + " for");
    AdvanceTime = false; // the instant given is the instant shown
    // The clock and the place are set before ComputePositions, so the positions are those of this
    // instant at this place.
    setup.SetClock(at);
    if (number > 0) list.ShowLocation(number);
    setup.ComputePositions();
    request.Context = ViewContextOf(setup, screen);
    if (atCoordinates)
        request.Context.Place = coordinates;
    else if (number == 0)
        request.Context.Place = ViewPlace(); // an empty list: 0 N 0 E, universal time

    std::string error;
    // On failure Make returns null and fills in error.
    const std::shared_ptr<const ViewPicture> picture = view->Make(request, error);
    if (!picture) return line.FailRun(error);
    for (const std::string& note : picture->Notes()) ShowAppMessage(note);
    // A width given alone, or a default height of 0, takes the height the picture asks for at that
    // width.
    if (size.height() == 0) size = picture->SizeFor(size.width());
    if (json) {
        out << picture->Json(size);
        return 0;
    }
    const ViewContext& context = request.Context;
    // The lambda refers to picture, size and context, which all stay alive through the SavePicture
    // call that uses it.
    const auto draw = [&](Canvas& canvas) { picture->Draw(canvas, QRect(QPoint(0, 0), size), context); };
    // One picture: its PNG rows are deflated on every core.
    SetPngEncoderThreads(int(std::thread::hardware_concurrency()));
    if (!SavePicture(output, size, draw, error, picture->Title())) return line.FailRun(error);
    return 0;
}
