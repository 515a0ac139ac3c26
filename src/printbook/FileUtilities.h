// File and folder operations shared by the editors, the about box and the book reader: listing
// files and folders, emptying a folder tree, copying when newer, file dates and sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// When the file exists, makes it plainly readable and writable by its owner.
void SetArchiveAttribute(const std::string& name);

// Lists the regular files of the folder that match base + "." + each extension in turn (the
// extensions a comma-separated list; "*" and "?" are wildcards; letter case does not matter).
// Names beginning with "." are left out. Each extension's matches come in name order, as names
// alone or as folder + name. True when the list is not empty.
bool ListFiles(const std::string& folder, const std::string& base, const std::string& extensions,
               bool namesOnly, std::vector<std::string>& list);
bool ListFilesFull(const std::string& folder, const std::string& extensions, std::vector<std::string>& list);
bool ListFileNames(const std::string& folder, const std::string& extensions, std::vector<std::string>& list);
// Folder + the first entry (in name order, hidden entries and folders included) that matches
// "*." + extension; empty when there is none.
std::string FirstFileWithExtension(const std::string& folder, const std::string& extension);
// The folder's subfolders (not symbolic links to folders), without those beginning with ".";
// as folder + name with fullPaths, else the names. True when the list is not empty.
bool ListSubfolders(const std::string& folder, std::vector<std::string>& list, bool fullPaths);
// Removes everything inside the folder, deepest first; the folder itself stays. A file that
// cannot be deleted is reported. Symbolic links are removed, never followed.
void EmptyFolder(const std::string& folder);

// The file's last modification in local time as days since 30 December 1899 (whole seconds);
// 0 for a missing file.
double FileDateSerial(const std::string& name);
// The modification time as "h:mm am/pm d mmm yyyy" (kind 0), "d mmm yyyy" (kind 1) or
// "d mmmm yyyy" (kind 2), with the system's month names; empty for a missing file.
std::string FileDateText(const std::string& name, int kind);
// The size in bytes; 0 for a missing file.
std::int64_t FileSizeOf(const std::string& name);
// Copies the source onto the target when the target is missing or older; see the source.
bool CopyIfNewer(const std::string& source, const std::string& target);
