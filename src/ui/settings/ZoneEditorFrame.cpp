// The time-zone editor frame: its controls, filling them from the rule file and the handlers of its edits.
#include "ui/settings/ZoneEditorFrame.h"

#include "foundation/IniStore.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/LanguageEditor.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "places/TimeZone.h"
#include "settings/Setup.h"
#include "ui/common/UiServices.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolTip>

namespace {

// Sets the item texts of a combo box in place (or adds them), keeping its position and running no handler.
void SetItems(QComboBox* combo, const QStringList& texts) {
    // Blocked because adding the first item to an empty combo makes it current and raises a
    // change. Items beyond the given texts are kept.
    const QSignalBlocker blocker(combo);
    for (int i = 0; i < texts.size(); ++i) {
        // Changing an item's text leaves the current index alone, so a month chosen before
        // relabeling stays chosen.
        if (i < combo->count())
            combo->setItemText(i, texts[i]);
        else
            combo->addItem(texts[i]);
    }
}

QStringList Words(int first, int count) {
    QStringList texts;
    // The words have consecutive ids: Words(Word::Sunday, 7) gives the seven day names that follow
    // Sunday's id.
    for (int i = 0; i < count; ++i) texts << WordText(first + i);
    return texts;
}

void SetPosition(QComboBox* combo, int position) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(position);
}

} // namespace

TTimeZones::TTimeZones(const UiServices& services, QWidget* parent) : TframeBase(parent), services(services) {
    setObjectName("TTimeZones");
    // Returns the widget with its own type, so each member gets its real control type.
    const auto make = [this](auto* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    };
    Label1 = make(new QLabel(this), "Label1");
    ListBox1 = make(new QListWidget(this), "ListBox1");
    Label2 = make(new QLabel(this), "Label2");
    Edit1 = make(new QLineEdit(this), "Edit1");
    RadioButton1 = make(new QRadioButton(this), "RadioButton1");
    RadioButton2 = make(new QRadioButton(this), "RadioButton2");
    Label3 = make(new QLabel(this), "Label3");
    ComboBox1 = make(new QComboBox(this), "ComboBox1");
    ComboBox2 = make(new QComboBox(this), "ComboBox2");
    Label4 = make(new QLabel(this), "Label4");
    ComboBox3 = make(new QComboBox(this), "ComboBox3");
    ComboBox4 = make(new QComboBox(this), "ComboBox4");
    RadioButton3 = make(new QRadioButton(this), "RadioButton3");
    Label5 = make(new QLabel(this), "Label5");
    ComboBox5 = make(new QComboBox(this), "ComboBox5");
    ComboBox6 = make(new QComboBox(this), "ComboBox6");
    ComboBox7 = make(new QComboBox(this), "ComboBox7");
    Label6 = make(new QLabel(this), "Label6");
    ComboBox8 = make(new QComboBox(this), "ComboBox8");
    ComboBox9 = make(new QComboBox(this), "ComboBox9");
    ComboBox10 = make(new QComboBox(this), "ComboBox10");
    Button1 = make(new QPushButton(this), "Button1");
    // The zone list on the left; on the right the offset and the three kinds of rule, each rule's start
    // and end rows indented under its choice. The layout gives every control the room its text needs.
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 4, 8, 4);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(ListBox1, 1);
    columns->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Label2);
    right->addWidget(Edit1, 0, Qt::AlignLeft);
    right->addSpacing(8);
    right->addWidget(RadioButton1);
    right->addWidget(RadioButton2);
    // Each inner list is one grid row, filled from column 0. The 16-pixel indent sets the rows
    // under their choice, and the stretch in column 4 keeps the controls to the left.
    const auto rule = [right](std::initializer_list<std::initializer_list<QWidget*>> rows) {
        auto* grid = new QGridLayout;
        grid->setContentsMargins(16, 0, 0, 0);
        int row = 0;
        for (const auto& controls : rows) {
            int column = 0;
            for (QWidget* control : controls) grid->addWidget(control, row, column++);
            ++row;
        }
        grid->setColumnStretch(4, 1);
        right->addLayout(grid);
    };
    // Fixed dates: day and month; a weekday rule: occurrence, weekday and month.
    rule({{Label3, ComboBox1, ComboBox2}, {Label4, ComboBox3, ComboBox4}});
    right->addSpacing(8);
    right->addWidget(RadioButton3);
    rule({{Label5, ComboBox5, ComboBox6, ComboBox7}, {Label6, ComboBox8, ComboBox9, ComboBox10}});
    right->addStretch(1);
    right->addWidget(Button1, 0, Qt::AlignLeft);
    columns->addLayout(right, 2);
    // The order matches the handlers array below: combos[i] is connected to the handler of
    // ComboBox i+1.
    combos = {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5,
              ComboBox6, ComboBox7, ComboBox8, ComboBox9, ComboBox10};

    // Only the user's own actions run the handlers: filling the controls raises none of these signals.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TTimeZones::ListBox1Click);
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3})
        connect(button, &QRadioButton::clicked, this, [this, button] { RadioButton3Click(button); });
    connect(Edit1, &QLineEdit::textEdited, this, &TTimeZones::Edit1Change);
    // editingFinished comes on Enter or when focus leaves, and RestoreOffset then puts back the
    // file's value.
    connect(Edit1, &QLineEdit::editingFinished, this, &TTimeZones::RestoreOffset);
    void (TTimeZones::*handlers[10])() = {&TTimeZones::ComboBox1Change, &TTimeZones::ComboBox2Change,
                                          &TTimeZones::ComboBox3Change, &TTimeZones::ComboBox4Change,
                                          &TTimeZones::ComboBox5Change, &TTimeZones::ComboBox6Change,
                                          &TTimeZones::ComboBox7Change, &TTimeZones::ComboBox8Change,
                                          &TTimeZones::ComboBox9Change, &TTimeZones::ComboBox10Change};
    for (std::size_t i = 0; i < combos.size(); ++i)
        connect(combos[i], &QComboBox::activated, this, handlers[i]);
    connect(Button1, &QPushButton::clicked, this, &TTimeZones::Button1Click);
}

void TTimeZones::LoadEditor(const std::string& ruleFile) {
    RuleFile = ruleFile;
    // A new rule file gets its own first write failure reported.
    writeFailureShown = false;
    QStringList days;
    // Day combos hold 1 to 31, so index i stands for day i+1.
    for (int day = 1; day <= 31; ++day) days << QString::number(day);
    for (QComboBox* combo : {ComboBox1, ComboBox3}) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(days);
    }
    for (QComboBox* combo :
         {ComboBox5, ComboBox8, ComboBox6, ComboBox9, ComboBox2, ComboBox4, ComboBox7, ComboBox10}) {
        const QSignalBlocker blocker(combo);
        combo->clear();
    }
    // Relabel refills the cleared combos with occurrence, weekday and month words.
    Relabel();
    // Every combo starts at its first entry until a zone is chosen.
    for (QComboBox* combo : combos) SetPosition(combo, 0);
}

void TTimeZones::Relabel() {
    Label1->setText(WordText(Word::TimeZones));
    Label2->setText(WordText(Word::HoursFromGmt));
    RadioButton1->setText(WordText(Word::NoDaylightSaving));
    RadioButton2->setText(WordText(Word::DaylightOnFixedDates));
    RadioButton3->setText(WordText(Word::DaylightByWeekdayRule));
    for (QLabel* label : {Label3, Label5}) label->setText(WordText(Word::Start));
    for (QLabel* label : {Label4, Label6}) label->setText(WordText(Word::End));
    Button1->setText(WordText(Word::ImportRuleFile));
    // Five occurrence words starting at Word::Last; the index is written as the occurrence number,
    // so 0 means Last.
    for (QComboBox* combo : {ComboBox5, ComboBox8}) SetItems(combo, Words(Word::Last, 5));
    for (QComboBox* combo : {ComboBox6, ComboBox9}) SetItems(combo, Words(Word::Sunday, 7));
    for (QComboBox* combo : {ComboBox2, ComboBox4, ComboBox7, ComboBox10})
        SetItems(combo, Words(Word::January, 12));
    // Zone names are set only once FillZoneList has added the rows.
    if (ListBox1->count() == 0) return;
    // The zones' display names in the current language, the rule file's names where it has none.
    const TmyIniFile language(LanguageFile());
    const QSignalBlocker blocker(ListBox1);
    for (int i = 0; i < ListBox1->count() && i < static_cast<int>(Keys.size()); ++i) {
        const RuleFileZone& zone = Keys[static_cast<std::size_t>(i)];
        const std::string name =
            LanguageTextToUtf8(language.ReadString(ZoneNamesSection, zone.Key, zone.Name));
        ListBox1->item(i)->setText(Q(CutCharacters(name, MaxListLabel)));
    }
}

void TTimeZones::FillZoneList() {
    // Runs once: a non-empty list is not read again until Button1Click clears it.
    if (ListBox1->count() > 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Keys = RuleFileZones(RuleFile);
    {
        const QSignalBlocker blocker(ListBox1);
        // Empty rows first, one per zone, which Relabel then names.
        for (std::size_t i = 0; i < Keys.size(); ++i) ListBox1->addItem(QString());
    }
    Relabel();
    QApplication::restoreOverrideCursor();
    // A rule file without zones leaves the list empty and the editor unset.
    if (ListBox1->count() == 0) return;
    {
        const QSignalBlocker blocker(ListBox1);
        ListBox1->setCurrentRow(0);
    }
    // The row is chosen with signals blocked, then loaded here by one explicit call.
    ListBox1Click();
}

std::string TTimeZones::ChosenKey() const {
    const int row = ListBox1->currentRow();
    // An empty key means no zone is chosen, and callers then neither read nor write.
    return row >= 0 && row < static_cast<int>(Keys.size()) ? Keys[static_cast<std::size_t>(row)].Key
                                                           : std::string();
}

ZoneEditorValues TTimeZones::ShownValues() const {
    ZoneEditorValues v;
    v.OffsetText = Edit1->text().toStdString();
    v.Daylight = RadioButton2->isChecked()   ? ZoneDaylight::Fixed
                 : RadioButton3->isChecked() ? ZoneDaylight::Weekday
                                             : ZoneDaylight::None;
    // Days and months are stored from 1, so combo index 0 is day 1.
    v.StartDay = ComboBox1->currentIndex() + 1;
    v.EndDay = ComboBox3->currentIndex() + 1;
    // The two groups share the month keys: the shown group's months are the ones written.
    const bool fixed = v.Daylight == ZoneDaylight::Fixed;
    // Only the group that is checked decides the months: with fixed dates, ComboBox2 at index 2
    // gives StartMonth 3.
    v.StartMonth = (fixed ? ComboBox2 : ComboBox7)->currentIndex() + 1;
    v.EndMonth = (fixed ? ComboBox4 : ComboBox10)->currentIndex() + 1;
    // Occurrence and weekday are stored as the raw combo indices.
    v.StartOccurrence = ComboBox5->currentIndex();
    v.StartDayOfWeek = ComboBox6->currentIndex();
    v.EndOccurrence = ComboBox8->currentIndex();
    v.EndDayOfWeek = ComboBox9->currentIndex();
    return v;
}

void TTimeZones::ListBox1Click() {
    const std::string key = ChosenKey();
    if (key.empty()) return;
    const ZoneEditorValues v = ReadZoneEditorValues(RuleFile, key);
    Edit1->setText(Q(v.OffsetText));
    // Clears the offset error left from the zone shown before.
    Edit1->setToolTip(QString());
    // A word the table does not know reads as no daylight saving, as in the table.
    QRadioButton* checked = v.Daylight == ZoneDaylight::Fixed     ? RadioButton2
                            : v.Daylight == ZoneDaylight::Weekday ? RadioButton3
                                                                  : RadioButton1;
    checked->setChecked(true); // raises no click handler
    ShowGroups();
}

void TTimeZones::ShowGroups() {
    const bool fixed = RadioButton2->isChecked();
    const bool weekday = RadioButton3->isChecked();
    // Only the checked group is enabled. With no daylight saving both groups are disabled and
    // neither is positioned.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ComboBox1, ComboBox2, ComboBox3, ComboBox4, Label3, Label4})
        w->setEnabled(fixed);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9,
                                                      ComboBox10, Label5, Label6})
        w->setEnabled(weekday);
    const std::string key = ChosenKey();
    if (key.empty()) return;
    const ZoneEditorValues v = ReadZoneEditorValues(RuleFile, key);
    if (fixed) {
        // Stored values go back to indices: a start day of 15 chooses index 14.
        SetPosition(ComboBox1, v.StartDay - 1);
        SetPosition(ComboBox2, v.StartMonth - 1);
        SetPosition(ComboBox3, v.EndDay - 1);
        SetPosition(ComboBox4, v.EndMonth - 1);
    }
    if (weekday) {
        SetPosition(ComboBox5, v.StartOccurrence);
        SetPosition(ComboBox6, v.StartDayOfWeek);
        SetPosition(ComboBox7, v.StartMonth - 1);
        SetPosition(ComboBox8, v.EndOccurrence);
        SetPosition(ComboBox9, v.EndDayOfWeek);
        SetPosition(ComboBox10, v.EndMonth - 1);
    }
}

bool TTimeZones::Write(const ZoneValues& values) {
    const std::string key = ChosenKey();
    if (key.empty()) return false;
    if (WriteZoneValues(RuleFile, key, values)) return true;
    // A failed write is reported only once for each LoadEditor; later failures just return false.
    if (!writeFailureShown) {
        writeFailureShown = true;
        services.Message(General(GeneralText::FileNotWritten).arg(Q(RuleFile)).toStdString());
    }
    return false;
}

void TTimeZones::WriteNumber(const char* key, int value) {
    // Writes the one key with the number as text.
    Write({{key, std::to_string(value)}});
}

void TTimeZones::RadioButton3Click(QObject* sender) {
    // A sender that is none of the three radio buttons leaves Unknown, and nothing is written.
    ZoneDaylight daylight = ZoneDaylight::Unknown;
    if (sender == RadioButton1) daylight = ZoneDaylight::None;
    if (sender == RadioButton2) daylight = ZoneDaylight::Fixed;
    if (sender == RadioButton3) daylight = ZoneDaylight::Weekday;
    // The chosen group is shown as the file holds it, then written whole: what the editor shows is what
    // the zone table will apply.
    ShowGroups();
    // ShowGroups has just loaded the group's combos from the file, so ShownValues gives the values
    // the file holds, now written as a whole.
    if (daylight != ZoneDaylight::Unknown) Write(DaylightValues(daylight, ShownValues()));
}

void TTimeZones::Edit1Change() {
    double hours = 0;
    // A text that is not a valid offset shows the range as a hint and writes nothing;
    // RestoreOffset puts the file's value back later.
    if (!ParseZoneOffset(Edit1->text().toStdString(), hours)) {
        Edit1->setToolTip(General(GeneralText::OffsetRange));
        return;
    }
    Edit1->setToolTip(QString());
    // A valid offset is written at each keystroke.
    Write(OffsetValues(hours));
}

// Leaving the offset field with a text that was not taken shows the file's value again.
void TTimeZones::RestoreOffset() {
    double hours = 0;
    // A valid text is left as typed.
    if (ParseZoneOffset(Edit1->text().toStdString(), hours)) return;
    const std::string key = ChosenKey();
    if (key.empty()) return;
    Edit1->setText(Q(ReadZoneEditorValues(RuleFile, key).OffsetText));
    Edit1->setToolTip(QString());
}

void TTimeZones::ComboBox1Change() {
    // Day and month combos write index plus 1.
    WriteNumber("Daylight start day", ComboBox1->currentIndex() + 1);
}
void TTimeZones::ComboBox2Change() {
    WriteNumber("Daylight start month", ComboBox2->currentIndex() + 1);
}
void TTimeZones::ComboBox3Change() {
    WriteNumber("Daylight end day", ComboBox3->currentIndex() + 1);
}
void TTimeZones::ComboBox4Change() {
    WriteNumber("Daylight end month", ComboBox4->currentIndex() + 1);
}
void TTimeZones::ComboBox5Change() {
    // Occurrence and weekday combos write the index itself.
    WriteNumber("Daylight start occurence", ComboBox5->currentIndex());
}
void TTimeZones::ComboBox6Change() {
    WriteNumber("Daylight start day of week", ComboBox6->currentIndex());
}
void TTimeZones::ComboBox7Change() {
    // Writes the same key as ComboBox2; which group's month the file holds depends on the last
    // edit.
    WriteNumber("Daylight start month", ComboBox7->currentIndex() + 1);
}
void TTimeZones::ComboBox8Change() {
    WriteNumber("Daylight end occurence", ComboBox8->currentIndex());
}
void TTimeZones::ComboBox9Change() {
    WriteNumber("Daylight end day of week", ComboBox9->currentIndex());
}
void TTimeZones::ComboBox10Change() {
    WriteNumber("Daylight end month", ComboBox10->currentIndex() + 1);
}

void TTimeZones::Button1Click() {
    const QString filter = General(GeneralText::RuleFiles) + " (timezone.ini)";
    // No open-file service behaves like a cancelled dialog.
    const QString chosen = services.OpenFile ? services.OpenFile(this, QString(), filter) : QString();
    if (chosen.isEmpty()) return;
    // The places file's zone keys are handed in, so the import can list keys the new file lacks.
    const RuleImport result = ImportRuleFile(chosen.toStdString(), RuleFile, PlaceZoneKeys(LocationsFile));
    if (!result.Done) {
        services.Message(result.Message);
        return;
    }
    std::string message = TranslateGeneral(GeneralText::RulesReplaced);
    if (!result.MissingKeys.empty()) {
        QStringList keys;
        for (const std::string& key : result.MissingKeys) keys << Q(key);
        // Missing keys are joined with commas after the replaced-rules notice.
        message.append("\n").append(General(GeneralText::MissingZones).arg(keys.join(", ")).toStdString());
    }
    services.Message(message);
    {
        const QSignalBlocker blocker(ListBox1);
        // Emptied so that FillZoneList, which skips a filled list, reads the new file; LoadEditor
        // runs first so the combos are ready when the first zone loads.
        ListBox1->clear();
    }
    LoadEditor(RuleFile);
    FillZoneList();
}

TframeBase* MakeZoneEditorFrame(Tsetup& setup, const UiServices& services, QWidget* parent) {
    auto* frame = new TTimeZones(services, parent);
    frame->LocationsFile = setup.LocationsSource();
    // The zone table's file is used when the holder has a zone table, otherwise its TimeZoneFile.
    frame->LoadEditor(setup.Zones ? setup.Zones->ZoneFile : setup.TimeZoneFile);
    return frame;
}
