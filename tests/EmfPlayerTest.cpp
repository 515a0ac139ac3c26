// EMF player: mapping, objects, state and clip of the records, the record filter with its pen-comment
// state, the caller's filter, the clip stack and the fitting rule, checked on a canvas that logs calls.
#include "graphics/EmfPlayer.h"
#include "EmfTestRecords.h"
#include "graphics/EmfRecords.h"
#include "graphics/PainterCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

using namespace emftest;

namespace {

// A canvas that writes each primitive, with its points in device units and the pen and brush in
// force, to a log.
class LogCanvas : public Canvas {
public:
    // Ten pixels to a millimetre (1000 pixels over 100 mm); the expected device points in the
    // tests below rely on this.
    QSize DevicePixels() const override { return QSize(1000, 1000); }
    QSizeF DeviceMillimetres() const override { return QSizeF(100, 100); }
    int FontPixelsPerInch() const override { return 96; }

    void FillPath() override { Log("FillPath"); }
    void StrokePath() override { Log("StrokePath"); }
    void StrokeAndFillPath() override { Log("StrokeAndFillPath"); }
    void LineTo(int x, int y) override { Log("LineTo", {QPoint(x, y)}); }
    void Polyline(const std::vector<QPoint>& p) override { Log("Polyline", p); }
    void PolylineTo(const std::vector<QPoint>& p) override { Log("PolylineTo", p); }
    void PolyBezier(const std::vector<QPoint>& p) override { Log("PolyBezier", p); }
    void PolyBezierTo(const std::vector<QPoint>& p) override { Log("PolyBezierTo", p); }
    void Polygon(const std::vector<QPoint>& p) override { Log("Polygon", p); }
    // Sub-polygons are flattened into one point list, and the count in the label keeps their
    // number visible, as in PolyPolygon2.
    void PolyPolygon(const std::vector<std::vector<QPoint>>& p) override {
        std::vector<QPoint> all;
        for (const auto& s : p) all.insert(all.end(), s.begin(), s.end());
        Log("PolyPolygon" + std::to_string(p.size()), all);
    }
    void PolyPolyline(const std::vector<std::vector<QPoint>>& p) override {
        std::vector<QPoint> all;
        for (const auto& s : p) all.insert(all.end(), s.begin(), s.end());
        Log("PolyPolyline" + std::to_string(p.size()), all);
    }
    void Rectangle(int l, int t, int r, int b) override { Log("Rectangle", {QPoint(l, t), QPoint(r, b)}); }
    void Ellipse(int l, int t, int r, int b) override { Log("Ellipse", {QPoint(l, t), QPoint(r, b)}); }
    void FillRect(int l, int t, int r, int b) override { Log("FillRect", {QPoint(l, t), QPoint(r, b)}); }
    void ExtTextOut(int x, int y, std::uint32_t, const QRect&, const QString& text,
                    const std::vector<int>&) override {
        // With the update-position bit set, the text is logged at the current position held in the
        // canvas state instead of at the point passed in.
        const QPoint at = (state.textAlign & TA_UPDATECP) ? state.position : QPoint(x, y);
        Log("Text[" + text.toStdString() + "] align " + std::to_string(state.textAlign), {at});
    }
    // Logs the source rectangle in bitmap pixels, then the destination's top-left and bottom-right
    // corners in device units.
    void StretchBitmap(const QRect& d, const QImage& image, const QRect& s, std::uint32_t) override {
        Log("Bitmap " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + " src " +
                std::to_string(s.x()) + "," + std::to_string(s.y()) + "," + std::to_string(s.width()) + "," +
                std::to_string(s.height()),
            {d.topLeft(), QPoint(RightEdge(d), BottomEdge(d))});
    }
    // Comments are logged as their bytes with no pen or brush, so a test can match the whole line.
    void Comment(const QByteArray& data) override { log.push_back("Comment " + data.toStdString()); }

    // Each point is mapped through the canvas's current transform to device units and rounded. The
    // pen is written as style/width/colour, with /ext for an extended pen, and colours are in
    // hexadecimal.
    void Log(const std::string& what, const std::vector<QPoint>& points = {}) {
        std::ostringstream s;
        s << what;
        for (const QPoint& p : points) {
            const QPointF d = ToDevice(QPointF(p));
            s << " (" << std::lround(d.x()) << "," << std::lround(d.y()) << ")";
        }
        const Pen& pen = state.pen;
        s << " pen " << static_cast<int>(pen.style) << "/" << pen.width << "/" << std::hex << pen.colour
          << std::dec << (pen.extended ? "/ext" : "") << " brush " << std::hex << state.brush.colour
          << std::dec;
        log.push_back(s.str());
    }

    // Every primitive in call order; tests compare whole lines or their prefixes.
    std::vector<std::string> log;
};

const QRect Full = RectFromEdges(0, 0, 1000, 1000);

// The log of a document played into a rectangle.
std::vector<std::string> Play(std::vector<EmfRecordBuffer> body, QRect rect = Full, bool clip = false,
                              const EmfRecordFilter& filter = {}) {
    // The header and end record are added around the body, so tests list only the records they
    // care about.
    body.insert(body.begin(), Header());
    body.push_back(Eof());
    const EmfDocument doc = Assemble(body);
    LogCanvas canvas;
    PlayEmf(canvas, doc, rect, clip, filter);
    return canvas.log;
}

// Puts the thread's player settings and pen-comment state back to defaults before and after each
// test, so one that sets ForcePenFilter, OverrideDC or ClipLimit cannot change the next.
struct PlayerSettingsGuard {
    PlayerSettingsGuard() { Reset(); }
    ~PlayerSettingsGuard() { Reset(); }
    static void Reset() {
        ForcePenFilter = false;
        OverrideDC = nullptr;
        ClipLimit.reset();
        ResetPlayerState();
    }
};

// In the default header's units this triangle spans the whole frame, so its corners land on
// corners of the playback rectangle.
const auto Triangle = Poly16(EMR_POLYGON16, {{0, 0}, {1000, 0}, {1000, 1000}});

} // namespace

TEST(EmfPlayer, MapsTheFrameOntoTheRectangle) {
    PlayerSettingsGuard guard;
    // The frame (100 x 100 mm on a device of ten pixels per millimetre) stretched into 500 x 250 at (100,
    // 50).
    const auto log = Play({Triangle}, RectFromEdges(100, 50, 600, 300));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Polygon (100,50) (600,50) (600,300) pen 0/0/0 brush ffffff");
}

TEST(EmfPlayer, FollowsTheDocumentsMappingRecords) {
    PlayerSettingsGuard guard;
    // After RESTOREDC -1 the first map mode is back, so (254,0) maps to (100,1000). Under the 0.1
    // mm mode, (100,-100) is 10 mm right and 10 mm down from the origin, which gives (100,1100).
    const auto log = Play({
        Simple(EMR_SETMAPMODE, {8}),
        Simple(EMR_SETWINDOWEXTEX, {2540, -2540}), // 0.1 mm units, y up from the bottom edge
        Simple(EMR_SETVIEWPORTEXTEX, {1000, 1000}),
        Simple(EMR_SETVIEWPORTORGEX, {0, 1000}),
        Poly16(EMR_POLYLINE16, {{0, 0}, {254, 254}}),
        Simple(EMR_SAVEDC, {}),
        Simple(EMR_SETMAPMODE, {1}),
        Poly16(EMR_POLYLINE16, {{10, 20}}),
        Simple(EMR_RESTOREDC, {-1}),
        Simple(EMR_RESTOREDC, {-5}), // beyond the document's saves: ignored
        Poly16(EMR_POLYLINE16, {{254, 0}}),
        Simple(EMR_SETMAPMODE, {2}), // 0.1 mm, y up, origin at the top
        Poly16(EMR_POLYLINE16, {{100, -100}}),
        Simple(EMR_SETMAPMODE, {1}),
        Rec(EMR_SETWORLDTRANSFORM).F32(2).F32(0).F32(0).F32(2).F32(5).F32(0).Done(),
        Poly16(EMR_POLYLINE16, {{10, 10}}),
        Rec(EMR_MODIFYWORLDTRANSFORM).F32(1).F32(0).F32(0).F32(1).F32(0).F32(100).U32(2).Done(), // left
        Poly16(EMR_POLYLINE16, {{10, 10}}),
        Rec(EMR_MODIFYWORLDTRANSFORM).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0).U32(4).Done(), // singular
        Poly16(EMR_POLYLINE16, {{10, 10}}),
        Rec(EMR_MODIFYWORLDTRANSFORM).Zeros(24).U32(1).Done(), // identity
        Poly16(EMR_POLYLINE16, {{10, 10}}),
    });
    // Traced: 254 window units at 1000 pixels per 2540 units give 100, and with the origin at
    // (0,1000) and a negative window y, (254,254) lands at (100,900). The world transform doubles
    // and shifts x by 5: (10,10) becomes (25,20), plus the origin's 1000. The left-multiplied
    // shift of 100 applies first: (10,110), doubled (20,220), then (25,1220). The singular matrix
    // changes nothing, and the identity record resets: (10,1010).
    const std::vector<std::string> expected = {
        "Polyline (0,1000) (100,900) pen 0/0/0 brush ffffff",
        "Polyline (10,1020) pen 0/0/0 brush ffffff", // the viewport origin stays
        "Polyline (100,1000) pen 0/0/0 brush ffffff",         "Polyline (100,1100) pen 0/0/0 brush ffffff",
        "Polyline (25,1020) pen 0/0/0 brush ffffff",          "Polyline (25,1220) pen 0/0/0 brush ffffff",
        "Polyline (25,1220) pen 0/0/0 brush ffffff",          "Polyline (10,1010) pen 0/0/0 brush ffffff",
    };
    EXPECT_EQ(log, expected);
}

TEST(EmfPlayer, KeepsTheObjectTable) {
    PlayerSettingsGuard guard;
    const auto log = Play({
        BrushSolid(1, 0x0000FF),
        PenRecord(2, 2, 7, 0x00FF00),
        Select(1),
        Select(2),
        Triangle,
        Simple(EMR_DELETEOBJECT, {1}),
        Select(EmfStockFlag | BLACK_BRUSH),
        Select(1), // deleted: nothing changes
        Select(EmfStockFlag | NULL_PEN),
        Select(99), // never created
        Simple(EMR_RECTANGLE, {0, 0, 100, 100}),
    });
    // The polygon uses pen object 2 (2/7/ff00) and brush object 1 (ff). After the delete and the
    // stock black brush, neither the deleted index nor the never-created 99 changes anything, and
    // the stock null pen logs as style 5, width 0.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Polygon (0,0) (1000,0) (1000,1000) pen 2/7/ff00 brush ff");
    EXPECT_EQ(log[1], "Rectangle (0,0) (100,100) pen 5/0/0 brush 0");
}

TEST(EmfPlayer, ConvertingFilterTurnsExtendedPensIntoSimpleOnesOutsideValidPenComments) {
    PlayerSettingsGuard guard;
    const std::vector<EmfRecordBuffer> body = {
        ExtPen(1, PS_GEOMETRIC | 1 | 0x200, 30, 0x0000FF),
        Select(1),
        Triangle,
        Comment("VALID PEN"),
        ExtPen(1, PS_GEOMETRIC | 1 | 0x200, 30, 0x0000FF),
        Select(1),
        Triangle,
        Comment("VALID PEN END"),
        ExtPen(1, PS_GEOMETRIC | 2, 40, 0x00FF00),
        Select(1),
        Triangle,
        Comment("VALID PEN\0\0\0"),          // the text ends at its terminator
        Comment("VALID PEN END but longer"), // longer than 13 bytes: never changes the state
        ExtPen(1, PS_GEOMETRIC | 3, 50, 0xFF0000),
        Select(1),
        Triangle,
    };
    // Keeps only the pen and brush part of each Polygon line.
    auto pens = [](const std::vector<std::string>& log) {
        std::vector<std::string> result;
        for (const std::string& line : log)
            if (line.rfind("Polygon", 0) == 0) result.push_back(line.substr(line.find(" pen ") + 5));
        return result;
    };
    // The plain filter plays every extended pen as it is.
    EXPECT_EQ(pens(Play(body)),
              (std::vector<std::string>{"1/30/ff/ext brush ffffff", "1/30/ff/ext brush ffffff",
                                        "2/40/ff00/ext brush ffffff", "3/50/ff0000/ext brush ffffff"}));
    // The plain replay never turns the pen-comment state on.
    EXPECT_FALSE(PenCommentState());
    ForcePenFilter = true;
    // Forced, the first and third pens lose /ext because they are outside a valid-pen span. The
    // second follows VALID PEN, and the fourth follows the terminated VALID PEN, because the
    // longer END comment is ignored.
    EXPECT_EQ(pens(Play(body)),
              (std::vector<std::string>{"1/30/ff brush ffffff", "1/30/ff/ext brush ffffff",
                                        "2/40/ff00 brush ffffff", "3/50/ff0000/ext brush ffffff"}));
    EXPECT_TRUE(PenCommentState()); // the state is process-wide and outlives the replay
}

TEST(EmfPlayer, SmallTextOutputWritesItsFirstCharacterAtTheCurrentPosition) {
    PlayerSettingsGuard guard;
    Rec small(EMR_SMALLTEXTOUT);
    // The record's own point is (5,5) and it holds three characters; the log shows only the first,
    // at the MOVETOEX position.
    small.I32(5).I32(5).U32(3).U32(0x100 | 0x200).U32(1).F32(0).F32(0).U8('X').U8('Y').U8('Z');
    const auto log = Play({Simple(EMR_SETTEXTALIGN, {TA_BASELINE}), Simple(EMR_MOVETOEX, {100, 200}),
                           small.Done(), TextW(7, 8, u"ok")});
    ASSERT_EQ(log.size(), 2u);
    // Align 25 is TA_BASELINE's 24 plus the update-position bit that LogCanvas checks. The text
    // that follows logs 24 again, so the bit applies only to the small text record.
    EXPECT_EQ(log[0], "Text[X] align 25 (100,200) pen 0/0/0 brush ffffff");
    EXPECT_EQ(log[1], "Text[ok] align 24 (7,8) pen 0/0/0 brush ffffff");
}

TEST(EmfPlayer, DropsRecordsWithoutDrawingAndUnknownOnes) {
    PlayerSettingsGuard guard;
    // Of the records before the triangle, only the plain comment reaches the canvas. The two
    // bare-numbered types, SETMETARGN and the comment starting with EMF+ produce no call.
    const auto log = Play({Rec(200).U32(1).Done(), Simple(EMR_SETMETARGN, {}), Rec(121).Zeros(8).Done(),
                           Comment(std::string("EMF+\x01\x40", 6)), Comment("note"), Triangle});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Comment note");
    EXPECT_EQ(log[1].rfind("Polygon", 0), 0u);
}

TEST(EmfPlayer, CallersFilterSkipsReplacesAndStops) {
    PlayerSettingsGuard guard;
    // The world map's recolouring: a naming comment sets the name, the next brush is replaced.
    std::string pending;
    const EmfRecordFilter recolour = [&](EmfPlayer& player, const EmfRecordView& record,
                                         EmfRecordBuffer& replacement) {
        // Every call checks that the record number is below the document's record count.
        EXPECT_LT(player.RecordNumber(), player.Document().RecordCount());
        // The comment's data becomes the pending name, and the comment itself is skipped.
        if (record.Type == EMR_GDICOMMENT) {
            const auto data = CommentData(record);
            pending.assign(data.begin(), data.end());
            return EmfFilterAction::Skip;
        }
        // Only the first brush after a name is recoloured. A copy of the record gets the new
        // colour at offset 16, as the logged ffff80 shows, and the name is then cleared.
        if (record.Type == EMR_CREATEBRUSHINDIRECT && !pending.empty()) {
            replacement = EmfRecordBuffer::CopyOf(record);
            replacement.PutU32(16, pending == "SEA" ? 0xFFFF80 : 0x808080);
            pending.clear();
            return EmfFilterAction::Replace;
        }
        // Stop ends the replay, so neither this rectangle nor the triangle after it is drawn.
        if (record.Type == EMR_RECTANGLE) return EmfFilterAction::Stop;
        return EmfFilterAction::Play;
    };
    const auto log =
        Play({Comment("SEA"), BrushSolid(1, 0x0000FF), Select(1), Triangle, BrushSolid(2, 0x00FF00),
              Select(2), Triangle, Simple(EMR_RECTANGLE, {0, 0, 1, 1}), Triangle},
             Full, false, recolour);
    // Two triangles: the first with the replaced brush, the second with brush 2 as recorded,
    // because the name was used up.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("brush ffff80"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("brush ff00"), std::string::npos) << log[1];

    // The tide view's outline: polygons drawn as open lines on the filter's own pen, the rest skipped.
    const EmfRecordFilter outline = [](EmfPlayer& player, const EmfRecordView& record, EmfRecordBuffer&) {
        EmfPolyData poly;
        // The decoded points are in the document's logical units; drawing them through Target
        // still maps them, so the triangle fills the 500-pixel rectangle.
        if (record.Type == EMR_POLYGON16 && DecodePoly(record, poly, nullptr)) {
            std::vector<QPoint> points;
            for (const EmfPointL& p : poly.Points) points.emplace_back(p.X, p.Y);
            player.Target().SetPen(Pen::Black());
            player.Target().Polyline(points);
        }
        // Every record is skipped, brush creation included, so the log keeps the default white
        // brush.
        return EmfFilterAction::Skip;
    };
    const auto lines =
        Play({BrushSolid(1, 0x0000FF), Select(1), Triangle}, RectFromEdges(0, 0, 500, 500), false, outline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Polyline (0,0) (500,0) (500,500) pen 0/0/0 brush ffffff");
}

TEST(EmfPlayer, ClipStackPushesAndPops) {
    PlayerSettingsGuard guard;
    LogCanvas canvas;
    // The bounding box of the canvas's clip path stands for the current clip.
    auto clipRect = [&] { return canvas.ClipPath().boundingRect().toRect(); };
    PushClip(canvas, QRect(10, 10, 100, 100));
    // The second push makes the inner rectangle the clip, while the stack keeps both.
    PushClip(canvas, QRect(20, 20, 10, 10));
    EXPECT_EQ(ClipStack().size(), 2u);
    EXPECT_EQ(clipRect(), QRect(20, 20, 10, 10));
    PopClip(canvas);
    EXPECT_EQ(clipRect(), QRect(10, 10, 100, 100));
    PopClip(canvas);
    EXPECT_TRUE(ClipStack().empty());
    EXPECT_EQ(clipRect(), QRect(0, 0, 32000, 32000)); // cleared, not removed
    // With a limit, pushed rectangles are cut to it and clearing goes back to it.
    ClipLimit = QRect(0, 0, 50, 50);
    PushClip(canvas, QRect(10, 10, 100, 100));
    // (10,10,100,100) cut to (0,0,50,50) leaves 40 by 40 at (10,10).
    EXPECT_EQ(clipRect(), QRect(10, 10, 40, 40));
    PopClip(canvas);
    EXPECT_EQ(clipRect(), QRect(0, 0, 50, 50));
}

// Pictures are drawn on several threads at once (time-lapse frames): a thread's clip stack and settings
// are its own, so one thread's replay never pushes onto or cuts another's clips.
TEST(EmfPlayer, EachThreadHasItsOwnClipStackAndSettings) {
    PlayerSettingsGuard guard;
    LogCanvas canvas;
    // These settings and the push are made on this thread before the other thread starts.
    ClipLimit = QRect(0, 0, 50, 50);
    ForcePenFilter = true;
    PushClip(canvas, QRect(10, 10, 100, 100));
    std::size_t otherDepth = 99;
    bool otherLimited = true, otherForced = true;
    // The other thread starts from defaults: no limit, no forced filter and an empty stack of its
    // own.
    std::thread other([&] {
        LogCanvas otherCanvas;
        PushClip(otherCanvas, QRect(1, 1, 5, 5));
        PushClip(otherCanvas, QRect(2, 2, 5, 5));
        otherDepth = ClipStack().size();
        otherLimited = ClipLimit.has_value();
        otherForced = ForcePenFilter;
    });
    other.join();
    EXPECT_EQ(otherDepth, 2u);
    EXPECT_FALSE(otherLimited);
    EXPECT_FALSE(otherForced);
    // The other thread's two pushes leave this thread's single clip untouched.
    ASSERT_EQ(ClipStack().size(), 1u);
    EXPECT_EQ(ClipStack().back(), QRect(10, 10, 100, 100));
}

TEST(EmfPlayer, ClippedReplayStaysInsideItsRectangle) {
    PlayerSettingsGuard guard;
    LogCanvas canvas;
    // The region, copied in with mode 5, spans -5000 to 5000, far beyond the playback rectangle.
    const EmfDocument doc = Assemble({Header(),
                                      Rec(EMR_EXTSELECTCLIPRGN)
                                          .U32(48)
                                          .U32(5) // copy: a region far larger than the picture
                                          .U32(32)
                                          .U32(1)
                                          .U32(1)
                                          .U32(16)
                                          .Rect(-5000, -5000, 5000, 5000)
                                          .Rect(-5000, -5000, 5000, 5000)
                                          .Done(),
                                      Triangle, Eof()});
    QRectF clipDuringReplay;
    PlayEmf(canvas, doc, RectFromEdges(100, 100, 300, 300), true,
            [&](EmfPlayer& player, const EmfRecordView& record, EmfRecordBuffer&) {
                if (record.Type == EMR_POLYGON16)
                    clipDuringReplay = player.Target().ClipPath().boundingRect();
                return EmfFilterAction::Play;
            });
    // The document's clip is cut to the rectangle the picture is played into.
    EXPECT_EQ(clipDuringReplay, QRectF(100, 100, 200, 200));
    // After the replay the stack is empty, no saves are left, the map mode is back to Text and the
    // world transform is identity.
    EXPECT_TRUE(ClipStack().empty());
    EXPECT_EQ(canvas.SaveDepth(), 0);
    EXPECT_EQ(canvas.CurrentMapMode(), MapMode::Text);
    EXPECT_TRUE(canvas.WorldTransform().isIdentity());
}

TEST(EmfPlayer, ReplayGivesTheCanvasItsStateBack) {
    PlayerSettingsGuard guard;
    LogCanvas canvas;
    canvas.SetMapMode(MapMode::Anisotropic);
    canvas.SetWindowExt(2540, -2540);
    canvas.SetViewportExt(960, 960);
    canvas.SetBrush(Brush::Solid(0x123456));
    // The caller's mapping, brush and single save; the replay must leave all of them as they were.
    canvas.SaveDC();
    const EmfDocument doc =
        Assemble({Header(), Simple(EMR_SAVEDC, {}), Simple(EMR_SAVEDC, {}), BrushSolid(1, 0xFF), Select(1),
                  Simple(EMR_RESTOREDC, {1}), Simple(EMR_RESTOREDC, {-3}), Eof()});
    // The document saves twice, restores to 1 and then asks for -3, yet afterwards the caller's
    // save depth, brush, map mode and window extent are as before.
    PlayEmf(canvas, doc, RectFromEdges(0, 0, 2540, -2540), false);
    EXPECT_EQ(canvas.SaveDepth(), 1);
    EXPECT_EQ(canvas.CurrentBrush().colour, 0x123456);
    EXPECT_EQ(canvas.CurrentMapMode(), MapMode::Anisotropic);
    EXPECT_EQ(canvas.WindowExt(), QSize(2540, -2540));
}

// A file of many thousand saves holds no more than ten thousand states; the replay still ends where it began.
TEST(EmfPlayer, SavesDeeperThanTenThousandAreIgnored) {
    PlayerSettingsGuard guard;
    struct DepthCanvas : LogCanvas {
        int deepest = 0;
        // Records the deepest save level the canvas reaches, passing each save through to the
        // logging canvas.
        int SaveDC() override {
            deepest = std::max(deepest, LogCanvas::SaveDC());
            return deepest;
        }
    } canvas;
    // 30000 saves and a single restore: the depth must be capped, and every save the replay makes
    // must still be unwound.
    std::vector<EmfRecordBuffer> body(30000, Simple(EMR_SAVEDC, {}));
    body.insert(body.begin(), Header());
    body.push_back(Simple(EMR_RESTOREDC, {-1}));
    body.push_back(Eof());
    PlayEmf(canvas, Assemble(body), Full, false);
    EXPECT_GE(canvas.deepest, 10000);
    EXPECT_LE(canvas.deepest, 10002); // the player's own save of the caller's state besides
    // The canvas had no save before the replay, so every save is undone.
    EXPECT_EQ(canvas.SaveDepth(), 0);
}

TEST(EmfPlayer, RectangleInTheTargetsLogicalUnits) {
    PlayerSettingsGuard guard;
    LogCanvas canvas;
    canvas.SetMapMode(MapMode::Anisotropic);
    canvas.SetWindowExt(10, 10);
    canvas.SetViewportExt(20, 20); // two device pixels to a unit
    const EmfDocument doc = Assemble({Header(), Triangle, Eof()});
    // The rectangle (10,10)-(60,60) is in the canvas's own units, which is device
    // (20,20)-(120,120), where the triangle's corners land.
    PlayEmf(canvas, doc, RectFromEdges(10, 10, 60, 60), false);
    ASSERT_EQ(canvas.log.size(), 1u);
    EXPECT_EQ(canvas.log[0], "Polygon (20,20) (120,20) (120,120) pen 0/0/0 brush ffffff");
}

TEST(EmfPlayer, EmptyRectangleDrawsNothing) {
    PlayerSettingsGuard guard;
    // A zero-width and a zero-height rectangle both give no calls, and although clipping is asked
    // for, no clip is left pushed.
    EXPECT_TRUE(Play({Triangle}, RectFromEdges(10, 10, 10, 300), true).empty());
    EXPECT_TRUE(Play({Triangle}, RectFromEdges(10, 10, 300, 10), true).empty());
    EXPECT_TRUE(ClipStack().empty());
}

TEST(EmfPlayer, PlaysShapesTextAndBitmaps) {
    PlayerSettingsGuard guard;
    const auto log = Play({
        PolyPoly16(EMR_POLYPOLYGON16, {{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 20}, {30, 30}}}),
        Poly32(EMR_POLYBEZIER, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}),
        Simple(EMR_ELLIPSE, {0, 0, 40, 20}),
        Simple(EMR_ROUNDRECT, {0, 0, 40, 20, 0, 0}),
        Simple(EMR_PIE, {0, 0, 100, 100, 100, 50, 50, 0}),
        FontRecord(3, -40, u"Liberation Sans"),
        Select(3),
        TextW(5, 6, u"Ab"),
        StretchDib24(10, 20, 30, 40, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}),
        Simple(EMR_BEGINPATH, {}),
        Simple(EMR_MOVETOEX, {0, 0}),
        Simple(EMR_LINETO, {5, 5}),
        Simple(EMR_ENDPATH, {}),
        Rec(EMR_STROKEANDFILLPATH).Rect(0, 0, 0, 0).Done(),
    });
    // Fourteen records give nine calls: the font, the select, the path bracket and the move add no
    // line.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[0].rfind("PolyPolygon2 (0,0) (10,0) (10,10) (20,20)", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("PolyBezier (0,0) (1,1) (2,2) (3,3)", 0), 0u) << log[1];
    EXPECT_EQ(log[2].rfind("Ellipse (0,0) (40,20)", 0), 0u) << log[2];
    // The round rectangle's corner size is zero here.
    EXPECT_EQ(log[3].rfind("Rectangle (0,0) (40,20)", 0), 0u) << log[3]; // no corner: a rectangle
    // A quarter pie from (100, 50) counter-clockwise to (50, 0): centre, then the arc.
    EXPECT_EQ(log[4].rfind("Polygon (50,50) (100,50)", 0), 0u) << log[4];
    EXPECT_NE(log[4].find("(50,0) pen"), std::string::npos) << log[4];
    EXPECT_EQ(log[5].rfind("Text[Ab] align 0 (5,6)", 0), 0u) << log[5];
    // The 2x2 bitmap is stretched to 30 by 40 at (10,20), so its far corner is (40,60).
    EXPECT_EQ(log[6].rfind("Bitmap 2x2 src 0,0,2,2 (10,20) (40,60)", 0), 0u) << log[6];
    EXPECT_EQ(log[7].rfind("LineTo (5,5)", 0), 0u) << log[7];
    EXPECT_EQ(log[8].rfind("StrokeAndFillPath", 0), 0u) << log[8];
}

TEST(EmfPlayer, FitRectKeepsTheProportionsCentred) {
    // The width is 400 × 210/297, about 282.8, centred from 58.6 to 341.4, which rounds to 59 and
    // 341.
    EXPECT_EQ(FitRect(210.0 / 297.0, RectFromEdges(0, 0, 400, 400)), RectFromEdges(59, 0, 341, 400));
    // Aspect 2 gives a 400 by 200 box, centred vertically from 100 to 300.
    EXPECT_EQ(FitRect(2.0, RectFromEdges(0, 0, 400, 400)), RectFromEdges(0, 100, 400, 300));
    const EmfDocument doc = Assemble({Header({0, 0, 21000, 29700}), Eof()});
    // The aspect comes from the header's frame, 21000 by 29700.
    EXPECT_DOUBLE_EQ(EmfAspect(doc), 210.0 / 297.0);
    LogCanvas canvas;
    // PlayEmfFitted returns the rectangle it played into, which equals FitRect applied to the
    // document's aspect.
    EXPECT_EQ(PlayEmfFitted(canvas, doc, RectFromEdges(0, 0, 400, 400)), RectFromEdges(59, 0, 341, 400));
}

// Inputs the fuzzer found: text stretched thousands of times wider than high, and advances that add
// up past the integer range, drawn for real on an image.
TEST(EmfPlayer, SurvivesTextOutOfAllProportion) {
    PlayerSettingsGuard guard;
    Rec wide(EMR_EXTTEXTOUTW);
    wide.Rect(0, 0, 0, 0).U32(1).F32(0).F32(0).I32(10).I32(10).U32(2).U32(76).U32(0).Rect(0, 0, 0, 0).U32(80);
    // The two advances, 1879050229 and 1937011567, add up to 3816061796, past the int maximum of
    // 2147483647.
    wide.Utf16(u"ab").I32(1879050229).I32(1937011567);
    const EmfDocument doc =
        Assemble({Header(), Simple(EMR_SETMAPMODE, {8}), Simple(EMR_SETWINDOWEXTEX, {2540, 9505260}),
                  Simple(EMR_SETVIEWPORTEXTEX, {96, 96}), FontRecord(1, -1200, u"Liberation Sans"), Select(1),
                  TextW(11901, 6901, u"Vantor"), Simple(EMR_SETMAPMODE, {1}),
                  Simple(EMR_SETTEXTALIGN, {TA_UPDATECP}), wide.Done(), Eof()});
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        PlayEmf(canvas, doc, RectFromEdges(0, 0, 48, 32), true);
    }
    // The test passes by getting here: drawing these records on a real image must finish without
    // crashing.
    SUCCEED();
}

TEST(EmfPlayer, OverrideDCReceivesTheRecords) {
    PlayerSettingsGuard guard;
    LogCanvas target, other;
    // With OverrideDC set, primitives go to the other canvas, still mapped into the given
    // rectangle.
    OverrideDC = &other;
    const EmfDocument doc = Assemble({Header(), Triangle, Eof()});
    PlayEmf(target, doc, RectFromEdges(0, 0, 500, 500), true);
    EXPECT_TRUE(target.log.empty());
    ASSERT_EQ(other.log.size(), 1u);
    EXPECT_EQ(other.log[0], "Polygon (0,0) (500,0) (500,500) pen 0/0/0 brush ffffff");
    // The target gets no clip, even though clipping was asked for.
    EXPECT_FALSE(target.IsClipped());
}

TEST(EmfPlayer, ClipLimitBoundsTheReplay) {
    PlayerSettingsGuard guard;
    LogCanvas canvas;
    ClipLimit = QRect(0, 0, 200, 200);
    const EmfDocument doc = Assemble({Header(), Triangle, Eof()});
    QRectF during;
    PlayEmf(canvas, doc, RectFromEdges(100, 100, 400, 400), true,
            [&](EmfPlayer& player, const EmfRecordView&, EmfRecordBuffer&) {
                during = player.Target().ClipPath().boundingRect();
                return EmfFilterAction::Play;
            });
    // The rectangle (100,100)-(400,400) cut to the limit (0,0,200,200) leaves 100 by 100 at
    // (100,100).
    EXPECT_EQ(during, QRectF(100, 100, 100, 100));
    EXPECT_EQ(canvas.ClipPath().boundingRect(), QRectF(0, 0, 200, 200)); // cleared to the limit afterwards
}

TEST(EmfPlayer, FillsRegionsWithBrushesOnly) {
    PlayerSettingsGuard guard;
    auto fill = [](std::uint32_t index) {
        // A region fill naming the object by index, with a region of one rectangle from (0,0) to
        // (9,9).
        return Rec(EMR_FILLRGN)
            .Rect(0, 0, 0, 0)
            .U32(48)
            .U32(index)
            .U32(32)
            .U32(1)
            .U32(1)
            .U32(16)
            .Rect(0, 0, 9, 9)
            .Rect(0, 0, 9, 9)
            .Done();
    };
    const auto log = Play({BrushSolid(1, 0xFF), PenRecord(2, 0, 1, 0xFF00), fill(1), fill(2),
                           fill(EmfStockFlag | BLACK_PEN), fill(EmfStockFlag | GRAY_BRUSH), Triangle});
    // Only brushes fill: object 1 and the stock gray brush draw, while the pen object 2 and the
    // stock black pen give no call.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "FillRect (0,0) (9,9) pen 0/0/0 brush ff");
    EXPECT_EQ(log[1], "FillRect (0,0) (9,9) pen 0/0/0 brush 808080");
    EXPECT_EQ(log[2], "Polygon (0,0) (1000,0) (1000,1000) pen 0/0/0 brush ffffff"); // the brush comes back
}
