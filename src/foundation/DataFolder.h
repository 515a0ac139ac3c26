// The user's data folder: where it is, its first-start copy of the shipped data, and the start-up task that
// uses the same key of the registry stand-in.
#pragma once

#include <string>

extern std::string DataDir; // the user's data folder, ending in "/"

// The program's name in the registry stand-in and in the data folder's path.
inline constexpr const char* ProgramName = "vantor";

// Finds DataDir through the registry stand-in's key "software\Qor\" + program name, value "directory".
// On a first start (no "directory" recorded) the user's folder $XDG_DATA_HOME/Qor/<program>/ is created,
// the shipped data (ShippedDataDir) is copied into it without replacing files already there, and it is
// recorded as "directory". When that folder cannot be made, DataDir is the shipped folder (read only) and
// nothing is recorded. The key stays open for RemoveStaleShortcuts until ReleaseDataDirKey.
// Gives what the user should be told: that the recorded folder was gone and which folder replaced it (once
// a run), else an empty text; the caller shows it.
std::string FindDataDir();
std::string FindDataDir(const std::string& programName, const std::string& shippedFolder);
// True once FindDataDir has made the user's folder and copied the shipped data into it (a first start).
bool FirstStartCopied();
// Closes the key FindDataDir opened (at program end).
void ReleaseDataDirKey();

// A name that is not empty and not absolute (does not start with "/") gets DataDir in front; any other
// name is returned unchanged.
std::string ResolveDataName(const std::string& name);

// Once per user: deletes the start-up shortcut name + ".desktop" and the legacy companion's shortcut from
// the start-up folder (~/.config/autostart/), then records name = "checked" in the key of FindDataDir.
void RemoveStaleShortcuts(const std::string& shortcutName);
// The legacy companion program's start-up shortcut, removed with the program's own.
inline constexpr const char* LegacyShortcutName = "vantor-tray";

// The start-up shortcut: a desktop entry name + ".desktop" in the start-up folder that starts the program
// with the desktop session; empty when there is no start-up folder.
std::string StartupShortcutFile(const std::string& shortcutName);
bool StartupShortcutExists(const std::string& shortcutName);
// The desktop entry that starts the program file with the session (its path quoted for the Exec line).
std::string StartupShortcutText(const std::string& programFile);
// Writes the shortcut atomically (creating the start-up folder) or deletes it; gives what failed, an empty
// text when done.
std::string SetStartupShortcut(const std::string& shortcutName, const std::string& programFile, bool on);
