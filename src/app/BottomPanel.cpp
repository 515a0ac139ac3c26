// The main window's bottom panel.
#include "app/BottomPanel.h"

#include "foundation/DataFolder.h"
#include "foundation/IniStore.h"
#include "foundation/Utilities.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextBrowser>

#include <algorithm>
#include <cmath>

namespace {

// ReadLimited refuses any file whose reported size is above this, so 1,048,576 bytes is accepted
// and 1,048,577 is not.
constexpr qint64 TextLimit = 1024 * 1024;  // bytes of a text or web page
// Checked against the width times height read from the picture's header before it is decoded, e.g.
// 12000 × 9000 = 108,000,000 pixels is refused.
constexpr qint64 PixelLimit = 100'000'000; // pixels of a picture

// A web page shown with nothing fetched: no pictures, style sheets or links followed.
class OfflineBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Each resource the page asks for gets an empty QVariant, so only the page's own text and
    // markup appear.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Gives false with a translated reason when the file cannot be opened or is larger than TextLimit.
// On success `bytes` holds the file. The read itself stops one byte past the limit, so a file that
// grew after the size check still yields at most TextLimit + 1 bytes.
bool ReadLimited(const QString& name, QByteArray& bytes, QString& reason) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = General(GeneralText::CannotBeRead);
        return false;
    }
    if (file.size() > TextLimit) {
        reason = General(GeneralText::LargerThan1Mb);
        return false;
    }
    bytes = file.read(TextLimit + 1);
    return true;
}

} // namespace

// All four panel widgets must exist before ShowPanelBox(0) at the end, since it sets the
// visibility of each; the panel starts on the sun and moon view. The roman numerals choice is read
// from the settings file once here and again in ClockStyleChanged.
BottomPanel::BottomPanel(QWidget* parent, Tsetup& setup, const PanelScreen& screen)
    : QWidget(parent), setup(setup), screen(screen) {
    const bool roman = IniReadBool(setup.SettingsFile, DefaultSection, "roman numerals", false);
    clock = new TclockFace(this, roman, setup.Zones.get(), &setup, screen);
    title = new TTitle(this, &setup, screen);
    sunMoon = new TSunMoon(this, &setup, screen);
    pictureBox = new PaintBox(this);
    // Only the background is filled unless a picture is loaded. For kind 1 the image is scaled to
    // fit and centred: a 400×300 image in a 200×200 box becomes 200×150 at (0,25). Kind 2 lets the
    // metafile fit itself to the box.
    pictureBox->OnPaint = [this](QPainter& painter) {
        const QRect box = pictureBox->rect();
        painter.fillRect(box, ToQColor(BackgroundColour));
        if (shown == 1 && !image.isNull()) {
            const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
            const QRect target(
                QPoint((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, image);
        } else if (shown == 2) {
            PainterCanvas canvas(painter);
            QRect out;
            metafile.DrawFitted(canvas, RectFromEdges(0, 0, box.width(), box.height()), out);
        }
    };
    browser = new OfflineBrowser(this);
    browser->setReadOnly(true);
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    setMinimumHeight(120);
    ShowPanelBox(0);
}

BottomPanel::~BottomPanel() = default;

// Ready is set on the title and sun/moon parts before the first panel choice and the first
// drawing.
void BottomPanel::Start() {
    title->Ready = 1;
    sunMoon->Ready = 1;
    PanelChanged();
    Tick();
}

// The clock picture is composed at device pixels, at least 1: a height of 100 at ratio 1.5 gives
// 150. The sun/moon part is redrawn only while it is the panel in view (shown 0).
void BottomPanel::Tick() {
    clock->BuildMoonPicture();
    clock->ComposeClockPicture(std::max(1, int(std::lround(clock->height() * devicePixelRatioF()))));
    title->Redraw();
    if (shown == 0) sunMoon->RedrawIfChanged();
}

// Re-reads the roman numerals setting, rebuilds the dial, then Tick composes the clock picture
// again.
void BottomPanel::ClockStyleChanged() {
    clock->BuildDial(IniReadBool(setup.SettingsFile, DefaultSection, "roman numerals", false));
    Tick();
}

void BottomPanel::TitleChanged() {
    setup.ReloadDisplayFlags();
    title->Redraw();
}

void BottomPanel::LanguageChanged() {
    title->Redraw();
    sunMoon->Redraw();
    clock->ComposeClockPicture(std::max(1, int(std::lround(clock->height() * devicePixelRatioF()))));
}

// A bottom file is tried only when the sun/moon view is switched off and a file name is set.
// ShowBottomFile sets `shown` on success, so `kind` copies it. On failure the reason goes to
// OnStatus, if one is set, and the panel falls back to kind 0.
void BottomPanel::PanelChanged() {
    const bool showSunMoon = IniReadBool(setup.SettingsFile, DefaultSection, "show sun/moon", true);
    const std::string name = IniReadString(setup.SettingsFile, DefaultSection, "bottom file", "");
    int kind = 0;
    if (!showSunMoon && !name.empty()) {
        const std::string full = ResolveDataName(name);
        QString reason;
        if (ShowBottomFile(full, reason))
            kind = shown;
        else if (OnStatus)
            OnStatus(General(GeneralText::BottomFileNotShown).arg(QString::fromStdString(full), reason));
    }
    ShowPanelBox(kind);
}

// The file type is chosen by its lower-cased suffix. Success loads the content and sets `shown`: 1
// for bmp/jpg/jpeg, 2 for emf, 3 for htm/html, 4 for txt. Any failure returns false with `reason`
// set and leaves `shown` and `image` as they were.
bool BottomPanel::ShowBottomFile(const std::string& fileName, QString& reason) {
    const QString name = QString::fromStdString(fileName);
    if (!QFileInfo(name).isFile()) {
        reason = General(GeneralText::NoSuchFile);
        return false;
    }
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "bmp" || suffix == "jpg" || suffix == "jpeg") {
        QImageReader reader(name);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // The size comes from the header without decoding. An invalid size reports the reader's
        // error. The qint64 product keeps a large width times height from overflowing int.
        if (!size.isValid() || qint64(size.width()) * size.height() > PixelLimit) {
            reason = size.isValid() ? General(GeneralText::Over100Megapixels) : reader.errorString();
            return false;
        }
        QImage read = reader.read();
        if (read.isNull()) {
            reason = reader.errorString();
            return false;
        }
        image = std::move(read);
        shown = 1;
        return true;
    }
    if (suffix == "emf") {
        std::string error;
        if (!metafile.LoadFromFile(fileName, error)) {
            reason = QString::fromStdString(error);
            return false;
        }
        shown = 2;
        return true;
    }
    if (suffix == "htm" || suffix == "html" || suffix == "txt") {
        QByteArray bytes;
        if (!ReadLimited(name, bytes, reason)) return false;
        // Stateless decoding flags bad UTF-8 instead of carrying state. If any sequence is
        // invalid, the whole file is read again as Latin-1, so some text is always shown.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = utf8.decode(bytes);
        if (utf8.hasError()) decoded = QString::fromLatin1(bytes);
        if (suffix == "txt") {
            text->setPlainText(decoded);
            shown = 4;
        } else {
            browser->setHtml(decoded);
            shown = 3;
        }
        return true;
    }
    reason = General(GeneralText::NotShowable);
    return false;
}

// For kinds 0 to 4, exactly one of the sun/moon part, picture box, browser or text view is
// visible. The decoded image is released unless kind 1 keeps it.
void BottomPanel::ShowPanelBox(int kind) {
    shown = kind;
    if (kind != 1) image = QImage();
    sunMoon->setVisible(kind == 0);
    pictureBox->setVisible(kind == 1 || kind == 2);
    browser->setVisible(kind == 3);
    text->setVisible(kind == 4);
    if (kind == 0) sunMoon->Redraw();
    pictureBox->update();
}

// The clock is a square of side min(h, w) at the left, the panel box is at the right, and the
// title fills what is between. For example, w=1000, h=200 and a natural width of 300 give a clock
// of 200, a panel at x=700 that is 300 wide, and a title 500 wide.
void BottomPanel::Arrange() {
    const int w = width(), h = height();
    const int side = std::min(h, w);
    clock->setGeometry(0, 0, side, h);
    const int panel = std::min(SunMoonNaturalWidth(h, screen), std::max(0, w - side));
    const QRect box(w - panel, 0, panel, h);
    for (QWidget* widget : {static_cast<QWidget*>(sunMoon), static_cast<QWidget*>(pictureBox),
                            static_cast<QWidget*>(browser), static_cast<QWidget*>(text)})
        widget->setGeometry(box);
    title->setGeometry(side, 0, std::max(0, w - side - panel), h);
}

// After the layout changes, the clock picture is composed again for its new pixel height.
void BottomPanel::resizeEvent(QResizeEvent*) {
    Arrange();
    clock->ComposeClockPicture(std::max(1, int(std::lround(clock->height() * devicePixelRatioF()))));
}

// Each case gives a size of at least 1×1. The title uses the size of its export picture when one
// exists. Whole draws at the widgets' current geometries and skips a title or sun/moon box of zero
// width.
BottomPanel::PartPicture BottomPanel::Part(BottomPart part) const {
    // The pictures are made from the values shown now and shared by the drawing function, which may
    // outlive this call (a print dialog in between).
    const auto titlePicture = std::make_shared<const TitlePicture>(TitleValuesOf(setup, screen), QSize(1, 1));
    const auto skyPicture =
        std::make_shared<const SunMoonPicture>(SunMoonValuesOf(setup, screen), QSize(1, 1));
    ClockValues clockValues = ClockValuesOf(setup, *setup.Zones, screen);
    clockValues.Roman = clock->RomanNumerals != 0;
    const auto clockPicture = std::make_shared<const ClockPicture>(clockValues);
    const auto sizeOf = [](const QWidget* widget) {
        return QSize(std::max(1, widget->width()), std::max(1, widget->height()));
    };
    PartPicture picture;
    switch (part) {
    case BottomPart::Title: {
        const QSize size = title->ExportPicture.isNull() ? sizeOf(title) : title->ExportPicture.size();
        picture.Size = size;
        picture.Draw = [titlePicture, size](Canvas& canvas) {
            titlePicture->Draw(canvas, QRect(QPoint(0, 0), size), ViewContext());
        };
        picture.Name = titlePicture->Title();
        break;
    }
    case BottomPart::Clock: {
        const QSize size(std::max(1, clock->height()), std::max(1, clock->height()));
        picture.Size = size;
        picture.Draw = [clockPicture, size](Canvas& canvas) {
            clockPicture->Draw(canvas, QRect(QPoint(0, 0), size), ViewContext());
        };
        picture.Name = clockPicture->Title();
        break;
    }
    case BottomPart::SunMoon: {
        const QSize size = sizeOf(sunMoon);
        picture.Size = size;
        picture.Draw = [skyPicture, size](Canvas& canvas) {
            skyPicture->Draw(canvas, QRect(QPoint(0, 0), size), ViewContext());
        };
        picture.Name = skyPicture->Title();
        break;
    }
    case BottomPart::Whole: {
        picture.Size = sizeOf(this);
        const QRect clockBox = clock->geometry(), titleBox = title->geometry(), skyBox = sunMoon->geometry();
        picture.Draw = [=](Canvas& canvas) {
            clockPicture->Draw(canvas, clockBox, ViewContext());
            if (titleBox.width() > 0) titlePicture->Draw(canvas, titleBox, ViewContext());
            if (skyBox.width() > 0) skyPicture->Draw(canvas, skyBox, ViewContext());
        };
        picture.Name = QStringLiteral("Bottom panel");
        break;
    }
    }
    return picture;
}

// Any message from SavePicture is copied to `error` whether the save succeeded or not.
bool BottomPanel::ExportPicture(BottomPart part, const QString& fileName, QString& error) {
    const PartPicture picture = Part(part);
    std::string message;
    const bool saved = SavePicture(fileName.toStdString(), picture.Size, picture.Draw, message, picture.Name);
    error = QString::fromStdString(message);
    return saved;
}

// Prints the same picture Part gives for export, copying PrintPicture's message into `error` as
// ExportPicture does.
bool BottomPanel::PrintPart(BottomPart part, QPrinter& printer, QString& error) {
    const PartPicture picture = Part(part);
    std::string message;
    const bool printed = PrintPicture(printer, picture.Size, picture.Draw, message);
    error = QString::fromStdString(message);
    return printed;
}
