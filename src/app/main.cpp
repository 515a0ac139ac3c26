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
#include "foundation/IniStore.h"
#include "foundation/Messages.h"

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

// What a command needs of Qt. Commands that read, compute and print need the core application only: no
// platform plugin, no screen, no fonts, which is most of a start's cost. What draws (pictures, pages,
// books) measures text, so it needs the GUI application, headless without a display; dialogs are widgets.
enum class AppKind { Core, Gui, Widgets };

AppKind CoreKind(const std::vector<std::string>&) {
    return AppKind::Core;
}

AppKind GuiKind(const std::vector<std::string>&) {
    return AppKind::Gui;
}

AppKind RenderKind(const std::vector<std::string>& args) {
    return !args.empty() && args[0] == "dialog" ? AppKind::Widgets : AppKind::Gui;
}

// "book info FILE" reads the book's tables and writes its index files; make, page and print draw pages.
AppKind BookKind(const std::vector<std::string>& args) {
    return !args.empty() && args[0] == "info" ? AppKind::Core : AppKind::Gui;
}

// The commands of the command line, each with its usage line (made only when shown) and the application it
// runs in.
struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    std::string (*usage)();
    AppKind (*kind)(const std::vector<std::string>& args);
};

// A usage line as text, whatever the command's usage function gives.
template <auto usage> std::string UsageText() {
    return usage();
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"info", RunInfoCommand, UsageText<InfoCommandUsage>, CoreKind},
        {"time", RunTimeCommand, UsageText<TimeCommandUsage>, CoreKind},
        {"zones", RunZonesCommand, UsageText<ZonesCommandUsage>, CoreKind},
        {"render", RunRenderCommand, UsageText<RenderCommandUsage>, RenderKind},
        {"zone", RunZoneCommand, UsageText<ZoneCommandUsage>, CoreKind},
        {"emf", RunEmfCommand, UsageText<EmfCommandUsage>, GuiKind},
        {"settings", RunSettingsCommand, UsageText<SettingsCommandUsage>, CoreKind},
        {"about", RunAboutCommand, UsageText<AboutCommandUsage>, CoreKind},
        {"sunpath", RunSunPathCommand, UsageText<SunPathCommandUsage>, GuiKind},
        {"tide", RunTideCommand, UsageText<TideCommandUsage>, GuiKind},
        {"calendar", RunCalendarCommand, UsageText<CalendarCommandUsage>, GuiKind},
        {"book", RunBookCommand, UsageText<BookCommandUsage>, BookKind},
        {"languages", RunLanguagesCommand, UsageText<LanguagesCommandUsage>, GuiKind},
        {"places", RunPlacesCommand, UsageText<PlacesCommandUsage>, CoreKind},
        {"find-place", RunFindPlaceCommand, UsageText<FindPlaceCommandUsage>, CoreKind},
        {"angle", RunAngleCommand, UsageText<AngleCommandUsage>, CoreKind},
    };
    return commands;
}

// The application of the kind. What draws, draws headless without a display.
std::unique_ptr<QCoreApplication> MakeApplication(AppKind kind, int& argc, char** argv) {
    if (kind == AppKind::Core) return std::make_unique<QCoreApplication>(argc, argv);
    if (!HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (kind == AppKind::Widgets) return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QGuiApplication>(argc, argv);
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
        const std::vector<Command>& commands = Commands();
        for (const Command& command : commands)
            if (name == command.name) {
                qInstallMessageHandler(QuietRuntimeDirWarning);
                // What the models tell on the way (a damaged file, a value left out) is the command's
                // message.
                SetAppMessageHandler([&command](const std::string& text, const std::string&) {
                    std::cerr << "vantor " << command.name << ": " << text << "\n";
                });
                const AppKind kind = command.kind(std::vector<std::string>(argv + 2, argv + argc));
                const std::unique_ptr<QCoreApplication> app = MakeApplication(kind, argc, argv);
                // The words as the application left them (a GUI application takes its own options out).
                const std::vector<std::string> args(argv + 2, argv + argc);
                try {
                    const IniReadOnce readOnce; // each file once per command
                    return command.run(args, std::cout, std::cerr);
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
            out << "       " << command.usage().substr(std::string_view("usage: ").size()) << "\n";
        return help ? 0 : 2;
    }
    if (!HasDisplay()) {
        const int status = RunInfoCommand(LondonNow, std::cout, std::cerr);
        std::cout << "\nThe window needs a graphical display: run vantor from a desktop session.\n";
        return status;
    }
    return RunMainWindow(argc, argv);
}
