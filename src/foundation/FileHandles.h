// Files and folders on disk: existence checks, folder creation, deletion with its report, and the
// low-level file handles.
#pragma once

#include <cstdint>
#include <string>

// False for "" and for the literal "none", else whether the file exists (folders are not files).
bool FileExistsNotNone(const std::string& name);
bool FolderExists(const std::string& path);
// Creates the folder and every missing parent; false for an empty path or a failed creation.
bool ForceFolders(const std::string& path);
// An absolute path whose file exists or whose folder part is an existing folder.
bool PathUsable(const std::string& path);
// Deletes an existing file; a failure shows "Delete file failed: " + name. False when the file
// does not exist or cannot be deleted.
bool DeleteFileReport(const std::string& name);
// Makes a file plainly readable and writable by its owner (the archive attribute alone).
void SetArchiveOnly(const std::string& name);

// Low-level file handles; -1 means failure.
int FileOpenRead(const std::string& name);
int FileCreate(const std::string& name); // creates or truncates
int FileOpenReadWrite(const std::string& name);
std::int64_t FileRead(int handle, void* buffer, std::int64_t count); // bytes read, -1 on failure
bool FileWrite(int handle, const void* buffer, std::int64_t count);
bool FileSeek(int handle, std::int64_t position);
std::int64_t FilePosition(int handle);
std::int64_t FileSize(int handle); // keeps the position
void FileClose(int handle);
