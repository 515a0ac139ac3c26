// The picture pipeline: pictures to files and the printer (a recording's printed page too), what a canvas
// says of its device, views drawn from a context of values (own hit test, the engine left as it was), the
// widget that shows a view, the table of views behind "vantor render".
#include "app/cli/MapCommands.h"
#include "graphics/EmfCanvas.h"
#include "graphics/EmfDecode.h"
#include "graphics/EmfDocument.h"
#include "graphics/EmfRecords.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PictureFile.h"
#include "graphics/PictureMemory.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"
#include "ui/views/PageWindow.h"
#include "ui/views/PictureWidget.h"
#include "views/ViewTable.h"
#include "views/WorldMap.h"

#include "SettingsFixture.h"
#include "TestSupport.h"
#include "ZoneMapFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace zonemap_test;

namespace {

// Gives an empty string when the file cannot be opened, so a missing file fails the comparisons
// that follow instead of stopping the test.
std::string ReadAll(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

class PicturePipelineTest : public settings_test::SettingsFixture {
protected:
    // The fixture writes the small world picture into the data folder as zonemap.emf and also
    // loads the same bytes straight into zoneMap; an ASSERT failure here ends SetUp early, leaving
    // zones unset.
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        const QByteArray bytes = SmallWorld();
        settings_test::WriteText(data + "zonemap.emf", bytes.toStdString());
        zoneMap = std::make_shared<ZoneMapPicture>();
        std::string error;
        ASSERT_TRUE(
            zoneMap->LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "small", error));
        // The zone table is built from the data folder's timezone.ini only after the copy step
        // above has run.
        zones = std::make_unique<TtimeZone>(data + "timezone.ini");
        ResetMapState();
    }

    std::shared_ptr<ZoneMapPicture> zoneMap;
    std::unique_ptr<TtimeZone> zones;
};

// A quarter of the picture red, the rest as the background.
void DrawRedQuarter(Canvas& canvas) {
    // The brush value has red in its low byte: the PNG check below expects this brush to read back
    // as 0xFF0000.
    canvas.SetBrush(Brush::Solid(0x0000FF));
    // FillRect takes left, top, right and bottom edges, so 0..30 by 0..20 of a 60 by 40 picture is
    // its top-left quarter.
    canvas.FillRect(0, 0, 30, 20);
}

} // namespace

TEST_F(PicturePipelineTest, SavePictureWritesEveryFormatWhole) {
    const struct {
        const char* name;
        const char* magic;
    } cases[] = {{"p.png", "\x89PNG"}, {"p.SVG", "<?xml"}, {"p.pdf", "%PDF-"}, {"p.emf", "\x01\x00\x00\x00"}};
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(SavePicture(Path(c.name), QSize(60, 40), DrawRedQuarter, error)) << c.name << error;
        // rfind with position 0 can only match at the start, so a result of 0 means the file
        // begins with the expected bytes.
        EXPECT_EQ(ReadAll(Path(c.name)).rfind(c.magic, 0), 0u) << c.name;
    }
    // The pixels: white background, the red quarter.
    const QImage png(QString::fromStdString(Path("p.png")));
    ASSERT_EQ(png.size(), QSize(60, 40));
    // The mask drops the alpha byte so only the colour is compared.
    EXPECT_EQ(png.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(png.pixel(45, 30) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PicturePipelineTest, SavePictureFailuresLeaveTheOldFileAndSayWhy) {
    const std::string file = Path("kept.png");
    settings_test::WriteText(file, "old picture");
    const struct {
        std::string name;
        QSize size;
        DrawPictureFunction draw;
        std::string message;
    } cases[] = {
        {file, QSize(300, 200), [](Canvas&) { throw PictureMemoryError(QSize(300, 200)); },
         "not enough memory for a 300\u00D7200 picture"},
        {file, QSize(0, 200), DrawRedQuarter, "the picture would be empty"},
        {Path("kept.gif"), QSize(10, 10), DrawRedQuarter, "unknown picture format \"gif\""},
        {Path("no/such/folder/p.png"), QSize(10, 10), DrawRedQuarter, "cannot write"},
    };
    // Each failure must return false and leave an error containing the expected phrase, whether it
    // comes from a throwing draw function, an empty size, an unknown extension or a folder that
    // does not exist.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SavePicture(c.name, c.size, c.draw, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The two cases that target kept.png must leave its earlier contents byte for byte.
    EXPECT_EQ(ReadAll(file), "old picture");
}

TEST_F(PicturePipelineTest, CanvasSaysWhatItsDeviceCanDo) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        EXPECT_EQ(canvas.DrawingTarget(), Canvas::Target::Pixels);
        EXPECT_TRUE(canvas.CanBlend());
        EXPECT_EQ(canvas.TargetImage(), &image);
        canvas.SetViewportOrg(5, 0);
        // A viewport origin alone keeps logical units equal to pixels, so the canvas still offers
        // direct access to the image.
        EXPECT_TRUE(canvas.PlainPixelMapping()); // a shift only
        EXPECT_NE(canvas.TargetImage(), nullptr);
        // Anisotropic mode with a window extent of 10 and a viewport extent of 20 scales by 2, so
        // the mapping is no longer plain and TargetImage becomes null.
        canvas.SetMapMode(MapMode::Anisotropic);
        canvas.SetWindowExt(10, 10);
        canvas.SetViewportExt(20, 20);
        EXPECT_FALSE(canvas.PlainPixelMapping());
        EXPECT_EQ(canvas.TargetImage(), nullptr);
    }
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        // The painter already carries a 2× scale, and the canvas built on it must see that and
        // report a mapping that is not plain.
        PainterCanvas canvas(painter);
        EXPECT_FALSE(canvas.PlainPixelMapping());
        EXPECT_EQ(canvas.TargetImage(), nullptr);
        // Half opacity over white: a blend, not a copy.
        QImage black(2, 2, QImage::Format_RGB32);
        black.fill(Qt::black);
        // Under the painter's 2× scale, the 2 by 2 black image covers pixels 0..3, and an opacity
        // of 0.5 must blend it with the white rather than copy it.
        EXPECT_TRUE(canvas.DrawImage(RectFromEdges(0, 0, 2, 2), black, 0.5));
    }
    // Half black over white gives a red channel near 128; the window 100..155 allows for rounding.
    const int grey = qRed(image.pixel(1, 1));
    EXPECT_GT(grey, 100);
    EXPECT_LT(grey, 155);

    // The PDF writer and the SVG generator share one buffer; only what the canvas reports about
    // each device is checked, not the bytes written.
    QByteArray pdfBytes;
    QBuffer buffer(&pdfBytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    for (QPaintDevice* device : {static_cast<QPaintDevice*>(&pdf), static_cast<QPaintDevice*>(&svg)}) {
        PainterCanvas canvas(device);
        EXPECT_EQ(canvas.DrawingTarget(), Canvas::Target::Vector);
        EXPECT_TRUE(canvas.CanBlend());
        EXPECT_EQ(canvas.TargetImage(), nullptr);
    }
    EmfCanvas emf;
    EXPECT_EQ(emf.DrawingTarget(), Canvas::Target::Recording);
    EXPECT_FALSE(emf.CanBlend());
    // A recording canvas cannot blend, so a drawing with partial opacity is refused and DrawImage
    // returns false.
    EXPECT_FALSE(emf.DrawImage(RectFromEdges(0, 0, 2, 2), image, 0.5));
}

TEST_F(PicturePipelineTest, AViewDrawnElsewhereLeavesTheWindowsHitTestAndTheEngineAsTheyWere) {
    const SYSTEMTIME t = UtcTime(2026, 3, 20, 14, 46);
    // The window's map: 720 wide, at the origin.
    SetZoneMapRectangle(RectFromEdges(0, 24, 720, 384));
    QImage windowPicture(MapPictureSize(720, true), QImage::Format_RGB32);
    {
        PainterCanvas canvas(&windowPicture);
        DrawMapPicture(canvas, 720, t, *zones, zoneMap, MapPictureOptions());
    }
    const QRect windowMap = MapRectangle(720, true);
    const QPoint tokyo = MapPoint(windowMap, 139.7, 35.7);
    // Drawing the window's picture fills the shared hit test that ZoneAtPoint reads.
    ASSERT_EQ(ZoneAtPoint(tokyo.x(), tokyo.y()), "JPN");

    // Another view of another size drawn with a hit test of its own, after the engine computed a place.
    SetObserver(1, 0, -0.13, 51.5);
    SetInstant(1, 1, 2026, 12);
    const TAstroState before = AstroState;
    ZoneHitTest own;
    ViewContext context = CurrentViewContext(t, zones.get());
    // Pointing the context at its own hit test sends the 1440-wide drawing's zones there instead
    // of into the window's.
    context.HitTest = &own;
    const MapPictureView view(zoneMap, MapPictureOptions());
    QImage other(view.SizeFor(1440), QImage::Format_RGB32);
    {
        PainterCanvas canvas(&other);
        view.Draw(canvas, QRect(QPoint(0, 0), other.size()), context);
    }
    EXPECT_EQ(std::memcmp(&before, &AstroState, sizeof before), 0) << "the engine's state changed";
    // The window's Tokyo point must still answer from the 720-wide map.
    EXPECT_EQ(ZoneAtPoint(tokyo.x(), tokyo.y()), "JPN");
    const QPoint tokyoThere = MapPoint(MapRectangle(1440, true), 139.7, 35.7);
    EXPECT_EQ(own.ZoneAt(tokyoThere.x(), tokyoThere.y()), "JPN");
    const QPoint london = MapPoint(MapRectangle(1440, true), 0, 51.5);
    EXPECT_EQ(own.ZoneAt(london.x(), london.y()), "UK");
    // x = 2000 lies beyond the 1440-wide map, so the own hit test gives an empty key.
    EXPECT_EQ(own.ZoneAt(2000, 10), ""); // outside its rectangle
}

TEST_F(PicturePipelineTest, PrintPictureFillsThePageInItsProportions) {
    QPrinter printer(QPrinter::HighResolution);
    ChooseDefaultPrinter(printer, QString::fromStdString(Path("printed.pdf")));
    // Whatever printer ChooseDefaultPrinter picks, the output is forced to a PDF file so the test
    // needs no real printer.
    printer.setOutputFormat(
        QPrinter::PdfFormat); // whatever printer the machine has: this test prints to a file
    printer.setOutputFileName(QString::fromStdString(Path("printed.pdf")));
    QRect seen;
    Canvas::Target target = Canvas::Target::Recording;
    const auto draw = [&](Canvas& canvas) {
        target = canvas.DrawingTarget();
        // The lambda records the canvas's logical-to-device mapping of the whole 200 by 100
        // picture.
        seen = canvas.LogicalToDevice().mapRect(QRect(0, 0, 200, 100));
        DrawRedQuarter(canvas);
    };
    std::string error;
    ASSERT_TRUE(PrintPicture(printer, QSize(200, 100), draw, error)) << error;
    EXPECT_EQ(target, Canvas::Target::Vector);
    // The canvas's own mapping is plain; the painter scales the picture onto the page.
    EXPECT_EQ(seen, QRect(0, 0, 200, 100));
    EXPECT_EQ(ReadAll(Path("printed.pdf")).rfind("%PDF-", 0), 0u);
}

TEST(RecordingPage, TheRecordingFitsThePageCentredAndLeavesTheRestAlone) {
    // A 200 x 100 mm recording: its top-left quarter red, the rest left to the page's white.
    Temf recorder;
    // The recording is 200 by 100 mm, 2:1, and the fill of 0..1000 by 0..500 is expected to become
    // its red top-left quarter.
    recorder.SetWidthMm(200);
    recorder.SetHeightMm(100);
    TmyCanvas& canvas = recorder.Canvas();
    // A null pen keeps an outline from drawing outside the filled rectangle.
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Solid(0x0000FF));
    canvas.FillRect(0, 0, 1000, 500);
    const struct {
        QRect page, picture; // the page given and where the picture must land on it
    } cases[] = {
        {QRect(100, 100, 800, 600), QRect(100, 200, 800, 400)}, // wider than the page: bands above and below
        {QRect(50, 20, 800, 300), QRect(150, 20, 600, 300)},    // higher: bands left and right
    };
    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    for (const auto& c : cases) {
        QImage image(1000, 800, QImage::Format_RGB32);
        // The blue fill marks every pixel the page drawing does not touch.
        image.fill(blue);
        QPainter painter(&image);
        std::string error;
        ASSERT_TRUE(DrawRecordingPage(painter, QRectF(c.page), recorder, error)) << error;
        // The painter is ended before the pixels are read.
        painter.end();
        const QRect& p = c.picture;
        const int w = p.width(), h = p.height();
        const struct {
            int x, y;
            QRgb colour;
        } spots[] = {
            {p.left() + 3, p.top() + 3, red}, // the red quarter, top-left
            {p.left() + w / 2 - 3, p.top() + h / 2 - 3, red},
            {p.left() + w / 2 + 3, p.top() + 3, white}, // the white rest
            {p.right() - 3, p.bottom() - 3, white},
            {p.left() + 3, p.bottom() - 3, white},
            {p.left() - 3, p.top() + 3, blue}, // beside and above the picture: untouched
            {p.left() + 3, p.top() - 3, blue},
            {p.right() + 3, p.bottom() - 3, blue},
            {p.right() - 3, p.bottom() + 3, blue},
        };
        // Each spot sits 3 pixels in from or out from an edge, so no check falls on a border
        // pixel; QRect right() and bottom() are the last pixels inside.
        for (const auto& spot : spots)
            EXPECT_EQ(image.pixel(spot.x, spot.y) & 0xFFFFFF, spot.colour & 0xFFFFFF)
                << spot.x << "," << spot.y << " on the page " << c.page.width() << "x" << c.page.height();
    }
}

namespace {

// A view three times as wide as high that counts its drawings.
class BandView : public ViewPicture {
public:
    // The height uses integer division, so a width of 302 gives 100.
    QSize SizeFor(int width) const override { return QSize(width, width / 3); }
    void Draw(Canvas& canvas, const QRect& rect, const ViewContext&) const override {
        // Draw is const, so the counter is mutable; the tests read it to see how often the widget
        // redrew.
        ++draws;
        canvas.SetBrush(Brush::Solid(0xFF0000));
        // The rectangle is turned into edges because FillRect takes right and bottom, not width
        // and height.
        canvas.FillRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    }
    QString Title() const override { return QStringLiteral("Band"); }
    mutable int draws = 0;
};

} // namespace

TEST_F(PicturePipelineTest, PictureWidgetFitsTheViewAndDrawsOnlyWhenAsked) {
    PictureWidget widget;
    auto view = std::make_shared<BandView>();
    widget.SetView(view);
    const struct {
        QSize widget;
        QRect picture;
    } cases[] = {
        {QSize(300, 200), QRect(0, 50, 300, 100)},  // as wide as the widget
        {QSize(600, 100), QRect(149, 0, 302, 100)}, // as high as the widget (302 / 3 is 100)
    };
    for (const auto& c : cases) {
        widget.resize(c.widget);
        EXPECT_EQ(widget.PictureRect(), c.picture);
        // heightForWidth must agree with the view's own SizeFor.
        EXPECT_EQ(widget.heightForWidth(c.picture.width()), c.picture.height());
    }
    // After Invalidate, one Refresh draws exactly once.
    widget.Invalidate();
    widget.Refresh();
    EXPECT_EQ(view->draws, 1);
    // The cached picture has the fitted size times the device pixel ratio.
    EXPECT_EQ(widget.Picture().size(), QSize(302, 100) * widget.devicePixelRatioF());
    // A Refresh with nothing invalidated must reuse the cached picture.
    widget.Refresh(); // nothing changed
    EXPECT_EQ(view->draws, 1);
    // A new context must cause the next Refresh to redraw, so both the draw count and RenderCount
    // reach 2.
    widget.SetContext(CurrentViewContext(UtcTime(2026, 1, 1), nullptr));
    widget.Refresh();
    EXPECT_EQ(view->draws, 2);
    EXPECT_EQ(widget.RenderCount(), 2);
}

TEST_F(PicturePipelineTest, RenderListsTheTableOfViewsAndWritesDeterministicFiles) {
    std::ostringstream out, err;
    ASSERT_EQ(RunRenderCommand({"--list"}, out, err), 0);
    // Each view name in the listing must be followed by two spaces, which matches only a whole
    // name at the start of a column.
    for (const ViewEntry& view : ViewTable()) EXPECT_NE(out.str().find(view.Name + "  "), std::string::npos);
    EXPECT_NE(out.str().find("--no-moon"), std::string::npos);
    // An unknown view name exits with 2, and the error points to the listing command.
    EXPECT_EQ(RunRenderCommand({"globe", "-o", Path("g.png")}, out, err), 2);
    EXPECT_NE(err.str().find("vantor render --list"), std::string::npos);

    // Two recordings of the same instant are the same bytes (no stray memory in the pattern brush's rows).
    for (const char* name : {"a.emf", "b.emf"})
        ASSERT_EQ(RunRenderCommand({"map", "--at", "2026-03-20T14:46Z", "--size", "360", "-o", Path(name)},
                                   out, err),
                  0)
            << err.str();
    // The two runs of the same instant and size must produce identical bytes.
    EXPECT_EQ(ReadAll(Path("a.emf")), ReadAll(Path("b.emf")));
    EmfDocument document;
    std::string error;
    ASSERT_TRUE(document.LoadFromFile(Path("a.emf"), error)) << error;
    int monoBrushes = 0;
    for (std::size_t i = 0; i < document.RecordCount(); ++i) {
        const EmfRecordView record = document.Record(i);
        if (record.Type != EMR_CREATEMONOBRUSH) continue;
        ++monoBrushes;
        const EmfReader in(record);
        // In the monochrome-brush record, the offset and the size of the pattern bits sit at bytes
        // 24 and 28.
        const std::uint32_t bitsAt = in.U32(24), bitsSize = in.U32(28);
        // Both values are checked to lie inside the record before any byte is read.
        ASSERT_TRUE(in.Has(bitsAt, bitsSize));
        // Each 4-byte pattern row is read as holding its bits in the first byte only; the other
        // three bytes are padding and must be zero, or stray memory would make the two files
        // differ.
        for (std::uint32_t b = 0; b < bitsSize; ++b)
            if (b % 4 != 0) {
                EXPECT_EQ(in.U8(bitsAt + b), 0) << "padding byte " << b;
            }
    }
    // Counting the brushes guards against a pass with no monochrome brush in the recording at all.
    EXPECT_GT(monoBrushes, 0);
}
