// The main window's bottom panel.
#include "ui/views/BottomPanel.h"

#include "foundation/DataFolder.h"
#include "foundation/Utilities.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureFile.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "settings/OptionKeys.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/SunMoon.h"
#include "views/ViewTable.h"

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

// ReadLimited refuses any file larger than this before reading it, so a 2 MB page is rejected with
// the "larger than 1 MB" text and no bytes are read.
constexpr qint64 TextLimit = 1024 * 1024;  // bytes of a text or web page
// The pixel count is compared in qint64, so a 20000 x 20000 header (400,000,000 pixels) is refused
// without overflowing int.
constexpr qint64 PixelLimit = 100'000'000; // pixels of a picture

// A web page shown with nothing fetched: no pictures, style sheets or links followed.
class OfflineBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Every resource request, whatever its type or URL, gets an empty variant.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Fills bytes and returns true only when the file opens and its size is within TextLimit;
// otherwise it leaves bytes untouched and sets reason.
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
    // A file of exactly TextLimit bytes is read whole.
    bytes = file.read(TextLimit + 1);
    return true;
}

} // namespace

BottomPanel::BottomPanel(QWidget* parent, Tsetup& setup, const PanelScreen& screen)
    : QWidget(parent), setup(setup), screen(screen) {
    // The numeral style is read once here; later changes reach the clock through
    // ClockStyleChanged.
    const bool roman = ReadOptionFlag(setup.SettingsFile, Option::RomanNumerals);
    clock = new TclockFace(this, roman, setup.Zones.get(), &setup, screen);
    title = new TTitle(this, &setup, screen);
    sunMoon = new TSunMoon(this, &setup, screen);
    pictureBox = new PaintBox(this);
    // The background is always filled. Kind 1 draws the image fitted and centred: a 400x200 image
    // in a 300x300 box becomes 300x150 at (0, 75). Kind 2 draws the metafile fitted to the box,
    // and any other kind leaves only the background.
    pictureBox->OnPaint = [this](QPainter& painter) {
        const QRect box = pictureBox->rect();
        painter.fillRect(box, ToQColor(BackgroundColour));
        // The null check covers kind 1 with no image loaded, since ShowPanelBox drops the image
        // whenever another kind is shown.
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
    // Read-only, with neither internal nor external links followed, so a click changes nothing.
    browser->setReadOnly(true);
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    setMinimumHeight(120);
    // Until Start, the box shows the sun and moon panel.
    ShowPanelBox(0);
}

BottomPanel::~BottomPanel() = default;

// Ready is set on the title and panel first; then PanelChanged chooses what the box shows, and
// Tick draws everything once.
void BottomPanel::Start() {
    title->Ready = 1;
    sunMoon->Ready = 1;
    PanelChanged();
    Tick();
}

void BottomPanel::Tick() {
    clock->BuildMoonPicture();
    // The clock picture's side is in device pixels: a height of 200 at ratio 1.5 gives 300, and a
    // height of 0 still gives 1.
    clock->ComposeClockPicture(std::max(1, int(std::lround(clock->height() * devicePixelRatioF()))));
    title->Redraw();
    // The sun and moon panel is only redrawn while it is what the box shows.
    if (shown == 0) sunMoon->RedrawIfChanged();
}

void BottomPanel::ClockStyleChanged() {
    clock->BuildDial(ReadOptionFlag(setup.SettingsFile, Option::RomanNumerals));
    Tick();
}

void BottomPanel::TitleChanged() {
    // The flags are reloaded first, so the redraw uses the new values.
    setup.ReloadDisplayFlags();
    title->Redraw();
}

void BottomPanel::LanguageChanged() {
    title->Redraw();
    sunMoon->Redraw();
    // Only the clock picture is composed again; the moon picture is not rebuilt.
    clock->ComposeClockPicture(std::max(1, int(std::lround(clock->height() * devicePixelRatioF()))));
}

void BottomPanel::PanelChanged() {
    const bool showSunMoon = ReadOptionFlag(setup.SettingsFile, Option::ShowSunMoon);
    const std::string name = ReadOptionText(setup.SettingsFile, Option::BottomFile);
    int kind = 0;
    // A file is tried only when the sun and moon option is off and a name is set. Otherwise, or
    // when showing fails, kind stays 0 and the box falls back to the sun and moon panel.
    if (!showSunMoon && !name.empty()) {
        const std::string full = ResolveDataName(name);
        QString reason;
        // On success ShowBottomFile has already set shown to the file's kind, and that kind is
        // passed on so ShowPanelBox reveals the matching widget.
        if (ShowBottomFile(full, reason))
            kind = shown;
        else if (OnStatus)
            OnStatus(General(GeneralText::BottomFileNotShown).arg(QString::fromStdString(full), reason));
    }
    ShowPanelBox(kind);
}

// Chooses the reader by lower-cased suffix. On failure it sets reason and leaves shown and the
// loaded contents as they were.
bool BottomPanel::ShowBottomFile(const std::string& fileName, QString& reason) {
    const QString name = QString::fromStdString(fileName);
    if (!QFileInfo(name).isFile()) {
        reason = General(GeneralText::NoSuchFile);
        return false;
    }
    // The suffix is compared case-insensitively, so "Photo.JPG" is treated as "jpg".
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "bmp" || suffix == "jpg" || suffix == "jpeg") {
        QImageReader reader(name);
        reader.setAutoTransform(true);
        // The size comes from the header, so an oversized or unreadable image is refused before
        // any decoding. An invalid size reports the reader's error, not the pixel limit.
        const QSize size = reader.size();
        if (!size.isValid() || qint64(size.width()) * size.height() > PixelLimit) {
            reason = size.isValid() ? General(GeneralText::Over100Megapixels) : reader.errorString();
            return false;
        }
        QImage read = reader.read();
        if (read.isNull()) {
            reason = reader.errorString();
            return false;
        }
        // The image is replaced only after a successful read.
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
        // Any invalid UTF-8 sequence makes the whole file be reinterpreted as Latin-1, not only
        // the bad bytes.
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
    // Any other suffix, png included, is refused.
    reason = General(GeneralText::NotShowable);
    return false;
}

// For kinds 0 to 4 exactly one widget is visible, with the picture box serving both 1 and 2. The
// image is released whenever the kind is not 1.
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

void BottomPanel::Arrange() {
    const BottomPanelLayout parts = BottomPanelLayoutOf(rect(), screen);
    clock->setGeometry(parts.Clock);
    // All four alternatives share the sun and moon rectangle, so whichever is visible fills that
    // slot.
    for (QWidget* widget : {static_cast<QWidget*>(sunMoon), static_cast<QWidget*>(pictureBox),
                            static_cast<QWidget*>(browser), static_cast<QWidget*>(text)})
        widget->setGeometry(parts.SunMoon);
    title->setGeometry(parts.Title);
}

void BottomPanel::resizeEvent(QResizeEvent*) {
    Arrange();
    // The widgets are arranged first so that the clock's new height is used.
    clock->ComposeClockPicture(std::max(1, int(std::lround(clock->height() * devicePixelRatioF()))));
}

BottomPanel::PartPicture BottomPanel::Part(BottomPart part) const {
    // The part is made by the table of views from the values shown now; the drawing function holds it, as it
    // may outlive this call (a print dialog in between).
    static const char* const names[] = {"title", "clock", "sunmoon", "bottom"};
    const auto sizeOf = [](const QWidget* widget) {
        // Each side is at least 1, so a hidden 0x0 widget gives 1x1.
        return QSize(std::max(1, widget->width()), std::max(1, widget->height()));
    };
    QSize size = sizeOf(this);
    switch (part) {
    case BottomPart::Title:
        // The title uses its export picture's size when it has one, else its on-screen size. The
        // clock is a square of its height, and Whole keeps the panel's own size.
        size = title->ExportPicture.isNull() ? sizeOf(title) : title->ExportPicture.size();
        break;
    case BottomPart::Clock:
        size = QSize(std::max(1, clock->height()), std::max(1, clock->height()));
        break;
    case BottomPart::SunMoon:
        size = sizeOf(sunMoon);
        break;
    case BottomPart::Whole:
        break;
    }
    ViewRequest request;
    request.Context = ViewContextOf(setup, screen);
    PartPicture shown;
    shown.Size = size;
    const std::shared_ptr<const ViewPicture> picture =
        FindView(names[static_cast<int>(part)])->Make(request, shown.Error);
    // When Make gives no picture, Draw stays empty and Error holds Make's message, while Size is
    // still set.
    if (!picture) return shown;
    const ViewContext context = request.Context;
    // The picture is always drawn into a rectangle at the origin with the size worked out above.
    shown.Draw = [picture, size, context](Canvas& canvas) {
        picture->Draw(canvas, QRect(QPoint(0, 0), size), context);
    };
    shown.Name = picture->Title();
    return shown;
}

bool BottomPanel::ExportPicture(BottomPart part, const QString& fileName, QString& error) {
    const PartPicture picture = Part(part);
    std::string message = picture.Error;
    // With no drawing, SavePicture is not called and the result is false with Part's message.
    const bool saved = picture.Draw &&
                       SavePicture(fileName.toStdString(), picture.Size, picture.Draw, message, picture.Name);
    error = QString::fromStdString(message);
    return saved;
}

bool BottomPanel::PrintPart(BottomPart part, QPrinter& printer, QString& error) {
    const PartPicture picture = Part(part);
    std::string message = picture.Error;
    // As with export, an empty drawing gives false with Part's message and the printer is not
    // touched.
    const bool printed = picture.Draw && PrintPicture(printer, picture.Size, picture.Draw, message);
    error = QString::fromStdString(message);
    return printed;
}
