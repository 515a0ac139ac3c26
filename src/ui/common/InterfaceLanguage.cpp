// The chosen language for the whole interface.
#include "ui/common/InterfaceLanguage.h"

#include "language/Dictionary.h"
#include "language/GeneralTexts.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include <memory>

namespace {

// Qt's translation in use, owned by the application; null while English needs none.
QTranslator* qtTranslation = nullptr;

} // namespace

QLocale LanguageLocale() {
    QString code = QString::fromStdString(TranslateGeneral(GeneralText::Locale));
    // A language without the text shows the reference's in angle brackets: British English.
    if (code.startsWith('<') && code.endsWith('>')) code = code.mid(1, code.size() - 2);
    const QLocale locale(code.trimmed());
    if (code.trimmed().isEmpty() || locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

bool ApplyInterfaceLanguage() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return false;
    const QLocale locale = LanguageLocale();
    QLocale::setDefault(locale);

    bool told = false; // installing or removing a translation tells every window itself
    if (qtTranslation) {
        told = QCoreApplication::removeTranslator(qtTranslation);
        delete qtTranslation;
        qtTranslation = nullptr;
    }
    bool found = locale.language() == QLocale::English;
    if (!found) {
        auto translation = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        found = translation->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
        if (!found) {
            // Another country's translation of the language (Qt ships Brazilian Portuguese only).
            const QString language = locale.name().section('_', 0, 0);
            const QStringList others =
                QDir(folder).entryList({QStringLiteral("qtbase_%1_*.qm").arg(language)}, QDir::Files);
            if (!others.isEmpty()) found = translation->load(others.first(), folder);
        }
        if (found) {
            qtTranslation = translation.release();
            qtTranslation->setParent(application);
            told = QCoreApplication::installTranslator(qtTranslation) || told;
        }
    }
    // The windows' locale: a date editor or a calendar names its months in it from now on.
    for (QWidget* window : QApplication::topLevelWidgets()) window->setLocale(locale);
    if (!told) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(application, &event);
    }
    return found;
}
