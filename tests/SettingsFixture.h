// A test fixture for the settings, the location list and the settings holder: temporary XDG folders, a
// temporary DataDir, captured messages, and the process-wide values put back afterwards.
#pragma once

#include "TestSupport.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"
#include "settings/Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace settings_test {

inline std::string ReadText(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& fileName, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
    std::ofstream(fileName, std::ios::binary) << contents;
}

// Every regular file under a folder with its size and modification time, to show a folder was not written.
using FolderSnapshot = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
inline FolderSnapshot SnapshotOf(const std::string& folder) {
    FolderSnapshot snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            snapshot[entry.path().lexically_relative(folder).string()] = {entry.file_size(),
                                                                          entry.last_write_time()};
    return snapshot;
}

class SettingsFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SavedVariable savedData{"XDG_DATA_HOME"};
    SavedVariable savedConfig{"XDG_CONFIG_HOME"};
    std::vector<std::string> messages;
    std::string data; // DataDir of the test

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ::setenv("XDG_DATA_HOME", Path("xdg-data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", Path("xdg-config").c_str(), 1);
        std::filesystem::create_directories(Path("xdg-data"));
        std::filesystem::create_directories(Path("xdg-config"));
        SetAppMessageHandler(
            [this](const std::string& text, const std::string&) { messages.push_back(text); });
        data = Path("data/");
        std::filesystem::create_directories(data);
        DataDir = data;
        ResetValues();
    }

    void TearDown() override {
        SetAppMessageHandler({});
        ReleaseDataDirKey();
        ReleaseDictionary();
        ResetValues();
        DataDir.clear();
    }

    static void ResetValues() {
        FontName.clear();
        Version6 = AdvanceTime = false;
        AdvanceYears = AdvanceMonths = AdvanceDays = AdvanceHours = AdvanceMinutes = 0;
        SunShadow = 0;
        BackgroundColour = 0;
    }

    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // The shipped rule file and the reference and German languages in the test's DataDir.
    void CopyShippedLanguagesAndZones() const {
        namespace fs = std::filesystem;
        const std::string shipped = VANTOR_SOURCE_DATA_DIR;
        fs::create_directories(data + "languages");
        fs::copy_file(shipped + "timezone.ini", data + "timezone.ini", fs::copy_options::overwrite_existing);
        for (const char* name : {"UK English.ini", "German.ini"})
            fs::copy_file(shipped + "languages/" + name, data + "languages/" + name,
                          fs::copy_options::overwrite_existing);
    }
};

} // namespace settings_test
