// The general options frame.
#include "ui/settings/GeneralOptions.h"

#include "foundation/DataFolder.h"
#include "foundation/Folders.h"
#include "foundation/Messages.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "graphics/Canvas.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "places/TimeZone.h"
#include "settings/OptionKeys.h"
#include "settings/Settings.h"
#include "ui/common/UiServices.h"
#include "ui/settings/FontChooser.h"
#include "views/SeaBed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardPaths>

#include <cmath>

namespace {

// Creates a child of type T under parent, gives it the object name and places it at bounds in the
// frame's coordinates.
template <typename T> T* Make(QWidget* parent, const char* name, QRect bounds) {
    auto* w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(bounds);
    return w;
}

} // namespace

TGeneral::TGeneral(const UiServices& services, QWidget* parent) : TframeBase(parent), services(services) {
    setObjectName("TGeneral");
    // The design at the reference size; the dialog shell scales it.
    resize(560, 400);
    CheckBox1 = Make<QCheckBox>(this, "CheckBox1", {8, 8, 260, 20});
    CheckBox2 = Make<QCheckBox>(this, "CheckBox2", {8, 30, 260, 20});
    CheckBox3 = Make<QCheckBox>(this, "CheckBox3", {8, 52, 260, 20});
    CheckBox4 = Make<QCheckBox>(this, "CheckBox4", {8, 74, 260, 20});
    CheckBox5 = Make<QCheckBox>(this, "CheckBox5", {8, 96, 260, 20});
    CheckBox6 = Make<QCheckBox>(this, "CheckBox6", {8, 118, 260, 20});
    // CheckBox7 and CheckBox8 are indented 20 pixels as sub-options of CheckBox6 and are enabled
    // only while it is checked.
    CheckBox7 = Make<QCheckBox>(this, "CheckBox7", {28, 140, 240, 20});
    CheckBox8 = Make<QCheckBox>(this, "CheckBox8", {28, 162, 240, 20});
    CheckBox10 = Make<QCheckBox>(this, "CheckBox10", {8, 184, 260, 20});
    CheckBox11 = Make<QCheckBox>(this, "CheckBox11", {8, 206, 260, 20});
    Label13 = Make<QLabel>(this, "Label13", {8, 232, 260, 18});
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setGeometry(8, 250, 260, 24);
    // The night shadow's strength, from 0 to 100, as stored under Option::SunShadow.
    TrackBar1->setRange(0, 100);
    Label5 = Make<QLabel>(this, "Label5", {8, 282, 260, 18});
    ComboBox1 = Make<QComboBox>(this, "ComboBox1", {8, 300, 180, 24});
    // A vertical divider at x = 280 splits the left and right columns. Its x also bounds the font
    // chooser's width in LoadOptions.
    Bevel1 = Make<QFrame>(this, "Bevel1", {280, 8, 2, 384});
    Bevel1->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    Button2 = Make<QPushButton>(this, "Button2", {292, 8, 180, 24});
    patch = Make<QWidget>(this, "patch", {480, 8, 40, 24});
    // The colour patch is painted by this frame's eventFilter, not by its own paint event.
    patch->installEventFilter(this);
    Button1 = Make<QPushButton>(this, "Button1", {292, 38, 180, 24});
    Bevel2 = Make<QFrame>(this, "Bevel2", {292, 70, 260, 2});
    Bevel2->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    RadioButton1 = Make<QRadioButton>(this, "RadioButton1", {292, 80, 260, 20});
    RadioButton2 = Make<QRadioButton>(this, "RadioButton2", {292, 102, 260, 20});
    Button3 = Make<QPushButton>(this, "Button3", {312, 126, 180, 24});
    Label1 = Make<QLabel>(this, "Label1", {312, 154, 240, 18});
    CheckBox9 = Make<QCheckBox>(this, "CheckBox9", {292, 182, 260, 20});
    const char* labelNames[] = {"Label8", "Label9", "Label10", "Label11", "Label12"};
    const char* editNames[] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};
    QLabel** labels[] = {&Label8, &Label9, &Label10, &Label11, &Label12};
    QLineEdit** edits[] = {&Edit2, &Edit3, &Edit4, &Edit5, &Edit6};
    // Five label-and-edit rows for the time advance, at y = 206, 230, 254, 278 and 302. Every edit
    // reports typing to Edit6Change.
    for (int i = 0; i < 5; ++i) {
        *labels[i] = Make<QLabel>(this, labelNames[i], {312, 206 + 24 * i, 90, 20});
        *edits[i] = Make<QLineEdit>(this, editNames[i], {406, 206 + 24 * i, 70, 20});
        // textEdited fires only on typing, not on setText, so loading the numbers in LoadOptions
        // does not start this handler.
        connect(*edits[i], &QLineEdit::textEdited, this, &TGeneral::Edit6Change);
    }
    Button5 = Make<QPushButton>(this, "Button5", {292, 336, 180, 24});
    CheckBox12 = Make<QCheckBox>(this, "CheckBox12", {292, 368, 260, 20});
    // Panel1 lies over CheckBox12's place and stays hidden until SetPanelMode(1).
    Panel1 = Make<QFrame>(this, "Panel1", {292, 366, 260, 30});
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->hide();
    Timer1.setObjectName("Timer1");
    Timer1.setSingleShot(true);
    // A single-shot timer with zero interval. LoadOptions starts it at its end, and it runs
    // Timer1Timer once control is back in the event loop.
    Timer1.setInterval(0);

    connect(Button1, &QPushButton::clicked, this, &TGeneral::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TGeneral::Button2Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TGeneral::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TGeneral::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TGeneral::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &TGeneral::CheckBox4Click);
    connect(CheckBox5, &QCheckBox::clicked, this, &TGeneral::CheckBox5Click);
    // All three day-of-year boxes share one handler, and that handler writes all three flags.
    for (QCheckBox* box : {CheckBox6, CheckBox7, CheckBox8})
        connect(box, &QCheckBox::clicked, this, &TGeneral::CheckBox6Click);
    connect(Button3, &QPushButton::clicked, this, &TGeneral::Button3Click);
    // Both radio buttons share RadioButton1Click, which reads only RadioButton1.
    for (QRadioButton* radio : {RadioButton1, RadioButton2})
        connect(radio, &QRadioButton::clicked, this, &TGeneral::RadioButton1Click);
    connect(CheckBox9, &QCheckBox::clicked, this, &TGeneral::CheckBox9Click);
    // valueChanged also fires on setValue, which is why LoadOptions blocks the slider's signals.
    connect(TrackBar1, &QSlider::valueChanged, this, &TGeneral::TrackBar1Change);
    connect(Button5, &QPushButton::clicked, this, &TGeneral::Button5Click);
    // activated fires only on the user's choice, not on the setCurrentIndex call in LoadOptions.
    connect(ComboBox1, &QComboBox::activated, this, &TGeneral::ComboBox1Change);
    connect(CheckBox10, &QCheckBox::clicked, this, &TGeneral::CheckBox10Click);
    connect(CheckBox11, &QCheckBox::clicked, this, &TGeneral::CheckBox11Click);
    connect(CheckBox12, &QCheckBox::clicked, this, &TGeneral::CheckBox12Click);
    connect(&Timer1, &QTimer::timeout, this, &TGeneral::Timer1Timer);
}

// Mode 0 hides Panel1, and mode 1 shows it frameless above its siblings. Any other mode is stored
// without touching the panel.
void TGeneral::SetPanelMode(int mode) {
    PanelMode = mode;
    if (mode == 0) {
        Panel1->hide();
    } else if (mode == 1) {
        Panel1->show();
        Panel1->raise();
        Panel1->setFrameStyle(QFrame::NoFrame);
    }
}

void TGeneral::LoadOptions(const std::string& s) {
    SettingsFile = s;
    // Each loaded file may report one write failure through WriteTo.
    writeFailureShown = false;
    // Every control is set without a signal: loading runs no handler.
    const QSignalBlocker blockSlider(TrackBar1);
    // setChecked emits toggled but not clicked, and the boxes' handlers hang on clicked, so these
    // lines write nothing.
    CheckBox1->setChecked(ReadOptionFlag(s, Option::Maximized));
    CheckBox2->setChecked(ReadOptionFlag(s, Option::TwentyFourHourClock));
    CheckBox3->setChecked(ReadOptionFlag(s, Option::RomanNumerals));
    CheckBox4->setChecked(ReadOptionFlag(s, Option::ShowJulian));
    CheckBox5->setChecked(ReadOptionFlag(s, Option::ShowMecca));
    CheckBox6->setChecked(ReadOptionFlag(s, Option::ShowDayOfYear));
    CheckBox7->setChecked(ReadOptionFlag(s, Option::ShowDayAsGmt));
    CheckBox8->setChecked(ReadOptionFlag(s, Option::ShowDayAsWholeNumber));
    // The sub-options follow CheckBox6 here too, since setChecked runs no CheckBox6Click.
    CheckBox7->setEnabled(CheckBox6->isChecked());
    CheckBox8->setEnabled(CheckBox6->isChecked());
    CheckBox9->setChecked(ReadOptionFlag(s, Option::AdvanceTime));
    CheckBox10->setChecked(ReadOptionFlag(s, Option::ShowMoonShadow));
    CheckBox11->setChecked(ReadOptionFlag(s, Option::ShowSeaBed));
    CheckBox11->setHidden(!SeaBedOffered()); // the data folder's sea-bed picture is there and readable
    // The start-up box shows whether the shortcut exists now, not a stored option.
    CheckBox12->setChecked(StartupShortcutExists(ProgramName));
    QLineEdit* const edits[] = {Edit2, Edit3, Edit4, Edit5, Edit6};
    // The edit texts are set before CheckBox9Click is called, so that it parses the stored
    // numbers.
    for (int i = 0; i < 5; ++i) edits[i]->setText(QString::number(ReadOptionNumber(s, *AdvanceKeys[i])));
    // Called directly, it sets AdvanceTime and the five Advance fields from the edits and enables
    // or disables the advance rows. It also writes the flag and the five numbers back to s, which
    // is now SettingsFile. A stored number that would push the total advance past MaxAdvanceYears
    // keeps the field's previous value.
    CheckBox9Click();
    // setValue clamps the stored value to 0..100, and the blocker keeps TrackBar1Change from
    // writing it back.
    TrackBar1->setValue(ReadOptionNumber(s, Option::SunShadow));
    // When Zones is null, only the box is set.
    if (Zones) Zones->Use24Hour = CheckBox2->isChecked();
    const bool pictureExists = PictureExists();
    // Without a readable picture file, the sun-and-moon panel is chosen whatever the file says.
    RadioButton1->setChecked(ReadOptionFlag(s, Option::ShowSunMoon) || !pictureExists);
    RadioButton2->setChecked(!RadioButton1->isChecked());
    // Button3 and Label1 are enabled only while RadioButton2 is checked.
    EnablePicture();
    ComboBox1->clear();
    // The combo is refilled on every load, with its three entries in the order of SaverChoices.
    ComboBox1->addItems({WordText(Word::Sun), WordText(Word::Stars), WordText(Word::Clock)});
    // The saver's value as the file spells it; another spelling shows the first choice.
    const std::string saver = ReadOptionText(s, Option::SaverChoice);
    int saverIndex = 0;
    // The loop has no break, so the last matching spelling wins, and no match leaves index 0.
    for (int i = 0; i < int(std::size(SaverChoices)); ++i)
        if (saver == SaverChoices[i]) saverIndex = i;
    ComboBox1->setCurrentIndex(saverIndex);
    // With no picture, Label1 keeps its previous text.
    if (pictureExists) Label1->setText(Q(ReadOptionText(s, Option::BottomFile)));
    // The font chooser is made on the first load only and reused afterwards. It sits 35 pixels
    // below ComboBox1 and ends 10 pixels short of Bevel1, so it is 280 - 10 - 8 = 262 pixels wide
    // at the design size.
    if (!FontFrame) {
        FontFrame = new TDlgFont3(this);
        FontFrame->setObjectName("FontFrame");
        // A change in the chooser writes Option::Font through FontChanged.
        FontFrame->OnFontChange = [this](TDlgFont3* chooser) { FontChanged(chooser); };
        FontFrame->setGeometry(ComboBox1->x(), ComboBox1->y() + 35, Bevel1->x() - 10 - ComboBox1->x(),
                               FontFrame->height());
        FontFrame->show();
    }
    Relabel();
    // The font is selected from FontName in Timer1Timer, after this call has returned to the event
    // loop.
    Timer1.start();
}

void TGeneral::Relabel() {
    CheckBox1->setText(WordText(Word::StartMaximised));
    CheckBox2->setText(WordText(Word::TwentyFourHourClock));
    CheckBox3->setText(WordText(Word::RomanNumerals));
    CheckBox4->setText(WordText(Word::ShowJulianDay));
    CheckBox5->setText("Kiblah (" + WordText(Word::DirectionOfMecca) + ")");
    CheckBox6->setText(WordText(Word::ShowDayOfYear));
    CheckBox7->setText(General(GeneralText::CountDayInGmt));
    CheckBox8->setText(WordText(Word::ShowDayAsWholeNumber));
    CheckBox9->setText(WordText(Word::AdvanceTime));
    CheckBox10->setText(WordText(Word::ShowMoonShadow));
    CheckBox12->setText(General(GeneralText::StartWithSession));
    CheckBox11->setText(WordText(Word::ShowSeaBed));
    Button1->setText(WordText(Word::DateAndTime));
    Button2->setText(WordText(Word::BackgroundColour));
    Button5->setText(WordText(Word::About));
    RadioButton1->setText(WordText(Word::SunAndMoonPanel));
    RadioButton2->setText(WordText(Word::Picture));
    Button3->setText(WordText(Word::ChoosePicture));
    Label5->setText(WordText(Word::ScreenSaver));
    Label8->setText(WordText(Word::Year));
    Label9->setText(WordText(Word::Month));
    Label10->setText(WordText(Word::Day));
    Label11->setText(WordText(Word::Hour));
    Label12->setText(WordText(Word::Minute));
    Label13->setText(WordText(Word::NightShadow));
    // The combo has its three entries only after LoadOptions; before that there is nothing to
    // rename.
    if (ComboBox1->count() == 3) {
        ComboBox1->setItemText(0, WordText(Word::Sun));
        ComboBox1->setItemText(1, WordText(Word::Stars));
        ComboBox1->setItemText(2, WordText(Word::Clock));
    }
}

void TGeneral::FontChanged(TDlgFont3* chooser) {
    // FontName is updated even when the write fails.
    FontName = chooser->ChosenFont;
    Write(Option::Font, FontName);
}

// ---------------------------------------------------------------- writing

bool TGeneral::WriteTo(const std::string& file, const OptionKey& key, const std::string& value) {
    // A value that UnwritableValue objects to is reported every time, and nothing is written.
    if (const auto why = UnwritableValue(value)) {
        services.Message("The value of \"" + std::string(key.Name) + "\" cannot be stored: " + *why);
        return false;
    }
    if (WriteOption(file, key, value)) return true;
    // Only the first failed write since LoadOptions is reported; later failures just return false.
    if (!writeFailureShown) {
        writeFailureShown = true;
        services.Message("The settings file cannot be written: " + file);
    }
    return false;
}

bool TGeneral::Write(const OptionKey& key, const std::string& value) {
    return WriteTo(SettingsFile, key, value);
}

// ---------------------------------------------------------------- handlers

void TGeneral::Button1Click() {
    // The desktop's own date and time settings.
    const struct {
        const char* program;
        const char* argument;
    } programs[] = {{"gnome-control-center", "datetime"}, {"kcmshell6", "kcm_clock"}, {"kcmshell5", "clock"}};
    // The programs are tried in order, and the first one that is found and starts ends the search.
    // Without a StartProgram service none is started, and the message is shown.
    for (const auto& p : programs) {
        const QString path = QStandardPaths::findExecutable(p.program);
        if (!path.isEmpty() && services.StartProgram && services.StartProgram(path, {p.argument})) return;
    }
    services.Message("No date and time settings program was found. The clock can be set with timedatectl, "
                     "for example: timedatectl set-ntp true");
}

void TGeneral::patchPaint() {
    QPainter p(patch);
    p.fillRect(patch->rect(), ToQColor(BackgroundColour));
    p.setPen(Qt::gray);
    // A gray one-pixel outline drawn inside the patch's edges, which is why the rectangle shrinks
    // by one pixel at the right and bottom.
    p.drawRect(patch->rect().adjusted(0, 0, -1, -1));
}

bool TGeneral::eventFilter(QObject* watched, QEvent* event) {
    if (watched == patch && event->type() == QEvent::Paint) {
        patchPaint();
        // Returning true stops the patch's own paint, so the painted colour stays.
        return true;
    }
    return TframeBase::eventFilter(watched, event);
}

void TGeneral::Button2Click() {
    const std::optional<Colour> chosen =
        services.ChooseColour ? services.ChooseColour(this, BackgroundColour) : std::nullopt;
    // A missing colour service or a cancelled dialog changes nothing.
    if (!chosen) return;
    BackgroundColour = *chosen;
    const std::string value = std::to_string(BackgroundColour);
    Write(Option::BackgroundColour, value);
    // The colour also goes into LocationsFile when one is set and differs from the settings file.
    // A failure there is reported by WriteTo like any other.
    if (!LocationsFile.empty() && LocationsFile != SettingsFile)
        WriteTo(LocationsFile, Option::BackgroundColour, value);
    // Repaints the patch with the new colour through eventFilter.
    patch->update();
}

void TGeneral::CheckBox1Click() {
    WriteBool(Option::Maximized, CheckBox1->isChecked());
}

void TGeneral::CheckBox2Click() {
    // The zone list's clock style follows at once, before the write.
    if (Zones) Zones->Use24Hour = CheckBox2->isChecked();
    WriteBool(Option::TwentyFourHourClock, CheckBox2->isChecked());
}

void TGeneral::CheckBox3Click() {
    WriteBool(Option::RomanNumerals, CheckBox3->isChecked());
    if (OnClockStyleChange) OnClockStyleChange(this);
}

void TGeneral::CheckBox4Click() {
    WriteBool(Option::ShowJulian, CheckBox4->isChecked());
    if (OnTitleChange) OnTitleChange(this);
}

void TGeneral::CheckBox5Click() {
    WriteBool(Option::ShowMecca, CheckBox5->isChecked());
    if (OnTitleChange) OnTitleChange(this);
}

void TGeneral::CheckBox6Click() {
    // Because this handler serves all three boxes, every click writes all three flags.
    WriteBool(Option::ShowDayOfYear, CheckBox6->isChecked());
    WriteBool(Option::ShowDayAsGmt, CheckBox7->isChecked());
    WriteBool(Option::ShowDayAsWholeNumber, CheckBox8->isChecked());
    CheckBox7->setEnabled(CheckBox6->isChecked());
    CheckBox8->setEnabled(CheckBox6->isChecked());
    if (OnTitleChange) OnTitleChange(this);
}

bool TGeneral::PictureExists() const {
    // The stored name is read from the settings file itself, not from Label1. A name that resolves
    // to a missing path or to a folder counts as no picture.
    const std::string name = ReadOptionText(SettingsFile, Option::BottomFile);
    return !name.empty() && QFileInfo(Q(ResolveDataName(name))).isFile();
}

void TGeneral::EnablePicture() {
    Button3->setEnabled(RadioButton2->isChecked());
    Label1->setEnabled(RadioButton2->isChecked());
}

void TGeneral::Button3Click() {
    const std::string dataDir = DataDir;
    QString folder = Q(dataDir);
    // A trailing slash is dropped for the dialog, except on the root folder "/". dataDir keeps its
    // slash for the prefix test.
    if (folder.endsWith('/') && folder.size() > 1) folder.chop(1);
    const QString filter = QStringLiteral("Windows bitmap (*.bmp *.BMP);;JPEG image (*.jpg *.JPG);;"
                                          "Enhanced Metafile (*.emf *.EMF);;Web page (*.htm *.HTM);;"
                                          "Text file (*.txt *.TXT)");
    const QString chosen = services.OpenFile ? services.OpenFile(this, folder, filter) : QString();
    if (!chosen.isEmpty()) {
        std::string name = chosen.toStdString();
        // A file under the data folder is stored relative to it. Example: a data folder of
        // "/usr/share/data/" and a choice of "/usr/share/data/maps/sea.jpg" store "maps/sea.jpg".
        // The test is a plain text prefix.
        if (!dataDir.empty() && name.compare(0, dataDir.size(), dataDir) == 0)
            name = name.substr(dataDir.size());
        // Label1 shows the name only once it has been written.
        if (Write(Option::BottomFile, name)) Label1->setText(Q(name));
    } else if (!PictureExists()) {
        RadioButton1->setChecked(true);
        Button3->setEnabled(false);
        Label1->setEnabled(false);
        WriteBool(Option::ShowSunMoon, true);
    }
    // OnPanelChange runs after either outcome.
    if (OnPanelChange) OnPanelChange(this);
}

void TGeneral::RadioButton1Click() {
    WriteBool(Option::ShowSunMoon, RadioButton1->isChecked());
    EnablePicture();
    // Choosing the picture with no picture on file opens the file dialog at once, and that call
    // runs OnPanelChange as well.
    if (!RadioButton1->isChecked() && !PictureExists()) Button3Click();
    if (OnPanelChange) OnPanelChange(this);
}

void TGeneral::EnableAdvance() {
    const bool on = CheckBox9->isChecked();
    // The five edits and their labels are enabled only while advancing time is on.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit2, Edit3, Edit4, Edit5, Edit6, Label8, Label9,
                                                      Label10, Label11, Label12})
        w->setEnabled(on);
}

void TGeneral::CheckBox9Click() {
    WriteBool(Option::AdvanceTime, CheckBox9->isChecked());
    AdvanceTime = CheckBox9->isChecked();
    EnableAdvance();
    const struct {
        QLineEdit* edit;
        const OptionKey& key;
        int* value;
    } fields[] = {{Edit2, Option::AdvanceYear, &AdvanceYears},
                  {Edit3, Option::AdvanceMonth, &AdvanceMonths},
                  {Edit4, Option::AdvanceDay, &AdvanceDays},
                  {Edit5, Option::AdvanceHour, &AdvanceHours},
                  {Edit6, Option::AdvanceMinute, &AdvanceMinutes}};
    // Each edit is applied in turn. A text that parses replaces the field, unless the total
    // advance of all five fields would then exceed MaxAdvanceYears either way; in that case the
    // previous value is restored. A text that does not parse keeps the field. Every field's value
    // is written, changed or not.
    for (const auto& f : fields) {
        int typed = 0;
        if (ParseDecimalInt(f.edit->text().toStdString(), typed)) {
            const int saved = *f.value;
            *f.value = typed;
            if (std::abs(AdvanceInYears(AdvanceYears, AdvanceMonths, AdvanceDays, AdvanceHours,
                                        AdvanceMinutes)) > MaxAdvanceYears)
                *f.value = saved;
        }
        Write(f.key, std::to_string(*f.value));
    }
}

void TGeneral::Edit6Change() {
    auto* edit = qobject_cast<QLineEdit*>(sender());
    int value = 0;
    // A half-typed text that does not parse, such as an empty edit, writes nothing. When the call
    // does not come from a line edit, the method goes straight on.
    if (edit && !ParseDecimalInt(edit->text().toStdString(), value)) return;
    // Re-reads all five edits, not just the one typed in, and writes the advance flag too.
    CheckBox9Click();
}

void TGeneral::TrackBar1Change() {
    SunShadow = TrackBar1->value();
    // Every step of the slider writes the value, including each step while dragging.
    Write(Option::SunShadow, std::to_string(SunShadow));
}

void TGeneral::Button5Click() {
    const TmyIniFile settings(SettingsFile);
    // The about link is read from section "options", key "url", and is empty when absent.
    const std::string url = settings.ReadString("options", "url", "");
    if (services.ShowAbout) services.ShowAbout(this, url);
}

void TGeneral::ComboBox1Change() {
    const int index = ComboBox1->currentIndex();
    // An index outside SaverChoices, such as -1 on an empty combo, writes nothing.
    if (index >= 0 && index < int(std::size(SaverChoices))) Write(Option::SaverChoice, SaverChoices[index]);
}

void TGeneral::CheckBox10Click() {
    WriteBool(Option::ShowMoonShadow, CheckBox10->isChecked());
}

void TGeneral::CheckBox11Click() {
    WriteBool(Option::ShowSeaBed, CheckBox11->isChecked());
}

// The choice lives in the start-up folder itself, not in the settings file: the box shows whether the
// shortcut is there, also after a failed write or delete.
void TGeneral::CheckBox12Click() {
    // SetStartupShortcut returns the problem as text, empty on success.
    const std::string problem =
        SetStartupShortcut(ProgramName, ProgramDir() + ProgramName, CheckBox12->isChecked());
    if (!problem.empty()) services.Message(problem);
    CheckBox12->setChecked(StartupShortcutExists(ProgramName));
}

void TGeneral::Timer1Timer() {
    // FontFrame exists after the first LoadOptions. SelectFont sets ChosenFont to FontName even
    // when no listed family matches.
    Timer1.stop();
    if (FontFrame) FontFrame->SelectFont(FontName);
}
