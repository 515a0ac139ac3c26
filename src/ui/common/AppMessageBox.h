// The interface's side of the foundation: message boxes for ShowAppMessage and widget visibility by a set.
#pragma once

#include <bitset>

class QWidget;

// Makes ShowAppMessage show a modal message box (question icon, OK button, the caption as
// title, "Qor" for ShowAppMessage). The main program calls it once its QApplication exists.
void InstallAppMessageBox();

// Shows the control when bit index of the set is 1 and hides it otherwise (an index outside
// 0-255 hides it); a missing control is ignored.
void SetVisibleFromSet(QWidget* control, int index, const std::bitset<256>& set);
