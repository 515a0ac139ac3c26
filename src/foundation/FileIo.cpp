// Whole-file reading by lines and atomic whole-file writing and copying.
#include "foundation/FileIo.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file-creation mask, read once (umask can only be read by setting it).
mode_t CreationMask() {
    // umask can only be read by replacing it, so 022 is set for a moment and the old mask put
    // back. The static runs this once per process, so a later umask change by the program is not
    // seen here.
    static const mode_t mask = [] {
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

bool WriteAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        // A short write advances data and count, and the loop continues with the rest; an
        // interrupted write is retried.
        const ssize_t done = ::write(fd, data, count);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// The file a write really goes to: the target of a symbolic link, else the name itself.
std::string ResolvedTarget(const std::string& fileName) {
    struct stat info {};
    // lstat makes only a name that is itself a link get resolved. When realpath fails, as for a
    // dangling link, the name itself is used, and the later rename replaces the link.
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(fileName.c_str(), resolved) != nullptr) return resolved;
    }
    return fileName;
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The start of the temporary names of one target: "." + a mark of the target's own name + ".".
std::string TemporaryPrefix(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // The hash covers only the last path component, so the mark is eight hex digits whatever the
    // name's length. ".%08x." is ten characters and fits the 16-byte buffer with its terminating
    // null.
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    char mark[16];
    std::snprintf(mark, sizeof mark, ".%08x.", static_cast<unsigned>(hash));
    return mark;
}

// Removes the temporaries of the target that a process which no longer runs left behind (it was
// killed between creating and renaming). A temporary of a running process is left alone.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = FolderPart(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
        // The rest is "<process>.vt" + six letters.
        char* end = nullptr;
        // The process number must follow the prefix directly. The rest must start with ".vt" and
        // be exactly nine characters, matching the six letters mkostemp fills in, so other files
        // sharing the prefix are skipped.
        const long pid = std::strtol(name + prefix.size(), &end, 10);
        if (end == name + prefix.size() || pid <= 0 || std::strncmp(end, ".vt", 3) != 0 ||
            std::strlen(end) != 9)
            continue;
        // Signal 0 only tests the process. Success, or an error other than ESRCH (such as EPERM
        // for another user's process), means it may still run, so only ESRCH lets the file go.
        if (pid == self || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + name;
        struct stat info {};
        // lstat keeps a link from being followed. Only a regular file owned by the real user is
        // unlinked.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Opens a new temporary file beside the target; gives its descriptor and name, or -1.
int CreateBeside(const std::string& target, std::string& tempName, bool sweepStale = true) {
    if (sweepStale) RemoveStaleTemporaries(target);
    // mkostemp replaces the six trailing X's and creates the file exclusively with mode 0600, so
    // an existing name is never opened. It edits the name in place, hence the writable copy.
    tempName = FolderPart(target) + TemporaryPrefix(target) + std::to_string(::getpid()) + ".vtXXXXXX";
    std::vector<char> pattern(tempName.begin(), tempName.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) tempName.assign(pattern.data());
    return fd;
}

// Finishes a temporary file: permissions, flush to disk, close, rename over the target.
bool CommitBeside(int fd, const std::string& tempName, const std::string& target, mode_t mode) {
    // Each step runs even if an earlier one failed, so the descriptor is always closed. The rename
    // happens only when chmod, fsync and close all succeeded; on any failure the temporary is
    // removed and the target is untouched.
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tempName.c_str());
    return ok;
}

} // namespace

int OpenRegularFile(const std::string& fileName, FileCheck& check, std::uint64_t maxBytes,
                    std::uint64_t* size) {
    // Missing is the reason given for every failure that finds no other one.
    check = FileCheck::Missing;
    // Without O_NONBLOCK opening a pipe waits for a writer; the type is known only after the open.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        struct stat info {};
        // When the open fails, a stat that finds a non-regular entry reports NotRegular instead of
        // Missing.
        if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) check = FileCheck::NotRegular;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        check = FileCheck::NotRegular;
        ::close(fd);
        return -1;
    }
    // The limit is judged on the size at open. The default maxBytes, the largest uint64, lets any
    // size through.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        check = FileCheck::TooLarge;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size != nullptr) *size = static_cast<std::uint64_t>(info.st_size);
    check = FileCheck::Ok;
    return fd;
}

bool ReadWholeFile(const std::string& fileName, std::string& contents, std::uint64_t maxBytes,
                   FileCheck* check) {
    contents.clear();
    FileCheck result = FileCheck::Ok;
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(fileName, result, maxBytes, &size);
    if (check != nullptr) *check = result;
    if (fd < 0) return false;
    // The buffer is sized from the size at open and then cut to the bytes actually read, so a file
    // that shrinks leaves no zero tail. A read error also ends the loop, and the bytes read so far
    // are still returned with true.
    contents.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // A file that grows while it is read is read up to its size at the start.
    while (done < contents.size()) {
        const ssize_t count = ::read(fd, contents.data() + done, contents.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
    }
    contents.resize(done);
    ::close(fd);
    return true;
}

bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines, std::size_t maxLineLength,
                   std::uint64_t maxFileBytes, FileCheck* check) {
    lines.clear();
    FileCheck result = FileCheck::Ok;
    const int fd = OpenRegularFile(fileName, result, maxFileBytes);
    if (check != nullptr) *check = result;
    if (fd < 0) return false;
    std::string line;
    bool lineOpen = false; // some byte of the current line was seen
    bool afterCr = false;  // the previous byte ended a line with CR
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            // A read error ends reading with the lines found so far and still gives true.
            break;
        }
        if (count == 0) break;
        // Example: "a\r\nb\rc\n\n" gives "a", "b", "c" and "". The LF after a CR is swallowed,
        // each other LF or CR ends a line even when the line is empty, and afterCr carries across
        // buffer boundaries.
        for (ssize_t i = 0; i < count; ++i) {
            const char c = buffer[i];
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = false;
            if (c == '\n' || c == '\r') {
                lines.push_back(std::move(line));
                line.clear();
                lineOpen = false;
                afterCr = c == '\r';
                continue;
            }
            lineOpen = true;
            // Bytes past maxLineLength are dropped but still mark the line open, so an overlong
            // line is still reported once, cut short.
            if (line.size() < maxLineLength) line.push_back(c);
        }
    }
    // Only a last line that has bytes and no ending is added, so a file ending in a line break
    // gets no extra empty line.
    if (lineOpen) lines.push_back(std::move(line));
    ::close(fd);
    return true;
}

bool WriteFileAtomic(const std::string& fileName, std::string_view contents, AtomicLinks links) {
    if (fileName.empty()) return false;
    const std::string target = links == AtomicLinks::Follow ? ResolvedTarget(fileName) : fileName;
    // A new target gets 0666 less the creation mask; with a mask of 022 that is 0644.
    mode_t mode = 0666 & ~CreationMask();
    struct stat info {};
    // With Follow the stat goes through links, so any non-regular result is refused. With Replace,
    // lstat sees a link itself, which is allowed and replaced by a new file with the default mode.
    // A name that does not exist is simply created.
    if ((links == AtomicLinks::Follow ? ::stat(target.c_str(), &info) : ::lstat(target.c_str(), &info)) ==
        0) {
        if (S_ISREG(info.st_mode))
            mode = info.st_mode & 07777;
        else if (links == AtomicLinks::Follow || !S_ISLNK(info.st_mode))
            return false;
    }
    std::string tempName;
    const int fd = CreateBeside(target, tempName);
    if (fd < 0) return false;
    // On a failed write the temporary is closed and removed, leaving the target as it was.
    if (!WriteAll(fd, contents.data(), contents.size())) {
        ::close(fd);
        ::unlink(tempName.c_str());
        return false;
    }
    return CommitBeside(fd, tempName, target, mode);
}

bool CopyFileAtomic(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty()) return false;
    FileCheck check = FileCheck::Ok;
    const int in = OpenRegularFile(source, check);
    if (in < 0) return false;
    struct stat info {};
    if (::fstat(in, &info) != 0) {
        ::close(in);
        return false;
    }
    // Only the target is resolved; the source has already passed OpenRegularFile's regular-file
    // check.
    const std::string resolved = ResolvedTarget(target);
    std::string tempName;
    const int out = CreateBeside(resolved, tempName);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (count == 0) break;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(count))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok) {
        // Access and modification times are set on the temporary before the rename, so the target
        // carries them as soon as it appears.
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ok = ::futimens(out, times) == 0;
    }
    if (!ok) {
        ::close(out);
        ::unlink(tempName.c_str());
        return false;
    }
    // The permission bits come from the source's fstat, the first twelve bits only.
    return CommitBeside(out, tempName, resolved, info.st_mode & 07777);
}

AtomicFile::AtomicFile(const std::string& targetName, bool sweepStale) : target(targetName) {
    // The default mode is set before any early return. For an empty target, a name ending in "/",
    // or a non-regular, non-link entry, fd stays -1 and IsOpen gives false.
    mode_ = 0666 & ~CreationMask();
    struct stat info {};
    if (target.empty() || target.back() == '/') return;
    if (::lstat(target.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode))
            mode_ = info.st_mode & 07777;
        else if (!S_ISLNK(info.st_mode))
            return; // a folder, pipe or device is never replaced
    }
    fd = CreateBeside(target, temporary, sweepStale);
    if (fd < 0) temporary.clear();
}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Write(std::string_view bytes) {
    return fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
}

bool AtomicFile::Commit() {
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode_)) == 0;
    // With Durable false the fsync is skipped, so the data may not yet be on disk when the rename
    // is done.
    if (Durable) ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // fd and temporary are reset whatever the outcome, so the destructor's Discard does nothing
    // after a Commit and removes nothing by the old temporary name.
    fd = -1;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    temporary.clear();
    return ok;
}

void AtomicFile::Discard() {
    // A second call, or a call after Commit, does nothing, since fd is then -1 and temporary
    // empty.
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
}
