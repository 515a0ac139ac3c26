// The world-map picture as the window and the render command show it: the hour strip above the zone map,
// night at the strength of the settings' Option::SunShadow, the moon's shade, the marks.
#include "views/MapPicture.h"

#include "foundation/DataFolder.h"
#include "foundation/Folders.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureMemory.h"
#include "language/Words.h"
#include "views/SeaBed.h"
#include "views/WorldMap.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The night colour drawn without translucency: as far from white as the opacity asks.
Colour Diluted(Colour colour, double opacityPercent) {
    const double o = std::clamp(opacityPercent / 100, 0.0, 1.0);
    Colour result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = (colour >> shift) & 0xFF;
        result |= Colour(RoundEven(255 - o * (255 - c))) << shift;
    }
    return result;
}

// The moon's shade for vector devices (they cannot AND a pattern onto what lies beneath, whatever features
// their engines claim): the masked pattern drawn on a white layer, whose white is then made clear, laid over
// the map.
void DrawShadeLayer(Canvas& canvas, const QRect& r, const OverheadPoint& moon, const Brush& shade,
                    Colour moonColour) {
    QImage layer = NewImage(r.size(), QImage::Format_ARGB32);
    layer.fill(Qt::white);
    {
        PainterCanvas layerCanvas(&layer);
        layerCanvas.SetPen(Pen::Null());
        layerCanvas.SetTextColour(moonColour);
        layerCanvas.SetBkColour(Colours::White);
        layerCanvas.SetBrush(shade);
        DrawShadowPolygon(layerCanvas, RectFromEdges(0, 0, r.width(), r.height()), moon);
    }
    for (int y = 0; y < layer.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (line[x] == qRgb(255, 255, 255)) line[x] = 0;
    }
    canvas.StretchBitmap(r, layer);
}

// The night layer: a copy of the map darkened by the night colour (mask mode), laid over the map at the
// strength of the setting. The copy is taken from the picture when it is an image in memory, else the map
// is drawn again on the layer (before the map itself, so that both drawings use the zone map alike).
class NightLayer {
public:
    NightLayer(Canvas& canvas, const QRect& r, bool wanted) : canvas(canvas), r(r), wanted(wanted) {}

    // Before the map is drawn on the canvas.
    void BeforeMap(const std::function<void(Canvas&, const QRect&)>& drawMap) {
        if (!wanted || canvas.TargetImage()) return;
        layer = LargeImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::white);
        PainterCanvas layerCanvas(&layer);
        drawMap(layerCanvas, RectFromEdges(0, 0, r.width(), r.height()));
    }

    // After the map is drawn on the canvas: the copy when the canvas is an image, then the night on it.
    void AfterMap(const OverheadPoint& sun, Colour nightColour) {
        if (!wanted) return;
        if (const QImage* target = canvas.TargetImage()) {
            const QRect device = canvas.LogicalToDevice().mapRect(r);
            layer = LargeImage(device.size(), target->format());
            const qsizetype rowBytes = qsizetype(device.width()) * target->depth() / 8;
            for (int y = 0; y < device.height(); ++y)
                std::memcpy(layer.scanLine(y),
                            target->constScanLine(device.top() + y) + device.left() * target->depth() / 8,
                            std::size_t(rowBytes));
        }
        PainterCanvas layerCanvas(&layer);
        layerCanvas.SetPen(Pen::Null());
        layerCanvas.SetBrush(Brush::Solid(nightColour));
        DrawShadowPolygon(layerCanvas, RectFromEdges(0, 0, r.width(), r.height()), sun);
    }

    const QImage& Image() const { return layer; }

private:
    Canvas& canvas;
    QRect r;
    bool wanted;
    QImage layer;
};

} // namespace

std::string DefaultZoneMapFile() {
    const std::string own = DataDir + "zonemap.emf";
    if (!DataDir.empty() && QFileInfo::exists(QString::fromStdString(own))) return own;
    return ShippedDataDir() + "zonemap.emf";
}

MapPictureOptions MapOptionsOf(const ViewContext& context, const std::set<std::string>& switches) {
    MapPictureOptions options;
    options.Shadows = !switches.count("--no-shadows");
    options.Moon = options.Shadows && context.MoonShade && !switches.count("--no-moon");
    options.Strip = !switches.count("--no-strip");
    options.WhiteSea = switches.count("--white-sea") > 0;
    options.SunShadow = context.SunShadow;
    options.NightColour = context.NightColour;
    options.FontName = context.FontName;
    if (context.ShowSeaBed && !options.WhiteSea) {
        std::string error; // told by the window, which reads the picture at its start
        options.SeaBed = DataFolderSeaBed(error);
    }
    return options;
}

int StripHeight(int width, bool strip) {
    return strip ? RoundEven(width / 30.0) : 0;
}

QSize MapPictureSize(int width, bool strip) {
    return QSize(width, StripHeight(width, strip) + width / 2);
}

QRect MapRectangle(int width, bool strip) {
    const int top = StripHeight(width, strip);
    return RectFromEdges(0, top, width, top + width / 2);
}

double NightOpacity(int sunShadow) {
    const double p = std::clamp(std::abs(sunShadow), 0, 100) / 100.0;
    return 100 * (1 - (1 - p) * (1 - p));
}

void DrawMapPicture(Canvas& canvas, int width, const ViewContext& context,
                    const std::shared_ptr<const ZoneMapPicture>& picture, const MapPictureOptions& options) {
    const QRect r = MapRectangle(width, options.Strip);
    if (r.isEmpty() || !context.Zones) return;
    TtimeZone& zones = *context.Zones;
    const SYSTEMTIME& universal = context.Universal;
    ZoneColours colours;
    colours.Hours = context.HourColours;
    colours.DeepColours = context.DeepColours;
    colours.WhiteSea = options.WhiteSea;
    colours.SeaBed = options.SeaBed;
    TimeStripStyle strip;
    strip.FontName = options.FontName;
    strip.DeepColours = context.DeepColours;
    strip.HourColours = context.HourColours;
    if (context.Words)
        strip.Morning = context.Words(Word::Morning), strip.Afternoon = context.Words(Word::Afternoon);

    const bool night = options.Shadows && options.SunShadow != 0;
    OverheadPoint sun;
    if (options.Shadows) sun = BodyOverheadPoint(universal, false);

    NightLayer layer(canvas, r, night && canvas.CanBlend());
    layer.BeforeMap([&](Canvas& layerCanvas, const QRect& layerRect) {
        DrawZoneMapInto(layerCanvas, layerRect, universal, zones, picture, colours, nullptr,
                        ZoneMapRasterCache());
    });
    DrawZoneMapInto(canvas, r, universal, zones, picture, colours, context.HitTest, ZoneMapRasterCache());
    layer.AfterMap(sun, options.NightColour);
    if (!options.Shadows) {
        if (options.Strip) DrawTimeStripIn(canvas, r, universal, strip);
        return;
    }
    const double opacity = NightOpacity(options.SunShadow);
    canvas.SetPen(Pen::Null());
    if (night && (layer.Image().isNull() ||
                  !BlendPercent(canvas, r.left(), r.top(), r.width(), r.height(), layer.Image(), 0, 0,
                                layer.Image().width(), layer.Image().height(), opacity))) {
        canvas.SetBrush(Brush::Solid(Diluted(options.NightColour, opacity)));
        DrawShadowPolygon(canvas, r, sun);
    }

    // The moon's shade: the pattern's dark dots in the moon colour, its light ones leave the map as it is.
    OverheadPoint moon;
    const Brush shade = Brush::TwoColourPattern(ShadeBitmap());
    if (options.Moon) {
        moon = BodyOverheadPoint(universal, true);
        if (canvas.DrawingTarget() == Canvas::Target::Vector) {
            DrawShadeLayer(canvas, r, moon, shade, options.MoonColour);
        } else {
            canvas.SetTextColour(options.MoonColour);
            canvas.SetBkColour(Colours::White);
            canvas.SetBrush(shade);
            DrawShadowPolygon(canvas, r, moon);
        }
    }

    // The marks over everything.
    canvas.SetFont(MapFont(options.FontName, RoundEven(r.width() * 0.4 / 30)));
    canvas.SetBrush(Brush::Solid(options.NightColour));
    DrawClippedBodyMark(canvas, r, sun, QStringLiteral("Sun"));
    if (options.Moon) {
        canvas.SetBkColour(Colours::White);
        canvas.SetBrush(shade);
        DrawClippedBodyMark(canvas, r, moon, QStringLiteral("Moon"));
    }
    canvas.SetBrush(Brush::White());
    canvas.SetPen(Pen::Black());
    canvas.SetFont(Font::Stock(DEFAULT_GUI_FONT));

    if (options.Strip) DrawTimeStripIn(canvas, r, universal, strip);
}

void DrawMapPicture(Canvas& canvas, int width, const SYSTEMTIME& universal, TtimeZone& zones,
                    const std::shared_ptr<const ZoneMapPicture>& picture, const MapPictureOptions& options) {
    ViewContext context = CurrentViewContext(universal, &zones);
    context.HitTest = &WindowZoneHitTest();
    DrawMapPicture(canvas, width, context, picture, options);
}

void MapPictureView::Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const {
    const bool moved = rect.topLeft() != QPoint(0, 0);
    if (moved) {
        canvas.SaveDC();
        canvas.SetViewportOrg(canvas.ViewportOrg().x() + rect.left(), canvas.ViewportOrg().y() + rect.top());
    }
    DrawMapPicture(canvas, rect.width(), context, zoneMap, options);
    if (moved) canvas.RestoreDC(-1);
}
