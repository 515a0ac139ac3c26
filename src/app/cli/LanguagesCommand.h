// The "vantor languages" command: the language files listed, chosen, made, deleted, translated, imported
// and exported.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs "vantor languages" with the arguments that follow the word "languages":
//   [--json]                                   the languages of the data folder and the current one
//   use|new|delete NAME                        make current; a new one from the reference; delete
//   set NAME --word N|--zone KEY|--general TEXT VALUE   one translation
//   import PATH [--replace]                    a language file copied in (--replace over an existing one)
//   export NAME PATH                           a language file copied out
// A wrong command line or a refused change: a message, status 2, nothing written; a failed write: status 1.
int RunLanguagesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* LanguagesCommandUsage();
