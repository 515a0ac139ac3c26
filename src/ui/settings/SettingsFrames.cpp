// The settings window's tab frames by number.
#include "ui/settings/SettingsFrames.h"

#include "settings/Setup.h"
#include "ui/book/BookViewer.h"
#include "ui/settings/LanguageFrame.h"
#include "ui/settings/LocationFrame.h"
#include "ui/settings/ZoneEditorFrame.h"

SettingsTabMakers SettingsTabs() {
    SettingsTabMakers makers;
    makers[1] = MakeZoneEditorFrame;
    // A places frame is made only when the holder has a location model; otherwise tab 2 becomes an
    // empty page.
    makers[2] = [](Tsetup& setup, const UiServices& services, QWidget* parent) -> TframeBase* {
        return setup.LocationFrame ? new TstLocation(*setup.LocationFrame, services, parent) : nullptr;
    };
    makers[3] = MakeLanguageFrame;
    makers[4] = [](Tsetup&, const UiServices&, QWidget* parent) -> TframeBase* {
        // The book viewer needs neither the holder nor the services.
        return new TTavBook(parent);
    };
    return makers;
}
