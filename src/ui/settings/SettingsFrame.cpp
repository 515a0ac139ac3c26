// The settings frame.
#include "ui/settings/SettingsFrame.h"

#include "foundation/Utilities.h"
#include "language/Dictionary.h"
#include "language/Texts.h"
#include "language/Words.h"
#include "settings/Setup.h"
#include "ui/common/TabDrawing.h"
#include "ui/common/UiScaling.h"
#include "ui/settings/GeneralOptions.h"

#include <QPainter>
#include <QSignalBlocker>

TsetupTabs::TsetupTabs(QWidget* parent) : QTabBar(parent) {
    setObjectName("Tabs");
    // Without the base line and without expanding, each tab keeps the width from tabSizeHint and
    // the tabs are packed to the left.
    setDrawBase(false);
    setExpanding(false);
    // tabSizeHint reads this property as the smallest tab height.
    setProperty("tabHeight", 19);
}

int TsetupTabs::NumberAt(int index) const {
    // The data is the tab's number, not its position. Once tab 4 is added or removed, numbers and
    // indices can differ.
    return index >= 0 && index < count() ? tabData(index).toInt() : -1;
}

int TsetupTabs::IndexOfNumber(int number) const {
    // A linear search over the tabs. A number that has no tab gives -1.
    for (int i = 0; i < count(); ++i)
        if (tabData(i).toInt() == number) return i;
    return -1;
}

QSize TsetupTabs::tabSizeHint(int index) const {
    const int height = property("tabHeight").toInt();
    // Width is the caption's advance plus two line heights of padding. Height is the larger of
    // tabHeight and the font height plus 4: a 15-pixel font gives 19, a 20-pixel font gives 24.
    return QSize(fontMetrics().horizontalAdvance(tabText(index)) + 2 * fontMetrics().height(),
                 std::max(height, fontMetrics().height() + 4));
}

void TsetupTabs::TabsDrawTab(QPainter& p, int index) const {
    DrawTabItem(p, tabRect(index), tabText(index), index == currentIndex());
}

void TsetupTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    // Every tab is drawn by DrawTabItem, and the current tab is passed as selected; QTabBar's own
    // painting is not called.
    for (int i = 0; i < count(); ++i) TabsDrawTab(p, i);
}

TsetupFrame::TsetupFrame(Tsetup& setup, const UiServices& services, SettingsTabMakers tabMakers,
                         QWidget* parent)
    : TframeBase(parent), setup(setup), services(services), tabMakers(std::move(tabMakers)) {
    setObjectName("Tsetup");
    // The design size: room for the zone editor's rules and the language editor's three tables.
    resize(760, 440);
    Tabs = new TsetupTabs(this);
    // Tabs 0 to 3 are always present. Each tab carries its number as data, so later code looks
    // tabs up by number.
    for (int number = 0; number <= 3; ++number) {
        const int index = Tabs->addTab(TabText(number));
        Tabs->setTabData(index, number);
    }
    GeneralFrame = new TGeneral(services, this);
    GeneralFrame->SetPanelMode(setup.PanelMode);
    GeneralFrame->Zones = setup.Zones.get();
    GeneralFrame->LoadOptions(setup.SettingsFile);
    GeneralFrame->LocationsFile = setup.LocationsFile;
    // Only the general frame is built here; the other pages come from the makers.
    frames[0] = GeneralFrame;
    // The zone editor, the places and the language frames: empty pages until they are built.
    for (int number = 1; number <= 3; ++number) {
        TframeBase* page = MakeFrame(number);
        // A missing maker, or one that returns nullptr, leaves a plain page, so frames always
        // holds numbers 0 to 3.
        if (!page) page = new TframeBase(this);
        page->setObjectName(QStringLiteral("Page%1").arg(number));
        page->hide();
        frames[number] = page;
    }
    if (setup.PrintBookTab) ShowPrintBookTab(true);
    // The connection comes after the tabs are added, so the currentChanged raised by the first
    // addTab does not reach TabsChange before the frames exist.
    connect(Tabs, &QTabBar::currentChanged, this, &TsetupFrame::TabsChange);
    ShowTab(setup.TabIndex);
}

TframeBase* TsetupFrame::MakeFrame(int number) {
    const auto it = tabMakers.find(number);
    // Returns nullptr when no maker is stored for the number or the stored function is empty.
    return it != tabMakers.end() && it->second ? it->second(setup, services, this) : nullptr;
}

int TsetupFrame::FrameTop() {
    return RowSize();
}

QString TsetupFrame::TabText(int number) {
    static const int words[] = {Word::General, Word::TimeZones, Word::Locations, Word::Language,
                                Word::PrintBook};
    // Numbers 0 to 4 map to their captions; any other number gives an empty text.
    return number >= 0 && number <= 4 ? WordText(words[number]) : QString();
}

TframeBase* TsetupFrame::Frame(int number) const {
    const auto it = frames.find(number);
    return it == frames.end() ? nullptr : it->second;
}

void TsetupFrame::ShowTab(int number) {
    int index = Tabs->IndexOfNumber(number);
    // A number without a tab, such as 4 while the print-book tab is hidden, falls back to the
    // general tab.
    if (index < 0) {
        number = 0;
        index = Tabs->IndexOfNumber(0);
    }
    setup.ShowTab(number);
    {
        // Blocked, so setCurrentIndex does not come back through TabsChange into ShowTab.
        const QSignalBlocker quiet(Tabs);
        Tabs->setCurrentIndex(index);
    }
    // The print-book frame is built only when its tab is first shown.
    if (number == 4 && !Frame(4)) {
        TframeBase* page = MakeFrame(4);
        if (!page) page = new TframeBase(this);
        page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("Page4") : page->objectName());
        frames[4] = page;
    }
    // Every frame but the chosen one is hidden.
    for (auto& [n, frame] : frames) frame->setVisible(n == number);
    PlaceFrame();
    // Shown runs after the frame is placed. The places frame, for example, fills its lists on its
    // first Shown.
    if (TframeBase* shown = Frame(number)) shown->Shown();
    Tabs->update();
}

void TsetupFrame::ShowPrintBookTab(bool flag) {
    setup.ShowPrintBookTab(flag);
    const int index = Tabs->IndexOfNumber(4);
    if (flag && index < 0) {
        const QSignalBlocker quiet(Tabs);
        const int added = Tabs->addTab(TabText(4));
        Tabs->setTabData(added, 4);
    } else if (!flag && index >= 0) {
        // Read before the tab is removed, to know whether the general tab must take its place.
        const bool wasShown = setup.TabIndex == 4;
        {
            const QSignalBlocker quiet(Tabs);
            Tabs->removeTab(index);
        }
        // The print-book frame is hidden but kept in frames, so showing the tab again reuses it.
        if (TframeBase* page = Frame(4)) page->hide();
        if (wasShown) ShowTab(0);
    }
}

void TsetupFrame::RelabelAll() {
    RelabelTabs();
    for (auto& [n, frame] : frames) frame->Relabel();
}

void TsetupFrame::RelabelTabs() {
    // Tabs are relabeled by their number, which stays right when tab 4 is missing.
    for (int i = 0; i < Tabs->count(); ++i) Tabs->setTabText(i, TabText(Tabs->NumberAt(i)));
}

void TsetupFrame::changeEvent(QEvent* event) {
    // Here only the tab captions change.
    if (event->type() == QEvent::LanguageChange) RelabelTabs();
    QWidget::changeEvent(event);
}

void TsetupFrame::TabsChange(int index) {
    ShowTab(Tabs->NumberAt(index));
}

void TsetupFrame::PlaceFrame() {
    const int top = FrameTop();
    Tabs->setGeometry(0, 0, width(), top);
    // Places the frame of setup.TabIndex, so it relies on the setup naming the shown tab. max
    // keeps the height at 0 when the frame is shorter than the tab row.
    if (TframeBase* shown = Frame(setup.TabIndex))
        shown->setGeometry(0, top, width(), std::max(0, height() - top));
}

QSize TsetupFrame::minimumSizeHint() const {
    QSize least(Tabs->sizeHint().width(), 0);
    for (const auto& [n, frame] : frames) {
        if (frame->layout()) {
            least = least.expandedTo(frame->minimumSizeHint());
        } else {
            const QRect used = frame->childrenRect();
            // A frame without a layout counts the box of its children plus an 8-pixel margin:
            // children reaching x 500 and y 300 ask for 508 by 308.
            if (used.isValid()) least = least.expandedTo(QSize(used.right() + 8, used.bottom() + 8));
        }
    }
    // The tab row's height is added below the largest frame size.
    return QSize(least.width(), least.height() + FrameTop());
}

void TsetupFrame::resizeEvent(QResizeEvent*) {
    PlaceFrame();
}
