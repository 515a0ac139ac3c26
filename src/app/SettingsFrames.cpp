// The settings window's tab frames, registered by number.
#include "app/SettingsFrames.h"

#include "settings/SettingsFrame.h"

void RegisterSettingsFrames() {
    [[maybe_unused]] auto& makers = TsetupFrame::FrameFactories();
}
