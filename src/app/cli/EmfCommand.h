// The "emf" command: lists the records of an EMF file, or plays one into a PNG, SVG or PDF picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `args` are the words after "emf":
//   dump FILE                              one line per record: number, type name, size, main fields
//   play FILE -o OUT.png|svg|pdf [--size WxH]  the picture fitted into OUT (default size from its frame)
// Returns 0 on success, 2 for a wrong command line or an input file that cannot be read or is damaged,
// 1 for an output that cannot be written (the message goes to `err`), like the other commands.
int RunEmfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage lines of the command.
const char* EmfCommandUsage();
