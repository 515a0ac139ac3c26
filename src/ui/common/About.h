// The about box: the program's version (the date of its file), the maker's web page and mail address
// (build settings, hidden when empty), the web address of the settings and the open data we ship.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // the maker
    QLabel* Label2 = nullptr; // word 31, what the program is
    QLabel* Label3 = nullptr; // link: the maker's web page
    QLabel* Label4 = nullptr; // word 32, for news and updates
    QLabel* Label5 = nullptr; // link: mail to the maker
    QLabel* Label6 = nullptr; // word 33, the maker's trade
    QLabel* Label7 = nullptr; // the version line
    QLabel* Label8 = nullptr; // word 34 and the credits of the data
    QLabel* Label9 = nullptr; // link: the settings' web address
    QPushButton* Button1 = nullptr;

    // The maker's web page and mail address the build was given.
    static std::string WebPage();
    static std::string Mail();
    // "Version: " + the program file's date as "h:mm am/pm d mmm yyyy".
    static std::string VersionLine();
    // The address Label9 opens for a web text: an http or https text as it is, else "http://" + text;
    // empty for an empty text.
    static std::string UrlLink(const std::string& text);
    // The settings file's "url" of the section "options", read whole (a "//" in it stays).
    static std::string SettingsUrl(const std::string& settingsFile);

public slots:
    void Button1Click();
    void Label3Click();
    void Label5Click();
    void Label9Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the about box modally with that web address.
void ShowAbout(QWidget* parent, const std::string& url);
