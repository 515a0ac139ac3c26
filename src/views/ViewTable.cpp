// The table of views: every picture the program can render by name (the render command, export, print).
#include "views/ViewTable.h"

#include "views/ClockFace.h"
#include "views/MapPicture.h"
#include "views/SunMoon.h"
#include "views/TitleStrip.h"
#include "views/ZoneMap.h"

#include "graphics/MetafileRecorder.h"
#include "settings/Setup.h"

#include <cstdio>

namespace {

std::shared_ptr<const ViewPicture> MakeWorldMap(const std::set<std::string>& switches, std::string& error) {
    MapPictureOptions options;
    options.Shadows = !switches.count("--no-shadows");
    options.Moon = options.Shadows && !switches.count("--no-moon");
    options.Strip = !switches.count("--no-strip");
    options.WhiteSea = switches.count("--white-sea") > 0;
    auto zoneMap = std::make_shared<ZoneMapPicture>();
    if (!zoneMap->LoadFromFile(DefaultZoneMapFile(), error)) return nullptr;
    return std::make_shared<MapPictureView>(std::move(zoneMap), options);
}

// The title strip of the holder's place and instant, with its numbers.
class TitleView : public NumberedPicture {
public:
    TitleView(TitleValues values, QSize proportions) : picture(std::move(values), proportions) {}
    QSize SizeFor(int width) const override { return picture.SizeFor(width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        picture.Draw(canvas, rect, context);
    }
    QString Title() const override { return picture.Title(); }
    std::string Json(QSize size) const override {
        Temf recorder;
        return TitleJson(RecordTitle(recorder, picture.Values(), size));
    }

private:
    TitlePicture picture;
};

// The sun and moon panel of the holder's place and instant, with its numbers.
class SunMoonView : public NumberedPicture {
public:
    SunMoonView(SunMoonValues values, QSize proportions) : picture(std::move(values), proportions) {}
    QSize SizeFor(int width) const override { return picture.SizeFor(width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        picture.Draw(canvas, rect, context);
    }
    QString Title() const override { return picture.Title(); }
    std::string Json(QSize size) const override {
        Temf recorder;
        return SunMoonJson(picture.Values(), RecordSunMoon(recorder, picture.Values(), size));
    }

private:
    SunMoonPicture picture;
};

// The holder's sun and moon; the limb angle and the lit percentage as asked, else as the clock face's moon
// picture finds them.
SunMoonValues RequestedSunMoon(Tsetup& holder, const PanelRequest& request) {
    SunMoonValues values = SunMoonValuesOf(holder, request.Screen);
    values.LimbAngle = request.LimbAngle.value_or(
        LimbAngleOf(values.SunAltitude, values.SunAzimuth, values.MoonAltitude, values.MoonAzimuth));
    if (request.Illumination) values.MoonIllumination = *request.Illumination;
    return values;
}

// The clock face of the holder's place and instant, with its numbers; the dial stays in memory.
class ClockView : public NumberedPicture {
public:
    explicit ClockView(ClockValues values) : picture(std::move(values)) {}
    QSize SizeFor(int width) const override { return picture.SizeFor(width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        picture.Draw(canvas, rect, context);
    }
    QString Title() const override { return picture.Title(); }
    std::string Json(QSize size) const override { return picture.Json(size); }

private:
    ClockPicture picture;
};

// The moon's phase picture, with its shadow's corners.
class MoonView : public NumberedPicture {
public:
    MoonView(double limbAngle, double illumination) : picture(limbAngle, illumination) {}
    QSize SizeFor(int width) const override { return picture.SizeFor(width); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        picture.Draw(canvas, rect, context);
    }
    QString Title() const override { return picture.Title(); }
    std::string Json(QSize) const override { return picture.Json(); }

private:
    MoonPhasePicture picture;
};

ClockValues RequestedClock(Tsetup& holder, const PanelRequest& request) {
    const SunMoonValues sky = RequestedSunMoon(holder, request);
    ClockValues values = ClockValuesOf(holder, *holder.Zones, request.Screen);
    values.LimbAngle = sky.LimbAngle;
    values.Illumination = sky.MoonIllumination;
    return values;
}

// The whole bottom panel: the clock face (square), the title strip and the sun and moon panel at its
// natural width, side by side.
class BottomView : public NumberedPicture {
public:
    BottomView(TitleValues title, SunMoonValues sky, ClockValues clock)
        : title(std::move(title), QSize(1, 1)), sky(std::move(sky), QSize(1, 1)), clock(std::move(clock)) {}
    QSize SizeFor(int width) const override { return QSize(width, int(std::lround(width * 250.0 / 1200))); }
    QString Title() const override { return QStringLiteral("Bottom panel"); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext& context) const override {
        const Parts parts = Divide(rect);
        if (!parts.clock.isEmpty()) clock.Draw(canvas, parts.clock, context);
        if (!parts.title.isEmpty()) title.Draw(canvas, parts.title, context);
        if (!parts.sky.isEmpty()) sky.Draw(canvas, parts.sky, context);
    }
    std::string Json(QSize size) const override {
        const Parts parts = Divide(QRect(QPoint(0, 0), size));
        const auto box = [](const QRect& r) {
            char text[64];
            std::snprintf(text, sizeof text, "[%d,%d,%d,%d]", r.left(), r.top(), r.width(), r.height());
            return std::string(text);
        };
        Temf recorder;
        return "{\n\"clock_box\": " + box(parts.clock) + ",\n\"title_box\": " + box(parts.title) +
               ",\n\"sunmoon_box\": " + box(parts.sky) + ",\n\"clock\": " + clock.Json(parts.clock.size()) +
               ",\"title\": " + TitleJson(RecordTitle(recorder, title.Values(), parts.title.size())) +
               ",\"sunmoon\": " +
               SunMoonJson(sky.Values(), RecordSunMoon(recorder, sky.Values(), parts.sky.size())) + "}\n";
    }

private:
    struct Parts {
        QRect clock, title, sky;
    };
    Parts Divide(const QRect& r) const {
        const int h = r.height();
        const int side = std::min(h, r.width());
        const int panel =
            std::min(SunMoonNaturalWidth(h, sky.Values().Screen), std::max(0, r.width() - side));
        return {QRect(r.left(), r.top(), side, h),
                QRect(r.left() + side, r.top(), r.width() - side - panel, h),
                QRect(r.left() + r.width() - panel, r.top(), panel, h)};
    }

    TitlePicture title;
    SunMoonPicture sky;
    ClockPicture clock;
};

} // namespace

const std::vector<ViewEntry>& ViewTable() {
    static const std::vector<ViewEntry> table = {
        {"map",
         "the world map: zones by local hour, night, the moon's shade, the hour strip",
         1920,
         {{"--no-shadows", "without night, the moon's shade and the marks"},
          {"--no-moon", "without the moon's shade and mark"},
          {"--no-strip", "without the hour strip"},
          {"--white-sea", "the sea white"}},
         MakeWorldMap,
         nullptr,
         {}},
        {"title",
         "the title strip: the place, its time and date, its coordinates, rise and set times, the maker line",
         1000,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             return std::make_shared<TitleView>(TitleValuesOf(holder, request.Screen), QSize(1000, 250));
         },
         QSize(1000, 250)},
        {"sunmoon",
         "the sun and moon panel: both bodies as through a telescope, the sky, the grid, the earth's shadow",
         650,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             return std::make_shared<SunMoonView>(RequestedSunMoon(holder, request), QSize(650, 300));
         },
         QSize(650, 300)},
        {"clock",
         "the clock face: the dial, the moon's phase, the hands and the state's name through the arch",
         300,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             return std::make_shared<ClockView>(RequestedClock(holder, request));
         },
         QSize(300, 300)},
        {"moon",
         "the moon's phase as the clock face shows it",
         200,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             const SunMoonValues sky = RequestedSunMoon(holder, request);
             return std::make_shared<MoonView>(sky.LimbAngle, sky.MoonIllumination);
         },
         QSize(200, 200)},
        {"bottom",
         "the whole bottom panel: the clock face, the title strip and the sun and moon panel side by side",
         1200,
         {},
         nullptr,
         [](Tsetup& holder, const PanelRequest& request,
            std::string&) -> std::shared_ptr<const NumberedPicture> {
             // The moon picture first: it sets the limb angle the panel shows.
             ClockValues clock = RequestedClock(holder, request);
             SunMoonValues sky = RequestedSunMoon(holder, request);
             return std::make_shared<BottomView>(TitleValuesOf(holder, request.Screen), std::move(sky),
                                                 std::move(clock));
         },
         QSize(1200, 250)},
    };
    return table;
}

const ViewEntry* FindView(const std::string& name) {
    for (const ViewEntry& entry : ViewTable())
        if (entry.Name == name) return &entry;
    return nullptr;
}
