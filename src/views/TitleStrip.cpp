// The title strip's picture: the lines laid out on a recorded page in tenths of a millimetre.
#include "views/TitleStrip.h"

#include "foundation/Json.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "language/Dictionary.h"
#include "language/Words.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <cmath>

std::string MakerLineText(int second, const std::string& windowText) {
    // Each choice lasts five seconds and the four repeat every 20 seconds. For example, seconds
    // 0-4 give case 0, 10-14 give case 2, and 20-24 give case 0 again.
    switch ((second / 5) % 4) {
    case 0:
        return "Qor " + Translate(Word::PresentsProgram);
    case 1:
        return std::string(MakerWebAddress) + " " + Translate(Word::NewsAndUpdates);
    case 2:
        return "Qor " + Translate(Word::MakerTrade);
    default:
        return windowText.empty() ? Translate(Word::ThankYou) : windowText;
    }
}

std::string DayOfYearText(int mode, double dayOfYear, const std::string& dayWord) {
    if (mode < 1 || mode > 4) return {};
    // Modes 1 and 2 show the fractional day to five places. Modes 3 and 4 show dayOfYear + 1 with
    // no decimals. Modes 1 and 3 also add " GMT".
    const std::string number = mode <= 2 ? FloatText(5, dayOfYear) : FloatText(0, dayOfYear + 1);
    const bool universal = mode == 1 || mode == 3;
    return "  (" + dayWord + " " + number + (universal ? " GMT)" : ")");
}

TitleValues TitleValuesOf(Tsetup& setup, const PanelScreen& screen) {
    TitleValues v;
    v.Screen = screen;
    v.Background = BackgroundColour;
    v.FontName = FontName.empty() ? "Arial" : FontName;
    v.DayOfYearMode = setup.DayOfYearMode;
    if (setup.LocationFrame) v.Label = setup.LocationFrame->CurrentLabel;
    if (setup.Zones) {
        TtimeZone& zones = *setup.Zones;
        // LocalHours must be stored before DateLineText, SunTimesText and MoonTimesText run,
        // because they read it.
        const double h = zones.LocalTime(zones.CurrentKey);
        setup.LocalHours = h;
        v.Time = TtimeZone::TimeText(!zones.Use24Hour, h);
        const int second = zones.Local.wSecond;
        v.Date = setup.DateLineText();
        const int mode = setup.DayOfYearMode;
        if (mode >= 1 && mode <= 4) {
            const bool universal = mode == 1 || mode == 3;
            // Modes 1 and 3 count from universal time, modes 2 and 4 from local time. The second
            // argument is true only for the fractional modes 1 and 2.
            const double day = TtimeZone::DayOfYear(universal ? zones.Universal : zones.Local, mode <= 2);
            v.Date += DayOfYearText(mode, day, Translate(Word::Day));
        }
        v.Maker = MakerLineText(second, setup.MakerLine);
    }
    v.Place = setup.PlaceText();
    v.SunTimes = setup.SunTimesText();
    v.MoonTimes = setup.MoonTimesText();
    if (setup.ShowJulian) v.Extra = setup.JulianText();
    if (setup.ShowMecca)
        v.Extra = v.Extra.empty() ? setup.KiblahText() : v.Extra + "   " + setup.KiblahText();
    v.ExtraSmall = setup.ShowJulian && setup.ShowMecca;
    return v;
}

TitleLayout RecordTitle(Temf& recorder, const TitleValues& v, QSize view) {
    TitleLayout layout;
    layout.TPx = PanelPageHeightPx(v.Screen);
    layout.PageHeightMm = PanelPageHeightMm(v.Screen);
    // Restart runs before the size check, so a view that is too small leaves an empty recording.
    recorder.Restart();
    if (view.width() < 1 || view.height() < 1) return layout;
    // The page width follows the view's aspect. For example, an 800 x 100 view with a 40 mm page
    // height gives 320 mm, and so PUnits 3200.
    layout.PageWidthMm = int(RoundHalfEven(double(view.width()) / view.height() * layout.PageHeightMm));
    recorder.SetHeightMm(layout.PageHeightMm);
    recorder.SetWidthMm(layout.PageWidthMm);
    layout.PUnits = int(RoundHalfEven(layout.PageWidthMm * 10.0));
    const int p = layout.PUnits;
    const int screenWidth = v.Screen.Width;
    const Colour textColour = ContrastColour(v.Background);

    TmyCanvas& canvas = recorder.Canvas();
    canvas.SetBrush(Brush::White());
    canvas.SetBkMode(BkMode::Transparent);
    // Each line is centred at p / 2 and hangs from its y.
    canvas.SetTextAlignBoth(TA_CENTER | TA_TOP);
    Font font;
    font.face = QString::fromStdString(v.FontName);
    canvas.SetFont(font);
    // Empty texts are neither drawn nor listed, so Lines holds only the lines that appear.
    const auto line = [&](int number, const std::string& text, int y, int size, Colour colour) {
        if (text.empty()) return;
        canvas.SetFontSize(size);
        canvas.SetTextColour(colour);
        canvas.TextAt(p / 2, y, QString::fromStdString(text));
        layout.Lines.push_back({number, text, y, size, colour});
    };

    // The place, as large as fits: down in steps of 2 points, never below 2.
    int size = ScreenFontSize(250, screenWidth);
    const QString label = QString::fromStdString(v.Label);
    if (!label.isEmpty()) {
        canvas.SetFontSize(size);
        // The size drops by 2 points while the label is at least as wide as the page. It stops at
        // 2 even if the label still does not fit.
        while (size > 2 && canvas.TextWidthUnits(label) >= p) {
            size = std::max(2, size - 2);
            canvas.SetFontSize(size);
        }
    }
    // The y values are top edges in 0.1 mm: the label at 10 mm, the time at 45 mm, the date at 72
    // mm, and so on down the page.
    line(1, v.Label, 100, size, textColour);
    line(2, v.Time, 450, ScreenFontSize(180, screenWidth), Colours::White);
    line(3, v.Date, 720, ScreenFontSize(v.DayOfYearMode != 0 ? 90 : 100, screenWidth), textColour);
    const int small = ScreenFontSize(80, screenWidth);
    line(4, v.Place, 1080, small, textColour);
    line(5, v.SunTimes, 1230, small, textColour);
    line(6, v.MoonTimes, 1380, small, textColour);
    line(7, v.Maker, 1550, small, Colours::Grey);
    // The extra line is drawn last but placed at 90 mm, between the date and the place.
    line(8, v.Extra, 900, ScreenFontSize(v.ExtraSmall ? 70 : 80, screenWidth), Colours::Grey);
    recorder.Finish();
    return layout;
}

std::string TitleJson(const TitleLayout& layout) {
    JsonWriter json;
    json.Object().Key("t_px").ShortNumber(layout.TPx).Key("page_mm").Array(JsonWriter::Tight);
    json.ShortNumber(layout.PageWidthMm).ShortNumber(layout.PageHeightMm).End();
    json.Key("p_units").ShortNumber(layout.PUnits).Key("lines").Array(JsonWriter::LinesAlways);
    for (const TitleLine& l : layout.Lines) {
        json.Object(JsonWriter::Inline).Key("line").ShortNumber(l.Line).Key("text").String(l.Text);
        json.Key("y").ShortNumber(l.Y).Key("size_pt").ShortNumber(l.SizePt);
        WriteColourJson(json.Key("colour"), l.TextColour);
        json.End();
    }
    // The two End calls close the lines array and then the outer object, and a newline ends the
    // text.
    return json.End().End().Text() + "\n";
}

void DrawRecordedPage(Canvas& canvas, const QRect& rect, Temf& recorder, Colour background) {
    // SaveDC and RestoreDC(-1) bracket the fill so its null pen and brush do not carry over into
    // the playback.
    canvas.SaveDC();
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(background));
    canvas.FillRect(rect.left(), rect.top(), RightEdge(rect), BottomEdge(rect));
    canvas.RestoreDC(-1);
    recorder.Draw(canvas, rect);
}

void TitlePicture::Draw(Canvas& canvas, const QRect& rect, const ViewContext&) const {
    Temf recorder;
    // The page is recorded again for each draw, so its width follows the rectangle's aspect.
    RecordTitle(recorder, values, rect.size());
    DrawRecordedPage(canvas, rect, recorder, values.Background);
}
