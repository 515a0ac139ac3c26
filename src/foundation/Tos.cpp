// The product's environment (Tos), made once by InitOS: the operating-system code, the special folders,
// the product's registry key and data folders, and the file operations with their reports.
#include "foundation/Tos.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

int OsVersion() {
    return 90;
}

namespace {

// Creates each missing folder of the path from the top down; stops at the first failure.
bool CreateFolderChain(const std::string& path) {
    // Without a trailing slash, the last folder is reached when length equals the size.
    const std::string folder = WithoutTrailingSlash(path);
    // For "/a/b/" this makes "/a", then "/a/b"; starting at length 2 skips the root.
    for (std::size_t length = 2; length <= folder.size(); ++length) {
        if (length < folder.size() && folder[length] != '/') continue;
        const std::string prefix = folder.substr(0, length);
        if (!FolderExists(prefix) && ::mkdir(prefix.c_str(), 0777) != 0) return false;
    }
    return true;
}

// The one instance: InitOS creates it, ReleaseOS frees it.
std::unique_ptr<Tos> theOs;

} // namespace

Tos::Tos(const std::string& name) {
    OsVersion = ::OsVersion();
    ProgramDir = ::ProgramDir();
    // Both stay at ProgramDir when there is no product name or the product folders cannot be made.
    TempDataDir = ProgramDir;
    ConfigDir = ProgramDir;
    // "&& found" stands on the right, so every lookup runs even after one fails.
    bool found = LookUpSpecialFolder(99, SystemTempDir);
    found = LookUpSpecialFolder(26, AppDataDir) && found;
    found = LookUpSpecialFolder(36, WindowsDir) && found;
    found = LookUpSpecialFolder(37, SystemDir) && found;
    found = LookUpSpecialFolder(38, ProgramFilesDir) && found;
    std::string product = name;
    if (!found) {
        Problem = "InitOS: Location of directories failed";
        product.clear();
    }
    if (product.empty()) return;

    auto key = std::make_unique<RegistryKey>();
    // If the key cannot be opened, Key stays empty and the folders are still set up; a failed
    // write returns early, keeping ProgramDir for both folders.
    if (key->OpenKey("Software\\Qor\\" + product, true)) {
        if (!key->WriteString("base directory", ProgramDir)) {
            Problem = "InitOS: Registry check failed";
            return;
        }
        Key = std::move(key);
    }
    const std::string productDir = AppDataDir + "Qor/" + product + "/";
    TempDataDir = productDir + "Temporary data/";
    ConfigDir = productDir + "Configuration/";
    // Either failure sends both folders back to ProgramDir together.
    if (!CreateFolderChain(TempDataDir) || !CreateFolderChain(ConfigDir)) {
        TempDataDir = ProgramDir;
        ConfigDir = ProgramDir;
    }
}

bool Tos::DeleteFileReport(const std::string& name, bool report) const {
    if (!FileExistsNotNone(name)) return true;
    if (::unlink(name.c_str()) == 0) return true;
    if (report) ShowAppMessage("Delete file failed: " + name);
    return false;
}

bool Tos::GuardedCopyFile(const std::string& source, const std::string& target) const {
    std::string targetFolder = FolderOf(target);
    // A bare file name is copied into the current folder.
    if (targetFolder.empty()) targetFolder = "./";
    if (!FileExistsNotNone(source) || !FolderExists(targetFolder) || LowerCase(source) == LowerCase(target))
        return false;
    std::int64_t size = 0;
    const int handle = FileOpenRead(source);
    // When the source cannot be opened, size stays 0 and the space check is skipped.
    if (handle >= 0) {
        size = FileSize(handle);
        FileClose(handle);
    }
    struct statvfs space {};
    if (::statvfs(targetFolder.c_str(), &space) == 0) {
        const unsigned long long freeBytes =
            static_cast<unsigned long long>(space.f_bavail) * static_cast<unsigned long long>(space.f_frsize);
        // Free space of 0 is taken as unknown and allows the copy; with 1 MB free, a 2 MB file is
        // refused.
        if (freeBytes != 0 && size > 0 && freeBytes < static_cast<unsigned long long>(size)) {
            ShowMessageWithCaption("Insufficent disk space", "New disk");
            return false;
        }
    }
    if (!CopyFileAtomic(source, target)) {
        ShowAppMessage("Copy file failed: " + source + " -> " + target);
        return false;
    }
    // The source is marked only after the copy succeeded.
    SetArchiveOnly(source);
    return true;
}

Tos& InitOS(const std::string& name) {
    if (!theOs) theOs = std::make_unique<Tos>(name);
    return *theOs;
}

void ReleaseOS() {
    theOs.reset();
}
