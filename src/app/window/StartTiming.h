// The time from the program's start to the window's first painted frame (`vantor --timing`).
#pragma once

class QWidget;

// Notes the start; main calls it first.
void MarkProgramStart();
// Milliseconds on the monotonic clock since MarkProgramStart.
double MillisecondsSinceStart();
// Once the widget has finished its first paint, prints "first frame painted after N ms (M ms of processor
// time)" on standard error.
void ReportFirstPaint(QWidget* widget);
