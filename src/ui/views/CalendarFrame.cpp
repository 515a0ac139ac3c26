// The calendar window's frame: month page, year page and the notes page, print and export.
#include "ui/views/CalendarFrame.h"

#include "foundation/DataFolder.h"
#include "foundation/Messages.h"
#include "graphics/PainterCanvas.h"
#include "language/Dictionary.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "ui/common/OwnerDraw.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString CapWord(int number) {
    // Translates the word with capitalisation and converts the language text to UTF-8 for Qt.
    return QString::fromStdString(LanguageTextToUtf8(TranslateCap(number)));
}

// The first-day chooser's items, drawn by DrawListItem.
class ListItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // All drawing goes to DrawListItem, with the item's selected and enabled states; the style's
    // own item painting is not used.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        PainterCanvas canvas(*painter);
        DrawListItem(canvas, index.data().toString(), option.rect, option.state & QStyle::State_Selected,
                     option.state & QStyle::State_Enabled);
    }
};

} // namespace

void OwnerDrawnTabs::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter);
    canvas.SetBrush(Brush::Solid(FromQColor(palette().window().color())));
    canvas.SetFont(Font::Stock(DEFAULT_GUI_FONT));
    // Every tab takes the bar's enabled state and is marked current only when it is the current
    // index.
    for (int i = 0; i < count(); ++i)
        DrawTabItem(canvas, tabText(i), tabRect(i), i == currentIndex(), isEnabled());
}

// Gives the default printer's paintable area in millimetres, turned to landscape: a 190x277 area
// becomes 277x190. With no printer, or an empty area, it falls back to A4 landscape.
QSizeF CalendarPageMm() {
    if (QPrinterInfo::availablePrinters().isEmpty()) return QSizeF(297, 210);
    QPrinter printer;
    const QSizeF area = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
    if (area.width() <= 0 || area.height() <= 0) return QSizeF(297, 210);
    return area.width() >= area.height() ? area : area.transposed();
}

TCalender::TCalender(QWidget* owner, const ViewContext& viewContext, const std::string& notesFile,
                     bool notesOn)
    : QWidget(owner), Notes(notesFile), NotesOn(notesOn), context(viewContext) {
    setObjectName("TCalender");
    Recorder.Description = QStringLiteral("Calendar");
    Tabs = new OwnerDrawnTabs(this);
    Tabs->setObjectName("Tabs");
    Tabs->addTab(QString());
    Tabs->addTab(QString());
    // A third tab exists only when notes are on, so tab index 2 is always the notes page.
    if (NotesOn) Tabs->addTab(QString());
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    for (int m = 1; m <= 12; ++m) ComboBox1->addItem(QString());
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName("ComboBox3");
    // Any text can be typed; Edit1Change decides what is accepted.
    ComboBox3->setEditable(true);
    YearMessage = new QLabel(this);
    YearMessage->setStyleSheet("color: red");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setItemDelegate(new ListItemDelegate(ComboBox2));
    for (int d = 1; d <= 7; ++d) ComboBox2->addItem(QString());
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    ExportButton = NewExportButton(this, Recorder, 1485, QStringLiteral("calendar"));
    view = new PagePaintBox(this);
    view->setObjectName("view");
    view->OnPaint = [this] { viewPaint(); };
    Tabs1 = new QTabBar(this);
    Tabs1->setObjectName("Tabs1");
    for (int m = 1; m <= 12; ++m) Tabs1->addTab(QString());
    grid = new QTableWidget(31, 2, this);
    grid->setObjectName("grid");
    grid->setColumnWidth(1, 400);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->hide();
    for (int row = 0; row < 31; ++row) {
        auto* item = new QTableWidgetItem(QString::number(row + 1));
        // Enabled only, so the day numbers cannot be selected or edited; only column 1 holds
        // notes.
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, 0, item);
        grid->setItem(row, 1, new QTableWidgetItem());
    }

    auto* controls = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox3, YearMessage, Label1, ComboBox2,
                                                      Button1, ExportButton})
        controls->addWidget(w);
    controls->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addWidget(Tabs1);
    layout->addLayout(controls);
    layout->addWidget(view, 1);
    layout->addWidget(grid, 1);

    // Today's local month.
    const CalendarView today(false, 0, 0, 1, nullptr);
    const CalendarInput input = today.InputFor(context);
    // The year is clamped into the supported range, while the month is taken as given.
    ShownYear = std::clamp(input.Year, FirstCalendarYear, LastCalendarYear);
    ShownMonth = input.Month;
    // All signals are connected only after this initial state is set, so none of these calls
    // triggers a handler; the first page is drawn by TabsChange at the end.
    ComboBox1->setCurrentIndex(ShownMonth - 1);
    ShowYear();
    const QSizeF page = CalendarPageMm();
    // Redraw passes this page size to every recorded page.
    Recorder.SetWidthMm(page.width());
    Recorder.SetHeightMm(page.height());

    connect(Tabs, &QTabBar::currentChanged, this, [this] { TabsChange(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
    connect(ComboBox3, &QComboBox::currentTextChanged, this, [this] { Edit1Change(); });
    connect(Tabs1, &QTabBar::currentChanged, this, [this] { Tabs1Change(); });
    connect(grid, &QTableWidget::cellChanged, this,
            [this](int row, int column) { gridSetEditText(column, row, grid->item(row, column)->text()); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Relabel();
    resize(1000, 760);
    TabsChange();
}

void TCalender::ShowYear() {
    // Blocking the box keeps clear, addItem and setEditText from reaching Edit1Change.
    const QSignalBlocker quiet(ComboBox3);
    ComboBox3->clear();
    // Lists at most 12 years around the shown one, skipping those outside the range: 2024 gives
    // 2023 to 2034.
    for (int y = ShownYear - 1; y <= ShownYear + 10; ++y)
        if (y >= FirstCalendarYear && y <= LastCalendarYear) ComboBox3->addItem(QString::number(y));
    ComboBox3->setEditText(QString::number(ShownYear));
}

void TCalender::SetContext(const ViewContext& viewContext) {
    context = viewContext;
    // The notes tab is left alone, as it does not depend on the context.
    if (Tabs->currentIndex() <= 1) Redraw();
}

void TCalender::Redraw() {
    // Tab 1 records the year page and any other tab the month page.
    const CalendarView page(Tabs->currentIndex() == 1, ShownYear, ShownMonth, FirstDay, nullptr);
    CalendarInput input = page.InputFor(context);
    input.Notes = &Notes;
    input.ShowNotes = NotesOn;
    input.ShowMoon = ShowMoon;
    input.WidthMm = Recorder.WidthMm();
    input.HeightMm = Recorder.HeightMm();
    // The notes are reloaded from their file before recording, so edits made elsewhere appear.
    if (NotesOn) Notes.Reload();
    {
        const QSignalBlocker quiet(ComboBox2);
        // The first-day box is set without raising ComboBox2Change, which would call Redraw again.
        ComboBox2->setCurrentIndex(FirstDay - 1);
    }
    if (Tabs->currentIndex() == 1)
        RecordYearPage(Recorder, input);
    else
        RecordMonthPage(Recorder, input);
    // Relabel checks this count so that it does not draw a page before the first one exists.
    ++redraws;
    view->update();
}

void TCalender::viewPaint() {
    PaintRecording(*view, Recorder, true);
}

void TCalender::TabsChange() {
    const int tab = Tabs->currentIndex();
    // The month box shows only on the month tab; the other controls and the view show on the month
    // and year tabs, and the notes month bar and grid only on the notes tab.
    ComboBox1->setVisible(tab == 0);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox2, ComboBox3, YearMessage, Label1, Button1,
                                                      ExportButton, view})
        w->setVisible(tab == 0 || tab == 1);
    Tabs1->setVisible(tab == 2);
    grid->setVisible(tab == 2);
    if (tab == 0 || tab == 1)
        Redraw();
    else
        Tabs1Change();
}

void TCalender::ComboBox1Change() {
    // Index 0 to 11 maps to month 1 to 12.
    ShownMonth = ComboBox1->currentIndex() + 1;
    Redraw();
}

void TCalender::ComboBox2Change() {
    // Index 0 to 6 maps to FirstDay 1 to 7, which Relabel names from Sunday.
    FirstDay = ComboBox2->currentIndex() + 1;
    Redraw();
}

void TCalender::Edit1Change() {
    bool number = false;
    const QString text = ComboBox3->currentText().trimmed();
    const int year = text.toInt(&number);
    // A leading '+' is refused even though toInt accepts it, so "+2025" and "12ab" both leave the
    // page unchanged.
    if (!number || text.startsWith('+')) return; // not a number: ignored
    // An out-of-range year shows the allowed range in red and keeps the current page.
    if (year < FirstCalendarYear || year > LastCalendarYear) {
        YearMessage->setText(QStringLiteral("%1-%2").arg(FirstCalendarYear).arg(LastCalendarYear));
        return;
    }
    YearMessage->clear();
    // An unchanged year neither redraws nor clears anything else.
    if (year == ShownYear) return;
    ShownYear = year;
    Redraw();
}

void TCalender::Tabs1Change() {
    // filling stays true while the cells are set, so the cellChanged handler does not write them
    // back.
    filling = true;
    const int month = Tabs1->currentIndex() + 1;
    Notes.Reload();
    // All 31 rows are filled for every month.
    for (int day = 1; day <= 31; ++day)
        grid->item(day - 1, 1)->setText(QString::fromStdString(Notes.NoteOf(day, month)));
    filling = false;
}

void TCalender::gridSetEditText(int column, int row, const QString& value) {
    // Only the note column is handled, and not while the grid is being filled by code.
    if (filling || column != 1) return;
    std::string error;
    if (!Notes.SetNote(row + 1, Tabs1->currentIndex() + 1, value.toStdString(), error)) {
        // On a failed write the cell keeps the typed text and OnNotesEdited is not raised.
        ShowAppMessage(error);
        return;
    }
    const QString stored = QString::fromStdString(Notes.NoteOf(row + 1, Tabs1->currentIndex() + 1));
    // When the stored note differs from what was typed, the cell is rewritten under filling so the
    // change does not come back here.
    if (stored != value) {
        filling = true;
        grid->item(row, column)->setText(stored);
        filling = false;
    }
    if (OnNotesEdited) OnNotesEdited();
}

void TCalender::Button1Click() {
    // The print goes through the services with calendar.pdf as its file name.
    PrintRecordingAndTell(this, Recorder, Services, QStringLiteral("calendar.pdf"));
}

void TCalender::Relabel() {
    Tabs->setTabText(0, CapWord(Word::Month));
    Tabs->setTabText(1, CapWord(Word::Year));
    if (NotesOn) Tabs->setTabText(2, CapWord(Word::Notes));
    for (int m = 1; m <= 12; ++m) {
        // The month and weekday words are taken as consecutive values starting at January and at
        // Sunday.
        ComboBox1->setItemText(m - 1, CapWord(Word::January + m - 1));
        Tabs1->setTabText(m - 1, CapWord(Word::January + m - 1));
    }
    for (int d = 1; d <= 7; ++d) ComboBox2->setItemText(d - 1, CapWord(Word::Sunday + d - 1));
    Label1->setText(QString::fromStdString(LanguageTextToUtf8(Translate(Word::FirstDayOfWeek))));
    Button1->setText(QString::fromStdString(LanguageTextToUtf8(Translate(Word::Print))));
    RelabelExportButton(ExportButton);
    setWindowTitle(General("Calendar"));
    // Redraws only a month or year page that has been drawn before, so the constructor's call
    // draws nothing.
    if (Tabs->currentIndex() <= 1 && redraws > 0) Redraw();
}
