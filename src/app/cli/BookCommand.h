// The "book" command: the almanac print book, a book's description and side files, pages, printing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `args` are the words after "book" (see the usage). Returns 0 on success, 2 for a wrong command line or a
// book that cannot be read or is damaged, 1 for an output that cannot be written.
int RunBookCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage lines of the command.
const char* BookCommandUsage();
