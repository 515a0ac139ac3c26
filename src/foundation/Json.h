// JSON text: the writer every JSON output of the program goes through, and its number and string texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A number that reads back as the same double ("%.17g"); JSON has no NaN or infinity, so those become null.
std::string JsonNumber(double value);
// A string in quotes: the quote and the backslash escaped, every control character as \u00XX (a line break
// as \u000a). UTF-8 passes as it is; a text that is not UTF-8 is read as Windows-1252 (the 8-bit text of the
// user's files), so the result is always UTF-8.
std::string JsonString(std::string_view text);

// Writes one JSON value, container by container, in the layout each container asks for:
//   JsonWriter json;
//   json.Object().Key("file").String(name).Key("pages").Integer(count);
//   json.Key("sizes").Array(JsonWriter::Inline);
//   for (double size : sizes) json.Number(size);
//   json.End().End();
//   out << json.Text() << "\n";
// The layouts:
//   Lines   each item on a line of its own, indented by one step for each Lines (or LinesAlways)
//           container it stands in; the closing bracket on a line of its own, indented as the container's
//           own line ("[]" or "{}" when empty);
//   LinesAlways  as Lines, and the closing bracket on a line of its own even when empty ("[\n  ]");
//   Inline  on the container's line, ", " between items; Break() starts the next item on a new line, under
//           the first one;
//   Tight   on the container's line, "," between items ([12,34]).
// A key and its value are always separated by ": ".
class JsonWriter {
public:
    enum Layout { Lines, LinesAlways, Inline, Tight };

    // indentStep: the blanks of one step of the Lines layout.
    explicit JsonWriter(int indentStep = 2);

    JsonWriter& Object(Layout layout = Lines);
    JsonWriter& Array(Layout layout = Lines);
    // Closes the innermost open object or array.
    JsonWriter& End();
    // The name of the next value of an object.
    JsonWriter& Key(std::string_view name);
    // In an Inline or Tight container: the next item starts a new line, under the container's first item.
    JsonWriter& Break();

    JsonWriter& String(std::string_view text); // as JsonString
    JsonWriter& Number(double value);          // as JsonNumber
    // A whole value below 10^15 as a whole number (so -0 as 0), any other to ten significant digits; null
    // for NaN and infinities. The pictures' figures, which need no more.
    JsonWriter& ShortNumber(double value);
    JsonWriter& Integer(long long value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // A value already written as JSON by another writer (its trailing line break left off).
    JsonWriter& Written(std::string_view json);

    // The text written so far: whole when every container is closed.
    const std::string& Text() const { return text; }

private:
    struct Level {
        Layout layout;
        char closer; // "}" or "]"
        int items = 0;
        std::size_t column = 0; // the column after the opening bracket
        bool breakNext = false;
    };
    void BeginItem();
    JsonWriter& Open(char bracket, Layout layout);
    JsonWriter& Value(std::string_view json);
    int LinesDepth() const;

    std::string text;
    std::vector<Level> levels;
    int indentStep;
    bool afterKey = false;
};
