// "vantor render" for the views of the bottom panel: made from the settings holder at a place and instant,
// measured against a screen, as a picture file or as the numbers they are drawn from.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct ViewEntry;

// The words after "vantor render NAME" for a view made from the settings holder. Nothing of the user's
// is written: settings given with --set apply to a copy of the settings file for this run only.
int RunPanelRender(const ViewEntry& view, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);
// The usage line of such a view.
std::string PanelRenderUsage(const ViewEntry& view);
