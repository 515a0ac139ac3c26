// The place finder.
#include "ui/common/PlaceFinderDialog.h"

#include "foundation/Messages.h"
#include "ui/common/Qordlg.h"
#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "places/Locations.h"
#include "places/PlaceFinder.h"
#include "ui/common/Qordlg.h"
#include "ui/common/UiServices.h"
#include "views/PlaceZone.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TPlaceFinder::TPlaceFinder(QWidget* parent) : TframeBase(parent) {
    setObjectName("TPlaceFinder");
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel(General(GeneralText::FinderHint), this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    List = new QListWidget(this);
    List->setObjectName("List");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    column->addWidget(Label1);
    column->addWidget(Edit1);
    column->addWidget(List);
    column->addWidget(Label2);
    // textEdited fires only for the user's own edits, not for setText. Each keystroke searches
    // again.
    connect(Edit1, &QLineEdit::textEdited, this, &TPlaceFinder::Edit1Change);
    // A row outside the matches, such as -1 for an empty list, reports no choice.
    connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
        if (OnChoice) OnChoice(row >= 0 && static_cast<std::size_t>(row) < matches.size());
    });
    Label2->setText(General(GeneralText::CitiesCredit));
    resize(460, 360);
}

void TPlaceFinder::Edit1Change(const QString& text) {
    List->clear();
    matches.clear();
    std::string error;
    const CityTable* table = SharedCityTable(error);
    // Without the table, its error replaces the credit in Label2 and the list stays empty.
    if (table == nullptr) {
        Label2->setText(Q(error));
        return;
    }
    // At most 50 matches are shown.
    matches = table->Search(text.toStdString(), 50);
    for (const City* city : matches) {
        std::string note;
        // The zone's note is ignored here; ChosenPlace looks the zone up again and returns its
        // note.
        const std::string zone = ZoneKeyAtPoint(city->Latitude, city->Longitude, note);
        // Each line reads "name, admin, country    lat, lon    zone" with 2 decimals. The admin
        // part is left out when it is empty.
        const std::string line = city->Name + (city->Admin.empty() ? "" : ", " + city->Admin) + ", " +
                                 table->CountryName(city->Country) + "    " + FloatText(2, city->Latitude) +
                                 ", " + FloatText(2, city->Longitude) + "    " + zone;
        List->addItem(Q(line));
    }
    // Selecting row 0 fires currentRowChanged, which enables OK. With no matches, the choice is
    // withdrawn explicitly.
    if (!matches.empty())
        List->setCurrentRow(0);
    else if (OnChoice)
        OnChoice(false);
}

bool TPlaceFinder::ChosenPlace(Location& place, std::string& zoneMessage) const {
    const int row = List->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= matches.size()) return false;
    const City& city = *matches[static_cast<std::size_t>(row)];
    // The place is reset first so no field of an earlier place survives.
    place = Location();
    place.Label = city.Name;
    place.Latitude = city.Latitude;
    place.Longitude = city.Longitude;
    place.Zone = ZoneKeyAtPoint(city.Latitude, city.Longitude, zoneMessage);
    place.Selected = true;
    return true;
}

bool RunPlaceFinder(QWidget* parent, Location& place, const UiServices& services) {
    // The shell lives on the stack, and the frame is its child, so both go when this function
    // returns. The OnChoice lambda's reference to the shell is used only during the run.
    TQordlg shell(services, parent);
    shell.setWindowTitle(General(GeneralText::FindPlace));
    auto* frame = new TPlaceFinder(&shell);
    frame->OnChoice = [&shell](bool chosen) { shell.OKBut->setEnabled(chosen); };
    shell.HostFrame(frame);
    // OK stays disabled until a match is chosen.
    shell.OKBut->setEnabled(false);
    // Without RunFinderShell, the finder is never shown and nothing is chosen.
    if (!services.RunFinderShell || !services.RunFinderShell(shell, *frame)) return false;
    std::string message;
    if (!frame->ChosenPlace(place, message)) return false;
    // The zone's note is prefixed with the place's name.
    if (!message.empty()) services.Message(place.Label + ": " + message);
    return true;
}
