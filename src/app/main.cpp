// Program start: the command line when asked for (or when there is no display), else the main window.
#include "app/InfoCommand.h"
#include "app/MainWindow.h"
#include "app/MapCommands.h"
#include "app/TimeCommand.h"

#include <cstdlib>
#include <iostream>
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

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        const std::string command = argv[1];
        if (command == "info")
            return RunInfoCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        if (command == "time")
            return RunTimeCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        if (command == "zones")
            return RunZonesCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        if (command == "render")
            return RunRenderCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        if (command == "zone")
            return RunZoneCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        std::cerr << "vantor: unknown command \"" << command << "\"\n"
                  << "usage: vantor            (the window; without a display, the info page for London)\n"
                  << "       " << std::string(InfoCommandUsage()).substr(std::string_view("usage: ").size())
                  << "\n"
                  << "       " << std::string(TimeCommandUsage()).substr(std::string_view("usage: ").size())
                  << "\n"
                  << "       " << std::string(ZonesCommandUsage()).substr(std::string_view("usage: ").size())
                  << "\n"
                  << "       " << std::string(RenderCommandUsage()).substr(std::string_view("usage: ").size())
                  << "\n"
                  << "       " << std::string(ZoneCommandUsage()).substr(std::string_view("usage: ").size())
                  << "\n";
        return 2;
    }
    if (!HasDisplay()) {
        const int status = RunInfoCommand(LondonNow, std::cout, std::cerr);
        std::cout << "\nThe window needs a graphical display: run vantor from a desktop session.\n";
        return status;
    }
    return RunMainWindow(argc, argv);
}
