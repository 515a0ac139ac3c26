// The print-book glyphs and cursors, read from ":/printbook/".
#include "ui/book/Glyphs.h"

QPixmap BookGlyph(const char* name) {
    return QPixmap(QStringLiteral(":/printbook/%1.xpm").arg(QLatin1String(name)));
}

QIcon BookIcon(const char* name) {
    return QIcon(BookGlyph(name));
}

// The two numbers give each cursor's hot spot within its glyph, at (5, 5) for the zoom box and (6,
// 1) for the hand; any other mode gets the plain arrow.
QCursor BookCursor(int mouseMode) {
    if (mouseMode == 1) return QCursor(BookGlyph("c_zoom"), 5, 5);
    if (mouseMode == 2) return QCursor(BookGlyph("c_hand"), 6, 1);
    return QCursor(Qt::ArrowCursor);
}
