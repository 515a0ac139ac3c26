// Messages to the user: one handler the interface installs, standard error until then.
#pragma once

#include <functional>
#include <string>

// Shows a text to the user with a caption. The interface installs a message box; until then
// (command line, tests) the text goes to standard error. An empty handler restores that.
using AppMessageHandler = std::function<void(const std::string& text, const std::string& caption)>;
void SetAppMessageHandler(AppMessageHandler handler);
// The one way failures are shown: the caption is "Qor". Called by the interface and the commands; a
// model hands its problems to its caller instead (a result, or a ProblemSink).
void ShowAppMessage(const std::string& text);
void ShowMessageWithCaption(const std::string& text, const std::string& caption);
// Where a model tells its caller a problem it met while it goes on (a file read in part, a write that
// failed): the caller shows it, the window in a message box, a command on standard error. Empty: untold.
using ProblemSink = std::function<void(const std::string& message)>;
