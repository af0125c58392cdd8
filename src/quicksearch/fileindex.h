#pragma once

#include "core/launcherdata.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

// Every file and folder under the home folder, kept current in the background.
class FileIndex
{
public:
    struct Entry
    {
        QString path;
        QString lowerName;
        bool isDir = false;
    };

    enum Kind { Files = 0, Folders = 1 };

    static void build();
    static bool isReady();
    static void setOnReady(std::function<void()> callback);
    static QList<Entry> search(const QString &query, int limit, Kind kind);
    static QIcon iconFor(const Entry &entry);
    static LauncherElement asElement(const Entry &entry);
    // For each folder, how many entries lie inside it; one pass for all.
    static QList<qint64> countUnder(const QStringList &folders);
};
