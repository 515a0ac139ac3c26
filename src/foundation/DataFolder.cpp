// The user's data folder: where it is, its first-start copy of the shipped data, and the start-up task that
// uses the same key of the registry stand-in.
#include "foundation/DataFolder.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"
#include "foundation/Messages.h"
#include "foundation/Registry.h"
#include "foundation/Utilities.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>

std::string DataDir;

namespace {

// The key of the registry stand-in that FindDataDir opens and RemoveStaleShortcuts uses.
std::unique_ptr<RegistryKey> dataDirKey;

bool IsAbsolute(const std::string& name) {
    return !name.empty() && name.front() == '/';
}

// The list, in the user's folder, of the shipped files already offered to it (one relative name a line):
// a later version's new files (a new language, say) are copied once, and a file the user deleted stays
// deleted.
constexpr const char* OfferedListName = ".shipped-files";

std::set<std::string> ReadOfferedList(const std::string& folder) {
    std::set<std::string> names;
    std::ifstream in(folder + OfferedListName);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

// Copies every file of the source tree that the target lacks and that was not offered before; false when
// a folder or a file could not be made. The list of offered files is written only when it grew.
bool CopyMissingFiles(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!ForceFolders(target)) return false;
    std::set<std::string> offered = ReadOfferedList(target);
    bool grew = false;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = it->path().lexically_relative(source).string();
        const std::string destination = target + relative;
        if (it->is_directory(error)) {
            if (!ForceFolders(destination)) return false;
        } else if (it->is_regular_file(error) && !offered.count(relative)) {
            if (!fs::exists(destination, error) && !CopyFileAtomic(it->path().string(), destination))
                return false;
            offered.insert(relative);
            grew = true;
        }
    }
    if (error) return false;
    if (!grew) return true;
    std::string list;
    for (const std::string& name : offered) list += name + "\n";
    return WriteFileAtomic(target + OfferedListName, list);
}

} // namespace

namespace {
bool firstStartCopied = false;
} // namespace

bool FirstStartCopied() {
    return firstStartCopied;
}

std::string FindDataDir() {
    return FindDataDir(ProgramName, ShippedDataDir());
}

std::string FindDataDir(const std::string& programName, const std::string& shippedFolder) {
    dataDirKey = std::make_unique<RegistryKey>();
    const bool open = dataDirKey->OpenKey("software\\Qor\\" + programName, true);
    const std::string recorded = open ? dataDirKey->ReadString("directory") : std::string();
    if (!recorded.empty() && FolderExists(recorded)) {
        DataDir = WithTrailingSlash(recorded);
        // Files this version ships that the folder has never been offered (a new language, say).
        const std::string shipped = WithTrailingSlash(shippedFolder);
        if (DataDir != shipped && FolderExists(shipped)) CopyMissingFiles(shipped, DataDir);
        return {};
    }
    // A recorded folder that is gone (deleted, or on a drive that is not there) is told once and replaced
    // as on a first start.
    static bool toldMissing = false;
    const bool missing = !recorded.empty();
    // First start: the user's own copy of the shipped data.
    const std::string shipped = WithTrailingSlash(shippedFolder);
    const std::string appData = GetSpecialFolder(26);
    const std::string userFolder = appData.empty() ? std::string() : appData + "Qor/" + programName + "/";
    if (userFolder.empty() || userFolder == shipped || !CopyMissingFiles(shipped, userFolder)) {
        DataDir = shipped;
    } else {
        if (open) dataDirKey->WriteString("directory", userFolder);
        DataDir = userFolder;
        firstStartCopied = true;
    }
    if (!missing || toldMissing) return {};
    toldMissing = true;
    return "The data folder " + recorded + " does not exist; the data folder now is " + DataDir;
}

void ReleaseDataDirKey() {
    dataDirKey.reset();
}

std::string ResolveDataName(const std::string& name) {
    if (name.empty() || IsAbsolute(name)) return name;
    return DataDir + name;
}

void RemoveStaleShortcuts(const std::string& shortcutName) {
    RegistryKey* key = dataDirKey && dataDirKey->IsOpen() ? dataDirKey.get() : nullptr;
    if (key != nullptr && key->ReadString(shortcutName) == "checked") return;
    const std::string startup = GetSpecialFolder(7);
    if (!startup.empty()) {
        for (const std::string& name : {shortcutName, std::string(LegacyShortcutName)}) {
            const std::string shortcut = startup + name + ".desktop";
            if (FileExistsNotNone(shortcut)) DeleteFileReport(shortcut);
        }
    }
    if (key != nullptr) key->WriteString(shortcutName, "checked");
}

std::string StartupShortcutFile(const std::string& shortcutName) {
    // Without a configuration folder the start-up folder would fall back to the temporary folder.
    if (UserConfigHome().empty() || shortcutName.empty()) return {};
    return GetSpecialFolder(7) + shortcutName + ".desktop";
}

bool StartupShortcutExists(const std::string& shortcutName) {
    return FileExistsNotNone(StartupShortcutFile(shortcutName));
}

namespace {

// One argument of a desktop entry's Exec line: in double quotes, with '"', '`', '$' and '\' escaped by a
// backslash, and '%' doubled (a lone '%' would be a field code).
std::string QuotedExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// A desktop entry's string value: line breaks and backslashes escaped.
std::string DesktopEntryValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

std::string StartupShortcutText(const std::string& programFile) {
    // The Exec value is itself a string value, so its escapes are escaped once more.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vantor\n"
           "Comment=The sun and the moon over the world, started with the desktop session\n"
           "Exec=" +
           DesktopEntryValue(QuotedExecArgument(programFile)) +
           "\n"
           "Icon=vantor\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string SetStartupShortcut(const std::string& shortcutName, const std::string& programFile, bool on) {
    const std::string file = StartupShortcutFile(shortcutName);
    if (file.empty()) return "There is no start-up folder for " + shortcutName + ".desktop";
    if (!on) {
        if (FileExistsNotNone(file) && std::remove(file.c_str()) != 0) return "Delete file failed: " + file;
        return {};
    }
    if (!ForceFolders(FolderOf(file)) || !WriteFileAtomic(file, StartupShortcutText(programFile)))
        return "Write file failed: " + file;
    return {};
}
