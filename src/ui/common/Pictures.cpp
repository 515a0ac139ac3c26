// The small pictures of the dialogs, drawn with QPainter.
#include "ui/common/Pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// A coloured disc with a bold word beside it or on it, on a transparent picture.
QImage DiscWithWord(QSize size, const QRectF& disc, const QColor& discColour, int pixelSize,
                    const QColor& wordColour, const QRectF& wordBox, Qt::Alignment align,
                    const QString& word) {
    // Premultiplied ARGB filled transparent, so only the disc and the word are opaque.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(discColour);
    p.drawEllipse(disc);
    // The font is asked for by family name; if it is missing, Qt substitutes another.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(wordColour);
    // The word is drawn after the disc, so it lies on top where their boxes overlap, as in the
    // help glyph.
    p.drawText(wordBox, align, word);
    return image;
}

} // namespace

QImage CaptionPicture() {
    // The disc spans x 1 to 15 and the word box starts at 18, leaving a small gap between them.
    return DiscWithWord({60, 18}, QRectF(1, 2, 14, 14), QColor(255, 200, 40), 13, QColor(0, 64, 128),
                        QRectF(18, 0, 42, 18), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Qor"));
}

QImage HelpGlyph() {
    // The disc is inset half a pixel (0.5 to 15.5) so its antialiased edge stays inside the
    // 16-pixel image.
    return DiscWithWord({16, 16}, QRectF(0.5, 0.5, 15, 15), QColor(0, 90, 200), 12, Qt::white,
                        QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

QImage LogoBackground() {
    // An opaque format needs no fill, because the gradient covers every pixel.
    QImage image(141, 138, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 138);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(170, 210, 245));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 130, 70));
    // The ground is the bottom 20 rows, 118 to 137.
    p.drawRect(0, 118, 141, 20);
    return image;
}

QImage LogoFrame(int index) {
    QImage image(80, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The sun climbing along an arc, one step per frame.
    const double angle = (150 - 60 * (index % 3)) * M_PI / 180;
    // The point lies on the ellipse centred at (40, 48) with radii 30 and 40, the same one the arc
    // traces. Index 1 gives (40, 8); index 0 gives about (14, 28).
    const QPointF centre(40 + 30 * std::cos(angle), 48 - 40 * std::sin(angle));
    p.setPen(QPen(QColor(255, 240, 200), 1, Qt::DotLine));
    // Qt counts arc angles in sixteenths of a degree; 0 to 180° is the upper half.
    p.drawArc(QRectF(10, 8, 60, 80), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 40));
    p.drawEllipse(centre, 7, 7);
    return image;
}
