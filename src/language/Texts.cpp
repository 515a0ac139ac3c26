// The text helpers: UTF-8 texts and the current language's words and main-window texts as Qt texts.
#include "language/Texts.h"

#include "language/Dictionary.h"

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString WordText(int number) {
    return Q(Translate(number));
}

QString General(const char* englishText) {
    return Q(TranslateGeneral(englishText));
}

std::string GeneralUtf8(const char* englishText, const std::string& arg) {
    QString text = General(englishText);
    if (text.contains(QLatin1String("%1"))) text = text.arg(Q(arg));
    return text.toStdString();
}
