// Web and mail links.
#include "ui/common/Links.h"

#include "foundation/Messages.h"
#include "language/Texts.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Either a carriage return or a line feed counts, so no text can add a line to a mail header or an
// argument.
bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

QString FindProgram(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

bool StartProgram(const QString& name, const QStringList& arguments) {
    const QString program = FindProgram(name);
    // An empty search result short-circuits the start. startDetached runs the program without a
    // shell, and it outlives this process.
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

bool OpenUrl(const std::string& address) {
    // A leading "-" is refused so xdg-open cannot read the address as an option.
    if (address.empty() || address[0] == '-' || HasLineBreak(address)) return false;
    const QUrl url(Q(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The address must parse in strict mode, use http or https in any letter case, and name a
    // host. An address with no host, or any other scheme, is refused.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return false;
    // The original text is passed, not the QUrl's re-encoded form.
    return StartProgram(QStringLiteral("xdg-open"), {Q(address)});
}

bool UsableMailAddress(const std::string& address) {
    // Requires "@", a first character other than "-", and no CR, LF, space or tab. "a@b" passes,
    // "-a@b" and "a @b" fail.
    return address.find('@') != std::string::npos && !address.empty() && address[0] != '-' &&
           address.find_first_of("\r\n \t") == std::string::npos;
}

bool OpenMailTo(const std::string& address) {
    if (!UsableMailAddress(address)) return false;
    return StartProgram(QStringLiteral("xdg-email"), {Q("mailto:" + address)});
}

bool OpenWebPage(const std::string& address) {
    // Always true, whatever LaunchBrowser manages to do.
    LaunchBrowser(address);
    return true;
}

void LaunchBrowser(const std::string& address) {
    if (FindProgram(QStringLiteral("xdg-open")).isEmpty()) {
        ShowAppMessage("internet connection not found");
        return;
    }
    // OpenUrl's result is dropped, so a refused address produces no message.
    OpenUrl(address);
}

bool MapiAvailable() {
    return !FindProgram(QStringLiteral("xdg-email")).isEmpty();
}

void TsimpleMapi::AddRecipient(const std::string& address, const std::string& name) {
    Recipients.push_back({address, name});
}

bool TsimpleMapi::SendMail(bool withDialog) {
    // Reset first so every early return leaves LastSendOk false.
    LastSendOk = false;
    if (HasLineBreak(Subject) || HasLineBreak(SenderName) || HasLineBreak(SenderAddress)) return false;
    if (!SenderAddress.empty() && !UsableMailAddress(SenderAddress)) return false;
    for (const Recipient& r : Recipients)
        if (!UsableMailAddress(r.address) || HasLineBreak(r.name)) return false;
    if (withDialog) {
        if (!MapiAvailable()) return false;
        // Options come first and recipients last as plain arguments. Each Q(...) is passed as a
        // separate argument.
        QStringList arguments{QStringLiteral("--utf8")};
        if (!Subject.empty()) arguments << QStringLiteral("--subject") << Q(Subject);
        if (!NoteText.empty()) arguments << QStringLiteral("--body") << Q(NoteText);
        for (const std::string& file : Attachments) arguments << QStringLiteral("--attach") << Q(file);
        for (const Recipient& r : Recipients) arguments << Q(r.address);
        LastSendOk = StartProgram(QStringLiteral("xdg-email"), arguments);
        return LastSendOk;
    }
    // Without the dialog: a plain message through sendmail; attachments need the mail program.
    if (Recipients.empty() || !Attachments.empty()) return false;
    const QString sendmail = FindProgram(QStringLiteral("sendmail"));
    if (sendmail.isEmpty()) return false;
    // For example, name a"b with address a@b gives "a\"b" <a@b>. An empty name gives the bare
    // address.
    auto mailbox = [](const std::string& name, const std::string& address) {
        // A name in quotes with its quotes and backslashes escaped.
        if (name.empty()) return address;
        std::string quoted;
        for (char c : name) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        return "\"" + quoted + "\" <" + address + ">";
    };
    std::string message;
    // A From line is written only with a sender address; a sender name alone is dropped.
    if (!SenderAddress.empty()) message += "From: " + mailbox(SenderName, SenderAddress) + "\n";
    message += "To: ";
    for (std::size_t i = 0; i < Recipients.size(); ++i)
        message += (i ? ", " : "") + mailbox(Recipients[i].name, Recipients[i].address);
    // The header block ends with a blank line. A Subject line is written even when the subject is
    // empty.
    message += "\nSubject: " + Subject + "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\n";
    message += NoteText;
    if (message.empty() || message.back() != '\n') message += "\n";
    QProcess process;
    // -t makes sendmail take recipients from the To header. -oi keeps a lone "." line from ending
    // the message.
    process.start(sendmail, {QStringLiteral("-t"), QStringLiteral("-oi")});
    if (!process.waitForStarted(5000)) return false;
    process.write(message.data(), static_cast<qint64>(message.size()));
    process.closeWriteChannel();
    // On a 30-second timeout the process is killed and given 1 more second, and the send counts as
    // failed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    LastSendOk = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return LastSendOk;
}
