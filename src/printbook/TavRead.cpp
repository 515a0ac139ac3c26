// The print-book reader: opening and checking a book, extracting pages (plain or zipped), side files.
#include "printbook/TavRead.h"

#include "foundation/FileHandles.h"
#include "foundation/FileIo.h"
#include "foundation/Folders.h"
#include "foundation/Messages.h"
#include "foundation/Utilities.h"
#include "printbook/FileUtilities.h"

#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

// Print settings handed to the EmfPrintJob that each PrintPages call makes.
TPrintSetup PrintSetup;
// Progress callbacks; any of them may be empty, and the Progress helpers below then answer as if
// the user chose to go on.
BookProgress PrintProgress;

namespace {

// Reads four bytes as a little-endian unsigned number: bytes 01 02 03 04 give 0x04030201.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
// The same four bytes taken as signed, so FF FF FF FF gives -1; used for the link-area
// coordinates.
std::int32_t I32(const unsigned char* p) {
    return static_cast<std::int32_t>(U32(p));
}
// Appends v least significant byte first, the order U32 reads back: 0x12345678 becomes 78 56 34
// 12.
void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Two bytes, low byte first, matching the reads in IndexRecord::FromBytes.
void PutU16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// The names the reader itself writes in the working folder; a zip member must not take one of them.
bool IsOwnFileName(const std::string& memberName) {
    // The comparison is on the lowered name, so "TAVPRINT.INI" or "Page3.EMF" is caught as well.
    const std::string lower = LowerCase(memberName);
    if (lower == "tavprint.ini" || lower == "tavprint.zi_" || lower == "tavprint.pid") return true;
    // The size test keeps a bare ".emf" from matching. The rfind(x, 0) == 0 calls are starts-with
    // tests for the page files and the "index " files.
    const auto endsEmf = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".emf") == 0;
    if (endsEmf && (lower.rfind("page", 0) == 0 || lower.rfind("index ", 0) == 0)) return true;
    return false;
}

// Keeps at most `limit` bytes of a UTF-8 text without cutting a character in two.
std::string CutUtf8(const std::string& text, std::size_t limit) {
    // A text already within the limit is returned whole.
    if (text.size() <= limit) return text;
    // text[limit] is the first byte dropped. While it is a continuation byte (10xxxxxx), its
    // character began earlier, so the cut moves back to that character's lead byte. For "aé" (61
    // C3 A9) with limit 2, text[2] is A9, end becomes 1, and the result is "a".
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// True when a is at or after b: seconds decide first, and nanoseconds only break a tie.
bool TimeNotEarlier(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// Progress calls with "no window = go on".
bool ProgressStart(const std::string& caption) {
    return PrintProgress.Start ? PrintProgress.Start(caption) : true;
}
// done and total are passed through unchanged. Callers give a total of at least 1.
bool ProgressFractionOf(double done, double total) {
    return PrintProgress.Fraction ? PrintProgress.Fraction(done, total) : true;
}
bool ProgressTickNow() {
    return PrintProgress.Tick ? PrintProgress.Tick() : true;
}
void ProgressClose() {
    if (PrintProgress.Close) PrintProgress.Close();
}

// Writes a zip member to target through a temporary beside it (the atomic writer's), replacing any file
// there. The member may give no more bytes than its checked header said (`declared`).
bool ExtractMember(zip_t* archive, zip_uint64_t index, const std::string& target, std::uint64_t declared,
                   std::string& fault) {
    // On any failure, fault says why and the function returns false.
    zip_file_t* member = zip_fopen_index(archive, index, 0);
    if (member == nullptr) {
        fault = std::string("member cannot be read: ") + zip_strerror(archive);
        return false;
    }
    // Per the note above, bytes go to a temporary beside target, and Commit puts it in place;
    // Commit is only reached when every chunk was read and written.
    AtomicFile out(target, false);
    out.Durable = false; // the working folder lives only as long as the reader
    if (!out.IsOpen()) {
        zip_fclose(member);
        fault = "cannot write " + target;
        return false;
    }
    // Members are copied in 64 KiB chunks, so a large member never has to fit in memory at once.
    std::vector<char> chunk(1 << 16);
    std::uint64_t written = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(member, chunk.data(), chunk.size());
        if (got < 0) {
            fault = "member data damaged";
            ok = false;
            break;
        }
        if (got == 0) break;
        written += static_cast<std::uint64_t>(got);
        // The count is checked before the chunk is written, so no more than `declared` bytes reach
        // the file. A member declared as 10 bytes that yields 11 fails here, and nothing is
        // committed.
        if (written > declared) {
            fault = "a member unpacks to more than its header says";
            ok = false;
            break;
        }
        if (!out.Write(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
            fault = "cannot write " + target;
            ok = false;
            break;
        }
    }
    // The member is closed on every path, after a read error too, and before the result is
    // committed.
    zip_fclose(member);
    if (ok && !out.Commit()) {
        fault = "cannot write " + target;
        ok = false;
    }
    return ok;
}

// Writes a scratch file of the working folder: whole (beside, then renamed) but not flushed to the disk,
// since the folder lives only as long as the reader.
bool WriteScratchFile(const std::string& path, const std::string& contents) {
    // Both steps must succeed. Commit is not tried when Write fails.
    AtomicFile out(path, false);
    out.Durable = false;
    return out.Write(contents) && out.Commit();
}

// ---- working folders: private, owned by one process, removed without following links

constexpr const char* OwnerFileName = "tavPrint.pid";

// The start of a process in clock ticks after boot (field 22 of /proc/PID/stat); 0 when unknown.
unsigned long long ProcessStart(long pid) {
    // The file reports no size: it is read as far as it goes.
    char buffer[1024];
    // Linux process file. A missing process or an unreadable file yields 0, the "unknown" value.
    const int in = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return 0;
    // One byte is held back; the count read, not a terminator, bounds the text taken.
    const ssize_t got = ::read(in, buffer, sizeof buffer - 1);
    ::close(in);
    if (got <= 0) return 0;
    const std::string stat(buffer, static_cast<std::size_t>(got));
    // Field 2 is the command name in brackets. Because it may itself contain ')', the last ')' is
    // taken as its end.
    const std::size_t close = stat.rfind(')'); // the command name may hold blanks and brackets
    if (close == std::string::npos) return 0;
    // close + 2 skips ") " and lands on field 3.
    std::size_t at = close + 2;
    // Each pass moves past one blank, so 19 passes (fields 3 to 21) leave `at` on field 22. If the
    // text runs out first, 0 is returned.
    for (int field = 3; field < 22 && at < stat.size(); ++field) {
        at = stat.find(' ', at);
        if (at == std::string::npos) return 0;
        ++at;
    }
    // strtoull stops at the blank after the number, and gives 0 when no digits are there.
    return std::strtoull(stat.c_str() + at, nullptr, 10);
}

// The owner record of a working folder: "PID START".
std::string OwnerRecord() {
    // For example "1234 98765\n": the number of this process, then its start time from
    // ProcessStart, which may be 0.
    const long pid = static_cast<long>(::getpid());
    return std::to_string(pid) + " " + std::to_string(ProcessStart(pid)) + "\n";
}

// Whether the process a record names has ended (a process of the same number started later is another).
bool OwnerGone(const std::string& record) {
    // strtol leaves `end` after the number, where the start time follows.
    char* end = nullptr;
    const long pid = std::strtol(record.c_str(), &end, 10);
    // A record with no number, or with a number of 0 or below, names no live process, so the
    // folder counts as left behind.
    if (end == record.c_str() || pid <= 0) return true;
    // A missing start time parses as 0.
    const unsigned long long start = std::strtoull(end, nullptr, 10);
    // Signal 0 only tests whether the process exists. ESRCH means it does not. Other errors, such
    // as a process of another user, fall through to the start-time test.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    const unsigned long long now = ProcessStart(pid);
    // A different start time means the number now belongs to a later process. When either time is
    // 0 (unknown), the owner is taken as still alive and the folder is kept.
    return start != 0 && now != 0 && now != start;
}

// The entries of an open folder, read through a descriptor of their own (the folder's stays open).
DIR* OpenEntries(int folder) {
    // closedir closes the descriptor handed to fdopendir. Giving it a duplicate keeps the caller's
    // `folder` open for the openat and unlinkat calls that follow.
    const int copy = ::dup(folder);
    DIR* entries = copy >= 0 ? ::fdopendir(copy) : nullptr;
    // When fdopendir fails, the duplicate would otherwise stay open.
    if (entries == nullptr && copy >= 0) ::close(copy);
    return entries;
}

// Removes the entry `name` of the folder open as `parent`: a file or link is unlinked (a link is never
// followed), a folder is emptied the same way and removed. `path` names the entry for messages.
void RemoveTreeAt(int parent, const std::string& name, const std::string& path, int depth) {
    // With flags 0, unlinkat removes anything but a folder; a symbolic link is removed itself, not
    // its target. An entry already gone counts as removed.
    if (::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT) return;
    // A folder makes unlinkat fail with EISDIR on Linux and EPERM on some other systems. Any other
    // error is reported and the entry is left alone.
    if (errno != EISDIR && errno != EPERM) {
        ShowAppMessage("Delete file failed: " + path);
        return;
    }
    // O_NOFOLLOW makes the open fail if the entry has become a link since the unlink attempt, so
    // nothing outside the tree is emptied.
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    // Recursion stops 256 levels down. Deeper folders are not emptied there.
    if (depth < 256) {
        DIR* entries = OpenEntries(folder);
        // All names are collected and the stream closed before anything is removed, so the folder
        // is not changed while it is being read.
        std::vector<std::string> names;
        if (entries != nullptr) {
            while (const dirent* entry = ::readdir(entries)) {
                const std::string child = entry->d_name;
                if (child != "." && child != "..") names.push_back(child);
            }
            ::closedir(entries);
        }
        // Each child is removed relative to this folder's descriptor, not by a path looked up
        // again from the top.
        for (const std::string& child : names) RemoveTreeAt(folder, child, path + "/" + child, depth + 1);
    }
    ::close(folder);
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// The folder is a real folder (no link) of this user.
bool OwnRealFolder(const std::string& path) {
    // lstat rather than stat, so a link to a folder is not taken as a folder.
    struct stat st {};
    return ::lstat(WithoutTrailingSlash(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid();
}

// Removes the working folders under the base whose process has ended. A folder without an owner record
// (one being made this instant, or one of an older version) is removed only when it is an hour old.
void RemoveOrphanFolders(const std::string& base) {
    // The base itself must not be a link.
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (baseFd < 0) return;
    std::vector<std::string> orphans;
    if (DIR* entries = OpenEntries(baseFd)) {
        while (const dirent* entry = ::readdir(entries)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            // Only real folders of this user are candidates. Files, links and other users' folders
            // are skipped.
            if (::fstatat(baseFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
                st.st_uid != ::getuid())
                continue;
            const int folder =
                ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder < 0) continue;
            // The buffer is zeroed and the read takes at most 63 bytes, so the record is always a
            // terminated string for strtol.
            char record[64] = {};
            // O_NONBLOCK keeps a FIFO of that name from blocking the open. The S_ISREG check that
            // follows then rejects it.
            const int owner = ::openat(folder, OwnerFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            bool orphan = false;
            // A record that exists but cannot be read leaves orphan false, so the folder is kept.
            if (owner >= 0) {
                struct stat ownerStat {};
                if (::fstat(owner, &ownerStat) == 0 && S_ISREG(ownerStat.st_mode) &&
                    ::read(owner, record, sizeof record - 1) > 0)
                    orphan = OwnerGone(record);
                ::close(owner);
            } else {
                // Without a record, the folder's own modification time decides: more than 3600
                // seconds old.
                orphan = std::time(nullptr) - st.st_mtim.tv_sec > 3600;
            }
            ::close(folder);
            // Names are gathered first and removed only after the listing is closed.
            if (orphan) orphans.push_back(name);
        }
        ::closedir(entries);
    }
    // base ends with '/', since BookFolderBase adds one, so base + name is the entry's path for
    // messages.
    for (const std::string& name : orphans) RemoveTreeAt(baseFd, name, base + name, 0);
    ::close(baseFd);
}

} // namespace

// ---------------------------------------------------------------- small pieces

std::string IndexRecord::Bytes() const {
    // 12 bytes: a as four bytes, then Page, b, c and d as two each, all little-endian. FromBytes
    // reads them back in the same order.
    std::string s;
    PutU32(s, a);
    PutU16(s, Page);
    PutU16(s, b);
    PutU16(s, c);
    PutU16(s, d);
    return s;
}

// p must point at 12 readable bytes.
IndexRecord IndexRecord::FromBytes(const unsigned char* p) {
    IndexRecord r;
    r.a = U32(p);
    r.Page = static_cast<std::uint16_t>(p[4] | p[5] << 8);
    r.b = static_cast<std::uint16_t>(p[6] | p[7] << 8);
    r.c = static_cast<std::uint16_t>(p[8] | p[9] << 8);
    r.d = static_cast<std::uint16_t>(p[10] | p[11] << 8);
    return r;
}

// The text before the first comma, trimmed; without a comma it is the whole value. For "12, $10"
// it is "12".
std::string IndexEntry::FirstToken() const {
    return TrimBlanks(Value.substr(0, Value.find(',')));
}

// Accepts leading blanks, an optional sign, and an optional "$" or "0x" hex prefix, then reads
// digits up to the first one that does not fit the base. "$1F" gives 31, "-12abc" gives -12, and
// "abc" or an empty token gives 0.
long long IndexTokenValue(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && token[i] == ' ') ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    unsigned base = 10;
    if (i < token.size() && token[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint64_t value = 0;
    for (; i < token.size(); ++i) {
        const char ch = token[i];
        unsigned digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = static_cast<unsigned>(ch - '0');
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = static_cast<unsigned>(ch - 'a' + 10);
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = static_cast<unsigned>(ch - 'A' + 10);
        else
            break;
        value = value * base + digit; // wraps, as a 64-bit register does
    }
    // Two's-complement negation in 64 bits, so "-1" ends as all ones and casts to -1.
    if (negative) value = ~value + 1;
    return static_cast<long long>(value);
}

// Token order differs from the byte order of Bytes: Page first, then a, b, c, d. Missing tokens
// stay 0, and casts keep the low bits. `12, $10, "3"` gives Page 12, a 16, b 3; a page token of
// 70000 becomes 4464.
IndexRecord ParseIndexValue(const std::string& value) {
    // Up to five comma-separated tokens, each trimmed of blanks; a token in double quotes loses its first
    // and last character.
    std::uint64_t tokens[5] = {0, 0, 0, 0, 0};
    std::size_t start = 0;
    for (int k = 0; k < 5 && start < value.size(); ++k) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        std::size_t from = start, to = comma;
        while (from < to && value[from] == ' ') ++from;
        while (to > from && value[to - 1] == ' ') --to;
        if (from < to && value[from] == '"') {
            ++from;
            // A token that is a lone quote becomes empty, and so 0.
            to = to > from ? to - 1 : from;
        }
        tokens[k] = static_cast<std::uint64_t>(IndexTokenValue(value.substr(from, to - from)));
        start = comma + 1;
    }
    IndexRecord r;
    r.Page = static_cast<std::uint16_t>(tokens[0]);
    r.a = static_cast<std::uint32_t>(tokens[1]);
    r.b = static_cast<std::uint16_t>(tokens[2]);
    r.c = static_cast<std::uint16_t>(tokens[3]);
    r.d = static_cast<std::uint16_t>(tokens[4]);
    return r;
}

std::string BookFolderBase() {
    // Always ends in '/', so names can be appended directly.
    return WithTrailingSlash(GetSpecialFolder(26)) + "Qor/Tavrin/";
}

std::string BookFolderStamp(const std::string& bookName) {
    struct stat st {};
    // A book that cannot be stat'ed gets this fixed stamp, so the folder can still be made.
    if (::stat(bookName.c_str(), &st) != 0) return "0 none 0 00-00";
    std::tm local{};
    const std::time_t seconds = st.st_mtim.tv_sec;
    localtime_r(&seconds, &local);
    // Month names come from the system locale's short form. A '/' in one is replaced, since the
    // stamp becomes part of a folder name.
    std::string month = QLocale::system().monthName(local.tm_mon + 1, QLocale::ShortFormat).toStdString();
    for (char& ch : month)
        if (ch == '/') ch = '-';
    char hm[16];
    // Hour and minute are joined by '-' rather than ':', for the same reason.
    std::snprintf(hm, sizeof hm, "%02d-%02d", local.tm_hour, local.tm_min);
    return std::to_string(local.tm_mday) + " " + month + " " + std::to_string(local.tm_year + 1900) + " " +
           hm;
}

// ---------------------------------------------------------------- opening

std::string TtavRead::Fault(const std::string& what) const {
    // Every error message names the book first.
    return "Print book " + bookName + ": " + what;
}

// Reads exactly length bytes or fails. The bounds test is written so it cannot overflow: the
// offset is checked first, then length against what remains after it.
bool TtavRead::ReadAt(std::uint64_t offset, void* to, std::size_t length) const {
    if (offset > fileSize || length > fileSize - offset) return false;
    auto* out = static_cast<char*>(to);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        // An interrupted read is retried.
        if (got < 0 && errno == EINTR) continue;
        // 0 means end of file before the range was filled, for example when the file has shrunk
        // since it was opened.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

namespace {

// The settings block walked line by line in order: the "tavrin settings" values (the first of each key
// answers) and the chapters with every entry, repeated names kept where they stand.
struct SettingsBlock {
    // Raw texts from the settings section; each has-flag tells a key given with an empty value
    // from a key never given.
    std::string width, height, title;
    bool hasWidth = false, hasHeight = false, hasTitle = false;
    // Chapters in file order, each with its entries.
    std::vector<IndexChapter> chapters;
};

// Lines break at CR or LF, and CR LF counts as one break. Each line is trimmed of bytes below 33,
// blanks and control bytes alike. Lines starting with ';' or '!' are skipped. Key/value lines
// before any section header belong nowhere and are dropped.
SettingsBlock ParseSettingsBlock(const std::string& block) {
    SettingsBlock result;
    bool inSettings = false;
    IndexChapter* chapter = nullptr;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find_first_of("\r\n", start);
        if (end == std::string::npos) end = block.size();
        std::string_view line(block.data() + start, end - start);
        while (!line.empty() && static_cast<unsigned char>(line.front()) < 33) line.remove_prefix(1);
        while (!line.empty() && static_cast<unsigned char>(line.back()) < 33) line.remove_suffix(1);
        start = end + 1;
        // Skips the LF of a CR LF pair so it does not make an extra empty line.
        if (end < block.size() && block[end] == '\r' && start < block.size() && block[start] == '\n') ++start;
        if (line.empty() || line.front() == ';' || line.front() == '!') continue;
        if (line.front() == '[') {
            // The first and last characters are dropped as brackets; a line of just "[" gives an
            // empty name.
            const std::string name(line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view());
            inSettings = SameText(name, "tavrin settings");
            chapter = nullptr;
            if (!inSettings) {
                result.chapters.push_back({name, {}});
                // The pointer is taken again after each push_back, and entries only go to the
                // newest chapter, so a reallocation never leaves it pointing at old storage.
                chapter = &result.chapters.back();
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Keys and values are split at the first '=' and kept untrimmed inside the line, so "width
        // = 5" has the key "width " and does not match.
        std::string key(line.substr(0, equals));
        std::string value(line.substr(equals + 1));
        if (inSettings) {
            // Only the first occurrence of each settings key counts; later ones are ignored.
            if (SameText(key, "width") && !result.hasWidth) result.width = value, result.hasWidth = true;
            if (SameText(key, "height") && !result.hasHeight) result.height = value, result.hasHeight = true;
            if (SameText(key, "title") && !result.hasTitle) result.title = value, result.hasTitle = true;
        } else if (chapter != nullptr) {
            // The value is parsed once here; the raw text is kept beside the record.
            const IndexRecord record = ParseIndexValue(value);
            chapter->Entries.push_back({std::move(key), std::move(value), record});
        }
    }
    return result;
}

// A page size in millimetres: finite and from 1 to 10000, else the default.
double PageSizeOf(const std::string& text, bool given, double defaultValue, bool& valid) {
    double value = 0;
    valid = given && ParseReal(text, value) && std::isfinite(value) && value >= 1 && value <= 10000;
    return valid ? value : defaultValue;
}

} // namespace

std::unique_ptr<TtavRead> TtavRead::Open(const std::string& name, std::string& error) {
    std::unique_ptr<TtavRead> book(new TtavRead());
    book->bookName = name;
    FileCheck check = FileCheck::Ok;
    std::uint64_t size = 0;
    // The file must be regular and below MaxBookBytes; its size comes back in `size`.
    book->fd = OpenRegularFile(name, check, MaxBookBytes - 1, &size);
    if (book->fd < 0) {
        error = book->Fault(check == FileCheck::NotRegular ? "not a regular file"
                            : check == FileCheck::TooLarge ? "larger than 4 GiB"
                                                           : "cannot be read");
        return nullptr;
    }
    book->fileSize = size;
    struct stat st {};
    // The modification time is kept for SideFileCurrent, which compares side files with it.
    if (::fstat(book->fd, &st) == 0) book->bookTime = st.st_mtim;

    unsigned char header[16];
    if (!book->ReadAt(0, header, 16)) {
        error =
            book->Fault("shorter than its 16-byte header (" + std::to_string(size) + " bytes) at offset 0");
        return nullptr;
    }
    // Header: bytes 0 to 3 hold the first page record's offset, 4 to 7 the page count, and 12 to
    // 15 the settings block size. The settings block starts at offset 16.
    book->firstPageOffset = U32(header);
    const std::uint32_t pageCount = U32(header + 4);
    const std::uint64_t settingsSize = U32(header + 12);
    // The sum is computed in 64 bits, so a settings size near 4 GiB cannot wrap round.
    if (16 + settingsSize > size) {
        error = book->Fault("the settings block of " + std::to_string(settingsSize) +
                            " bytes at offset 16 runs past the end of the file (" + std::to_string(size) +
                            " bytes)");
        return nullptr;
    }
    if (settingsSize > MaxSettingsBytes) {
        error = book->Fault("the settings block of " + std::to_string(settingsSize) +
                            " bytes is larger than " + std::to_string(MaxSettingsBytes >> 20) + " MiB");
        return nullptr;
    }
    // Only checked when there are pages; a book without pages may leave the offset anywhere.
    if (pageCount > 0 && book->firstPageOffset < 16 + settingsSize) {
        error = book->Fault("the first page record at offset " + std::to_string(book->firstPageOffset) +
                            " lies inside the header or the settings block");
        return nullptr;
    }
    // Each record takes at least 32 bytes, so this rejects impossible counts before any loop. For
    // example, offset 1000 with 10 pages needs a file of at least 1320 bytes.
    if (std::uint64_t(book->firstPageOffset) + std::uint64_t(pageCount) * 32 > size) {
        error = book->Fault(std::to_string(pageCount) + " page records from offset " +
                            std::to_string(book->firstPageOffset) + " cannot fit in the file (" +
                            std::to_string(size) + " bytes)");
        return nullptr;
    }

    // The page table: each record head checked before the next is looked at.
    book->pageTable.reserve(pageCount);
    // Records follow one another, each found by adding the previous record's length.
    std::uint64_t at = book->firstPageOffset;
    for (std::uint32_t k = 0; k < pageCount; ++k) {
        unsigned char head[12];
        const std::string where = "page " + std::to_string(k + 1) + " at offset " + std::to_string(at) + ": ";
        if (!book->ReadAt(at, head, 12)) {
            error = book->Fault(where + "the record head lies past the end of the file");
            return nullptr;
        }
        // Record head: the length of the whole record, then the data length, then the link count.
        const std::uint64_t recordLength = U32(head);
        const std::uint64_t dataLength = U32(head + 4);
        const std::uint64_t linkCount = U32(head + 8);
        // Below 32 a record could not hold its own head, and `at` might not move forward.
        if (recordLength < 32) {
            error = book->Fault(where + "record length " + std::to_string(recordLength) + " is below 32");
            return nullptr;
        }
        if (at + recordLength > size) {
            error = book->Fault(where + "record length " + std::to_string(recordLength) +
                                " runs past the end of the file (" + std::to_string(size) + " bytes)");
            return nullptr;
        }
        // Layout: a 32-byte head, then 32 bytes per link, with the data at the very end. For
        // recordLength 200, 2 links and 100 data bytes, 32 + 64 + 100 = 196 fits, and the data
        // starts at at + 100. The 64-bit sums cannot wrap.
        if (32 + 32 * linkCount + dataLength > recordLength) {
            error = book->Fault(where + std::to_string(linkCount) + " links and " +
                                std::to_string(dataLength) + " data bytes do not fit in the record of " +
                                std::to_string(recordLength) + " bytes");
            return nullptr;
        }
        PageEntry entry;
        // Both values lie below the file size checked above.
        entry.RecordStart = static_cast<std::uint32_t>(at);
        entry.DataStart = static_cast<std::uint32_t>(at + recordLength - dataLength);
        entry.DataLength = static_cast<std::uint32_t>(dataLength);
        entry.LinkCount = static_cast<std::uint32_t>(linkCount);
        unsigned char two[2] = {0, 0};
        // A page counts as zipped when its data begins with "PK".
        entry.Zipped =
            dataLength >= 2 && book->ReadAt(entry.DataStart, two, 2) && two[0] == 'P' && two[1] == 'K';
        book->pageTable.push_back(entry);
        at += recordLength;
    }
    book->PageCount = static_cast<int>(pageCount);

    // The settings block.
    std::string block;
    // With an empty block, none of the fields set below is touched here.
    if (settingsSize > 0) {
        block.resize(settingsSize);
        if (!book->ReadAt(16, block.data(), block.size())) {
            error = book->Fault("the settings block cannot be read at offset 16");
            return nullptr;
        }
        SettingsBlock settings = ParseSettingsBlock(block);
        bool widthValid = false, heightValid = false;
        book->pageWidth = PageSizeOf(settings.width, settings.hasWidth, 210, widthValid);
        book->pageHeight = PageSizeOf(settings.height, settings.hasHeight, 297, heightValid);
        // One valid dimension is enough for the size to count as given.
        book->sizeGiven = widthValid || heightValid;
        book->title = settings.hasTitle ? settings.title : "unnamed";
        book->chapters = std::move(settings.chapters);
        // A settings block whose only section is the settings section leaves NoIndex true, and
        // WriteSideFile then writes nothing.
        book->NoIndex = book->chapters.empty();
    }

    // The folder is made only after all checks have passed, so a rejected book leaves no folder
    // behind.
    if (!book->MakeWorkingFolder(error)) return nullptr;
    book->zipPath = book->bookFolder + "tavPrint.zi_";
    // The raw settings block is copied as it was read.
    if (settingsSize > 0) WriteScratchFile(book->bookFolder + "tavPrint.ini", block);
    return book;
}

// Makes the book's working folder: new and private (mode 0700) under the base, named by the book's
// minute and a random tail, with the owner record in it. Folders left by readers whose process has ended
// are removed first. The base must be a real folder of this user: nothing is made through a link.
bool TtavRead::MakeWorkingFolder(std::string& error) {
    // The base, with its trailing slash, under which every working folder is made.
    const std::string base = BookFolderBase();
    const std::string tavrin = WithoutTrailingSlash(base);
    // Both the base and its parent must be real folders of this user, checked with lstat after
    // ForceFolders has made them.
    if (!ForceFolders(base) || !OwnRealFolder(FolderOf(tavrin)) || !OwnRealFolder(tavrin)) {
        error = Fault("no working folder can be made under " + base + " (not a folder of this user)");
        return false;
    }
    RemoveOrphanFolders(base);
    // mkdtemp replaces the six X's with random characters and makes the folder with mode 0700.
    std::string pattern = base + BookFolderStamp(bookName) + " XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = Fault("no working folder can be made under " + base + ": " + std::strerror(errno));
        return false;
    }
    bookFolder = pattern + "/";
    // O_EXCL and O_NOFOLLOW: the record must be a new file, not something already there.
    const int owner = ::open((bookFolder + OwnerFileName).c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string record = OwnerRecord();
    const bool written =
        owner >= 0 && ::write(owner, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    if (owner >= 0) ::close(owner);
    // A folder without a readable record would be taken for an orphan by another reader within the
    // hour, so it is removed at once.
    if (!written) {
        RemoveWorkingFolder();
        error = Fault("the working folder " + pattern + " cannot be written");
        return false;
    }
    return true;
}

// Clearing bookFolder makes a second call do nothing, as in the destructor after a failed
// MakeWorkingFolder.
void TtavRead::RemoveWorkingFolder() {
    if (bookFolder.empty()) return;
    const std::string folder = WithoutTrailingSlash(bookFolder);
    const std::string base = FolderOf(folder);
    // The folder is removed by name relative to an open parent, through RemoveTreeAt, so no link
    // along the way is followed.
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (baseFd >= 0) {
        RemoveTreeAt(baseFd, NameOf(folder), folder, 0);
        ::close(baseFd);
    }
    bookFolder.clear();
}

// The page files need no separate removal: they live inside the working folder.
TtavRead::~TtavRead() {
    if (fd >= 0) ::close(fd);
    LinkAreas.clear();
    pageTable.clear();
    RemoveWorkingFolder();
}

// ---------------------------------------------------------------- pages

bool TtavRead::PageZipped(int n) const {
    // An out-of-range page counts as not zipped.
    return n >= 0 && n < PageCount && pageTable[static_cast<std::size_t>(n)].Zipped;
}

// n must lie in 0..PageCount-1; ExtractPage and PageFile check it before calling.
bool TtavRead::ReadPageData(int n, std::string& data, std::string& error) {
    const PageEntry& e = pageTable[static_cast<std::size_t>(n)];
    data.resize(e.DataLength);
    if (!ReadAt(e.DataStart, data.data(), data.size())) {
        error = Fault("page " + std::to_string(n + 1) + " at offset " + std::to_string(e.DataStart) +
                      ": the page data cannot be read");
        return false;
    }
    return true;
}

// Needs the working folder to exist: the page member is written there as temppage.bin.
bool TtavRead::Unpack(const std::string& data, std::string& fault) {
    const std::string member = bookFolder + "temppage.bin";
    ::unlink(member.c_str());
    zip_error_t zipError;
    zip_error_init(&zipError);
    // Flag 0: libzip reads `data` in place and does not free it. The archive is discarded before
    // returning, while `data` still lives.
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &zipError);
    // ZIP_CHECKCONS asks libzip for extra consistency checks of the archive directory on opening.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    if (archive == nullptr) {
        if (source) zip_source_free(source);
        fault = std::string("the zipped page is damaged (") + zip_error_strerror(&zipError) + ")";
        zip_error_fini(&zipError);
        return false;
    }
    zip_error_fini(&zipError);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = count >= 0 && count <= MaxZipMembers;
    if (!ok) fault = "the zipped page has more than " + std::to_string(MaxZipMembers) + " members";
    // Every member's header is checked before anything is unpacked: names, kinds, sizes.
    std::vector<std::uint64_t> sizes;
    std::uint64_t total = 0;
    // The book-wide budget left over once the page files now on disk are counted. std::min keeps
    // the subtraction from wrapping when usage already exceeds it.
    const std::uint64_t room = MaxBookUnpackBytes - std::min(MaxBookUnpackBytes, UnpackedBytes());
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || st.name == nullptr ||
            !(st.valid & ZIP_STAT_SIZE)) {
            fault = "a member of the zipped page cannot be read";
            ok = false;
            break;
        }
        const std::string name = st.name;
        // The first path component, the name that would appear directly in the working folder.
        const std::string top = name.substr(0, name.find('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
        // For archives made on Unix, the file mode sits in the upper 16 bits of the external
        // attributes.
        const bool link = system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
        // Any "..", even inside a name such as "a..b", is refused.
        if (name.empty() || name.front() == '/' || name.front() == '\\' ||
            name.find("..") != std::string::npos)
            fault = "the member \"" + name + "\" would leave the working folder";
        else if (link)
            fault = "the member \"" + name + "\" is a symbolic link";
        else if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            fault = "the member \"" + name + "\" is encrypted";
        else if (IsOwnFileName(top) || name.find('\0') != std::string::npos)
            fault = "the member \"" + name + "\" takes the name of a working file";
        else if (std::count(name.begin(), name.end(), '/') > MaxZipDepth)
            fault =
                "the member \"" + name + "\" lies more than " + std::to_string(MaxZipDepth) + " folders deep";
        else if ((total += st.size) > MaxPageUnpackBytes)
            fault =
                "the zipped page unpacks to more than " + std::to_string(MaxPageUnpackBytes >> 20) + " MiB";
        else if (total > room)
            fault = "the book would unpack to more than " + std::to_string(MaxBookUnpackBytes >> 20) +
                    " MiB at a time";
        ok = fault.empty();
        // Pushed once per member in index order, so sizes[i] belongs to member i when all checks
        // pass.
        sizes.push_back(st.size);
    }
    // Only the page itself is unpacked: the other members, checked above, are never written (a page of
    // thousands of members in folders forty deep would otherwise make and remove a folder tree each time).
    if (ok) {
        // Exact name at the top of the archive. When it is missing, nothing is written and the
        // lstat check below reports it.
        const zip_int64_t page = zip_name_locate(archive, "temppage.bin", 0);
        if (page >= 0)
            ok = ExtractMember(archive, static_cast<zip_uint64_t>(page), member,
                               sizes[static_cast<std::size_t>(page)], fault);
    }
    // Closes the archive without writing anything back, which also frees the buffer source.
    zip_discard(archive);
    struct stat st {};
    if (ok && (::lstat(member.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
        fault = "the zipped page holds no member temppage.bin";
        ok = false;
    }
    return ok;
}

// Only files written through WritePageFile and not yet dropped are counted.
std::uint64_t TtavRead::UnpackedBytes() const {
    std::uint64_t sum = 0;
    for (const auto& [page, bytes] : pageBytes) sum += bytes;
    return sum;
}

// The current page's file stays; a page with no recorded file is left alone.
void TtavRead::DropPageFile(int n) {
    const auto it = pageBytes.find(n);
    if (it == pageBytes.end() || n == CurrentPage) return;
    ::unlink((bookFolder + "page" + std::to_string(n) + ".emf").c_str());
    pageBytes.erase(it);
}

// The old file and its recorded size go first, so a failure leaves neither a stale file nor a
// stale count.
bool TtavRead::WritePageFile(int n, const std::string& data, const std::string& path, std::string& error) {
    ::unlink(path.c_str());
    pageBytes.erase(n);
    // Zipped or not is judged from the data itself: zipped data is unpacked to temppage.bin and
    // renamed into place.
    if (data.size() >= 2 && data[0] == 'P' && data[1] == 'K') {
        std::string fault;
        if (!Unpack(data, fault) || ::rename((bookFolder + "temppage.bin").c_str(), path.c_str()) != 0) {
            if (fault.empty()) fault = "the unpacked page cannot be renamed";
            error = Fault("page " + std::to_string(n + 1) + " at offset " +
                          std::to_string(pageTable[static_cast<std::size_t>(n)].DataStart) + ": " + fault);
            ::unlink(path.c_str());
            return false;
        }
    } else if (!WriteScratchFile(path, data)) {
        error = Fault("page " + std::to_string(n + 1) + ": " + path + " cannot be written");
        return false;
    }
    struct stat st {};
    // The size on disk, not the data length, is what counts against the book's unpack limit; 0 if
    // lstat fails.
    pageBytes[n] = ::lstat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return true;
}

// A request for the page already shown, or for a page out of range, does nothing and reports
// success.
bool TtavRead::ExtractPage(int n, std::string& error) {
    if (n == CurrentPage || n < 0 || n >= PageCount) return true;
    // The page shown before is not kept: the working folder holds the pages in use, not the book.
    const int previous = CurrentPage;
    // CurrentPage is cleared first, because DropPageFile never removes the current page's file.
    // After a failure it stays -1 and LinkAreas stays empty.
    CurrentPage = -1;
    DropPageFile(previous);
    LinkAreas.clear();
    PagePath = bookFolder + "page" + std::to_string(n) + ".emf";
    const PageEntry& e = pageTable[static_cast<std::size_t>(n)];
    std::string links(std::size_t(e.LinkCount) * 32, '\0');
    // Link areas follow the 32-byte record head, 32 bytes each.
    if (!ReadAt(std::uint64_t(e.RecordStart) + 32, links.data(), links.size())) {
        error = Fault("page " + std::to_string(n + 1) + " at offset " + std::to_string(e.RecordStart) +
                      ": the link areas cannot be read");
        return false;
    }
    std::string data;
    if (!ReadPageData(n, data, error) || !WritePageFile(n, data, PagePath, error)) return false;
    LinkAreas.resize(e.LinkCount);
    for (std::size_t k = 0; k < LinkAreas.size(); ++k) {
        const auto* p = reinterpret_cast<const unsigned char*>(links.data()) + 32 * k;
        // Six signed values from the first 24 bytes of each area; the last 8 bytes are not read.
        LinkAreas[k] = {I32(p), I32(p + 4), I32(p + 8), I32(p + 12), I32(p + 16), I32(p + 20)};
    }
    CurrentPage = n;
    return true;
}

// Unlike ExtractPage, an out-of-range n is an error here.
std::string TtavRead::PageFile(int n, std::string& error) {
    if (n < 0 || n >= PageCount) {
        error = Fault("there is no page " + std::to_string(n + 1));
        return {};
    }
    const std::string path = bookFolder + "page" + std::to_string(n) + ".emf";
    // A file is reused only when both its size record and the file itself are still present.
    if (pageBytes.count(n) && FileExistsNotNone(path)) return path;
    std::string data;
    if (!ReadPageData(n, data, error) || !WritePageFile(n, data, path, error)) return {};
    return path;
}

bool TtavRead::PreparePages(int first, int last, std::vector<std::string>& names, std::string& error) {
    names.clear();
    // With no pages, clamping would give first = -1.
    if (PageCount <= 0) return true; // nothing to print, and no page -1 to read
    ProgressStart("Preparing print");
    if (first < 0) first = 0;
    // The range is clamped into the book: with 5 pages, first 7 and last 2 become 4 and 4.
    if (first >= PageCount) first = PageCount - 1;
    if (last < first) last = first;
    if (last >= PageCount) last = PageCount - 1;
    // Recreates the working folder in case it has been removed meanwhile.
    ForceFolders(bookFolder);
    bool failed = false;
    for (int i = first; i <= last; ++i) {
        // The divisor is at least 1, so a single page does not divide by zero. A false answer
        // skips that page; the abort is reported only when the final tick answers false.
        if (!ProgressFractionOf(i - first, std::max(1, last - first))) continue;
        // The files are kept, since the caller uses the returned names.
        const std::string name = PageFile(i, error);
        if (name.empty()) {
            failed = true;
            break;
        }
        names.push_back(name);
    }
    const bool goOn = ProgressTickNow();
    ProgressClose();
    if (failed) return false;
    if (!goOn) {
        error = "Printing aborted";
        return false;
    }
    return true;
}

bool TtavRead::PrintPages(int first, int last, int copies, std::string& error) {
    if (PageCount <= 0 || copies <= 0) return true;
    // PageCount > 0 here, so both clamp ranges are valid: the first is 0..PageCount-1, and the
    // second starts at the already clamped first.
    first = std::clamp(first, 0, PageCount - 1);
    last = std::clamp(last, first, PageCount - 1);
    // One page at a time: unpacked, printed, and its file removed again (the current page's stays).
    EmfPrintJob job(PrintSetup);
    ProgressStart("Preparing print");
    bool ok = true;
    for (int i = first; ok && i <= last; ++i) {
        // Unlike PreparePages, a false answer stops the whole job.
        if (!ProgressFractionOf(i - first, std::max(1, last - first))) {
            error = "Printing aborted";
            ok = false;
            break;
        }
        const std::string name = PageFile(i, error);
        ok = !name.empty() && job.Add(name, copies, error);
        // Each page's file is removed right after it is added to the job, which holds disk use to
        // one page at a time; DropPageFile leaves the current page's file.
        DropPageFile(i);
    }
    if (ok && !ProgressTickNow()) {
        error = "Printing aborted";
        ok = false;
    }
    ProgressClose();
    if (!ok) {
        // Any failure abandons the job; Finish runs only when every page was added.
        job.Abort();
        return false;
    }
    return job.Finish(error);
}

// ---------------------------------------------------------------- side files

std::string TtavRead::SideFileName(const char* extension) const {
    // The book's name with its extension replaced. If that equals the book's own name, as with a
    // book already carrying that extension, the side file goes into the working folder so the book
    // is not overwritten.
    const std::string file = NameOf(bookName);
    const std::size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string name = stem + "." + extension;
    if (name == file) return bookFolder + name;
    return FolderOf(bookName) + name;
}

// A side file is used as it stands only when it is a plain file (no link) not older than the book that
// holds exactly what would be written; anything else, of whatever size, is written anew.
bool TtavRead::SideFileCurrent(const std::string& name, const std::string& contents) const {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !TimeNotEarlier(st.st_mtim, bookTime) ||
        static_cast<std::uint64_t>(st.st_size) != contents.size())
        return false;
    std::string held;
    // O_NOFOLLOW and O_NONBLOCK: the file is not opened through a link, and opening it does not
    // block if it has become a FIFO since the lstat.
    const int in = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    held.resize(contents.size());
    std::size_t done = 0;
    // Reads exactly the expected number of bytes; a short read makes the comparison fail.
    while (done < held.size()) {
        const ssize_t got = ::read(in, held.data() + done, held.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(in);
    // Current only if every byte matches what would be written.
    return done == held.size() && held == contents;
}

std::string TtavRead::TreeText() const {
    std::string text;
    for (const IndexChapter& chapter : chapters) {
        // Each chapter heading fills a line of at most MaxTreeLine - 1 bytes, followed by CR LF.
        text += CutUtf8(chapter.Heading, MaxTreeLine - 1) + "\r\n";
        for (const IndexEntry& entry : chapter.Entries) {
            // Entries with page 0 get no line. LineRecords skips the same entries, so its records
            // stay in step with these lines.
            if (entry.Record.Page == 0) continue;
            const std::string tail = ",  Page " + std::to_string(entry.Record.Page);
            text += '\t';
            // Room for the tab and the tail is taken from the caption's share, so the whole line
            // stays within MaxTreeLine - 1 bytes. For page 12 the tail ",  Page 12" takes 10
            // bytes.
            text += CutUtf8(entry.Caption, MaxTreeLine - 1 - 1 - tail.size());
            text += tail;
            text += "\r\n";
        }
    }
    return text;
}

// One record per line of TreeText, in the same order: first each chapter's heading line, then its
// entries with a nonzero page.
std::vector<IndexRecord> TtavRead::LineRecords() const {
    std::vector<IndexRecord> records;
    for (const IndexChapter& chapter : chapters) {
        // A chapter whose only entry has page 0 uses that entry's record for its heading line; any
        // other chapter gets IndexRecord::Heading().
        if (chapter.Entries.size() == 1 && chapter.Entries[0].Record.Page == 0)
            records.push_back(chapter.Entries[0].Record);
        else
            records.push_back(IndexRecord::Heading());
        for (const IndexEntry& entry : chapter.Entries)
            if (entry.Record.Page != 0) records.push_back(entry.Record);
    }
    return records;
}

bool TtavRead::WriteSideFile(const std::string& name, const std::string& contents, std::string& outName,
                             std::string& error) {
    outName.clear();
    // A book without chapters writes nothing and leaves outName empty.
    if (NoIndex) return true;
    if (SideFileCurrent(name, contents)) {
        outName = name;
        return true;
    }
    // The book's folder may be read-only: the working folder takes the file then.
    const std::string inFolder = bookFolder + NameOf(name);
    // An up-to-date copy in the working folder is accepted too, unless the name already points
    // there.
    if (FolderOf(name) != bookFolder && SideFileCurrent(inFolder, contents)) {
        outName = inFolder;
        return true;
    }
    // A new file renamed over the name: a link found there is replaced, never written through.
    if (WriteFileAtomic(name, contents, AtomicLinks::Replace)) {
        outName = name;
    } else if (WriteFileAtomic(inFolder, contents, AtomicLinks::Replace)) {
        outName = inFolder;
    } else {
        error = Fault(name + " cannot be written");
        return false;
    }
    // Set only when a file was actually written, not when an existing one was reused.
    sideFilesWritten = true;
    return true;
}

bool TtavRead::MakeTreeFile(std::string& outName, std::string& error) {
    return WriteSideFile(TreeFileName(), NoIndex ? std::string() : TreeText(), outName, error);
}

bool TtavRead::MakeLineRecordFile(std::string& outName, std::string& error) {
    std::string contents;
    if (!NoIndex)
        for (const IndexRecord& record : LineRecords()) contents += record.Bytes();
    return WriteSideFile(LineRecordFileName(), contents, outName, error);
}
