#include "platform/backupfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace BackupFile {

namespace {

// A link to nothing still takes the name: renaming onto it would replace it.
bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString backupPath(const QString &filePath)
{
    return filePath + QStringLiteral(".bak");
}

bool moveAsideQuietly(const QString &filePath)
{
    const QString backup = backupPath(filePath);
    // An earlier backup may be the user's only copy of their real data.
    if (occupied(backup)) {
        int number = 1;
        while (occupied(backup + QLatin1Char('.') + QString::number(number)))
            ++number;
        const QString earlier = backup + QLatin1Char('.') + QString::number(number);
        if (!QFile::rename(backup, earlier)) {
            qWarning().noquote() << "Gagal menyimpan cadangan lama" << backup << "sebagai"
                                 << earlier;
            return false;
        }
    }
    if (!QFile::rename(filePath, backup)) {
        qWarning().noquote() << "Gagal memindahkan" << filePath << "ke" << backup;
        return false;
    }
    return true;
}

bool moveAside(const QString &filePath, const QString &reason)
{
    if (!moveAsideQuietly(filePath))
        return false;
    qWarning().noquote() << "File data tidak terbaca dipindahkan ke"
                         << backupPath(filePath) + QLatin1Char(':') << reason;
    return true;
}

} // namespace BackupFile
