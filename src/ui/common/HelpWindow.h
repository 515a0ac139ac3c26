// The help window: the program's own help page, in the language's version or else the English one, shown
// read only with nothing fetched and only the page's own links followed.
#pragma once

#include <QTextBrowser>
#include <string>

// The help page for a language file: help/<the language file's name>.html ("German.ini" ->
// "German.html"), else help/UK English.html, looked for in the user's data folder and then in the shipped
// data folder. Empty when there is none.
std::string HelpPageFile(const std::string& languageFile);

class HelpWindow : public QTextBrowser {
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Loads the page of the current language (at most 1 MB) and scrolls to the topic when the page has an
    // anchor of that name, else to the top. False when there is no page; it then says so.
    bool ShowTopic(const QString& topic);
    // The page shown, empty when none.
    const std::string& PageFile() const { return pageFile; }

    // Nothing is fetched: no pictures, style sheets or other pages.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::string pageFile;
};
