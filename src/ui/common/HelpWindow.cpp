// The help window.
#include "ui/common/HelpWindow.h"

#include "foundation/DataFolder.h"
#include "foundation/Folders.h"
#include "language/Dictionary.h"
#include "language/GeneralTexts.h"
#include "language/Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QStringDecoder>

namespace {

constexpr qint64 PageLimit = 1024 * 1024; // bytes of a help page

} // namespace

// The language's page name comes from completeBaseName, which drops only the last suffix
// ("German.ini" gives "German"). Candidates are tried in order: the language's page, then the
// English one, each first in DataDir and then in the shipped folder. The first regular file found
// wins.
std::string HelpPageFile(const std::string& languageFile) {
    std::string language = QFileInfo(QString::fromStdString(languageFile)).completeBaseName().toStdString();
    std::vector<std::string> names;
    if (!language.empty()) names.push_back(language + ".html");
    names.emplace_back("UK English.html");
    for (const std::string& name : names)
        for (const std::string& folder : {DataDir, ShippedDataDir()}) {
            // An empty folder is skipped, so a bare "help/..." is never looked up relative to the
            // working directory.
            if (folder.empty()) continue;
            const std::string file = folder + "help/" + name;
            if (QFileInfo(QString::fromStdString(file)).isFile()) return file;
        }
    return {};
}

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    // Qt::Window makes the browser a window of its own even when it has a parent.
    setWindowFlag(Qt::Window);
    setObjectName("HelpWindow");
    setReadOnly(true);
    // QTextBrowser itself never navigates; the anchorClicked handler below decides what a click
    // does.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Only the page's own anchors are followed; any other link is inert.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Only a pure "#name" link passes: no scheme, no path, a fragment. A link like
        // "other.html#x" has a path and does nothing.
        if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment())
            scrollToAnchor(url.fragment());
    });
    resize(720, 640);
}

// Every resource request gets an empty QVariant, so images and style sheets the page names stay
// unloaded.
QVariant HelpWindow::loadResource(int, const QUrl&) {
    return {};
}

bool HelpWindow::ShowTopic(const QString& topic) {
    setWindowTitle(QStringLiteral("Vantor - ") + General(GeneralText::Help));
    // The page is looked up again on each call, so a language change takes effect the next time.
    pageFile = HelpPageFile(LanguageFile());
    QFile file(QString::fromStdString(pageFile));
    if (pageFile.empty() || !file.open(QIODevice::ReadOnly) || file.size() > PageLimit) {
        setPlainText(QStringLiteral("No help page was found in the data folder."));
        // Cleared so PageFile() reports no page after a failure.
        pageFile.clear();
        return false;
    }
    // Bytes are decoded as UTF-8, whatever encoding the page declares.
    QStringDecoder utf8(QStringDecoder::Utf8);
    setHtml(utf8.decode(file.read(PageLimit)));
    // Scrolling to the top first means an unknown topic leaves the page at its start.
    verticalScrollBar()->setValue(0);
    if (!topic.isEmpty()) scrollToAnchor(topic);
    return true;
}
