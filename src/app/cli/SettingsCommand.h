// The "vantor settings" and "vantor about" commands: the general options of the user's settings file read
// and written as the options dialog does, and the about box's facts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor settings" with the words that follow it:
//   list [--json]          every option key with its value (the default where the file holds none)
//   get KEY                one value
//   set KEY VALUE          checked as the options dialog checks it, then written
// An unknown key or a value the dialog would not take: a message on err, status 2, the file untouched.
int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* SettingsCommandUsage();

// Runs "vantor about [--json]": the version line, the program file, the maker's web page and mail, the
// settings' web address and the address a click on it opens (null when none).
int RunAboutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* AboutCommandUsage();
