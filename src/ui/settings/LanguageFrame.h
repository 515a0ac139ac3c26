// The language editor frame: the language files, the chosen one made the current language, and three
// tables of reference texts beside their translations, each typed translation written at once.
#pragma once

#include "foundation/IniStore.h"
#include "language/LanguageEditor.h"
#include "ui/common/Frame.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class TtimeZone;
class Tsetup;
struct UiServices;

class TLingua : public TframeBase {
    Q_OBJECT
public:
    // The frame's dialogs and messages go through the services, which outlive it.
    explicit TLingua(const UiServices& services, QWidget* parent = nullptr);
    ~TLingua() override;

    QTableWidget* grid = nullptr;  // words: reference word, translation; header row 0
    QTableWidget* grid1 = nullptr; // main-window texts: key, translation; no header row
    QTableWidget* Grid2 = nullptr; // zone names: rule file's name, translation; header row 0
    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;

    std::vector<std::pair<int, std::string>> WordNumbers; // number, reference word; empty until FillEditor
    std::unique_ptr<TmyIniFile> EditStore; // the language file shown, read when it is loaded; never written
    std::string SettingsFile;
    std::function<void()> OnLanguageChange;
    TtimeZone* Zones = nullptr;

    // The folder of the language files: the settings file's folder + "languages/".
    std::string LanguageFolder() const;
    // Reads Option::Language of the settings file and makes it the current language.
    void LoadChosenLanguage(const std::string& settingsFile);
    // Fills the list and the tables on the first showing; nothing afterwards.
    void FillEditor();
    void Shown() override { FillEditor(); }
    // Shows the translations of file F beside the reference texts; the dictionary is left alone.
    void LoadTranslation(const std::string& fileName);
    void Relabel() override;
    // The name chosen in the list, empty when none.
    std::string ChosenName() const;

public slots:
    void ListBox1Click();
    void gridSetEditText(int row, const QString& text);
    void grid1SetEditText(int row, const QString& text);
    void Grid2SetEditText(int row, const QString& text);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    // Writes a typed translation to the shown file; gives false (with a message) when refused or not
    // written, then the cell shows `previous` again for a refusal and keeps the typed text for a failure.
    bool WriteCell(QTableWidget* table, int row, const std::string& section, const std::string& key,
                   const QString& text);
    void FillList(const std::string& chosen);
    // A yes/no question through the services: true for yes.
    bool Ask(const QString& question);
    void Choose(const std::string& name);
    std::vector<EditorZone> ZoneList() const;
    std::vector<std::string> generalKeys;
    std::vector<EditorZone> zones;
    const UiServices& services;
    bool writeFailureShown = false;
};

// The frame of the settings window's tab 3, given the holder's settings file, zones and language event.
TframeBase* MakeLanguageFrame(Tsetup& setup, const UiServices& services, QWidget* parent);
