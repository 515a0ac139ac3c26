// The settings window's tab frames, registered by number.
#include "app/SettingsFrames.h"

#include "printbook/BookViewer.h"
#include "settings/LanguageFrame.h"
#include "settings/SettingsFrame.h"
#include "settings/ZoneEditorFrame.h"

void RegisterSettingsFrames() {
    [[maybe_unused]] auto& makers = TsetupFrame::FrameFactories();
    makers[4] = [](Tsetup&, QWidget* parent) -> TframeBase* { return new TTavBook(parent); };
    makers[1] = MakeZoneEditorFrame;
    makers[3] = MakeLanguageFrame;
#include "dialogs/LocationFrame.h"
#include "settings/SettingsFrame.h"
#include "settings/Setup.h"

    void RegisterSettingsFrames() {
        [[maybe_unused]] auto& makers = TsetupFrame::FrameFactories();
        makers[2] = [](Tsetup& s, QWidget* p) -> TframeBase* {
            return s.LocationFrame ? new TstLocation(*s.LocationFrame, p) : nullptr;
        };
    }
