// Zone-map pictures built in the tests: named areas in the logical space 3600 x 1800, written by EmfCanvas.
#pragma once

#include "TestSupport.h"
#include "astro/Calendar.h"
#include "graphics/EmfCanvas.h"
#include "views/WorldMap.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zonemap_test {

inline QRgb ToRgb(Colour c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// ---- zone-map fixtures: areas in the logical space 3600 x 1800 -------------------------------------------

inline QByteArray NamingComment(const std::string& name, int countShortBy = 0) {
    QByteArray data("zonename");
    const int n = 1 + int(name.size()) - countShortBy;
    data.append(char(n & 0xFF)).append(char(n >> 8));
    data.append(char(name.size())).append(name.data(), qsizetype(name.size()));
    return data;
}

class ZoneMapBuilder {
public:
    ZoneMapBuilder() : canvas(Device(), RectFromEdges(0, 0, 95250, 47625)) { canvas.SetPen(Pen::Null()); }

    static EmfReferenceDevice Device() {
        EmfReferenceDevice device;
        device.pixels = QSize(3600, 1800);
        device.millimetres = QSizeF(952.5, 476.25);
        device.fontPixelsPerInch = 96;
        return device;
    }
    ZoneMapBuilder& Name(const std::string& name) {
        canvas.Comment(NamingComment(name));
        return *this;
    }
    ZoneMapBuilder& Brush(Colour colour) {
        canvas.SetBrush(Brush::Solid(colour));
        return *this;
    }
    ZoneMapBuilder& Polygon(const std::vector<QPoint>& points) {
        canvas.Polygon(points);
        return *this;
    }
    ZoneMapBuilder& Rect(int left, int top, int right, int bottom, int extraPoints = 0) {
        std::vector<QPoint> points{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (int i = 0; i < extraPoints; ++i)
            points.emplace_back(left, bottom - (i + 1) * (bottom - top) / 8);
        return Polygon(points);
    }
    std::shared_ptr<ZoneMapPicture> Picture() {
        const QByteArray bytes = canvas.Finish();
        auto picture = std::make_shared<ZoneMapPicture>();
        std::string error;
        EXPECT_TRUE(
            picture->LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "fixture", error))
            << error;
        return picture;
    }

    EmfCanvas canvas;
};

// The logical point of a map point (degrees): ten units to a degree, from the top-left corner.
inline QPoint Logical(double longitude, double latitude) {
    return QPoint(int((longitude + 180) * 10), int((90 - latitude) * 10));
}

// A small world: the sea, the United Kingdom's zone round Greenwich, Japan's zone, Antarctica, and the sea
// again over everything else (so that it is found where no land is).
inline QByteArray SmallWorld() {
    ZoneMapBuilder builder;
    builder.Name("SEA").Brush(Rgb(192, 255, 255)).Rect(0, 0, 3600, 1800);
    const QPoint uk0 = Logical(-10, 65), uk1 = Logical(10, 35);
    builder.Name("UK").Brush(Rgb(1, 1, 1)).Rect(uk0.x(), uk0.y(), uk1.x(), uk1.y(), 2);
    const QPoint jp0 = Logical(125, 45), jp1 = Logical(150, 25);
    builder.Name("JPN").Brush(Rgb(2, 2, 2)).Rect(jp0.x(), jp0.y(), jp1.x(), jp1.y(), 2);
    builder.Name("ANT").Brush(Rgb(255, 255, 255)).Rect(0, Logical(0, -65).y(), 3600, 1800, 2);
    builder.Name("SEA").Brush(Rgb(192, 255, 254)).Rect(0, 0, 3600, 1800, 2);
    return builder.canvas.Finish();
}

} // namespace zonemap_test
