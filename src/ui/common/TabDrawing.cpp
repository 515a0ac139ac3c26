// One tab of an owner-drawn tab bar.
#include "ui/common/TabDrawing.h"

#include "foundation/Utilities.h"
#include "graphics/Canvas.h"

#include <QPainter>

// The painter's state is saved and restored, so the caller's pen and brush are unchanged
// afterwards.
void DrawTabItem(QPainter& p, const QRect& r, const QString& text, bool active) {
    p.save();
    // An inactive tab sits 2 pixels lower and gets a bottom line; the active tab has none, so it
    // joins the page below it.
    const QRect box = active ? r : r.adjusted(0, 2, 0, 0);
    p.fillRect(box, ToQColor(active ? Palette.selection : Palette.buttonFace));
    p.setPen(ToQColor(Palette.midGrey));
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.drawLine(box.topRight(), box.bottomRight());
    if (!active) p.drawLine(box.bottomLeft(), box.bottomRight());
    p.setPen(active ? Qt::black : QColor(40, 40, 40));
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}
