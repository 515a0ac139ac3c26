// EmfCanvas: the records it writes, read back through the checked EMF reader.
#include "graphics/EmfCanvas.h"
#include "graphics/EmfDecode.h"
#include "graphics/EmfDocument.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A reference device of 1000 by 800 pixels over 250 by 200 mm, exactly four pixels per millimetre,
// so the sizes in the header can be checked as plain numbers.
EmfReferenceDevice TestDevice() {
    EmfReferenceDevice d;
    d.pixels = QSize(1000, 800);
    d.millimetres = QSizeF(250, 200); // four pixels to the millimetre
    d.fontPixelsPerInch = 96;
    return d;
}

// Loads the canvas output with the checked reader. A load error fails the test with its text, but
// the document is still returned so the later checks report too.
EmfDocument Read(const QByteArray& bytes) {
    EmfDocument doc;
    std::string error;
    EXPECT_TRUE(doc.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "recording", error))
        << error;
    return doc;
}

// Lists the record types in file order, including the header and the end record.
std::vector<std::uint32_t> Types(const EmfDocument& doc) {
    std::vector<std::uint32_t> types;
    for (std::size_t i = 0; i < doc.RecordCount(); ++i) types.push_back(doc.Record(i).Type);
    return types;
}

} // namespace

TEST(CanvasEmf, HeaderCarriesFrameDeviceAndDescription) {
    // The frame is given in hundredths of a millimetre, 210 by 297 mm here. The description is the
    // two names in UTF-16, each ended by a zero, with one more zero after them.
    EmfCanvas canvas(TestDevice(), RectFromEdges(0, 0, 21000, 29700), EmfDescription("Qor", "page"));
    canvas.Rectangle(10, 20, 110, 220);
    const EmfDocument doc = Read(canvas.Finish());
    const EmfHeader& h = doc.Header();
    EXPECT_EQ(h.Frame.Left, 0);
    EXPECT_EQ(h.Frame.Right, 21000);
    EXPECT_EQ(h.Frame.Bottom, 29700);
    EXPECT_EQ(h.DevicePixels.Cx, 1000);
    EXPECT_EQ(h.DeviceMillimetres.Cy, 200);
    EXPECT_EQ(h.Description, std::u16string(u"Qor\0page\0\0", 10));
    // The header's own record count and byte size must match what the reader found.
    EXPECT_EQ(h.Records, doc.RecordCount());
    EXPECT_EQ(h.Bytes, doc.Bytes().size());
    // Bounds are inclusive, so the rectangle from (10, 20) to (110, 220) is recorded as reaching
    // (109, 219).
    EXPECT_EQ(h.Bounds.Left, 10);
    EXPECT_EQ(h.Bounds.Top, 20);
    EXPECT_EQ(h.Bounds.Right, 109);
    EXPECT_EQ(h.Bounds.Bottom, 219);
}

// Objects: created once per change, stock objects selected by number, a replaced object deleted only
// when no saved state still selects it.
TEST(CanvasEmf, ObjectsAreCreatedSelectedAndDeleted) {
    EmfCanvas canvas(TestDevice());
    canvas.SetBrush(Brush::Solid(0x0000FF));
    canvas.SetBrush(Brush::Solid(0x0000FF)); // unchanged: nothing written
    canvas.SaveDC();
    canvas.SetBrush(Brush::White()); // the red brush is still selected in the saved state
    canvas.RestoreDC(-1);            // back to red; the white stock brush needs no delete
    canvas.SetBrush(Brush::Null());  // now red goes
    canvas.SetPen(Pen::Geometric(PenStyle::Dot, 5, 0x00FF00, PenEndCap::Flat));
    const EmfDocument doc = Read(canvas.Finish());
    // The records in order are the header, then the red brush created and selected, then SaveDC.
    // After that come the white stock brush selected, RestoreDC, the null stock brush selected and
    // red deleted, and finally the pen created and selected, then the end record.
    const std::vector<std::uint32_t> expected = {
        EMR_HEADER,       EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_SAVEDC,
        EMR_SELECTOBJECT, EMR_RESTOREDC,           EMR_SELECTOBJECT, EMR_DELETEOBJECT,
        EMR_EXTCREATEPEN, EMR_SELECTOBJECT,        EMR_EOF};
    EXPECT_EQ(Types(doc), expected);
    // Record 4 selects the white brush. The object number follows the 4-byte type and the 4-byte
    // size, and a stock object carries EmfStockFlag.
    EmfReader select(doc.Record(4));
    EXPECT_EQ(select.U32(8), EmfStockFlag | WHITE_BRUSH);
    EmfPenData pen;
    ASSERT_TRUE(DecodePen(doc.Record(8), pen, nullptr));
    // These are the GDI pen style bits: geometric, PS_DOT (2) and PS_ENDCAP_FLAT (0x200).
    EXPECT_EQ(pen.Style, PS_GEOMETRIC | 2u | 0x200u);
    EXPECT_EQ(pen.Width, 5);
    EXPECT_EQ(pen.Colour, 0x00FF00u);
    EXPECT_EQ(doc.Header().Handles, 2); // index 0 and one handle: the pen reuses the brush's freed slot
}

// A polygon uses the 16-bit record only when every coordinate fits. 40000 is above 32767, so the
// second polygon takes 32-bit points.
TEST(CanvasEmf, PolygonsUseSixteenBitsWhenTheyFit) {
    EmfCanvas canvas(TestDevice());
    canvas.Polygon({{0, 0}, {100, 0}, {50, 80}});
    canvas.Polygon({{0, 0}, {40000, 0}, {50, 80}});
    canvas.PolyPolygon({{{0, 0}, {10, 0}, {5, 8}}, {{20, 20}, {30, 20}, {30, 30}, {20, 30}}});
    const EmfDocument doc = Read(canvas.Finish());
    // The five records are the header, the three shapes and the end record.
    ASSERT_EQ(doc.RecordCount(), 5u);
    EXPECT_EQ(doc.Record(1).Type, EMR_POLYGON16);
    EXPECT_EQ(doc.Record(2).Type, EMR_POLYGON);
    EXPECT_EQ(doc.Record(3).Type, EMR_POLYPOLYGON16);
    EmfPolyData poly;
    ASSERT_TRUE(DecodePoly(doc.Record(3), poly, nullptr));
    // The two polygons of 3 and 4 points share one point list, so Points[4] is the square's second
    // point, (30, 20).
    EXPECT_EQ(poly.Counts, (std::vector<std::uint32_t>{3, 4}));
    ASSERT_EQ(poly.Points.size(), 7u);
    EXPECT_EQ(poly.Points[4].X, 30);
    ASSERT_TRUE(DecodePoly(doc.Record(2), poly, nullptr));
    EXPECT_EQ(poly.Points[1].X, 40000);
}

// The font record is 1 and its selection 2, so the first text is record 3 and the second is record
// 4.
TEST(CanvasEmf, TextCarriesOneAdvancePerCharacter) {
    EmfCanvas canvas(TestDevice());
    Font font;
    font.height = -40;
    canvas.SetFont(font);
    // With no advances given, the canvas measures each character itself, and the advances must add
    // up to its TextExtent width.
    canvas.ExtTextOut(10, 20, 0, QRect(), QStringLiteral("Wim"), {});
    canvas.ExtTextOut(10, 20, 0, QRect(), QStringLiteral("ab"), {7, 9});
    const EmfDocument doc = Read(canvas.Finish());
    ASSERT_EQ(doc.Record(3).Type, EMR_EXTTEXTOUTW);
    EmfTextData text;
    ASSERT_TRUE(DecodeText(doc.Record(3), text, nullptr));
    EXPECT_EQ(text.Text, u"Wim");
    ASSERT_EQ(text.Dx.size(), 3u);
    EXPECT_EQ(text.Dx[0] + text.Dx[1] + text.Dx[2], canvas.TextExtent(QStringLiteral("Wim")).width());
    EXPECT_GT(text.Dx[0], text.Dx[1]); // W is wider than i
    ASSERT_TRUE(DecodeText(doc.Record(4), text, nullptr));
    // Advances passed by the caller are written unchanged.
    EXPECT_EQ(text.Dx, (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(text.Reference.X, 10);
    EmfFontData f;
    ASSERT_TRUE(DecodeFont(doc.Record(1), f, nullptr));
    EXPECT_EQ(f.Height, -40);
    // A font with only its height set is written with the face Arial.
    EXPECT_EQ(f.FaceName, u"Arial");
}

// Calls each canvas primitive once. Each listed record type must appear, and every record must
// pass CheckRecord. The brush, bitmap and comment records must also decode to what went in.
TEST(CanvasEmf, EveryPrimitiveReadsBack) {
    EmfCanvas canvas(TestDevice());
    canvas.SetMapMode(MapMode::Anisotropic);
    // The negative y extent against a positive viewport extent makes logical y grow upwards.
    canvas.SetWindowExt(2540, -2540);
    canvas.SetWindowOrg(0, 1000);
    canvas.SetViewportExt(960, 960);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextAlign(TA_CENTER | TA_BASELINE);
    // The mix mode is written as a SETROP2 record.
    canvas.SetMixMode(MixMode::MaskPen);
    canvas.SetFillMode(FillMode::Winding);
    canvas.SetTextColour(0x123456);
    canvas.SetBkColour(0x654321);
    canvas.SetBrush(Brush::Hatched(HatchStyle::Cross, 0xFF));
    QImage shade(8, 8, QImage::Format_RGB32);
    shade.fill(Qt::white);
    shade.setPixel(1, 1, qRgb(0, 0, 0));
    // The same 8 by 8 pattern, black only at (1, 1), goes in once as a two-colour brush and once
    // as an image brush.
    canvas.SetBrush(Brush::TwoColourPattern(shade));
    canvas.SetBrush(Brush::ImagePattern(shade));
    canvas.IntersectClipRect(0, 0, 500, 500);
    canvas.BeginPath();
    canvas.MoveTo(0, 0);
    canvas.LineTo(100, 0);
    canvas.LineTo(100, 100);
    canvas.CloseFigure();
    canvas.EndPath();
    canvas.SelectClipPath(ClipMode::And);
    canvas.SelectClipRegion({RectFromEdges(0, 0, 10, 10), RectFromEdges(20, 0, 30, 10)}, ClipMode::Copy);
    canvas.RemoveClip();
    canvas.Polyline({{0, 0}, {10, 10}});
    canvas.PolyBezier({{0, 0}, {10, 10}, {20, 10}, {30, 0}});
    canvas.Ellipse(0, 0, 50, 50);
    canvas.FillRect(0, 0, 50, 50);
    canvas.StretchBitmap(RectFromEdges(0, 0, 100, 100), shade);
    canvas.Comment(QByteArray("VALID PEN"));
    canvas.SetWorldTransform(QTransform().rotate(30));
    const EmfDocument doc = Read(canvas.Finish());
    const std::vector<std::uint32_t> types = Types(doc);
    for (std::uint32_t t : {EMR_SETMAPMODE,
                            EMR_SETWINDOWEXTEX,
                            EMR_SETWINDOWORGEX,
                            EMR_SETVIEWPORTEXTEX,
                            EMR_SETBKMODE,
                            EMR_SETTEXTALIGN,
                            EMR_SETROP2,
                            EMR_SETPOLYFILLMODE,
                            EMR_SETTEXTCOLOR,
                            EMR_SETBKCOLOR,
                            EMR_CREATEBRUSHINDIRECT,
                            EMR_CREATEMONOBRUSH,
                            EMR_CREATEDIBPATTERNBRUSHPT,
                            EMR_INTERSECTCLIPRECT,
                            EMR_BEGINPATH,
                            EMR_MOVETOEX,
                            EMR_LINETO,
                            EMR_CLOSEFIGURE,
                            EMR_ENDPATH,
                            EMR_SELECTCLIPPATH,
                            EMR_EXTSELECTCLIPRGN,
                            EMR_POLYLINE16,
                            EMR_POLYBEZIER16,
                            EMR_ELLIPSE,
                            EMR_BITBLT,
                            EMR_STRETCHDIBITS,
                            EMR_GDICOMMENT,
                            EMR_SETWORLDTRANSFORM})
        EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << EmfRecordName(t);
    for (std::size_t i = 0; i < doc.RecordCount(); ++i) {
        std::string problem;
        EXPECT_TRUE(CheckRecord(doc.Record(i), problem))
            << EmfRecordName(doc.Record(i).Type) << ": " << problem;
    }
    for (std::size_t i = 0; i < doc.RecordCount(); ++i) {
        if (doc.Record(i).Type == EMR_CREATEMONOBRUSH) {
            EmfBrushData brush;
            ASSERT_TRUE(DecodeBrush(doc.Record(i), brush, nullptr));
            EXPECT_TRUE(brush.Monochrome);
            ASSERT_FALSE(brush.Pattern.isNull());
            // In the decoded two-colour pattern, the black pixel stays black and its neighbour
            // stays white.
            EXPECT_EQ(qGray(brush.Pattern.pixel(1, 1)), 0);
            EXPECT_EQ(qGray(brush.Pattern.pixel(2, 1)), 255);
        }
        if (doc.Record(i).Type == EMR_STRETCHDIBITS) {
            EmfBitmapData bitmap;
            ASSERT_TRUE(DecodeBitmap(doc.Record(i), bitmap, nullptr));
            // StretchBitmap into a rectangle 100 wide keeps that destination width and the image's
            // pixels.
            EXPECT_EQ(bitmap.CxDest, 100);
            EXPECT_EQ(bitmap.Image.pixel(1, 1) & 0xFFFFFF, 0u);
            EXPECT_EQ(bitmap.Image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        }
        if (doc.Record(i).Type == EMR_GDICOMMENT) {
            const auto data = CommentData(doc.Record(i));
            // The comment payload comes back byte for byte.
            EXPECT_EQ(std::string(data.begin(), data.end()), "VALID PEN");
        }
    }
}
