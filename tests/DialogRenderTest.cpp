// "vantor render dialog": wrong command lines, the shell's size round a frame at three scales, the settings
// dialog's tabs and controls (in the settings' language), the about box, the progress window before and
// after Abort, the PNG, and the user's files left as they were.
#include "SettingsFixture.h"

#include "app/cli/MapCommands.h"
#include "foundation/IniStore.h"
#include "foundation/Registry.h"
#include "foundation/Utilities.h"
#include "settings/Settings.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Runs the render command against a copy of the shipped languages, zones and vantor.ini in the
// fixture's data folder, and captures what the command prints.
class DialogRenderTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        // copy_file with default options fails when the target exists, so the fixture's data
        // folder must start without vantor.ini.
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
        // The user's data folder is the test's.
        RegistryKey key;
        ASSERT_TRUE(key.OpenKey("software\\Qor\\vantor", true));
        // A failed ASSERT here stops SetUp, and gtest then does not run the test body.
        ASSERT_TRUE(key.WriteString("directory", data));
    }
    void TearDown() override {
        // The command sets the global UiScale for --scale; resetting it here keeps a failed test
        // from leaving its scale behind for later tests.
        UiScale = 1.0;
        SettingsFixture::TearDown();
    }
    int Render(std::vector<std::string> args) {
        // Every call goes through the dialog subcommand, so the cases list only what follows it.
        args.insert(args.begin(), "dialog");
        // Both streams are emptied first, so each call's output and errors are read on their own.
        out.str(""), err.str("");
        return RunRenderCommand(args, out, err);
    }
    QJsonObject Json(const std::vector<std::string>& args) {
        // A non-zero status fails the test and shows the command's errors; parsing still runs, and
        // output that is not JSON gives an empty object.
        EXPECT_EQ(Render(args), 0) << err.str();
        return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    }
    static QJsonObject Control(const QJsonObject& json, const char* name) {
        // A control that is not there gives an empty object, whose fields read as 0, false or an
        // empty string.
        return json["controls"].toObject()[name].toObject();
    }
    std::ostringstream out, err;
};

} // namespace

TEST_F(DialogRenderTest, WrongCommandLinesGiveStatusTwo) {
    // Each line is wrong in one way: no dialog, the name window, a missing, empty or malformed
    // frame, no output or both outputs chosen, a picture type other than PNG, another dialog's
    // option, values out of range, or two dialog names.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"window", "--json"},
        {"shell", "--json"},                    // no frame
        {"shell", "--frame", "0x10", "--json"}, // an empty frame
        {"shell", "--frame", "300", "--json"},  // not WxH
        {"shell", "--frame", "300x200"},        // neither a file nor --json
        {"shell", "--frame", "300x200", "-o", "a.png", "--json"},
        {"about", "-o", "about.jpg"},            // PNG only
        {"about", "--frame", "10x10", "--json"}, // another dialog's option
        {"options", "--tab", "5", "--json"},
        {"progress", "--percent", "101", "--json"},
        {"progress", "--stages", "-1", "--json"},
        {"shell", "--frame", "300x200", "--scale", "9", "--json"},
        {"about", "options", "--json"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Render(args), 2) << testing::PrintToString(args);
        // Status 2 always comes with the usage text on the error stream.
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
}

TEST_F(DialogRenderTest, TheShellSizesItselfRoundTheFrameAtEachScale) {
    const struct {
        const char* scale;
        int width, height, strip;
    } cases[] = {{"1", 304, 235, 31}, {"1.5", 454, 350, 46}, {"2", 604, 466, 62}};
    for (const auto& c : cases) {
        const QJsonObject json = Json({"shell", "--frame", "300x200", "--scale", c.scale, "--json"});
        EXPECT_EQ(json["width"].toInt(), c.width) << c.scale;
        EXPECT_EQ(json["height"].toInt(), c.height) << c.scale;
        const QJsonObject container = Control(json, "Container");
        // The container sits 2 pixels in from each edge, which is where the 4 taken from the width
        // and height comes from.
        EXPECT_EQ(container["x"].toInt(), 2);
        EXPECT_EQ(container["y"].toInt(), 2);
        EXPECT_EQ(container["w"].toInt(), c.width - 4) << c.scale;
        EXPECT_EQ(container["h"].toInt(), c.height - c.strip - 4) << c.scale;
        const QJsonObject ok = Control(json, "OKBut");
        EXPECT_TRUE(ok["visible"].toBool());
        EXPECT_EQ(ok["text"].toString(), "OK");
        // The container ends at height - strip - 2 (235 - 31 - 2 = 202 at scale 1), so the OK
        // button starts in the strip below it.
        EXPECT_GE(ok["y"].toInt(), c.height - c.strip - 2) << c.scale;
        // The right-hand button stays hidden when no handler is set for it.
        EXPECT_FALSE(Control(json, "rightBut")["visible"].toBool());
        EXPECT_EQ(Control(json, "HelpBut")["text"].toString(), "Contents");
        EXPECT_EQ(Control(json, "Frame")["w"].toInt(), c.width - 4) << c.scale;
    }
    // The command itself restores the global scale after the last render at 2, before TearDown's
    // reset runs.
    EXPECT_EQ(UiScale, 1.0); // put back
}

TEST_F(DialogRenderTest, TheSettingsDialogShowsItsTabsInTheSettingsLanguage) {
    QJsonObject json = Json({"options", "--json"});
    QJsonArray tabs = json["tabs"].toArray();
    // At least four tabs are expected; tab 0 is the one shown when --tab is not given.
    ASSERT_GE(tabs.size(), 4);
    EXPECT_EQ(tabs[0].toObject()["number"].toInt(), 0);
    EXPECT_TRUE(tabs[0].toObject()["active"].toBool());
    const QString english = tabs[0].toObject()["text"].toString();
    EXPECT_FALSE(english.isEmpty());
    EXPECT_TRUE(Control(json, "CheckBox1")["visible"].toBool());
    EXPECT_FALSE(Control(json, "CancelBut")["visible"].toBool());
    // Tab 0's controls start below its tab, whose bottom is its y plus its h.
    EXPECT_GE(Control(json, "CheckBox1")["y"].toInt(),
              tabs[0].toObject()["y"].toInt() + tabs[0].toObject()["h"].toInt());

    json = Json({"options", "--tab", "2", "--json"});
    tabs = json["tabs"].toArray();
    // Exactly the tab numbered 2 is active, and tab 0's controls are then hidden.
    for (const QJsonValue tab : tabs)
        EXPECT_EQ(tab.toObject()["active"].toBool(), tab.toObject()["number"].toInt() == 2);
    EXPECT_FALSE(Control(json, "CheckBox1")["visible"].toBool());

    // The language is set in the user's ini before the snapshot, so the comparison after rendering
    // shows that the render changed no file.
    IniWriteString(data + "vantor.ini", DefaultSection, "language", "German.ini");
    const auto german = settings_test::SnapshotOf(data);
    json = Json({"options", "--json"});
    EXPECT_NE(json["tabs"].toArray()[0].toObject()["text"].toString(), english);
    EXPECT_EQ(settings_test::SnapshotOf(data), german); // read only
}

TEST_F(DialogRenderTest, AboutBoxAndProgressWindow) {
    const QJsonObject about = Json({"about", "--json"});
    EXPECT_TRUE(Control(about, "Label7")["text"].toString().startsWith("Version"));
    EXPECT_TRUE(Control(about, "Button1")["visible"].toBool());

    const QJsonObject plain = Json({"progress", "--json"});
    EXPECT_FALSE(Control(plain, "subProgress1")["visible"].toBool());
    EXPECT_FALSE(Control(plain, "Subtitle")["visible"].toBool());
    const QJsonObject staged = Json({"progress", "--stages", "3", "--percent", "40", "--json"});
    EXPECT_TRUE(Control(staged, "subProgress1")["visible"].toBool());
    EXPECT_TRUE(Control(staged, "Subtitle")["text"].toString().startsWith("Stage 1"));
    EXPECT_EQ(Control(staged, "subProgress1")["tag"].toInt(), 40);
    // The overall bar spreads over all stages: (0 + 0.40) / 3 = 13.3 %, shown as 13 for the first
    // of three stages at 40 %.
    EXPECT_EQ(Control(staged, "Progress1")["tag"].toInt(), 13); // the first of three stages, 40 % done
    // Aborted: the window says it is closing and hides its bars; a later stage shows nothing again.
    const QJsonObject aborted = Json({"progress", "--stages", "3", "--percent", "40", "--aborted", "--json"});
    EXPECT_EQ(Control(aborted, "Title")["text"].toString(), "Closing process...");
    // The subtitle keeps its text even though it is hidden.
    EXPECT_EQ(Control(aborted, "Subtitle")["text"], Control(staged, "Subtitle")["text"]);
    for (const char* name : {"Subtitle", "Progress1", "subProgress1", "AbortButton"})
        EXPECT_FALSE(Control(aborted, name)["visible"].toBool()) << name;
}

TEST_F(DialogRenderTest, WritesThePictureOfTheDialog) {
    const std::string file = Path("shell.png");
    ASSERT_EQ(Render({"shell", "--frame", "300x200", "-o", file}), 0) << err.str();
    const QImage picture(QString::fromStdString(file));
    // The picture has the size the JSON reports at scale 1.
    EXPECT_EQ(picture.size(), QSize(304, 235));
    // A folder that does not exist gives status 1, a run failure rather than a usage error, with
    // the command's prefix on the error stream.
    ASSERT_EQ(Render({"shell", "--frame", "300x200", "-o", Path("no-folder/shell.png")}), 1);
    EXPECT_NE(err.str().find("vantor render:"), std::string::npos);
}
