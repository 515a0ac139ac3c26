// "vantor render dialog": a dialog of the program built headless, its controls as JSON or its picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// The usage lines of "vantor render dialog".
std::string DialogRenderUsage();
// The words after "render dialog". Needs a widget application (QApplication); writes nothing of the
// user's. Status 2 for a wrong command line, 1 when the picture cannot be written.
int RunDialogRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
