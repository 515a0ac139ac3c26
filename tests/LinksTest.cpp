// Tests of the web and mail links and the about box: fake xdg-open, xdg-email and sendmail on PATH log
// their arguments and input, so the tests see exactly what would be started.
#include "ui/common/Links.h"
#include "TestSupport.h"
#include "ui/common/About.h"
#include "foundation/Messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Only the temporary folder is on PATH, so a program can be found only when a test has written it
// with Fake.
class LinksTest : public ::testing::Test {
protected:
    QTemporaryDir bin;
    SavedVariable savedPath{"PATH"};
    // Texts passed to the app's message handler, which SetUp installs and TearDown removes.
    std::vector<std::string> messages;

    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        ::setenv("PATH", bin.path().toLocal8Bit().constData(), 1);
        SetAppMessageHandler(
            [this](const std::string& text, const std::string&) { messages.push_back(text); });
    }
    void TearDown() override { SetAppMessageHandler({}); }

    // A program that writes its arguments, one a line, then its input to NAME.log, and exits with status
    // (PATH holds only the fakes, so the script names the system tools in full).
    void Fake(const QString& name, int status = 0, bool readsInput = false) {
        // The script writes NAME.log.part and renames it to NAME.log only at its end, so Log,
        // which waits for NAME.log to exist, never reads a half-written log.
        const QString path = bin.path() + "/" + name, log = bin.path() + "/" + name + ".log";
        std::ofstream script(path.toStdString());
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.toStdString()
               << ".part'\n";
        // With readsInput, a '--input--' line and then the script's standard input follow the
        // arguments.
        if (readsInput)
            script << "echo '--input--' >> '" << log.toStdString() << ".part'\n/bin/cat >> '"
                   << log.toStdString() << ".part'\n";
        script << "/bin/mv '" << log.toStdString() << ".part' '" << log.toStdString() << "'\nexit " << status
               << "\n";
        script.close();
        // The owner's execute permission lets a PATH lookup start the script.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The logged lines of a fake program, waiting up to 5 seconds for a detached one; empty when it never
    // ran.
    QStringList Log(const QString& name, int waitMs = 5000) {
        const QString log = bin.path() + "/" + name + ".log";
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(log) && timer.elapsed() < waitMs) QThread::msleep(20);
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // split leaves an empty item after the final newline, which is dropped.
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        file.close();
        // The log is removed after reading, so the next call for the same program sees only a
        // later run.
        file.remove();
        return lines;
    }
};

// Only whole http or https addresses open, and each must reach xdg-open as one unchanged argument;
// others must be refused without starting it.
TEST_F(LinksTest, WebAddressesOnlyHttpAndWhole) {
    Fake("xdg-open");
    // Over 300 characters with a semicolon and an encoded space, to see that nothing is cut or
    // altered.
    const std::string longAddress = "https://example.org/" + std::string(300, 'a') + "?q=1;rm%20-rf";
    const struct {
        std::string address;
        bool opens;
    } cases[] = {
        {"http://example.org/page", true},
        {longAddress, true}, // no cut at 254 characters
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-oProxy=http://x", false},
        {"http://example.org/\nsecond", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenUrl(c.address), c.opens) << c.address;
        const QStringList log = Log("xdg-open", c.opens ? 5000 : 200);
        if (c.opens)
            EXPECT_EQ(log, QStringList{QString::fromStdString(c.address)});
        else
            EXPECT_TRUE(log.isEmpty()) << c.address;
    }
}

TEST_F(LinksTest, MailLinksAndBrowserFallback) {
    // With no programs on PATH, mail counts as unavailable and the browser launch reports one
    // message; once xdg-email exists, mail is available.
    EXPECT_FALSE(MapiAvailable());
    LaunchBrowser("http://example.org");
    EXPECT_EQ(messages, std::vector<std::string>{"internet connection not found"});
    Fake("xdg-email");
    EXPECT_TRUE(MapiAvailable());
    EXPECT_TRUE(OpenMailTo("info@example.org"));
    EXPECT_EQ(Log("xdg-email"), QStringList{"mailto:info@example.org"});
    // A bare name, an address starting with a dash and one with a line break are refused, and
    // xdg-email never runs for them.
    for (const char* bad : {"nobody", "-x@example.org", "a@b.c\nBcc: d@e.f"})
        EXPECT_FALSE(OpenMailTo(bad)) << bad;
    EXPECT_TRUE(Log("xdg-email", 200).isEmpty());
}

TEST_F(LinksTest, SendMailWithTheMailProgram) {
    Fake("xdg-email");
    TsimpleMapi mail;
    mail.AddRecipient("info@example.org", "Qor");
    mail.AddRecipient("second@example.org", "");
    mail.Subject = "Vantor";
    mail.NoteText = "Hello";
    mail.Attachments = {"/tmp/a file.png"};
    EXPECT_TRUE(mail.SendMail(true));
    EXPECT_TRUE(mail.LastSendOk);
    // Options with subject, body and attachment come first, then the bare addresses; recipient
    // names are not passed.
    EXPECT_EQ(Log("xdg-email"), QStringList({"--utf8", "--subject", "Vantor", "--body", "Hello", "--attach",
                                             "/tmp/a file.png", "info@example.org", "second@example.org"}));
    // A line break in the subject or a name, an unusable address: nothing starts.
    TsimpleMapi bad = mail;
    bad.Subject = "Vantor\nBcc: x@y.z";
    EXPECT_FALSE(bad.SendMail(true));
    bad = mail;
    bad.Recipients[0].name = "Q\r\nor";
    EXPECT_FALSE(bad.SendMail(true));
    bad = mail;
    bad.AddRecipient("--help", "");
    EXPECT_FALSE(bad.SendMail(true));
    EXPECT_TRUE(Log("xdg-email", 200).isEmpty());
}

// Without the dialog the mail goes through sendmail -t -oi with the message on its input; no
// recipient, then no sendmail on PATH, each fail first.
TEST_F(LinksTest, SendMailWithoutTheDialogThroughSendmail) {
    TsimpleMapi mail;
    mail.Subject = "Report";
    mail.NoteText = "Body line";
    EXPECT_FALSE(mail.SendMail(false)); // no recipient
    mail.AddRecipient("info@example.org", "Qor \"team\"");
    EXPECT_FALSE(mail.SendMail(false)); // no sendmail
    Fake("sendmail", 0, true);
    EXPECT_TRUE(mail.SendMail(false));
    const QStringList log = Log("sendmail");
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log.mid(0, 3), QStringList({"-t", "-oi", "--input--"}));
    // The quotes inside the name are escaped and the whole name is quoted before the address.
    EXPECT_TRUE(log.contains("To: \"Qor \\\"team\\\"\" <info@example.org>"));
    EXPECT_TRUE(log.contains("Subject: Report"));
    EXPECT_EQ(log.back(), "Body line");
    // A nonzero exit status from sendmail counts as failure and clears LastSendOk.
    Fake("sendmail", 75, true);
    EXPECT_FALSE(mail.SendMail(false));
    EXPECT_FALSE(mail.LastSendOk);
}

TEST_F(LinksTest, AboutBoxLinks) {
    const struct {
        const char* text;
        const char* link;
    } cases[] = {
        {"", ""},
        {"example.org/x", "http://example.org/x"},
        {"https://example.org", "https://example.org"},
        {"HTTP://example.org", "HTTP://example.org"},
    };
    for (const auto& c : cases) EXPECT_EQ(TAbout::UrlLink(c.text), c.link) << c.text;
    // The web address is read whole, "//" included.
    QTemporaryDir dir;
    const std::string settings = dir.path().toStdString() + "/vantor.ini";
    std::ofstream(settings) << "[options]\nurl=http://example.org/a//b\n";
    EXPECT_EQ(TAbout::SettingsUrl(settings), "http://example.org/a//b");

    Fake("xdg-open");
    TAbout box;
    EXPECT_TRUE(box.Label7->text().startsWith("Version: "));
    // The web page and mail labels hide exactly when those texts are empty.
    EXPECT_EQ(box.Label3->isHidden(), TAbout::WebPage().empty());
    EXPECT_EQ(box.Label5->isHidden(), TAbout::Mail().empty());
    EXPECT_TRUE(box.Label8->text().contains("Natural Earth"));
    box.Label9Click(); // empty: nothing opens
    EXPECT_TRUE(Log("xdg-open", 200).isEmpty());
    box.Label9->setText("example.org");
    // The box is shown so the mouse click reaches the label.
    box.show();
    QTest::mouseClick(box.Label9, Qt::LeftButton);
    EXPECT_EQ(Log("xdg-open"), QStringList{"http://example.org"});
}

} // namespace
