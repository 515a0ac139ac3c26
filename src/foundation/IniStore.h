// INI files: the in-memory store TmyIniFile and the direct one-value functions (IniReadString and family).
#pragma once

#include "foundation/Colour.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// An INI file loaded whole into memory; writes are collected and the file is written back
// when the store is destroyed (if modified) or on SaveTo. Sections and keys compare without
// regard to letter case; where a name occurs twice, the first one answers.
class TmyIniFile {
public:
    explicit TmyIniFile(const std::string& fileName);
    // Keeps up to maxLineLength bytes of each line in place of 255 (for stores that are not
    // bound to the 255-character texts of the configuration files).
    TmyIniFile(const std::string& fileName, std::size_t maxLineLength);
    ~TmyIniFile(); // saves under its own name when modified
    TmyIniFile(const TmyIniFile&) = delete;
    TmyIniFile& operator=(const TmyIniFile&) = delete;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void ReadSections(std::vector<std::string>& list) const;
    void ReadSection(const std::string& section, std::vector<std::string>& list) const;
    void EraseSection(const std::string& section); // leaves the modified flag alone
    void SaveTo(const std::string& fileName);      // written whole and atomically
    bool TrySaveTo(const std::string& fileName);   // SaveTo that tells whether the file was written
    bool SectionExists(const std::string& section) const;

    bool Modified() const { return modified; }
    const std::string& FileName() const { return fileName; }

private:
    struct Section {
        std::string name;
        std::vector<std::string> keys;
        std::vector<std::string> values;
    };
    const Section* FindSection(const std::string& section) const;
    Section* FindSection(const std::string& section);
    void IndexSection(std::size_t at); // records the section in sectionIndex unless its name is there

    bool modified = false;
    bool refused = false; // the file is there but was not read (a pipe, a device, too large): never written
    std::string fileName;
    std::vector<std::string> rawLines;
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> sectionIndex; // lower-case name -> its first section
};

// Direct functions: each call reads or writes one value of the named file.
std::string IniReadString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue);
int IniReadInteger(const std::string& file, const std::string& section, const std::string& key,
                   int defaultValue);
bool IniReadBool(const std::string& file, const std::string& section, const std::string& key,
                 bool defaultValue);
double IniReadFloat(const std::string& file, const std::string& section, const std::string& key,
                    double defaultValue);
double IniReadReal(const std::string& file, const std::string& section, const std::string& key);
Colour IniReadColour(const std::string& file, const std::string& section, const std::string& key);
// The writers tell whether the file holds the change: true when it was written whole (or already held the
// value, or had no such key to delete), false when it could not be written (a folder that cannot be
// written, a full disk, a file that is not read because it is not a regular file or too large).
bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
bool IniWriteInteger(const std::string& file, const std::string& section, const std::string& key, int value);
bool IniWriteFloat(const std::string& file, const std::string& section, const std::string& key, double value);
bool IniWriteBool(const std::string& file, const std::string& section, const std::string& key, bool value);
bool IniDeleteKey(const std::string& file, const std::string& section, const std::string& key);
// Writes several values of one section in one atomic write of the file (none when the file holds every value
// already). False when the file could not be written.
bool IniWriteValues(const std::string& file, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& values);
bool IniCopySection(const std::string& sourceFile, const std::string& sourceSection,
                    const std::string& targetFile, const std::string& targetSection);

// Several direct writes to one file, saved by one atomic write: the file's comments, order and layout are
// kept as the one-value writers keep them. Nothing reaches the file before Save.
class IniEdit {
public:
    explicit IniEdit(const std::string& file);
    ~IniEdit();
    IniEdit(const IniEdit&) = delete;
    IniEdit& operator=(const IniEdit&) = delete;

    // The value as the file holds it (trimmed, at most 254 bytes), without the direct readers' "//" comment
    // and "none" rules; false when the key is not there.
    bool ReadRaw(const std::string& section, const std::string& key, std::string& value) const;
    bool SectionExists(const std::string& section) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteFloat(const std::string& section, const std::string& key, double value); // 6 decimals
    void WriteBool(const std::string& section, const std::string& key, bool value);    // "yes" / "no"
    // The lines of one section over another of the same file, as IniCopySection copies them.
    void CopySection(const std::string& fromSection, const std::string& toSection);
    void DeleteSection(const std::string& section);
    // Something would be written.
    bool Changed() const { return changed; }
    // Writes the file when anything changed. False when it could not be written (the file is as it was).
    bool Save();

private:
    struct Lines;
    std::unique_ptr<Lines> lines;
    bool changed = false;
};

// The value of a key as the file holds it (see IniEdit::ReadRaw); false when the key is not there.
bool IniReadRawString(const std::string& file, const std::string& section, const std::string& key,
                      std::string& value);

// While one of these lives (a command of the command line), each INI file is read once as long as it stays
// unchanged on disk, however recently it was written. Elsewhere a file written in the last seconds is read
// afresh each time, since the file system's clock may not tell two writes in the same tick apart.
class IniReadOnce {
public:
    IniReadOnce();
    ~IniReadOnce();
    IniReadOnce(const IniReadOnce&) = delete;
    IniReadOnce& operator=(const IniReadOnce&) = delete;
};

// Process-wide switches of the direct readers (both off/empty at start).
extern std::string IniKeyPrefix;
extern bool IniExclamationComments;
