#pragma once

#include <QStringList>

// The folders to which the quick search's file results are limited, stored
// in folderfilter.json. An empty list means no limit.
class FolderFilter
{
public:
    static QStringList folders();
    static void setFolders(const QStringList &paths);
    static bool accepts(const QString &path);
    static bool isUnder(const QString &path, const QString &root);
};
