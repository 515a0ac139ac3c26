// What the user interface does to the outside: its dialogs, its messages and the programs it starts, as one
// object handed to the frames and dialogs that need it. The program fills it with the desktop's own
// implementations; a test fills it with answers of its own.
#pragma once

#include "foundation/Colour.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QWidget;
class TQordlg;
class TPlaceFinder;
class TgDegMinSec;
struct Location;

// One member per effect. An empty member does nothing and answers as a cancelled dialog would (no colour,
// no file, no name, "no", not started). The object is neither copied nor moved: the desktop's place finder
// shows its shell through the object it belongs to, and every frame and dialog keeps a reference to the
// object it was given, which outlives them.
struct UiServices {
    UiServices() = default;
    UiServices(const UiServices&) = delete;
    UiServices& operator=(const UiServices&) = delete;

    // The colour dialog: the chosen colour, or nothing on cancel.
    std::function<std::optional<Colour>(QWidget* parent, Colour initial)> ChooseColour;
    // The open dialog in a folder (empty: the dialog's own choice) with a filter: the chosen full name, or
    // empty on cancel.
    std::function<QString(QWidget* parent, const QString& folder, const QString& filter)> OpenFile;
    // The save dialog with a suggested name and a filter: the chosen full name, or empty on cancel.
    std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)> SaveFile;
    // The input box: the typed text, or nothing on cancel.
    std::function<std::optional<QString>(QWidget* parent, const QString& caption, const QString& prompt)>
        AskName;
    // A yes/no question: true for yes.
    std::function<bool(QWidget* parent, const QString& question)> Confirm;
    // A message to the user: the "Qor" message box (standard error without a screen).
    std::function<void(const std::string& text)> ShowMessage;
    // The about box with the settings' web address.
    std::function<void(QWidget* parent, const std::string& url)> ShowAbout;
    // Starts a program (a full name) with an argument list, detached; true when it started.
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;
    // Opens a web address with the desktop's browser; true when a program started.
    std::function<bool(const std::string& address)> OpenAddress;
    // The place finder: true with the chosen place.
    std::function<bool(QWidget* parent, Location& place)> FindPlace;
    // How the shells of the place finder and of the degree dialog are shown: modally, true for OK.
    std::function<bool(TQordlg& shell, TPlaceFinder& frame)> RunFinderShell;
    std::function<bool(TQordlg& shell, TgDegMinSec& frame)> RunDegreeShell;
    // A dialog shell is being created (runs at once, inside its constructor).
    std::function<void()> DialogCreating;
    // Help was asked for in a dialog shell, at a topic (runs queued, after the asking handler returns).
    std::function<void(const std::string& topic)> HelpRequested;

    // The message through ShowMessage, when there is one.
    void Message(const std::string& text) const {
        if (ShowMessage) ShowMessage(text);
    }
};

// Fills every effect with the desktop's own: Qt's colour, file and input dialogs, a question box "Qor",
// ShowAppMessage, the about box, detached programs, xdg-open for http and https addresses, the place finder
// and both shells shown modally. DialogCreating and HelpRequested stay empty: the main window sets them.
void UseDesktopServices(UiServices& services);
