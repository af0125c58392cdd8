/*
 * Turns inotify events below a root folder into batches of name changes and keeps the watch map in
 * step with the tree. addWatch() enters folders into `m_watches`; run() waits for events or for
 * stop(), and has decode() translate each buffer it reads. decode() finds an event's folder
 * through the map, and adds, renames or drops watches as folders come, move and go. `m_lock`
 * guards the map: addWatchLocked(), forgetUnder() and moveUnder() need the caller to hold it,
 * while the handlers run after decode() has released it.
 */
#include "platform/directorywatcher.h"

#include "platform/directoryscanner.h"

#include <QDebug>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// IN_ONLYDIR makes a watch on anything but a folder fail, and IN_EXCL_UNLINK ends events for
// children that are already unlinked. Changes to file contents are not requested.
constexpr uint32_t WatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR
    | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// A child of the root gets no leading slash: "a" stays "a", and "b" inside it becomes "a/b".
QByteArray joined(const QByteArray &folder, QByteArrayView name)
{
    if (folder.isEmpty())
        return name.toByteArray();
    QByteArray rel = folder;
    rel.reserve(folder.size() + 1 + name.size());
    rel.append('/').append(name);
    return rel;
}

// The slash test keeps "docs2/a" from counting as under "docs". Equality is tested first, so at()
// has a character to read.
bool isAtOrUnder(const QByteArray &rel, const QByteArray &folder)
{
    return rel == folder || (rel.startsWith(folder) && rel.at(folder.size()) == '/');
}

// Watches never follow a link, so a root that is one (a home folder moved to
// another disk and linked back) is watched at its target, resolved once.
QByteArray resolvedRoot(const QByteArray &rootPath)
{
    char resolved[PATH_MAX];
    if (rootPath.isEmpty() || !::realpath(rootPath.constData(), resolved))
        return rootPath;
    return QByteArray(resolved);
}

} // namespace

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::create(
    const QByteArray &rootPath, FolderRule skipFolder)
{
    const int inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0)
        return nullptr;
    const int stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stopFd < 0) {
        ::close(inotifyFd);
        return nullptr;
    }
    return std::unique_ptr<DirectoryWatcher>(
        new DirectoryWatcher(inotifyFd, stopFd, resolvedRoot(rootPath), std::move(skipFolder)));
}

DirectoryWatcher::DirectoryWatcher(
    int inotifyFd, int stopFd, const QByteArray &rootPath, FolderRule skipFolder)
    : m_inotify(inotifyFd)
    , m_stop(stopFd)
    , m_root(rootPath)
    , m_skipFolder(std::move(skipFolder))
{
}

DirectoryWatcher::~DirectoryWatcher()
{
    ::close(m_inotify);
    ::close(m_stop);
}

bool DirectoryWatcher::addWatch(const QByteArray &rel)
{
    QMutexLocker locker(&m_lock);
    return addWatchLocked(rel) >= 0;
}

int DirectoryWatcher::addWatchLocked(const QByteArray &rel)
{
    const QByteArray path = rel.isEmpty() ? m_root : m_root + '/' + rel;
    const int wd = ::inotify_add_watch(m_inotify, path.constData(), WatchMask);
    if (wd < 0) {
        // ENOSPC here means that the limit on inotify watches is reached. exchange() returns the
        // earlier value, so only the first such failure of this watcher is logged.
        if (errno == ENOSPC && !m_limitLogged.exchange(true))
            qWarning().noquote()
                << "Batas pantauan folder tercapai; folder selanjutnya tidak dipantau:"
                << QFile::decodeName(path);
        return -1;
    }
    // inotify returns the same descriptor for a folder it already watches, so watching one again
    // replaces its path instead of adding an entry.
    m_watches.insert(wd, rel);
    return wd;
}

int DirectoryWatcher::watchCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_watches.size());
}

// Each removed watch also queues an IN_IGNORED event, which decode() meets later; the descriptor
// is gone from the map by then, and removing it again does nothing.
void DirectoryWatcher::forgetUnder(const QByteArray &rel)
{
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (isAtOrUnder(it.value(), rel)) {
            ::inotify_rm_watch(m_inotify, it.key());
            it = m_watches.erase(it);
        } else {
            ++it;
        }
    }
}

// Only the stored paths change, because an inotify watch stays with the folder itself when it is
// renamed. Moving "a" to "x/b" turns "a/c" into "x/b/c".
void DirectoryWatcher::moveUnder(const QByteArray &from, const QByteArray &to)
{
    for (auto it = m_watches.begin(); it != m_watches.end(); ++it) {
        if (isAtOrUnder(it.value(), from))
            it.value() = to + it.value().mid(from.size());
    }
}

// Goes over the buffer twice: first to collect the cookies of all arrivals, then to handle the
// events in order. The cookie is the number shared by both halves of one move, so a departure can
// tell at once whether its arrival follows.
void DirectoryWatcher::decode(const char *buffer, qsizetype bytes, QList<DirectoryChange> &changes)
{
    QMutexLocker locker(&m_lock);
    // A folder whose move has no second half left the tree: its watches go
    // before any later event from inside it is decoded. A move that ends a
    // batch may have its second half in the next one.
    QSet<uint32_t> arrivals;
    for (qsizetype at = 0; at + qsizetype(sizeof(inotify_event)) <= bytes;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        // `len` counts the padding after the name too, so this lands on the next record.
        at += sizeof(inotify_event) + event->len;
        if (event->mask & IN_MOVED_TO)
            arrivals.insert(event->cookie);
    }
    QHash<uint32_t, QByteArray> movedFolders;
    // Settles the folder left open by the last batch: its move is completed below if the arrival
    // is here, otherwise its watches are dropped.
    for (auto it = m_departed.cbegin(); it != m_departed.cend(); ++it) {
        if (arrivals.contains(it.key()))
            movedFolders.insert(it.key(), it.value());
        else
            forgetUnder(it.value());
    }
    m_departed.clear();
    for (qsizetype at = 0; at + qsizetype(sizeof(inotify_event)) <= bytes;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        at += sizeof(inotify_event) + event->len;
        if (event->mask & IN_IGNORED) {
            // The kernel has already removed this watch, for instance because the folder was
            // deleted.
            m_watches.remove(event->wd);
            continue;
        }
        // Events without a name concern the watched folder itself or the whole queue, not a child.
        if (event->len == 0)
            continue;
        const auto folder = m_watches.constFind(event->wd);
        // The watch may have been forgotten earlier while its events were still queued; those are
        // ignored.
        if (folder == m_watches.cend())
            continue;
        const QByteArrayView name(event->name, qsizetype(std::strlen(event->name)));
        if (!isTextName(name))
            continue;
        const QByteArray rel = joined(folder.value(), name);
        const bool isDir = event->mask & IN_ISDIR;
        const bool watchable = isDir && !m_skipFolder(name);
        quint32 action = 0;
        if (event->mask & IN_CREATE) {
            action = DirectoryChange::Added;
            if (watchable)
                addWatchLocked(rel);
        } else if (event->mask & IN_DELETE) {
            action = DirectoryChange::Removed;
        } else if (event->mask & IN_MOVED_FROM) {
            action = DirectoryChange::RenamedOldName;
            // `at` already points past this event, so `at >= bytes` means it is the last one in
            // the buffer. A folder's move is thus paired within this batch, held over for the
            // next, or taken as having left the tree.
            if (isDir && arrivals.contains(event->cookie))
                movedFolders.insert(event->cookie, rel);
            else if (isDir && at >= bytes)
                m_departed.insert(event->cookie, rel);
            else if (isDir)
                forgetUnder(rel);
        } else if (event->mask & IN_MOVED_TO) {
            action = DirectoryChange::RenamedNewName;
            const auto from = movedFolders.constFind(event->cookie);
            if (isDir && from != movedFolders.cend()) {
                // A folder that moves to a name the rule skips loses its watches and those below
                // it.
                if (watchable)
                    moveUnder(from.value(), rel);
                else
                    forgetUnder(from.value());
                movedFolders.erase(from);
            } else if (watchable) {
                // No first half is known, so the folder has come from outside the watched folders
                // and needs a new watch.
                addWatchLocked(rel);
            }
        }
        if (action != 0)
            changes.append({action, QFile::decodeName(rel)});
    }
}

void DirectoryWatcher::run(const ChangesHandler &onChanges, const OverflowHandler &onOverflow)
{
    alignas(inotify_event) char buffer[WatchBufferBytes];
    pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the events, so a stop request wins over changes still waiting.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return;
        }
        bool overflowed = false;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // The overflow event has no name and decode() passes over it, so it is noted here. The
            // changes that did arrive are delivered before the overflow is reported.
            overflowed |= (event->mask & IN_Q_OVERFLOW) != 0;
            at += sizeof(inotify_event) + event->len;
        }
        QList<DirectoryChange> changes;
        decode(buffer, got, changes);
        if (!changes.isEmpty())
            onChanges(std::move(changes));
        if (overflowed)
            onOverflow();
    }
}

void DirectoryWatcher::stop()
{
    // Nothing reads this counter back, so the descriptor stays readable: a stop() that comes
    // before run() still makes it return at once.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
}
