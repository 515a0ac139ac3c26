// INI files: the in-memory store TmyIniFile and the direct one-value functions (IniReadString and family).
#include "foundation/IniStore.h"

#include "foundation/FileIo.h"
#include "foundation/Utilities.h"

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

} // namespace

// ---------------------------------------------------------------- TmyIniFile

TmyIniFile::TmyIniFile(const std::string& fileName) : TmyIniFile(fileName, MaxStoreLine) {}

TmyIniFile::TmyIniFile(const std::string& fileName, std::size_t maxLineLength) : fileName(fileName) {
    ReadFileLines(fileName, rawLines, maxLineLength);
    for (const std::string& rawLine : rawLines) {
        const std::string line = TrimControl(rawLine);
        if (line.empty() || line.front() == ';' || line.front() == '!') continue;
        if (line.front() == '[') {
            sections.push_back({line.size() >= 2 ? line.substr(1, line.size() - 2) : "", {}, {}});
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

const TmyIniFile::Section* TmyIniFile::FindSection(const std::string& section) const {
    for (const Section& s : sections)
        if (SameText(s.name, section)) return &s;
    return nullptr;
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
    if (!sections.empty()) written = WriteFileAtomic(name, JoinLines(rawLines));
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
        existed = ReadFileLines(fileName, lines);
    }

    // Index of the first header line of the section, or npos.
    std::size_t FindSection(const std::string& section) const {
        const std::string wanted = TrimControl(section);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string name;
            if (HeaderName(lines[i], name) && SameText(name, wanted)) return i;
        }
        return npos;
    }

    // The line after the last line of the section whose header is at index header.
    std::size_t SectionEnd(std::size_t header) const {
        std::size_t i = header + 1;
        std::string name;
        while (i < lines.size() && !HeaderName(lines[i], name)) ++i;
        return i;
    }

    // Index of the first entry line of the key in the section at header, or npos.
    std::size_t FindKey(std::size_t header, const std::string& key) const {
        const std::string wanted = TrimControl(key);
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            std::string k, v;
            if (Entry(lines[i], k, v) && SameText(k, wanted)) return i;
        }
        return npos;
    }

    bool Read(const std::string& section, const std::string& key, std::string& value) const {
        const std::size_t header = FindSection(section);
        if (header == npos) return false;
        const std::size_t at = FindKey(header, key);
        if (at == npos) return false;
        std::string k;
        Entry(lines[at], k, value);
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
            const std::string line = TrimControl(lines[i]);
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
            if (Entry(lines[at], k, old) && old == value) return false;
            lines[at] = line;
            return true;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(LastContentLine(header) + 1), line);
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
        const bool blankBeforeNext = end < lines.size();
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<std::string> replacement = body;
        if (blankBeforeNext) replacement.emplace_back();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header + 1), replacement.begin(),
                     replacement.end());
    }

    bool DeleteKey(const std::string& section, const std::string& key) {
        const std::size_t header = FindSection(section);
        if (header == npos) return false;
        if (key.empty()) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                        lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
            return true;
        }
        const std::size_t at = FindKey(header, key);
        if (at == npos) return false;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    bool Save() const { return WriteFileAtomic(fileName, JoinLines(lines)); }
    bool Existed() const { return existed; }

private:
    static constexpr std::size_t npos = std::string::npos;

    static bool HeaderName(const std::string& rawLine, std::string& name) {
        const std::string line = TrimControl(rawLine);
        if (line.empty() || line.front() != '[') return false;
        const std::size_t closing = line.find(']');
        name = TrimControl(line.substr(1, closing == npos ? npos : closing - 1));
        return true;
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
            if (!TrimControl(lines[i]).empty()) last = i;
        return last;
    }

    void AppendSection(const std::string& section, const std::vector<std::string>& body) {
        if (!lines.empty() && !TrimControl(lines.back()).empty()) lines.emplace_back();
        std::string header(1, '[');
        header += TrimControl(section);
        header += ']';
        lines.push_back(std::move(header));
        lines.insert(lines.end(), body.begin(), body.end());
    }

    std::string fileName;
    std::vector<std::string> lines;
    bool existed = false;
};

std::string ProfileRead(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& defaultValue) {
    std::string value;
    return ProfileFile(file).Read(section, key, value) ? value : defaultValue;
}

void ProfileWrite(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) {
    ProfileFile profile(file);
    // A value the file already holds is not written again: the file keeps its bytes and its time.
    if (profile.Write(section, key, value)) profile.Save();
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

void IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
    ProfileWrite(file, section, key, value);
}

void IniWriteInteger(const std::string& file, const std::string& section, const std::string& key, int value) {
    ProfileWrite(file, section, key, std::to_string(value));
}

void IniWriteFloat(const std::string& file, const std::string& section, const std::string& key,
                   double value) {
    ProfileWrite(file, section, key, FloatText(6, value));
}

void IniWriteBool(const std::string& file, const std::string& section, const std::string& key, bool value) {
    ProfileWrite(file, section, key, value ? "yes" : "no");
}

void IniDeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    ProfileFile profile(file);
    if (profile.DeleteKey(section, key)) profile.Save();
}

void IniCopySection(const std::string& sourceFile, const std::string& sourceSection,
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
    target.Save();
}
