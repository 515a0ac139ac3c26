// The text helpers: UTF-8 texts and the current language's words and main-window texts as Qt texts.
#pragma once

#include <QString>

#include <string>

// A UTF-8 text as a Qt text.
QString Q(const std::string& text);
// The current language's word for a number (Translate) as a Qt text.
QString WordText(int number);
// The current language's main-window text (TranslateGeneral; the keys are in GeneralTexts.h) as a Qt text,
// whose "%1" and "%2" QString::arg fills in.
QString General(const char* englishText);
// The same as UTF-8, with "%1" filled in by arg when the text holds it (a message of the models).
std::string GeneralUtf8(const char* englishText, const std::string& arg = std::string());
