// The program's folders: the library layer (program folder, "tempdir.txt"), the special folders, the
// shipped data and the per-user configuration, and the folder macros. Every folder path ends with "/".
#pragma once

#include <string>

// ---------------------------------------------------------------- library layer

// The folder of the running program's file (the path cut after its last "/").
const std::string& ProgramDir();
// The folder part of a program's full path: cut after its last "/".
std::string ProgramDirOf(const std::string& programPath);
// The library layer's temporary folder named by "tempdir.txt"; empty when not redirected.
const std::string& LibTempDir();
// The library layer's configuration folder: ProgramDir unless "tempdir.txt" names another.
const std::string& LibConfigDir();
// LibTempDir when set, else the system temporary folder.
std::string LibraryTempFolder();
// The library layer starts by itself on first use, for the running program's folder. Starting
// it again for another program folder reads that folder's "tempdir.txt" afresh.
void StartLibraryLayer();
void StartLibraryLayer(const std::string& programDir);

// ---------------------------------------------------------------- special folders

// The special folders by their numbers:
//   26 application data: $XDG_DATA_HOME (default ~/.local/share/)
//    7 start-up programs: $XDG_CONFIG_HOME/autostart/ (default ~/.config/autostart/)
//   38 program files: the parent of the shipped data folder
//   36 system root "/", 37 system libraries "/usr/lib/", 99 the system temporary folder.
// A folder that cannot be found gives the system temporary folder (38: "/usr/share/").
std::string GetSpecialFolder(int folderId);
// The same into folder; false when the folder could not be found and the fallback was given.
bool LookUpSpecialFolder(int folderId, std::string& folder);
// The folder that holds the shipped data: share/vantor/ beside an installed program, the
// source tree's data/ when run from the build tree, else the configured install folder.
std::string ShippedDataDir();
// The same for a program in the given folder: its prefix's share/vantor/ when that exists, else the source
// tree's data/ for a program inside the build tree, else the configured install folder.
std::string ShippedDataDirFor(const std::string& programDir);
// The per-user configuration root: $XDG_CONFIG_HOME (default ~/.config/).
std::string UserConfigHome();

// Expands a leading macro "<windisk>", "<appdata>", "<tempdir>", "<base>" or "<configdir>";
// an unknown macro is dropped, a path without a leading "<" stays as it is.
std::string ExpandFolderMacros(const std::string& path);
