// The program's environment: its folders and the special folders, the operating-system code,
// messages to the user, the registry stand-in, the Tos object, and the file operations with
// their reports. Paths use "/" and every folder path handed out ends with "/".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QFont;

// ---------------------------------------------------------------- messages to the user

// Shows a text to the user with a caption. The interface installs a message box; until then
// (command line, tests) the text goes to standard error. An empty handler restores that.
using AppMessageHandler = std::function<void(const std::string& text, const std::string& caption)>;
void SetAppMessageHandler(AppMessageHandler handler);
// The one way failures are shown: the caption is "Qor". Called by the interface and the commands; a
// model hands its problems to its caller instead (a result, or a ProblemSink).
void ShowAppMessage(const std::string& text);
void ShowMessageWithCaption(const std::string& text, const std::string& caption);
// Where a model tells its caller a problem it met while it goes on (a file read in part, a write that
// failed): the caller shows it, the window in a message box, a command on standard error. Empty: untold.
using ProblemSink = std::function<void(const std::string& message)>;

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
// Logical screen resolution in dots per inch: the primary screen's, 100 when there is none.
int ScreenDpi();
// Character set number for interface fonts, from the user's language: Greek 161, Russian 204,
// Arabic (Egypt) 178, any other 0.
int UiCharset();
// The default small font: "Arial", 11 pixels high, normal weight.
QFont DefaultSmallFont();

// The operating-system code; on this system always 90 ("anything else"): none of the old
// family's workarounds apply, and translucency is available.
int OsVersion();

// The special folders by their numbers:
//   26 application data: $XDG_DATA_HOME (default ~/.local/share/)
//    7 start-up programs: $XDG_CONFIG_HOME/autostart/ (default ~/.config/autostart/)
//   38 program files: the parent of the shipped data folder
//   36 system root "/", 37 system libraries "/usr/lib/", 99 the system temporary folder.
// A folder that cannot be found gives the system temporary folder (38: "/usr/share/").
std::string GetSpecialFolder(int folderId);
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

// ---------------------------------------------------------------- files and folders

// False for "" and for the literal "none", else whether the file exists (folders are not files).
bool FileExistsNotNone(const std::string& name);
bool FolderExists(const std::string& path);
// Creates the folder and every missing parent; false for an empty path or a failed creation.
bool ForceFolders(const std::string& path);
// An absolute path whose file exists or whose folder part is an existing folder.
bool PathUsable(const std::string& path);
// Deletes an existing file; a failure shows "Delete file failed: " + name. False when the file
// does not exist or cannot be deleted.
bool DeleteFileReport(const std::string& name);
// Makes a file plainly readable and writable by its owner (the archive attribute alone).
void SetArchiveOnly(const std::string& name);

// Low-level file handles; -1 means failure.
int FileOpenRead(const std::string& name);
int FileCreate(const std::string& name); // creates or truncates
int FileOpenReadWrite(const std::string& name);
std::int64_t FileRead(int handle, void* buffer, std::int64_t count); // bytes read, -1 on failure
bool FileWrite(int handle, const void* buffer, std::int64_t count);
bool FileSeek(int handle, std::int64_t position);
std::int64_t FilePosition(int handle);
std::int64_t FileSize(int handle); // keeps the position
void FileClose(int handle);

// ---------------------------------------------------------------- registry stand-in

// The per-user registry: an INI file, one section per key path, one key per value.
std::string RegistryFileName(); // UserConfigHome() + "Qor/registry.ini"

class RegistryKey {
public:
    explicit RegistryKey(std::string fileName = RegistryFileName());
    // Opens the key; a missing key opens only with canCreate (it is written with its first value).
    bool OpenKey(const std::string& keyPath, bool canCreate);
    void CloseKey();
    bool IsOpen() const { return open; }
    const std::string& CurrentPath() const { return path; }
    bool ValueExists(const std::string& name) const;
    std::string ReadString(const std::string& name) const; // empty when missing or closed
    bool WriteString(const std::string& name, const std::string& value);

private:
    std::string fileName;
    std::string path;
    bool open = false;
};

// ---------------------------------------------------------------- Tos

// The environment of the product, created once by InitOS.
class Tos {
public:
    explicit Tos(const std::string& name);

    std::string SystemTempDir;        // folder 99
    std::string AppDataDir;           // folder 26
    std::string WindowsDir;           // folder 36
    std::string SystemDir;            // folder 37
    std::string ProgramFilesDir;      // folder 38
    std::unique_ptr<RegistryKey> Key; // "Software\Qor\" + name, or none
    int OsVersion = 90;
    std::string ProgramDir;
    std::string TempDataDir; // application data + "Qor/" + name + "/Temporary data/", else ProgramDir
    std::string ConfigDir;   // application data + "Qor/" + name + "/Configuration/", else ProgramDir
    // What failed while it was made ("InitOS: Location of directories failed", "InitOS: Registry check
    // failed"), empty when nothing did; the one who made it shows it.
    std::string Problem;

    // Deletes a file; true when it does not exist. A failure is shown when report is on.
    bool DeleteFileReport(const std::string& name, bool report) const;
    // Copies a file onto a target in an existing folder, when there is room for it.
    bool GuardedCopyFile(const std::string& source, const std::string& target) const;
};

// Creates the one Tos on the first call; later calls give it back whatever name they pass.
Tos& InitOS(const std::string& name);
// Frees the Tos at program end (and closes its registry key); a later InitOS creates it afresh.
void ReleaseOS();
