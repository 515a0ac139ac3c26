// Interface scaling: pixel sizes and font heights designed at a reference size, scaled by UiScale; widget
// bounds, fonts and whole widget trees scaled once after creation; and the screen grab that dialogs offer on
// Ctrl+Alt+S, Ctrl+Alt+W and Ctrl+Alt+Z.
#pragma once

#include "foundation/Utilities.h" // UiScale

#include <QString>

#include <string>

class QFont;
class QKeyEvent;
class QWidget;

// The interface font's name, "Arial" at start.
extern std::string UiFontName;

// round (x * UiScale), halves to the even neighbour: every designed pixel size goes through it.
int Scaled(double x);
int ButtonSize();      // Scaled (16)
int RowSize();         // Scaled (25)
int SmallFontHeight(); // Scaled (11): the small interface font's height in pixels
// A font height in pixels scaled for the interface, on the primary screen or at a given
// resolution (dots per inch); negative heights stay negative and mean the character height
// without leading. Never smaller than 11 in magnitude.
int ScaledFontHeight(double h);
int ScaledFontHeight(double h, int screenDpi);

// A widget "takes its parent's font" when it has set no font of its own. A frame is a widget that is not a
// window and whose class inherits TframeBase (settings/Frame.h); a form is a window.
// List and combo boxes keep their item height (pixels) in the property ItemHeightProperty and tab bars their
// tab height in TabHeightProperty; the delegates and the tab drawing read them.
inline constexpr const char* ItemHeightProperty = "itemHeight";
inline constexpr const char* TabHeightProperty = "tabHeight";
// A label's tag (its font size in points) lives in the property "tag".
inline constexpr const char* TagProperty = "tag";

// Left, top, width and height scaled; for widgets that no layout places.
void ScaleBounds(QWidget* control);
// The interface font at a scaled height: a negative height is a pixel size, a positive one a cell height
// (both give a pixel size of its magnitude here).
void UiFont(QFont& font, double h);
// The widget's own font at its present height, scaled; a widget that takes its parent's font gets the
// parent's (already scaled) font instead, so nothing is scaled twice.
void RescaleFont(QWidget* control);
// Scales a window, a frame or any widget with everything inside it, once.
void ScaleControlTree(QWidget* control);

// The grab: the widget (the whole screen when none is given or wholeScreen is set), with our hand at the
// pointer + (3, 3) when withCursor, saved as a 24-bit BMP under fileName, written beside and renamed over
// it (a link planted at that name is replaced, never followed); an empty name puts the picture on the
// clipboard. Beeps when the picture was saved; else shows "Could not save the picture: " + name. True when
// saved (or copied).
bool GrabToFile(QWidget* control, bool withCursor, const QString& fileName, bool wholeScreen = false);
// The grab file: QDir::tempPath() + "/aaa_grab.bmp".
QString GrabFileName();
// The grab shortcuts for a key of a dialog: Ctrl+Alt+S the dialog with the pointer, Ctrl+Alt+W without,
// Ctrl+Alt+Z the main window with the pointer. True when the key was one of them.
bool GrabShortcut(QKeyEvent* event, QWidget* dialog);
