// The makers of the settings window's tab frames (time zones, places, language, print book).
#pragma once

#include "ui/settings/SettingsFrame.h"

// The makers of tabs 1-4 as the settings window has them; whoever makes the settings frame hands them in.
SettingsTabMakers SettingsTabs();
