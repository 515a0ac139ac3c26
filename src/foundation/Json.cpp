// JSON text: the writer every JSON output of the program goes through, and its number and string texts.
#include "foundation/Json.h"

#include "foundation/Utf8Text.h"

#include <cmath>
#include <cstdio>

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[40];
    // "%.17g" gives seventeen significant digits, enough for any double to read back unchanged;
    // 0.1, for example, prints as 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string JsonString(std::string_view raw) {
    // The text is converted to UTF-8 first, so bytes of 0x80 and above pass the loop unchanged and
    // only ASCII needs escaping.
    const std::string text = LanguageTextToUtf8(raw);
    std::string json = "\"";
    json.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            json += buffer;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

JsonWriter::JsonWriter(int indentStep) : indentStep(indentStep) {}

// Counts every Lines and LinesAlways level on the stack, the innermost included, so items of a
// top-level Lines object sit one step in.
int JsonWriter::LinesDepth() const {
    int depth = 0;
    for (const Level& level : levels)
        if (level.layout == Lines || level.layout == LinesAlways) ++depth;
    return depth;
}

void JsonWriter::BeginItem() {
    // Key already placed the separator and counted the item, so its value must not do either
    // again.
    if (afterKey) { // the value of a key: the key placed it
        afterKey = false;
        return;
    }
    // A top-level value has no container and needs no separator.
    if (levels.empty()) return;
    Level& level = levels.back();
    if (level.layout == Lines || level.layout == LinesAlways) {
        text += level.items > 0 ? ",\n" : "\n";
        text.append(std::size_t(indentStep * LinesDepth()), ' ');
    } else if (level.items > 0) {
        text += ',';
        // After Break, the item goes on a new line padded to the column just after the opening
        // bracket, lining it up under the first item.
        if (level.breakNext) {
            text += '\n';
            text.append(level.column, ' ');
        } else if (level.layout == Inline) {
            text += ' ';
        }
    }
    // A break applies to one item only; a Break before the first item is cleared here without
    // effect.
    level.breakNext = false;
    ++level.items;
}

JsonWriter& JsonWriter::Open(char bracket, Layout layout) {
    BeginItem();
    text += bracket;
    // The column is counted from the last line break: for the line '  "sizes": [' it is 12.
    const std::size_t lineStart = text.rfind('\n');
    const std::size_t column = lineStart == std::string::npos ? text.size() : text.size() - lineStart - 1;
    // BeginItem ran before the push, so the new container counts as an item of its parent.
    levels.push_back(Level{layout, bracket == '{' ? '}' : ']', 0, column, false});
    return *this;
}

JsonWriter& JsonWriter::Object(Layout layout) {
    return Open('{', layout);
}

JsonWriter& JsonWriter::Array(Layout layout) {
    return Open('[', layout);
}

JsonWriter& JsonWriter::End() {
    if (levels.empty()) return *this;
    const Level level = levels.back();
    if ((level.layout == Lines && level.items > 0) || level.layout == LinesAlways) {
        text += '\n';
        // The level is still on the stack, so one step is taken off: a top-level Lines object
        // closes at column 0.
        text.append(std::size_t(indentStep * (LinesDepth() - 1)), ' ');
    }
    text += level.closer;
    levels.pop_back();
    afterKey = false;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    BeginItem();
    text += JsonString(name);
    text += ": ";
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::Break() {
    if (!levels.empty()) levels.back().breakNext = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view json) {
    BeginItem();
    text += json;
    return *this;
}

JsonWriter& JsonWriter::Written(std::string_view json) {
    while (!json.empty() && json.back() == '\n') json.remove_suffix(1);
    return Value(json);
}

JsonWriter& JsonWriter::String(std::string_view value) {
    return Value(JsonString(value));
}

JsonWriter& JsonWriter::Number(double value) {
    return Value(JsonNumber(value));
}

JsonWriter& JsonWriter::ShortNumber(double value) {
    if (!std::isfinite(value)) return Value("null");
    // Whole values print through long long, which turns -0 into 0; the 1e15 bound keeps the cast
    // in range. 2.5 falls through and prints as "2.5".
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return Value(std::to_string(static_cast<long long>(value)));
    char buffer[40];
    // Ten significant digits: one third prints as 0.3333333333.
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return Value(buffer);
}

JsonWriter& JsonWriter::Integer(long long value) {
    return Value(std::to_string(value));
}

JsonWriter& JsonWriter::Bool(bool value) {
    return Value(value ? "true" : "false");
}

JsonWriter& JsonWriter::Null() {
    return Value("null");
}
