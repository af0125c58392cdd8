#pragma once

#include <QString>
#include <QStringList>

// The folders to which the quick search's file results are limited, stored
// in folderfilter.json. An empty list means no limit. Read on first use,
// written through on every change. User-interface thread only.
class FolderFilter
{
public:
    // Most folders read from the file. The folder picker adds one folder per
    // dialog, so no list made by hand comes near; a longer file would only
    // cost a chip per folder and a test per file hit for each of them.
    static constexpr int MaxFolders = 1000;

    static QStringList folders();
    static void setFolders(const QStringList &paths);
    static bool accepts(const QString &path);
    static bool isUnder(const QString &path, const QString &root);

    static QStringList &list();
    static QString filePath();
    static void load();
    static void save();

    // Where folderfilter.json lives; empty means the application data
    // folder. Also forgets what was read, so the next use reads it there.
    static void setDataFolder(const QString &folder);

private:
    inline static bool s_loaded = false;
    inline static bool s_writable = true;
    inline static QString s_dataFolder;
};
