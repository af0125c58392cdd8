#pragma once

#include "core/launcherdata.h"

#include <QIcon>
#include <QList>
#include <QString>

// The installed applications, found once per run.
class AppIndex
{
public:
    struct Entry
    {
        QString name;
        QString launchPath;
        QString key;
        QIcon presetIcon;
        bool isShellItem = false;
    };

    static void build();
    static QList<Entry> search(const QString &query, int limit);
    static QIcon iconFor(const Entry &entry);
    static LauncherElement asElement(const Entry &entry);
    static const QList<Entry> &entries();
};
