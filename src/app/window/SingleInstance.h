// One window per user and display: a second start hands its request to the running window over a local
// socket.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// The running window listens on a socket in the user's runtime folder; a later start connects, sends one
// request ("raise", or "open" with an absolute file name) and ends. Only the socket's owner may connect:
// the folder is the user's own and every peer's user id is checked against ours.
class SingleInstance : public QObject {
public:
    // The socket's full name: $XDG_RUNTIME_DIR/vantor-window-DISPLAY, else a private folder of ours under
    // the temporary folder (created with mode 0700, refused when another user owns it). DISPLAY is the
    // session's Wayland display, else its X display, so that windows on two displays of one user each stand
    // alone. Empty when no folder is safe.
    static QString SocketPath();

    // Hands the request to a running window; true when one took it (the caller then ends).
    static bool HandOver(const QString& socketPath, const QString& fileToOpen, int timeoutMs = 1000);

    // Starts listening; false when the socket cannot be made (the program then runs on alone).
    bool Listen(const QString& socketPath);

    // Called for each request of a later start: the file to open (empty for "just raise the window").
    std::function<void(const QString& fileToOpen)> OnRequest;

    SingleInstance();
    ~SingleInstance() override;

private:
    void Accept();
    std::unique_ptr<QLocalServer> server;
};
