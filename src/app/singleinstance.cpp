/*
 * Keeps one running copy per program folder and lets a later copy bring the first one's window
 * forward. The folder is hashed into a key, and the lock name and the socket path are both built
 * from it, so copies started from one folder meet at the same names. The later copy blocks while
 * it connects and sends its message. The first copy must not block, so it gathers the bytes
 * through signals and a timer, whose state belongs to the socket and goes away with it.
 */
#include "app/singleinstance.h"

#include "platform/userruntimefolder.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace SingleInstance {

namespace {
// The first copy takes its lock before it listens, so an early connection can fail and is worth
// repeating. In the worst case six waits of 300 ms and five pauses of 150 ms take 2,550 ms.
constexpr int ConnectAttempts = 6;
constexpr int ConnectTimeoutMs = 300;
constexpr int RetryDelayMs = 150;
constexpr int WriteTimeoutMs = 500;
constexpr int ReadTimeoutMs = 500;
// Unknown bytes are logged this far, so a flood cannot fill the disk.
constexpr qsizetype LoggedBytes = 64;

// The bytes of one wake-up connection, gathered across its signals.
struct WakeUpBytes : QObject
{
    using QObject::QObject;
    QByteArray bytes;
    // Data, a disconnect and the timer can each end the connection; this flag lets only the first
    // of them serve the message.
    bool done = false;
};

// The whole of the received bytes must match, so "SHOWX" and "SHO" are both logged as unknown. A
// connection that sent nothing passes silently.
void serveMessage(const QByteArray &received, QWidget *window)
{
    if (received == WakeUpMessage) {
        if (!window)
            return;
        if (window->isHidden() || window->windowOpacity() < 1.0) {
            window->show();
        } else {
            window->activateWindow();
            window->raise();
        }
    } else if (received.size() > LoggedBytes) {
        qWarning().nospace() << "IPC: menerima data tak dikenal: " << received.left(LoggedBytes)
                             << "\u2026";
    } else if (!received.isEmpty()) {
        qWarning() << "IPC: menerima data tak dikenal:" << received;
    }
}
} // namespace

// Lower-casing makes /opt/App and /opt/app share one key. Sixteen hex digits keep the first 64
// bits of the hash.
QString instanceKey(const QString &programFolder)
{
    const QByteArray digest
        = QCryptographicHash::hash(programFolder.toLower().toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex().left(16));
}

QString mutexName(const QString &key)
{
    return QStringLiteral("Ulvana_Quillbox_SingleInstanceMutex_") + key;
}

QString ipcServerName(const QString &key)
{
    return QStringLiteral("Quillbox_IPC_Server_") + key;
}

QString serverPath(const QString &key)
{
    return UserRuntimeFolder::filePath(ipcServerName(key));
}

void wakeRunningInstance(const QString &serverPath)
{
    QLocalSocket socket;
    bool connected = false;
    for (int attempt = 0; attempt < ConnectAttempts && !connected; ++attempt) {
        if (attempt > 0)
            QThread::msleep(RetryDelayMs);
        socket.connectToServer(serverPath, QIODevice::ReadWrite);
        connected = socket.waitForConnected(ConnectTimeoutMs);
        // A connection still pending would make the next attempt a no-op.
        if (!connected)
            socket.abort();
    }
    if (!connected) {
        qWarning() << "Instance lain terdeteksi (Mutex) tapi gagal terhubung ke IPC server-nya.";
        return;
    }
    // Four bytes leave out the terminating null, which would break the exact comparison on the
    // other side.
    socket.write(WakeUpMessage, 4);
    socket.flush();
    // The wait also returns false when flush() has already written everything, so only bytes still
    // queued count as a failure.
    if (!socket.waitForBytesWritten(WriteTimeoutMs) && socket.bytesToWrite() > 0)
        qWarning() << "Gagal mengirim sinyal SHOW ke instance yang sudah berjalan.";
    socket.disconnectFromServer();
}

void handleWakeUp(QLocalServer *server, QWidget *window)
{
    QLocalSocket *socket = server->nextPendingConnection();
    if (!socket)
        return;
    // Collected without blocking: a connection that sends nothing must not
    // hold up the interface, nor the connections behind it.
    // A flood is not buffered: more than the logged bytes is never needed.
    socket->setReadBufferSize(LoggedBytes + 1);
    auto *received = new WakeUpBytes(socket);
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    // The window may be destroyed before the bytes arrive; the guarded pointer then turns null and
    // serveMessage() returns.
    const QPointer<QWidget> target(window);
    auto finish = [socket, received, timer, target] {
        if (received->done)
            return;
        received->done = true;
        timer->stop();
        serveMessage(received->bytes, target);
        // Deleted later because this can run inside one of the socket's own signals.
        socket->deleteLater();
    };
    auto collect = [socket, received, finish] {
        if (received->done || !socket->isOpen())
            return;
        received->bytes += socket->readAll();
        if (received->bytes.size() >= 4)
            finish();
    };
    QObject::connect(socket, &QLocalSocket::readyRead, received, collect);
    // Bytes that came just before the close are read first, then even a short message is served.
    // If collect() has already finished, the second call returns at once.
    QObject::connect(socket, &QLocalSocket::disconnected, received, [collect, finish] {
        collect();
        finish();
    });
    QObject::connect(timer, &QTimer::timeout, received, [collect, finish] {
        collect();
        finish();
    });
    timer->start(ReadTimeoutMs);
    // Bytes may have arrived before readyRead was connected, and that signal would not be repeated
    // for them.
    collect();
}

} // namespace SingleInstance
