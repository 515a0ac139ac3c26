// INI files: the in-memory store TmyIniFile and the direct one-value functions (IniReadString and family).
#include "foundation/IniStore.h"

#include "foundation/FileIo.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

std::string IniKeyPrefix;
bool IniExclamationComments = false;

namespace {

constexpr std::size_t MaxStoreLine = 255;   // lines of a store are cut to this length on loading
constexpr std::size_t MaxDirectValue = 254; // the longest value a direct read gives
constexpr std::size_t MaxCopiedSection = 10000;
constexpr std::size_t MaxCopiedSectionName = 39;

struct ColourName {
    const char* name;
    Colour colour;
};
// The colour names both readers know ("none" is the direct reader's alone).
constexpr ColourName ColourNames[] = {
    {"white", Colours::White},   {"black", Colours::Black},   {"red", Colours::Red},
    {"green", Colours::Green},   {"blue", Colours::Blue},     {"light gray", Colours::Silver},
    {"mid gray", Colours::Grey}, {"yellow", Colours::Yellow},
};

bool LookUpColourName(const std::string& lowerName, Colour& colour) {
    for (const ColourName& entry : ColourNames) {
        if (lowerName == entry.name) {
            colour = entry.colour;
            return true;
        }
    }
    return false;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The name of a section header line ("[name]", blanks round the name left out); false for any other line.
bool HeaderLineName(const std::string& rawLine, std::string& name) {
    const std::string line = TrimControl(rawLine);
    if (line.empty() || line.front() != '[') return false;
    const std::size_t closing = line.find(']');
    name = TrimControl(line.substr(1, closing == std::string::npos ? std::string::npos : closing - 1));
    return true;
}

// The lines of a file as read, with an index of its section headers built on first use, so that a file
// of many sections is searched in constant time.
struct IniLines {
    std::vector<std::string> lines;

    // The index of the first header line of the section (name in lower case), or npos.
    std::size_t FindHeader(const std::string& lowerName) const {
        std::call_once(indexed, [this] {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                std::string name;
                if (HeaderLineName(lines[i], name))
                    headers.emplace(LowerCase(name), i); // the first one stays
            }
        });
        const auto it = headers.find(lowerName);
        return it == headers.end() ? std::string::npos : it->second;
    }

private:
    mutable std::once_flag indexed;
    mutable std::unordered_map<std::string, std::size_t> headers;
};

using SharedLines = std::shared_ptr<const IniLines>;

// Lives of IniReadOnce.
std::atomic<int> readOnceScopes{0};

// The lines of the INI files read in this process. A file is read again only when it changed on disk
// (another identity, size or modification time), so the many one-value reads of a command read each
// file once. Outside IniReadOnce a file modified in the last seconds before it was read is not kept: the
// file system's clock is coarse, and a change in the same tick would keep the same time.
class LineCache {
public:
    // The file's lines, or null when it cannot be read (a refused file is reported once). A file that is
    // there but refused (a pipe, a device, too large) sets refused: it must not be written over either.
    SharedLines Read(const std::string& fileName, bool* refused = nullptr) {
        if (refused != nullptr) *refused = false;
        struct stat info {};
        if (::stat(fileName.c_str(), &info) != 0) {
            const std::lock_guard lock(mutex);
            entries.erase(fileName);
            return nullptr;
        }
        {
            const std::lock_guard lock(mutex);
            const auto it = entries.find(fileName);
            if (it != entries.end() && Same(it->second, info)) return it->second.lines;
        }
        auto lines = std::make_shared<IniLines>();
        FileCheck check = FileCheck::Ok;
        if (!ReadFileLines(fileName, lines->lines, std::string::npos, MaxIniFileBytes, &check)) {
            if (refused != nullptr) *refused = check == FileCheck::NotRegular || check == FileCheck::TooLarge;
            Report(fileName, check);
            return nullptr;
        }
        if (readOnceScopes > 0 || std::time(nullptr) - info.st_mtim.tv_sec > 2) Store(fileName, info, lines);
        return lines;
    }

    // The lines just written to the file (as long as they read back as the same lines).
    void Written(const std::string& fileName, SharedLines lines) {
        for (const std::string& line : lines->lines) {
            if (line.find_first_of("\r\n") != std::string::npos) {
                const std::lock_guard lock(mutex);
                entries.erase(fileName);
                return;
            }
        }
        struct stat info {};
        if (::stat(fileName.c_str(), &info) == 0) Store(fileName, info, std::move(lines));
    }

private:
    struct Entry {
        struct stat info;
        SharedLines lines;
    };

    static bool Same(const Entry& entry, const struct stat& info) {
        const struct stat& a = entry.info;
        return a.st_dev == info.st_dev && a.st_ino == info.st_ino && a.st_size == info.st_size &&
               a.st_mtim.tv_sec == info.st_mtim.tv_sec && a.st_mtim.tv_nsec == info.st_mtim.tv_nsec;
    }

    void Store(const std::string& fileName, const struct stat& info, SharedLines lines) {
        const std::lock_guard lock(mutex);
        if (entries.size() >= 32) entries.clear(); // a handful of files are in use at a time
        entries[fileName] = Entry{info, std::move(lines)};
    }

    void Report(const std::string& fileName, FileCheck check) {
        if (check != FileCheck::NotRegular && check != FileCheck::TooLarge) return;
        {
            const std::lock_guard lock(mutex);
            if (!reported.insert(fileName).second) return;
        }
        if (check == FileCheck::NotRegular)
            ShowAppMessage(fileName + " is not a regular file; it is not read");
        else
            ShowAppMessage(fileName + " is larger than " + std::to_string(MaxIniFileBytes >> 20) +
                           " MB; it is not read");
    }

    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::set<std::string> reported;
};

LineCache& Cache() {
    static LineCache cache;
    return cache;
}

} // namespace

IniReadOnce::IniReadOnce() {
    ++readOnceScopes;
}

IniReadOnce::~IniReadOnce() {
    --readOnceScopes;
}

// ---------------------------------------------------------------- TmyIniFile

TmyIniFile::TmyIniFile(const std::string& fileName) : TmyIniFile(fileName, MaxStoreLine) {}

TmyIniFile::TmyIniFile(const std::string& fileName, std::size_t maxLineLength) : fileName(fileName) {
    const SharedLines lines = Cache().Read(fileName, &refused);
    if (!lines) return;
    for (const std::string& rawLine : lines->lines) {
        const std::string line = TrimControl(rawLine.substr(0, maxLineLength));
        if (line.empty() || line.front() == ';' || line.front() == '!') continue;
        if (line.front() == '[') {
            sections.push_back({line.size() >= 2 ? line.substr(1, line.size() - 2) : "", {}, {}});
            IndexSection(sections.size() - 1);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || sections.empty()) continue;
        sections.back().keys.push_back(line.substr(0, equals));
        sections.back().values.push_back(line.substr(equals + 1));
    }
}

TmyIniFile::~TmyIniFile() {
    if (modified) SaveTo(fileName);
}

void TmyIniFile::IndexSection(std::size_t at) {
    sectionIndex.emplace(LowerCase(sections[at].name), at);
}

const TmyIniFile::Section* TmyIniFile::FindSection(const std::string& section) const {
    const auto it = sectionIndex.find(LowerCase(section));
    return it == sectionIndex.end() ? nullptr : &sections[it->second];
}

TmyIniFile::Section* TmyIniFile::FindSection(const std::string& section) {
    return const_cast<Section*>(static_cast<const TmyIniFile*>(this)->FindSection(section));
}

std::string TmyIniFile::ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
    const Section* s = FindSection(section);
    if (s == nullptr) return defaultValue;
    for (std::size_t i = 0; i < s->keys.size(); ++i)
        if (SameText(s->keys[i], key)) return s->values[i];
    return defaultValue;
}

int TmyIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
    const std::string text = ReadString(section, key, std::to_string(defaultValue));
    if (text.empty()) return defaultValue;
    int value = 0;
    if (ParseDecimalInt(text, value)) return value;
    Colour colour = 0;
    if (text.find(',') == std::string::npos)
        return LookUpColourName(LowerCase(text), colour) ? colour : defaultValue;
    std::string rest = text;
    int channels[3] = {0, 0, 0};
    for (int& channel : channels) {
        if (!ParseDecimalInt(TakeCommaField(rest), channel) || channel < 0 || channel > 255)
            return defaultValue;
    }
    return Rgb(channels[0], channels[1], channels[2]);
}

double TmyIniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue) const {
    const std::string text = ReadString(section, key, FloatText(8, defaultValue));
    double value = 0;
    return !text.empty() && ParseReal(text, value) ? value : defaultValue;
}

void TmyIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    modified = true;
    Section* s = FindSection(section);
    if (s == nullptr) {
        sections.push_back({section, {}, {}});
        IndexSection(sections.size() - 1);
        s = &sections.back();
    }
    for (std::size_t i = 0; i < s->keys.size(); ++i) {
        if (SameText(s->keys[i], key)) {
            s->values[i] = value;
            return;
        }
    }
    s->keys.push_back(key);
    s->values.push_back(value);
}

void TmyIniFile::ReadSections(std::vector<std::string>& list) const {
    list.clear();
    for (const Section& s : sections) list.push_back(s.name);
}

void TmyIniFile::ReadSection(const std::string& section, std::vector<std::string>& list) const {
    list.clear();
    if (const Section* s = FindSection(section)) list = s->keys;
}

bool TmyIniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

void TmyIniFile::EraseSection(const std::string& section) {
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (SameText(it->name, section)) {
            sections.erase(it);
            sectionIndex.clear();
            for (std::size_t i = 0; i < sections.size(); ++i) IndexSection(i);
            return;
        }
    }
}

bool TmyIniFile::TrySaveTo(const std::string& name) {
    rawLines.clear();
    for (const Section& s : sections) {
        rawLines.push_back("[" + s.name + "]");
        for (std::size_t i = 0; i < s.keys.size(); ++i) rawLines.push_back(s.keys[i] + "=" + s.values[i]);
        rawLines.emplace_back();
    }
    bool written = true;
    if (name == fileName && refused) {
        written = false; // never written over a file that was not read
    } else if (!sections.empty()) {
        written = WriteFileAtomic(name, JoinLines(rawLines));
        if (written) {
            auto lines = std::make_shared<IniLines>();
            lines->lines = rawLines;
            Cache().Written(name, std::move(lines));
        }
    }
    if (name == fileName) modified = false;
    return written;
}

void TmyIniFile::SaveTo(const std::string& name) {
    TrySaveTo(name);
}

// ---------------------------------------------------------------- direct functions

namespace {

// A whole INI file as its lines, with the lookups of a private-profile implementation:
// sections and keys are found without regard to case, the first match answers, and
// names and values are trimmed.
class ProfileFile {
public:
    explicit ProfileFile(const std::string& fileName) : fileName(fileName) {
        shared = Cache().Read(fileName, &refused);
        existed = shared != nullptr;
        if (!shared) shared = std::make_shared<const IniLines>();
    }

    // Index of the first header line of the section, or npos.
    std::size_t FindSection(const std::string& section) const {
        const std::string wanted = TrimControl(section);
        if (!owned) return shared->FindHeader(LowerCase(wanted)); // the lines as read: indexed
        for (std::size_t i = 0; i < lines().size(); ++i) {
            std::string name;
            if (HeaderName(lines()[i], name) && SameText(name, wanted)) return i;
        }
        return npos;
    }

    // The line after the last line of the section whose header is at index header.
    std::size_t SectionEnd(std::size_t header) const {
        std::size_t i = header + 1;
        std::string name;
        while (i < lines().size() && !HeaderName(lines()[i], name)) ++i;
        return i;
    }

    // Index of the first entry line of the key in the section at header, or npos.
    std::size_t FindKey(std::size_t header, const std::string& key) const {
        const std::string wanted = TrimControl(key);
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            std::string k, v;
            if (Entry(lines()[i], k, v) && SameText(k, wanted)) return i;
        }
        return npos;
    }

    bool Read(const std::string& section, const std::string& key, std::string& value) const {
        const std::size_t header = FindSection(section);
        if (header == npos) return false;
        const std::size_t at = FindKey(header, key);
        if (at == npos) return false;
        std::string k;
        Entry(lines()[at], k, value);
        if (value.size() > MaxDirectValue) value.resize(MaxDirectValue);
        return true;
    }

    // The entry lines of a section (comments and blank lines left out).
    std::vector<std::string> SectionLines(const std::string& section) const {
        std::vector<std::string> body;
        const std::size_t header = FindSection(section);
        if (header == npos) return body;
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            const std::string line = TrimControl(lines()[i]);
            if (!line.empty() && line.front() != ';') body.push_back(line);
        }
        return body;
    }

    // False when the key already held that very value: the lines stay as they were.
    bool Write(const std::string& section, const std::string& key, const std::string& value) {
        const std::string line = TrimControl(key) + "=" + value;
        const std::size_t header = FindSection(section);
        if (header == npos) {
            AppendSection(section, {line});
            return true;
        }
        const std::size_t at = FindKey(header, key);
        if (at != npos) {
            std::string k, old;
            if (Entry(lines()[at], k, old) && old == value) return false;
            Edit()[at] = line;
            return true;
        }
        Edit().insert(Edit().begin() + static_cast<std::ptrdiff_t>(LastContentLine(header) + 1), line);
        return true;
    }

    // Replaces the body of a section (or appends the section) with the given lines.
    void ReplaceSection(const std::string& section, const std::vector<std::string>& body) {
        const std::size_t header = FindSection(section);
        if (header == npos) {
            AppendSection(section, body);
            return;
        }
        const std::size_t end = SectionEnd(header);
        const bool blankBeforeNext = end < lines().size();
        std::vector<std::string>& edit = Edit();
        edit.erase(edit.begin() + static_cast<std::ptrdiff_t>(header + 1),
                   edit.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<std::string> replacement = body;
        if (blankBeforeNext) replacement.emplace_back();
        edit.insert(edit.begin() + static_cast<std::ptrdiff_t>(header + 1), replacement.begin(),
                    replacement.end());
    }

    bool DeleteKey(const std::string& section, const std::string& key) {
        const std::size_t header = FindSection(section);
        if (header == npos) return false;
        if (key.empty()) {
            const std::size_t end = SectionEnd(header);
            Edit().erase(Edit().begin() + static_cast<std::ptrdiff_t>(header),
                         Edit().begin() + static_cast<std::ptrdiff_t>(end));
            return true;
        }
        const std::size_t at = FindKey(header, key);
        if (at == npos) return false;
        Edit().erase(Edit().begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    bool Save() const {
        if (refused || !WriteFileAtomic(fileName, JoinLines(lines()))) return false;
        Cache().Written(fileName, shared);
        return true;
    }
    bool Existed() const { return existed; }

private:
    static constexpr std::size_t npos = std::string::npos;

    const std::vector<std::string>& lines() const { return shared->lines; }
    // The lines for a change: a copy of its own when the cache shares them.
    std::vector<std::string>& Edit() {
        if (!owned) {
            owned = std::make_shared<IniLines>();
            owned->lines = shared->lines;
            shared = owned;
        }
        return owned->lines;
    }

    static bool HeaderName(const std::string& rawLine, std::string& name) {
        return HeaderLineName(rawLine, name);
    }

    static bool Entry(const std::string& rawLine, std::string& key, std::string& value) {
        const std::string line = TrimControl(rawLine);
        if (line.empty() || line.front() == ';' || line.front() == '[') return false;
        const std::size_t equals = line.find('=');
        if (equals == npos) return false;
        key = TrimControl(line.substr(0, equals));
        value = TrimControl(line.substr(equals + 1));
        return true;
    }

    // The last non-blank line of the section at header (the header itself when it is empty).
    std::size_t LastContentLine(std::size_t header) const {
        std::size_t last = header;
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i)
            if (!TrimControl(lines()[i]).empty()) last = i;
        return last;
    }

    void AppendSection(const std::string& section, const std::vector<std::string>& body) {
        std::vector<std::string>& edit = Edit();
        if (!edit.empty() && !TrimControl(edit.back()).empty()) edit.emplace_back();
        std::string header(1, '[');
        header += TrimControl(section);
        header += ']';
        edit.push_back(std::move(header));
        edit.insert(edit.end(), body.begin(), body.end());
    }

    std::string fileName;
    SharedLines shared;              // the lines as read (or as changed)
    std::shared_ptr<IniLines> owned; // set once the lines were changed here (no longer indexed)
    bool existed = false;
    bool refused = false; // there, but not read: never written
};

std::string ProfileRead(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue) {
    std::string value;
    return ProfileFile(file).Read(section, key, value) ? value : defaultValue;
}

bool ProfileWrite(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) {
    ProfileFile profile(file);
    // A value the file already holds is not written again: the file keeps its bytes and its time.
    return !profile.Write(section, key, value) || profile.Save();
}

// The common first step of every direct reader.
std::string RawRead(const std::string& file, const std::string& section, const std::string& key) {
    std::string text;
    if (!IniKeyPrefix.empty()) text = ProfileRead(file, section, IniKeyPrefix + "-" + key, "none");
    if (IniKeyPrefix.empty() || text == "none") text = ProfileRead(file, section, key, "none");
    if (IniExclamationComments) {
        const std::size_t mark = text.find('!');
        if (mark != std::string::npos) text.resize(mark);
        text = TrimBlanks(text);
    }
    const std::size_t comment = text.find("//");
    if (comment != std::string::npos) text.resize(comment);
    return TrimBlanks(text);
}

// Three comma fields as a colour, taking the low byte of each field (a field that is not a
// number counts as 0).
Colour TripleColour(const std::string& text) {
    std::string rest = text;
    int channels[3] = {0, 0, 0};
    for (int& channel : channels) {
        int value = 0;
        channel = ParseDecimalInt(TakeCommaField(rest), value) ? (value & 0xFF) : 0;
    }
    return Rgb(channels[0], channels[1], channels[2]);
}

} // namespace

std::string IniReadString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
    const std::string text = RawRead(file, section, key);
    return text == "none" ? defaultValue : text;
}

int IniReadInteger(const std::string& file, const std::string& section, const std::string& key,
                   int defaultValue) {
    const std::string text = RawRead(file, section, key);
    int value = 0;
    if (ParseDecimalInt(text, value)) return value;
    if (text.find(',') != std::string::npos) return TripleColour(text);
    return defaultValue;
}

bool IniReadBool(const std::string& file, const std::string& section, const std::string& key,
                 bool defaultValue) {
    const std::string text = LowerCase(RawRead(file, section, key));
    if (text == "none") return defaultValue;
    return text == "yes";
}

double IniReadFloat(const std::string& file, const std::string& section, const std::string& key,
                    double defaultValue) {
    const std::string text = RawRead(file, section, key);
    double value = 0;
    if (text == "none" || !ParseReal(text, value)) return defaultValue;
    return value;
}

double IniReadReal(const std::string& file, const std::string& section, const std::string& key) {
    double value = 0;
    return ParseReal(RawRead(file, section, key), value) ? value : 0.0;
}

Colour IniReadColour(const std::string& file, const std::string& section, const std::string& key) {
    const std::string text = LowerCase(RawRead(file, section, key));
    if (text.find(',') != std::string::npos) return TripleColour(text);
    int value = 0;
    if (ParseDecimalInt(text, value)) return value;
    if (text == "none") return -1;
    Colour colour = 0;
    return LookUpColourName(text, colour) ? colour : 0;
}

bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    return ProfileWrite(file, section, key, value);
}

bool IniWriteInteger(const std::string& file, const std::string& section, const std::string& key, int value) {
    return ProfileWrite(file, section, key, std::to_string(value));
}

bool IniWriteFloat(const std::string& file, const std::string& section, const std::string& key,
                   double value) {
    return ProfileWrite(file, section, key, FloatText(6, value));
}

bool IniWriteBool(const std::string& file, const std::string& section, const std::string& key, bool value) {
    return ProfileWrite(file, section, key, value ? "yes" : "no");
}

bool IniWriteValues(const std::string& file, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& values) {
    ProfileFile profile(file);
    bool changed = false;
    for (const auto& [key, value] : values) changed = profile.Write(section, key, value) || changed;
    return !changed || profile.Save();
}

bool IniDeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    ProfileFile profile(file);
    return !profile.DeleteKey(section, key) || profile.Save();
}

bool IniCopySection(const std::string& sourceFile, const std::string& sourceSection,
                    const std::string& targetFile, const std::string& targetSection) {
    const std::string from = sourceSection.substr(0, MaxCopiedSectionName);
    const std::string to = targetSection.substr(0, MaxCopiedSectionName);
    // The lines travel as one block of at most 10000 bytes: each line and its terminator,
    // and one final terminator; lines that do not fit are left behind.
    std::vector<std::string> body;
    std::size_t used = 1;
    for (const std::string& line : ProfileFile(sourceFile).SectionLines(from)) {
        if (used + line.size() + 1 > MaxCopiedSection) break;
        used += line.size() + 1;
        body.push_back(line);
    }
    ProfileFile target(targetFile);
    target.ReplaceSection(to, body);
    return target.Save();
}

// ---------------------------------------------------------------- several writes, one save

struct IniEdit::Lines {
    explicit Lines(const std::string& file) : profile(file) {}
    ProfileFile profile;
};

IniEdit::IniEdit(const std::string& file) : lines(std::make_unique<Lines>(file)) {}

IniEdit::~IniEdit() = default;

bool IniEdit::ReadRaw(const std::string& section, const std::string& key, std::string& value) const {
    return lines->profile.Read(section, key, value);
}

bool IniEdit::SectionExists(const std::string& section) const {
    return lines->profile.FindSection(section) != std::string::npos;
}

void IniEdit::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (lines->profile.Write(section, key, value)) changed = true;
}

void IniEdit::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniEdit::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, FloatText(6, value));
}

void IniEdit::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "yes" : "no");
}

void IniEdit::CopySection(const std::string& fromSection, const std::string& toSection) {
    const std::string from = fromSection.substr(0, MaxCopiedSectionName);
    const std::string to = toSection.substr(0, MaxCopiedSectionName);
    std::vector<std::string> body;
    std::size_t used = 1;
    for (const std::string& line : lines->profile.SectionLines(from)) {
        if (used + line.size() + 1 > MaxCopiedSection) break;
        used += line.size() + 1;
        body.push_back(line);
    }
    lines->profile.ReplaceSection(to, body);
    changed = true;
}

void IniEdit::DeleteSection(const std::string& section) {
    if (lines->profile.DeleteKey(section, "")) changed = true;
}

bool IniEdit::Save() {
    if (!changed) return true;
    if (!lines->profile.Save()) return false;
    changed = false;
    return true;
}

bool IniReadRawString(const std::string& file, const std::string& section, const std::string& key,
                      std::string& value) {
    return ProfileFile(file).Read(section, key, value);
}
