// Program start: the command line when asked for (or when there is no display), else the main window.
#include "app/cli/BookCommand.h"
#include "app/cli/CalendarCommand.h"
#include "app/cli/EmfCommand.h"
#include "app/cli/InfoCommand.h"
#include "app/cli/LanguagesCommand.h"
#include "app/cli/MapCommands.h"
#include "app/cli/PlacesCommand.h"
#include "app/cli/SettingsCommand.h"
#include "app/cli/SunPathCommand.h"
#include "app/cli/TideCommand.h"
#include "app/cli/TimeCommand.h"
#include "app/window/MainWindow.h"
#include "app/window/StartTiming.h"
#include "foundation/Folders.h"
#include "foundation/Messages.h"
#include "foundation/IniStore.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The info page for London at the current instant, shown where there is no window.
const std::vector<std::string> LondonNow = {"--lat", "51.5072", "--lon", "-0.1276", "--zone-hours", "0"};

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Qt's note that XDG_RUNTIME_DIR is unset, and the headless platform's note that it cannot raise a window,
// mean nothing on a command line; other messages pass.
void QuietRuntimeDirWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("XDG_RUNTIME_DIR")) return;
    if (message.contains("does not support raise()")) return; // the headless platform, for dialogs
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << "\n";
}

// The commands of the command line, each with its usage line.
struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    std::string usage;
};

std::vector<Command> Commands() {
    return {
        {"info", RunInfoCommand, InfoCommandUsage()},
        {"time", RunTimeCommand, TimeCommandUsage()},
        {"zones", RunZonesCommand, ZonesCommandUsage()},
        {"render", RunRenderCommand, RenderCommandUsage()},
        {"zone", RunZoneCommand, ZoneCommandUsage()},
        {"emf", RunEmfCommand, EmfCommandUsage()},
        {"settings", RunSettingsCommand, SettingsCommandUsage()},
        {"about", RunAboutCommand, AboutCommandUsage()},
        {"sunpath", RunSunPathCommand, SunPathCommandUsage()},
        {"tide", RunTideCommand, TideCommandUsage()},
        {"calendar", RunCalendarCommand, CalendarCommandUsage()},
        {"book", RunBookCommand, BookCommandUsage()},
        {"languages", RunLanguagesCommand, LanguagesCommandUsage()},
        {"places", RunPlacesCommand, PlacesCommandUsage()},
        {"find-place", RunFindPlaceCommand, FindPlaceCommandUsage()},
        {"angle", RunAngleCommand, AngleCommandUsage()},
    };
}

} // namespace

int main(int argc, char** argv) {
    MarkProgramStart();
    if (argc >= 2 && std::string_view(argv[1]) == "--saver") {
        if (HasDisplay() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return RunMainWindow(argc, argv);
        std::cerr << "vantor --saver: the screen saver needs a graphical display\n";
        return 1;
    }
    if (argc >= 2 && !IsWindowArgument(argv[1])) {
        const std::string name = argv[1];
        const std::vector<Command> commands = Commands();
        for (const Command& command : commands)
            if (name == command.name) {
                // Commands measure and draw text, which needs a GUI application, headless without a display.
                if (!HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "offscreen");
                qInstallMessageHandler(QuietRuntimeDirWarning);
                // What the models tell on the way (a damaged file, a value left out) is the command's
                // message.
                SetAppMessageHandler([&command](const std::string& text, const std::string&) {
                    std::cerr << "vantor " << command.name << ": " << text << "\n";
                });
                // Dialogs are widgets, which need the widget application.
                const bool widgets = name == "render" && argc >= 3 && std::string_view(argv[2]) == "dialog";
                const std::unique_ptr<QGuiApplication> app =
                    widgets ? std::make_unique<QApplication>(argc, argv)
                            : std::make_unique<QGuiApplication>(argc, argv);
                try {
                    const IniReadOnce readOnce; // each file once per command
                    return command.run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
                } catch (const std::bad_alloc&) {
                    // Whatever was asked for did not fit in memory: no output is claimed to be whole.
                    std::cout.flush();
                    std::cerr << "vantor " << command.name << ": not enough memory to finish the command\n";
                    return 1;
                }
            }
        const bool help = name == "--help" || name == "-h" || name == "help";
        std::ostream& out = help ? std::cout : std::cerr;
        if (!help) out << "vantor: unknown command \"" << name << "\"\n";
        out << "usage: vantor [--timing] [--new-window] [FILE.tav]   (the window; without a display, the "
               "info page for London)\n";
        out << "       vantor --saver    (the screen saver: the picture of \"saver choice\" full screen)\n";
        for (const Command& command : commands)
            out << "       " << command.usage.substr(std::string_view("usage: ").size()) << "\n";
        return help ? 0 : 2;
    }
    if (!HasDisplay()) {
        const int status = RunInfoCommand(LondonNow, std::cout, std::cerr);
        std::cout << "\nThe window needs a graphical display: run vantor from a desktop session.\n";
        return status;
    }
    return RunMainWindow(argc, argv);
}
