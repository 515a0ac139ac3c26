// Whole-file reading by lines and atomic whole-file writing and copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Why a file was not read.
enum class FileCheck {
    Ok,
    Missing,    // absent or not readable
    NotRegular, // a folder, pipe, device or socket: never opened for reading
    TooLarge,   // larger than the caller's limit
};

// The settings, rule, language and registry files are small; one larger than this is refused.
inline constexpr std::uint64_t MaxIniFileBytes = 16u * 1024 * 1024;

// Opens a regular file for reading without waiting: a named pipe or a device is refused before
// anyone could block on it. Gives the descriptor (and the file's size), or -1 with the reason.
int OpenRegularFile(const std::string& fileName, FileCheck& check,
                    std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max(),
                    std::uint64_t* size = nullptr);

// Reads the lines of a regular file. A line ends at LF, CR or CR LF; the last line needs no ending.
// Each line keeps at most maxLineLength bytes (the rest of a longer line is skipped while reading,
// so a huge line costs no memory). Any byte value is kept as it is. Gives false, with an empty
// list, when the name is not a readable regular file of at most maxFileBytes (check tells why).
bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines,
                   std::size_t maxLineLength = std::string::npos,
                   std::uint64_t maxFileBytes = std::numeric_limits<std::uint64_t>::max(),
                   FileCheck* check = nullptr);

// Reads a whole regular file of at most maxBytes; false (and empty contents) otherwise.
bool ReadWholeFile(const std::string& fileName, std::string& contents, std::uint64_t maxBytes,
                   FileCheck* check = nullptr);

// Writes the whole contents to a temporary file in the target's folder and renames it over the
// target. The temporary file has a short hidden name (".<mark>.<process>.vt<6 letters>", the mark
// standing for the target's name), so a target name of any allowed length works; temporaries of the
// same target left by a process that no longer runs are removed. The target holds either its old
// or its new contents, never a part. An existing target keeps its permissions (a symbolic link is written
// through to the file it names). Gives false, leaving the target untouched, when any step fails.
//
// With AtomicLinks::Replace a symbolic link at the name is itself replaced by the new file: nothing is
// ever written through it (the choice for files the program makes for itself next to the user's files).
enum class AtomicLinks { Follow, Replace };
bool WriteFileAtomic(const std::string& fileName, std::string_view contents,
                     AtomicLinks links = AtomicLinks::Follow);

// Copies a regular file the same way (beside, then rename); the copy keeps the source's
// permissions and modification time. Gives false when any step fails.
bool CopyFileAtomic(const std::string& source, const std::string& target);

// One file written whole and then put in place under its name, for writers that stream or that need a
// file name of their own (a printer driver, a program started for the job). The temporary is created as
// WriteFileAtomic's is (beside the target, a random hidden name, O_EXCL, mode 0600, never a link), so a
// name planted beforehand is never opened. Commit gives it the final permissions, flushes it (unless
// Durable is false) and renames it over the target; a symbolic link at the target is replaced, never
// written through. The temporary is removed when the object goes without a Commit.
class AtomicFile {
public:
    // With sweepStale the temporaries of the same target left by ended processes are removed first (a
    // look through the folder: scratch files written by the thousand leave it out).
    explicit AtomicFile(const std::string& target, bool sweepStale = true);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return fd >= 0; }
    int Descriptor() const { return fd; }
    const std::string& TemporaryName() const { return temporary; }
    const std::string& Target() const { return target; }
    bool Durable = true;
    // Appends to the file; false when the write fails.
    bool Write(std::string_view bytes);
    // The permissions the file gets (default: 0666 less the creation mask, or an existing target's own).
    void SetMode(unsigned mode) { mode_ = mode; }
    // Puts the file in place; false (and the temporary removed) when a step fails.
    bool Commit();
    // Removes the temporary now.
    void Discard();

private:
    std::string target, temporary;
    int fd = -1;
    unsigned mode_ = 0;
};
