// The title strip's picture: the place, its local time and date, its coordinates, the day's rise and set
// times, the Julian day and the direction of Mecca when chosen, and the maker line, laid out on a recorded
// page in tenths of a millimetre that is stretched over the strip.
#pragma once

#include "foundation/Colour.h"
#include "views/PanelShared.h"
#include "views/View.h"

#include <QSize>
#include <string>
#include <vector>

class Temf;
class Tsetup;

// What the strip shows, as values taken from the settings holder at one tick.
struct TitleValues {
    std::string Label;       // the place's name
    std::string Time;        // the local time with seconds
    std::string Date;        // the date line with its day of the year when shown
    std::string Place;       // latitude and longitude
    std::string SunTimes;    // empty when the sun neither rises nor sets
    std::string MoonTimes;   // empty when the moon neither rises nor sets
    std::string Extra;       // the Julian day and the direction of Mecca; empty when neither is shown
    bool ExtraSmall = false; // both are shown: the extra line is a size smaller
    std::string Maker;       // the maker line of this second
    int DayOfYearMode = 0;   // a smaller date line when the day of the year is shown
    Colour Background = Colours::Black;
    std::string FontName = "Arial";
    PanelScreen Screen;

    bool operator==(const TitleValues&) const = default;
};

// The maker line for a local second: k = (second div 5) mod 4 chooses the program's presentation, the
// maker's address, the maker's trade, or the main window's own text (the thank-you word when it is empty).
std::string MakerLineText(int second, const std::string& windowText);
// " (Day 17.54321 GMT)" and its other forms for the day-of-year modes 1 to 4; empty for any other mode.
std::string DayOfYearText(int mode, double dayOfYear, const std::string& dayWord);

// The values of the holder's current place and instant. Stores the local hours in the holder as the strip
// always has (the rise and set times and the date line read them).
TitleValues TitleValuesOf(Tsetup& setup, const PanelScreen& screen);

// One line as drawn: its number (1 to 7, 8 the extra line), text, top edge (0.1 mm), size (points, after
// the screen factor) and colour.
struct TitleLine {
    int Line = 0;
    std::string Text;
    int Y = 0;
    int SizePt = 0;
    Colour TextColour = 0;
};

struct TitleLayout {
    int TPx = 0;         // the nominal panel height the page is measured for
    int PageWidthMm = 0; // the page
    int PageHeightMm = 0;
    int PUnits = 0; // the page's width in 0.1 mm
    std::vector<TitleLine> Lines;
};

// Records the strip for a view of this size in the recorder (a new page) and gives the layout. A view
// under one pixel wide or high is not laid out: the recorder is left empty and the layout has no lines.
TitleLayout RecordTitle(Temf& recorder, const TitleValues& values, QSize view);
// The layout's numbers as JSON.
std::string TitleJson(const TitleLayout& layout);

// The strip as a view: the background colour, then the recorded page stretched over the rectangle.
class TitlePicture : public ProportionedPicture<TitleValues> {
public:
    using ProportionedPicture::ProportionedPicture;
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override;
    QString Title() const override { return QStringLiteral("Title"); }
};

// Draws a finished recording stretched over the rectangle on the background colour (the strip's and the
// panel's paint).
void DrawRecordedPage(Canvas& canvas, const QRect& rect, Temf& recorder, Colour background);
