// The sun path window's frame: the diagram of the current place, a date picker, print and export.
#include "ui/views/SunPathFrame.h"

#include "foundation/DataFolder.h"
#include "foundation/Messages.h"
#include "language/Dictionary.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "views/MapGeometry.h"
#include "views/SunPath.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The diagram is recorded on a 390 x 120 mm page, and FrameResize gives the view the same
// proportions.
TSunPath::TSunPath(QWidget* owner, const ViewContext& viewContext) : QWidget(owner), context(viewContext) {
    setObjectName("TSunPath");
    Recorder.Description = QStringLiteral("Sun path");
    Recorder.SetWidthMm(390);
    Recorder.SetHeightMm(120);
    view = new PagePaintBox(this);
    view->setObjectName("view");
    view->OnPaint = [this] { viewPaint(); };
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    // The picker cannot go outside the years the diagram is computed for.
    DateTimePicker1->setDateRange(QDate(FirstSunPathYear, 1, 1), QDate(LastSunPathYear, 12, 31));
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    ExportButton = NewExportButton(this, Recorder, 1950, QStringLiteral("sunpath"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(DateTimePicker1);
    controls->addWidget(Button1);
    controls->addWidget(ExportButton);
    controls->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addLayout(controls);
    layout->addStretch(1);

    // The first chosen date is the place's local date at the context's instant. The picker is set
    // without sending dateChanged.
    const SunPathInput today = SunPathInputFor(context);
    ChosenDate = EncodeDateSerial(today.Year, today.Month, today.Day);
    {
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(QDate(today.Year, today.Month, today.Day));
    }
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Relabel();
    resize(1000, 420);
    // The diagram is recorded once here. Painting only replays Recorder, so a new picture needs
    // Redraw and then an update of the view.
    Redraw();
}

void TSunPath::SetContext(const ViewContext& viewContext) {
    // ChosenDate is kept, so only the place, language or font changes the diagram.
    context = viewContext;
    Redraw();
    view->update();
}

void TSunPath::Redraw() {
    const CalendarDate date = DecodeDateSerial(ChosenDate);
    const SunPathInput input = SunPathInputFor(context, date.Year, date.Month, date.Day);
    // Northern is taken from the computed chart at each recording.
    const SunPathChart chart = ComputeSunPath(input);
    Northern = chart.Northern;
    RecordSunPath(Recorder, input, chart);
    ++redraws;
}

void TSunPath::viewPaint() {
    PaintRecording(*view, Recorder, false);
}

void TSunPath::FrameResize() {
    // The height is the width times 120 / 390, rounded to an even number: a width of 975 gives
    // 300.
    view->setFixedHeight(RoundEven(120.0 / 390 * view->width()));
}

void TSunPath::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

void TSunPath::DateTimePicker1Change() {
    const QDate date = DateTimePicker1->date();
    // Invalid dates and years outside the range are ignored; ChosenDate and the diagram stay as
    // they were.
    if (!date.isValid() || date.year() < FirstSunPathYear || date.year() > LastSunPathYear) return;
    ChosenDate = EncodeDateSerial(date.year(), date.month(), date.day());
    Redraw();
    view->update();
}

void TSunPath::Button1Click() {
    PrintRecordingAndTell(this, Recorder, Services, QStringLiteral("sunpath.pdf"));
}

void TSunPath::Relabel() {
    Button1->setText(QString::fromStdString(LanguageTextToUtf8(Translate(Word::Print))));
    RelabelExportButton(ExportButton);
    setWindowTitle(General("Sun path"));
}
