// One tab of an owner-drawn tab bar (the settings tabs and the calendar's): the chosen tab in the
// interface's selection colour, the others in the button colour, the text centred.
#pragma once

#include <QRect>
#include <QString>

class QPainter;

void DrawTabItem(QPainter& painter, const QRect& rect, const QString& text, bool active);
