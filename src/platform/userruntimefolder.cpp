#include "platform/userruntimefolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace UserRuntimeFolder {

QString filePath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir dir(folder);
    if (!dir.exists() && dir.mkpath(QStringLiteral(".")))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
    return dir.filePath(name);
}

} // namespace UserRuntimeFolder
