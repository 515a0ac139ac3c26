// The settings window's tab frames, registered by number.
#include "app/SettingsFrames.h"

#include "dialogs/LocationFrame.h"
#include "printbook/BookViewer.h"
#include "settings/LanguageFrame.h"
#include "settings/SettingsFrame.h"
#include "settings/Setup.h"
#include "settings/ZoneEditorFrame.h"

// Fills the factory table by tab number: 1 zone editor, 2 locations, 3 language, 4 print book. Tab
// 2 yields null when the setup holds no location model.
void RegisterSettingsFrames() {
    auto& makers = TsetupFrame::FrameFactories();
    makers[1] = MakeZoneEditorFrame;
    makers[2] = [](Tsetup& setup, QWidget* parent) -> TframeBase* {
        return setup.LocationFrame ? new TstLocation(*setup.LocationFrame, parent) : nullptr;
    };
    makers[3] = MakeLanguageFrame;
    makers[4] = [](Tsetup&, QWidget* parent) -> TframeBase* { return new TTavBook(parent); };
}
