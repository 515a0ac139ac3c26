// The frames of the bottom panel.
#include "ui/views/PanelFrames.h"

#include "foundation/DataFolder.h"
#include "foundation/FileIo.h"
#include "foundation/Messages.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A child that fills its frame.
void FillFrame(QFrame* frame, QWidget* child) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

// The recorded page stretched over an image of the widget's size in device pixels on the background
// colour; a null image for an empty widget. The image's own pixels are drawn on again when it has the size
// and nothing else holds them.
void ComposePage(QImage& image, const QWidget* widget, Temf& recorder, Colour background) {
    const double ratio = widget->devicePixelRatioF();
    const QSize size(int(std::lround(widget->width() * ratio)), int(std::lround(widget->height() * ratio)));
    if (size.isEmpty()) {
        image = QImage();
        return;
    }
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = NewImage(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    {
        PainterCanvas canvas(&image);
        DrawRecordedPage(canvas, QRect(QPoint(0, 0), size), recorder, background);
    }
    image.setDevicePixelRatio(ratio);
}

// The source's pixels in the target, on the target's own buffer when it has the size and format and nothing
// else holds it.
void CopyPixels(QImage& target, const QImage& source) {
    if (target.size() == source.size() && target.format() == source.format() && target.isDetached())
        std::memcpy(target.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
    else
        target = source.copy();
}

// The rows of the view (in its own pixels, the whole width) where the picture differs from the base
// picture of the same size; empty when none does. The picture's own rows, first to last (last < first when
// none differs), go to the two numbers.
QRect ChangedRows(const QImage& picture, const QImage& base, QSize view, int& firstRow, int& lastRow) {
    const int height = std::min(picture.height(), base.height());
    const std::size_t bytes = std::size_t(std::min(picture.bytesPerLine(), base.bytesPerLine()));
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y)
        if (std::memcmp(picture.constScanLine(y), base.constScanLine(y), bytes) != 0) {
            if (first < 0) first = y;
            last = y;
        }
    firstRow = first, lastRow = last;
    if (first < 0) return {};
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    const int top = int(std::floor(first / ratio)), bottom = int(std::ceil((last + 1) / ratio));
    return QRect(0, top, view.width(), bottom - top);
}

} // namespace

// ---- PaintBox -----------------------------------------------------------------------------------------

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (OnPaint) OnPaint(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnClick) OnClick();
}

void PaintBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(event->modifiers(), p.x(), p.y());
}

void PaintBox::resizeEvent(QResizeEvent*) {
    if (OnResize) OnResize();
}

// ---- TTitle -------------------------------------------------------------------------------------------

TTitle::TTitle(QWidget* owner, Tsetup* setup, const PanelScreen& screen)
    : QFrame(owner), view(new PaintBox(this)), setup(setup), screen(screen) {
    FillFrame(this, view);
    view->OnPaint = [this](QPainter& painter) { viewPaint(painter); };
    view->OnClick = [this] { viewClick(); };
    view->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { viewMouseMove(shift, x, y); };
    view->OnResize = [this] { FrameResize(); };
}

void TTitle::Redraw() {
    if (!Ready || !setup) return;
    TextColour = ContrastColour(BackgroundColour);
    values = TitleValuesOf(*setup, screen);
    ++redraws;
    const QSize size = view->size();
    const double ratio = view->devicePixelRatioF();
    // The time changes each second and the maker line every five; the date (with a fraction of the day)
    // and the Julian day may change each second too. The time, and those of the others that changed since
    // the last tick, are drawn each tick over the picture of the rest; the maker line is drawn over the
    // still lines' picture when it changes, and that picture is composed again only when a still line does.
    const bool dateMoves = values.Date != lastValues.Date, extraMoves = values.Extra != lastValues.Extra;
    lastValues = values;
    TitleValues still = values, maker, moving;
    moving.Time.swap(still.Time);
    maker.Maker.swap(still.Maker);
    if (dateMoves) moving.Date.swap(still.Date);
    if (extraMoves) moving.Extra.swap(still.Extra);
    for (TitleValues* layer : {&maker, &moving}) {
        layer->ExtraSmall = values.ExtraSmall;
        layer->DayOfYearMode = values.DayOfYearMode;
        layer->Background = values.Background;
        layer->FontName = values.FontName;
        layer->Screen = values.Screen;
    }
    const bool sameStill = !stillPicture.isNull() && still == stillValues &&
                           stillPicture.devicePixelRatio() == ratio &&
                           stillPicture.size() == QSize(int(std::lround(size.width() * ratio)),
                                                        int(std::lround(size.height() * ratio)));
    if (!sameStill) {
        stillValues = still;
        stillLayout = RecordTitle(Recorder, still, size);
        ComposePage(stillPicture, view, Recorder, still.Background);
    }
    if (stillPicture.isNull()) {
        layout = stillLayout;
        Picture = QImage();
        makerPicture = QImage();
        pictureOnMaker = false;
        view->update();
        return;
    }
    // A picture of the same size and format as the still one, drawn in device pixels: the ratio is set
    // again once the lines are on it. The buffers are reused, so a tick allocates nothing.
    // When the target is the base but for the rows first to last, only those are copied back.
    const auto drawOver = [&](QImage& target, const QImage& base, Temf& recorder, bool restoreRows, int first,
                              int last) {
        if (restoreRows && target.size() == base.size() && target.format() == base.format() &&
            target.isDetached()) {
            for (int y = std::max(0, first); y <= std::min(last, base.height() - 1); ++y)
                std::memcpy(target.scanLine(y), base.constScanLine(y), std::size_t(base.bytesPerLine()));
        } else {
            CopyPixels(target, base);
        }
        target.setDevicePixelRatio(1);
        {
            PainterCanvas canvas(&target);
            recorder.Draw(canvas, QRect(QPoint(0, 0), target.size()));
        }
        target.setDevicePixelRatio(ratio);
    };
    const bool sameMaker = sameStill && !makerPicture.isNull() && maker.Maker == makerText;
    QRect makerChange;
    if (!sameMaker) {
        makerLines = RecordTitle(makerRecorder, maker, size).Lines;
        drawOver(makerPicture, stillPicture, makerRecorder, false, 0, -1);
        makerText = maker.Maker;
        int first = 0, last = -1;
        const QRect band = ChangedRows(makerPicture, stillPicture, size, first, last);
        makerChange = band.united(makerBand);
        makerBand = band;
    }
    const TitleLayout movingLayout = RecordTitle(movingRecorder, moving, size);
    layout = stillLayout;
    layout.Lines.insert(layout.Lines.end(), makerLines.begin(), makerLines.end());
    layout.Lines.insert(layout.Lines.end(), movingLayout.Lines.begin(), movingLayout.Lines.end());
    std::stable_sort(layout.Lines.begin(), layout.Lines.end(),
                     [](const TitleLine& a, const TitleLine& b) { return a.Line < b.Line; });
    drawOver(Picture, makerPicture, movingRecorder, sameMaker && pictureOnMaker, movingFirst, movingLast);
    pictureOnMaker = true;
    // While the still lines stay, only the rows the moving lines cover now or covered before change, and
    // those of the maker line when it changed.
    const QRect band = ChangedRows(Picture, makerPicture, size, movingFirst, movingLast);
    if (sameStill)
        view->update(band.united(movingBand).united(makerChange));
    else
        view->update();
    movingBand = band;
}

void TTitle::viewPaint(QPainter& painter) {
    if (Picture.isNull()) {
        painter.fillRect(view->rect(), ToQColor(BackgroundColour));
        return;
    }
    painter.drawImage(QPoint(0, 0), Picture);
}

void TTitle::FrameResize() {
    const int t = PanelPageHeightPx(screen);
    if (view->width() >= 1 && view->height() >= 1) {
        const int width = int(std::lround(double(t) * view->width() / view->height()));
        ExportPicture = NewImage(QSize(std::max(1, width), t), QImage::Format_RGB32);
        ExportPicture.fill(Qt::white);
    }
    Redraw();
}

void TTitle::viewClick() {
    if (OnViewClick) OnViewClick(this);
}

void TTitle::viewMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (OnViewMouseMove) OnViewMouseMove(this, shift, x, y);
}

// ---- TSunMoon -----------------------------------------------------------------------------------------

TSunMoon::TSunMoon(QWidget* owner, Tsetup* setup, const PanelScreen& screen)
    : QFrame(owner), view(new PaintBox(this)), setup(setup), screen(screen) {
    FillFrame(this, view);
    view->OnPaint = [this](QPainter& painter) { viewPaint(painter); };
    view->OnClick = [this] { viewClick(); };
    view->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { viewMouseMove(shift, x, y); };
    view->OnResize = [this] { FrameResize(); };
}

void TSunMoon::Redraw() {
    if (!Ready || !setup) return;
    values = SunMoonValuesOf(*setup, screen);
    TextColour = ContrastColour(values.Background);
    layout = RecordSunMoon(Recorder, values, view->size());
    drawnSize = view->size();
    ++redraws;
    ComposePage(Picture, view, Recorder, values.Background);
    view->update();
}

void TSunMoon::RedrawIfChanged() {
    if (!Ready || !setup) return;
    if (redraws > 0 && drawnSize == view->size() && SameShownSky(SunMoonValuesOf(*setup, screen), values))
        return;
    Redraw();
}

void TSunMoon::viewPaint(QPainter& painter) {
    if (Picture.isNull()) {
        painter.fillRect(view->rect(), ToQColor(BackgroundColour));
        return;
    }
    painter.drawImage(QPoint(0, 0), Picture);
}

void TSunMoon::FrameResize() {
    Redraw();
}

void TSunMoon::viewClick() {
    if (OnViewClick) OnViewClick(this);
}

void TSunMoon::viewMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (OnViewMouseMove) OnViewMouseMove(this, shift, x, y);
}

// ---- TclockFace ---------------------------------------------------------------------------------------

TclockFace::TclockFace(QWidget* owner, bool roman, TtimeZone* zones, Tsetup* setup, const PanelScreen& screen,
                       bool writeDial)
    : QFrame(owner), face(new PaintBox(this)), ZoneTable(zones), Background(BackgroundColour), setup(setup),
      screen(screen), writeDial(writeDial) {
    FillFrame(this, face);
    face->OnPaint = [this](QPainter& painter) { facePaint(painter); };
    face->OnClick = [this] { faceClick(); };
    face->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { faceMouseMove(shift, x, y); };
    face->OnResize = [this] { FrameResize(); };
    BuildDial(roman);
}

void TclockFace::BuildDial(bool roman) {
    RomanNumerals = roman ? 1 : 0;
    RecordDial(DialPicture, roman, FontName);
    dialRaster = QImage();
    ++dialBuilds;
    if (!writeDial || DataDir.empty()) return;
    // Only the program's own dial file: a "clock face" setting naming any other file is never touched.
    const std::string name = DataDir + "clock.emf";
    // A start that builds the dial the file already holds leaves the file alone: a write waits for the disk.
    DialPicture.Finish();
    const std::vector<std::uint8_t>& bytes = DialPicture.Document().Bytes();
    std::string held;
    if (ReadWholeFile(name, held, bytes.size()) && held.size() == bytes.size() &&
        std::equal(bytes.begin(), bytes.end(), held.begin(),
                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        return;
    std::string error;
    if (!DialPicture.SaveToFile(name, error)) ShowAppMessage("Write file failed: " + name);
}

void TclockFace::BuildMoonPicture() {
    if (!setup) {
        RecordMoonPicture(MoonRecorder, LimbAngleUnknown, 0);
        return;
    }
    RecordMoonPicture(
        MoonRecorder,
        LimbAngleOf(setup->SunAltitude, setup->SunAzimuth, setup->MoonAltitude, setup->MoonAzimuth),
        setup->MoonIllumination);
}

QRect TclockFace::MoonRectangle(const QRect& dial) const {
    return ::MoonRectangle(dial.left(), dial.top(), RightEdge(dial), BottomEdge(dial), screen.PixelAspect);
}

ClockValues TclockFace::Values() {
    ClockValues values;
    if (setup && ZoneTable) values = ClockValuesOf(*setup, *ZoneTable, screen);
    values.Roman = RomanNumerals != 0;
    values.Background = BackgroundColour;
    return values;
}

void TclockFace::DrawHands(Canvas& canvas, const QRect& rect) {
    ::DrawHands(canvas, rect, Values());
}

void TclockFace::ComposeClockPicture(int side) {
    if (side < 1) {
        ClockPicture = QImage();
        return;
    }
    Background = BackgroundColour;
    if (dialRaster.width() != side || dialRasterBackground != Background) {
        dialRaster = NewImage(QSize(side, side), QImage::Format_RGB32);
        PainterCanvas canvas(&dialRaster);
        canvas.SetPen(Pen::Null());
        canvas.SetBrush(Brush::Solid(Background));
        canvas.FillRect(0, 0, side, side);
        DialPicture.Draw(canvas, RectFromEdges(0, 0, side, side));
        dialRasterBackground = Background;
    }
    // The dial with the moon changes only when the moon's recording does (its points are whole units, so
    // most seconds leave it as it was): kept, and each tick copies it and draws the hands.
    const QRect square = RectFromEdges(0, 0, side, side);
    const std::vector<std::uint8_t>& moonBytes = MoonRecorder.Document().Bytes();
    if (dialMoon.cacheKey() == 0 || dialMoon.size() != dialRaster.size() ||
        dialMoonOf != dialRaster.cacheKey() || dialMoonBytes != moonBytes) {
        CopyPixels(dialMoon, dialRaster);
        PainterCanvas canvas(&dialMoon);
        const QRect moon = MoonRectangle(square);
        if (moon.width() > 0 && moon.height() > 0) MoonRecorder.Draw(canvas, moon);
        dialMoonOf = dialRaster.cacheKey();
        dialMoonBytes = moonBytes;
    }
    CopyPixels(ClockPicture, dialMoon);
    if (ClockPicture.format() == QImage::Format_RGB32) {
        DrawHandsOnImage(ClockPicture, handMask, Values());
    } else {
        PainterCanvas canvas(&ClockPicture);
        DrawHands(canvas, square);
    }
    face->update();
}

void TclockFace::facePaint(QPainter& painter) {
    const int w = face->width(), h = face->height();
    if (w < 1 || h < 1) return;
    // The face is made in the device's pixels (the clock picture is composed at that size too), so a
    // screen with more pixels per point shows it sharp.
    const qreal ratio = painter.device() ? std::max<qreal>(1.0, painter.device()->devicePixelRatioF()) : 1.0;
    const int dw = std::max(1, int(std::lround(w * ratio))), dh = std::max(1, int(std::lround(h * ratio)));
    if (Picture.size() != QSize(dw, dh)) Picture = NewImage(QSize(dw, dh), QImage::Format_RGB32);
    if (ClockPicture.size() == QSize(dw, dh) && ClockPicture.format() == Picture.format()) {
        // The usual square face: the clock unstretched, the arch's surround laid over it. The overlay
        // takes its coverage from the same clip path as below, so both ways give the same pixels.
        if (archOverlay.size() != QSize(dw, dh) || archOverlayBackground != Background) {
            QImage inside = NewImage(QSize(dw, dh), QImage::Format_ARGB32_Premultiplied);
            inside.fill(Qt::transparent);
            {
                PainterCanvas canvas(&inside);
                canvas.SetPen(Pen::Null());
                canvas.BeginPath();
                canvas.Polygon(ArchPolygon(dw, dh));
                canvas.EndPath();
                canvas.SelectClipPath(ClipMode::And);
                canvas.SetBrush(Brush::Solid(Colours::White));
                canvas.FillRect(0, 0, dw, dh);
                canvas.RemoveClip();
            }
            archOverlay = NewImage(QSize(dw, dh), QImage::Format_ARGB32_Premultiplied);
            const QColor background = ToQColor(Background);
            for (int y = 0; y < dh; ++y) {
                const QRgb* in = reinterpret_cast<const QRgb*>(inside.constScanLine(y));
                QRgb* out = reinterpret_cast<QRgb*>(archOverlay.scanLine(y));
                for (int x = 0; x < dw; ++x) {
                    const int hidden = 255 - qAlpha(in[x]);
                    out[x] =
                        qPremultiply(qRgba(background.red(), background.green(), background.blue(), hidden));
                }
            }
            archOverlayBackground = Background;
        }
        CopyPixels(Picture, ClockPicture);
        {
            QPainter overlay(&Picture);
            overlay.drawImage(0, 0, archOverlay);
        }
        painter.drawImage(QRectF(0, 0, w, h), Picture);
        return;
    }
    {
        PainterCanvas canvas(&Picture);
        canvas.SetPen(Pen::Null());
        canvas.SetBrush(Brush::Solid(Background));
        canvas.FillRect(0, 0, dw, dh);
        canvas.BeginPath();
        canvas.Polygon(ArchPolygon(dw, dh));
        canvas.EndPath();
        canvas.SelectClipPath(ClipMode::And);
        if (!ClockPicture.isNull()) {
            const int side = ClockPicture.height();
            canvas.SetStretchMode(StretchMode::Halftone);
            canvas.SetBrushOrigin(QPoint(0, 0));
            canvas.StretchBitmap(RectFromEdges(0, 0, dw, dh), ClockPicture, QRect(0, 0, side, side));
        }
        canvas.RemoveClip();
    }
    painter.drawImage(QRectF(0, 0, w, h), Picture);
}

void TclockFace::FrameResize() {
    Picture = QImage();
    face->update();
}

void TclockFace::faceClick() {
    if (OnViewClick) OnViewClick(this);
}

void TclockFace::faceMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (OnViewMouseMove) OnViewMouseMove(this, shift, x, y);
}
