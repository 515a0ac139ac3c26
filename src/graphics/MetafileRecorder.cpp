// The metafile recorder Temf and its canvas TmyCanvas: units of 0.1 mm, text letter by letter.
#include "graphics/MetafileRecorder.h"

#include "graphics/EmfPlayer.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// Rounding to the nearest integer, halves to the even neighbour.
int Round(double v) {
    return int(std::nearbyint(v));
}

// The platform's multiply-divide: halves away from zero.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const double v = double(a) * double(b) / double(c);
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Pixels per inch of the reference device, horizontally.
double PixelsPerInch(const EmfReferenceDevice& device) {
    return device.PixelsPerMm() * 25.4;
}

// The mapping both canvases share: 2540 units are 10 inches of the reference device.
void MapTenthsOfMillimetre(Canvas& canvas, const EmfReferenceDevice& device, double heightMm, bool yUp) {
    const int viewport = Round(PixelsPerInch(device) * 10);
    canvas.SetMapMode(MapMode::Anisotropic);
    canvas.SetWindowExt(2540, yUp ? -2540 : 2540);
    canvas.SetWindowOrg(0, yUp ? Round(heightMm * 10) : 0);
    canvas.SetViewportExt(viewport, viewport);
    canvas.SetViewportOrg(0, 0);
}

// The font of a fresh canvas: "Arial" at the platform's default size of 8 points.
Font DefaultFont(int pixelsPerInch) {
    Font font;
    font.face = QStringLiteral("Arial");
    font.height = -MulDiv(8, pixelsPerInch, 72);
    return font;
}

} // namespace

// ---- TmyCanvas ----------------------------------------------------------------------------------------

TmyCanvas::TmyCanvas(const EmfReferenceDevice& device, const QRect& frameHundredthsMm,
                     const QString& description, double widthMm, double heightMm, bool yUp)
    : EmfCanvas(device, frameHundredthsMm, description), reference(device) {
    MapTenthsOfMillimetre(*this, device, heightMm, yUp);
    MapTenthsOfMillimetre(reference, device, heightMm, yUp);
    const Font font = DefaultFont(device.fontPixelsPerInch);
    SetFont(font);
    reference.SetFont(font);
    drawingExtent = RectFromEdges(0, 0, Round(widthMm * 10), Round(heightMm * 10));
}

int TmyCanvas::MmToUnits(double mm) const {
    return Round(mm * unitsPerMm);
}

void TmyCanvas::PrepareReference() {
    Font font = CurrentFont();
    font.height = -MulDiv(FontSize() * 10, reference.FontPixelsPerInch(), 72);
    font.stock = -1;
    reference.SetFont(font);
}

bool PrefixWidthsFromOneShaping(const QFont& font, const QString& text, std::vector<int>& widths) {
    // Characters that shaping may join, reorder or place against their neighbours take the long way.
    for (const QChar c : text) {
        if (c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Format ||
            c.category() == QChar::Other_Control)
            return false;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return false;
    }
    line.setLineWidth(4e6);
    layout.endLayout();
    // One run of the font's own glyph for each character, in order: no ligature, no contextual form, no
    // fallback font. Kerning is off in measuring fonts, so each prefix measures as the same glyphs alone.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != text.size() ||
        runs[0].glyphIndexes() != runs[0].rawFont().glyphIndexesForString(text))
        return false;
    widths.assign(std::size_t(text.size()), 0);
    for (qsizetype k = 1; k < text.size(); ++k)
        widths[std::size_t(k)] = int(std::lround(line.cursorToX(int(k))));
    return true;
}

// Widths of every prefix of the text, measured exactly as TextExtent measures a whole string (one
// shaping per prefix, so ligatures and shaping at a prefix's end count as they do there). The lists are
// kept per measuring font and text: pages redraw the same lines over and over. A line that changes by the
// second (a clock, a Julian day) mostly keeps its start: the prefixes it shares with the last text measured
// in the same font are the same strings, so their widths are taken from that text's list.
std::vector<int> TmyCanvas::ReferencePrefixWidths(const QString& text) {
    constexpr qsizetype MaxEntries = 512;
    struct Measured {
        QString text;
        std::vector<int> widths;
    };
    thread_local QHash<QString, std::vector<int>> cache;
    thread_local QHash<QString, Measured> lastOfFont;
    const QFont font = MeasuringFont(reference.CurrentFont());
    const QString fontKey = font.key();
    const QString key = fontKey + QChar(0) + text;
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    std::vector<int> widths(std::size_t(text.size()), 0);
    qsizetype shared = 0, reused = 0;
    if (const auto last = lastOfFont.constFind(fontKey); last != lastOfFont.constEnd()) {
        const qsizetype most = std::min(text.size(), last->text.size());
        while (shared < most && text[shared] == last->text[shared]) ++shared;
        // text.left(k) for k up to the shared length is the same string as before; both lists stop short of
        // their text's full length.
        reused = std::min({shared, last->text.size() - 1, text.size() - 1});
        for (qsizetype k = 1; k <= reused; ++k) widths[std::size_t(k)] = last->widths[std::size_t(k)];
    }
    // Several prefixes to measure: one shaping serves them all when the text is plain enough; else each
    // prefix is shaped on its own. Either way the widths are the same.
    std::vector<int> shaped;
    if (text.size() - 1 - reused >= 3 && PrefixWidthsFromOneShaping(font, text, shaped)) {
        for (qsizetype k = reused + 1; k < text.size(); ++k) widths[std::size_t(k)] = shaped[std::size_t(k)];
    } else {
        const QFontMetricsF metrics(font);
        for (qsizetype k = std::max<qsizetype>(1, reused + 1); k < text.size(); ++k)
            widths[std::size_t(k)] = int(std::lround(metrics.horizontalAdvance(text.left(k))));
    }
    if (cache.size() >= MaxEntries) cache.clear();
    cache.insert(key, widths);
    if (lastOfFont.size() >= 64) lastOfFont.clear();
    lastOfFont.insert(fontKey, Measured{text, widths});
    return widths;
}

QSize TmyCanvas::TextExtentUnits(const QString& text) {
    PrepareReference();
    const QSize size = reference.TextExtent(text);
    return QSize(Round(size.width() / 10.0), Round(size.height() / 10.0));
}

void TmyCanvas::TextAt(int x, int y, const QString& text) {
    const int w = TextExtentUnits(text).width();
    const std::uint32_t align = reference.TextAlign();
    switch (align & TA_HORIZONTAL_MASK) {
    case TA_CENTER:
        x -= w / 2;
        break;
    case TA_RIGHT:
        x -= w;
        break;
    default:
        break;
    }
    SetTextAlign(align & TA_VERTICAL_MASK);
    const std::vector<int> widths = ReferencePrefixWidths(text);
    for (qsizetype k = 0; k < text.size(); ++k) {
        const int left = k == 0 ? x : x + Round(widths[std::size_t(k)] / 10.0);
        TextOut(left, y, QString(text.at(k)));
    }
    SetTextAlignBoth(align);
}

void TmyCanvas::TextAtAngle(int x, int y, const QString& text, int angle) {
    const double theta = angle * std::numbers::pi / 1800;
    const double c = std::cos(theta), s = std::sin(theta);
    const int w = TextExtentUnits(text).width();
    const std::uint32_t align = reference.TextAlign();
    switch (align & TA_HORIZONTAL_MASK) {
    case TA_CENTER:
        x = Round(x - c * w / 2);
        y = Round(y - s * w / 2);
        break;
    case TA_RIGHT:
        x = Round(x - c * w);
        y = Round(y - s * w);
        break;
    default:
        break;
    }
    SetTextAlign(align & TA_VERTICAL_MASK);
    const std::vector<int> widths = ReferencePrefixWidths(text);
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (k == 0) {
            TextOut(x, y, QString(text.at(k)));
            continue;
        }
        const double d = widths[std::size_t(k)] / 10.0;
        TextOut(Round(x + c * d), Round(y + s * d), QString(text.at(k)));
    }
    SetTextAlignBoth(align);
}

void TmyCanvas::SetTextAlignBoth(std::uint32_t flags) {
    SetTextAlign(flags);
    reference.SetTextAlign(flags);
}

void TmyCanvas::RectOutline(int x1, int y1, int x2, int y2) {
    Polyline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
}

// ---- Temf ---------------------------------------------------------------------------------------------

Temf::Temf() : device(EmfReferenceDevice::Screen()) {}

Temf::~Temf() {
    Finish();
}

// The physical size in hundredths of a millimetre, or with PixelSized a size in pixels of the
// reference screen; the pixel size is read back from the physical size.
void Temf::ApplySize() {
    const int ppi = device.fontPixelsPerInch;
    if (PixelSized) {
        mmWidth = MulDiv(Round(widthMm * 11.7), 2540, ppi);
        mmHeight = MulDiv(Round(heightMm * 11.7), 2540, ppi);
    } else {
        mmWidth = Round(widthMm * 100);
        mmHeight = Round(heightMm * 100);
    }
    widthPx = MulDiv(mmWidth, ppi, 2540);
    heightPx = MulDiv(mmHeight, ppi, 2540);
}

void Temf::SetWidthMm(double mm) {
    widthMm = mm;
    ApplySize();
}

void Temf::SetHeightMm(double mm) {
    heightMm = mm;
    ApplySize();
}

TmyCanvas& Temf::Canvas() {
    if (!canvas) {
        device = EmfReferenceDevice::Screen();
        const QRect frame = mmWidth > 0 && mmHeight > 0 ? RectFromEdges(0, 0, mmWidth, mmHeight) : QRect();
        canvas = std::make_unique<TmyCanvas>(
            device, frame, EmfDescription(QStringLiteral("Qor"), Description), widthMm, heightMm, YUp);
    }
    return *canvas;
}

void Temf::Finish() {
    if (!canvas) return;
    const QByteArray bytes = canvas->Finish();
    canvas.reset();
    std::string error;
    if (!document.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "recording", error))
        document.Clear(); // our own recording is always readable; an empty picture if it ever is not
}

void Temf::Restart() {
    Finish();
    document.Clear();
    const bool pixels = PixelSized;
    PixelSized = false; // the size goes back as a physical size
    ApplySize();
    PixelSized = pixels;
}

bool Temf::SaveToFile(const std::string& fileName, std::string& error) {
    Finish();
    return document.SaveToFile(fileName, error);
}

bool Temf::LoadFromFile(const std::string& fileName, std::string& error) {
    EmfDocument loaded;
    if (!loaded.LoadFromFile(fileName, error)) return false;
    Finish();
    document = std::move(loaded);
    const EmfHeader& header = document.Header();
    // A frame may span the whole range of its numbers: the difference is taken wide, then kept in range.
    const auto span = [](std::int64_t from, std::int64_t to) {
        return static_cast<int>(std::clamp<std::int64_t>(to - from, INT_MIN, INT_MAX));
    };
    mmWidth = span(header.Frame.Left, header.Frame.Right);
    mmHeight = span(header.Frame.Top, header.Frame.Bottom);
    widthMm = mmWidth / 100.0;
    heightMm = mmHeight / 100.0;
    widthPx = MulDiv(mmWidth, device.fontPixelsPerInch, 2540);
    heightPx = MulDiv(mmHeight, device.fontPixelsPerInch, 2540);
    return true;
}

void Temf::Draw(::Canvas& target, const QRect& rect) {
    if (document.Empty()) return;
    PlayEmf(target, document, rect, true);
}

void Temf::DrawFitted(::Canvas& target, const QRect& rect, QRect& out) {
    if (!(heightMm > 0)) return;
    const double r = widthMm / heightMm;
    int left = rect.left(), top = rect.top(), right = RightEdge(rect), bottom = BottomEdge(rect);
    const double w = right - left, h = bottom - top;
    if (w / h >= r) {
        const int c = Round((w - h * r) / 2);
        left += c;
        right -= c;
    } else {
        const int c = Round((h - w / r) / 2);
        top += c;
        bottom -= c;
    }
    const QRect fitted = RectFromEdges(left, top, right, bottom);
    Draw(target, fitted);
    out = fitted;
}

double ScreenPixelAspect() {
    static double aspect = 0;
    if (aspect != 0) return aspect;
    aspect = 1;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return aspect;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return aspect;
    const QSizeF mm = screen->physicalSize();
    const QSize px = screen->size();
    if (mm.isEmpty() || px.isEmpty()) return aspect;
    aspect = (mm.width() / px.width()) / (mm.height() / px.height());
    return aspect;
}
