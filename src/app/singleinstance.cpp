#include "app/singleinstance.h"

#include "platform/userruntimefolder.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace SingleInstance {

namespace {
constexpr int ConnectAttempts = 6;
constexpr int ConnectTimeoutMs = 300;
constexpr int RetryDelayMs = 150;
constexpr int WriteTimeoutMs = 500;
constexpr int ReadTimeoutMs = 500;
} // namespace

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
    socket.write(WakeUpMessage, 4);
    socket.flush();
    if (!socket.waitForBytesWritten(WriteTimeoutMs) && socket.bytesToWrite() > 0)
        qWarning() << "Gagal mengirim sinyal SHOW ke instance yang sudah berjalan.";
    socket.disconnectFromServer();
}

void handleWakeUp(QLocalServer *server, QWidget *window)
{
    QLocalSocket *socket = server->nextPendingConnection();
    if (!socket)
        return;
    QByteArray received = socket->readAll();
    while (received.size() < 4) {
        if (!socket->waitForReadyRead(ReadTimeoutMs))
            break;
        received += socket->readAll();
    }
    if (received == WakeUpMessage) {
        if (window->isHidden() || window->windowOpacity() < 1.0) {
            window->show();
        } else {
            window->activateWindow();
            window->raise();
        }
    } else if (!received.isEmpty()) {
        qWarning() << "IPC: menerima data tak dikenal:" << received;
    }
    socket->deleteLater();
}

} // namespace SingleInstance
