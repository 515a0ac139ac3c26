// The degree dialog: a latitude or a longitude entered as degrees, minutes and seconds with its hemisphere,
// in the dialog shell.
#pragma once

#include "ui/common/Frame.h"

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
struct UiServices;

// The frame of the degree dialog.
class TgDegMinSec : public TframeBase {
    Q_OBJECT
public:
    explicit TgDegMinSec(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;       // degrees
    QLineEdit* Edit2 = nullptr;       // minutes
    QLineEdit* Edit3 = nullptr;       // seconds
    QRadioButton* NorthBut = nullptr; // north or east (positive)
    QRadioButton* SouthBut = nullptr; // south or west (negative)
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Why = nullptr; // why the fields give no angle (empty when they do)

    bool Longitude = false; // the angle is a longitude (at most 180 degrees), else a latitude (90)
    // Runs when the fields change: whether they give an angle now.
    std::function<void(bool valid)> OnValidity;

    // "" when the fields give an angle (into angleDegrees), else why not.
    std::string Problem(double& angleDegrees) const;

private slots:
    void FieldsChanged();
};

// Fills the frame with the angle (degrees): the hemisphere, whole degrees and minutes, seconds with 6
// decimals.
void ShowAngle(TgDegMinSec& frame, double angleDegrees);
// The angle the frame's fields give (degrees), 0 when they give none.
double ReadAngle(const TgDegMinSec& frame);

// Shows the degree dialog for the angle, a longitude when the flag is set, through the services'
// RunDegreeShell. OK stays disabled while the fields give no angle within the range. True, with the angle
// replaced, when the user confirmed.
bool EditDegrees(double& angleDegrees, bool longitude, const UiServices& services, QWidget* parent = nullptr);
