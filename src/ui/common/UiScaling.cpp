// Interface scaling: the scaling rules, the scaling of widgets and the screen grab.
#include "ui/common/UiScaling.h"

#include "foundation/Messages.h"
#include "foundation/UiLocale.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

std::string UiFontName = "Arial";

// Ties go to the even neighbour: at UiScale 1.5, Scaled(31) is 46.5, which gives 46, and Scaled(1)
// is 1.5, which gives 2.
int Scaled(double x) {
    return static_cast<int>(RoundHalfEven(x * UiScale));
}

int ButtonSize() {
    return Scaled(16);
}

int RowSize() {
    return Scaled(25);
}

int SmallFontHeight() {
    return Scaled(11);
}

int ScaledFontHeight(double h) {
    return ScaledFontHeight(h, ScreenDpi());
}

// Worked example at UiScale 1.5 and 96 dpi with h -11: 16.5, shrunk by 0.9 to 14.85, fraction
// above 0.2 rounds up to 15, and the sign is restored to -15. A resolution of zero or below counts
// as 96.
int ScaledFontHeight(double h, int screenDpi) {
    double a = std::fabs(h * UiScale * 96 / (screenDpi > 0 ? screenDpi : 96));
    if (UiScale > 1) a = a * 0.9;
    if (a < 11) a = 11;
    const double whole = std::trunc(a);
    // Only a fraction above 0.2 rounds up: 14.15 gives 14 and 14.25 gives 15.
    const int result = static_cast<int>(whole) + (a - whole > 0.2 ? 1 : 0);
    return h < 0 ? -result : result;
}

namespace {

bool TakesParentFont(const QWidget* w) {
    return !w->testAttribute(Qt::WA_SetFont);
}

// A window never counts as a frame, even when its class inherits the frame base.
bool IsFrame(const QWidget* w) {
    return !w->isWindow() && w->inherits("TframeBase");
}

// The font height in pixels as this code keeps it: negative, a pixel size.
int FontHeight(const QWidget* w) {
    const QFont f = w->font();
    if (f.pixelSize() > 0) return -f.pixelSize();
    // A point-sized font is converted at the screen's resolution: 8.25 points at 96 dpi is 11
    // pixels, returned as -11.
    return -static_cast<int>(std::lround(f.pointSizeF() * ScreenDpi() / 72.0));
}

// The height is scaled inside UiFont, so callers pass design heights.
void SetFontHeight(QWidget* w, int h) {
    QFont f = w->font();
    UiFont(f, h);
    w->setFont(f);
}

// The widget's own font kept as it is: it stops taking its parent's font.
void KeepOwnFont(QWidget* w) {
    // Setting the font to its own value marks it as explicitly set, so a later change to the
    // parent's font no longer flows into this widget.
    if (TakesParentFont(w)) w->setFont(w->font());
}

// A widget placed by a layout keeps the layout's geometry.
bool InLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// Child windows, such as dialogs owned by the widget, are left out; they are scaled through their
// own ScaleControlTree call.
std::vector<QWidget*> DirectChildren(QWidget* control) {
    std::vector<QWidget*> list;
    for (QObject* o : control->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) list.push_back(w);
    return list;
}

// Declared ahead because ScaleControlTree and ScaleChildren call each other.
void ScaleChildren(QWidget* control);

// The hand drawn at the pointer: its hot spot, the tip of the finger, at (0, 0).
void DrawHand(QPainter& p, QPointF at) {
    p.save();
    p.translate(at);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.moveTo(0, 0);
    hand.lineTo(3, 0);
    hand.lineTo(3, 7);
    hand.lineTo(11, 8);
    hand.lineTo(12, 17);
    hand.lineTo(2, 18);
    hand.lineTo(-3, 11);
    hand.lineTo(0, 9);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.restore();
}

} // namespace

// Each value is rounded on its own, so edges can drift: at UiScale 1.5 a left of 3 and width of 3
// give 4 and 4, ending at 8 while Scaled(6) is 9.
void ScaleBounds(QWidget* control) {
    const QRect r = control->geometry();
    control->setGeometry(Scaled(r.left()), Scaled(r.top()), Scaled(r.width()), Scaled(r.height()));
}

void UiFont(QFont& font, double h) {
    font.setFamily(QString::fromStdString(UiFontName));
    // The magnitude is used and never falls below 1 pixel.
    font.setPixelSize(std::max(1, std::abs(ScaledFontHeight(h))));
}

void RescaleFont(QWidget* control) {
    if (TakesParentFont(control) && control->parentWidget()) {
        // Copying the parent's font marks it as the widget's own, so afterwards the widget no
        // longer takes its parent's font.
        control->setFont(control->parentWidget()->font());
        return;
    }
    SetFontHeight(control, FontHeight(control));
}

void ScaleControlTree(QWidget* control) {
    // The design height is the -11 design font after scaling; a frame that already carries it
    // explicitly is taken as scaled and left alone.
    const int designHeight = ScaledFontHeight(-11);
    if (control->isWindow()) {
        // Frames directly inside a window pin their fonts before the window's font changes, so the
        // window's new font does not flow into them and each frame scales its own.
        for (QWidget* child : DirectChildren(control))
            if (IsFrame(child)) KeepOwnFont(child);
        SetFontHeight(control, -11);
        ScaleChildren(control);
    } else if (IsFrame(control)) {
        if (!TakesParentFont(control) && FontHeight(control) == designHeight) return; // scaled already
        SetFontHeight(control, -11);
        ScaleChildren(control);
    } else {
        ScaleChildren(control);
    }
}

namespace {

// A window is only resized, keeping its position; any other widget has its bounds scaled unless a
// layout places it.
void ScaleChildren(QWidget* control) {
    if (control->isWindow()) {
        control->resize(Scaled(control->width()), Scaled(control->height()));
    } else if (!InLayout(control)) {
        ScaleBounds(control);
    }
    for (QWidget* child : DirectChildren(control)) {
        if (IsFrame(child)) {
            // A frame goes through ScaleControlTree, whose guard skips it when it already has the
            // scaled design font.
            ScaleControlTree(child);
            continue;
        }
        const bool fromParent = TakesParentFont(child);
        if (auto* label = qobject_cast<QLabel*>(child)) {
            const int tag = label->property(TagProperty).toInt();
            // A tag in points is used directly as a pixel height: tag 9 gives -9, which
            // ScaledFontHeight raises to -11 at scale 1.
            if (tag != 0)
                SetFontHeight(label, -tag);
            else
                RescaleFont(label);
        } else if (qobject_cast<QComboBox*>(child) || qobject_cast<QListView*>(child)) {
            const QVariant itemHeight = child->property(ItemHeightProperty);
            // Only item heights of 16 or less are raised to Scaled(16); a larger designed height
            // is kept as it is.
            if (itemHeight.isValid() && itemHeight.toInt() <= 16)
                child->setProperty(ItemHeightProperty, Scaled(16));
            RescaleFont(child);
        } else if (auto* grid = qobject_cast<QTableView*>(child)) {
            // A grid: its default row height designed for a 96-dpi screen, its default column width.
            QHeaderView* rows = grid->verticalHeader();
            QHeaderView* columns = grid->horizontalHeader();
            // Example: a default row of 30 at 120 dpi and scale 1 becomes 24; the minimum section
            // is lowered when needed so the new default is not clamped up to it.
            const int rowHeight = Scaled(rows->defaultSectionSize() * 96.0 / std::max(1, ScreenDpi()));
            rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), rowHeight));
            rows->setDefaultSectionSize(rowHeight);
            const int columnWidth = Scaled(columns->defaultSectionSize());
            columns->setMinimumSectionSize(std::min(columns->minimumSectionSize(), columnWidth));
            columns->setDefaultSectionSize(columnWidth);
            RescaleFont(child);
        } else if (qobject_cast<QTabBar*>(child)) {
            child->setProperty(TabHeightProperty, Scaled(19));
            RescaleFont(child);
        } else if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
                   qobject_cast<QAbstractSpinBox*>(child) || qobject_cast<QAbstractItemView*>(child) ||
                   qobject_cast<QTextEdit*>(child) || qobject_cast<QPlainTextEdit*>(child) ||
                   qobject_cast<QScrollArea*>(child)) {
            RescaleFont(child);
        } else if (!fromParent) {
            // A panel with a font of its own.
            QFont f = child->font();
            // The font is scaled from its present height, and UiFont scales the result again on
            // the way in.
            UiFont(f, ScaledFontHeight(FontHeight(child)));
            child->setFont(f);
        }
        // Its own children (a panel's, a group box's) after its font is settled.
        if (!qobject_cast<QAbstractItemView*>(child) && !qobject_cast<QComboBox*>(child) &&
            !qobject_cast<QAbstractSpinBox*>(child) && !qobject_cast<QTextEdit*>(child) &&
            !qobject_cast<QPlainTextEdit*>(child))
            ScaleChildren(child);
        else if (!InLayout(child))
            ScaleBounds(child);
    }
}

} // namespace

QString GrabFileName() {
    return QDir::tempPath() + "/aaa_grab.bmp";
}

bool GrabToFile(QWidget* control, bool withCursor, const QString& fileName, bool wholeScreen) {
    // The pointer is read before grabbing, and the origin turns its screen position into picture
    // coordinates.
    const QPoint mouse = QCursor::pos();
    QImage picture;
    QPoint origin;
    if (control && !wholeScreen) {
        picture = control->grab().toImage();
        origin = control->mapToGlobal(QPoint(0, 0));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        picture = screen->grabWindow(0).toImage();
        origin = screen->geometry().topLeft();
    }
    // A failed grab still yields a 1 by 1 picture, so the save and clipboard paths always get an
    // image; RGB32 makes it paintable and savable as BMP.
    if (picture.isNull()) picture = QImage(1, 1, QImage::Format_RGB32);
    picture = picture.convertToFormat(QImage::Format_RGB32);
    if (withCursor) {
        QPainter p(&picture);
        DrawHand(p, QPointF(mouse - origin + QPoint(3, 3)));
    }
    // An empty name sends the picture to the clipboard and counts as success.
    if (fileName.isEmpty()) {
        QGuiApplication::clipboard()->setImage(picture);
        QApplication::beep();
        return true;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    QDir().mkpath(folder);
    bool saved = false;
    {
        // The temporary file sits in the target folder, so the rename stays on one file system and
        // replaces whatever is at the name instead of writing through it.
        QTemporaryFile beside(folder + "/.aaa_grab-XXXXXX.bmp");
        beside.setAutoRemove(true);
        if (beside.open() && picture.save(&beside, "BMP") && beside.flush()) {
            beside.close();
            saved = std::rename(QFile::encodeName(beside.fileName()).constData(),
                                QFile::encodeName(fileName).constData()) == 0;
            // After a successful rename the temporary name no longer exists, so auto-removal is
            // switched off; on failure the file is removed when the block ends.
            if (saved) beside.setAutoRemove(false);
        }
    }
    if (saved)
        QApplication::beep();
    else
        ShowAppMessage("Could not save the picture: " + fileName.toStdString());
    return saved;
}

bool GrabShortcut(QKeyEvent* event, QWidget* dialog) {
    // Both Ctrl and Alt must be held; other modifiers such as Shift are allowed alongside them.
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) !=
        (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_S:
        GrabToFile(dialog, true, GrabFileName());
        return true;
    case Qt::Key_W:
        GrabToFile(dialog, false, GrabFileName());
        return true;
    case Qt::Key_Z:
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w)) {
                GrabToFile(w, true, GrabFileName());
                return true;
            }
        // The key counts as handled even when no main window is found.
        return true;
    default:
        return false;
    }
}
