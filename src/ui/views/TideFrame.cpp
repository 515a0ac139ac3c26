// The tide window's frame: the tide map with the coasts, the place's level and its curve, print and export.
#include "ui/views/TideFrame.h"

#include "foundation/DataFolder.h"
#include "foundation/Messages.h"
#include "graphics/PainterCanvas.h"
#include "language/Dictionary.h"
#include "language/Texts.h"
#include "language/Words.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// Two recordings are kept: Recorder holds the curve (250 x 100 mm) and page holds the printed and
// exported page. When the outline cannot be read, OutlineError keeps the reason for the level's
// label.
TTide::TTide(QWidget* owner, const std::string& outlineFile) : QWidget(owner) {
    setObjectName("TTide");
    view = new PagePaintBox(this);
    view->setObjectName("view");
    view->OnPaint = [this] { viewPaint(); };
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    view2 = new PagePaintBox(this);
    view2->setObjectName("view2");
    view2->OnPaint = [this] { view2Paint(); };
    PrintButton = new QPushButton(this);
    page.Description = QStringLiteral("Tide");
    ExportButton = NewExportButton(this, page, 1440, QStringLiteral("tide"));
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { PrintRecordingAndTell(this, page, Services, QStringLiteral("tide.pdf")); });

    std::string error;
    // A null Outline marks the failure; error holds the reason.
    Outline = LoadWorldOutline(outlineFile, error);
    if (!Outline) {
        OutlineError = error;
        ShowAppMessage(error);
    }
    Recorder.SetWidthMm(250);
    Recorder.SetHeightMm(100);
    Relabel();
    resize(720, 720);
}

void TTide::SetPlace(double latitudeDegrees, double longitudeDegrees) {
    Model.PlaceLatitude = latitudeDegrees;
    Model.PlaceLongitude = longitudeDegrees;
}

// The order matters. The model is computed first, and the curve is recorded before the page
// because RecordPage replays Recorder into the page. The two views repaint last.
void TTide::ComputeTides(int day, int month, int year, double hours) {
    Model.ComputeTides(day, month, year, hours);
    Label1->setText(QString::number(Model.PlaceTide) + "%" +
                    (OutlineError.empty() ? QString() : "   " + QString::fromStdString(OutlineError)));
    Model.DrawTideCurve(Recorder);
    RecordPage(page);
    ++computed;
    view->update();
    view2->update();
}

void TTide::RecordPage(Temf& target) {
    // 250 mm wide: the map 250 x 125 mm, the level, the curve 250 x 100 mm.
    target.SetWidthMm(250);
    target.SetHeightMm(235);
    target.Restart();
    TmyCanvas& canvas = target.Canvas();
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::White());
    // With no pen, the rectangle runs one unit past each edge so the white fill covers the whole
    // page.
    canvas.Rectangle(0, 0, 2501, 2351);
    DrawTideMap(canvas, RectFromEdges(0, 0, 2500, 1250), Model, Outline.get());
    Font font = canvas.CurrentFont();
    font.height = -50;
    canvas.SetFont(font);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextAlignBoth(TA_LEFT | TA_TOP);
    canvas.TextAt(20, 1265, QString::number(Model.PlaceTide) + "%");
    Recorder.Draw(canvas, RectFromEdges(0, 1350, 2500, 2350));
    target.Finish();
}

void TTide::viewPaint() {
    // Nothing is painted before the first ComputeTides has made the map.
    if (Model.TideMap.isNull()) return;
    PainterCanvas canvas(view);
    DrawTideMap(canvas, RectFromEdges(0, 0, view->width(), view->height()), Model, Outline.get());
}

void TTide::view2Paint() {
    PaintRecording(*view2, Recorder, false);
}

void TTide::FrameResize() {
    // The map takes the full width at half its height. Below it, the buttons line up on the right
    // and the label gets what is left of the row.
    const int w = width();
    view->setGeometry(0, 0, w, w / 2);
    const int row = std::max(Label1->sizeHint().height(), PrintButton->sizeHint().height());
    Label1->move(4, view->height() + 4);
    Label1->resize(std::max(0, w - 16 - PrintButton->width() - ExportButton->width()), row);
    ExportButton->move(w - 4 - ExportButton->width(), view->height() + 4);
    PrintButton->move(ExportButton->x() - 4 - PrintButton->width(), view->height() + 4);
    // The curve keeps its page's proportions as far as the room below the level allows; its bottom edge is
    // the frame's.
    const int room = std::max(0, height() - (view->height() + 8 + row));
    const int curveHeight = std::min(room, w * 100 / 250);
    view2->setGeometry(0, height() - curveHeight, w, curveHeight);
}

void TTide::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

void TTide::Relabel() {
    PrintButton->setText(QString::fromStdString(LanguageTextToUtf8(Translate(Word::Print))));
    PrintButton->resize(PrintButton->sizeHint());
    RelabelExportButton(ExportButton);
    ExportButton->resize(ExportButton->sizeHint());
    setWindowTitle(General("Tide"));
}
