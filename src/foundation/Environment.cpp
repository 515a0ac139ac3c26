// The program's environment: its folders and the special folders, the operating-system code,
// messages to the user, the registry stand-in, the Tos object, and the file operations with
// their reports.
#include "foundation/Environment.h"

#include "foundation/FileIo.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

// ---------------------------------------------------------------- messages to the user

namespace {
// The installed handler; while it is empty, ShowMessageWithCaption writes to standard error
// instead.
AppMessageHandler messageHandler;
} // namespace

// Moving an empty function in brings back the standard error output.
void SetAppMessageHandler(AppMessageHandler handler) {
    messageHandler = std::move(handler);
}

void ShowMessageWithCaption(const std::string& text, const std::string& caption) {
    if (messageHandler) {
        messageHandler(text, caption);
        return;
    }
    // Without a handler each message is one line "caption: text" on standard error.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void ShowAppMessage(const std::string& text) {
    ShowMessageWithCaption(text, "Qor");
}

// ---------------------------------------------------------------- library layer

namespace {

// Everything the library layer works out at start; StartLibraryLayer replaces it whole, and
// Library starts the layer lazily while started is still false.
struct LibraryState {
    bool started = false;
    std::string programDir;
    std::string libTempDir;
    std::string libConfigDir;
    int uiCharset = 0;
};

LibraryState library;

// Drops a single trailing "/" only; "/" itself becomes empty, which ForceFolders and
// ExpandFolderMacros treat as the root.
std::string WithoutTrailingSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

std::string RunningProgramPath() {
    std::vector<char> buffer(4096);
    // readlink does not end its result with a zero byte, so its length is used; a length equal to
    // the buffer size may be cut off and is refused. The fallback is the current folder plus
    // "program", so that FolderOf still yields the current folder as the program folder.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length > 0 && static_cast<std::size_t>(length) < buffer.size())
        return std::string(buffer.data(), static_cast<std::size_t>(length));
    std::error_code error;
    return WithTrailingSlash(std::filesystem::current_path(error).string()) + "program";
}

std::string SystemTempFolder() {
    return WithTrailingSlash(QDir::tempPath().toStdString());
}

// An environment variable that names an absolute folder, else empty.
std::string AbsoluteFolderFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // A relative value is ignored like a missing one, so HOME=relative falls through to the
    // password database.
    if (value == nullptr || value[0] != '/') return {};
    return WithTrailingSlash(value);
}

std::string HomeFolder() {
    std::string home = AbsoluteFolderFromEnvironment("HOME");
    if (!home.empty()) return home;
    // When HOME is unset or relative, the real user's home from the password database is used,
    // again only when absolute.
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/')
        return WithTrailingSlash(user->pw_dir);
    return {};
}

// The XDG folder named by the variable, else home + fallback; empty when neither is known.
std::string XdgFolder(const char* variable, const char* underHome) {
    std::string folder = AbsoluteFolderFromEnvironment(variable);
    if (!folder.empty()) return folder;
    const std::string home = HomeFolder();
    // Example: XDG_DATA_HOME unset and HOME "/home/a" give "/home/a/" + ".local/share/" =
    // "/home/a/.local/share/"; with no home at all the result is empty, which LookUpSpecialFolder
    // turns into its fallback.
    return home.empty() ? std::string() : home + underHome;
}

// Always fills folder; the result only says whether the real folder was found. Tos uses that flag,
// GetSpecialFolder drops it.
bool LookUpSpecialFolder(int folderId, std::string& folder) {
    switch (folderId) {
    case 26:
        folder = XdgFolder("XDG_DATA_HOME", ".local/share/");
        break;
    case 7: {
        const std::string config = UserConfigHome();
        folder = config.empty() ? std::string() : config + "autostart/";
        break;
    }
    case 38:
        // The folder above the shipped data: "/opt/v/share/vantor/" gives "/opt/v/share/".
        folder = FolderOf(WithoutTrailingSlash(ShippedDataDir()));
        break;
    case 36:
        folder.assign(1, '/');
        break;
    case 37:
        folder.assign("/usr/lib/");
        break;
    case 99:
        folder = SystemTempFolder();
        break;
    default:
        folder.clear();
        break;
    }
    // Unknown ids land here too, so a number outside the six gives the system temporary folder and
    // false.
    if (folder.empty()) {
        folder = folderId == 38 ? std::string("/usr/share/") : SystemTempFolder();
        return false;
    }
    folder = WithTrailingSlash(folder);
    return true;
}

int CharsetOfLocale(const QLocale& locale) {
    // Language and territory must both match: Greek in Cyprus or Russian in Ukraine gives 0.
    if (locale.language() == QLocale::Greek && locale.territory() == QLocale::Greece) return 161;
    if (locale.language() == QLocale::Russian && locale.territory() == QLocale::Russia) return 204;
    if (locale.language() == QLocale::Arabic && locale.territory() == QLocale::Egypt) return 178;
    return 0;
}

// A folder named by "tempdir.txt" is used when it exists or can be created.
bool MakeUsable(const std::string& folder) {
    // PathUsable of a name inside the folder is true exactly when the folder exists, so
    // ForceFolders runs only for a missing folder; the result says whether it exists afterwards.
    if (!PathUsable(folder + "/x.x")) ForceFolders(folder);
    return FolderExists(folder);
}

// Reads "tempdir.txt" of the program folder into the library state.
void ReadTempDirFile(LibraryState& state) {
    std::vector<std::string> lines;
    // Only the first two lines count; a missing, empty or unreadable file keeps the defaults set
    // by StartLibraryLayer.
    if (!ReadFileLines(state.programDir + "tempdir.txt", lines, 4096) || lines.empty()) return;
    // The first line may start with a macro such as "<appdata>"; a "<configdir>" macro here still
    // sees ProgramDir, because LibConfigDir has not been replaced yet.
    const std::string tempDir = WithoutTrailingSlash(ExpandFolderMacros(lines[0]));
    // A folder that cannot be made leaves the defaults in place.
    if (!MakeUsable(tempDir)) return;
    state.libTempDir = WithTrailingSlash(tempDir);
    // With one line the configuration folder is a sibling named "config": "/data/tmp" gives
    // "/data/config". A second line is used as written, without macro expansion.
    const std::string configDir = lines.size() < 2 ? FolderOf(tempDir) + "config" : lines[1];
    // A configuration folder that cannot be made leaves LibConfigDir at ProgramDir while the
    // temporary folder stays redirected.
    if (MakeUsable(configDir)) state.libConfigDir = WithTrailingSlash(configDir);
}

// Every accessor goes through here, so the layer starts for the running program on first use.
LibraryState& Library() {
    if (!library.started) StartLibraryLayer();
    return library;
}

} // namespace

std::string ProgramDirOf(const std::string& programPath) {
    return FolderOf(programPath);
}

void StartLibraryLayer() {
    StartLibraryLayer(ProgramDirOf(RunningProgramPath()));
}

void StartLibraryLayer(const std::string& programDir) {
    // Resetting first drops a temporary or configuration folder left from an earlier start for
    // another program folder.
    library = LibraryState{};
    // Set before ReadTempDirFile: the macros expanded there call ProgramDir and LibConfigDir,
    // which then read this state instead of starting the layer again.
    library.started = true;
    library.programDir = WithTrailingSlash(programDir);
    // The default configuration folder; ReadTempDirFile may replace it.
    library.libConfigDir = library.programDir;
    ReadTempDirFile(library);
    // Read once per start; a later change of the system locale is not seen until StartLibraryLayer
    // runs again.
    library.uiCharset = CharsetOfLocale(QLocale::system());
}

const std::string& ProgramDir() {
    return Library().programDir;
}
const std::string& LibTempDir() {
    return Library().libTempDir;
}
const std::string& LibConfigDir() {
    return Library().libConfigDir;
}

std::string LibraryTempFolder() {
    const std::string& redirected = LibTempDir();
    return redirected.empty() ? SystemTempFolder() : redirected;
}

int ScreenDpi() {
    // Without a GUI application (command line, tests) there are no screens to ask, so 100 is
    // given, as with no primary screen.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 100;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Rounded to the nearest whole number: 95.6 logical dots per inch give 96.
    return screen == nullptr ? 100 : static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
}

int UiCharset() {
    return Library().uiCharset;
}

QFont DefaultSmallFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

int OsVersion() {
    return 90;
}

std::string GetSpecialFolder(int folderId) {
    std::string folder;
    // The found flag is dropped, so callers get the fallback folder with no sign that it is one.
    LookUpSpecialFolder(folderId, folder);
    return folder;
}

std::string ShippedDataDir() {
    return ShippedDataDirFor(ProgramDir());
}

std::string ShippedDataDirFor(const std::string& programDir) {
    namespace fs = std::filesystem;
    // lexically_normal folds the "..": a program folder "/opt/v/bin/" gives
    // "/opt/v/share/vantor/".
    const std::string besideProgram = fs::path(programDir + "../share/vantor/").lexically_normal().string();
    if (FolderExists(besideProgram)) return WithTrailingSlash(besideProgram);
    // The source tree's data serves only the programs of its own build tree: an installed program whose
    // data is missing must not quietly read whatever source tree it was built from.
    std::error_code programError, buildError;
    const fs::path program = fs::weakly_canonical(programDir, programError);
    const fs::path buildTree = fs::weakly_canonical(VANTOR_BUILD_DIR, buildError);
    // Both paths get a trailing "/" before comparing, so a program in "/src/build2" does not count
    // as inside "/src/build".
    const bool inBuildTree =
        !programError && !buildError && !buildTree.empty() &&
        WithTrailingSlash(program.string()).starts_with(WithTrailingSlash(buildTree.string()));
    if (inBuildTree && FolderExists(VANTOR_SOURCE_DATA_DIR)) return WithTrailingSlash(VANTOR_SOURCE_DATA_DIR);
    // Given without checking that this folder exists.
    return WithTrailingSlash(VANTOR_INSTALL_DATA_DIR);
}

std::string UserConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", ".config/");
}

std::string ExpandFolderMacros(const std::string& path) {
    // Only a macro at the very start is recognised; "a/<base>" stays as it is, and so does "<base"
    // without ">".
    if (path.empty() || path.front() != '<') return path;
    const std::size_t close = path.find('>');
    if (close == std::string::npos) return path;
    // Compared in lower case, so "<AppData>" and "<appdata>" are the same macro.
    const std::string macro = LowerCase(path.substr(1, close - 1));
    const std::string rest = path.substr(close + 1);
    const bool restIsRooted = !rest.empty() && rest.front() == '/';
    // The folders of the first three macros are joined without their trailing "/".
    const auto joined = [&](const std::string& folder) {
        const std::string bare = WithoutTrailingSlash(folder);
        // Example: folder "/home/a/.local/share/" with rest "x/y" gives
        // "/home/a/.local/share/x/y"; rest "/x" gives "/home/a/.local/share/x".
        return restIsRooted ? bare + rest : bare + "/" + rest;
    };
    // The root adds nothing to a rooted rest, so "<windisk>/etc" gives "/etc"; "<windisk>etc" also
    // gives "/etc" through joined, since the bare root is empty.
    if (macro == "windisk")
        return restIsRooted ? rest : joined(GetSpecialFolder(36)); // no drive letters here
    if (macro == "appdata") return joined(GetSpecialFolder(26));
    if (macro == "tempdir") return joined(SystemTempFolder());
    // ProgramDir and LibConfigDir already end with "/", so rest is appended directly.
    if (macro == "base") return ProgramDir() + rest;
    if (macro == "configdir") return LibConfigDir() + rest;
    // An unknown macro is dropped with its brackets: "<foo>bar" gives "bar".
    return rest;
}

// ---------------------------------------------------------------- files and folders

bool FileExistsNotNone(const std::string& name) {
    // The literal name "none" is never treated as a file, even when a file of that name exists.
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
    // An empty folder after dropping the slash means the path was "/".
    if (folder.empty() || FolderExists(folder)) return true; // the root, or there already
    const std::string parent = FolderOf(folder);
    // Recursion climbs to the first existing folder and creates downwards; parent != folder stops
    // it when FolderOf cannot shorten the path.
    if (!parent.empty() && parent != folder && !ForceFolders(parent)) return false;
    // EEXIST with an existing folder counts as success, so another process creating the folder at
    // the same moment is no failure; a file of that name still fails.
    return ::mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && FolderExists(folder));
}

bool PathUsable(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    // The file need not exist: "/tmp/new.txt" is usable while "/tmp" exists; relative paths never
    // are.
    return FileExistsNotNone(path) || FolderExists(WithoutTrailingSlash(FolderOf(path)));
}

bool DeleteFileReport(const std::string& name) {
    // A missing file gives false without a message, whereas Tos::DeleteFileReport counts it as
    // done.
    if (!FileExistsNotNone(name)) return false;
    if (::unlink(name.c_str()) == 0) return true;
    ShowAppMessage("Delete file failed: " + name);
    return false;
}

void SetArchiveOnly(const std::string& name) {
    // Only regular files change; the owner gains read and write, and every other permission bit is
    // kept.
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(name.c_str(), (info.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

int FileOpenRead(const std::string& name) {
    FileCheck check = FileCheck::Ok; // a pipe or a device is refused without waiting on it
    return OpenRegularFile(name, check);
}

int FileCreate(const std::string& name) {
    // O_CLOEXEC keeps the handle out of programs this one starts.
    return ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int FileOpenReadWrite(const std::string& name) {
    int handle = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    // A file that exists but cannot be opened for writing is first given owner read and write,
    // then tried once more; only a missing file is created.
    if (handle < 0 && FileExistsNotNone(name)) {
        SetArchiveOnly(name);
        handle = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    } else if (handle < 0) {
        handle = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    }
    // Put at the start explicitly, so callers read or write from the first byte.
    if (handle >= 0) ::lseek(handle, 0, SEEK_SET);
    return handle;
}

std::int64_t FileRead(int handle, void* buffer, std::int64_t count) {
    if (count < 0) return -1;
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t total = 0;
    // Loops because read may return fewer bytes than asked: asking 100 bytes of a file holding 40
    // gives 40 once the next read returns 0.
    while (total < count) {
        const ssize_t done = ::read(handle, bytes + total, static_cast<std::size_t>(count - total));
        // A read interrupted by a signal is retried, not reported.
        if (done < 0 && errno == EINTR) continue;
        // Bytes already read are kept: an error after 30 bytes gives 30, an error before any gives
        // -1.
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
        // A write of 0 bytes counts as failure so the loop cannot spin forever; bytes already
        // written stay in the file.
        if (done <= 0) return false;
        total += done;
    }
    return true;
}

bool FileSeek(int handle, std::int64_t position) {
    // Negative positions are refused before lseek sees them.
    return position >= 0 && ::lseek(handle, static_cast<off_t>(position), SEEK_SET) >= 0;
}

std::int64_t FilePosition(int handle) {
    return ::lseek(handle, 0, SEEK_CUR);
}

std::int64_t FileSize(int handle) {
    // Measured by seeking to the end and back to where it was; a handle that cannot seek gives -1.
    const off_t here = ::lseek(handle, 0, SEEK_CUR);
    if (here < 0) return -1;
    const off_t end = ::lseek(handle, 0, SEEK_END);
    ::lseek(handle, here, SEEK_SET);
    return end;
}

void FileClose(int handle) {
    // Negative handles from failed opens are ignored, so callers may close without checking.
    if (handle >= 0) ::close(handle);
}

// ---------------------------------------------------------------- registry stand-in

namespace {

// The registry file as its lines, each with its own line ending, so that everything this program does
// not touch (other programs' sections, comments, long values, lines without "=") is written back byte
// for byte. Sections and value names compare without regard to letter case; the first one answers.
class RegistryText {
public:
    // A missing file, or one failing for another reason, leaves the text empty and not refused, so
    // a later Set builds the file from nothing.
    explicit RegistryText(const std::string& fileName) {
        std::string bytes;
        FileCheck check = FileCheck::Ok;
        if (!ReadWholeFile(fileName, bytes, MaxIniFileBytes, &check)) {
            if (check == FileCheck::NotRegular || check == FileCheck::TooLarge) {
                refused = true;
                // Static, so a refused file is shown once per run however often it is read.
                static bool reported = false;
                if (!reported)
                    ShowAppMessage(fileName + (check == FileCheck::TooLarge
                                                   ? " is larger than 16 MB; it is not read"
                                                   : " is not a regular file; it is not read"));
                reported = true;
            }
            return;
        }
        std::size_t start = 0;
        while (start < bytes.size()) {
            // "\r\n" is one ending, a lone "\r" or "\n" one each: "a\r\nb\nc" splits into "a\r\n",
            // "b\n" and "c".
            std::size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = bytes.size();
            else
                end += bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
            lines.push_back(bytes.substr(start, end - start));
            start = end;
        }
    }

    // A file that is there but may not be read (a pipe, a device, too large) is never written.
    bool Refused() const { return refused; }

    // Index of the first header line of the section, or npos.
    std::size_t FindSection(const std::string& section) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string name;
            if (HeaderName(lines[i], name) && SameText(name, section)) return i;
        }
        return npos;
    }

    // Index of the value's line in the section at header, or npos.
    std::size_t FindValue(std::size_t header, const std::string& name, std::string* value = nullptr) const {
        // Scans until the next header; comments and lines without "=" are skipped.
        for (std::size_t i = header + 1; i < lines.size(); ++i) {
            std::string n, v;
            if (HeaderName(lines[i], n)) break;
            if (Entry(lines[i], n, v) && SameText(n, name)) {
                if (value != nullptr) *value = v;
                return i;
            }
        }
        return npos;
    }

    // Sets the value; false when the file holds it already.
    bool Set(const std::string& section, const std::string& name, const std::string& value) {
        const std::string entry = name + "=" + value;
        std::size_t header = FindSection(section);
        // A new section goes at the end of the file with the value as its only entry.
        if (header == npos) {
            // Without this, a last line lacking its ending would run into the new header.
            EndLastLine();
            lines.push_back("[" + section + "]\n");
            lines.push_back(entry + "\n");
            return true;
        }
        std::string old;
        const std::size_t at = FindValue(header, name, &old);
        if (at != npos) {
            // Returning false lets WriteString skip writing a file that would come out byte for
            // byte the same.
            if (old == value) return false;
            // The old line's ending is kept, so a line ending in "\r\n" keeps it.
            lines[at] = entry + Ending(lines[at]);
            return true;
        }
        // After the section's last entry (its trailing blank lines and comments stay after it).
        std::size_t after = header + 1;
        // Example: header at 0, entries at 1 and 2, a blank line at 3, the next header at 4: after
        // is 3, so the new entry goes before the blank line.
        for (std::size_t i = header + 1; i < lines.size(); ++i) {
            std::string n, v;
            if (HeaderName(lines[i], n)) break;
            if (Entry(lines[i], n, v)) after = i + 1;
        }
        // Inserting at the file's end needs the present last line to be ended first.
        if (after == lines.size()) EndLastLine();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), entry + "\n");
        return true;
    }

    std::string Bytes() const {
        std::string bytes;
        for (const std::string& line : lines) bytes += line;
        return bytes;
    }

private:
    static constexpr std::size_t npos = std::string::npos;

    static std::string Ending(const std::string& line) {
        const std::size_t end = line.find_first_of("\r\n");
        // A line without an ending, only possible as the file's last, gives "\n".
        return end == npos ? std::string("\n") : line.substr(end);
    }

    // The line without its ending and without the blanks and control characters round it.
    static std::string Content(const std::string& line) { return TrimControl(line); }

    static bool HeaderName(const std::string& line, std::string& name) {
        const std::string text = Content(line);
        if (text.empty() || text.front() != '[') return false;
        // A header missing its "]" still counts: "[Software\Qor" names "Software\Qor".
        name = text.size() >= 2 && text.back() == ']' ? text.substr(1, text.size() - 2) : text.substr(1);
        return true;
    }

    static bool Entry(const std::string& line, std::string& name, std::string& value) {
        const std::string text = Content(line);
        // Lines starting with ";" or "!" are comments; a "[" line is a header, never an entry.
        if (text.empty() || text.front() == ';' || text.front() == '!' || text.front() == '[') return false;
        const std::size_t equals = text.find('=');
        if (equals == npos) return false;
        // Only the whole line is trimmed, so blanks round "=" stay: "a = b" has the name "a " and
        // the value " b".
        name = text.substr(0, equals);
        value = text.substr(equals + 1);
        return true;
    }

    void EndLastLine() {
        if (!lines.empty() && lines.back().find_first_of("\r\n") == npos) lines.back() += '\n';
    }

    std::vector<std::string> lines;
    bool refused = false;
};

} // namespace

std::string RegistryFileName() {
    const std::string config = UserConfigHome();
    // An unknown configuration home gives an empty name, and every RegistryKey made with it fails
    // to open.
    return config.empty() ? std::string() : config + "Qor/registry.ini";
}

RegistryKey::RegistryKey(std::string fileName) : fileName(std::move(fileName)) {}

// Nothing is written on opening; for a missing section it only checks that the file could be
// written later. Each call here and below reads the file anew, so the key holds just its path.
bool RegistryKey::OpenKey(const std::string& keyPath, bool canCreate) {
    CloseKey();
    if (fileName.empty() || keyPath.empty()) return false;
    const RegistryText registry(fileName);
    if (registry.Refused()) return false;
    if (registry.FindSection(keyPath) == std::string::npos) {
        const std::string folder = FolderOf(fileName);
        // A new key opens only when the registry's folder exists or can be made and is writable.
        if (!canCreate || !ForceFolders(folder) || ::access(folder.c_str(), W_OK) != 0) return false;
        struct stat info {};
        if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    }
    path = keyPath;
    open = true;
    return true;
}

void RegistryKey::CloseKey() {
    open = false;
    path.clear();
}

bool RegistryKey::ValueExists(const std::string& name) const {
    if (!open) return false;
    const RegistryText registry(fileName);
    const std::size_t header = registry.FindSection(path);
    // Reading afresh means values written by other processes since OpenKey are seen.
    return header != std::string::npos && registry.FindValue(header, name) != std::string::npos;
}

std::string RegistryKey::ReadString(const std::string& name) const {
    if (!open) return {};
    const RegistryText registry(fileName);
    const std::size_t header = registry.FindSection(path);
    std::string value;
    // A missing section or value leaves value empty, the same as an empty stored value;
    // ValueExists tells them apart.
    if (header != std::string::npos) registry.FindValue(header, name, &value);
    return value;
}

bool RegistryKey::WriteString(const std::string& name, const std::string& value) {
    if (!open || name.empty()) return false;
    RegistryText registry(fileName);
    if (registry.Refused()) return false;
    // An unchanged value never touches the file; otherwise the result is that of WriteFileAtomic.
    if (!registry.Set(path, name, value)) return true; // unchanged: nothing to write
    return WriteFileAtomic(fileName, registry.Bytes());
}

// ---------------------------------------------------------------- Tos

namespace {

// Creates each missing folder of the path from the top down; stops at the first failure.
bool CreateFolderChain(const std::string& path) {
    const std::string folder = WithoutTrailingSlash(path);
    // Starting at 2 skips the root prefix "/"; for "/a/b" the prefixes "/a" and "/a/b" are tried,
    // in that order.
    for (std::size_t length = 2; length <= folder.size(); ++length) {
        if (length < folder.size() && folder[length] != '/') continue;
        const std::string prefix = folder.substr(0, length);
        if (!FolderExists(prefix) && ::mkdir(prefix.c_str(), 0777) != 0) return false;
    }
    return true;
}

// The one Tos of InitOS; ReleaseOS resets it.
std::unique_ptr<Tos> theOs;

} // namespace

Tos::Tos(const std::string& name) {
    OsVersion = ::OsVersion();
    ProgramDir = ::ProgramDir();
    TempDataDir = ProgramDir;
    ConfigDir = ProgramDir;
    // Each lookup runs before "&& found", so all five folders are filled even after one fails;
    // found stays true only when all five were found.
    bool found = LookUpSpecialFolder(99, SystemTempDir);
    found = LookUpSpecialFolder(26, AppDataDir) && found;
    found = LookUpSpecialFolder(36, WindowsDir) && found;
    found = LookUpSpecialFolder(37, SystemDir) && found;
    found = LookUpSpecialFolder(38, ProgramFilesDir) && found;
    std::string product = name;
    // A special folder not found means no registry key and no per-product folders: both folders
    // stay ProgramDir.
    if (!found) {
        Problem = "InitOS: Location of directories failed";
        product.clear();
    }
    if (product.empty()) return;

    auto key = std::make_unique<RegistryKey>();
    // "base directory" is set to the program folder on each start; WriteString skips the file when
    // it holds that value already.
    if (key->OpenKey("Software\\Qor\\" + product, true)) {
        // A failed write returns here, leaving Key empty and TempDataDir and ConfigDir at
        // ProgramDir.
        if (!key->WriteString("base directory", ProgramDir)) {
            Problem = "InitOS: Registry check failed";
            return;
        }
        // A key that cannot be opened leaves Key empty, but the per-product folders are still
        // made.
        Key = std::move(key);
    }
    // Example: AppDataDir "/home/a/.local/share/" and name "vantor" give
    // "/home/a/.local/share/Qor/vantor/Temporary data/".
    const std::string productDir = AppDataDir + "Qor/" + product + "/";
    TempDataDir = productDir + "Temporary data/";
    ConfigDir = productDir + "Configuration/";
    // Both fall back together, so one is never redirected while the other is not.
    if (!CreateFolderChain(TempDataDir) || !CreateFolderChain(ConfigDir)) {
        TempDataDir = ProgramDir;
        ConfigDir = ProgramDir;
    }
}

bool Tos::DeleteFileReport(const std::string& name, bool report) const {
    // A missing file counts as deleted, unlike the free DeleteFileReport.
    if (!FileExistsNotNone(name)) return true;
    if (::unlink(name.c_str()) == 0) return true;
    if (report) ShowAppMessage("Delete file failed: " + name);
    return false;
}

bool Tos::GuardedCopyFile(const std::string& source, const std::string& target) const {
    std::string targetFolder = FolderOf(target);
    if (targetFolder.empty()) targetFolder = "./";
    // Names are compared in lower case only, so "A.txt" onto "a.txt" is refused as a copy onto
    // itself.
    if (!FileExistsNotNone(source) || !FolderExists(targetFolder) || LowerCase(source) == LowerCase(target))
        return false;
    std::int64_t size = 0;
    const int handle = FileOpenRead(source);
    if (handle >= 0) {
        // An unreadable source leaves size 0 and a failed size gives -1; both skip the space check
        // below.
        size = FileSize(handle);
        FileClose(handle);
    }
    struct statvfs space {};
    if (::statvfs(targetFolder.c_str(), &space) == 0) {
        // Space free to unprivileged users: available blocks times fragment size, e.g. 1000 blocks
        // of 4096 bytes give 4096000 bytes, too few for a 5000000-byte file.
        const unsigned long long freeBytes =
            static_cast<unsigned long long>(space.f_bavail) * static_cast<unsigned long long>(space.f_frsize);
        // A file system reporting 0 free bytes is not taken as full; the copy is tried, and its
        // failure is shown.
        if (freeBytes != 0 && size > 0 && freeBytes < static_cast<unsigned long long>(size)) {
            ShowMessageWithCaption("Insufficent disk space", "New disk");
            return false;
        }
    }
    if (!CopyFileAtomic(source, target)) {
        ShowAppMessage("Copy file failed: " + source + " -> " + target);
        return false;
    }
    // Only the source's permissions are touched, and only after the copy succeeded.
    SetArchiveOnly(source);
    return true;
}

Tos& InitOS(const std::string& name) {
    // The name matters only on the first call: InitOS("a") then InitOS("b") gives the Tos made for
    // "a".
    if (!theOs) theOs = std::make_unique<Tos>(name);
    return *theOs;
}

void ReleaseOS() {
    // Destroying the Tos destroys its RegistryKey too; a later InitOS looks up every folder again.
    theOs.reset();
}
