// Web and mail links through the desktop's own programs: each found on PATH and started with an argument
// list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The full name of a program on PATH; empty when there is none.
QString FindProgram(const QString& name);
// Starts a program found on PATH with these arguments, detached; true when it started.
bool StartProgram(const QString& name, const QStringList& arguments);

// Opens an http or https address with xdg-open; any other scheme, or an address that starts with "-", is
// refused. True when the program started.
bool OpenUrl(const std::string& address);
// Opens the mail program for an address with xdg-email ("mailto:" + address). False for an address
// without "@", one that starts with "-" or holds a line break. True when the program started.
bool OpenMailTo(const std::string& address);
// The computer counts as connected; the address goes to LaunchBrowser. True (connected).
bool OpenWebPage(const std::string& address);
// Opens the address with the desktop's web browser (xdg-open); without one shows
// "internet connection not found".
void LaunchBrowser(const std::string& address);

// Whether an address can be handed to a mail program: it holds "@", starts with no "-", has no line
// break or blank.
bool UsableMailAddress(const std::string& address);

// Whether mail can be written: xdg-email is on PATH.
bool MapiAvailable();

// One mail: its texts are copies held by the object.
class TsimpleMapi {
public:
    bool LastSendOk = false;
    std::string SenderAddress, SenderName, Subject;
    std::vector<std::string> Attachments; // file paths
    std::string NoteText;                 // the body

    void AddRecipient(const std::string& address, const std::string& name);
    // With the dialog: xdg-email --utf8 [--subject S] [--body B] [--attach F]... ADDRESS... (true when the
    // mail program started). Without: the message to "sendmail -t -oi" when it is on PATH (true when it
    // exits with 0 within 30 seconds), else false. A line break in the subject or a name, an unusable
    // address, or no recipient: false.
    bool SendMail(bool withDialog);

    struct Recipient {
        std::string address, name;
    };
    std::vector<Recipient> Recipients;
};
