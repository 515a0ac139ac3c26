// One window per user and display: the local socket between a running window and a later start.
#include "app/window/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxRequestBytes = 8192;

// True when the peer on a connected local socket runs as our user.
bool PeerIsOurUser(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == getuid();
}

// A folder only we may enter: ours, mode 0700 (made so when we create it).
bool PrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (lstat(name.constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// The display the window shows on, as part of a file name: the Wayland display when the session has one,
// else the X display; letters, digits, '.' and '-' kept, every other character '_', at most 40 of them.
// Empty without a display.
QString DisplaySuffix() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    display.truncate(40);
    for (QChar& c : display)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-') c = u'_';
    return display.isEmpty() ? QString() : QStringLiteral("-") + display;
}

} // namespace

QString SingleInstance::SocketPath() {
    const QString suffix = DisplaySuffix();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && PrivateFolder(runtime))
        return QDir(runtime).filePath(QStringLiteral("vantor-window") + suffix);
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("vantor-%1").arg(getuid()));
    if (!PrivateFolder(folder)) return QString();
    return QDir(folder).filePath(QStringLiteral("window") + suffix);
}

bool SingleInstance::HandOver(const QString& socketPath, const QString& fileToOpen, int timeoutMs) {
    if (socketPath.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) return false;
    const QString file = fileToOpen.isEmpty() ? QString() : QFileInfo(fileToOpen).absoluteFilePath();
    const QByteArray request = file.isEmpty() ? QByteArray("raise\n") : "open " + file.toUtf8() + "\n";
    if (request.size() > MaxRequestBytes) return false;
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The window answers "ok" once it has taken the request.
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::Listen(const QString& socketPath) {
    if (socketPath.isEmpty()) return false;
    // A window that answers keeps its socket; a socket nobody answers on is left by a window that crashed.
    // (Listening with access options renames a fresh socket over the name, so the check comes first.)
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(200)) return false;
    }
    QLocalServer::removeServer(socketPath);
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) return false;
    connect(server.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
    return true;
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsOurUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequestBytes) socket->abort();
                return;
            }
            const QByteArray raw = socket->readLine(MaxRequestBytes);
            if (!raw.endsWith('\n')) {
                socket->abort();
                return;
            }
            const QString line = QString::fromUtf8(raw.chopped(1));
            QString file;
            if (line.startsWith(QLatin1String("open "))) {
                file = line.mid(5);
                if (!QDir::isAbsolutePath(file)) {
                    socket->abort();
                    return;
                }
            } else if (line != QLatin1String("raise")) {
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            if (OnRequest) OnRequest(file);
        });
    }
}

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    if (server) server->close();
}
