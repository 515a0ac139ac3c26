// The chosen language for the whole interface: Qt's own dialogs and date texts, and every open window.
#pragma once

#include <QLocale>

// The locale the current language names (its main-window text "en_GB": "de", "pt_PT", ...); British English
// when it names none that Qt knows.
QLocale LanguageLocale();

// Makes the current language (LoadLanguage) the interface's: Qt's translation of its own texts for the
// language's locale (qtbase_xx of Qt's translations folder, another country's translation of the same
// language when that locale has none), the locale made the default and given to every open window (date
// editors and calendars name months in it), and a QEvent::LanguageChange for every open window, on which
// each relabels itself. Does nothing without a QApplication. True when Qt's translation was found (English
// needs none).
bool ApplyInterfaceLanguage();
