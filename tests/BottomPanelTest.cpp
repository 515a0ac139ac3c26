// The main window's bottom panel: its layout, the choice between the sun and moon panel and the user's
// bottom picture (pictures, metafiles, web pages, texts; missing, damaged, unknown and oversized files), the
// general options' handlers, and "render bottom".
#include "SettingsFixture.h"

#include "ui/views/BottomPanel.h"
#include "app/cli/MapCommands.h"
#include "foundation/IniStore.h"
#include "graphics/MetafileRecorder.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <filesystem>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Each test builds its own settings holder and panel through Make; TearDown destroys the panel
// before the holder, since the panel was built from *setup.
class BottomPanelTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // Puts the shipped language and zone files into the test data folder before any holder
        // starts.
        CopyShippedLanguagesAndZones();
    }
    void TearDown() override {
        panel.reset();
        setup.reset();
        SettingsFixture::TearDown();
    }
    // A holder on a settings file with these keys, at a fixed instant, and its bottom panel.
    BottomPanel& Make(const std::string& keys) {
        // One location, London in zone UK at longitude 0 and latitude 51.5, is both the only and
        // the current one; the test's keys go into the [default] section before it.
        settings_test::WriteText(data + "vantor.ini",
                                 "[default]\nlocations=1\ncurrent=1\n" + keys +
                                     "\n[location 1]\nlabel=London\nzone=UK\nlong=0\nlat=51.5\n");
        setup = std::make_unique<Tsetup>();
        // The zone file is set before Start reads the settings.
        setup->SetZoneFile(data + "timezone.ini");
        setup->Start(data + "vantor.ini");
        // A fixed clock keeps every drawn value the same from run to run.
        setup->SetClock(UtcTime(2026, 1, 26, 12));
        setup->LocationFrame->ShowLocation(1);
        // The screen is given as 1920 by 1080 at scale 1, and status texts reach the test through
        // OnStatus.
        panel = std::make_unique<BottomPanel>(nullptr, *setup, PanelScreen{1920, 1080, 1});
        // Status texts are kept in order so a test can count them and read their words.
        panel->OnStatus = [this](const QString& text) { statuses.push_back(text.toStdString()); };
        panel->resize(1200, 250);
        panel->show();
        // Start is called after the panel has its 1200 by 250 size and is shown.
        panel->Start();
        return *panel;
    }
    std::unique_ptr<Tsetup> setup;
    std::unique_ptr<BottomPanel> panel;
    std::vector<std::string> statuses;
};

} // namespace

TEST_F(BottomPanelTest, LaysOutASquareClockTheTitleAndThePanelAtItsNaturalWidth) {
    BottomPanel& bottom = Make("");
    // The clock is a square as tall as the panel, 250 by 250 at the left; the sun and moon panel
    // keeps its natural width for that height against the right edge.
    EXPECT_EQ(bottom.Clock()->geometry(), QRect(0, 0, 250, 250));
    EXPECT_EQ(bottom.SunMoon()->geometry(), QRect(1200 - SunMoonNaturalWidth(250, PanelScreen{}), 0,
                                                  SunMoonNaturalWidth(250, PanelScreen{}), 250));
    EXPECT_EQ(bottom.Title()->geometry().left(), 250);
    // The title fills the gap exactly: its right edge plus 1 meets the panel's left edge.
    EXPECT_EQ(bottom.Title()->geometry().right() + 1, bottom.SunMoon()->geometry().left());
    // Ready of 1 and at least one redraw show that each part was drawn once Start returned.
    EXPECT_EQ(bottom.Title()->Ready, 1);
    EXPECT_EQ(bottom.SunMoon()->Ready, 1);
    EXPECT_GE(bottom.Title()->RedrawCount(), 1);
    EXPECT_EQ(bottom.Clock()->ClockPicture.size(), QSize(250, 250));
}

TEST_F(BottomPanelTest, ShowsTheBottomFileByItsKind) {
    QImage picture(40, 20, QImage::Format_RGB32);
    // The bottom image must keep this picture's 40 by 20 size.
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(data + "pic.jpg")));
    Temf metafile;
    metafile.SetWidthMm(50), metafile.SetHeightMm(20);
    metafile.Canvas().Rectangle(0, 0, 400, 100);
    std::string error;
    ASSERT_TRUE(metafile.SaveToFile(data + "pic.emf", error));
    // The links name the reserved .invalid domain, and the browser is checked not to follow links.
    settings_test::WriteText(data + "page.htm", "<p>Hello <a href=\"https://example.invalid/\">there</a></p>"
                                                "<img src=\"https://example.invalid/x.png\">");
    // Both files must show the same UTF-8 text, so a file that is not valid UTF-8 is read as
    // Latin-1.
    settings_test::WriteText(data + "latin.txt", "caf\xe9");
    settings_test::WriteText(data + "utf8.txt", "caf\xc3\xa9");
    struct Case {
        std::string name;
        int kind;
        std::string text;
    };
    // Shown() gives 1 for a picture, 2 for a metafile, 3 for a web page, 4 for a text and 0 for
    // the sun and moon panel; each kind from 1 to 4 hides the panel.
    for (const Case& c : {Case{"pic.jpg", 1, ""}, Case{"pic.emf", 2, ""}, Case{"page.htm", 3, "Hello there"},
                          Case{"latin.txt", 4, "caf\xc3\xa9"}, Case{"utf8.txt", 4, "caf\xc3\xa9"}}) {
        BottomPanel& bottom = Make("show sun/moon=no\nbottom file=" + c.name + "\n");
        EXPECT_EQ(bottom.Shown(), c.kind) << c.name;
        EXPECT_TRUE(bottom.SunMoon()->isHidden()) << c.name;
        if (c.kind == 1) {
            EXPECT_EQ(bottom.BottomImage().size(), QSize(40, 20));
        }
        if (c.kind == 3) {
            // Only the first 11 characters are compared, the length of "Hello there".
            EXPECT_EQ(bottom.Browser()->toPlainText().toStdString().substr(0, 11), c.text);
            EXPECT_FALSE(bottom.Browser()->openLinks());
            EXPECT_FALSE(bottom.Browser()->openExternalLinks());
        }
        if (c.kind == 4) {
            EXPECT_EQ(bottom.TextView()->toPlainText().toStdString(), c.text);
        }
        // A file that loads reports no status.
        EXPECT_TRUE(statuses.empty()) << c.name;
    }
    // "show sun/moon" keeps the panel whatever the file.
    EXPECT_EQ(Make("show sun/moon=yes\nbottom file=pic.jpg\n").Shown(), 0);
}

TEST_F(BottomPanelTest, MissingDamagedUnknownAndOversizedFilesShowThePanelAndTheReason) {
    settings_test::WriteText(data + "broken.jpg", "not a picture at all");
    settings_test::WriteText(data + "picture.gif", "GIF89a");
    // One byte over 1 MiB, 1,048,577 bytes.
    settings_test::WriteText(data + "big.txt", std::string(1024 * 1024 + 1, 'x'));
    settings_test::WriteText(data + "broken.emf", "EMF?");
    // Each case is absent, damaged, of an unknown kind or too large; each falls back to the sun
    // and moon panel and reports exactly one status naming the file.
    for (const std::string name : {"missing.jpg", "broken.jpg", "picture.gif", "big.txt", "broken.emf"}) {
        // Cleared per case so the count covers only this case.
        statuses.clear();
        BottomPanel& bottom = Make("show sun/moon=no\nbottom file=" + name + "\n");
        EXPECT_EQ(bottom.Shown(), 0) << name;
        EXPECT_FALSE(bottom.SunMoon()->isHidden()) << name;
        ASSERT_EQ(statuses.size(), 1u) << name;
        EXPECT_NE(statuses[0].find(name), std::string::npos) << statuses[0];
    }
}

TEST_F(BottomPanelTest, OptionsEventsRebuildWhatTheyConcern) {
    BottomPanel& bottom = Make("");
    EXPECT_EQ(bottom.Clock()->RomanNumerals, 0);
    const int builds = bottom.Clock()->DialBuilds();
    // A handler reads the settings file anew, so the key is written first; the dial is then built
    // exactly once more.
    IniWriteString(setup->SettingsFile, DefaultSection, "roman numerals", "yes");
    bottom.ClockStyleChanged();
    EXPECT_EQ(bottom.Clock()->RomanNumerals, 1);
    EXPECT_EQ(bottom.Clock()->DialBuilds(), builds + 1);

    const int redraws = bottom.Title()->RedrawCount();
    IniWriteString(setup->SettingsFile, DefaultSection, "show day of year", "yes");
    bottom.TitleChanged();
    EXPECT_EQ(setup->DayOfYearMode, 1);
    EXPECT_EQ(bottom.Title()->RedrawCount(), redraws + 1);
    // With day of year on, the title's date text carries a part ending in "GMT)".
    EXPECT_NE(bottom.Title()->Values().Date.find("GMT)"), std::string::npos);

    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(data + "p.bmp")));
    IniWriteString(setup->SettingsFile, DefaultSection, "show sun/moon", "no");
    IniWriteString(setup->SettingsFile, DefaultSection, "bottom file", "p.bmp");
    // PanelChanged applies both keys: the 10 by 10 BMP shows as kind 1, and "show sun/moon=yes"
    // then brings back the panel, kind 0.
    bottom.PanelChanged();
    EXPECT_EQ(bottom.Shown(), 1);
    IniWriteString(setup->SettingsFile, DefaultSection, "show sun/moon", "yes");
    bottom.PanelChanged();
    EXPECT_EQ(bottom.Shown(), 0);
    const int panelRedraws = bottom.SunMoon()->RedrawCount();
    // A language change redraws the sun and moon panel exactly once.
    bottom.LanguageChanged();
    EXPECT_EQ(bottom.SunMoon()->RedrawCount(), panelRedraws + 1);
}

TEST_F(BottomPanelTest, RenderBottomPlacesTheThreePictures) {
    // The render command reads the shipped settings file, not one written by Make.
    std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    std::ostringstream out, err;
    ASSERT_EQ(
        RunRenderCommand({"bottom", "--at", "2026-01-26T12:00Z", "--size", "1200x250", "--json"}, out, err),
        0)
        << err.str();
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    EXPECT_EQ(json["clock_box"].toVariant().toList().size(), 4);
    EXPECT_EQ(json["clock_box"].toArray()[2].toInt(), 250);
    EXPECT_EQ(json["sunmoon_box"].toArray()[2].toInt(), SunMoonNaturalWidth(250, PanelScreen{}));
    EXPECT_TRUE(json["title"].toObject().contains("lines"));
    // With no --size the whole bottom is still written at 1200 by 250; the streams of the first
    // run are reused.
    ASSERT_EQ(RunRenderCommand({"bottom", "--at", "2026-01-26T12:00Z", "-o", Path("bottom.png")}, out, err),
              0);
    EXPECT_EQ(QImage(QString::fromStdString(Path("bottom.png"))).size(), QSize(1200, 250));
}

TEST_F(BottomPanelTest, ExportsEachPartAtItsShownSize) {
    BottomPanel& bottom = Make("");
    struct Case {
        BottomPart part;
        std::string file;
        QSize size;
    };
    // The title's shown width is what remains of 1200 after the 250 clock and the panel's natural
    // width.
    const int title = 1200 - 250 - SunMoonNaturalWidth(250, PanelScreen{});
    for (const Case& c :
         {Case{BottomPart::Title, "title.png", QSize(int(std::lround(315.0 * title / 250)), 315)},
          Case{BottomPart::Clock, "clock.png", QSize(250, 250)},
          Case{BottomPart::SunMoon, "sky.png", QSize(SunMoonNaturalWidth(250, PanelScreen{}), 250)},
          Case{BottomPart::Whole, "bottom.png", QSize(1200, 250)}}) {
        QString error;
        ASSERT_TRUE(bottom.ExportPicture(c.part, QString::fromStdString(Path(c.file)), error))
            << error.toStdString();
        EXPECT_EQ(QImage(QString::fromStdString(Path(c.file))).size(), c.size) << c.file;
    }
    QString error;
    // A .gif output is refused, and the error is filled in.
    EXPECT_FALSE(bottom.ExportPicture(BottomPart::Clock, QString::fromStdString(Path("clock.gif")), error));
    EXPECT_FALSE(error.isEmpty());
}
