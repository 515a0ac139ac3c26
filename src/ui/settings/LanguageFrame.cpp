// The language editor frame: its controls, filling them from the language files and the handlers.
#include "ui/settings/LanguageFrame.h"

#include "foundation/Messages.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "places/TimeZone.h"
#include "settings/OptionKeys.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "ui/common/InterfaceLanguage.h"
#include "ui/common/UiServices.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// Tells of each text the user commits in a cell (and of nothing the program puts there): row, old and new
// text.
class CommitDelegate : public QStyledItemDelegate {
public:
    using Committed = std::function<void(int row, const QString& before, const QString& text)>;
    CommitDelegate(QObject* parent, Committed committed)
        : QStyledItemDelegate(parent), committed(std::move(committed)) {}
    // Reads the cell's text before and after the base class stores the editor's text, so an edit
    // closed without a change reports nothing, and texts the program sets with setText never pass
    // through here.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString before = index.data().toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        const QString text = index.data().toString();
        if (text != before) committed(index.row(), before, text);
    }

private:
    Committed committed;
};

// Two columns and no rows yet; FillEditor later sets the row count and fills column 0 with the
// reference texts.
QTableWidget* MakeGrid(QWidget* parent, const char* name) {
    auto* table = new QTableWidget(0, 2, parent);
    table->setObjectName(name);
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch); // the two columns share it
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line a row, as high as the font needs; a long text is elided, its whole text in the editor.
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setMinimumWidth(120);
    return table;
}

// A cell of column 0 (read only) or column 1 (typed into).
QTableWidgetItem* Cell(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    // Column 0 holds reference texts the user must not change; only column 1 gets the editable
    // flag.
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void SetCell(QTableWidget* table, int row, int column, const QString& text) {
    // An existing item is reused so the flags it was made with stay; a missing one is made
    // editable only in column 1.
    if (QTableWidgetItem* item = table->item(row, column))
        item->setText(text);
    else
        table->setItem(row, column, Cell(text, column == 1));
}

} // namespace

TLingua::TLingua(const UiServices& services, QWidget* parent) : TframeBase(parent), services(services) {
    setObjectName("TLingua");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        return b;
    };
    Button1 = button("Button1");
    Button2 = button("Button2");
    Button3 = button("Button3");
    Button4 = button("Button4");
    grid = MakeGrid(this, "grid");
    grid1 = MakeGrid(this, "grid1");
    Grid2 = MakeGrid(this, "Grid2");
    // The language list and its buttons on the left, the three tables beside it sharing the rest.
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 4, 8, 4);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    // The list as narrow as its buttons: the tables take the room.
    ListBox1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    ListBox1->setMinimumWidth(120);
    left->addWidget(ListBox1, 1);
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) left->addWidget(b);
    columns->addLayout(left);
    for (QTableWidget* table : {grid, grid1, Grid2}) columns->addWidget(table, 1);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TLingua::ListBox1Click);
    // Each table gets a delegate that forwards the row and the new text to its own handler; the
    // old text is dropped.
    const auto commit = [this](QTableWidget* table, void (TLingua::*handler)(int, const QString&)) {
        table->setItemDelegate(
            new CommitDelegate(table, [this, handler](int row, const QString&, const QString& text) {
                (this->*handler)(row, text);
            }));
    };
    commit(grid, &TLingua::gridSetEditText);
    commit(grid1, &TLingua::grid1SetEditText);
    commit(Grid2, &TLingua::Grid2SetEditText);
    connect(Button1, &QPushButton::clicked, this, &TLingua::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TLingua::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TLingua::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TLingua::Button4Click);
    // Relabel here finds all three tables empty, so it sets only the buttons and the label; the
    // header rows are labelled once FillEditor has made rows.
    Relabel();
}

TLingua::~TLingua() = default;

std::string TLingua::LanguageFolder() const {
    return FolderOf(SettingsFile) + "languages/";
}

void TLingua::LoadChosenLanguage(const std::string& settingsFile) {
    // The file is stored before LanguageFolder is called, because the folder is derived from it.
    SettingsFile = settingsFile;
    LoadLanguage(LanguageFolder() + ReadOptionText(settingsFile, Option::Language));
}

std::vector<EditorZone> TLingua::ZoneList() const {
    std::vector<EditorZone> list;
    // Without zones the list is empty, and Grid2 then gets only its header row.
    if (!Zones) return list;
    for (const ZoneRule& zone : Zones->Zones) list.push_back({zone.Key.Text(), zone.Name.Text()});
    return list;
}

void TLingua::FillList(const std::string& chosen) {
    // Blocking the list's signals keeps clear and addItem from running ListBox1Click, which would
    // write the language to the settings file.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    for (const std::string& name : LanguageFileNames(LanguageFolder())) ListBox1->addItem(Q(name));
    Choose(chosen);
}

void TLingua::Choose(const std::string& name) {
    const QSignalBlocker blocker(ListBox1);
    // Clearing the selection first leaves no row chosen when no name matches; when several match,
    // the last one stays chosen.
    ListBox1->setCurrentRow(-1);
    for (int i = 0; i < ListBox1->count(); ++i)
        if (SameText(ListBox1->item(i)->text().toStdString(), name)) ListBox1->setCurrentRow(i);
    // Deleting is offered only for a listed language that is not the reference language.
    Button2->setEnabled(!IsReferenceLanguage(name) && ListBox1->currentRow() >= 0);
}

std::string TLingua::ChosenName() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->text().toStdString() : std::string();
}

void TLingua::FillEditor() {
    // WordNumbers is the guard: once filled, later showings return here. A reference file with no
    // words leaves it empty, so the whole fill runs again on each showing.
    if (!WordNumbers.empty()) return;
    const std::string folder = LanguageFolder();
    const ReferenceTables reference = ReadReferenceTables(folder + ReferenceLanguageName);
    WordNumbers = reference.Words;
    generalKeys = reference.GeneralKeys;
    for (QTableWidget* table : {grid, grid1, Grid2}) { // rows of one line at the (scaled) font
        table->verticalHeader()->setMinimumSectionSize(table->fontMetrics().height());
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    }
    zones = ZoneList();
    // grid1 has no header row, so row r holds generalKeys[r].
    grid1->setRowCount(static_cast<int>(generalKeys.size()));
    for (int row = 0; row < grid1->rowCount(); ++row)
        grid1->setItem(row, 0, Cell(Q(LanguageTextToUtf8(generalKeys[std::size_t(row)])), false));
    // grid and Grid2 keep row 0 as a header: with 3 reference words grid gets 4 rows, and row 1
    // shows WordNumbers[0].
    grid->setRowCount(static_cast<int>(WordNumbers.size()) + 1);
    for (int row = 1; row < grid->rowCount(); ++row)
        grid->setItem(row, 0, Cell(Q(LanguageTextToUtf8(WordNumbers[std::size_t(row - 1)].second)), false));
    Grid2->setRowCount(static_cast<int>(zones.size()) + 1);
    for (int row = 1; row < Grid2->rowCount(); ++row)
        Grid2->setItem(
            row, 0,
            Cell(Q(CutCharacters(LanguageTextToUtf8(zones[std::size_t(row - 1)].Name), MaxListLabel)),
                 false));
    const std::string chosen = ReadOptionText(SettingsFile, Option::Language);
    FillList(chosen);
    // When the chosen language is not in the list, ChosenName is empty and the name read from the
    // settings file is loaded anyway.
    LoadTranslation(folder + (ChosenName().empty() ? chosen : ChosenName()));
}

void TLingua::LoadTranslation(const std::string& fileName) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The store is replaced by the newly loaded file, so every cell below reads from that file
    // only.
    EditStore = std::make_unique<TmyIniFile>(fileName);
    // Resetting the flag lets a failed write be reported once for each loaded file.
    writeFailureShown = false;
    for (int row = 0; row < grid1->rowCount(); ++row)
        SetCell(grid1, row, 1,
                Q(LanguageTextToUtf8(
                    EditStore->ReadString(GeneralTextSection, generalKeys[std::size_t(row)], ""))));
    for (int row = 1; row < grid->rowCount(); ++row) {
        const auto& [number, word] = WordNumbers[std::size_t(row - 1)];
        const std::string raw = EditStore->ReadString(WordsSection, std::to_string(number), "");
        // A word with no translation shows its reference word in angle brackets, so a missing
        // "Moon" reads "<Moon>".
        SetCell(grid, row, 1,
                raw.empty() ? "<" + Q(LanguageTextToUtf8(word)) + ">" : Q(LanguageTextToUtf8(raw)));
    }
    for (int row = 1; row < Grid2->rowCount(); ++row) {
        const EditorZone& zone = zones[std::size_t(row - 1)];
        // A zone with no translation falls back to the rule file's own name.
        SetCell(Grid2, row, 1,
                Q(LanguageTextToUtf8(EditStore->ReadString(ZoneNamesSection, zone.Key, zone.Name))));
    }
    Relabel();
    QApplication::restoreOverrideCursor();
}

void TLingua::Relabel() {
    Button1->setText(WordText(Word::NewLanguage));
    Button2->setText(WordText(Word::DeleteLanguage));
    Button3->setText(WordText(Word::Import));
    Button4->setText(WordText(Word::Export));
    Label1->setText(WordText(Word::Languages));
    if (grid->rowCount() > 0) {
        SetCell(grid, 0, 0, "English");
        SetCell(grid, 0, 1, WordText(Word::Translation));
        // The header cell of column 1 was made editable by SetCell, so its edit flag is taken away
        // here.
        grid->item(0, 1)->setFlags(grid->item(0, 1)->flags() & ~Qt::ItemIsEditable);
    }
    if (Grid2->rowCount() > 0) {
        SetCell(Grid2, 0, 0, WordText(Word::TimeZone));
        SetCell(Grid2, 0, 1, WordText(Word::Translation));
        Grid2->item(0, 1)->setFlags(Grid2->item(0, 1)->flags() & ~Qt::ItemIsEditable);
    }
}

void TLingua::ListBox1Click() {
    const std::string name = ChosenName();
    if (name.empty()) return;
    WriteOption(SettingsFile, Option::Language, name);
    // The value is read back to check that the file took it; a mismatch is reported only once
    // until the next file is loaded.
    if (IniReadString(SettingsFile, DefaultSection, Option::Language.Name, "") != name &&
        !writeFailureShown) {
        writeFailureShown = true;
        services.Message(General(GeneralText::FileNotWritten).arg(Q(SettingsFile)).toStdString());
    }
    // The current language's dictionary is loaded first; the translation tables then show the same
    // file.
    LoadLanguage(LanguageFolder() + name);
    LoadTranslation(LanguageFolder() + name);
    Button2->setEnabled(!IsReferenceLanguage(name));
    if (OnLanguageChange) OnLanguageChange();
}

bool TLingua::WriteCell(QTableWidget* table, int row, const std::string& section, const std::string& key,
                        const QString& text) {
    if (!EditStore) return false;
    const std::string file = EditStore->FileName();
    const std::string value = Utf8ToLanguageText(text.toStdString());
    // The line is stored as key, one separator byte and value, so with key "12" a 250-byte value
    // counts as 253 against the limit. Text with a line break is refused as well.
    if (value.find_first_of("\r\n") != std::string::npos || key.size() + 1 + value.size() > MaxLanguageLine) {
        services.Message(TranslateGeneral(GeneralText::TranslationTooLong));
        // The refused text is not kept: the cell shows the file's value again.
        const QString before = Q(LanguageTextToUtf8(EditStore->ReadString(section, key, "")));
        // The blocker keeps the table from signalling while the file's old text is put back into
        // the cell.
        const QSignalBlocker blocker(table);
        table->item(row, 1)->setText(before);
        return false;
    }
    if (!WriteTranslation(file, section, key, text.toStdString())) {
        // The store is read again from the file so that later refusals restore the text just
        // written.
        EditStore = std::make_unique<TmyIniFile>(file); // the store follows the file
        return true;
    }
    if (!writeFailureShown) {
        writeFailureShown = true;
        services.Message(General(GeneralText::FileNotWritten).arg(Q(file)).toStdString());
    }
    return false;
}

void TLingua::gridSetEditText(int row, const QString& text) {
    // grid's row 0 is the header, so only rows 1 to the word count map to WordNumbers[row - 1].
    if (row < 1 || row > static_cast<int>(WordNumbers.size())) return;
    WriteCell(grid, row, WordsSection, std::to_string(WordNumbers[std::size_t(row - 1)].first), text);
}

void TLingua::grid1SetEditText(int row, const QString& text) {
    // grid1 has no header row, so the row indexes generalKeys directly.
    if (row < 0 || row >= static_cast<int>(generalKeys.size())) return;
    WriteCell(grid1, row, GeneralTextSection, generalKeys[std::size_t(row)], text);
}

void TLingua::Grid2SetEditText(int row, const QString& text) {
    if (row < 1 || row > static_cast<int>(zones.size())) return;
    WriteCell(Grid2, row, ZoneNamesSection, zones[std::size_t(row - 1)].Key, text);
}

void TLingua::Button1Click() {
    // Without an AskName service no name is asked for and nothing happens.
    const std::optional<QString> typed =
        services.AskName
            ? services.AskName(this, WordText(Word::NewLanguage), WordText(Word::NameOfNewLanguage))
            : std::nullopt;
    if (!typed) return;
    std::string why;
    // NewLanguageFileName gives an empty name when it refuses the typed text, and puts the reason
    // in why.
    const std::string name = NewLanguageFileName(LanguageFolder(), typed->toStdString(), why);
    if (name.empty()) {
        services.Message(why);
        return;
    }
    const std::string fileName = LanguageFolder() + name;
    // The new file is seeded from the reference tables and the current zone list before it is
    // listed.
    if (!SeedLanguageFile(fileName, ReadReferenceTables(LanguageFolder() + ReferenceLanguageName),
                          ZoneList())) {
        services.Message(General(GeneralText::FileNotWritten).arg(Q(fileName)).toStdString());
        return;
    }
    // Listed and shown; it becomes the current language when the user chooses it.
    FillList(name);
    LoadTranslation(fileName);
}

void TLingua::Button2Click() {
    const std::string name = ChosenName();
    if (name.empty() || IsReferenceLanguage(name)) return;
    if (!Ask(General(GeneralText::DeleteLanguageQuestion).arg(Q(name)))) return;
    // The shown file's store is dropped before its file is deleted.
    EditStore.reset();
    if (const auto why = DeleteLanguageFile(LanguageFolder(), name)) services.Message(*why);
    // Selecting the reference language without signals, then calling ListBox1Click, makes it the
    // current language and writes it to the settings file; if it is not listed, ListBox1Click
    // returns at once.
    FillList(ReferenceLanguageName);
    ListBox1Click();
}

void TLingua::Button3Click() {
    const QString filter = General(GeneralText::LanguageFiles) + " (*.ini)";
    const QString path = services.OpenFile ? services.OpenFile(this, QString(), filter) : QString();
    if (path.isEmpty()) return;
    // The file is checked before the user is asked about replacing a listed language of the same
    // file name.
    if (const auto why = ImportProblem(path.toStdString())) {
        services.Message(*why);
        return;
    }
    const std::string folder = LanguageFolder();
    const std::string existing = LanguageNameIn(folder, QFileInfo(path).fileName().toStdString());
    // Declining the replacement leaves the folder untouched.
    if (!existing.empty() && !Ask(General(GeneralText::ReplaceLanguageQuestion).arg(Q(existing)))) return;
    if (const auto why = ImportLanguageFile(path.toStdString(), folder)) {
        services.Message(*why);
        return;
    }
    const std::string shown = ChosenName();
    // The list is refilled to show an imported name while keeping the same language chosen.
    FillList(shown);
    if (!existing.empty() && SameText(existing, shown)) {
        // The shown language was replaced: its tables, and the dictionary when it is the current language.
        if (LanguageFile() == folder + shown) {
            LoadLanguage(folder + shown);
            if (OnLanguageChange) OnLanguageChange();
        }
        LoadTranslation(folder + shown);
    }
}

void TLingua::Button4Click() {
    const std::string name = ChosenName();
    if (name.empty()) return;
    const QString filter = General(GeneralText::LanguageFiles) + " (*.ini)";
    // The chosen language's name is offered as the target; with no SaveFile service nothing is
    // exported.
    const QString target = services.SaveFile ? services.SaveFile(this, Q(name), filter) : QString();
    if (target.isEmpty()) return;
    if (const auto why = ExportLanguageFile(LanguageFolder(), name, target.toStdString()))
        services.Message(*why);
}

bool TLingua::Ask(const QString& question) {
    // With no Confirm service every question counts as no.
    return services.Confirm && services.Confirm(this, question);
}

TframeBase* MakeLanguageFrame(Tsetup& setup, const UiServices& services, QWidget* parent) {
    auto* frame = new TLingua(services, parent);
    frame->SettingsFile = setup.SettingsFile;
    frame->Zones = setup.Zones.get();
    // The chosen language becomes the whole interface's at once: every open window relabels itself.
    frame->OnLanguageChange = [&setup] {
        ApplyInterfaceLanguage();
        if (setup.OnLanguageChange) setup.OnLanguageChange();
    };
    return frame;
}
