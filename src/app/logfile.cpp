#include "app/logfile.h"

#include "platform/appdatafolder.h"
#include "platform/regularfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cstdlib>

namespace LogFile {

const char *levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARN";
    case QtCriticalMsg:
        return "CRITICAL";
    case QtFatalMsg:
        return "FATAL";
    }
    return "DEBUG";
}

void rotateIfLarge(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= limit)
        return;
    const QString older = path + QStringLiteral(".1");
    QFile::remove(older);
    QFile::rename(path, older);
}

QString formatLine(QtMsgType type, const QString &msg, const QDateTime &stamp)
{
    return stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" [")
        + QLatin1String(levelWord(type)) + QStringLiteral("] ") + msg;
}

} // namespace LogFile

void fileMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // Worker threads log too, and messages can arrive during static
    // destruction: the mutex is trivially destructible and the file is
    // never deleted.
    static QBasicMutex mutex;
    static QFile *file = new QFile;

    const QMutexLocker locker(&mutex);
    static bool rotated = false;
    // A FIFO there would block every thread that logs, a device would take
    // the lines: such a log stays unwritten for the run.
    static bool refused = false;
    if (!file->isOpen() && !refused) {
        const QString path = AppDataFolder::filePath(QStringLiteral("debug.log"));
        if (!rotated) {
            rotated = true;
            LogFile::rotateIfLarge(path, LogFile::RotateSize);
        }
        const int fd = RegularFile::openForAppend(path, &refused);
        if (fd >= 0)
            file->open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                QFileDevice::AutoCloseHandle);
    }
    if (file->isOpen()) {
        const QByteArray line
            = LogFile::formatLine(type, msg, QDateTime::currentDateTime()).toUtf8() + '\n';
        file->write(line);
        file->flush();
    }
    if (type == QtFatalMsg)
        std::abort();
}
