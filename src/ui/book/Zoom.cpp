// Tzoom: pointing, dragging, applying and painting the zoom control.
#include "ui/book/Zoom.h"

#include "foundation/Utilities.h"
#include "graphics/PainterCanvas.h"
#include "printbook/BookColours.h"
#include "ui/book/Glyphs.h"
#include "ui/common/UiScaling.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {
const QString ZoomIn = QStringLiteral("Zoom in");
const QString ZoomOut = QStringLiteral("Zoom out");

// All rounding in the control goes through this one helper, so the track's offers, the thumb's
// position and the painted thumb round in the same way.
long long Round(double x) {
    return RoundHalfEven(x);
}
} // namespace

// The control starts 16 scaled pixels wide and 100 tall. Mouse tracking makes Qt deliver moves
// with no button held, so PointAt can show an offer while the pointer merely hovers over the
// track.
Tzoom::Tzoom(QWidget* parent) : QWidget(parent) {
    resize(Scaled(16), 100);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    const auto makeButton = [this](const char* name, const char* glyph, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(BookIcon(glyph));
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        // Each button passes itself to Apply, which is how Apply tells the plus button (factor 2)
        // from the minus button (factor 0.5).
        connect(button, &QToolButton::clicked, this, [this, button] { Apply(button); });
        return button;
    };
    upbut = makeButton("upbut", "PLUSBUT", ZoomIn + QStringLiteral(" 2x"));
    downbut = makeButton("downbut", "MINUSBUT", ZoomOut + QStringLiteral(" 2x"));
    // The hint has no parent and is owned by the unique_ptr. ShowHint moves it onto this control's
    // parent only while it is shown, because it is placed to the left of this narrow control and
    // could not be drawn inside it.
    hint = std::make_unique<QLabel>();
    hint->setObjectName(QStringLiteral("HintPanel"));
    hint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    hint->setAlignment(Qt::AlignCenter);
    hint->setAutoFillBackground(true);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::Window, ToQColor(BookColours::Hint()));
    hint->setPalette(palette);
    QFont font(QString::fromStdString(UiFontName));
    font.setPixelSize(std::max(1, ScaledFontHeight(8)));
    hint->setFont(font);
    hint->hide();
}

Tzoom::~Tzoom() {
    // The panel leaves its parent before it goes, so the parent never deletes it.
    hint->hide();
    hint->setParent(nullptr);
}

int Tzoom::B() const {
    return Scaled(16);
}

// A non-finite Factor counts as 1 (no zoom). Otherwise the factor is clamped, so a Factor of 20
// reads as 10 and one of 0.01 reads as 0.1.
double Tzoom::ZoomFactor() const {
    if (!std::isfinite(Factor)) return 1;
    return std::clamp(Factor, 0.1, 10.0);
}

// The two buttons take the top and bottom B pixels at full width. The track that PointAt and
// paintEvent use lies between them.
void Tzoom::resizeEvent(QResizeEvent*) {
    upbut->setGeometry(0, 0, width(), B());
    downbut->setGeometry(0, height() - B(), width(), B());
}

// With no button, this applies whatever Factor the last PointAt offered. OnZoom runs before the
// thumb returns to the middle, so the listener reads the offered factor. Factor itself is left as
// it was.
void Tzoom::Apply(QToolButton* button) {
    ThumbDragging = false;
    if (button == upbut) Factor = 2;
    if (button == downbut) Factor = 0.5;
    if (OnZoom) OnZoom(*this);
    ThumbPos = 50;
    HideHint();
    update();
}

// A drag starts only when the current offer is exactly 1. PointAt sets that while the pointer is
// over the thumb's band.
void Tzoom::Press() {
    ThumbDragging = ZoomFactor() == 1;
}

void Tzoom::PointAt(int x, int y) {
    const int h = height(), b = B();
    if (ThumbDragging) {
        // t is the length the thumb can travel. If the control is too short for a thumb, the drag
        // is ignored.
        const int t = h - Scaled(36) - b;
        if (t <= 0) return;
        // No pointer confinement here: the thumb's position is held inside the track instead.
        ThumbPos = static_cast<int>(std::clamp<long long>(
            Round(((y - b - 2 - GrabOffset) * 100.0 / t - 50) * Sensitivity + 50), 0, 100));
        double f;
        // Thumb up zooms in and thumb down zooms out, each up to 8 at the ends. At ThumbPos 75, f
        // = 25/50*7+1 = 4.5 and Factor = 100/450, about 0.222. At ThumbPos 25, Factor = 4.5.
        if (ThumbPos >= 50) {
            f = (ThumbPos - 50) / 50.0 * 7 + 1;
            Factor = 100.0 / Round(f * 100);
        } else {
            f = (50 - ThumbPos) / 50.0 * 7 + 1;
            Factor = Round(f * 100) / 100.0;
        }
        ShowHint(2, f, y);
        update();
        if (OnZoomDrag) OnZoomDrag(*this);
    } else if (x > 0 && x < width() && y > b + 2 && y < h - b - 2) {
        // y0 is the top of the thumb at rest, halfway along the track. Where Scaled returns its
        // argument and the height is 101, t = 65, so y0 = Round(50*0.5)+18 = 43.
        const int t = h - Scaled(36);
        const int y0 = static_cast<int>(Round((t - b + 1) * 50 / 100.0)) + b + 2;
        double f;
        // Above the thumb the offer is a whole zoom-in factor. With y0 = 43 and y = 23, f =
        // 20/25*7+1 = 6.6, which rounds to an offer of 7.
        if (y < y0) {
            f = double(y0 - y) / std::max(y0 - b - 2, 1) * 7 * Sensitivity + 1;
            Factor = static_cast<double>(Round(f));
        } else if (y < y0 + b) {
            GrabOffset = y - y0;
            Factor = 1;
            f = 0;
        } else {
            // Below the thumb the offer is 1 over a whole number. The max with 1 keeps a rounded f
            // of 0 from dividing by zero.
            f = double(y - y0 - b) / std::max(t + 2 - y0, 1) * 7 * Sensitivity + 1;
            Factor = 1.0 / static_cast<double>(std::max<long long>(Round(f), 1));
        }
        ShowHint(0, f, y);
    } else {
        HideHint();
    }
}

// The hint is hidden when f is 0, when Factor is exactly 1, or when there is no parent. It sits 85
// to 5 scaled pixels left of the control, 18 tall and centred on y, mapped into the parent's
// coordinates. For example, d = 2 shows 4.5 with two decimals while d = 0 shows it rounded to a
// whole number.
void Tzoom::ShowHint(int d, double f, int y) {
    QString text;
    if (f != 0 && Factor != 1) {
        const double number = d == 2 ? Round(f * 100) / 100.0 : static_cast<double>(Round(f));
        const QString figure = QString::fromStdString(FloatText(d, number));
        if (ZoomFactor() > 1)
            text = ZoomIn + ' ' + figure + QStringLiteral(" x");
        else if (ZoomFactor() < 1)
            text = ZoomOut + ' ' + figure + QStringLiteral(" x");
    }
    if (text.isEmpty() || !parentWidget()) {
        HideHint();
        return;
    }
    hint->setText(text);
    if (hint->parentWidget() != parentWidget()) hint->setParent(parentWidget());
    const QPoint topLeft = mapTo(parentWidget(), QPoint(-Scaled(85), y - Scaled(9)));
    const QPoint bottomRight = mapTo(parentWidget(), QPoint(-Scaled(5), y + Scaled(9)));
    hint->setGeometry(QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
    hint->show();
    hint->raise();
}

// Detaching on every hide keeps the rule that the parent never owns the panel while the unique_ptr
// does.
void Tzoom::HideHint() {
    hint->hide();
    hint->setParent(nullptr);
}

void Tzoom::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Press();
}

void Tzoom::mouseMoveEvent(QMouseEvent* event) {
    PointAt(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
}

void Tzoom::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A drag always ends in a zoom; a plain click only inside the control.
    if (ThumbDragging || rect().contains(event->position().toPoint())) Apply();
}

// While the thumb is being dragged, the hint stays up even when the pointer leaves the control.
void Tzoom::leaveEvent(QEvent*) {
    if (!ThumbDragging) HideHint();
}

// Five rows of dots mark the track at steps of l/6, each row narrower by a pixel on both sides.
// The thumb's top undoes the drag's Sensitivity, so ThumbPos 50 always draws at
// Scaled(18)+Round((l-15)/2). The white and shadow lines give the thumb a raised edge.
void Tzoom::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter);
    const int w = width(), h = height(), b = B();
    const int l = h - 2 * b;
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(BookColours::Background()));
    canvas.FillRect(0, b, w, h - b);
    canvas.SetBrush(Brush::Solid(BookColours::Tick()));
    for (int i = 1; i <= 5; ++i) {
        const int y = static_cast<int>(Round(b + 2 + i * l / 6.0));
        for (int x = i + 2; x <= w - i - 2; x += 2) canvas.FillRect(x, y, x + 1, y + 1);
    }
    const int top =
        Scaled(18) + static_cast<int>(Round(((ThumbPos - 50) / Sensitivity + 50) / 100 * (l - 15)));
    canvas.SetBrush(Brush::Solid(BookColours::Line()));
    canvas.FillRect(0, top, w - 2, top + b - 1);
    canvas.SetPen(Pen::Solid(Colours::White));
    canvas.MoveTo(0, top + b - 2);
    canvas.LineTo(0, top);
    canvas.LineTo(w - 2, top);
    canvas.SetPen(Pen::Solid(BookColours::Shadow()));
    canvas.MoveTo(w - 3, top);
    canvas.LineTo(w - 3, top + b - 2);
    canvas.LineTo(-1, top + b - 2);
}
