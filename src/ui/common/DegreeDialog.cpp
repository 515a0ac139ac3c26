// The degree dialog.
#include "ui/common/DegreeDialog.h"

#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "places/DegMinSec.h"
#include "ui/common/Qordlg.h"
#include "ui/common/UiServices.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Each of the three rows pairs a label, as the edit's buddy, with its edit. The two direction
// buttons sit in the third column, and Why spans the row below. textEdited fires only on typing,
// not on setText, so filling the fields by code does not re-validate them.
TgDegMinSec::TgDegMinSec(QWidget* parent) : TframeBase(parent) {
    setObjectName("TgDegMinSec");
    auto* grid = new QGridLayout(this);
    const auto field = [&](QLineEdit*& edit, QLabel*& label, const char* name, const char* labelName,
                           int row) {
        label = new QLabel(this);
        label->setObjectName(labelName);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        connect(edit, &QLineEdit::textEdited, this, &TgDegMinSec::FieldsChanged);
    };
    field(Edit1, Label1, "Edit1", "Label1", 0);
    field(Edit2, Label2, "Edit2", "Label2", 1);
    field(Edit3, Label3, "Edit3", "Label3", 2);
    NorthBut = new QRadioButton(this);
    NorthBut->setObjectName("NorthBut");
    SouthBut = new QRadioButton(this);
    SouthBut->setObjectName("SouthBut");
    grid->addWidget(NorthBut, 0, 2);
    grid->addWidget(SouthBut, 1, 2);
    // clicked is emitted only by the user, not by setChecked, so ShowAngle's choice of button does
    // not trigger FieldsChanged.
    connect(NorthBut, &QRadioButton::clicked, this, &TgDegMinSec::FieldsChanged);
    connect(SouthBut, &QRadioButton::clicked, this, &TgDegMinSec::FieldsChanged);
    Why = new QLabel(this);
    Why->setObjectName("Why");
    Why->setStyleSheet("color: #a00000");
    grid->addWidget(Why, 3, 0, 1, 3);
    resize(300, 130);
}

// An empty text means the fields are valid, and angleDegrees then holds the angle. Any button
// other than South checked counts as the positive direction.
std::string TgDegMinSec::Problem(double& angleDegrees) const {
    return ReadDegMinSec(Edit1->text().toStdString(), Edit2->text().toStdString(),
                         Edit3->text().toStdString(), !SouthBut->isChecked(), Longitude, angleDegrees);
}

// Why shows the problem, or nothing, after each edit, and OnValidity receives whether the fields
// are now valid.
void TgDegMinSec::FieldsChanged() {
    double angle = 0;
    const std::string why = Problem(angle);
    Why->setText(Q(why));
    if (OnValidity) OnValidity(why.empty());
}

// Degrees and minutes are shown without decimals and seconds with six.
void ShowAngle(TgDegMinSec& frame, double angleDegrees) {
    const DegMinSecParts parts = SplitAngle(angleDegrees);
    (parts.Positive ? frame.NorthBut : frame.SouthBut)->setChecked(true);
    frame.Edit1->setText(Q(FloatText(0, parts.Degrees)));
    frame.Edit2->setText(Q(FloatText(0, parts.Minutes)));
    frame.Edit3->setText(Q(FloatText(6, parts.Seconds)));
}

// Invalid fields read as 0, which cannot be told apart from a true 0°.
double ReadAngle(const TgDegMinSec& frame) {
    double angle = 0;
    return frame.Problem(angle).empty() ? angle : 0;
}

// The frame is a child of the shell, so the shell deletes it. Its texts are set here because the
// constructor leaves them empty.
bool EditDegrees(double& angleDegrees, bool longitude, const UiServices& services, QWidget* parent) {
    TQordlg shell(services, parent);
    shell.setWindowTitle(WordText(longitude ? Word::Longitude : Word::Latitude));
    auto* frame = new TgDegMinSec(&shell);
    frame->Longitude = longitude;
    frame->Label1->setText(WordText(Word::Degrees));
    frame->Label2->setText(WordText(Word::Minutes));
    frame->Label3->setText(WordText(Word::Seconds));
    frame->NorthBut->setText(WordText(longitude ? Word::East : Word::North));
    frame->SouthBut->setText(WordText(longitude ? Word::West : Word::South));
    ShowAngle(*frame, angleDegrees);
    // The lambda holds the shell by reference, which is sound because the shell outlives the frame
    // it owns.
    frame->OnValidity = [&shell](bool valid) { shell.OKBut->setEnabled(valid); };
    shell.HostFrame(frame);
    double shown = 0;
    // ShowAngle's setText does not emit textEdited, so the OK button's first state has to be set
    // here.
    shell.OKBut->setEnabled(frame->Problem(shown).empty());
    // Without a shell runner, or when the runner reports no acceptance, the angle is left
    // unchanged.
    if (!services.RunDegreeShell || !services.RunDegreeShell(shell, *frame)) return false;
    double angle = 0;
    // The fields are checked once more before the angle is written back, so only a valid reading
    // replaces it.
    if (!frame->Problem(angle).empty()) return false;
    angleDegrees = angle;
    return true;
}
