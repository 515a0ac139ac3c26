// The metafile recorder: units of 0.1 mm, text letter by letter at measured positions, fitting,
// saving and loading.
#include "graphics/EmfDecode.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct TextRecord {
    QString text;
    QPoint at;
    std::uint32_t align;
};

// The text records of a finished recording with the alignment in force at each.
std::vector<TextRecord> Texts(const EmfDocument& doc) {
    std::vector<TextRecord> texts;
    std::uint32_t align = 0;
    for (std::size_t i = 0; i < doc.RecordCount(); ++i) {
        const EmfRecordView r = doc.Record(i);
        if (r.Type == EMR_SETTEXTALIGN) align = EmfReader(r).U32(8);
        if (r.Type != EMR_EXTTEXTOUTW) continue;
        EmfTextData t;
        EXPECT_TRUE(DecodeText(r, t, nullptr));
        texts.push_back({QString::fromStdU16String(t.Text), QPoint(t.Reference.X, t.Reference.Y), align});
    }
    return texts;
}

// Ink of a picture played into an image (white background).
QRect InkOf(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) r = r.united(QRect(x, y, 1, 1));
    return r;
}

} // namespace

TEST(Recorder, UnitsAreTenthsOfMillimetres) {
    Temf emf;
    emf.SetWidthMm(210);
    emf.SetHeightMm(297);
    TmyCanvas& c = emf.Canvas();
    EXPECT_EQ(c.DrawingExtent(), RectFromEdges(0, 0, 2100, 2970));
    EXPECT_EQ(c.MmToUnits(15), 150);
    EXPECT_EQ(c.MmToUnits(2.25), 22); // halves go to the even neighbour
    EXPECT_EQ(c.MmToUnits(2.35), 24);
    EXPECT_EQ(c.CurrentFont().face, QStringLiteral("Arial"));
    // 2540 units are ten inches of the reference device.
    const double ppi = emf.ReferenceDevice().PixelsPerMm() * 25.4;
    EXPECT_NEAR(c.ToDevice(QPointF(2540, 2540)).x(), std::nearbyint(ppi * 10), 1e-9);
    emf.Finish();
    EXPECT_EQ(emf.Document().Header().Frame.Right, 21000);
    EXPECT_EQ(emf.Document().Header().Frame.Bottom, 29700);
}

// TextAt: the string's measured width is halved about x for centred text, each letter goes to x plus
// the measured width of the letters before it, and both canvases keep centred alignment afterwards.
TEST(Recorder, TextAtPlacesLettersAtMeasuredPositions) {
    Temf emf;
    emf.SetWidthMm(100);
    emf.SetHeightMm(50);
    TmyCanvas& c = emf.Canvas();
    c.SetFontSize(30);
    c.SetTextAlignBoth(TA_CENTER | TA_TOP);
    const QString text = QStringLiteral("Wiggly");
    const int w = c.TextWidthUnits(text);
    // Measured at ten times the size: 30 points are 30 x dpi / 72 units, ten times that on the reference.
    MeasuringCanvas probe(emf.ReferenceDevice());
    Font big = c.CurrentFont();
    big.height *= 10;
    probe.SetFont(big);
    EXPECT_EQ(w, int(std::nearbyint(probe.TextExtent(text).width() / 10.0)));
    c.TextAt(500, 100, text);
    EXPECT_EQ(c.TextAlign(), std::uint32_t(TA_CENTER | TA_TOP));
    EXPECT_EQ(c.Reference().TextAlign(), std::uint32_t(TA_CENTER | TA_TOP));
    emf.Finish();
    const std::vector<TextRecord> texts = Texts(emf.Document());
    ASSERT_EQ(texts.size(), std::size_t(text.size()));
    const int left = 500 - w / 2;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const int expected =
            k == 0 ? left : left + int(std::nearbyint(probe.TextExtent(text.left(k)).width() / 10.0));
        EXPECT_EQ(texts[std::size_t(k)].text, QString(text.at(k)));
        EXPECT_EQ(texts[std::size_t(k)].at, QPoint(expected, 100)) << k;
        EXPECT_EQ(texts[std::size_t(k)].align, std::uint32_t(TA_TOP)); // vertical part only while writing
    }
    EXPECT_GT(texts[1].at.x() - texts[0].at.x(), texts[2].at.x() - texts[1].at.x()); // W wider than i
}

// The horizontal part comes from the reference canvas: an alignment set on the canvas alone does not
// move the text.
TEST(Recorder, TextAtReadsTheReferenceAlignment) {
    Temf emf;
    emf.SetWidthMm(100);
    emf.SetHeightMm(50);
    TmyCanvas& c = emf.Canvas();
    c.SetTextAlignBoth(TA_RIGHT | TA_BASELINE);
    const int w = c.TextWidthUnits(QStringLiteral("ab"));
    c.TextAt(400, 100, QStringLiteral("ab"));
    c.SetTextAlign(TA_LEFT | TA_TOP); // the canvas alone
    c.TextAt(400, 200, QStringLiteral("ab"));
    emf.Finish();
    const std::vector<TextRecord> texts = Texts(emf.Document());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].at, QPoint(400 - w, 100));
    EXPECT_EQ(texts[0].align, std::uint32_t(TA_BASELINE));
    EXPECT_EQ(texts[2].at, QPoint(400 - w, 200));
}

// Letter positions come from measuring each prefix on its own, in every font and size, also when the
// same text comes again after other fonts (the measurements are remembered per font and text).
TEST(Recorder, LetterPositionsMatchPrefixMeasurements) {
    const QString texts[] = {QStringLiteral("AVATAR To Wa Yo"),
                             QStringLiteral("2461102.98125  3:33:00"),
                             QStringLiteral("S\u00e3o Paulo, \u00c6r\u00f8, M\u00fcnchen"),
                             QStringLiteral("office affluent fjord"),
                             QStringLiteral(" x "),
                             QStringLiteral("W")};
    const struct {
        const char* face;
        int size;
        int weight;
    } fonts[] = {
        {"Arial", 8, 400}, {"Arial", 37, 700}, {"Times New Roman", 8, 400}, {"Times New Roman", 23, 400}};
    Temf emf;
    emf.SetWidthMm(200);
    emf.SetHeightMm(200);
    TmyCanvas& c = emf.Canvas();
    c.SetTextAlignBoth(TA_LEFT | TA_TOP);
    std::vector<QPoint> expected;
    for (int round = 0; round < 2; ++round) {
        for (const auto& f : fonts) {
            Font font;
            font.face = QString::fromLatin1(f.face);
            font.weight = f.weight;
            c.SetFont(font);
            c.SetFontSize(f.size);
            for (const QString& text : texts) {
                c.TextAt(100, 50, text);
                c.TextAtAngle(900, 700, text, 900);
                // The reference canvas now holds the measuring font.
                for (qsizetype k = 0; k < text.size(); ++k)
                    expected.emplace_back(
                        100 + int(std::nearbyint(c.Reference().TextExtent(text.left(k)).width() / 10.0)), 50);
                const double theta = 900 * std::numbers::pi / 1800;
                for (qsizetype k = 0; k < text.size(); ++k) {
                    const double d = c.Reference().TextExtent(text.left(k)).width() / 10.0;
                    expected.emplace_back(int(std::nearbyint(900 + std::cos(theta) * d)),
                                          int(std::nearbyint(700 + std::sin(theta) * d)));
                }
            }
        }
    }
    emf.Finish();
    const std::vector<TextRecord> records = Texts(emf.Document());
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].at, expected[i]) << i;
}

// Prefix widths from one shaping of the whole line are taken only when they are what shaping each prefix
// alone gives; the lines that change by the second (digits, times) take that way, scripts that shaping
// joins or reorders never do.
TEST(Recorder, PrefixWidthsFromOneShapingEqualEachPrefixShapedAlone) {
    const struct {
        const char* text;
        int oneShaping; // 1: must take the one shaping, 0: must not, -1: either
    } texts[] = {
        {"Julian day: 2461388.36363   Kiblah: 119\u00b0", 1},
        {"8:43:38 pm", 1},
        {"Sunday  13 December 2026 (Day 346.86363 GMT)", 1},
        {"AVATAR To Wa Yo", -1},
        {"office affluent fjord", -1},
        {"13 grudnia 2026, \u0141\u00f3d\u017a", -1},
        {"13 \u0434\u0435\u043a\u0430\u0431\u0440\u044f 2026", -1},
        {"\u0391\u03b8\u03ae\u03bd\u03b1", -1},
        {"\u0627\u0644\u0642\u0627\u0647\u0631\u0629", 0},
        {"\u05d9\u05e8\u05d5\u05e9\u05dc\u05d9\u05dd", 0},
        {"Cafe\u0301 au lait", 0},
        {"\u202aab\u202c", 0},
    };
    for (const char* face : {"Arial", "Times New Roman", "DejaVu Sans"}) {
        for (const int pixels : {110, 1330}) {
            // As the recorder's measuring fonts are made: no hinting, no kerning.
            QFont measuring{QString::fromLatin1(face)};
            measuring.setHintingPreference(QFont::PreferNoHinting);
            measuring.setKerning(false);
            measuring.setPixelSize(pixels);
            const QFontMetricsF metrics(measuring);
            for (const auto& t : texts) {
                const QString text = QString::fromUtf8(t.text);
                std::vector<int> widths;
                const bool taken = PrefixWidthsFromOneShaping(measuring, text, widths);
                if (t.oneShaping >= 0) {
                    EXPECT_EQ(taken, t.oneShaping == 1) << face << " " << t.text;
                }
                if (!taken) continue;
                ASSERT_EQ(widths.size(), std::size_t(text.size()));
                for (qsizetype k = 1; k < text.size(); ++k)
                    EXPECT_EQ(widths[std::size_t(k)],
                              int(std::lround(metrics.horizontalAdvance(text.left(k)))))
                        << face << " " << pixels << " " << t.text << " prefix " << k;
            }
        }
    }
}

// TextAtAngle at 270 degrees runs upwards (y falls) from the point; centred, it is centred on it.
TEST(Recorder, TextAtAngleFollowsTheDirection) {
    Temf emf;
    emf.SetWidthMm(100);
    emf.SetHeightMm(100);
    TmyCanvas& c = emf.Canvas();
    const QString text = QStringLiteral("Mon");
    const int w = c.TextWidthUnits(text);
    c.SetTextAlignBoth(TA_CENTER);
    c.TextAtAngle(300, 500, text, 2700);
    emf.Finish();
    const std::vector<TextRecord> texts = Texts(emf.Document());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].at, QPoint(300, int(std::nearbyint(500 + w / 2.0))));
    EXPECT_EQ(texts[1].at.x(), 300);
    EXPECT_LT(texts[1].at.y(), texts[0].at.y());
    EXPECT_LT(texts[2].at.y(), texts[1].at.y());
}

TEST(Recorder, RectOutlineIsOneOpenLine) {
    Temf emf;
    emf.SetWidthMm(10);
    emf.SetHeightMm(10);
    emf.Canvas().RectOutline(10, 20, 30, 40);
    emf.Finish();
    const EmfDocument& doc = emf.Document();
    std::size_t i = 0;
    while (i < doc.RecordCount() && doc.Record(i).Type != EMR_POLYLINE16) ++i;
    ASSERT_LT(i, doc.RecordCount());
    EmfPolyData poly;
    ASSERT_TRUE(DecodePoly(doc.Record(i), poly, nullptr));
    ASSERT_EQ(poly.Points.size(), 5u);
    EXPECT_EQ(poly.Points[2].X, 30);
    EXPECT_EQ(poly.Points[2].Y, 40);
    EXPECT_EQ(poly.Points[4].X, 10);
    EXPECT_EQ(poly.Points[4].Y, 20);
}

// DrawFitted: a 210 x 297 picture in a 400 x 400 rectangle uses (59, 0)-(341, 400) and draws inside it.
TEST(Recorder, DrawFittedKeepsProportionsCentred) {
    Temf emf;
    emf.SetWidthMm(210);
    emf.SetHeightMm(297);
    TmyCanvas& c = emf.Canvas();
    c.SetBrush(Brush::Black());
    c.FillRect(0, 0, 2100, 2970);
    emf.Finish();
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QRect out;
    {
        PainterCanvas target(&image);
        emf.DrawFitted(target, RectFromEdges(0, 0, 400, 400), out);
    }
    EXPECT_EQ(out, RectFromEdges(59, 0, 341, 400));
    EXPECT_EQ(InkOf(image), out);

    Temf empty; // no height: nothing drawn, out untouched
    QRect untouched(1, 2, 3, 4);
    PainterCanvas target(&image);
    empty.DrawFitted(target, RectFromEdges(0, 0, 400, 400), untouched);
    EXPECT_EQ(untouched, QRect(1, 2, 3, 4));
}

// With YUp, y = 0 is the bottom edge and y grows upwards.
TEST(Recorder, YUpCountsFromTheBottomEdge) {
    Temf emf;
    emf.YUp = true;
    emf.SetWidthMm(100);
    emf.SetHeightMm(100);
    TmyCanvas& c = emf.Canvas();
    c.SetPen(Pen::Null());
    c.SetBrush(Brush::Black());
    c.Rectangle(0, 0, 1000, 250); // the lowest quarter
    emf.Finish();
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas target(&image);
        emf.Draw(target, RectFromEdges(0, 0, 200, 200));
    }
    const QRect ink = InkOf(image);
    EXPECT_NEAR(ink.top(), 150, 1);
    EXPECT_NEAR(ink.bottom(), 199, 1);
    EXPECT_EQ(ink.left(), 0);
}

TEST(Recorder, SaveAndLoadKeepSizeAndDescription) {
    QTemporaryDir dir;
    const std::string name = dir.filePath(QStringLiteral("page.emf")).toStdString();
    std::string error;
    {
        Temf emf;
        emf.Description = QStringLiteral("Calendar");
        emf.SetWidthMm(297);
        emf.SetHeightMm(210.5);
        emf.Canvas().Ellipse(0, 0, 100, 100);
        ASSERT_TRUE(emf.SaveToFile(name, error)) << error;
        EXPECT_FALSE(emf.Recording());
    }
    Temf loaded;
    ASSERT_TRUE(loaded.LoadFromFile(name, error)) << error;
    EXPECT_DOUBLE_EQ(loaded.WidthMm(), 297);
    EXPECT_DOUBLE_EQ(loaded.HeightMm(), 210.5);
    EXPECT_EQ(loaded.Document().Header().Description, std::u16string(u"Qor\0Calendar\0\0", 14));
    EXPECT_FALSE(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.emf")).toStdString(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_DOUBLE_EQ(loaded.WidthMm(), 297); // a failed load keeps the picture
}

TEST(Recorder, PixelSizedAppliesElevenPointSevenPixelsPerMillimetre) {
    Temf emf;
    const int ppi = emf.ReferenceDevice().fontPixelsPerInch;
    emf.SetWidthMm(100);
    EXPECT_EQ(emf.WidthPx(), int(std::lround(10000.0 * ppi / 2540)));
    emf.PixelSized = true;
    emf.SetWidthMm(100); // 1170 pixels of the reference screen
    EXPECT_NEAR(emf.WidthPx(), 1170, 1);
}

TEST(Recorder, RestartBeginsAFreshPicture) {
    Temf emf;
    emf.SetWidthMm(50);
    emf.SetHeightMm(50);
    emf.Canvas().Rectangle(0, 0, 10, 10);
    emf.Finish();
    EXPECT_FALSE(emf.Document().Empty());
    emf.Restart();
    EXPECT_TRUE(emf.Document().Empty());
    EXPECT_FALSE(emf.Recording());
    emf.Canvas();
    EXPECT_TRUE(emf.Recording());
    emf.Finish();
    EXPECT_FALSE(emf.Recording());
    EXPECT_FALSE(emf.Document().Empty());
}
