// DrawCircleSafe: the canvas's ellipse below the coordinate limit, a polygon from it on.
#include "graphics/DrawHelpers.h"
#include "graphics/EmfCanvas.h"
#include "graphics/EmfDecode.h"
#include "graphics/EmfDocument.h"

#include <gtest/gtest.h>

namespace {

// The records DrawCircleSafe leaves on a recording canvas.
EmfDocument Recorded(int left, int top, int right, int bottom) {
    EmfCanvas canvas;
    DrawCircleSafe(canvas, left, top, right, bottom);
    const QByteArray bytes = canvas.Finish();
    EmfDocument doc;
    std::string error;
    EXPECT_TRUE(doc.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "circle", error));
    return doc;
}

} // namespace

TEST(CanvasCircle, EllipseUpToTheLimitPolygonBeyond) {
    struct Case {
        int left, top, right, bottom;
        std::uint32_t type;
    };
    const Case cases[] = {
        {0, 0, 100, 100, EMR_ELLIPSE},
        {10000, 10000, 2499, 2500, EMR_ELLIPSE},   // sum 24999
        {10000, 10000, 2500, 2500, EMR_POLYGON16}, // sum 25000
        {-12500, -12500, 0, 1, EMR_POLYGON16},
    };
    for (const Case& c : cases) {
        const EmfDocument doc = Recorded(c.left, c.top, c.right, c.bottom);
        ASSERT_EQ(doc.RecordCount(), 3u);
        EXPECT_EQ(doc.Record(1).Type, c.type) << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }
}

TEST(CanvasCircle, PolygonPointsRoundTheCentre) {
    // r = 15: n = round(10) = 10, eleven points, the first straight below the centre (sin 0, cos 0).
    const std::vector<QPoint> p = CirclePolygon(20000, 20000, 20030, 20030);
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p[0], QPoint(20015, 20030));
    EXPECT_EQ(p[10], p[0]);
    EXPECT_EQ(p[5], QPoint(20015, 20000)); // half way round: above the centre
    // Small circles still get eight sides.
    EXPECT_EQ(CirclePolygon(30000, 0, 30004, 4).size(), 9u);
    EXPECT_EQ(CirclePolygon(30000, 0, 30037, 37).size(), 13u); // r = 18.5: n = round(12.33) = 12
}
