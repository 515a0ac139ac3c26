// The glyphs and cursors of the print-book controls, from the program's resources.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// The glyph of that resource name ("PLUSBUT", "pageup"...); a null picture for an unknown name.
QPixmap BookGlyph(const char* name);
QIcon BookIcon(const char* name);
// The page viewer's cursor of a mouse mode: 1 the zoom box ("c_zoom"), 2 panning ("c_hand"), else the arrow.
QCursor BookCursor(int mouseMode);
