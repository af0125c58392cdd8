#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// One name change below the watched root, as the file index consumes it.
struct DirectoryChange
{
    // The change actions of the Windows directory notifications; 3 (modified)
    // is never reported here.
    enum Action : quint32 {
        Added = 1,
        Removed = 2,
        Modified = 3,
        RenamedOldName = 4,
        RenamedNewName = 5
    };

    quint32 action = 0;
    QString rel; // relative to the root, "/"-separated
};

// Watches the folders of the home tree for names that appear, vanish or move.
// The walk adds a watch per folder it enters; the watcher keeps the map of
// watches in step with folders created, moved and deleted. The map is shared
// by the scan thread and the watch thread, hence its lock.
class DirectoryWatcher
{
public:
    using ChangesHandler = std::function<void(QList<DirectoryChange> changes)>;
    using OverflowHandler = std::function<void()>;
    using FolderRule = std::function<bool(QByteArrayView name)>;

    static constexpr int WatchBufferBytes = 65536;

    // Null when the system gives no watcher; `skipFolder` names the folders
    // never watched. A root that is a link is watched at its target.
    static std::unique_ptr<DirectoryWatcher> create(
        const QByteArray &rootPath, FolderRule skipFolder);
    ~DirectoryWatcher();

    DirectoryWatcher(const DirectoryWatcher &) = delete;
    DirectoryWatcher &operator=(const DirectoryWatcher &) = delete;

    // Watches the folder at `rel` below the root (empty: the root itself).
    // Safe from any thread. False when the folder cannot be watched.
    bool addWatch(const QByteArray &rel);
    int watchCount() const;

    // Runs on the watch thread until stop(); each batch of changes goes to
    // `onChanges`, a lost queue to `onOverflow`.
    void run(const ChangesHandler &onChanges, const OverflowHandler &onOverflow);
    // Wakes run() from any thread and makes it return.
    void stop();

private:
    DirectoryWatcher(int inotifyFd, int stopFd, const QByteArray &rootPath, FolderRule skipFolder);
    int addWatchLocked(const QByteArray &rel);
    void forgetUnder(const QByteArray &rel);
    void moveUnder(const QByteArray &from, const QByteArray &to);
    void decode(const char *buffer, qsizetype bytes, QList<DirectoryChange> &changes);

    const int m_inotify;
    const int m_stop;
    const QByteArray m_root;
    const FolderRule m_skipFolder;
    mutable QMutex m_lock;
    QHash<int, QByteArray> m_watches; // descriptor -> folder relative to the root
    QHash<uint32_t, QByteArray> m_departed; // folders moved away at the end of the last batch
    std::atomic_bool m_limitLogged = false;
};
