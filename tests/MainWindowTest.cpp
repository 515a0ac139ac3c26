// The main window as a desktop program: its placement kept across starts, one window per user over a local
// socket, and files dropped on it.
#include "BookFixture.h"
#include "SettingsFixture.h"

#include "app/window/MainWindow.h"
#include "app/window/SingleInstance.h"
#include "app/window/WindowPlacement.h"
#include "foundation/IniStore.h"
#include "printbook/TavRead.h"
#include "ui/book/BookViewer.h"
#include "ui/common/WindowFit.h"
#include "ui/views/BottomPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QScreen>
#include <QWidget>
#include <atomic>

#include <filesystem>
#include <thread>

namespace {

// Each case is traced on a 1920 x 1040 left screen and a 1280 x 1024 right screen. With the second
// screen gone, an 800 x 600 window is centred at ((1920 - 800) / 2, (1040 - 600) / 2) = (560,
// 220). Hanging over the edge at (1800, 900), it is moved back to (1920 - 800, 1040 - 600) =
// (1120, 440). The sliver case, with only 20 x 40 pixels on screen, is expected centred rather
// than moved back.
TEST(WindowPlacementTest, FitsTheWindowOntoAScreen) {
    const QRect left(0, 0, 1920, 1040), right(1920, 0, 1280, 1024);
    // Each case gives the placement asked for, the screens present and the rectangle FitOnScreens
    // must return.
    const struct {
        const char* what;
        QRect wanted;
        QList<QRect> screens;
        QRect fitted;
    } cases[] = {
        {"inside: kept", QRect(100, 80, 1200, 700), {left}, QRect(100, 80, 1200, 700)},
        {"on the second screen: kept there",
         QRect(2000, 100, 800, 600),
         {left, right},
         QRect(2000, 100, 800, 600)},
        {"second screen gone: centred on the first",
         QRect(2000, 100, 800, 600),
         {left},
         QRect(560, 220, 800, 600)},
        {"larger than the screen: shrunk", QRect(0, 0, 3000, 2000), {left}, QRect(0, 0, 1920, 1040)},
        {"hanging over the edge: moved back", QRect(1800, 900, 800, 600), {left}, QRect(1120, 440, 800, 600)},
        {"a sliver on screen is not enough", QRect(1900, 1000, 800, 600), {left}, QRect(560, 220, 800, 600)},
    };
    for (const auto& c : cases) EXPECT_EQ(FitOnScreens(c.wanted, c.screens), c.fitted) << c.what;
}

// The area is 1366 x 740 and the frame adds 8 across and 36 down. A height of 760 plus 36 exceeds
// 740, so the client height becomes 740 - 36 = 704, placed at (4, 32) below the border and title
// bar. The bottom-right case moves x to 1366 - 4 - 600 = 762 and y to 740 - 4 - 400 = 336.
TEST(WindowFitTest, FitsAWindowAndItsFrameIntoTheArea) {
    const QRect area(0, 0, 1366, 740);
    const QSize frame(8, 36); // borders of 4 pixels, a title bar of 28
    const struct {
        const char* what;
        QRect wanted;
        QRect fitted;
    } cases[] = {
        {"fits: kept", QRect(100, 100, 800, 500), QRect(100, 100, 800, 500)},
        {"the calendar's design height: shrunk below the title bar", QRect(0, 0, 1000, 760),
         QRect(4, 32, 1000, 704)},
        {"twice the screen: the whole area less the frame", QRect(0, 0, 2400, 1400), QRect(4, 32, 1358, 704)},
        {"hanging off the bottom right: moved back", QRect(1000, 600, 600, 400), QRect(762, 336, 600, 400)},
    };
    for (const auto& c : cases) EXPECT_EQ(FitRectInto(c.wanted, area, frame), c.fitted) << c.what;
}

// The fitter works as an application-wide event filter, so a plain widget shown oversized and
// off-screen must end up inside its screen's available geometry.
TEST(WindowFitTest, EveryWindowShownFitsItsScreen) {
    WindowFitter fitter;
    QCoreApplication::instance()->installEventFilter(&fitter);
    QWidget window;
    window.resize(5000, 3000);
    window.move(-200, -100);
    window.show();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.geometry()))
        << window.geometry().width() << "x" << window.geometry().height();
    // The filter is removed so later tests in the same process see unfitted windows.
    QCoreApplication::instance()->removeEventFilter(&fitter);
}

// Adds nothing to SettingsFixture; only its data folder is used.
class PlacementFileTest : public settings_test::SettingsFixture {};

TEST_F(PlacementFileTest, ReadsBackWhatWasSavedAndWritesOnlyChanges) {
    const std::string file = data + "vantor.ini";
    // There is no window key, only maximized, so the normal rectangle reads as invalid.
    settings_test::WriteText(file, "[default]\nmaximized=no\n");
    const WindowPlacement first = ReadWindowPlacement(file);
    EXPECT_FALSE(first.Normal.isValid());
    EXPECT_FALSE(first.Maximized);

    const WindowPlacement moved{QRect(10, 20, 1000, 600), true};
    // The third argument is the placement read earlier; SaveWindowPlacement compares against it to
    // decide whether to write.
    SaveWindowPlacement(file, moved, first);
    EXPECT_EQ(ReadWindowPlacement(file), moved);

    // Unchanged: the file is not touched at all.
    const auto before = std::filesystem::last_write_time(file);
    // The file is backdated an hour, so an unchanged time afterwards proves no write even on file
    // systems with coarse timestamps.
    std::filesystem::last_write_time(file, before - std::chrono::hours(1));
    const auto backdated = std::filesystem::last_write_time(file);
    SaveWindowPlacement(file, moved, moved);
    EXPECT_EQ(std::filesystem::last_write_time(file), backdated);

    // The bad values are too few numbers, non-numbers, zero width, negative width, an absurd width
    // and nothing at all; each must give an invalid rectangle.
    for (const char* damaged : {"1,2,3", "a,b,c,d", "0,0,0,600", "0,0,-5,600", "0,0,99999999,600", ""}) {
        settings_test::WriteText(file, std::string("[default]\nwindow=") + damaged + "\n");
        EXPECT_FALSE(ReadWindowPlacement(file).Normal.isValid()) << damaged;
    }
}

// ---- one window per user ---------------------------------------------------------------------------------

class SingleInstanceTest : public ::testing::Test {
protected:
    // The socket lives inside the per-test temporary folder, so tests never meet a real running
    // window.
    QString Path() const { return folder.filePath("window"); }
    // Runs a hand-over in a thread while this thread serves the socket; its result.
    bool HandOverWhileServing(const QString& file) {
        // The value -1 means the client has not finished, 1 a successful hand-over and 0 a failed
        // one. It is atomic because the client thread writes it while this thread polls it.
        std::atomic<int> result{-1};
        // HandOver runs on its own thread because the listening SingleInstance is only served
        // while this thread processes events.
        std::thread client([&] { result = SingleInstance::HandOver(Path(), file, 2000) ? 1 : 0; });
        QElapsedTimer waited;
        waited.start();
        while (result < 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        client.join();
        // One more pass delivers anything the server queued after the client finished, before the
        // caller inspects the requests.
        QCoreApplication::processEvents();
        return result == 1;
    }
    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFileToTheRunningWindow) {
    SingleInstance running;
    ASSERT_TRUE(running.Listen(Path()));
    QStringList requests;
    running.OnRequest = [&](const QString& file) { requests << file; };

    EXPECT_TRUE(HandOverWhileServing(QString()));
    EXPECT_TRUE(HandOverWhileServing("/books/year.tav"));
    EXPECT_TRUE(HandOverWhileServing("relative.tav")); // made absolute by the later start
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0], QString());
    EXPECT_EQ(requests[1], "/books/year.tav");
    // A relative name arrives resolved against the current folder of the handing-over side.
    EXPECT_EQ(requests[2], QDir::current().absoluteFilePath("relative.tav"));
}

TEST_F(SingleInstanceTest, RefusesRequestsItDoesNotKnow) {
    SingleInstance running;
    ASSERT_TRUE(running.Listen(Path()));
    int requests = 0;
    running.OnRequest = [&](const QString&) { ++requests; };
    // The requests are an unknown command, a foreign command and a 20000-byte line with no
    // newline. None may be answered with "ok" or reach OnRequest.
    for (const QByteArray& request :
         {QByteArray("open relative.tav\n"), QByteArray("run /bin/sh\n"), QByteArray(20000, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(Path());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(request);
        socket.flush();
        QElapsedTimer waited;
        waited.start();
        // The loop runs until the server drops the connection or 3 seconds pass. It serves the
        // server's events and lets the client socket read any reply.
        while (socket.state() == QLocalSocket::ConnectedState && waited.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            socket.waitForReadyRead(10);
        }
        EXPECT_FALSE(socket.readAll().contains("ok")) << request.left(20).constData();
    }
    EXPECT_EQ(requests, 0);
}

TEST_F(SingleInstanceTest, NoWindowMeansNoHandOverAndAStaleSocketIsReplaced) {
    // With nobody listening, HandOver must fail within its 200 allowance rather than hang.
    EXPECT_FALSE(SingleInstance::HandOver(Path(), QString(), 200));
    {
        SingleInstance crashed;
        // The listener is destroyed at the end of the block, so its name must be reusable by the
        // next Listen.
        ASSERT_TRUE(crashed.Listen(Path()));
    } // closed: a fresh window takes the name again
    SingleInstance running;
    EXPECT_TRUE(running.Listen(Path()));
    SingleInstance second;
    EXPECT_FALSE(second.Listen(Path())) << "a live window keeps its socket";
}

TEST_F(SingleInstanceTest, TheSocketLivesInAFolderOnlyTheUserMayEnter) {
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString open = folder.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    ::chmod(QFile::encodeName(open).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    EXPECT_FALSE(SingleInstance::SocketPath().startsWith(open)); // readable by others: not used
    const QString own = folder.filePath("own");
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own));
    // The table shows that ':', '/' and ' ' become '_' while dots stay. The table also shows that
    // a Wayland display wins over DISPLAY, and that no display at all gives the bare name.
    const QByteArray oldDisplay = qgetenv("DISPLAY"), oldWayland = qgetenv("WAYLAND_DISPLAY");
    // One socket per display of the session: the Wayland display first, then the X display, in the
    // characters a file name keeps.
    const struct {
        const char* wayland;
        const char* x11;
        const char* name;
    } cases[] = {
        {"", ":0", "vantor-window-_0"},
        {"", "localhost:10.0", "vantor-window-localhost_10.0"},
        {"wayland-1", ":0", "vantor-window-wayland-1"},
        {"", "../../x y", "vantor-window-.._.._x_y"},
        {"", "", "vantor-window"},
    };
    for (const auto& c : cases) {
        qputenv("WAYLAND_DISPLAY", c.wayland);
        qputenv("DISPLAY", c.x11);
        EXPECT_EQ(SingleInstance::SocketPath(), own + "/" + c.name) << c.wayland << " " << c.x11;
    }
    // The variables are restored so later tests see the caller's environment.
    qputenv("DISPLAY", oldDisplay);
    qputenv("WAYLAND_DISPLAY", oldWayland);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

TEST_F(SingleInstanceTest, WindowsOnTwoDisplaysEachListenAndHandOverOnlyToTheirOwn) {
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = folder.filePath("run");
    ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QByteArray oldDisplay = qgetenv("DISPLAY"), oldWayland = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", "");
    qputenv("DISPLAY", ":7");
    const QString first = SingleInstance::SocketPath();
    SingleInstance onFirst;
    ASSERT_TRUE(onFirst.Listen(first));
    qputenv("DISPLAY", ":8");
    const QString second = SingleInstance::SocketPath();
    EXPECT_NE(first, second);
    // The :8 socket path differs from the :7 one, so the window on :7 must not receive this
    // hand-over.
    EXPECT_FALSE(SingleInstance::HandOver(second, QString(), 200)) << "no window on :8 yet";
    SingleInstance onSecond;
    EXPECT_TRUE(onSecond.Listen(second));
    qputenv("DISPLAY", oldDisplay);
    qputenv("WAYLAND_DISPLAY", oldWayland);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// ---- files dropped or handed to the window ---------------------------------------------------------------

class WindowFilesTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
        window = std::make_unique<MainWindow>();
        // The clock is stopped so no timer ticks change the window during the file tests.
        window->Clock().stop();
    }
    void TearDown() override {
        // The window goes first, while the data folder it may still write to exists.
        window.reset();
        SettingsFixture::TearDown();
    }
    std::unique_ptr<MainWindow> window;
};

// OpenBook and AskShowPicture replace the real book dialog and question, recording what reached
// them. The second OpenFile argument marks a drop on the bottom panel.
TEST_F(WindowFilesTest, BooksOpenAndPicturesOnThePanelAreOfferedForIt) {
    QStringList books, asked;
    window->OpenBook = [&](const QString& file) { books << file; };
    bool answer = false;
    window->AskShowPicture = [&](const QString& file) {
        asked << file;
        return answer;
    };
    const std::string settings = data + "vantor.ini";
    const std::string picture = data + "photo.jpg";
    // Text content is enough here; every expectation below follows from the name and the user's
    // answer.
    settings_test::WriteText(picture, "not really a picture");

    // An upper-case extension still counts as a book.
    window->OpenFile("/books/2027.TAV");
    EXPECT_EQ(books, QStringList{"/books/2027.TAV"});

    window->OpenFile(QString::fromStdString(picture), false); // dropped on the map: not offered
    window->OpenFile("/tmp/notes.odt", true);                 // not a kind the panel shows
    EXPECT_TRUE(asked.isEmpty());

    // This snapshot proves byte for byte that a refusal leaves the settings untouched.
    const std::string shipped = settings_test::ReadText(settings);
    window->OpenFile(QString::fromStdString(picture), true); // refused by the user: nothing written
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(settings_test::ReadText(settings), shipped);

    answer = true;
    window->OpenFile(QString::fromStdString(picture), true);
    // The stored name is relative because the picture lies inside the data folder.
    EXPECT_EQ(IniReadString(settings, "default", "bottom file", "?"), "photo.jpg"); // inside the data folder
    EXPECT_FALSE(IniReadBool(settings, "default", "show sun/moon", true));

    // A name the settings file cannot carry is refused with a message, the file unchanged.
    messages.clear();
    // A newline would carry a second line into the settings file, so such names are refused before
    // writing.
    EXPECT_FALSE(window->ShowPictureInPanel("/tmp/a.jpg\nclock face=/x.emf"));
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(IniReadString(settings, "default", "bottom file", "?"), "photo.jpg");
}

// Books handed over by later starts while the book's dialog shows go into that dialog: the book shown
// already is only raised, another replaces it, and a dialog is never stacked on another. While some other
// dialog waits for an answer the book waits for it.
TEST_F(WindowFilesTest, HandedOverBooksNeverStackDialogs) {
    std::string error;
    const std::string first = data + "first.tav", second = data + "second.tav";
    ASSERT_TRUE(SmallBook(2, true).SaveToFile(first, error)) << error;
    ASSERT_TRUE(SmallBook(3, false).SaveToFile(second, error)) << error;
    // This counts visible top-level dialogs, so a second stacked book dialog would show as 2.
    const auto dialogs = [] {
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown += widget->isVisible() && qobject_cast<QDialog*>(widget) != nullptr;
        return shown;
    };
    // Each open book keeps one entry under BookFolderBase, so repeated opens must not add folders.
    const auto workingFolders = [] {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(BookFolderBase()))
            ++count;
        return count;
    };
    // The name is read from the book view inside whichever modal window is active.
    const auto shownBook = [] {
        auto* book = qobject_cast<TTavBook*>(QApplication::activeModalWidget()->findChild<TTavBook*>());
        return book && book->Reader ? book->Reader->BookName() : std::string();
    };
    int dialogsWhileOpen = 0, foldersWhileOpen = 0;
    std::string afterSame, afterOther;
    // A zero timer fires once OpenFile below is inside the book dialog's own event loop. The
    // lambda then repeats the same book 40 times, asks for another book and closes the dialog.
    QTimer::singleShot(0, window.get(), [&] {
        for (int k = 0; k < 40; ++k) window->OpenFile(QString::fromStdString(first));
        dialogsWhileOpen = dialogs();
        foldersWhileOpen = workingFolders();
        afterSame = shownBook();
        window->OpenFile(QString::fromStdString(second));
        afterOther = shownBook();
        QApplication::activeModalWidget()->close();
    });
    // This call blocks until the lambda above closes the dialog.
    window->OpenFile(QString::fromStdString(first));
    EXPECT_EQ(dialogsWhileOpen, 1);
    EXPECT_EQ(foldersWhileOpen, 1);
    EXPECT_EQ(afterSame, first);
    EXPECT_EQ(afterOther, second);

    // Another dialog open: the book waits until it is closed, then opens in a dialog of its own.
    QDialog other(window.get());
    // Set only if no book dialog appeared beside the other dialog right after the hand-over.
    bool waited = false;
    QTimer::singleShot(0, &other, [&] {
        window->OpenFile(QString::fromStdString(second));
        waited = dialogs() == 1;
        other.close();
    });
    QString opened;
    // Fires after the other dialog has closed and the waiting book has opened. It records the
    // book's name and closes its dialog.
    QTimer::singleShot(600, window.get(), [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* book = modal->findChild<TTavBook*>(); book && book->Reader)
                opened = QString::fromStdString(book->Reader->BookName());
            modal->close();
        }
    });
    // exec returns once the first timer closes the other dialog.
    other.exec();
    QElapsedTimer clock;
    clock.start();
    // Events are served for up to 3 seconds, enough for the 600 ms timer to run.
    while (opened.isEmpty() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(waited);
    EXPECT_EQ(opened.toStdString(), second);
}

// Window options and book file names in either case belong to the window; the other words here,
// "--tav" and "--help" among them, are commands.
TEST(WindowArgumentsTest, TellsWindowOptionsFromCommands) {
    for (const char* window : {"--timing", "--new-window", "year.tav", "/x/Y.TAV"})
        EXPECT_TRUE(IsWindowArgument(window)) << window;
    for (const char* command : {"info", "render", "--help", "--tav", "book"})
        EXPECT_FALSE(IsWindowArgument(command)) << command;
}

} // namespace
