// Files and folders on disk: existence checks, folder creation, deletion with its report, and the
// low-level file handles.
#include "foundation/FileHandles.h"

#include "foundation/FileIo.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExistsNotNone(const std::string& name) {
    // The literal "none" counts as no file, so a setting holding it is treated as absent. stat
    // follows symbolic links, so a link to a regular file counts and a dangling link does not.
    if (name.empty() || name == "none") return false;
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ForceFolders(const std::string& path) {
    if (path.empty()) return false;
    const std::string folder = WithoutTrailingSlash(path);
    if (folder.empty() || FolderExists(folder)) return true; // the root, or there already
    const std::string parent = FolderOf(folder);
    // Missing parents are made first, by recursion from the top down. The parent != folder test
    // stops the recursion when FolderOf gives back the same string.
    if (!parent.empty() && parent != folder && !ForceFolders(parent)) return false;
    // EEXIST with the folder now present means it appeared between the check and mkdir, which
    // counts as success. The 0777 mode is reduced by the process's creation mask.
    return ::mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && FolderExists(folder));
}

bool PathUsable(const std::string& path) {
    // Only absolute paths count. A name that does not exist yet passes when its folder exists, so
    // it can be created.
    if (path.empty() || path.front() != '/') return false;
    return FileExistsNotNone(path) || FolderExists(WithoutTrailingSlash(FolderOf(path)));
}

bool DeleteFileReport(const std::string& name) {
    if (!FileExistsNotNone(name)) return false;
    if (::unlink(name.c_str()) == 0) return true;
    ShowAppMessage("Delete file failed: " + name);
    return false;
}

void SetArchiveOnly(const std::string& name) {
    struct stat info {};
    // Owner read and write are added to the existing permission bits and nothing is taken away;
    // masking with 07777 strips the file-type bits. Folders and other non-regular entries are left
    // unchanged.
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(name.c_str(), (info.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

int FileOpenRead(const std::string& name) {
    FileCheck check = FileCheck::Ok; // a pipe or a device is refused without waiting on it
    return OpenRegularFile(name, check);
}

int FileCreate(const std::string& name) {
    return ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int FileOpenReadWrite(const std::string& name) {
    int handle = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    // An existing file that fails to open gets owner read and write added and one retry. A missing
    // name is created with 0666 less the creation mask, without truncation.
    if (handle < 0 && FileExistsNotNone(name)) {
        SetArchiveOnly(name);
        handle = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    } else if (handle < 0) {
        handle = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    }
    // Every handle given back starts at offset 0.
    if (handle >= 0) ::lseek(handle, 0, SEEK_SET);
    return handle;
}

std::int64_t FileRead(int handle, void* buffer, std::int64_t count) {
    if (count < 0) return -1;
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t total = 0;
    while (total < count) {
        const ssize_t done = ::read(handle, bytes + total, static_cast<std::size_t>(count - total));
        // Interrupted reads are retried. An error after some bytes gives those bytes, so -1 means
        // nothing was read. End of file stops early: asking for 100 bytes with 40 left gives 40.
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return total > 0 ? total : -1;
        if (done == 0) break;
        total += done;
    }
    return total;
}

bool FileWrite(int handle, const void* buffer, std::int64_t count) {
    if (count < 0) return false;
    const auto* bytes = static_cast<const char*>(buffer);
    std::int64_t total = 0;
    while (total < count) {
        const ssize_t done = ::write(handle, bytes + total, static_cast<std::size_t>(count - total));
        if (done < 0 && errno == EINTR) continue;
        // A write that makes no progress, or fails with anything but EINTR, ends the loop with
        // false instead of repeating.
        if (done <= 0) return false;
        total += done;
    }
    return true;
}

bool FileSeek(int handle, std::int64_t position) {
    // Negative positions are refused before lseek is called.
    return position >= 0 && ::lseek(handle, static_cast<off_t>(position), SEEK_SET) >= 0;
}

std::int64_t FilePosition(int handle) {
    return ::lseek(handle, 0, SEEK_CUR);
}

std::int64_t FileSize(int handle) {
    const off_t here = ::lseek(handle, 0, SEEK_CUR);
    if (here < 0) return -1;
    // Example: at offset 10 in a 500-byte file, the end gives 500 and the position is then set
    // back to 10.
    const off_t end = ::lseek(handle, 0, SEEK_END);
    ::lseek(handle, here, SEEK_SET);
    return end;
}

void FileClose(int handle) {
    // Negative handles, the failure value of the open functions, are ignored, so a failed open can
    // be closed without a check.
    if (handle >= 0) ::close(handle);
}
