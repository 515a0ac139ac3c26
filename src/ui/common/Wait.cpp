// The wait and progress windows.
#include "ui/common/Wait.h"

#include "ui/common/Pictures.h"
#include "foundation/Utilities.h"
#include "graphics/Canvas.h"
#include "ui/common/UiScaling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Guarded pointers become null once their window is deleted, so every function below tests them
// before use.
QPointer<TpWait> progressWindow;
QPointer<TPassiveWait> passiveWindow;

// Escape typed into any window while a progress window exists: caught here, read by the next progress call.
class EscapeWatch : public QObject {
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            progressWindow) {
            pressed = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Made once, on first use, after the application object exists; parenting it to qApp ends its life
// with the application.
EscapeWatch* Watch() {
    static EscapeWatch* watch = [] {
        auto* w = new EscapeWatch;
        w->setParent(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    return watch;
}

// Posted events are delivered and then the queue is run, so repaints and key presses reach their
// widgets while a long task holds the calling thread.
void RunPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// After the pending events: an Escape seen sets Aborted.
bool CheckEscape(TpWait* w) {
    EscapeWatch* watch = Watch();
    if (watch->pressed) {
        watch->pressed = false;
        if (w && !w->Aborted) w->AbortButtonClick();
    }
    return !(w && w->Aborted);
}

// Only schedules a repaint; the RunPendingEvents that follows in the progress calls carries it
// out.
void Paint(QWidget* w) {
    w->update();
}

} // namespace

// ---------------------------------------------------------------- the logo

TwaitLogo::TwaitLogo(QWidget* parent) : QWidget(parent) {
    setObjectName("TwaitLogo");
    logoBox = new QWidget(this);
    logoBox->setObjectName("logoBox");
    logoBox->installEventFilter(this);
    sincePaint.start();
}

// Every call advances the counter, but the box is repainted at most every 100 ms, so the frame
// shown is the counter modulo 3 at paint time.
void TwaitLogo::NextFrame() {
    ++FrameCounter;
    if (sincePaint.elapsed() >= 100) {
        sincePaint.restart();
        logoBox->update();
    }
}

void TwaitLogo::logoBoxClick() {
    NextFrame();
}

void TwaitLogo::logoBoxPaint() {
    QPainter p(logoBox);
    // The painter maps the 141 by 138 design onto the box's present size, so the images below are
    // placed in design coordinates.
    p.scale(logoBox->width() / 141.0, logoBox->height() / 138.0);
    p.drawImage(0, 0, LogoBackground());
    p.drawImage(30, 65, LogoFrame(static_cast<int>(FrameCounter % 3)));
}

bool TwaitLogo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == logoBox) {
        if (event->type() == QEvent::Paint) {
            logoBoxPaint();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            logoBoxClick();
            return true;
        }
        if (event->type() == QEvent::Resize) logoBox->setGeometry(rect());
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the bars

TbarBox::TbarBox(QWidget* parent) : QWidget(parent) {}

// A sunken bevel: grey top and left lines, white right and bottom lines; a negative Tag draws the
// empty bar.
void TbarBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    p.setPen(ToQColor(Colours::Grey));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(Qt::white);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(w - 1, h - 1, 0, h - 1);
    if (Tag < 0) return;
    // Example: Tag 50 in a bar 204 wide fills 100 pixels, from x 2 to x 101.
    const QRect fill(QPoint(2, 2), QPoint(static_cast<int>(RoundHalfEven(Tag * (w - 4) / 100.0)) + 1, h - 3));
    p.fillRect(fill, ToQColor(Palette.strongBlue));
    // The solid fill gets a vertical line pattern laid over it in the selection colour.
    p.fillRect(fill, QBrush(ToQColor(Palette.selection), Qt::VerPattern));
}

// ---------------------------------------------------------------- the windows

TPassiveWait::TPassiveWait() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("TPassiveWait");
    // Frameless, modal for the whole application and deleted when closed.
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    resize(Scaled(300), Scaled(60));
    Panel1->setGeometry(rect());
}

TpWait::TpWait(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("TpWait");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // The design at the reference size, tall enough for the logo beside the rows; ScaleControlTree scales it.
    resize(400, 240);
    Title = new QLabel(this);
    Title->setObjectName("Title");
    Title->setGeometry(8, 8, 240, 20);
    Subtitle = new QLabel(this);
    Subtitle->setObjectName("Subtitle");
    Subtitle->setGeometry(8, 40, 240, 18);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setGeometry(8, 64, 240, 14);
    // The standard bars stay hidden; StartProgress lays the drawn bars over their bounds.
    ProgressBar->hide();
    SubProgress = new QProgressBar(this);
    SubProgress->setObjectName("SubProgress");
    SubProgress->setGeometry(8, 84, 240, 10);
    SubProgress->hide();
    indicator = new QWidget(this);
    indicator->setObjectName("indicator");
    indicator->hide();
    BugLabel = new QLabel(this);
    BugLabel->setObjectName("BugLabel");
    BugLabel->setGeometry(8, 100, 240, 18);
    Progress1 = new TbarBox(this);
    Progress1->setObjectName("Progress1");
    subProgress1 = new TbarBox(this);
    subProgress1->setObjectName("subProgress1");
    AbortButton = new QPushButton(QStringLiteral("Abort"), this);
    AbortButton->setObjectName("AbortButton");
    connect(AbortButton, &QPushButton::clicked, this, &TpWait::AbortButtonClick);
    Logo = new TwaitLogo(this);
    ScaleControlTree(this);
    FormResize();
}

void TpWait::Tick() {
    Logo->NextFrame();
}

// The window is repainted at once, since the caller may keep the event loop busy.
void TpWait::AbortButtonClick() {
    Aborted = true;
    for (QWidget* w : {static_cast<QWidget*>(ProgressBar), static_cast<QWidget*>(Progress1),
                       static_cast<QWidget*>(SubProgress), static_cast<QWidget*>(subProgress1),
                       static_cast<QWidget*>(AbortButton), static_cast<QWidget*>(BugLabel),
                       static_cast<QWidget*>(Subtitle)})
        w->hide();
    Title->setText(QStringLiteral("Closing process..."));
    Title->repaint();
}

// At scale 1 the logo sits at x 252 and y 98: 148 pixels from the right edge and 4 below
// SubProgress, whose bottom is 93.
void TpWait::FormResize() {
    Logo->setGeometry(width() - Scaled(148), SubProgress->geometry().bottom() + 1 + 4, Scaled(141),
                      Scaled(138));
}

void TpWait::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// Every key that reaches the window beeps and is swallowed; Escape is already taken by the
// application filter while a progress window exists.
void TpWait::keyPressEvent(QKeyEvent* event) {
    QApplication::beep();
    event->accept();
}

void TpWait::closeEvent(QCloseEvent* event) {
    // Closing the window is asking to stop; the task closes it with CloseWait.
    if (!Aborted) AbortButtonClick();
    // The close is always refused, so the window stays until CloseWait.
    event->ignore();
}

// ---------------------------------------------------------------- the module functions

TpWait* ProgressWindow() {
    return progressWindow;
}

TPassiveWait* PassiveWaitWindow() {
    return passiveWindow;
}

void StartProgress(QWidget* parent, const std::string& title, int stageCount) {
    // A positive count shows the window without a parent; a negative one keeps the parent, and in
    // both cases the count is its magnitude; zero means one bar and no subtitle.
    if (stageCount > 0) parent = nullptr;
    const int count = std::abs(stageCount);
    Watch();
    // An existing window is reused, with its stage counters reset and both drawn bars emptied by a
    // Tag of -1.
    if (!progressWindow) progressWindow = new TpWait(parent);
    TpWait* w = progressWindow;
    w->Title->setText(QString::fromStdString(title));
    w->StageIndex = 0;
    w->StageCalls = 0;
    w->Progress1->setGeometry(w->ProgressBar->geometry());
    w->subProgress1->setGeometry(w->SubProgress->geometry());
    w->Progress1->Tag = -1;
    w->subProgress1->Tag = -1;
    if (count == 0) {
        w->subProgress1->hide();
        w->Subtitle->hide();
        w->BugLabel->hide();
    } else {
        w->Subtitle->show();
        w->BugLabel->show();
    }
    w->SubProgress->hide();
    w->subProgress1->hide(); // shown by the first percentage when there is more than one stage
    // The window flags are passed again because setParent alone would clear the tool flag.
    if (parent && w->parentWidget() != parent) w->setParent(parent, w->windowFlags());
    w->Subtitle->clear();
    w->BugLabel->clear();
    w->StageCount = count;
    // Centred on its parent when it has one, else on the screen.
    QRect area;
    if (QWidget* p = w->parentWidget())
        area = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    // Example: a 400-pixel-wide window on a 1920-pixel screen is placed at x 760.
    w->move(area.left() + (area.width() - w->width()) / 2, area.top() + (area.height() - w->height()) / 2);
    w->show();
    w->raise();
    w->AbortButton->repaint();
    w->Title->repaint();
    w->Subtitle->repaint();
    w->indicator->hide();
    w->AbortButton->setGeometry(2, w->height() - RowSize(), Scaled(100), Scaled(22));
    w->AbortButton->setText(QStringLiteral("Abort"));
    w->Tick();
    // Draws the first percentage, so the bar shows progress as soon as the window appears.
    ProgressPercent(1);
}

bool ProgressStage(const std::string& text) {
    TpWait* w = progressWindow;
    if (!w) return true;
    if (w->Aborted) return false;
    // The first call stays at stage 0 and each later call moves one stage on, stopping at the
    // last: with 3 stages, calls 1 to 4 give stages 0, 1, 2, 2.
    if (++w->StageCalls > 1) w->StageIndex = std::min(w->StageIndex + 1, std::max(0, w->StageCount - 1));
    w->BugLabel->clear();
    w->BugLabel->repaint();
    w->Progress1->show();
    if (w->StageCount > 1) w->subProgress1->show();
    w->Subtitle->setText(QString::fromStdString(text) + " ...");
    w->Subtitle->show();
    w->Subtitle->repaint();
    return !w->Aborted;
}

bool ProgressPercent(double p) {
    TpWait* w = progressWindow;
    if (!w) return true;
    // NaN and infinities count as 0, and the value is held between 0 and 100.
    if (!std::isfinite(p)) p = 0;
    p = std::clamp(p, 0.0, 100.0);
    // After an abort the logo and events keep running so the window stays responsive, and the
    // answer is false.
    if (w->Aborted) {
        w->Tick();
        RunPendingEvents();
        return false;
    }
    w->Progress1->show();
    // Example: 4 stages, stage 1, p 50 gives 37.5, drawn as 38; with no stages the overall value
    // is p itself.
    const double overall = w->StageCount > 0 ? 100.0 / w->StageCount * (w->StageIndex + p / 100) : p;
    const int overallTag = static_cast<int>(RoundHalfEven(overall));
    // Each bar is repainted only when its whole percentage changes.
    if (overallTag != w->Progress1->Tag) {
        w->Progress1->Tag = overallTag;
        Paint(w->Progress1);
    }
    if (w->StageCount > 1) {
        w->subProgress1->show();
        const int tag = static_cast<int>(RoundHalfEven(p));
        if (tag != w->subProgress1->Tag) {
            w->subProgress1->Tag = tag;
            Paint(w->subProgress1);
        }
    }
    w->Tick();
    RunPendingEvents();
    return CheckEscape(progressWindow);
}

bool ProgressFraction(double done, double total) {
    // A total of zero, below zero or NaN counts as 1: done 3 over total 0 gives 300, held at 100.
    if (!(total > 0)) total = 1;
    return ProgressPercent(done / total * 100);
}

// Keeps the logo turning and events flowing without changing the bars; false once aborted.
bool ProgressTick() {
    TpWait* w = progressWindow;
    if (!w) return true;
    w->Tick();
    RunPendingEvents();
    return CheckEscape(progressWindow);
}

void CloseWait() {
    // Deleted once control is back in the event loop: CloseWait may run inside one of their handlers.
    QWidget* window = passiveWindow ? static_cast<QWidget*>(passiveWindow.data()) : progressWindow.data();
    if (passiveWindow)
        passiveWindow = nullptr;
    else
        progressWindow = nullptr;
    if (window) {
        window->hide();
        window->deleteLater();
    }
    // The flag is cleared so an Escape left over from this task does not abort the next one.
    Watch()->pressed = false;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void ShowPassiveWait(const std::string& text) {
    if (!passiveWindow) passiveWindow = new TPassiveWait;
    TPassiveWait* w = passiveWindow;
    QPalette palette = w->Panel1->palette();
    palette.setColor(QPalette::Window, ToQColor(Palette.selection));
    w->Panel1->setPalette(palette);
    w->Panel1->setText(QString::fromStdString(text) + "...");
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        w->move(area.left() + (area.width() - w->width()) / 2,
                area.top() + (area.height() - w->height()) / 2);
    }
    w->show();
    // The wait cursor is pushed only when it is not already on top, so repeated calls do not stack
    // it.
    if (!QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::WaitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window is painted before the caller goes on with its blocking work.
    RunPendingEvents();
}
