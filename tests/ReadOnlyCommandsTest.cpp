// The commands that only read leave the user's files alone: after a first start, running each of them changes
// no file of the data folder nor the registry stand-in (names, sizes, bytes, times and inodes compared).
#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// What a file's state is made of: its size, a hash of its bytes, its modification time and its inode (a file
// written beside and renamed over the old one gets a new inode even within the clock's resolution).
struct FileState {
    std::uintmax_t size = 0;
    QByteArray hash;
    long long modifiedNs = 0;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};

using FolderState = std::map<std::string, FileState>;

FolderState StateOf(const std::string& folder) {
    FolderState state;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::string path = it->path().string();
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) continue;
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        state[path] = {static_cast<std::uintmax_t>(info.st_size),
                       QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
                       info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec, info.st_ino};
    }
    return state;
}

// The files that differ between two states, for the failure message.
std::string Changes(const FolderState& before, const FolderState& after) {
    std::string text;
    for (const auto& [path, state] : after)
        if (!before.count(path))
            text += "  new " + path + "\n";
        else if (!(before.at(path) == state))
            text += "  changed " + path + "\n";
    for (const auto& [path, state] : before)
        if (!after.count(path)) text += "  removed " + path + "\n";
    return text;
}

class ReadOnlyCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir home;

    std::string Path(const std::string& name) const { return home.path().toStdString() + "/" + name; }

    // Runs the program with this test's own home and XDG folders; gives its exit status.
    int Run(const QStringList& args, QByteArray* output = nullptr) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(VANTOR_BINARY, args);
        if (!process.waitForFinished(120000)) return -1;
        if (output != nullptr) *output = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(ReadOnlyCommandsTest, NoCommandThatOnlyReadsWritesTheUsersFiles) {
    ASSERT_TRUE(home.isValid());
    // The first start copies the shipped data into the user's folder and records it: the one allowed write.
    ASSERT_EQ(Run({"info", "--place", "1", "--at", "2026-03-20T14:46Z"}), 0);
    const std::string data = Path("data/Qor/vantor/"), registry = Path("config/Qor/registry.ini");
    ASSERT_TRUE(fs::exists(data + "vantor.ini"));
    ASSERT_TRUE(fs::exists(registry));

    const std::string emf = Path("out.emf");
    const std::vector<QStringList> commands = {
        {"info", "--lat", "51.5", "--lon", "-0.12", "--at", "2026-03-20T14:46Z"},
        {"info", "--place", "1", "--json"},
        {"info", "--place", "Reykjavik", "--at", "2026-06-21T15:00Z"}, // not the current place
        {"info", "--place", "2", "--language", "German", "--json"},
        {"time", "--zone", "CET", "--at", "2026-07-01T12:00Z"},
        {"zones", "--json"},
        {"zone", "--lat", "48.85", "--lon", "2.35"},
        {"render", "map", "--size", "240", "-o", QString::fromStdString(Path("out.png"))},
        {"render", "map", "--size", "240", "-o", QString::fromStdString(emf)},
        {"emf", "dump", QString::fromStdString(emf)},
        {"emf", "dump", QString::fromStdString(data + "zonemap.emf")},
        {"settings", "list", "--json"},
        {"settings", "get", "font"},
        {"about", "--json"},
        {"sunpath", "--place", "Sydney", "--json"},
        {"render", "sunpath", "--size", "390", "-o", QString::fromStdString(Path("sun.png"))},
        {"tide", "--place", "1", "--point", "0,0", "--json"},
        {"render", "tide", "--place", "1", "--size", "240", "-o", QString::fromStdString(Path("tide.png"))},
        {"calendar", "--place", "1", "--notes", QString::fromStdString(data + "notes.ini"), "--json"},
        {"render", "calendar-year", "--size", "297", "-o", QString::fromStdString(Path("year.png"))},
        {"render", "dialog", "options", "--tab", "2", "--json"},
        {"render", "dialog", "options", "-o", QString::fromStdString(Path("options.png"))},
        {"render", "dialog", "about", "--json"},
        {"places", "--json"},
        {"find-place", "Paris", "--json"},
        {"angle", "-33.925", "--json"},
        {"render", "places", "--size", "480", "-o", QString::fromStdString(Path("places.png"))},
    };
    for (const QStringList& args : commands) {
        const std::string line = args.join(' ').toStdString();
        const FolderState before = StateOf(data);
        const FolderState registryBefore = StateOf(Path("config/"));
        QByteArray output;
        EXPECT_EQ(Run(args, &output), 0) << line;
        EXPECT_FALSE(output.isEmpty() && args[0] != "render") << line;
        const FolderState after = StateOf(data);
        EXPECT_TRUE(after == before) << line << " wrote the data folder:\n" << Changes(before, after);
        const FolderState registryAfter = StateOf(Path("config/"));
        EXPECT_TRUE(registryAfter == registryBefore) << line << " wrote the registry stand-in:\n"
                                                     << Changes(registryBefore, registryAfter);
    }
}

} // namespace
