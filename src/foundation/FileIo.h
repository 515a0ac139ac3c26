// Whole-file reading by lines and atomic whole-file writing and copying.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads the lines of a regular file. A line ends at LF, CR or CR LF; the last line needs no ending.
// Each line keeps at most maxLineLength bytes (the rest of a longer line is skipped while reading,
// so a huge line costs no memory). Any byte value is kept as it is. Gives false, with an empty
// list, when the name is not a readable regular file.
bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines,
                   std::size_t maxLineLength = std::string::npos);

// Writes the whole contents to a temporary file in the target's folder and renames it over the
// target, so the target holds either its old or its new contents, never a part. An existing
// target keeps its permissions (a symbolic link is written through to the file it names).
// Gives false, leaving the target untouched, when any step fails.
bool WriteFileAtomic(const std::string& fileName, std::string_view contents);

// Copies a regular file the same way (beside, then rename); the copy keeps the source's
// permissions and modification time. Gives false when any step fails.
bool CopyFileAtomic(const std::string& source, const std::string& target);
