// TTavBook: opening a book, showing its pages, the index tree's clicks, the buttons, the divider, the layout.
#include "ui/book/BookViewer.h"

#include "foundation/Messages.h"
#include "ui/common/Wait.h"
#include "foundation/FileIo.h"
#include "printbook/BookColours.h"
#include "printbook/TavRead.h"
#include "ui/book/Glyphs.h"
#include "ui/book/IndexTree.h"
#include "ui/book/PageViewer.h"
#include "ui/common/UiScaling.h"
#include "ui/common/Wait.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

// Runs a viewer for paged books read through TtavRead, and keeps the shared registry of book
// windows that the destructor prunes. The constructor builds the tree, divider, scroll bar,
// buttons and page box; OpenBook swaps in a new reader, sizes the sheet, fills the page controls,
// shows page 0, then loads the index tree and opens the line record file. ShowPage extracts one
// page into the viewer and adds its link areas. Tree clicks and tree colouring read 12-byte
// records from the line record file, indexed by tree line. LayoutFrame places everything from
// TreeWidth (-1 meaning no index) and MultiPage, and the print buttons hand page ranges and copies
// to the reader.
BookWindowList& BookWindows() {
    static BookWindowList list;
    return list;
}

namespace {

// Height of the bottom button panel; LayoutFrame also sizes the panel's buttons and labels as this
// minus 6.
int PanelHeight() {
    return Scaled(30);
}
int ButtonWidth() {
    return Scaled(84);
}
// Width of the page scroll bar and the side and height of its first and last page buttons.
int NavigationWidth() {
    return Scaled(16);
}
// The divider keeps this far from the frame's edges.
int DividerMargin() {
    return Scaled(40);
}

// The progress window as the reader's printing uses it.
void ConnectPrintProgress() {
    // Returns at once when Start is already set, so a second opened book leaves all four hooks as
    // they are.
    if (PrintProgress.Start) return;
    PrintProgress.Start = [](const std::string& caption) {
        StartProgress(nullptr, caption, 1);
        return ProgressTick();
    };
    PrintProgress.Fraction = [](double done, double total) { return ProgressFraction(done, total); };
    PrintProgress.Tick = [] { return ProgressTick(); };
    PrintProgress.Close = [] { CloseWait(); };
}

} // namespace

TTavBook::TTavBook(QWidget* parent) : TframeBase(parent) {
    setObjectName(QStringLiteral("TAV%1").arg(QRandomGenerator::global()->bounded(999999)));
    resize(800, 600);
    Tree = new TFastTree(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->HeadingColour = BookColours::Heading();
    Tree->OnSelect = [this](TFastTree& tree) { EntryClicked(tree); };
    Tree->OnLoaded = [this](TFastTree& tree) { TreeLoaded(tree); };
    Divider = new QWidget(this);
    Divider->setObjectName(QStringLiteral("Divider"));
    Divider->setCursor(Qt::SplitHCursor);
    Divider->setAutoFillBackground(true);
    Divider->installEventFilter(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Vscroll = new QScrollBar(Qt::Vertical, this);
    Vscroll->setObjectName(QStringLiteral("Vscroll"));
    Vscroll->setFocusPolicy(Qt::NoFocus);
    Vscroll->setRange(0, 0);
    // While the thumb is being dragged no page is extracted; the page at the thumb is shown on
    // release instead.
    connect(Vscroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!Vscroll->isSliderDown()) ShowPage(value);
    });
    connect(Vscroll, &QScrollBar::sliderReleased, this, [this] { ShowPage(Vscroll->value()); });
    const auto tool = [this](QWidget* parent, const char* name, const char* glyph) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setIcon(BookIcon(glyph));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    upBtn = tool(this, "upBtn", "PAGEUP");
    downBtn = tool(this, "downBtn", "PAGEDOWN");
    ExpandBut = tool(this, "ExpandBut", "PLUS");
    MinBut = tool(this, "MinBut", "MINUS");
    FitBut = tool(Panel1, "FitBut", "FITTOWIDTH2");
    upBtn->setToolTip(QStringLiteral("First page"));
    downBtn->setToolTip(QStringLiteral("Last page"));
    ExpandBut->setToolTip(QStringLiteral("Open all headings"));
    MinBut->setToolTip(QStringLiteral("Close all headings"));
    FitBut->setToolTip(QStringLiteral("Fit the page to the width"));
    const auto push = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    PrnBut = push("PrnBut", QStringLiteral("Print pages..."));
    PrnIndex = push("PrnIndex", QStringLiteral("Print index..."));
    SavePage = push("SavePage", QStringLiteral("Save page..."));
    Label2 = new QLabel(QStringLiteral("Page"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    PageBox = new QComboBox(Panel1);
    PageBox->setObjectName(QStringLiteral("PageBox"));
    PageBox->setFocusPolicy(Qt::ClickFocus);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Connected to activated rather than currentIndexChanged, so only a user's choice shows a
    // page; the code's own setCurrentIndex calls are also blocked.
    connect(PageBox, &QComboBox::activated, this, [this](int index) { ShowPage(index); });
    connect(upBtn, &QToolButton::clicked, this, &TTavBook::upBtnClick);
    connect(downBtn, &QToolButton::clicked, this, &TTavBook::downBtnClick);
    connect(FitBut, &QToolButton::clicked, this, &TTavBook::FitButClick);
    connect(ExpandBut, &QToolButton::clicked, this, &TTavBook::ExpandButClick);
    connect(MinBut, &QToolButton::clicked, this, &TTavBook::MinButClick);
    connect(SavePage, &QPushButton::clicked, this, &TTavBook::SavePageClick);
    connect(PrnBut, &QPushButton::clicked, this, &TTavBook::PrnButClick);
    connect(PrnIndex, &QPushButton::clicked, this, &TTavBook::PrnIndexClick);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Started by OpenBook when AutoFit is set: 300 ms later it fits the page to the width and
    // shows HostForm.
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        if (Viewer) Viewer->FitWidth();
        if (HostForm) HostForm->show();
    });
    // With no reader yet this hides the tree, divider, index button and page controls and sets
    // TreeWidth to -1.
    LayoutFrame();
}

TTavBook::~TTavBook() {
    // Removes every registry entry whose second member is this frame's parent, then drops the
    // reader before closing the line record file.
    std::erase_if(BookWindows(), [this](const auto& entry) { return entry.second == parent(); });
    Reader.reset();
    CloseLineRecordFile();
}

void TTavBook::Report(const std::string& message) {
    ShowAppMessage(message);
}

void TTavBook::CloseLineRecordFile() {
    if (LineRecordFile >= 0) ::close(LineRecordFile);
    LineRecordFile = -1;
}

// On failure the message goes both to error (when given) and to Report, false is returned, and the
// book already shown stays.
bool TTavBook::OpenBook(const std::string& name, std::string* error) {
    // The new reader first: a book that cannot be opened leaves the one shown as it is.
    std::string message;
    std::unique_ptr<TtavRead> reader = TtavRead::Open(name, message);
    if (!reader) {
        if (error) *error = message;
        Report(message);
        return false;
    }
    ConnectPrintProgress();
    if (Viewer) Viewer->ClosePicture();
    Reader.reset(); // its working folder goes
    CloseLineRecordFile();
    BookName = name;
    Reader = std::move(reader);
    CurrentPage = -1; // nothing of the old book is shown any more
    if (!Viewer) {
        Viewer = new TemfFrame(this);
        Viewer->setObjectName(QStringLiteral("Viewer"));
        Viewer->show();
        Divider->raise();
    }
    // The sheet is the book's own page size when it states one.
    if (Reader->SizeGiven()) {
        SheetWidthMm = Reader->PageWidth();
        SheetHeightMm = Reader->PageHeight();
    } else {
        SheetWidthMm = 210;
        // No stated size: 210 by 297 mm, or 210 by 279 when the name contains "3D.tav".
        SheetHeightMm = name.find("3D.tav") != std::string::npos ? 279 : 297;
    }
    // The viewer's sheet is in hundredths of a millimetre: 210 mm becomes 21000.
    Viewer->SheetWidth = static_cast<int>(RoundHalfEven(SheetWidthMm * 100));
    Viewer->SheetHeight = static_cast<int>(RoundHalfEven(SheetHeightMm * 100));
    Viewer->Links.clear();

    const int pageCount = Reader->PageCount;
    {
        // Both blockers keep the refilling below from calling ShowPage through the controls'
        // signals.
        const QSignalBlocker quietBar(Vscroll);
        const QSignalBlocker quietBox(PageBox);
        Vscroll->setRange(0, std::max(0, pageCount - 1));
        // A page step of about a tenth of the book: 101 pages give RoundHalfEven(10.0) = 10; one
        // page gives 0, raised to 1.
        Vscroll->setPageStep(std::max(1, static_cast<int>(RoundHalfEven((pageCount - 1) / 10.0))));
        Vscroll->setValue(0);
        PageBox->clear();
        QStringList numbers;
        numbers.reserve(pageCount);
        for (int i = 1; i <= pageCount; ++i) numbers << QString::number(i);
        PageBox->addItems(numbers);
    }
    MultiPage = pageCount > 1;
    Label1->setText(QStringLiteral("of %1").arg(pageCount));

    // Laid out before the first page shows, so that it is fitted to the viewer's final size.
    LayoutFrame();
    {
        const TemfFrame::RenderHold hold(*Viewer);
        // Runs because OpenBook set CurrentPage to -1; otherwise a new book would be skipped
        // whenever the old one was on page 0.
        ShowPage(0);
        std::string sideError;
        std::string lineRecords;
        // A failed line record or tree file is reported but the book stays open; without the file
        // the tree clicks and colouring do nothing.
        if (!Reader->MakeLineRecordFile(lineRecords, sideError)) Report(sideError);
        if (!lineRecords.empty())
            LineRecordFile = ::open(lineRecords.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        std::string treeFile;
        if (!Reader->MakeTreeFile(treeFile, sideError)) Report(sideError);
        Tree->LoadTree(treeFile); // no tree file: an empty tree
        LayoutFrame();
        Viewer->FitAll(); // the first page whole
    }
    if (AutoFit) Timer1->start();
    return true;
}

void TTavBook::ShowPage(int n) {
    // Ignores a missing reader or viewer, an out-of-range page and the page already shown.
    if (!Reader || !Viewer || n == CurrentPage || n < 0 || n >= Reader->PageCount) return;
    CurrentPage = n;
    {
        // Both controls follow the page without their signals calling ShowPage again.
        const QSignalBlocker quietBar(Vscroll);
        const QSignalBlocker quietBox(PageBox);
        PageBox->setCurrentIndex(n);
        Vscroll->setValue(n);
    }
    std::string error;
    // On an extraction failure CurrentPage goes back to -1, so a later request for the same page
    // tries again, and the viewer is cleared and redrawn empty.
    if (!Reader->ExtractPage(n, error)) {
        CurrentPage = -1;
        Viewer->ClosePicture();
        Viewer->Links.clear();
        Viewer->Render();
        Report(error);
        return;
    }
    const TemfFrame::RenderHold hold(*Viewer);
    // Read before ShowFile so the new page can be set to the zoom of the one before.
    const double scale = Viewer->Scale;
    if (!Viewer->ShowFile(Reader->PagePath, &error)) {
        Viewer->Links.clear();
        Report(error);
        return;
    }
    Viewer->OnLinkClick = [this](TemfFrame& viewer) { LinkClicked(viewer); };
    Viewer->Links.clear();
    // Link areas come in units ten times finer than the viewer's: a Left of 1250 is placed at
    // 125.0.
    for (const TlinkArea& area : Reader->LinkAreas)
        Viewer->AddLink(area.TargetPage, area.Style, area.Left / 10.0, area.Top / 10.0, area.Width / 10.0,
                        area.Height / 10.0);
    // The zoom of the page before, and the top of the new page.
    Viewer->SetScale(scale);
    Viewer->ScrollToPercent(0);
}

void TTavBook::LinkClicked(TemfFrame& viewer) {
    // A HitIndex outside Links is ignored; link targets are 1-based, so target 5 shows page index
    // 4.
    const int i = viewer.HitIndex;
    if (i < 0 || i >= static_cast<int>(viewer.Links.size())) return;
    ShowPage(viewer.Links[static_cast<std::size_t>(i)].TargetPage - 1);
}

void TTavBook::EntryClicked(TFastTree& tree) {
    if (LineRecordFile < 0 || tree.SelectedLine <= 0) return;
    unsigned char bytes[12];
    const off_t at = static_cast<off_t>(tree.SelectedLine) * 12;
    if (::pread(LineRecordFile, bytes, sizeof bytes, at) != static_cast<ssize_t>(sizeof bytes)) return;
    const IndexRecord record = IndexRecord::FromBytes(bytes);
    // Record pages are 1-based; a page of 0 or less means the line leads nowhere.
    if (record.Page > 0) ShowPage(record.Page - 1);
}

void TTavBook::TreeLoaded(TFastTree& tree) {
    // Reads at most one 12-byte record per tree line from the file's start; lines beyond the
    // records read keep their colour, and a partial last record is dropped.
    if (LineRecordFile < 0) return;
    const std::size_t lines = tree.LineColours.size();
    std::vector<unsigned char> bytes(lines * 12);
    const ssize_t got = ::pread(LineRecordFile, bytes.data(), bytes.size(), 0);
    if (got <= 0) return;
    const std::size_t records = static_cast<std::size_t>(got) / 12;
    for (std::size_t k = 0; k < records; ++k)
        tree.LineColours[k] = IndexRecord::FromBytes(&bytes[k * 12]).d == IndexRecord::HeadingMark
                                  ? Colours::Black
                                  : BookColours::Link();
}

// ---- layout and the divider ----

void TTavBook::resizeEvent(QResizeEvent*) {
    LayoutFrame();
}

void TTavBook::LayoutFrame() {
    // HostControl is kept 2 pixels in from HostForm's bottom right corner.
    const int width = this->width(), h = height(), p = PanelHeight();
    if (HostForm && HostControl)
        HostControl->move(HostForm->width() - HostControl->width() - 2,
                          HostForm->height() - HostControl->height() - 2);
    // The bottom panel's buttons at their places (a book without index moves two of them).
    const int bw = ButtonWidth(), bh = p - 6;
    // Buttons are bw wide with 4-pixel gaps: with bw 84 and a panel of 30, PrnBut sits at 4,
    // PrnIndex at 92, SavePage at 180 and the square FitBut (24) at 268.
    PrnBut->setGeometry(4, 3, bw, bh);
    PrnIndex->setGeometry(8 + bw, 3, bw, bh);
    SavePage->setGeometry(12 + 2 * bw, 3, bw, bh);
    FitBut->setGeometry(16 + 3 * bw, 3, bh, bh);
    const bool index = Reader && !Reader->NoIndex;
    if (index) {
        // A width kept while the book had no index comes back; the clamp keeps the divider
        // DividerMargin from both edges, e.g. 40 to 460 for a 500-pixel frame, or exactly 40 when
        // the frame is narrower than twice the margin.
        if (TreeWidth < 0) TreeWidth = savedTreeWidth;
        TreeWidth =
            std::clamp(TreeWidth, DividerMargin(), std::max(DividerMargin(), width - DividerMargin()));
        savedTreeWidth = TreeWidth;
        Divider->setGeometry(TreeWidth - 2, 0, 3, std::max(0, h - p));
        const int b = Scaled(16);
        Tree->setGeometry(0, b, std::max(0, TreeWidth - 3), std::max(0, h - p - b));
        ExpandBut->setGeometry(0, 0, b, b);
        MinBut->setGeometry(b, 0, b, b);
    } else {
        // TreeWidth -1 marks the absent tree; the last real width is kept in savedTreeWidth for a
        // later book with an index.
        if (TreeWidth >= 0) savedTreeWidth = TreeWidth;
        TreeWidth = -1;
        // SavePage takes the hidden PrnIndex's place and FitBut follows 4 pixels after it.
        SavePage->move(PrnIndex->x(), SavePage->y());
        FitBut->move(PrnIndex->x() + SavePage->width() + 4, FitBut->y());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Divider, Tree, ExpandBut, MinBut, PrnIndex})
        w->setVisible(index);
    int w = NavigationWidth();
    for (QWidget* n : std::initializer_list<QWidget*>{Vscroll, upBtn, downBtn, PageBox, Label1, Label2})
        n->setVisible(MultiPage);
    // The navigation column on the right is reserved only for several pages; otherwise w becomes 0
    // and the viewer takes that width.
    if (MultiPage) {
        Vscroll->setGeometry(width - w, w, w, std::max(0, h - p - 2 * w));
        upBtn->setGeometry(width - w, 0, w, w);
        downBtn->setGeometry(width - w, std::max(0, h - p - w), w, w);
        const int boxWidth = Scaled(70), labelWidth = Scaled(60);
        // Placed from the right edge leftwards: the "of N" label, then the page box, then the
        // right-aligned "Page" label.
        Label1->setGeometry(width - labelWidth - 4, 3, labelWidth, p - 6);
        PageBox->setGeometry(Label1->x() - boxWidth - 4, 3, boxWidth, p - 6);
        Label2->setGeometry(PageBox->x() - labelWidth - 4, 3, labelWidth, p - 6);
        Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        w = 0;
    }
    // With no index TreeWidth is -1, so the viewer starts at x 0 and is width - w - 1 wide.
    if (Viewer)
        Viewer->setGeometry(TreeWidth + 1, 0, std::max(0, width - TreeWidth - w - 2), std::max(0, h - p));
    Panel1->setGeometry(0, std::max(0, h - p), width, p);
}

// Moves the divider by dx within the same clamp as LayoutFrame; nothing happens when there is no
// tree.
void TTavBook::DragDivider(int dx) {
    if (TreeWidth < 0) return;
    DividerDragging = true;
    TreeWidth =
        std::clamp(TreeWidth + dx, DividerMargin(), std::max(DividerMargin(), width() - DividerMargin()));
    Divider->move(TreeWidth - 2, 0);
    DividerDragging = false;
    LayoutFrame();
}

bool TTavBook::eventFilter(QObject* watched, QEvent* event) {
    // Events of any other object go to the base filter.
    if (watched != Divider) return TframeBase::eventFilter(watched, event);
    // The mouse position relative to the divider; since the divider moves with each step, x minus
    // the press point is the distance still to add.
    const auto x = [event] { return static_cast<int>(static_cast<QMouseEvent*>(event)->position().x()); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        DividerDragging = true;
        dragStartX = x();
        return true;
    case QEvent::MouseMove:
        if (DividerDragging && TreeWidth >= 0) {
            // The tree width changes live, but only the divider moves until the button is
            // released.
            TreeWidth = std::clamp(TreeWidth + x() - dragStartX, DividerMargin(),
                                   std::max(DividerMargin(), width() - DividerMargin()));
            Divider->move(TreeWidth - 2, 0);
        }
        return true;
    case QEvent::MouseButtonRelease:
        // The tree and viewer are laid out to the new width only on release.
        DividerDragging = false;
        LayoutFrame();
        return true;
    default:
        return TframeBase::eventFilter(watched, event);
    }
}

// ---- buttons ----

void TTavBook::upBtnClick() {
    ShowPage(0);
}

void TTavBook::downBtnClick() {
    // Shows the last page; without a reader nothing happens.
    if (Reader) ShowPage(Reader->PageCount - 1);
}

void TTavBook::FitButClick() {
    if (Viewer) Viewer->FitWidth();
}

void TTavBook::ExpandButClick() {
    Tree->ExpandAll();
}

void TTavBook::MinButClick() {
    Tree->CollapseAll();
}

bool TTavBook::SavePageAs(const std::string& name) {
    // False without a reader, an extracted page or a target name; a failed copy is also reported.
    if (!Reader || Reader->PagePath.empty() || name.empty()) return false;
    if (CopyFileAtomic(Reader->PagePath, name)) return true;
    Report("Copy file failed: " + name);
    return false;
}

void TTavBook::SavePageClick() {
    if (!Reader || Reader->PagePath.empty()) return;
    // The suggested name uses the 1-based current page, e.g. page5.emf for page index 4.
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save page"),
                                                      QStringLiteral("page%1.emf").arg(CurrentPage + 1),
                                                      QStringLiteral("EMF files (*.emf)"));
    if (!name.isEmpty()) SavePageAs(name.toStdString());
}

void TTavBook::ChosenPages(QAbstractPrintDialog::PrintRange range, int fromPage, int toPage, int pageCount,
                           int currentPage, int& first, int& last) {
    // first and last come out 1-based; a selection prints the current page only, and any other
    // range prints the whole book.
    switch (range) {
    case QAbstractPrintDialog::Selection:
    case QAbstractPrintDialog::CurrentPage:
        first = last = currentPage + 1;
        break;
    case QAbstractPrintDialog::PageRange:
        first = fromPage, last = toPage;
        break;
    default:
        first = 1, last = pageCount;
        break;
    }
}

namespace {
// The printer of the print dialogs: a PDF file when the system has no printer.
QPrinter& BookPrinter() {
    // One printer for both dialogs and all books, so settings chosen in one dialog remain in the
    // next; the PDF fallback is set only at first use, when no printer exists.
    static QPrinter printer(QPrinter::HighResolution);
    static const bool once = [] {
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir::homePath() + QStringLiteral("/book.pdf"));
        }
        return true;
    }();
    (void)once;
    return printer;
}

// The dialog's copies; the printer itself prints one, since the reader repeats each page.
int TakeCopies(QPrinter& printer) {
    // A copy count below 1 is treated as 1; the printer is left at one copy for the next dialog
    // too.
    const int copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    return copies;
}
} // namespace

void TTavBook::PrnButClick() {
    // Nothing to print without a reader or with an empty book.
    if (!Reader || Reader->PageCount < 1) return;
    QPrinter& printer = BookPrinter();
    QPrintDialog PrintDialog2(&printer, this);
    PrintDialog2.setObjectName(QStringLiteral("PrintDialog2"));
    PrintDialog2.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                            QAbstractPrintDialog::PrintToFile);
    // The dialog's range is limited to the book's 1-based pages and starts as the whole book.
    PrintDialog2.setMinMax(1, Reader->PageCount);
    PrintDialog2.setFromTo(1, Reader->PageCount);
    if (PrintDialog2.exec() != QDialog::Accepted) return;
    int first = 1, last = 1;
    ChosenPages(PrintDialog2.printRange(), printer.fromPage(), printer.toPage(), Reader->PageCount,
                CurrentPage, first, last);
    // Taken after ChosenPages and before SetupFromPrinter, so the printer setup passed on has a
    // copy count of 1.
    const int copies = TakeCopies(printer);
    SetupFromPrinter(PrintSetup, printer);
    std::string error;
    // Pages go to the reader 0-based; a failure with an empty message is not reported.
    if (!Reader->PrintPages(first - 1, last - 1, copies, error) && !error.empty()) Report(error);
}

void TTavBook::PrnIndexClick() {
    // A book without an index prints nothing here; its button is also hidden by LayoutFrame.
    if (!Reader || Reader->NoIndex) return;
    QPrinter& printer = BookPrinter();
    QPrintDialog PrintDialog1(&printer, this);
    PrintDialog1.setObjectName(QStringLiteral("PrintDialog1"));
    // Only printing to a file is offered besides the printer; the index has no page range.
    PrintDialog1.setOptions(QAbstractPrintDialog::PrintToFile);
    if (PrintDialog1.exec() != QDialog::Accepted) return;
    const int copies = TakeCopies(printer);
    SetupFromPrinter(PrintSetup, printer);
    std::string error;
    if (!Reader->PrintIndex(copies, error) && !error.empty()) Report(error);
}
