// Whole-file reading by lines and atomic whole-file writing and copying.
#include "foundation/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file-creation mask, read once (umask can only be read by setting it).
mode_t CreationMask() {
    static const mode_t mask = [] {
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

bool WriteAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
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
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(fileName.c_str(), resolved) != nullptr) return resolved;
    }
    return fileName;
}

// Opens a new temporary file beside the target; gives its descriptor and name, or -1.
int CreateBeside(const std::string& target, std::string& tempName) {
    tempName = target + ".XXXXXX";
    std::vector<char> pattern(tempName.begin(), tempName.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) tempName.assign(pattern.data());
    return fd;
}

// Finishes a temporary file: permissions, flush to disk, close, rename over the target.
bool CommitBeside(int fd, const std::string& tempName, const std::string& target, mode_t mode) {
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tempName.c_str());
    return ok;
}

} // namespace

bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines, std::size_t maxLineLength) {
    lines.clear();
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string line;
    bool lineOpen = false; // some byte of the current line was seen
    bool afterCr = false;  // the previous byte ended a line with CR
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (count == 0) break;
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
            if (line.size() < maxLineLength) line.push_back(c);
        }
    }
    if (lineOpen) lines.push_back(std::move(line));
    ::close(fd);
    return true;
}

bool WriteFileAtomic(const std::string& fileName, std::string_view contents) {
    if (fileName.empty()) return false;
    const std::string target = ResolvedTarget(fileName);
    mode_t mode = 0666 & ~CreationMask();
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return false;
        mode = info.st_mode & 07777;
    }
    std::string tempName;
    const int fd = CreateBeside(target, tempName);
    if (fd < 0) return false;
    if (!WriteAll(fd, contents.data(), contents.size())) {
        ::close(fd);
        ::unlink(tempName.c_str());
        return false;
    }
    return CommitBeside(fd, tempName, target, mode);
}

bool CopyFileAtomic(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty()) return false;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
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
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ok = ::futimens(out, times) == 0;
    }
    if (!ok) {
        ::close(out);
        ::unlink(tempName.c_str());
        return false;
    }
    return CommitBeside(out, tempName, resolved, info.st_mode & 07777);
}
