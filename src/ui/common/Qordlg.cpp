// The dialog shell.
#include "ui/common/Qordlg.h"

#include "foundation/Utilities.h"
#include "graphics/Canvas.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "ui/common/Pictures.h"
#include "ui/common/UiScaling.h"
#include "ui/common/UiServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

std::string OkCaption = "OK";
std::string CancelCaption = "Cancel";
std::string HelpTopic;

void RelabelShellCaptions() {
    OkCaption = TranslateGeneral(GeneralText::Ok);
    CancelCaption = TranslateGeneral(GeneralText::Cancel);
}

// The services' DialogCreating hook runs before any child exists, so it sees a shell with no
// buttons or frame yet.
TQordlg::TQordlg(const UiServices& services, QWidget* owner) : QDialog(owner), services(services) {
    if (services.DialogCreating) services.DialogCreating();
    setObjectName("TQordlg");
    setAttribute(Qt::WA_StyledBackground, false);
    // The design size: a strip of 31 pixels under an empty container.
    resize(304, 235);
    Container = new QWidget(this);
    Container->setObjectName("Container");
    captionBox = new QWidget(this);
    captionBox->setObjectName("captionBox");
    captionBox->installEventFilter(this);
    // The captions are read from the globals now; a later change to the globals reaches this shell
    // only through the LanguageChange branch of changeEvent.
    OKBut = new QPushButton(QString::fromStdString(OkCaption), this);
    OKBut->setObjectName("OKBut");
    OKBut->setDefault(true);
    CancelBut = new QPushButton(QString::fromStdString(CancelCaption), this);
    CancelBut->setObjectName("CancelBut");
    rightBut = new QPushButton(QStringLiteral(">>"), this);
    rightBut->setObjectName("rightBut");
    rightBut->hide();
    HelpBut = new QToolButton(this);
    HelpBut->setObjectName("HelpBut");
    HelpBut->setToolTip(QStringLiteral("Contents"));
    HelpBut->setIcon(QIcon(QPixmap::fromImage(HelpGlyph())));
    Timer1.setObjectName("Timer1");
    Timer2.setObjectName("Timer2");
    connect(&Timer1, &QTimer::timeout, this, &TQordlg::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &TQordlg::Timer2Timer);
    connect(OKBut, &QPushButton::clicked, this, &TQordlg::OKButClick);
    connect(CancelBut, &QPushButton::clicked, this, &TQordlg::CancelButClick);
    connect(rightBut, &QPushButton::clicked, this, &TQordlg::rightButClick);
    connect(HelpBut, &QToolButton::clicked, this, &TQordlg::HelpButClick);
    BorderColour = Palette.strongBlue;
    // Placed at the design size, then scaled with the shell.
    PlaceStrip();
    ScaleControlTree(this);
    PlaceStrip();
}

int TQordlg::StripHeight() const {
    return Scaled(31);
}

// Buttons are laid right to left from the Help button, each 4 scaled pixels apart; the spare
// button takes a slot between Cancel and Help only while it is visible.
void TQordlg::PlaceStrip() {
    const int w = width(), h = height(), strip = StripHeight();
    Container->setGeometry(2, 2, std::max(0, w - 4), std::max(0, h - strip - 4));
    const int bh = Scaled(22), bw = Scaled(75), top = h - strip + (strip - bh) / 2 - 1;
    captionBox->setGeometry(Scaled(4), top, Scaled(60), bh);
    HelpBut->setGeometry(w - Scaled(4) - bh, top, bh, bh);
    int x = w - Scaled(8) - bh;
    if (!rightBut->isHidden()) {
        x -= bw;
        rightBut->setGeometry(x, top, bw, bh);
        x -= Scaled(4);
    }
    x -= bw;
    CancelBut->setGeometry(x, top, bw, bh);
    x -= bw + Scaled(4);
    OKBut->setGeometry(x, top, bw, bh);
}

// Turning resizing off fixes the present size only once a frame is hosted; before that only the
// flag changes and HostFrame reads it, so the call order decides whether HostFrame fixes the size
// or sets a minimum.
void TQordlg::SetResizable(bool value) {
    resizable = value;
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (HostedFrame) {
        setFixedSize(size());
    }
    update();
}

// A frame 300 by 200 at UiScale 1 gives 304 by 235, the design size: 2 pixels of border on each
// side plus the 31-pixel strip.
void TQordlg::HostFrame(QWidget* frame) {
    ScaleControlTree(frame);
    frame->setParent(Container);
    // The frame is scaled before its outer size is read, so the shell is sized round the scaled
    // frame.
    const QSize outer = frame->frameGeometry().size();
    const QSize client(outer.width() + 4, StripHeight() + outer.height() + 4);
    if (resizable) {
        // No smaller than the frame's smallest size with the border and the strip.
        const QSize least = frame->minimumSizeHint();
        if (least.isValid()) setMinimumSize(least.width() + 4, StripHeight() + least.height() + 4);
        resize(client.expandedTo(minimumSize()));
    } else {
        setFixedSize(client);
    }
    PlaceStrip();
    frame->move(0, 0);
    // HostedFrame is set after placing, so the resize events caused by resizing or fixing the size
    // above do not yet stretch the frame.
    HostedFrame = frame;
    frame->show();
    helpFile = QString::fromLatin1(frame->metaObject()->className());
}

// A set OnOK takes over completely: the shell does not accept, so the handler must close it
// itself.
void TQordlg::OKButClick() {
    if (OnOK)
        OnOK(OKBut);
    else
        accept();
}

// OnCancel only observes; the dialog is rejected in every case, through the base class so the
// override below is not reentered.
void TQordlg::CancelButClick() {
    if (OnCancel) OnCancel(this);
    QDialog::reject();
}

void TQordlg::reject() {
    CancelButClick();
}

void TQordlg::rightButClick() {
    if (OnRight) OnRight(rightBut);
}

// The topic is copied at click time, so the queued call gets this click's topic even if HelpTopic
// is overwritten before the event loop runs it.
void TQordlg::HelpButClick() {
    HelpTopic = HelpBut->toolTip().toStdString();
    if (services.HelpRequested) {
        const std::string topic = HelpTopic;
        QMetaObject::invokeMethod(
            this, [this, topic] { services.HelpRequested(topic); }, Qt::QueuedConnection);
    }
}

void TQordlg::Timer1Timer() {
    Timer1.stop();
}

void TQordlg::Timer2Timer() {}

// Only a resizable shell stretches the hosted frame to fill Container; a fixed shell leaves the
// frame at the size it was hosted with.
void TQordlg::FormResize() {
    PlaceStrip();
    if (resizable && HostedFrame) HostedFrame->setGeometry(0, 0, Container->width(), Container->height());
}

void TQordlg::FormPaint() {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QPen pen(ToQColor(BorderColour), 1, resizable ? Qt::DotLine : Qt::SolidLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Container is inset by 2 pixels, so this 1-pixel border stays visible; the line is dotted
    // while the shell is resizable.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

bool TQordlg::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        HelpButClick();
        return true;
    }
    // Keys neither handler takes go on to QDialog, so Enter and Escape keep their default dialog
    // handling.
    return GrabShortcut(event, this);
}

void TQordlg::captionBoxPaint() {
    QPainter p(captionBox);
    const QImage caption = CaptionPicture();
    // At scale 1 the picture is drawn pixel for pixel; otherwise it is stretched to the scaled
    // size, while the 2-pixel top offset stays unscaled.
    if (UiScale == 1)
        p.drawImage(QPoint(0, 2), caption);
    else
        p.drawImage(QRect(0, 2, Scaled(caption.width()), Scaled(caption.height())), caption);
}

void TQordlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TQordlg::paintEvent(QPaintEvent*) {
    FormPaint();
}

void TQordlg::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event)) QDialog::keyPressEvent(event);
}

void TQordlg::moveEvent(QMoveEvent* event) {
    if (OnMove) OnMove(this);
    QDialog::moveEvent(event);
}

void TQordlg::showEvent(QShowEvent* event) {
    const bool showRight = static_cast<bool>(OnRight);
    // A mismatch between hidden and wanted means the visibility must change; the strip is placed
    // again only then.
    if (rightBut->isHidden() == showRight) {
        rightBut->setVisible(showRight);
        PlaceStrip();
    }
    QDialog::showEvent(event);
}

void TQordlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The shared captions are refreshed again by every open shell on each language change
        // before this shell relabels its own buttons.
        RelabelShellCaptions();
        OKBut->setText(QString::fromStdString(OkCaption));
        CancelBut->setText(QString::fromStdString(CancelCaption));
        if (Title) setWindowTitle(Title());
    }
    QDialog::changeEvent(event);
}

bool TQordlg::eventFilter(QObject* watched, QEvent* event) {
    // captionBox is a plain widget with no paint of its own, so its paint events are drawn here
    // and stopped.
    if (watched == captionBox && event->type() == QEvent::Paint) {
        captionBoxPaint();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
