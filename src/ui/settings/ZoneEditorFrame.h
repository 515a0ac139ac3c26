// The time-zone editor frame: the zones of the rule file and, for the chosen one, its offset and daylight
// rule, each edit written to the rule file at once; a button replaces the whole rule file.
#pragma once

#include "places/ZoneEditor.h"
#include "ui/common/Frame.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Tsetup;
struct UiServices;

class TTimeZones : public TframeBase {
    Q_OBJECT
public:
    // The frame's file dialog and messages go through the services, which outlive it.
    explicit TTimeZones(const UiServices& services, QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;           // offset in hours
    QRadioButton* RadioButton1 = nullptr; // no daylight saving
    QRadioButton* RadioButton2 = nullptr; // fixed dates
    QRadioButton* RadioButton3 = nullptr; // weekday rule
    // ComboBox1-4: fixed start day, month, end day, month; ComboBox5-10: rule start occurrence, weekday,
    // month, end occurrence, weekday, month.
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
              *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr,
              *ComboBox9 = nullptr, *ComboBox10 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr;
    QPushButton* Button1 = nullptr; // import a rule file

    std::string RuleFile;           // full name of "timezone.ini"
    std::string LocationsFile;      // the places whose zones an import checks
    std::vector<RuleFileZone> Keys; // the zones of the list, in the rule file's order

    void LoadEditor(const std::string& ruleFile);
    void Relabel() override;
    // Fills the list on the first showing; nothing when it has items.
    void FillZoneList();
    void Shown() override { FillZoneList(); }
    // The key of the chosen zone, empty when none.
    std::string ChosenKey() const;

public slots:
    void ListBox1Click();
    void RadioButton3Click(QObject* sender);
    void Edit1Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void ComboBox7Change();
    void ComboBox8Change();
    void ComboBox9Change();
    void ComboBox10Change();
    void Button1Click();

private:
    // Enables the groups after the checked button and loads the shown group from the rule file.
    void ShowGroups();
    // The values as the controls show them.
    ZoneEditorValues ShownValues() const;
    // Writes values of the chosen zone; a failed write is reported once per frame.
    bool Write(const ZoneValues& values);
    void WriteNumber(const char* key, int value);
    void RestoreOffset();
    std::array<QComboBox*, 10> combos{};
    const UiServices& services;
    bool writeFailureShown = false;
};

// The frame of the settings window's tab 1, loaded with the holder's rule file and places.
TframeBase* MakeZoneEditorFrame(Tsetup& setup, const UiServices& services, QWidget* parent);
