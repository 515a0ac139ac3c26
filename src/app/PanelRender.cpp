// "vantor render" for the views of the bottom panel.
#include "app/PanelRender.h"
#include "app/CommandLine.h"

#include "foundation/Environment.h"
#include "foundation/IniStore.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/ViewTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace {

// "WxH" with both from min to max.
bool ParseSize(const std::string& text, int min, int max, QSize& size) {
    // Accepts only the two-number form. "800" without an 'x' fails here, unlike --size of
    // RunRenderCommand. For example, "640x480" with min 1 gives (640, 480). On failure, size keeps
    // the value it came in with.
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseDigits(std::string_view(text).substr(0, x), w) ||
        !ParseDigits(std::string_view(text).substr(x + 1), h))
        return false;
    if (w < min || w > max || h < min || h > max) return false;
    size = QSize(w, h);
    return true;
}

// The values the settings hold for the views, read from the (copied) settings file without writing.
void ReadViewSettings(Tsetup& setup, const std::string& settingsFile) {
    // The general values go into the setup's zone table first. SettingsFile then points at the
    // copy before the display flags are reloaded from it.
    LoadGeneralValues(settingsFile, setup.Zones.get());
    setup.SettingsFile = settingsFile;
    setup.ReloadDisplayFlags();
    // A font of "none" or empty becomes Arial. A radius or sky blue of zero or less falls back to
    // 72 or DefaultSkyBlue.
    FontName = IniReadString(settingsFile, DefaultSection, "font", "none");
    if (FontName == "none" || FontName.empty()) FontName = "Arial";
    setup.ClockRadius = IniReadInteger(settingsFile, DefaultSection, "clock radius", 72);
    if (setup.ClockRadius <= 0) setup.ClockRadius = 72;
    setup.SkyBlue = IniReadInteger(settingsFile, DefaultSection, "sky blue", DefaultSkyBlue);
    if (setup.SkyBlue <= 0) setup.SkyBlue = DefaultSkyBlue;
}

} // namespace

std::string PanelRenderUsage(const ViewEntry& view) {
    return "vantor render " + view.Name +
           " [--place N|LABEL] [--at YYYY-MM-DDTHH:MM[:SS]Z] [--size WxH] [--screen WxH]\n"
           "         [--set \"KEY=VALUE\"]... [--language L] [--illumination Q] [--limb-angle RAD]\n"
           "         (-o FILE.png|svg|pdf|emf | --json)";
}

int RunPanelRender(const ViewEntry& view, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    CommandLine line("render", "usage: " + PanelRenderUsage(view), out, err);
    // --set may be given many times: taken out before the parser, which keeps the last value of an option.
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> rest;
    // "--set a=b" gives ("a", "b") and "a=" gives an empty value. "=b", a pair with no '=', and
    // any text holding a line break, a carriage return or a square bracket are refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--set") {
            rest.push_back(args[i]);
            continue;
        }
        // --set as the last word has no pair to take.
        if (i + 1 >= args.size()) return line.Fail("--set needs \"KEY=VALUE\"");
        const std::string& pair = args[++i];
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0 || pair.find_first_of("\n\r[]") != std::string::npos)
            return line.Fail("--set needs \"KEY=VALUE\", not \"" + pair + "\"");
        settings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    line.Flag("--json").Option("--place").Option("--at").Option("--size").Option("--screen");
    line.Option("--language").Option("--illumination").Option("--limb-angle").Option("-o");
    if (!line.Parse(rest)) return line.Status();
    if (!line.Positional().empty()) return line.Fail("unexpected argument \"" + line.Positional()[0] + "\"");
    SYSTEMTIME at;
    std::optional<double> illumination, limbAngle;
    // Illumination must lie from 0 to 100, the limb angle from -2π to 2π radians. An absent option
    // stays empty.
    if (!line.Instant(at) || !line.Number("--illumination", 0, 100, illumination) ||
        !line.Number("--limb-angle", -2 * std::numbers::pi, 2 * std::numbers::pi, limbAngle))
        return line.Status();
    // The view's DefaultSize unless --size replaces it.
    QSize size = view.DefaultSize;
    if (const auto text = line.Value("--size"); text && !ParseSize(*text, 1, 10000, size))
        return line.Fail("--size must be WxH, each from 1 to 10000, not \"" + *text + "\"");
    PanelRequest request;
    // The screen starts from PanelRequest's own default and is replaced only by a valid --screen.
    QSize screen(request.Screen.Width, request.Screen.Height);
    if (const auto text = line.Value("--screen"); text && !ParseSize(*text, 200, 20000, screen))
        return line.Fail("--screen must be WxH, each from 200 to 20000, not \"" + *text + "\"");
    request.Screen.Width = screen.width();
    request.Screen.Height = screen.height();
    request.Illumination = illumination;
    request.LimbAngle = limbAngle;
    const bool json = line.Has("--json");
    const std::string output = line.Value("-o").value_or("");
    // Exactly one of -o and --json is wanted: both, or neither, fails.
    if (json == !output.empty()) return line.Fail("give either -o FILE or --json");
    if (!json && PictureFormatOf(output) == PictureFormat::Unknown)
        return line.Fail("the file \"" + output + "\" must end in .png, .svg, .pdf or .emf");

    FindDataDir();
    // Its destructor releases the data-folder key on every return from here on, failures included.
    struct KeyRelease {
        ~KeyRelease() { ReleaseDataDirKey(); }
    } release;
    Tsetup setup;
    setup.SetZoneFile(DataDir + ZoneFileName);
    setup.Open(DataDir + SettingsFileName);
    // A language named with --language must have a file in the data folder. It is loaded before
    // the view settings are read.
    if (const auto language = line.Value("--language")) {
        const std::string file = LanguageFileOf(DataDir, *language);
        if (file.empty()) return line.Fail("no language file \"" + *language + "\"");
        LoadLanguage(file);
    }
    // The settings of this run: a copy of the user's file with the --set keys.
    QTemporaryDir folder;
    // QTemporaryDir removes the folder and the copy in it when it goes out of scope at the end of
    // the run.
    if (!folder.isValid()) {
        err << "vantor render: no temporary folder for the settings of this run\n";
        return 1;
    }
    const std::string copy = folder.filePath("vantor.ini").toStdString();
    QFile::copy(QString::fromStdString(DataDir + SettingsFileName), QString::fromStdString(copy));
    // Gives the copy owner read and write rights, so the --set keys can be written into it.
    QFile(QString::fromStdString(copy)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The pairs are written in the order given, so a repeated key ends with its last value.
    for (const auto& [key, value] : settings) IniWriteString(copy, DefaultSection, key, value);
    ReadViewSettings(setup, copy);

    TstLocationModel& list = *setup.LocationFrame;
    // --place when given, otherwise the "current" entry of the settings copy (1 when it has none).
    const std::string place =
        line.Value("--place").value_or(std::to_string(IniReadInteger(copy, DefaultSection, "current", 1)));
    int number = list.PlaceNumberOf(place);
    // A stored current place that is not found falls back to the first place. A --place that is
    // not found fails.
    if (number == 0 && !line.Has("--place") && !list.Locations.empty()) number = 1;
    if (number == 0) return line.Fail("no place \"" + place + "\" in " + list.LocationsFile);
    // The clock is stopped from advancing before it is set, then the place is shown, and positions
    // are computed last, from both.
    AdvanceTime = false; // the instant given is the instant shown
    setup.SetClock(at);
    list.ShowLocation(number);
    setup.ComputePositions();

    std::string error;
    const std::shared_ptr<const NumberedPicture> picture = view.MakeFromHolder(setup, request, error);
    if (!picture) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    if (json) {
        // --json prints the numbers the picture is drawn from, measured at the chosen size, and
        // writes no file.
        out << picture->Json(size);
        return 0;
    }
    // The holder views draw from the setup's state, so they get an empty context.
    const auto draw = [&](Canvas& canvas) { picture->Draw(canvas, QRect(QPoint(0, 0), size), {}); };
    if (!SavePicture(output, size, draw, error, picture->Title())) {
        err << "vantor render: " << error << "\n";
        return 1;
    }
    return 0;
}
