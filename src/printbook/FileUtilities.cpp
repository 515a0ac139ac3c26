// File and folder operations shared by the editors, the about box and the book reader: listing
// files and folders, emptying a folder tree, copying when newer, file dates and sizes.
#include "printbook/FileUtilities.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"
#include "foundation/Utilities.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>

namespace {

// The names in a folder, "." and ".." left out, in the order of their lower-case forms.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* handle = ::opendir(folder.c_str());
    if (handle == nullptr) return names;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(handle);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerCase(a);
        const std::string lb = LowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

// Wildcard match ("*" any run, "?" any one character) of lower-case texts.
bool WildcardMatch(const char* name, const char* pattern) {
    const char* starName = nullptr;
    const char* starPattern = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

// A name matches a pattern as on systems with file-name extensions: letter case does not
// matter, and a pattern ending in ".*" also matches names without a dot ("*.*" matches all).
bool NameMatches(const std::string& name, const std::string& pattern) {
    const std::string lowerName = LowerCase(name);
    const std::string lowerPattern = LowerCase(pattern);
    if (WildcardMatch(lowerName.c_str(), lowerPattern.c_str())) return true;
    if (lowerPattern.size() >= 2 && lowerPattern.compare(lowerPattern.size() - 2, 2, ".*") == 0 &&
        lowerName.find('.') == std::string::npos)
        return WildcardMatch(lowerName.c_str(), lowerPattern.substr(0, lowerPattern.size() - 2).c_str());
    return false;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Days from 1 January 1970 to the civil date (proleptic Gregorian calendar).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

// The file's modification time in local time; false for a missing file.
bool FileLocalTime(const std::string& name, std::tm& local) {
    const int handle = FileOpenRead(name);
    if (handle < 0) return false;
    struct stat info {};
    const bool ok = ::fstat(handle, &info) == 0;
    FileClose(handle);
    const std::time_t seconds = info.st_mtim.tv_sec;
    return ok && ::localtime_r(&seconds, &local) != nullptr;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

} // namespace

void SetArchiveAttribute(const std::string& name) {
    if (FileExistsNotNone(name)) SetArchiveOnly(name);
}

bool ListFiles(const std::string& folder, const std::string& base, const std::string& extensions,
               bool namesOnly, std::vector<std::string>& list) {
    list.clear();
    const std::string dir = WithTrailingSlash(folder);
    const std::vector<std::string> entries = FolderEntries(dir);
    std::string rest = extensions;
    while (!rest.empty()) {
        const std::string pattern = base + "." + TakeCsvField(rest);
        for (const std::string& name : entries) {
            if (name.empty() || name.front() == '.' || !NameMatches(name, pattern) ||
                !IsRegularFile(dir + name))
                continue;
            list.push_back(namesOnly ? name : dir + name);
        }
    }
    return !list.empty();
}

bool ListFilesFull(const std::string& folder, const std::string& extensions, std::vector<std::string>& list) {
    return ListFiles(folder, "*", extensions, false, list);
}

bool ListFileNames(const std::string& folder, const std::string& extensions, std::vector<std::string>& list) {
    return ListFiles(folder, "*", extensions, true, list);
}

std::string FirstFileWithExtension(const std::string& folder, const std::string& extension) {
    const std::string dir = WithTrailingSlash(folder);
    for (const std::string& name : FolderEntries(dir))
        if (NameMatches(name, "*." + extension)) return dir + name;
    return {};
}

bool ListSubfolders(const std::string& folder, std::vector<std::string>& list, bool fullPaths) {
    list.clear();
    const std::string dir = WithTrailingSlash(folder);
    for (const std::string& name : FolderEntries(dir)) {
        if (name.front() == '.' || !IsRealFolder(dir + name)) continue;
        list.push_back(fullPaths ? dir + name : name);
    }
    return !list.empty();
}

void EmptyFolder(const std::string& folder) {
    const std::string dir = WithTrailingSlash(folder);
    if (!PathUsable(dir + "x.x")) return;
    std::vector<std::string> names;
    ListSubfolders(dir, names, false);
    for (const std::string& name : names) {
        EmptyFolder(dir + name);
        ::rmdir((dir + name).c_str());
    }
    // Every other entry: files, and links (which are removed, not followed).
    for (const std::string& name : FolderEntries(dir)) {
        const std::string path = dir + name;
        if (IsRealFolder(path)) continue;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            ::unlink(path.c_str());
            continue;
        }
        if (FileExistsNotNone(path)) DeleteFileReport(path);
    }
}

double FileDateSerial(const std::string& name) {
    std::tm local{};
    if (!FileLocalTime(name, local)) return 0;
    const long long days = DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                                         static_cast<unsigned>(local.tm_mday)) -
                           DaysFromCivil(1899, 12, 30);
    return static_cast<double>(days) + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

std::string FileDateText(const std::string& name, int kind) {
    std::tm local{};
    if (!FileExistsNotNone(name) || !FileLocalTime(name, local)) return {};
    const QLocale locale = QLocale::system();
    const int month = local.tm_mon + 1;
    const std::string day = std::to_string(local.tm_mday);
    const std::string year = std::to_string(local.tm_year + 1900);
    switch (kind) {
    case 0: {
        const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
        std::string minutes = std::to_string(local.tm_min);
        if (minutes.size() < 2) minutes.insert(minutes.begin(), '0');
        return std::to_string(hour) + ":" + minutes + (local.tm_hour < 12 ? " am " : " pm ") + day + " " +
               locale.monthName(month, QLocale::ShortFormat).toStdString() + " " + year;
    }
    case 1:
        return day + " " + locale.monthName(month, QLocale::ShortFormat).toStdString() + " " + year;
    case 2:
        return day + " " + locale.monthName(month, QLocale::LongFormat).toStdString() + " " + year;
    default:
        return {};
    }
}

std::int64_t FileSizeOf(const std::string& name) {
    if (!FileExistsNotNone(name)) return 0;
    const int handle = FileOpenRead(name);
    if (handle < 0) return 0;
    const std::int64_t size = FileSize(handle);
    FileClose(handle);
    return size < 0 ? 0 : size;
}

// 1. The source must exist. 2. A file is never copied onto itself (names compared in lower
// case). 3. The target's folder, macros expanded, is taken from the program folder when it is
// relative. 4. So is the source. 5. The target folder is created and must be usable.
// 6. A missing target is copied at once; 7. an existing one only when the source is newer, and
// it is then marked archive. The copy keeps the source's modification time.
bool CopyIfNewer(const std::string& source, const std::string& target) {
    if (!FileExistsNotNone(source)) return false;
    if (LowerCase(source) == LowerCase(target)) return false;
    std::string folder = ExpandFolderMacros(FolderOf(target));
    if (!IsAbsolute(folder)) folder = ProgramDir() + folder;
    folder = WithTrailingSlash(folder);
    const std::string to = folder + NameOf(target);
    std::string from = ExpandFolderMacros(source);
    if (!IsAbsolute(from)) from = ProgramDir() + from;
    ForceFolders(folder);
    if (!PathUsable(folder + "x.x")) return false;
    if (!FileExistsNotNone(to)) {
        CopyFileAtomic(from, to);
        return true;
    }
    if (FileDateSerial(from) <= FileDateSerial(to)) return false;
    DeleteFileReport(to);
    CopyFileAtomic(from, to);
    SetArchiveAttribute(to);
    return true;
}
