// The registry stand-in: the per-user registry as an INI file, one section per key path, one key
// per value, and the RegistryKey that opens, reads and writes it.
#include "foundation/Registry.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The registry file as its lines, each with its own line ending, so that everything this program does
// not touch (other programs' sections, comments, long values, lines without "=") is written back byte
// for byte. Sections and value names compare without regard to letter case; the first one answers.
class RegistryText {
public:
    explicit RegistryText(const std::string& fileName) {
        std::string bytes;
        FileCheck check = FileCheck::Ok;
        if (!ReadWholeFile(fileName, bytes, MaxIniFileBytes, &check)) {
            if (check == FileCheck::NotRegular || check == FileCheck::TooLarge) {
                refused = true;
                static bool reported = false;
                if (!reported)
                    ShowAppMessage(fileName + (check == FileCheck::TooLarge
                                                   ? " is larger than 16 MB; it is not read"
                                                   : " is not a regular file; it is not read"));
                reported = true;
            }
            return;
        }
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = bytes.size();
            else
                end += bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
            lines.push_back(bytes.substr(start, end - start));
            start = end;
        }
    }

    // A file that is there but may not be read (a pipe, a device, too large) is never written.
    bool Refused() const { return refused; }

    // Index of the first header line of the section, or npos.
    std::size_t FindSection(const std::string& section) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string name;
            if (HeaderName(lines[i], name) && SameText(name, section)) return i;
        }
        return npos;
    }

    // Index of the value's line in the section at header, or npos.
    std::size_t FindValue(std::size_t header, const std::string& name, std::string* value = nullptr) const {
        for (std::size_t i = header + 1; i < lines.size(); ++i) {
            std::string n, v;
            if (HeaderName(lines[i], n)) break;
            if (Entry(lines[i], n, v) && SameText(n, name)) {
                if (value != nullptr) *value = v;
                return i;
            }
        }
        return npos;
    }

    // Sets the value; false when the file holds it already.
    bool Set(const std::string& section, const std::string& name, const std::string& value) {
        const std::string entry = name + "=" + value;
        std::size_t header = FindSection(section);
        if (header == npos) {
            EndLastLine();
            lines.push_back("[" + section + "]\n");
            lines.push_back(entry + "\n");
            return true;
        }
        std::string old;
        const std::size_t at = FindValue(header, name, &old);
        if (at != npos) {
            if (old == value) return false;
            lines[at] = entry + Ending(lines[at]);
            return true;
        }
        // After the section's last entry (its trailing blank lines and comments stay after it).
        std::size_t after = header + 1;
        for (std::size_t i = header + 1; i < lines.size(); ++i) {
            std::string n, v;
            if (HeaderName(lines[i], n)) break;
            if (Entry(lines[i], n, v)) after = i + 1;
        }
        if (after == lines.size()) EndLastLine();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), entry + "\n");
        return true;
    }

    std::string Bytes() const {
        std::string bytes;
        for (const std::string& line : lines) bytes += line;
        return bytes;
    }

private:
    static constexpr std::size_t npos = std::string::npos;

    static std::string Ending(const std::string& line) {
        const std::size_t end = line.find_first_of("\r\n");
        return end == npos ? std::string("\n") : line.substr(end);
    }

    // The line without its ending and without the blanks and control characters round it.
    static std::string Content(const std::string& line) { return TrimControl(line); }

    static bool HeaderName(const std::string& line, std::string& name) {
        const std::string text = Content(line);
        if (text.empty() || text.front() != '[') return false;
        name = text.size() >= 2 && text.back() == ']' ? text.substr(1, text.size() - 2) : text.substr(1);
        return true;
    }

    static bool Entry(const std::string& line, std::string& name, std::string& value) {
        const std::string text = Content(line);
        if (text.empty() || text.front() == ';' || text.front() == '!' || text.front() == '[') return false;
        const std::size_t equals = text.find('=');
        if (equals == npos) return false;
        name = text.substr(0, equals);
        value = text.substr(equals + 1);
        return true;
    }

    void EndLastLine() {
        if (!lines.empty() && lines.back().find_first_of("\r\n") == npos) lines.back() += '\n';
    }

    std::vector<std::string> lines;
    bool refused = false;
};

} // namespace

std::string RegistryFileName() {
    const std::string config = UserConfigHome();
    return config.empty() ? std::string() : config + "Qor/registry.ini";
}

RegistryKey::RegistryKey(std::string fileName) : fileName(std::move(fileName)) {}

bool RegistryKey::OpenKey(const std::string& keyPath, bool canCreate) {
    CloseKey();
    if (fileName.empty() || keyPath.empty()) return false;
    const RegistryText registry(fileName);
    if (registry.Refused()) return false;
    if (registry.FindSection(keyPath) == std::string::npos) {
        const std::string folder = FolderOf(fileName);
        if (!canCreate || !ForceFolders(folder) || ::access(folder.c_str(), W_OK) != 0) return false;
        struct stat info {};
        if (::stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    }
    path = keyPath;
    open = true;
    return true;
}

void RegistryKey::CloseKey() {
    open = false;
    path.clear();
}

bool RegistryKey::ValueExists(const std::string& name) const {
    if (!open) return false;
    const RegistryText registry(fileName);
    const std::size_t header = registry.FindSection(path);
    return header != std::string::npos && registry.FindValue(header, name) != std::string::npos;
}

std::string RegistryKey::ReadString(const std::string& name) const {
    if (!open) return {};
    const RegistryText registry(fileName);
    const std::size_t header = registry.FindSection(path);
    std::string value;
    if (header != std::string::npos) registry.FindValue(header, name, &value);
    return value;
}

bool RegistryKey::WriteString(const std::string& name, const std::string& value) {
    if (!open || name.empty()) return false;
    RegistryText registry(fileName);
    if (registry.Refused()) return false;
    if (!registry.Set(path, name, value)) return true; // unchanged: nothing to write
    return WriteFileAtomic(fileName, registry.Bytes());
}
