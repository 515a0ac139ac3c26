// The program's folders: the library layer (program folder, "tempdir.txt"), the special folders, the
// shipped data and the per-user configuration, and the folder macros.
#include "foundation/Folders.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Utilities.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include <QDir>

namespace {

struct LibraryState {
    bool started = false;
    std::string programDir;
    std::string libTempDir;
    std::string libConfigDir;
};

LibraryState library;

std::string RunningProgramPath() {
    std::vector<char> buffer(4096);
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
    if (value == nullptr || value[0] != '/') return {};
    return WithTrailingSlash(value);
}

std::string HomeFolder() {
    std::string home = AbsoluteFolderFromEnvironment("HOME");
    if (!home.empty()) return home;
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
    return home.empty() ? std::string() : home + underHome;
}

// A folder named by "tempdir.txt" is used when it exists or can be created.
bool MakeUsable(const std::string& folder) {
    if (!PathUsable(folder + "/x.x")) ForceFolders(folder);
    return FolderExists(folder);
}

// Reads "tempdir.txt" of the program folder into the library state.
void ReadTempDirFile(LibraryState& state) {
    std::vector<std::string> lines;
    if (!ReadFileLines(state.programDir + "tempdir.txt", lines, 4096) || lines.empty()) return;
    const std::string tempDir = WithoutTrailingSlash(ExpandFolderMacros(lines[0]));
    // A folder that cannot be made leaves the defaults in place.
    if (!MakeUsable(tempDir)) return;
    state.libTempDir = WithTrailingSlash(tempDir);
    const std::string configDir = lines.size() < 2 ? FolderOf(tempDir) + "config" : lines[1];
    if (MakeUsable(configDir)) state.libConfigDir = WithTrailingSlash(configDir);
}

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
    library = LibraryState{};
    library.started = true;
    library.programDir = WithTrailingSlash(programDir);
    library.libConfigDir = library.programDir;
    ReadTempDirFile(library);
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
    if (folder.empty()) {
        folder = folderId == 38 ? std::string("/usr/share/") : SystemTempFolder();
        return false;
    }
    folder = WithTrailingSlash(folder);
    return true;
}

std::string GetSpecialFolder(int folderId) {
    std::string folder;
    LookUpSpecialFolder(folderId, folder);
    return folder;
}

std::string ShippedDataDir() {
    return ShippedDataDirFor(ProgramDir());
}

std::string ShippedDataDirFor(const std::string& programDir) {
    namespace fs = std::filesystem;
    const std::string besideProgram = fs::path(programDir + "../share/vantor/").lexically_normal().string();
    if (FolderExists(besideProgram)) return WithTrailingSlash(besideProgram);
    // The source tree's data serves only the programs of its own build tree: an installed program whose
    // data is missing must not quietly read whatever source tree it was built from.
    std::error_code programError, buildError;
    const fs::path program = fs::weakly_canonical(programDir, programError);
    const fs::path buildTree = fs::weakly_canonical(VANTOR_BUILD_DIR, buildError);
    const bool inBuildTree =
        !programError && !buildError && !buildTree.empty() &&
        WithTrailingSlash(program.string()).starts_with(WithTrailingSlash(buildTree.string()));
    if (inBuildTree && FolderExists(VANTOR_SOURCE_DATA_DIR)) return WithTrailingSlash(VANTOR_SOURCE_DATA_DIR);
    return WithTrailingSlash(VANTOR_INSTALL_DATA_DIR);
}

std::string UserConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", ".config/");
}

std::string ExpandFolderMacros(const std::string& path) {
    if (path.empty() || path.front() != '<') return path;
    const std::size_t close = path.find('>');
    if (close == std::string::npos) return path;
    const std::string macro = LowerCase(path.substr(1, close - 1));
    const std::string rest = path.substr(close + 1);
    const bool restIsRooted = !rest.empty() && rest.front() == '/';
    // The folders of the first three macros are joined without their trailing "/".
    const auto joined = [&](const std::string& folder) {
        const std::string bare = WithoutTrailingSlash(folder);
        return restIsRooted ? bare + rest : bare + "/" + rest;
    };
    if (macro == "windisk")
        return restIsRooted ? rest : joined(GetSpecialFolder(36)); // no drive letters here
    if (macro == "appdata") return joined(GetSpecialFolder(26));
    if (macro == "tempdir") return joined(SystemTempFolder());
    if (macro == "base") return ProgramDir() + rest;
    if (macro == "configdir") return LibConfigDir() + rest;
    return rest;
}
