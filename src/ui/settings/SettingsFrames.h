// Registers the makers of the settings window's tab frames (time zones, places, language, print book).
#pragma once

// Fills TsetupFrame::FrameFactories(); each module that builds a tab frame adds one line here.
void RegisterSettingsFrames();
