// The small pictures of the dialogs, drawn here: the shell's caption, the help glyph, the waiting logo's
// background and its three animation frames.
#pragma once

#include <QImage>

QImage CaptionPicture();     // 60 × 18
QImage HelpGlyph();          // 16 × 16
QImage LogoBackground();     // 141 × 138
QImage LogoFrame(int index); // 0 to 2, 80 × 50, drawn at (30, 65) of the logo
