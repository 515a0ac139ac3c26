// The owner-drawn tabs and list items of the calendar frame and the settings holder's tabs.
#include "ui/common/OwnerDraw.h"

#include "foundation/Utilities.h"

void DrawTabItem(Canvas& canvas, const QString& text, const QRect& rect, bool active, bool enabled) {
    int left = rect.left(), top = rect.top(), right = RightEdge(rect), bottom = BottomEdge(rect);
    // The null pen lets the first FillRect paint the whole rectangle with whatever brush the
    // caller set.
    canvas.SetPen(Pen::Null());
    canvas.FillRect(left, top, right, bottom);
    if (active && enabled) {
        canvas.SetTextColour(Palette.strongBlue);
        canvas.SetBrush(Brush::Solid(Palette.selection));
        // The selection fill stops 2 units short. With bottom 20, the fill ends at 18 and the line
        // runs at 17.
        bottom -= 2;
        canvas.FillRect(left, top, right, bottom);
        canvas.SetPen(Pen::Solid(Palette.midGrey));
        canvas.MoveTo(left, bottom - 1);
        canvas.LineTo(right, bottom - 1);
    } else {
        canvas.SetTextColour(Colours::Black);
    }
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    // The white copy one unit down-right is drawn first. The mid-grey text drawn over it leaves a
    // white edge that looks engraved.
    if (!enabled) {
        canvas.SetTextColour(Colours::White);
        canvas.TextOut(left + 5, top + 5, text);
        canvas.SetTextColour(Palette.midGrey);
    }
    canvas.TextOut(left + 4, top + 4, text);
}

void DrawListItem(Canvas& canvas, const QString& text, const QRect& rect, bool selected, bool enabled) {
    // An unselected item keeps the caller's brush and text colour; only the pen changes.
    if (selected) {
        canvas.SetBrush(Brush::Solid(Palette.selection));
        canvas.SetTextColour(Palette.strongBlue);
        canvas.SetPen(Pen::Solid(Palette.strongBlue));
    } else {
        canvas.SetPen(Pen::Solid(Palette.lightGrey));
    }
    // Disabled overrides the text colour and brush even for a selected item, but the pen set above
    // stays.
    if (!enabled) {
        canvas.SetTextColour(Palette.midGrey);
        canvas.SetBrush(Brush::Solid(DisabledBackground));
    }
    canvas.FillRect(rect.left(), rect.top(), RightEdge(rect), BottomEdge(rect));
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    canvas.TextOut(rect.left() + 1, rect.top() + 1, text);
}
