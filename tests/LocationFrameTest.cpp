// Tests of the places tab, its degree dialog and its place finder, headless: each handler with the
// locations file read back, filling that never writes, the user-only change events, and the place map's
// pixels.
#include "SettingsFixture.h"

#include "foundation/IniStore.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "places/Locations.h"
#include "places/PlaceFinder.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "ui/common/DegreeDialog.h"
#include "ui/common/PlaceFinderDialog.h"
#include "ui/common/Qordlg.h"
#include "ui/common/UiServices.h"
#include "ui/settings/LocationFrame.h"
#include "views/PlaceMap.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace settings_test;

namespace {

// Settings text with a leading comment line, the count, the current number, a finder address and a
// font, then one section per line numbered from 1; e.g. two lines and current 2 give locations=2,
// current=2 and sections location 1 and location 2.
std::string Places(const std::vector<std::string>& lines, int current) {
    std::string text = "; kept\n[default]\nlocations=" + std::to_string(lines.size()) +
                       "\ncurrent=" + std::to_string(current) +
                       "\nlocation finder=https://places.example/\nfont=Arial\n";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += "\n[location " + std::to_string(i + 1) + "]\n" + lines[i];
    return text;
}

// Three places with placement codes 11, 12 and 0; only Paris is unselected.
const std::string London = "label=London\nzone=UK\nlong=-0.1257\nlat=51.5085\njustify=11\nselected=yes\n";
const std::string Paris = "label=Paris\nzone=CET\nlong=2.3488\nlat=48.8534\njustify=12\nselected=no\n";
const std::string Tokyo = "label=Tokyo\nzone=JPN\nlong=139.6917\nlat=35.6895\njustify=0\nselected=yes\n";

// Each test calls Shown with the file's text; the frame is built over the holder's LocationFrame
// model and the test's services.
class LocationFrameTest : public SettingsFixture {
protected:
    std::string settings;
    std::unique_ptr<Tsetup> setup;
    std::unique_ptr<TstLocation> frame;
    // Counts OnLocationChange calls; each call also goes on to setup->LocationChanged, so the
    // holder's derived values such as the kiblah text follow.
    int changes = 0;
    UiServices services; // no dialog answers until a test puts its answer in

    void SetUp() override {
        SettingsFixture::SetUp();
        services.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        CopyShippedLanguagesAndZones();
        settings = data + "vantor.ini";
    }
    void TearDown() override {
        // The frame goes before setup, because it refers to setup's LocationFrame model.
        frame.reset();
        setup.reset();
        SettingsFixture::TearDown();
    }
    // The frame over a started holder, its lists filled and restored as after the tab's first showing.
    TstLocation& Shown(const std::string& contents) {
        WriteText(settings, contents);
        setup = std::make_unique<Tsetup>();
        setup->SetZoneFile(data + "timezone.ini");
        setup->Start(settings);
        setup->SetClock(UtcTime(2026, 1, 15, 12));
        setup->LocationFrame->OnLocationChange = [this](TstLocationModel&) {
            ++changes;
            setup->LocationChanged();
        };
        frame = std::make_unique<TstLocation>(*setup->LocationFrame, services);
        frame->FillLists();
        frame->Timer1Timer();
        return *frame;
    }
    std::string Read(const std::string& section, const std::string& key) const {
        // "none" as default tells a missing key from an empty one.
        return IniReadString(settings, section, key, "none");
    }
    // The selected state of each Names item, in list order.
    std::vector<bool> Selections() const {
        std::vector<bool> selected;
        for (int i = 0; i < frame->Names->count(); ++i)
            selected.push_back(frame->Names->item(i)->isSelected());
        return selected;
    }
};

TEST_F(LocationFrameTest, FillingShowsTheFileWithoutWritingIt) {
    const std::string contents = Places({London, Paris, Tokyo}, 2);
    WriteText(settings, contents);
    TstLocation& f = Shown(contents);
    // The comparison starts from the file as it is after Start, so only the later calls are
    // checked for writing.
    const std::string afterStart = ReadText(settings);
    f.FillLists(); // a second showing changes nothing
    f.Timer1Timer();
    f.Relabel();
    EXPECT_EQ(ReadText(settings), afterStart);
    EXPECT_EQ(f.Names->count(), 3);
    EXPECT_EQ(f.ComboBox1->count(), 3);
    EXPECT_EQ(f.ComboBox3->count(), static_cast<int>(setup->Zones->Keys.size()));
    // Six placement choices.
    EXPECT_EQ(f.ComboBox2->count(), 6);
    EXPECT_EQ(Selections(), (std::vector<bool>{true, false, true}));
    // current=2 picks Paris, whose values fill the edits to two decimals: 2.3488 shows as 2.35.
    EXPECT_EQ(f.ComboBox1->currentText(), "Paris");
    EXPECT_EQ(f.ComboBox2->currentData().toInt(), 12);
    EXPECT_EQ(setup->Zones->Keys[static_cast<std::size_t>(f.ComboBox3->currentIndex())], "CET");
    EXPECT_EQ(f.Edit1->text(), "2.35");
    EXPECT_EQ(f.Edit2->text(), "48.85");
    EXPECT_EQ(f.Edit3->text(), "Paris");
    EXPECT_EQ(f.Button7->text(), "Find place...");
    EXPECT_EQ(f.Label8->toolTip(), "https://places.example/");
    EXPECT_TRUE(setup->LocationFrame->ListsReady);
    // Setting a control from the program raises no change event (the events are the user's own).
    f.ComboBox1->setCurrentIndex(0);
    f.ComboBox3->setCurrentIndex(0);
    f.Edit1->setText("99");
    EXPECT_EQ(ReadText(settings), afterStart);
    EXPECT_EQ(changes, 0);
}

TEST_F(LocationFrameTest, SelectionHandlersWriteTheSelectedFlags) {
    // The click goes to the viewport at Paris's item centre, so it arrives as a user's click; the
    // frame is shown and events processed first so the item geometry is valid.
    TstLocation& f = Shown(Places({London, Paris, Tokyo}, 1));
    f.resize(600, 400);
    f.show();
    QApplication::processEvents();
    // A click on Paris selects it: every flag in one write.
    QTest::mouseClick(f.Names->viewport(), Qt::LeftButton, {},
                      f.Names->visualItemRect(f.Names->item(1)).center());
    EXPECT_EQ(Read("location 2", "selected"), "yes");
    EXPECT_TRUE(setup->LocationFrame->Locations[1].Selected);
    // Button4 clears all selections and Button3 sets all, each writing every location's flag.
    f.Button4Click();
    EXPECT_EQ(Selections(), (std::vector<bool>{false, false, false}));
    for (const char* section : {"location 1", "location 2", "location 3"})
        EXPECT_EQ(Read(section, "selected"), "no");
    f.Button3Click();
    EXPECT_EQ(Selections(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Read("location 3", "selected"), "yes");
    // Selection handlers raise no location change.
    EXPECT_EQ(changes, 0);
}

TEST_F(LocationFrameTest, TypedValuesAreWrittenOrShowWhyAndComeBackOnLeaving) {
    TstLocation& f = Shown(Places({London, Paris}, 1));
    f.Edit1->selectAll();
    QTest::keyClicks(f.Edit1, "139,69"); // each keystroke that gives a longitude is written
    // The file stores six decimals; the typed comma is taken as the decimal point.
    EXPECT_EQ(Read("location 1", "long"), "139.690000");
    EXPECT_DOUBLE_EQ(setup->LocationFrame->Locations[0].Longitude, 139.69);
    EXPECT_TRUE(f.Why->text().isEmpty());
    // 95 is outside the latitude range: the file keeps its value and Why gives the reason.
    f.Edit2Change("95");
    EXPECT_EQ(Read("location 1", "lat"), "51.5085"); // as the file had it
    EXPECT_FALSE(f.Why->text().isEmpty());
    f.Edit2->setText("95");
    QFocusEvent leaving(QEvent::FocusOut);
    QApplication::sendEvent(f.Edit2, &leaving); // leaving the field shows the stored value again
    // The stored 51.5085 comes back shown to two decimals.
    EXPECT_EQ(f.Edit2->text(), "51.51");
    EXPECT_TRUE(f.Why->text().isEmpty());
    // The label: items follow, an empty label is not written.
    f.Edit3Change("Londinium");
    EXPECT_EQ(Read("location 1", "label"), "Londinium");
    EXPECT_EQ(f.ComboBox1->itemText(0), "Londinium");
    EXPECT_EQ(f.Names->item(0)->text(), "Londinium");
    EXPECT_TRUE(f.Names->item(0)->isSelected());
    // Blanks only count as an empty label.
    f.Edit3Change("  ");
    EXPECT_EQ(Read("location 1", "label"), "Londinium");
    EXPECT_FALSE(f.Why->text().isEmpty());
    EXPECT_GE(changes, 1); // the longitudes; never the label
}

TEST_F(LocationFrameTest, CombosChooseThePlaceTheZoneAndThePlacement) {
    TstLocation& f = Shown(Places({London, Paris, Tokyo}, 1));
    const std::string kiblahLondon = setup->KiblahText();
    // Setting from code raises no event, so the handler is called by hand after the combo is set.
    f.ComboBox1->setCurrentIndex(2);
    f.ComboBox1Change(2);
    // The current number counts from 1: index 2 is location 3.
    EXPECT_EQ(Read("default", "current"), "3");
    EXPECT_EQ(f.Edit3->text(), "Tokyo");
    EXPECT_NE(setup->KiblahText(), kiblahLondon);
    const int jpn = setup->Zones->IndexOf("JPN");
    EXPECT_EQ(f.ComboBox3->currentIndex(), jpn);
    const int cet = setup->Zones->IndexOf("CET");
    // The zone handler writes the zone into the place's section and makes it the holder's current
    // key.
    f.ComboBox3Change(cet);
    EXPECT_EQ(Read("location 3", "zone"), "CET");
    EXPECT_EQ(setup->Zones->CurrentKey, "CET");
    EXPECT_EQ(setup->LocationFrame->Locations[2].Zone, "CET");
    f.ComboBox2Change(3); // above left
    EXPECT_EQ(Read("location 3", "justify"), "12");
    EXPECT_EQ(setup->LocationFrame->Locations[2].Justify, 12);
    EXPECT_EQ(changes, 2);
}

TEST_F(LocationFrameTest, AddingDeletingAndFindingPlaces) {
    // Button1 appends location 4 with zone UNK, longitude 0, selected and current.
    TstLocation& f = Shown(Places({London, Paris, Tokyo}, 2));
    f.Button1Click();
    EXPECT_EQ(Read("default", "locations"), "4");
    EXPECT_EQ(Read("location 4", "zone"), "UNK");
    EXPECT_EQ(f.Names->count(), 4);
    EXPECT_TRUE(f.Names->item(3)->isSelected());
    EXPECT_EQ(f.ComboBox1->currentData().toInt(), 4);
    EXPECT_EQ(f.Edit1->text(), "0.00");

    f.SelectLocation(2);
    // Deleting location 2 moves Tokyo into section 2 and the count down to 3; the current number
    // falls to 1.
    f.Button2Click();
    EXPECT_EQ(Read("default", "locations"), "3");
    EXPECT_EQ(Read("location 2", "label"), "Tokyo");
    EXPECT_EQ(f.Names->count(), 3);
    EXPECT_EQ(f.Names->item(1)->text(), "Tokyo");
    EXPECT_EQ(f.ComboBox1->currentData().toInt(), 1);

    // The finder's answer is appended as location 4, made current, and its zone becomes the
    // holder's current key.
    services.FindPlace = [](QWidget*, Location& place) {
        place.Label = "Kathmandu";
        place.Latitude = 27.70169;
        place.Longitude = 85.3206;
        place.Zone = "NEP";
        place.Selected = true;
        return true;
    };
    f.Button7Click();
    EXPECT_EQ(Read("default", "locations"), "4");
    EXPECT_EQ(Read("default", "current"), "4");
    EXPECT_EQ(Read("location 4", "label"), "Kathmandu");
    EXPECT_EQ(Read("location 4", "zone"), "NEP");
    EXPECT_EQ(f.ComboBox1->currentText(), "Kathmandu");
    EXPECT_EQ(setup->Zones->CurrentKey, "NEP");
}

TEST_F(LocationFrameTest, TheDegreeDialogTakesOnlyAnglesInRange) {
    TstLocation& f = Shown(Places({London, Paris}, 1));
    struct Typed {
        const char *d, *m, *s;
        bool south;
    };
    Typed typed{};
    bool okEnabled = false;
    // The shell plays the user: it fills degrees, minutes, seconds and hemisphere, emits
    // textEdited so the dialog checks the angle, and returns whether OK was enabled, so only a
    // valid angle is accepted.
    services.RunDegreeShell = [&](TQordlg& shell, TgDegMinSec& frame) {
        frame.Edit1->setText(typed.d);
        frame.Edit2->setText(typed.m);
        frame.Edit3->setText(typed.s);
        (typed.south ? frame.SouthBut : frame.NorthBut)->setChecked(true);
        emit frame.Edit1->textEdited(typed.d);
        okEnabled = shell.OKBut->isEnabled();
        return okEnabled;
    };
    // 75 minutes is out of range.
    typed = {"89", "75", "0", false};
    f.Button6Click();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(Read("location 1", "lat"), "51.5085"); // as the file had it
    // 33 + 55/60 + 30/3600 = 33.925, negative for south.
    typed = {"33", "55", "30", true};
    f.Button6Click();
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(Read("location 1", "lat"), "-33.925000");
    EXPECT_TRUE(f.Edit2->text().startsWith("-33.9")) << f.Edit2->text().toStdString();
    EXPECT_DOUBLE_EQ(setup->LocationFrame->Locations[0].Latitude, -33.925);
    // One second past 180 degrees, out of range for a longitude.
    typed = {"180", "0", "1", true};
    f.Button5Click();
    EXPECT_FALSE(okEnabled);
    typed = {"18", "25", "0", false};
    f.Button5Click();
    // 18 + 25/60 = 18.416667.
    EXPECT_EQ(Read("location 1", "long"), "18.416667");
    // One change per accepted dialog.
    EXPECT_EQ(changes, 2);

    // The dialog shows the place's angle: hemisphere and parts.
    services.RunDegreeShell = [](TQordlg& shell, TgDegMinSec& frame) {
        EXPECT_EQ(shell.windowTitle(), "Latitude");
        EXPECT_TRUE(frame.SouthBut->isChecked());
        EXPECT_EQ(frame.Edit1->text(), "33");
        EXPECT_EQ(frame.Edit2->text(), "55");
        EXPECT_EQ(frame.Edit3->text(), "30.000000");
        EXPECT_EQ(frame.SouthBut->text(), "South");
        return false;
    };
    f.Button6Click();
    EXPECT_EQ(Read("location 1", "lat"), "-33.925000");
}

TEST_F(LocationFrameTest, TheFinderLinkOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // The recorder replaces opening, so only addresses that pass the frame's check reach it; each
    // refused one gives one message.
    services.OpenAddress = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    Shown(Places({London}, 1));
    for (const char* address : {"https://places.example/", "http://x.example/a?b=c"}) {
        setup->LocationFrame->LocationFinder = address;
        frame->Label8Click();
    }
    for (const char* address : {"file:///etc/passwd", "/usr/bin/xterm", "-e", "javascript:alert(1)", ""}) {
        messages.clear();
        setup->LocationFrame->LocationFinder = address;
        frame->Label8Click();
        EXPECT_EQ(messages.size(), 1u) << address;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://places.example/", "http://x.example/a?b=c"}));
}

TEST_F(LocationFrameTest, ThePlaceFinderListsMatchesAndGivesThePlaceWithItsZone) {
    // One letter lists nothing and keeps OK off; "paris, fr" must list at least one place, the
    // first naming Paris and France and ending with its zone key.
    services.RunFinderShell = [](TQordlg& shell, TPlaceFinder& finder) {
        finder.Edit1Change("p"); // too short: nothing, OK disabled
        EXPECT_EQ(finder.List->count(), 0);
        EXPECT_FALSE(shell.OKBut->isEnabled());
        finder.Edit1->setText("paris, fr");
        finder.Edit1Change(finder.Edit1->text());
        EXPECT_GE(finder.List->count(), 1);
        EXPECT_TRUE(finder.List->item(0)->text().startsWith("Paris, 11, France"));
        EXPECT_TRUE(finder.List->item(0)->text().endsWith("CET"));
        EXPECT_TRUE(shell.OKBut->isEnabled());
        return true;
    };
    Location place;
    // No parent widget is needed; the services run the shell.
    ASSERT_TRUE(RunPlaceFinder(nullptr, place, services));
    EXPECT_EQ(place.Label, "Paris");
    EXPECT_EQ(place.Zone, "CET");
    EXPECT_NEAR(place.Latitude, 48.853, 0.01);
}

TEST_F(LocationFrameTest, ThePlaceMapDrawsDotsBoxesAndTheCurrentPlaceInRed) {
    TstLocation& f = Shown(Places({London, Tokyo}, 2));
    // The map is drawn to a white 1920 by 960 image.
    QImage image(1920, 960, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        f.DrawLocationMap(canvas, QRect(0, 0, 1920, 960));
    }
    if (qEnvironmentVariableIsSet("VANTOR_KEEP_PICTURES")) image.save("/tmp/placemap-test.png");
    // The dots, maroon, at their equirectangular places (their size follows the screen's width).
    const auto dotAt = [&](double lon, double lat) {
        const int cx = static_cast<int>(std::lround((lon + 180) / 360 * 1920));
        const int cy = static_cast<int>(std::lround((90 - lat) / 180 * 960));
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x)
                if (image.pixelColor(x, y) == QColor(128, 0, 0)) return true;
        return false;
    };
    EXPECT_TRUE(dotAt(-0.1257, 51.5085));
    EXPECT_TRUE(dotAt(139.6917, 35.6895));
    EXPECT_FALSE(dotAt(2.3488, 48.8534)); // Paris is not on the list
    // Tokyo is current: its box alone is outlined in red.
    int redLeft = 0, redRight = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1920; ++x)
            if (const QColor c = image.pixelColor(x, y); c.red() > 200 && c.green() < 90 && c.blue() < 90)
                ++(x < 960 ? redLeft : redRight);
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 100);

    // Recorded marks: the box above the dot for code 11, starting at the dot; "--:--" for an unknown zone.
    Temf recorder;
    PlaceMapValues values;
    values.Places = setup->LocationFrame->Locations;
    values.Places[1].Zone = "NOPE";
    values.Places[1].Justify = 7; // not a code: centred below
    values.CurrentNumber = 2;
    const std::vector<PlaceMapMark> marks =
        RecordLocationMap(recorder, values, QSize(1920, 960), *setup->Zones);
    ASSERT_EQ(marks.size(), 2u);
    // London, code 11: the box starts at the dot's x and lies wholly above it.
    EXPECT_EQ(marks[0].Box.left(), marks[0].Dot.x());
    EXPECT_LT(marks[0].Box.bottom(), marks[0].Dot.y());
    EXPECT_FALSE(marks[0].Red);
    EXPECT_EQ(marks[1].Time, "--:--");
    EXPECT_TRUE(marks[1].Red);
    // Tokyo, code 7: the box's top is at the dot and it is centred on it within one pixel.
    EXPECT_EQ(marks[1].Box.top(), marks[1].Dot.y());
    EXPECT_NEAR(marks[1].Box.center().x(), marks[1].Dot.x(), 1);
}

} // namespace
