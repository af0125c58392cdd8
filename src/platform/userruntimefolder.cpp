#include "platform/userruntimefolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace UserRuntimeFolder {

QString filePath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt reports none when the runtime folder is unusable, for instance taken
    // by another user. The temporary folder is shared, so the user's own data
    // folder stands in.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir dir(folder);
    if (!dir.exists() && dir.mkpath(QStringLiteral(".")))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
    return dir.filePath(name);
}

} // namespace UserRuntimeFolder
