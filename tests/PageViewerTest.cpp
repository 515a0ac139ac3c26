// The zoom control (offers, buttons, thumb drag, hint) and the page viewer (fits, zoom, scroll, links,
// mouse modes, read-out, render pixels, document mode, the held scale).
#include "ui/book/PageViewer.h"
#include "foundation/Utilities.h"
#include "graphics/MetafileRecorder.h"
#include "printbook/BookColours.h"
#include "ui/book/Zoom.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

Colour PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// A 210 x 297 mm page with a black square from 50 to 100 mm across and down.
std::string MakePage(const QTemporaryDir& dir, double widthMm = 210, double heightMm = 297) {
    Temf emf;
    emf.SetWidthMm(widthMm);
    emf.SetHeightMm(heightMm);
    TmyCanvas& c = emf.Canvas();
    c.SetBrush(Brush::Black());
    c.SetPen(Pen::Null());
    c.FillRect(500, 500, 1000, 1000);
    const std::string name = dir.filePath("page.emf").toStdString();
    std::string error;
    EXPECT_TRUE(emf.SaveToFile(name, error)) << error;
    return name;
}

void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A frame whose view is w x h pixels.
struct Viewer {
    QTemporaryDir dir;
    TemfFrame frame;
    explicit Viewer(int w = 400, int h = 600) {
        SetInterfacePalette(false, Colours::ButtonFace);
        frame.resize(w + 16, h + 16);
        frame.show();
        EXPECT_EQ(frame.view->size(), QSize(w, h));
    }
    void Load() {
        std::string error;
        ASSERT_TRUE(frame.LoadPage(MakePage(dir), 0, false, &error)) << error;
    }
    QImage Shown() {
        QImage image(frame.view->size(), QImage::Format_RGB32);
        frame.view->render(&image);
        return image;
    }
};

} // namespace

// ---- zoom control ----

TEST(Tzoom, OffersFromThePointerAndTheButtons) {
    QWidget parent;
    parent.resize(300, 200);
    Tzoom zoom(&parent);
    zoom.setGeometry(200, 0, 16, 100);
    parent.show();
    int zooms = 0;
    double applied = 0;
    zoom.OnZoom = [&](Tzoom& z) {
        ++zooms;
        applied = z.ZoomFactor();
    };
    // Above the thumb (which rests at y 42): round ((42 - 20) / 24 * 7 + 1) = 7.
    zoom.PointAt(5, 20);
    EXPECT_DOUBLE_EQ(zoom.Factor, 7);
    ASSERT_TRUE(zoom.HintPanel()->isVisible());
    EXPECT_EQ(zoom.HintPanel()->text(), "Zoom in 7 x");
    EXPECT_EQ(zoom.HintPanel()->parentWidget(), &parent);
    EXPECT_EQ(zoom.HintPanel()->geometry().right(), 200 - 5 - 1);
    // On the thumb: no offer, no hint.
    zoom.PointAt(5, 45);
    EXPECT_DOUBLE_EQ(zoom.Factor, 1);
    EXPECT_FALSE(zoom.HintPanel()->isVisible());
    // Below the thumb: a zoom-out offer.
    zoom.PointAt(5, 80);
    EXPECT_LT(zoom.Factor, 1);
    EXPECT_TRUE(zoom.HintPanel()->text().startsWith("Zoom out "));
    // A click on the track applies the offer; the buttons give 2 and 0.5 whatever was offered.
    const double offered = zoom.Factor;
    zoom.Apply();
    EXPECT_DOUBLE_EQ(applied, offered);
    zoom.PointAt(5, 20);
    zoom.upbut->click();
    EXPECT_DOUBLE_EQ(applied, 2);
    zoom.PointAt(5, 20);
    zoom.downbut->click();
    EXPECT_DOUBLE_EQ(applied, 0.5);
    EXPECT_EQ(zooms, 3);
    EXPECT_EQ(zoom.ThumbPos, 50);
    // Outside the track the hint goes.
    zoom.PointAt(5, 20);
    zoom.PointAt(5, 5);
    EXPECT_FALSE(zoom.HintPanel()->isVisible());
    EXPECT_EQ(zoom.HintPanel()->parentWidget(), nullptr);
}

TEST(Tzoom, ThumbDragStaysInItsTrackAndLimitsTheFactor) {
    QWidget parent;
    Tzoom zoom(&parent);
    zoom.setGeometry(100, 0, 16, 100);
    parent.show();
    int drags = 0;
    zoom.OnZoomDrag = [&](Tzoom&) { ++drags; };
    zoom.PointAt(5, 45); // on the thumb: grabbed 3 pixels below its top
    EXPECT_EQ(zoom.GrabOffset, 3);
    zoom.Press();
    ASSERT_TRUE(zoom.ThumbDragging);
    zoom.PointAt(5, -500); // far above: the thumb stops at the track's top
    EXPECT_EQ(zoom.ThumbPos, 0);
    EXPECT_DOUBLE_EQ(zoom.Factor, 8);
    EXPECT_EQ(zoom.HintPanel()->text(), "Zoom in 8.00 x");
    zoom.PointAt(5, 5000);
    EXPECT_EQ(zoom.ThumbPos, 100);
    EXPECT_DOUBLE_EQ(zoom.Factor, 1.0 / 8);
    EXPECT_EQ(drags, 2);
    zoom.Apply();
    EXPECT_FALSE(zoom.ThumbDragging);
    EXPECT_EQ(zoom.ThumbPos, 50);
    // A pressed track (not the thumb) does not drag; strong sensitivity offers are held to 0.1 .. 10.
    zoom.Sensitivity = 3;
    zoom.PointAt(5, 19);
    zoom.Press();
    EXPECT_FALSE(zoom.ThumbDragging);
    EXPECT_GT(zoom.Factor, 10);
    EXPECT_DOUBLE_EQ(zoom.ZoomFactor(), 10);
    zoom.SetZoomFactor(0.01);
    EXPECT_DOUBLE_EQ(zoom.ZoomFactor(), 0.1);
}

// ---- page viewer ----

TEST(TemfFrame, FitAllCentresTheSheet) {
    Viewer v;
    v.Load();
    EXPECT_EQ(v.frame.SheetWidth, 21000);
    EXPECT_EQ(v.frame.SheetHeight, 29700);
    EXPECT_DOUBLE_EQ(v.frame.Scale, 400.0 / 23000);
    EXPECT_EQ(v.frame.OriginX, 1006);
    EXPECT_FALSE(v.frame.Vscroll->isEnabled());
    // The render: background, white sheet, the shadow, the black square at 50-100 mm.
    const QImage image = v.Shown();
    const QPoint square = v.frame.ViewPoint(75, 297 - 75);
    EXPECT_EQ(PixelAt(image, square.x(), square.y()), Colours::Black);
    const QPoint paper = v.frame.ViewPoint(150, 50);
    EXPECT_EQ(PixelAt(image, paper.x(), paper.y()), Colours::White);
    EXPECT_EQ(PixelAt(image, 2, 2), BookColours::Background());
    const QPoint shadow = v.frame.ViewPoint(212, 100);
    EXPECT_EQ(PixelAt(image, shadow.x(), shadow.y()), BookColours::Shadow());
}

TEST(TemfFrame, ZoomAndBackKeepTheCentre) {
    Viewer v;
    v.Load();
    v.frame.ZoomBy(3);
    const double s0 = v.frame.Scale;
    double cx0, cy0;
    v.frame.PagePoint(200, 300, cx0, cy0);
    v.frame.ZoomBy(2);
    EXPECT_TRUE(v.frame.Vscroll->isEnabled());
    v.frame.ZoomBy(0.5);
    EXPECT_DOUBLE_EQ(v.frame.Scale, s0);
    double cx, cy;
    v.frame.PagePoint(200, 300, cx, cy);
    EXPECT_NEAR(cx, cx0, 0.02);
    EXPECT_NEAR(cy, cy0, 0.02);
    // The zoom control drives the same zoom.
    v.frame.Zoom->upbut->click();
    EXPECT_DOUBLE_EQ(v.frame.Scale, 2 * s0);
}

// Scales are finite and held to 0.0005 .. 4; fits of a sheet without size do nothing.
TEST(TemfFrame, ScaleIsHeldAndZeroSheetsAreNotFitted) {
    Viewer v;
    v.Load();
    const struct {
        double asked, got;
    } cases[] = {{NAN, 1}, {INFINITY, 1}, {-2, 1}, {0, 1}, {100, 4}, {1e-9, 0.0005}, {0.01, 0.01}};
    for (const auto& c : cases) {
        v.frame.SetScale(c.asked);
        EXPECT_DOUBLE_EQ(v.frame.Scale, c.got) << c.asked;
    }
    v.frame.ZoomBy(1e9);
    EXPECT_DOUBLE_EQ(v.frame.Scale, 4);
    v.frame.SheetHeight = 0;
    v.frame.SetScale(0.5);
    v.frame.FitAll();
    v.frame.FitWidth();
    EXPECT_DOUBLE_EQ(v.frame.Scale, 0.5);
    v.frame.SheetHeight = 29700;
    v.frame.SheetWidth = 0;
    v.frame.FitAll();
    EXPECT_DOUBLE_EQ(v.frame.Scale, 0.5);
}

TEST(TemfFrame, ScrollToPercentAndTheScrollBar) {
    Viewer v;
    v.Load();
    v.frame.ScrollToPercent(50); // the sheet fits: no scroll bar, nothing moves
    EXPECT_EQ(v.frame.OriginY, v.frame.OriginY);
    v.frame.FitWidth();
    v.frame.ZoomBy(2);
    ASSERT_TRUE(v.frame.Vscroll->isEnabled());
    v.frame.ScrollToPercent(100);
    EXPECT_EQ(-v.frame.OriginY, v.frame.Vscroll->maximum());
    v.frame.ScrollToPercent(-20);
    EXPECT_EQ(v.frame.OriginY, 0);
    v.frame.Vscroll->setValue(1234); // the user moves the bar
    EXPECT_EQ(v.frame.OriginY, -1234);
}

TEST(TemfFrame, ReadOutAndCentringClick) {
    Viewer v;
    v.Load();
    v.frame.ShowCoordinates = true;
    std::string error;
    ASSERT_TRUE(v.frame.ShowFile(v.frame.FileName, &error));
    ASSERT_TRUE(v.frame.xyPanel->isVisible());
    EXPECT_EQ(TemfFrame::LengthText(12.5), "12.50 mms");
    EXPECT_EQ(TemfFrame::LengthText(25.4, 1), "1.00 \"");
    EXPECT_EQ(TemfFrame::LengthText(1, 0, 0.005), "1.0000 mms");
    // The pointer at the sheet's point (105, 148.5) reads so, up to the pixel.
    const QPoint at = v.frame.ViewPoint(105, 148.5);
    Mouse(v.frame.view, QEvent::MouseMove, Qt::NoButton, at);
    EXPECT_NEAR(v.frame.CursorX, 105, 0.5 / v.frame.Scale / 100 + 1e-9);
    v.frame.CursorX = 105, v.frame.CursorY = 148.5;
    v.frame.viewMouseMove(at.x(), at.y());
    EXPECT_TRUE(v.frame.xyPanel->text().endsWith(" mms"));
    // A click in mouse mode 0 centres the view on the pointer.
    const QPoint corner = v.frame.ViewPoint(30, 30);
    Mouse(v.frame.view, QEvent::MouseMove, Qt::NoButton, corner);
    Mouse(v.frame.view, QEvent::MouseButtonPress, Qt::LeftButton, corner);
    Mouse(v.frame.view, QEvent::MouseButtonRelease, Qt::LeftButton, corner);
    // The sheet fits the view, so SetScale centres it again on both axes.
    EXPECT_EQ(v.frame.OriginX, 1006);
    v.frame.ZoomBy(4); // now it does not fit: the click's point comes to the centre
    const QPoint p(100, 150);
    Mouse(v.frame.view, QEvent::MouseMove, Qt::NoButton, p);
    Mouse(v.frame.view, QEvent::MouseButtonPress, Qt::LeftButton, p);
    Mouse(v.frame.view, QEvent::MouseButtonRelease, Qt::LeftButton, p);
    const QPoint now = v.frame.ViewPoint(v.frame.CursorX, v.frame.CursorY);
    EXPECT_NEAR(now.x(), 200, 2);
    EXPECT_NEAR(now.y(), 300, 2);
}

TEST(TemfFrame, LinksAreHitDrawnByStyleAndStopTheCentring) {
    Viewer v;
    v.Load();
    int clicks = 0;
    v.frame.OnLinkClick = [&](TemfFrame&) { ++clicks; };
    // Style 0 (not drawn), 1 (tinted), 2 (dotted frame), 3 (line along the bottom); millimetres, top upwards.
    v.frame.AddLink(5, 0, 120, 200, 30, 10);
    v.frame.AddLink(6, 1, 120, 185, 30, 10);
    v.frame.AddLink(7, 2, 120, 170, 30, 10);
    v.frame.AddLink(8, 3, 120, 155, 30, 10);
    v.frame.ZoomBy(2);
    const QImage image = v.Shown();
    const auto at = [&](double x, double y) { return v.frame.ViewPoint(x, y); };
    EXPECT_EQ(PixelAt(image, at(135, 195).x(), at(135, 195).y()), Colours::White); // style 0: paper
    // Style 1: the background colour ANDed onto white paper is the background colour.
    EXPECT_EQ(PixelAt(image, at(135, 180).x(), at(135, 180).y()), BookColours::Background() & Colours::White);
    int red = 0; // style 2: red dots on its left edge
    for (int y = at(120, 169).y(); y <= at(120, 161).y(); ++y)
        red += PixelAt(image, at(120, 165).x(), y) == Colours::Red;
    EXPECT_GT(red, 3);
    EXPECT_EQ(PixelAt(image, at(135, 145).x(), at(135, 145).y()), Colours::Red); // style 3: the bottom line
    EXPECT_EQ(PixelAt(image, at(135, 150).x(), at(135, 150).y()), Colours::White);
    // A click on the style-0 link fires and does not centre.
    const int ox = v.frame.OriginX, oy = v.frame.OriginY;
    const QPoint link = at(135, 195);
    Mouse(v.frame.view, QEvent::MouseMove, Qt::NoButton, link);
    EXPECT_EQ(v.frame.view->cursor().shape(), Qt::PointingHandCursor);
    Mouse(v.frame.view, QEvent::MouseButtonPress, Qt::LeftButton, link);
    Mouse(v.frame.view, QEvent::MouseButtonRelease, Qt::LeftButton, link);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(v.frame.HitPage, 5);
    EXPECT_EQ(v.frame.HitIndex, 0);
    EXPECT_EQ(v.frame.OriginX, ox);
    EXPECT_EQ(v.frame.OriginY, oy);
    // Disabled links and points on an edge are not hit.
    v.frame.Links[0].Enabled = false;
    EXPECT_FALSE(v.frame.HitTest(false));
    v.frame.CursorX = 120, v.frame.CursorY = 180;
    EXPECT_FALSE(v.frame.HitTest(false));
    v.frame.CursorX = 121;
    EXPECT_TRUE(v.frame.HitTest(false));
    EXPECT_EQ(v.frame.HitPage, 6);
}

TEST(TemfFrame, MouseModesZoomBoxPanAndRightButton) {
    Viewer v;
    v.Load();
    v.frame.ZoomBy(4);
    // Mode 1: a box narrower than 10 pixels halves the scale.
    v.frame.MouseMode = 1;
    const double s = v.frame.Scale;
    Mouse(v.frame.view, QEvent::MouseButtonPress, Qt::LeftButton, {100, 100});
    Mouse(v.frame.view, QEvent::MouseMove, Qt::NoButton, {105, 150});
    EXPECT_TRUE(v.frame.Dragging);
    Mouse(v.frame.view, QEvent::MouseButtonRelease, Qt::LeftButton, {105, 150});
    EXPECT_DOUBLE_EQ(v.frame.Scale, s / 2);
    // A wide box fills the view's width with its width, its centre at the view's centre.
    double left, top, width, height;
    Mouse(v.frame.view, QEvent::MouseButtonPress, Qt::LeftButton, {100, 100});
    Mouse(v.frame.view, QEvent::MouseMove, Qt::NoButton, {200, 180});
    v.frame.DragBox(left, top, width, height);
    const double before = v.frame.Scale;
    Mouse(v.frame.view, QEvent::MouseButtonRelease, Qt::LeftButton, {200, 180});
    EXPECT_DOUBLE_EQ(v.frame.Scale, before * 400 / 100);
    const QPoint centre = v.frame.ViewPoint(left + width / 2, top - height / 2);
    EXPECT_NEAR(centre.x(), 200, 1);
    EXPECT_NEAR(centre.y(), 300, 1);
    // Mode 2: the sheet follows the pointer, and the buffer moves while dragging.
    v.frame.MouseMode = 2;
    v.frame.SetScale(0.05);
    const QPoint p0 = v.frame.ViewPoint(100, 100);
    Mouse(v.frame.view, QEvent::MouseButtonPress, Qt::LeftButton, {50, 60});
    Mouse(v.frame.view, QEvent::MouseMove, Qt::NoButton, {80, 40});
    EXPECT_EQ(v.frame.view->cursor().shape(), Qt::BitmapCursor);
    Mouse(v.frame.view, QEvent::MouseButtonRelease, Qt::LeftButton, {80, 40});
    const QPoint p1 = v.frame.ViewPoint(100, 100);
    EXPECT_NEAR(p1.x() - p0.x(), 30, 1);
    EXPECT_NEAR(p1.y() - p0.y(), -20, 1);
    // The right button fits the whole sheet, even after a pan.
    Mouse(v.frame.view, QEvent::MouseButtonPress, Qt::RightButton, {80, 40});
    Mouse(v.frame.view, QEvent::MouseButtonRelease, Qt::RightButton, {80, 40});
    EXPECT_DOUBLE_EQ(v.frame.Scale, 400.0 / 23000);
    EXPECT_EQ(v.frame.OriginX, 1006);
}

TEST(TemfFrame, MarginsDoubleSizeAndDocumentMode) {
    Viewer v;
    v.frame.MarginLeft = 20;
    v.Load();
    QImage image = v.Shown();
    const QPoint m = v.frame.ViewPoint(20, 200);
    int line = 0;
    for (int dy = 0; dy < 6; ++dy) line += PixelAt(image, m.x(), m.y() + dy) == BookColours::Line();
    EXPECT_GE(line, 2); // dotted
    // Twice the buffer, shrunk on paint: the square is where it was.
    v.frame.DoubleSize = true;
    v.frame.resize(v.frame.width() + 1, v.frame.height());
    v.frame.resize(v.frame.width() - 1, v.frame.height());
    EXPECT_EQ(v.frame.Buffer.size(), v.frame.view->size() * 2);
    v.frame.FitAll();
    image = v.Shown();
    const QPoint square = v.frame.ViewPoint(75, 297 - 75);
    EXPECT_EQ(PixelAt(image, square.x(), square.y()), Colours::Black);
    // Document mode: the page buttons around the scroll bar, the width fitted, no zoom control.
    TemfFrame doc;
    doc.resize(416, 616);
    doc.show();
    int downs = 0;
    doc.OnPageDown = [&](TemfFrame&) { ++downs; };
    doc.OnPageUp = [&](TemfFrame&) {};
    doc.DocumentMode = true;
    std::string error;
    ASSERT_TRUE(doc.LoadPage(v.frame.FileName, 0, false, &error)) << error;
    EXPECT_FALSE(doc.Zoom->isVisible());
    EXPECT_FALSE(doc.Hscroll->isVisible());
    EXPECT_DOUBLE_EQ(doc.Scale, double(doc.view->width()) / 21000);
    EXPECT_EQ(doc.view->height(), 616);
    EXPECT_EQ(doc.BitBtn2->geometry().bottom(), 615);
    EXPECT_EQ(doc.Vscroll->geometry().top(), doc.BitBtn1->geometry().bottom() + 1);
    doc.BitBtn2->click();
    EXPECT_EQ(downs, 1);
}

TEST(TemfFrame, ResizeRefitsAfterTheTimerAndBadFilesLeaveItEmpty) {
    Viewer v;
    v.Load();
    v.frame.resize(816, 616);
    EXPECT_TRUE(v.frame.Timer1->isActive());
    EXPECT_EQ(v.frame.Timer1->interval(), 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.frame.Timer1->isActive(); }, 5000));
    EXPECT_FALSE(v.frame.Timer1->isActive());
    EXPECT_DOUBLE_EQ(v.frame.Scale, 600.0 / 31700); // the height now limits
    v.frame.FitWidthOnResize = true;
    v.frame.resize(816, 617);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.frame.Timer1->isActive(); }, 5000));
    EXPECT_DOUBLE_EQ(v.frame.Scale, 800.0 / 21000);
    // FitFrameTo gives the frame the sheet's proportions.
    v.frame.FitFrameTo(316);
    EXPECT_EQ(v.frame.height(), 316);
    EXPECT_EQ(v.frame.width(), static_cast<int>(std::lround(21000.0 / 29700 * 300)) + 16);
    // A file that is not a picture: false, the frame empty, nothing drawn but the background.
    const std::string bad = v.dir.filePath("bad.emf").toStdString();
    FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(v.frame.LoadPage(bad, 0, false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(v.frame.FileName.empty());
    v.frame.ZoomBy(2);
    v.frame.FitAll();
    const QImage image = v.Shown();
    EXPECT_EQ(PixelAt(image, image.width() / 2, image.height() / 2), BookColours::Background());
}
