// The user's data folder: where it is, its first-start copy of the shipped data, and the start-up task that
// uses the same key of the registry stand-in.
#include "foundation/DataFolder.h"

#include "foundation/Environment.h"
#include "foundation/FileIo.h"
#include "foundation/Utilities.h"

#include <filesystem>
#include <memory>
#include <system_error>

std::string DataDir;

namespace {

// The key of the registry stand-in that FindDataDir opens and RemoveStaleShortcuts uses.
std::unique_ptr<RegistryKey> dataDirKey;

bool IsAbsolute(const std::string& name) {
    return !name.empty() && name.front() == '/';
}

// Copies every file of the source tree that the target lacks; false when a folder or a file could not be
// made.
bool CopyMissingFiles(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!ForceFolders(target)) return false;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(source);
        const std::string destination = target + relative.string();
        if (it->is_directory(error)) {
            if (!ForceFolders(destination)) return false;
        } else if (it->is_regular_file(error) && !fs::exists(destination, error)) {
            if (!CopyFileAtomic(it->path().string(), destination)) return false;
        }
    }
    return !error;
}

} // namespace

bool FirstStartCopied = false;

void FindDataDir() {
    FindDataDir(ProgramName, ShippedDataDir());
}

void FindDataDir(const std::string& programName, const std::string& shippedFolder) {
    dataDirKey = std::make_unique<RegistryKey>();
    const bool open = dataDirKey->OpenKey("software\\Qor\\" + programName, true);
    const std::string recorded = open ? dataDirKey->ReadString("directory") : std::string();
    if (!recorded.empty() && FolderExists(recorded)) {
        DataDir = WithTrailingSlash(recorded);
        return;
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
        FirstStartCopied = true;
    }
    if (missing && !toldMissing)
        ShowAppMessage("The data folder " + recorded + " does not exist; the data folder now is " + DataDir);
    toldMissing = toldMissing || missing;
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
