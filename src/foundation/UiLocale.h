// The interface's side of the user's language and screen: the charset of interface fonts, the default
// small font, the screen's resolution.
#pragma once

class QFont;

// Logical screen resolution in dots per inch: the primary screen's, 100 when there is none.
int ScreenDpi();
// Character set number for interface fonts, from the user's language: Greek 161, Russian 204,
// Arabic (Egypt) 178, any other 0.
int UiCharset();
// The default small font: "Arial", 11 pixels high, normal weight.
QFont DefaultSmallFont();
