// The "emf" command: lists the records of an EMF file, or plays one into a PNG, SVG or PDF picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `args` are the words after "emf":
//   dump FILE                              one line per record: number, type name, size, main fields
//   play FILE -o OUT.png|svg|pdf [--size WxH]  the picture fitted into OUT (default size from its frame)
// Returns 0 on success, 1 for a wrong command line or an output that cannot be written, 2 for an input
// file that cannot be read or is damaged (the message goes to `err`).
int RunEmfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
