// The general options frame: display options, background colour, bottom panel, screen saver, clock
// advance, night shadow and the views' font, each written to the settings file the moment it changes.
#pragma once

#include "foundation/Colour.h"
#include "ui/common/Frame.h"

#include <QTimer>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class TDlgFont3;
class TtimeZone;
struct OptionKey;
struct UiServices;

class TGeneral : public TframeBase {
    Q_OBJECT
public:
    using Event = std::function<void(TGeneral*)>;

    // The frame's dialogs, messages and the programs it starts go through the services, which outlive it.
    explicit TGeneral(const UiServices& services, QWidget* parent = nullptr);

    // Controls, named as the settings code knows them.
    QPushButton* Button1 = nullptr; // date and time settings
    QCheckBox* CheckBox1 = nullptr; // Option::Maximized
    QPushButton* Button2 = nullptr; // background colour
    QWidget* patch = nullptr;       // shows BackgroundColour
    QCheckBox* CheckBox2 = nullptr; // Option::TwentyFourHourClock
    QCheckBox* CheckBox3 = nullptr; // Option::RomanNumerals
    QCheckBox* CheckBox4 = nullptr; // Option::ShowJulian
    QCheckBox* CheckBox5 = nullptr; // Option::ShowMecca
    QCheckBox* CheckBox6 = nullptr; // Option::ShowDayOfYear
    QCheckBox* CheckBox7 = nullptr; // Option::ShowDayAsGmt
    QCheckBox* CheckBox8 = nullptr; // Option::ShowDayAsWholeNumber
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // bottom panel: sun and moon (Option::ShowSunMoon)
    QRadioButton* RadioButton2 = nullptr; // bottom panel: picture (Option::BottomFile)
    QPushButton* Button3 = nullptr;       // choose the picture
    QLabel* Label1 = nullptr;             // the picture's name
    QCheckBox* CheckBox9 = nullptr;       // Option::AdvanceTime
    QLineEdit* Edit2 = nullptr;           // Option::AdvanceYear
    QLineEdit* Edit3 = nullptr;           // Option::AdvanceMonth
    QLineEdit* Edit4 = nullptr;           // Option::AdvanceDay
    QLineEdit* Edit5 = nullptr;           // Option::AdvanceHour
    QLineEdit* Edit6 = nullptr;           // Option::AdvanceMinute
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QSlider* TrackBar1 = nullptr; // Option::SunShadow, 0 to 100
    QLabel* Label13 = nullptr;
    QTimer Timer1;                  // one shot: selects the font after loading
    QFrame* Panel1 = nullptr;       // shown by PanelMode 1
    QPushButton* Button5 = nullptr; // about box
    QComboBox* ComboBox1 = nullptr; // Option::SaverChoice
    QLabel* Label5 = nullptr;
    QCheckBox* CheckBox10 = nullptr; // Option::ShowMoonShadow
    QCheckBox* CheckBox11 = nullptr; // Option::ShowSeaBed
    QCheckBox* CheckBox12 = nullptr; // start with the desktop session: the start-up shortcut exists

    std::string SettingsFile;
    TDlgFont3* FontFrame = nullptr;
    int PanelMode = 0;
    Event OnClockStyleChange, OnTitleChange, OnPanelChange;
    TtimeZone* Zones = nullptr;
    std::string LocationsFile;

    void SetPanelMode(int mode);
    // Fills the controls from the settings file without running a handler, then runs CheckBox9Click.
    void LoadOptions(const std::string& settingsFile);
    void Relabel() override;
    void FontChanged(TDlgFont3* chooser);

public slots:
    void Button1Click();
    void Button2Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void Button3Click();
    void RadioButton1Click();
    void CheckBox9Click();
    void Edit6Change();
    void TrackBar1Change();
    void Button5Click();
    void ComboBox1Change();
    void CheckBox10Click();
    void CheckBox11Click();
    void CheckBox12Click();
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void patchPaint();
    // Writes one value of the section "default"; a value that would not read back whole (a line break,
    // more than 254 bytes, "//") is refused with a message, and a file that did not take the value is
    // reported once per frame. True when written.
    bool Write(const OptionKey& key, const std::string& value);
    bool WriteTo(const std::string& file, const OptionKey& key, const std::string& value);
    bool WriteBool(const OptionKey& key, bool value) { return Write(key, value ? "yes" : "no"); }
    void EnableAdvance();
    void EnablePicture();
    bool PictureExists() const;
    const UiServices& services;
    bool writeFailureShown = false;
};
