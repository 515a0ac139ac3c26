// The main window's Options menu.
#include "app/window/OptionsMenu.h"
#include "ui/settings/SettingsFrames.h"

#include "app/window/MainWindow.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"
#include "settings/Setup.h"
#include "ui/common/Qordlg.h"
#include "ui/settings/GeneralOptions.h"
#include "ui/settings/SettingsFrame.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// Each of the five actions captures its own tab index, so entry k opens the dialog on tab k.
// Relabel runs once here and again on every aboutToShow, so a language change shows up the next
// time the menu opens.
OptionsMenu::OptionsMenu(MainWindow& window, QMenuBar* bar) : QObject(&window), window(window) {
    Menu = bar->addMenu(QString());
    for (int tab = 0; tab < 5; ++tab)
        entries[tab] = Menu->addAction(QString(), this, [this, tab] { Open(tab); });
    connect(Menu, &QMenu::aboutToShow, this, [this] { Relabel(); });
    Relabel();
}

void OptionsMenu::Relabel() {
    Menu->setTitle(General(GeneralText::Options));
    const char* texts[] = {GeneralText::General, GeneralText::TimeZones, GeneralText::Places,
                           GeneralText::Language, GeneralText::PrintBook};
    for (int tab = 0; tab < 5; ++tab) entries[tab]->setText(General(texts[tab]) + "...");
    // The print-book entry is shown only while the setup's PrintBookTab flag is set. The flag is
    // read at each relabel, so the entry follows it.
    entries[4]->setVisible(window.Setup().PrintBookTab);
}

TsetupFrame* OptionsMenu::NewFrame(QWidget* parent) {
    auto* frame = new TsetupFrame(window.Setup(), window.Services(), SettingsTabs(), parent);
    MainWindow* main = &window;
    // Each general-options event goes straight to the matching main-window handler, and the
    // TGeneral argument is ignored.
    frame->GeneralFrame->OnClockStyleChange = [main](TGeneral*) { main->ClockStyleChanged(); };
    frame->GeneralFrame->OnTitleChange = [main](TGeneral*) { main->TitleChanged(); };
    frame->GeneralFrame->OnPanelChange = [main](TGeneral*) { main->PanelChanged(); };
    return frame;
}

TsetupFrame* OptionsMenu::Shown() const {
    return shown.data();
}

// exec blocks until the dialog closes. shown holds the frame only while exec runs, and as a
// QPointer it turns null if the frame is destroyed earlier. After the dialog closes,
// SettingsClosed lets the main window react to the changes.
void OptionsMenu::Open(int tab, const std::function<void(TsetupFrame&)>& prepare) {
    RelabelShellCaptions();
    TQordlg shell(window.Services(), &window);
    shell.Title = [] { return General(GeneralText::Settings); };
    shell.setWindowTitle(shell.Title());
    shell.SetResizable(true);
    shell.CancelBut->hide();
    TsetupFrame* frame = NewFrame(&shell);
    frame->ShowTab(tab);
    shell.HostFrame(frame);
    shown = frame;
    // prepare runs after the tab is chosen and the frame is hosted but before exec, so it sees the
    // frame in its final layout.
    if (prepare) prepare(*frame);
    shell.exec();
    shown = nullptr;
    window.SettingsClosed();
}
