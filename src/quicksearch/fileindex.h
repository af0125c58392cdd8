#pragma once

#include "core/launcherdata.h"
#include "platform/directorywatcher.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Every file and folder under the home folder, kept current in the
// background: one scan thread at a time fills the list, a watch thread
// reports name changes, and the list is read and changed only on the
// interface thread.
class FileIndex
{
public:
    struct Entry
    {
        QString path;
        QString lowerName;
        bool isDir = false;
    };

    using Change = DirectoryChange;

    enum Kind { Files = 0, Folders = 1 };

    static constexpr int ExpectedEntries = 90000;
    static constexpr int PoolPerTier = 200;
    static constexpr int WatchBufferBytes = DirectoryWatcher::WatchBufferBytes;
    static constexpr int CoalesceMs = 800;
    // Steady writes cannot hold the queue back longer than this.
    static constexpr int CoalesceCeilingMs = 2000;
    static constexpr int MaxIncremental = 32;
    // A folder that appears or goes with at most this many entries below it
    // is applied in place; a larger one costs a full scan.
    static constexpr int MaxInPlaceEntries = 10000;
    // Changes kept while they wait for the flush, which folds those below a
    // folder added or removed into that folder's change.
    static constexpr int MaxQueued = 16384;
    static constexpr int StopWaitMs = 2000;

    static void build();
    static bool isReady();
    static void setOnReady(std::function<void()> callback);
    static QList<Entry> search(const QString &query, int limit, Kind kind);
    static QIcon iconFor(const Entry &entry);
    static LauncherElement asElement(const Entry &entry);
    static void startScan();

    // The list is not handed out whole: readers count or search it.
    static int entryCount();
    // The entries below each of `folders`, in one pass over the list.
    static QList<int> countUnder(const QStringList &folders);

    // Stops both threads, at most StopWaitMs each; runs when the application quits.
    static void stop();

    static QString nameOfPath(const QString &path);
    static QString suffixOf(const Entry &entry);
};
