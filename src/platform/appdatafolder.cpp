/*
 * Works out the data folder anew on each call and creates it if missing; filePath goes through
 * path(), so its folder is prepared the same way.
 */
#include "platform/appdatafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppDataFolder {

QString path()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    return folder;
}

QString filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

} // namespace AppDataFolder
