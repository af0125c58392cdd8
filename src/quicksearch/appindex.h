#pragma once

#include "core/launcherdata.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

// The applications installed for the user, as the desktop's menu lists them,
// found once per run on the user-interface thread.
class AppIndex
{
public:
    struct Entry
    {
        QString name;
        // The desktop-file identifier the desktop-entry launcher starts.
        QString launchPath;
        // The identifier lower-cased: drops duplicates and keys the icon cache.
        QString key;
        QIcon presetIcon;
        bool isShellItem = false;
    };

    AppIndex() = delete;

    // Reads the desktop's application entries; later calls do nothing, so
    // applications installed afterwards appear after a restart.
    static void build();
    // Entries whose name starts with the trimmed query, ignoring case, then
    // those that contain it, each group in list order; at most `limit`.
    static QList<Entry> search(const QString &query, int limit);
    // The entry's icon from the icon theme, looked up once per key; null when
    // the theme has none.
    static QIcon iconFor(const Entry &entry);
    static LauncherElement asElement(const Entry &entry);
    static const QList<Entry> &entries();

private:
    struct IconSource
    {
        QStringList names;
        QString file;
    };

    static void addEntry(const QString &name, const QString &launchPath, const QString &key,
        QHash<QString, int> &seen, const QIcon &presetIcon, bool isShellItem);
    static QList<Entry> &list();
    static QHash<QString, QIcon> &iconCache();
    static QHash<QString, IconSource> &iconSources();

    static bool s_built;
};
