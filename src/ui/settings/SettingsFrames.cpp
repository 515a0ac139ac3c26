// The settings window's tab frames, registered by number.
#include "ui/settings/SettingsFrames.h"

#include "ui/settings/LocationFrame.h"
#include "ui/book/BookViewer.h"
#include "ui/settings/LanguageFrame.h"
#include "ui/settings/SettingsFrame.h"
#include "settings/Setup.h"
#include "ui/settings/ZoneEditorFrame.h"

void RegisterSettingsFrames() {
    auto& makers = TsetupFrame::FrameFactories();
    makers[1] = MakeZoneEditorFrame;
    makers[2] = [](Tsetup& setup, QWidget* parent) -> TframeBase* {
        return setup.LocationFrame ? new TstLocation(*setup.LocationFrame, parent) : nullptr;
    };
    makers[3] = MakeLanguageFrame;
    makers[4] = [](Tsetup&, QWidget* parent) -> TframeBase* { return new TTavBook(parent); };
}
