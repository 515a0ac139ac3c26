// Shared helpers: text fields, number texts, tagged lists, colours and the interface palette,
// bounding boxes, owned data blocks, messages to the main window, the program for a file type.
#pragma once

#include "foundation/Colour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---- Text ----

// Removes leading and trailing characters whose code is below 33 (blanks and control characters).
std::string TrimControl(const std::string& text);
// Removes leading and trailing blanks only.
std::string TrimBlanks(const std::string& text);
// Takes the first field up to the delimiter off the text; a field that starts with a double quote
// may hold the delimiter and loses its quotes. The text keeps the rest, trimmed of blanks.
std::string TakeField(std::string& text, char delimiter);
// As TakeField, but the delimiter is found without regard to quotes.
std::string TakePlainField(std::string& text, char delimiter);
std::string TakeCommaField(std::string& text);
// A comma-separated field with double-quote protection; the quotes are removed.
std::string TakeCsvField(std::string& text);
// The path up to and including its last "/"; empty without one.
std::string FolderOf(const std::string& path);
// The part after the last "/"; the whole path without one.
std::string NameOf(const std::string& path);
// Appends "/" unless the path already ends in one.
std::string WithTrailingSlash(const std::string& path);
// Drops one trailing "/" when there is one.
std::string WithoutTrailingSlash(const std::string& path);
// Letters A-Z to a-z; other bytes stay.
std::string LowerCase(const std::string& text);
// Equality without regard to the case of the letters A-Z.
bool SameText(const std::string& a, const std::string& b);

// ---- Numbers ----

// Rounds to the nearest integer, halves to the even neighbour.
long long RoundHalfEven(double x);
// A decimal integer (leading blanks and a sign allowed, nothing after the digits).
bool ParseDecimalInt(const std::string& text, int& value);
// A real number in the form [sign] digits [. digits] [e [sign] digits], blanks around allowed,
// the decimal mark always ".".
bool ParseReal(const std::string& text, double& value);
// 0 when x has no fractional part or count is 0; else count minus the trailing zeros of x
// written with count decimals.
int SignificantDecimals(int count, double x);
// x in fixed notation with that many decimals; a negative value -n means at most n decimals and
// no more than SignificantDecimals (10, x). The decimal mark is always ".".
std::string FloatText(int decimals, double x);

// ---- Tagged string lists: each item carries an integer ----

struct TaggedString {
    std::string text;
    int tag = 0;
};
using TaggedStrings = std::vector<TaggedString>;

void AddTagged(TaggedStrings& list, const std::string& text, int tag);
void SetTag(TaggedStrings& list, int index, int tag); // an index outside the list is ignored
int TagAt(const TaggedStrings* list, int index);      // -1 for no list or an index outside it
int IndexOfTag(const TaggedStrings& list, int tag);   // first item with the tag, else -1

// ---- Colours ----

// The colour of the three channels (the low byte of each); the palette-relative form (bit 25 set) when asked.
Colour MakeColour(int red, int green, int blue, bool paletteRelative = false);
inline int RedOf(Colour c) {
    return c & 0xFF;
}
inline int GreenOf(Colour c) {
    return (c >> 8) & 0xFF;
}
inline int BlueOf(Colour c) {
    return (c >> 16) & 0xFF;
}
// Per channel from + (to - from) * percent / 100, rounded; percent is first limited to 0-100.
Colour BlendColour(Colour from, Colour to, double percent);

// The interface colour palette; set once at start (SetInterfacePalette).
struct InterfacePalette {
    Colour strongBlue;
    Colour darkGrey;
    Colour midGrey;
    Colour lightGrey;
    Colour panelGrey;
    Colour navy;
    Colour cyan;
    Colour paleCyan;
    Colour olive;
    Colour yellow;
    Colour paleYellow;
    Colour darkGreen;
    Colour green;
    Colour paleGreen;
    Colour selection;
    Colour paleCyan2;
    Colour paleBlue;
    Colour paleOrange;
    Colour buttonFace;
};
extern InterfacePalette Palette;
// Fills the palette; fewColours means a screen of fewer than 9 bits per pixel.
void SetInterfacePalette(bool fewColours, Colour buttonFace);
// Fills the palette from the primary screen's depth and the application's button colour
// (a many-colour screen and a light grey button face when no GUI runs).
void SetInterfacePalette();

// ---- Other ----

// A bounding box: StartBounds sets the minima to 9.9e32 and the maxima to -9.9e32; each
// ExtendBounds lowers the minima and raises the maxima.
struct BoundingBox {
    double minX = 9.9e32;
    double minY = 9.9e32;
    double maxX = -9.9e32;
    double maxY = -9.9e32;
};
void StartBounds(BoundingBox& box);
void ExtendBounds(BoundingBox& box, double x, double y);

// The interface (screen) scale factor, 1.0 at start.
extern double UiScale;

// A memory block owned by a list item.
class TdataObject {
public:
    TdataObject(const void* data, std::size_t size);
    explicit TdataObject(std::vector<unsigned char> block) : block(std::move(block)) {}
    const unsigned char* Data() const { return block.data(); }
    std::size_t Size() const { return block.size(); }

private:
    std::vector<unsigned char> block;
};

struct DataString {
    std::string text;
    std::unique_ptr<TdataObject> object;
};
using DataStrings = std::vector<DataString>;
// Appends the text with a new TdataObject holding a copy of the block.
void AddWithData(DataStrings& list, const std::string& text, const void* data, std::size_t size);

// Messages to the main window: the main window installs the two handlers; until then
// PostToMain and SendToMain do nothing.
using MainMessageHandler = std::function<void(std::intptr_t w, std::intptr_t l)>;
void SetMainMessageHandlers(MainMessageHandler post, MainMessageHandler send);
void PostToMain(std::intptr_t w, std::intptr_t l); // queued: handled after the caller returns
void SendToMain(std::intptr_t w, std::intptr_t l); // handled at once

// The program the desktop opens files of that type with (the text after the first "." of the
// argument, or the whole argument, is the extension); empty when unknown.
std::string ProgramForExtension(const std::string& extension);
