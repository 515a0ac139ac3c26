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
struct UiServices;

class TGeneral : public TframeBase {
    Q_OBJECT
public:
    using Event = std::function<void(TGeneral*)>;

    // The frame's dialogs, messages and the programs it starts go through the services, which outlive it.
    explicit TGeneral(const UiServices& services, QWidget* parent = nullptr);

    // Controls, named as the settings code knows them.
    QPushButton* Button1 = nullptr; // date and time settings
    QCheckBox* CheckBox1 = nullptr; // "maximized"
    QPushButton* Button2 = nullptr; // background colour
    QWidget* patch = nullptr;       // shows BackgroundColour
    QCheckBox* CheckBox2 = nullptr; // "24 hour clock"
    QCheckBox* CheckBox3 = nullptr; // "roman numerals"
    QCheckBox* CheckBox4 = nullptr; // "show julian"
    QCheckBox* CheckBox5 = nullptr; // "show mecca"
    QCheckBox* CheckBox6 = nullptr; // "show day of year"
    QCheckBox* CheckBox7 = nullptr; // "show day as GMT"
    QCheckBox* CheckBox8 = nullptr; // "show day as whole number"
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // bottom panel: sun and moon
    QRadioButton* RadioButton2 = nullptr; // bottom panel: picture
    QPushButton* Button3 = nullptr;       // choose the picture
    QLabel* Label1 = nullptr;             // the picture's name
    QCheckBox* CheckBox9 = nullptr;       // "advance time"
    QLineEdit* Edit2 = nullptr;           // "advance year"
    QLineEdit* Edit3 = nullptr;           // "advance month"
    QLineEdit* Edit4 = nullptr;           // "advance day"
    QLineEdit* Edit5 = nullptr;           // "advance hour"
    QLineEdit* Edit6 = nullptr;           // "advance minute"
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QSlider* TrackBar1 = nullptr; // "sun shadow", 0 to 100
    QLabel* Label13 = nullptr;
    QTimer Timer1;                  // one shot: selects the font after loading
    QFrame* Panel1 = nullptr;       // shown by PanelMode 1
    QPushButton* Button5 = nullptr; // about box
    QComboBox* ComboBox1 = nullptr; // "saver choice"
    QLabel* Label5 = nullptr;
    QCheckBox* CheckBox10 = nullptr; // "show moon shadow"
    QCheckBox* CheckBox11 = nullptr; // "show sea bed"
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

    // The advance may reach at most this far in either direction, all five values together.
    static constexpr double MaxAdvanceYears = 1000;
    // The five advance values together, in years.
    static double AdvanceInYears(int years, int months, int days, int hours, int minutes);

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
    bool Write(const std::string& key, const std::string& value);
    bool WriteTo(const std::string& file, const std::string& key, const std::string& value);
    bool WriteBool(const std::string& key, bool value) { return Write(key, value ? "yes" : "no"); }
    void EnableAdvance();
    void EnablePicture();
    bool PictureExists() const;
    const UiServices& services;
    bool writeFailureShown = false;
};

// Whether a value can be written to a settings file and read back whole: no line break, at most 254 bytes,
// no "//"; else the reason.
std::optional<std::string> UnwritableValue(const std::string& value);
