// The places tab.
#include "ui/settings/LocationFrame.h"

#include "foundation/Messages.h"
#include "ui/common/DegreeDialog.h"
#include "ui/common/Links.h"
#include "ui/common/PlaceFinderDialog.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "ui/common/DegreeDialog.h"
#include "ui/common/UiServices.h"
#include "views/PlaceMap.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QUrl>

namespace {

// The finder page's address is opened only when it is a web address.
bool IsWebAddress(const std::string& address) {
    const QUrl url(Q(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// The text of a place's row in Names and its entry in ComboBox1; Edit3Change later replaces it
// with the cut label when the label is edited.
QString ItemText(const Location& place) {
    return Q(place.Label);
}

// Feeds the map's ScreenWidth; when Qt reports no primary screen, the map is drawn as if for a
// screen 1920 pixels wide.
int ScreenWidth() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().width();
    return 1920;
}

// A text cut to at most 50 characters, never inside a character.
std::string CutLabel(const std::string& text) {
    const QString q = Q(text);
    // Lengths are counted in QString units. A text within MaxLocationLabel comes back as the same
    // std::string, and a longer one is rebuilt from its first MaxLocationLabel units.
    return q.size() <= static_cast<int>(MaxLocationLabel) ? text : q.left(MaxLocationLabel).toStdString();
}

} // namespace

TstLocation::TstLocation(TstLocationModel& model, const UiServices& services, QWidget* parent)
    : TframeBase(parent), model(model), services(services) {
    setObjectName("TstLocation");
    auto* grid = new QGridLayout(this);
    // Each helper creates a control with the frame as its Qt parent, which owns and deletes it,
    // and gives it the object name used to find it.
    const auto button = [&](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(name);
    };
    const auto label = [&](QLabel*& l, const char* name) {
        l = new QLabel(this);
        l->setObjectName(name);
    };
    const auto edit = [&](QLineEdit*& e, const char* name) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        // The frame filters the events of all three edits, so eventFilter sees them lose focus and
        // can put back a value that was refused.
        e->installEventFilter(this);
    };
    const auto combo = [&](QComboBox*& c, const char* name) {
        c = new QComboBox(this);
        c->setObjectName(name);
    };
    Names = new QListWidget(this);
    Names->setObjectName("Names");
    // In MultiSelection each click toggles one row and leaves the others as they are; the selected
    // rows are the places drawn on the map.
    Names->setSelectionMode(QAbstractItemView::MultiSelection);
    label(Label1, "Label1");
    button(Button1, "Button1");
    button(Button2, "Button2");
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    button(Button3, "Button3");
    button(Button4, "Button4");
    label(Label2, "Label2");
    combo(ComboBox1, "ComboBox1");
    edit(Edit1, "Edit1");
    edit(Edit2, "Edit2");
    button(Button5, "Button5");
    button(Button6, "Button6");
    label(Label3, "Label3");
    label(Label4, "Label4");
    combo(ComboBox2, "ComboBox2");
    label(Label5, "Label5");
    edit(Edit3, "Edit3");
    label(Label6, "Label6");
    combo(ComboBox3, "ComboBox3");
    label(Label7, "Label7");
    label(Label8, "Label8");
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->setStyleSheet("color: #0000c0; text-decoration: underline");
    // A QLabel has no click signal, so eventFilter turns a mouse release on this label into
    // Label8Click.
    Label8->installEventFilter(this);
    button(Button7, "Button7");
    label(Why, "Why");
    Why->setStyleSheet("color: #a00000");
    Timer1.setObjectName("Timer1");
    // Single shot with a zero interval: Timer1Timer runs once, when control returns to the event
    // loop after FillLists.
    Timer1.setSingleShot(true);
    Timer1.setInterval(0);

    // Left: the places shown on the map. Right: the current place.
    grid->addWidget(Label1, 0, 0, 1, 2);
    // Names fills rows 1 to 8 of columns 0 and 1. Columns 2 to 4 hold the current place's caption,
    // control and button.
    grid->addWidget(Names, 1, 0, 8, 2);
    grid->addWidget(Button3, 9, 0);
    grid->addWidget(Button4, 9, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(ComboBox1, 0, 3, 1, 2);
    grid->addWidget(Button1, 1, 3);
    grid->addWidget(Button2, 1, 4);
    grid->addWidget(Button7, 2, 3, 1, 2);
    grid->addWidget(Bevel1, 3, 2, 1, 3);
    grid->addWidget(Label6, 4, 2);
    grid->addWidget(Edit3, 4, 3, 1, 2);
    grid->addWidget(Label3, 5, 2);
    grid->addWidget(Edit1, 5, 3);
    grid->addWidget(Button5, 5, 4);
    grid->addWidget(Label4, 6, 2);
    grid->addWidget(Edit2, 6, 3);
    grid->addWidget(Button6, 6, 4);
    grid->addWidget(Label7, 7, 2);
    grid->addWidget(ComboBox3, 7, 3, 1, 2);
    grid->addWidget(Label5, 8, 2);
    grid->addWidget(ComboBox2, 8, 3, 1, 2);
    grid->addWidget(Why, 9, 2, 1, 3);
    grid->addWidget(Label8, 10, 0, 1, 5);

    // The change events are the user's alone: filling the controls never writes.
    // The list's own selection changes (a click, the keyboard); the program's are made with signals blocked.
    connect(Names, &QListWidget::itemSelectionChanged, this, &TstLocation::NamesClick);
    connect(Button1, &QPushButton::clicked, this, &TstLocation::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TstLocation::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TstLocation::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TstLocation::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TstLocation::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TstLocation::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TstLocation::Button7Click);
    // activated is raised only by a user's choice, not by setCurrentIndex, so ShowCurrent can set
    // the combos without writing to the model.
    connect(ComboBox1, &QComboBox::activated, this, &TstLocation::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TstLocation::ComboBox2Change);
    connect(ComboBox3, &QComboBox::activated, this, &TstLocation::ComboBox3Change);
    // textEdited is raised only by typing, not by setText, so filling the edits from the model
    // never calls the handlers.
    connect(Edit1, &QLineEdit::textEdited, this, &TstLocation::Edit1Change);
    connect(Edit2, &QLineEdit::textEdited, this, &TstLocation::Edit2Change);
    connect(Edit3, &QLineEdit::textEdited, this, &TstLocation::Edit3Change);
    connect(&Timer1, &QTimer::timeout, this, &TstLocation::Timer1Timer);
    // Polls the model every 2000 ms from construction, whether or not the tab is visible.
    watch.setInterval(2000);
    connect(&watch, &QTimer::timeout, this, &TstLocation::ReloadIfChanged);
    watch.start();

    // One empty item per JustifyChoices entry, with its code as data. Relabel, called next, gives
    // the items their texts in the current language.
    for (const JustifyChoice& choice : JustifyChoices) ComboBox2->addItem(QString(), choice.Code);
    Relabel();
    // ComboBox3 is still empty at this point, so ShowCurrent fills only the three edits and leaves
    // the combos alone.
    ShowCurrent();
}

void TstLocation::LoadLocations(const std::string& fileName) {
    model.LoadLocations(fileName);
    // A non-empty ComboBox3 means FillLists has run. Before that, the place lists are left empty,
    // and the first Shown fills them.
    if (ComboBox3->count() > 0) FillPlaceLists();
    ShowCurrent();
}

void TstLocation::SelectLocation(int number) {
    model.SelectLocation(number);
    ShowCurrent();
}

void TstLocation::Relabel() {
    Button1->setText(WordText(Word::NewPlace));
    Button2->setText(WordText(Word::DeletePlace));
    Button3->setText(WordText(Word::SelectAll));
    Button4->setText(WordText(Word::SelectNone));
    Button5->setText(WordText(Word::DegMinSecButton));
    Button6->setText(WordText(Word::DegMinSecButton));
    Label1->setText(WordText(Word::PlacesOnMap));
    Label2->setText(WordText(Word::CurrentPlace));
    Label3->setText(WordText(Word::Longitude));
    Label4->setText(WordText(Word::Latitude));
    Label5->setText(WordText(Word::LabelPosition));
    Label6->setText(WordText(Word::Label));
    Label7->setText(WordText(Word::TimeZone));
    Label8->setText(WordText(Word::FindCoordinates));
    // The hint shows the finder's address, which Label8Click opens.
    Label8->setToolTip(Q(model.LocationFinder));
    Button7->setText(General(GeneralText::FindPlaceButton));
    // The loop is bounded by both counts, so neither the combo nor JustifyChoices is indexed past
    // its end.
    for (int i = 0; i < ComboBox2->count() && i < static_cast<int>(JustifyChoices.size()); ++i)
        ComboBox2->setItemText(i, WordText(JustifyChoices[static_cast<std::size_t>(i)].Word));
}

void TstLocation::FillLists() {
    // Zone names in ComboBox3 mark the lists as filled. Without a zone table, or with no keys,
    // ComboBox3 stays empty and every Shown runs this again.
    if (ComboBox3->count() > 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (TtimeZone* zones = model.ZoneTable) {
        // Each zone's display name is the "name" entry of its key's section in the zone file, or
        // an empty text when that entry is missing.
        const TmyIniFile rules(zones->ZoneFile);
        // No change signal is raised while the zone names are added.
        const QSignalBlocker quiet(ComboBox3);
        for (const std::string& key : zones->Keys)
            ComboBox3->addItem(Q(LanguageTextToUtf8(rules.ReadString(key, "name", ""))));
    }
    // The place lists come next, then ShowCurrent, which now finds ComboBox3 filled and sets all
    // three combos.
    FillPlaceLists();
    ShowCurrent();
    // Nothing between setting and restoring the wait cursor returns early, so each set is paired
    // with a restore.
    QApplication::restoreOverrideCursor();
    // The rows' selections are set when Timer1 fires, not here.
    Timer1.start();
}

void TstLocation::FillPlaceLists() {
    const QSignalBlocker quietNames(Names);
    const QSignalBlocker quietCombo(ComboBox1);
    // Both lists are rebuilt from scratch. With their signals blocked, neither NamesClick nor a
    // combo handler runs.
    Names->clear();
    ComboBox1->clear();
    // The loaded list, whatever the file's count says.
    for (std::size_t i = 0; i < model.Locations.size(); ++i) {
        const Location& place = model.Locations[i];
        // Places are numbered from 1: the third place in the model has number 3 as both its row's
        // data and its combo entry's data.
        const int number = static_cast<int>(i) + 1;
        auto* item = new QListWidgetItem(ItemText(place), Names);
        item->setData(Qt::UserRole, number);
        ComboBox1->addItem(ItemText(place), number);
        // Selections are copied only after SetListsReady; on the first fill, Timer1Timer sets them
        // instead.
        if (model.ListsReady) item->setSelected(place.Selected);
    }
}

void TstLocation::ShowCurrent() {
    // Coordinates are shown with two decimals.
    Edit1->setText(Q(FloatText(2, model.Longitude)));
    Edit2->setText(Q(FloatText(2, model.Latitude)));
    Edit3->setText(Q(model.CurrentLabel));
    SetWhy({});
    // The combos are set only once FillLists has filled them; before that the edits are all that
    // change.
    if (ComboBox3->count() == 0) return;
    const QSignalBlocker quiet1(ComboBox1);
    const QSignalBlocker quiet2(ComboBox2);
    const QSignalBlocker quiet3(ComboBox3);
    // When no entry carries the current number, findData gives -1 and the combo shows no current
    // entry.
    ComboBox1->setCurrentIndex(ComboBox1->findData(model.CurrentNumber));
    ComboBox2->setCurrentIndex(ComboBox2->findData(model.CurrentJustify));
    if (model.ZoneTable != nullptr)
        ComboBox3->setCurrentIndex(model.ZoneTable->IndexOf(model.ZoneTable->CurrentKey));
}

void TstLocation::SetWhy(const std::string& why) {
    Why->setText(Q(why));
}

void TstLocation::DrawLocationMap(Canvas& canvas, const QRect& rect) {
    // Without a zone table nothing is drawn.
    if (model.ZoneTable == nullptr) return;
    PlaceMapValues values;
    values.Places = model.Locations;
    values.CurrentNumber = model.CurrentNumber;
    values.HighlightCurrent = model.HighlightCurrent;
    // An empty FontName draws the map in Arial.
    values.FontName = FontName.empty() ? "Arial" : FontName;
    values.ScreenWidth = ScreenWidth();
    values.PixelAspect = ScreenPixelAspect();
    ::DrawLocationMap(canvas, rect, values, *model.ZoneTable);
}

void TstLocation::NamesClick() {
    // One flag per place, indexed by number minus 1. A row whose number is outside 1..size is
    // skipped, and a place without a row stays unselected.
    std::vector<bool> selected(model.Locations.size(), false);
    for (int i = 0; i < Names->count(); ++i) {
        const int number = Names->item(i)->data(Qt::UserRole).toInt();
        if (number >= 1 && static_cast<std::size_t>(number) <= selected.size())
            selected[static_cast<std::size_t>(number) - 1] = Names->item(i)->isSelected();
    }
    // For example, four rows with numbers 1 to 4, of which rows 2 and 4 are selected, hand {false,
    // true, false, true} to the model.
    model.SetSelections(selected);
}

void TstLocation::Button1Click() {
    // When AddLocation returns 0, nothing was added and the lists are left alone.
    if (model.AddLocation() == 0) return;
    FillPlaceLists();
    ShowCurrent();
}

void TstLocation::Button2Click() {
    // The lists are rebuilt only after a delete the model carried out.
    if (!model.DeleteLocation()) return;
    FillPlaceLists();
    ShowCurrent();
}

void TstLocation::Button3Click() {
    // The model changes first. The list follows with its signals blocked, so NamesClick does not
    // write the same selection back.
    if (!model.SelectAll(true)) return;
    const QSignalBlocker quiet(Names);
    Names->selectAll();
}

void TstLocation::Button4Click() {
    if (!model.SelectAll(false)) return;
    const QSignalBlocker quiet(Names);
    Names->clearSelection();
}

void TstLocation::Button5Click() {
    double angle = model.Longitude;
    // The dialog edits angle in place, starting from the model's value. It returns false when
    // dismissed, and then nothing is written.
    if (!EditDegrees(angle, true, services, this)) return;
    // When the model refuses the angle, the edit keeps its old text. When it accepts, the edit
    // shows the model's value and any pending reason is cleared.
    if (model.SetLongitude(angle)) {
        Edit1->setText(Q(FloatText(2, model.Longitude)));
        SetWhy({});
    }
}

void TstLocation::Button6Click() {
    double angle = model.Latitude;
    if (!EditDegrees(angle, false, services, this)) return;
    if (model.SetLatitude(angle)) {
        Edit2->setText(Q(FloatText(2, model.Latitude)));
        SetWhy({});
    }
}

void TstLocation::Button7Click() {
    Location place;
    // FindPlace may be an empty function; it is tested before the call. A false result means no
    // place was chosen.
    if (!services.FindPlace || !services.FindPlace(this, place)) return;
    if (model.AddPlace(place) == 0) return;
    FillPlaceLists();
    ShowCurrent();
}

void TstLocation::ComboBox1Change(int index) {
    // An index of -1 or an entry without data gives a number of 0, which is ignored.
    const int number = ComboBox1->itemData(index).toInt();
    if (number >= 1) SelectLocation(number);
}

void TstLocation::ComboBox2Change(int index) {
    if (index >= 0) model.SetJustify(ComboBox2->itemData(index).toInt());
}

void TstLocation::ComboBox3Change(int index) {
    // ComboBox3 has one row per key in Keys order, so a row index is the key index; anything out
    // of range is ignored.
    if (model.ZoneTable == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= model.ZoneTable->Keys.size())
        return;
    model.SetZone(model.ZoneTable->Keys[static_cast<std::size_t>(index)]);
}

void TstLocation::Edit1Change(const QString& text) {
    // An empty result means the text is a valid longitude. Otherwise the reason is shown after the
    // field's name, and the model keeps its old value until focus leaves and RestoreEdit shows it
    // again.
    const std::string why = TstLocationModel::CoordinateProblem(text.toStdString(), true);
    SetWhy(why.empty() ? std::string() : Translate(Word::Longitude) + ": " + why);
    if (why.empty()) model.SetLongitudeText(text.toStdString());
}

void TstLocation::Edit2Change(const QString& text) {
    const std::string why = TstLocationModel::CoordinateProblem(text.toStdString(), false);
    SetWhy(why.empty() ? std::string() : Translate(Word::Latitude) + ": " + why);
    if (why.empty()) model.SetLatitudeText(text.toStdString());
}

void TstLocation::Edit3Change(const QString& text) {
    // A blank label is refused with a reason and the model is not changed.
    if (text.trimmed().isEmpty()) {
        SetWhy(Translate(Word::Label) + ": " + TranslateGeneral(GeneralText::PlaceNeedsLabel));
        return;
    }
    SetWhy({});
    // When the model refuses the label, the lists keep their texts.
    if (!model.SetCurrentLabel(text.toStdString())) return;
    // Only the current place's combo entry and list row are renamed, to the cut label; the lists
    // are not rebuilt, so selections stay as they are.
    const QString shown = Q(CutLabel(text.toStdString()));
    const int index = ComboBox1->findData(model.CurrentNumber);
    if (index >= 0) ComboBox1->setItemText(index, shown);
    for (int i = 0; i < Names->count(); ++i)
        if (Names->item(i)->data(Qt::UserRole).toInt() == model.CurrentNumber) Names->item(i)->setText(shown);
}

void TstLocation::Timer1Timer() {
    Timer1.stop();
    {
        const QSignalBlocker quiet(Names);
        for (int i = 0; i < Names->count(); ++i) {
            // LocationOf returns nullptr for a number it does not know, and such a row is left
            // unselected.
            const Location* place = model.LocationOf(Names->item(i)->data(Qt::UserRole).toInt());
            Names->item(i)->setSelected(place != nullptr && place->Selected);
        }
    }
    // From here on FillPlaceLists copies the selections itself.
    model.SetListsReady();
}

void TstLocation::Label8Click() {
    const std::string address = model.LocationFinder;
    // Any address that is not http or https is reported with its text and not opened.
    if (!IsWebAddress(address)) {
        services.Message("Only web addresses (http or https) are opened: \"" + address + "\"");
        return;
    }
    // OpenAddress is optional; without it the click does nothing.
    if (services.OpenAddress) services.OpenAddress(address);
}

void TstLocation::RestoreEdit(QLineEdit* edit) {
    // Each edit gets back the model's value for its own field. Why is cleared whichever edit lost
    // focus.
    if (edit == Edit1) edit->setText(Q(FloatText(2, model.Longitude)));
    if (edit == Edit2) edit->setText(Q(FloatText(2, model.Latitude)));
    if (edit == Edit3) edit->setText(Q(model.CurrentLabel));
    SetWhy({});
}

void TstLocation::ReloadIfChanged() {
    // The model reports whether it read the file again; the lists follow it as LoadLocations does.
    if (!model.ReloadIfChanged()) return;
    if (ComboBox3->count() > 0) FillPlaceLists();
    ShowCurrent();
}

bool TstLocation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label8 && event->type() == QEvent::MouseButtonRelease) {
        Label8Click();
        // The release is consumed here, so the label does no other handling of it.
        return true;
    }
    // Only while Why shows a reason does leaving one of the three edits put back the model's
    // values. qobject_cast gives nullptr for other objects, which matches none of the edits.
    if (event->type() == QEvent::FocusOut && !Why->text().isEmpty())
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit == Edit1 || edit == Edit2 || edit == Edit3)
            RestoreEdit(edit);
    // Every other event goes on to the base class.
    return TframeBase::eventFilter(watched, event);
}
