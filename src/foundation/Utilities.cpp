// Shared helpers: text fields, number texts, tagged lists, colours and the interface palette,
// bounding boxes, owned data blocks, messages to the main window, the program for a file type.
#include "foundation/Utilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

// ---- Text ----

std::string TrimControl(const std::string& text) {
    // Bytes are compared as unsigned, so characters of 0x80 and above are kept. Everything from 0
    // to 32, the blank included, is cut from both ends, and an all-blank text becomes empty.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) < 33) ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) < 33) --last;
    return text.substr(first, last - first);
}

std::string TrimBlanks(const std::string& text) {
    // Only ' ' counts here; tabs and line ends stay. A text of blanks only gives npos here and so
    // an empty result.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

namespace {

// Steps 2 to 4 of taking a field, given where its delimiter stands (npos: none).
std::string SplitField(std::string& text, std::size_t delimiterAt) {
    std::string field;
    if (delimiterAt != std::string::npos) {
        field = TrimBlanks(text.substr(0, delimiterAt));
        text = TrimBlanks(text.substr(delimiterAt + 1));
    } else {
        field = TrimBlanks(text);
        text.clear();
    }
    // A field that now starts with a quote loses its first and last characters. A lone quote gives
    // an empty field.
    if (!field.empty() && field.front() == '"')
        field = field.size() >= 2 ? field.substr(1, field.size() - 2) : "";
    return field;
}

} // namespace

std::string TakeField(std::string& text, char delimiter) {
    std::size_t at = text.find(delimiter);
    // The cut moves only when the text's very first character is a quote and some delimiter occurs
    // at all; it then lands just after the closing quote. Example with ',' on "a,b", c: the first
    // comma is at 2 and the closing quote at 4, so the cut is at 5, the field is a,b and c is
    // left. A closing quote at the very end takes the whole text.
    if (at != std::string::npos && !text.empty() && text.front() == '"') {
        const std::size_t closing = text.find('"', 1);
        if (closing != std::string::npos) at = closing + 1 < text.size() ? closing + 1 : std::string::npos;
    }
    return SplitField(text, at);
}

std::string TakePlainField(std::string& text, char delimiter) {
    // The first delimiter cuts even inside quotes. A field that starts with a quote still loses
    // its first and last characters in SplitField.
    return SplitField(text, text.find(delimiter));
}

std::string TakeCommaField(std::string& text) {
    return TakeField(text, ',');
}

std::string TakeCsvField(std::string& text) {
    std::size_t comma = text.find(',');
    const std::size_t quote = text.find('"');
    // A quote before the first comma moves the cut to the first comma after the matching quote; an
    // unmatched quote takes the whole text. Example: on "a,b",y the quote at 0 comes before the
    // comma at 2, the closing quote is at 4, and the cut is the comma at 5.
    if (quote != std::string::npos && quote < comma) {
        const std::size_t closing = text.find('"', quote + 1);
        comma = closing == std::string::npos ? std::string::npos : text.find(',', closing + 1);
    }
    std::string field;
    if (comma != std::string::npos) {
        field = text.substr(0, comma);
        // Unlike TakeField, the rest is trimmed with TrimControl, and the field itself is not
        // trimmed.
        text = TrimControl(text.substr(comma + 1));
    } else {
        field = text;
        text.clear();
    }
    // A quote anywhere in the field, not only a leading one, drops the field's first and last
    // characters.
    if (field.find('"') != std::string::npos)
        field = field.size() >= 2 ? field.substr(1, field.size() - 2) : "";
    return field;
}

std::string FolderOf(const std::string& path) {
    // Only '/' separates; a backslash is part of a name. Example: a/b/c.txt gives a/b/.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithTrailingSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path : path + '/';
}

std::string WithoutTrailingSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

std::string LowerCase(const std::string& text) {
    std::string lower = text;
    // Only ASCII A-Z change, whatever the locale; bytes of 0x80 and above, such as accented
    // letters, keep their case.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// ---- Numbers ----

long long RoundHalfEven(double x) {
    const double lower = std::floor(x);
    const double fraction = x - lower;
    double result = lower;
    // floor keeps negative numbers right. For -2.5 the floor is -3 and the fraction 0.5, and since
    // -3 is odd (fmod gives -1) the result is -2. 2.5 stays 2 and 3.5 becomes 4.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) result = lower + 1.0;
    return static_cast<long long>(result);
}

bool ParseDecimalInt(const std::string& text, int& value) {
    // Leading blanks are skipped, but a trailing blank or any other character after the digits
    // fails, as does a lone sign.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i >= text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // Capping the magnitude at 2147483648 while digits come in keeps long inputs from
        // overflowing. It lets "-2147483648" through, and the check below refuses "2147483648"
        // without a minus.
        if (magnitude > 2147483648LL) return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > 2147483647LL) return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool ParseReal(const std::string& text, double& value) {
    std::string s = TrimBlanks(text);
    // std::from_chars refuses a leading '+', so it is removed. The hand check that follows admits
    // only the stated form, so texts such as inf or nan never reach from_chars.
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // At least one digit is needed before or after the point: "5." and ".5" pass, "." and "-"
    // fail.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != s.size()) return false;
    double parsed = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // A value out of range for a double, such as 1e400, fails here and leaves value unchanged.
    if (error != std::errc() || end != s.data() + s.size()) return false;
    value = parsed;
    return true;
}

namespace {

std::string FixedText(int decimals, double x) {
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    if (error != std::errc()) return {};
    std::string text(buffer, end);
    // A value that rounds to zero is written without a sign.
    if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace

int SignificantDecimals(int count, double x) {
    // NaN reaches the isfinite test because it never equals its own trunc. An infinity equals its
    // trunc and gives 0 at the first test.
    if (count <= 0 || x == std::trunc(x) || !std::isfinite(x)) return 0;
    const std::string text = FixedText(count, x);
    int zeros = 0;
    // At most count trailing zeros are counted, so zeros of the integer part are never reached.
    // Example: count 4 and 1.25 give "1.2500", two zeros, so the result is 2.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '0' && zeros < count; --i) ++zeros;
    return count - zeros;
}

std::string FloatText(int decimals, double x) {
    // Example: -3 for 1.25 gives min(3, 2) = 2 and "1.25"; -3 for 2.0 gives 0 and "2".
    if (decimals < 0) decimals = std::min(-decimals, SignificantDecimals(10, x));
    return FixedText(decimals, x);
}

// ---- Tagged string lists ----

void AddTagged(TaggedStrings& list, const std::string& text, int tag) {
    list.push_back({text, tag});
}

void SetTag(TaggedStrings& list, int index, int tag) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        list[static_cast<std::size_t>(index)].tag = tag;
}

int TagAt(const TaggedStrings* list, int index) {
    if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) return -1;
    return (*list)[static_cast<std::size_t>(index)].tag;
}

int IndexOfTag(const TaggedStrings& list, int tag) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].tag == tag) return static_cast<int>(i);
    return -1;
}

// ---- Colours ----

Colour MakeColour(int red, int green, int blue, bool paletteRelative) {
    // Example: a red of 256 gives 0 and a red of -1 gives 255.
    const Colour colour = Rgb(red & 0xFF, green & 0xFF, blue & 0xFF);
    return paletteRelative ? (colour | 0x02000000) : colour;
}

Colour BlendColour(Colour from, Colour to, double percent) {
    percent = std::clamp(percent, 0.0, 100.0);
    const auto channel = [percent](int a, int b) {
        // Example: from red 0 to red 255 at 50 percent gives 127.5; its floor 127 is odd, so the
        // channel is 128. Only the three channel bytes are read, so flag bits above them in from
        // or to are not carried over.
        return static_cast<int>(std::min<long long>(255, RoundHalfEven(a + (b - a) * percent / 100.0)));
    };
    return Rgb(channel(RedOf(from), RedOf(to)), channel(GreenOf(from), GreenOf(to)),
               channel(BlueOf(from), BlueOf(to)));
}

namespace {

InterfacePalette PaletteFor(bool fewColours, Colour buttonFace) {
    InterfacePalette p{};
    p.strongBlue = Colours::Blue;
    p.darkGrey = Colours::DarkGrey;
    p.midGrey = Colours::Grey;
    p.lightGrey = Colours::Silver;
    // Only panelGrey and selection depend on fewColours; buttonFace is passed in, and every other
    // entry is fixed.
    p.panelGrey = fewColours ? Colours::Silver : Colours::PanelGrey;
    p.navy = Colours::Navy;
    p.cyan = Colours::Cyan;
    p.paleCyan = Rgb(220, 255, 255);
    p.olive = Colours::Olive;
    p.yellow = Colours::Yellow;
    p.paleYellow = Rgb(255, 255, 220);
    p.darkGreen = Colours::DarkGreen;
    p.green = Colours::Green;
    p.paleGreen = Rgb(220, 255, 220);
    p.selection = fewColours ? Rgb(166, 202, 240) : Rgb(172, 200, 234);
    p.paleCyan2 = Rgb(220, 255, 255);
    p.paleBlue = Rgb(220, 240, 255);
    p.paleOrange = Rgb(255, 220, 200);
    p.buttonFace = buttonFace;
    return p;
}

} // namespace

// Filled at static initialisation with the many-colour defaults, so reads before
// SetInterfacePalette still find every entry set. Each SetInterfacePalette replaces the whole
// struct.
InterfacePalette Palette = PaletteFor(false, Colours::ButtonFace);

void SetInterfacePalette(bool fewColours, Colour buttonFace) {
    Palette = PaletteFor(fewColours, buttonFace);
}

void SetInterfacePalette() {
    bool fewColours = false;
    Colour buttonFace = Colours::ButtonFace;
    // Screen and palette are read only under a QGuiApplication, so a plain QCoreApplication keeps
    // the defaults. A missing primary screen keeps fewColours false; an 8-bit screen has depth 8,
    // below 9, and so counts as fewColours.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) fewColours = screen->depth() < 9;
        const QColor button = QGuiApplication::palette().color(QPalette::Button);
        buttonFace = Rgb(button.red(), button.green(), button.blue());
    }
    SetInterfacePalette(fewColours, buttonFace);
}

// ---- Other ----

void StartBounds(BoundingBox& box) {
    // After the reset the first ExtendBounds sets both corners to its point.
    box = BoundingBox{};
}

void ExtendBounds(BoundingBox& box, double x, double y) {
    box.minX = std::min(box.minX, x);
    box.minY = std::min(box.minY, y);
    box.maxX = std::max(box.maxX, x);
    box.maxY = std::max(box.maxY, y);
}

double UiScale = 1.0;

TdataObject::TdataObject(const void* data, std::size_t size) : block(size) {
    // The vector starts zero-filled at full size, so null data with a non-zero size gives a block
    // of zeros.
    if (size > 0 && data != nullptr) std::memcpy(block.data(), data, size);
}

void AddWithData(DataStrings& list, const std::string& text, const void* data, std::size_t size) {
    list.push_back({text, std::make_unique<TdataObject>(data, size)});
}

namespace {
MainMessageHandler postHandler;
MainMessageHandler sendHandler;
} // namespace

void SetMainMessageHandlers(MainMessageHandler post, MainMessageHandler send) {
    postHandler = std::move(post);
    sendHandler = std::move(send);
}

void PostToMain(std::intptr_t w, std::intptr_t l) {
    // An empty std::function means no handler is installed yet, and the message is dropped.
    if (postHandler) postHandler(w, l);
}

void SendToMain(std::intptr_t w, std::intptr_t l) {
    if (sendHandler) sendHandler(w, l);
}

namespace {

// The program named by the Exec line of a desktop entry: its first word, found on the PATH
// when it is not an absolute path; empty when there is none.
std::string ProgramOfDesktopEntry(const QString& entryFile) {
    QFile file(entryFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        // Each line is read at most 4096 bytes at a time. A section header sets inEntry only for
        // [Desktop Entry], so Exec lines of other sections are skipped, and the first Exec line
        // found in that section decides.
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith('[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Exec="))) continue;
        QString command = line.mid(5).trimmed();
        QString program;
        // A quoted program runs to the closing quote, or to the end if there is none. Otherwise
        // the program is the text up to the first blank, which drops arguments and field codes
        // such as %f.
        if (command.startsWith('"')) {
            const qsizetype closing = command.indexOf('"', 1);
            program = closing > 0 ? command.mid(1, closing - 1) : command.mid(1);
        } else {
            program = command.section(' ', 0, 0);
        }
        if (program.isEmpty()) return {};
        // A bare name is looked up on the PATH; if it is not found, findExecutable gives an empty
        // string, and so does this function.
        if (!program.startsWith('/')) program = QStandardPaths::findExecutable(program);
        return program.toStdString();
    }
    return {};
}

} // namespace

std::string ProgramForExtension(const std::string& extension) {
    const std::size_t dot = extension.find('.');
    // Example: ".txt" and "txt" both give txt, and "a.tar.gz" gives tar.gz.
    const std::string ext = dot == std::string::npos ? extension : extension.substr(dot + 1);
    if (ext.empty()) return {};
    // The desktop decides by the file type, which the name's extension gives.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QString::fromStdString("test." + ext), QMimeDatabase::MatchExtension);
    // The default type, application/octet-stream, is Qt's answer for an unknown extension and has
    // no program.
    if (!type.isValid() || type.isDefault()) return {};
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return {};
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type.name()});
    // A query slower than five seconds is killed and given a second to end, so the QProcess is not
    // destroyed while it runs.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    const QString desktopId =
        QString::fromUtf8(process.readAllStandardOutput()).trimmed().section('\n', 0, 0);
    if (desktopId.isEmpty()) return {};
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    return entry.isEmpty() ? std::string() : ProgramOfDesktopEntry(entry);
}
