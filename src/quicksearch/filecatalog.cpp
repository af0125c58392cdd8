#include "quicksearch/filecatalog.h"

#include "platform/memoryrelease.h"
#include "quicksearch/folderfilter.h"
#include "quicksearch/usagestats.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThreadPool>

#include <algorithm>

namespace {

// Folder names whose subtrees hold caches, tools and application data, not
// the user's files. The last four are the per-user application data tree.
constexpr QByteArrayView kSkip[] = {"AppData", "node_modules", ".git", "__pycache__", ".venv",
    ".cache", ".local", ".config", ".var"};

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

template<typename Call> void postToApplication(Call call)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

QByteArray below(const QByteArray &folder, const QByteArray &rel)
{
    if (folder.isEmpty())
        return rel;
    return rel.isEmpty() ? folder : folder + '/' + rel;
}

bool addsName(const FileCatalog::Change &change)
{
    return change.action == FileCatalog::Change::Added
        || change.action == FileCatalog::Change::RenamedNewName;
}

bool dropsName(const FileCatalog::Change &change)
{
    return change.action == FileCatalog::Change::Removed
        || change.action == FileCatalog::Change::RenamedOldName;
}

// Whether a folder of `folders` holds `rel` (below it, not at it).
bool liesInAny(const QSet<QString> &folders, const QString &rel)
{
    if (folders.isEmpty())
        return false;
    for (qsizetype slash = rel.lastIndexOf(PathPolicy::Separator); slash > 0;
         slash = rel.lastIndexOf(PathPolicy::Separator, slash - 1)) {
        if (folders.contains(rel.left(slash)))
            return true;
    }
    return false;
}

} // namespace

FileCatalog::FileCatalog(const QString &root, QObject *parent)
    : QObject(parent)
    , m_root(root)
    , m_rootBytes(QFile::encodeName(root))
    , m_store(std::make_shared<FileStore>(root))
    , m_scannerFactory(&DirectoryScanner::create)
    , m_clock(&monotonicMs)
    , m_cancel(std::make_shared<std::atomic_bool>(false))
{
    // Lists of a million entries are built and dropped at every rescan.
    MemoryRelease::mapLargeBlocksApart();
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(FileIndex::CoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &FileCatalog::flushChanges);
    m_rescanDelay.setSingleShot(true);
    connect(&m_rescanDelay, &QTimer::timeout, this, &FileCatalog::startScan);
}

FileCatalog::~FileCatalog()
{
    stop();
}

bool FileCatalog::isExcludedDir(QByteArrayView name)
{
    bool ascii = true;
    for (const char c : name)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    for (const QByteArrayView skip : kSkip) {
        if (ascii ? (name.size() == skip.size()
                && qstrnicmp(name.data(), name.size(), skip.data(), skip.size()) == 0)
                  : QString::fromUtf8(name).compare(QLatin1StringView(skip), Qt::CaseInsensitive)
                    == 0)
            return true;
    }
    return false;
}

bool FileCatalog::isExcludedPath(const QString &rel)
{
    const QStringList parts = rel.split(PathPolicy::Separator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (isExcludedDir(part.toUtf8()))
            return true;
    }
    return false;
}

bool FileCatalog::scanInto(DirectoryScanner &scanner, const QByteArray &root, FileStore &store,
    DirectoryWatcher *watcher, const std::atomic_bool &cancel, const QByteArray &watchBase,
    quint32 maxEntries)
{
    if (root.isEmpty())
        return true;
    const int rootFd = scanner.openRoot(root);
    if (rootFd < 0)
        return true;
    struct Frame
    {
        int fd;
        quint32 folder;
        QByteArray rel;
        std::vector<quint32> subfolders;
        std::size_t next;
    };
    std::vector<Frame> stack;
    DirectoryScanner::Listing listing;
    auto enter = [&](int fd, quint32 folder, QByteArray rel) {
        // Watch before listing, so nothing created meanwhile goes unseen.
        if (watcher)
            watcher->addWatch(below(watchBase, rel));
        scanner.read(fd, listing);
        const quint32 begin = store.size();
        std::vector<quint32> subfolders;
        for (const DirectoryScanner::Item &item : listing.items) {
            const QByteArrayView name = listing.nameAt(item);
            if (item.isDir && isExcludedDir(name))
                continue;
            const quint32 index = store.append(folder, name, item.isDir);
            if (item.isDir)
                subfolders.push_back(index);
        }
        store.setChildren(folder, begin, store.size());
        if (fd != rootFd && stack.size() >= std::size_t(MaxOpenDepth)) {
            scanner.close(fd);
            fd = -1;
        }
        const std::size_t count = subfolders.size();
        stack.push_back({fd, folder, std::move(rel), std::move(subfolders), count});
    };

    enter(rootFd, FileStore::NoParent, {});
    bool complete = true;
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == 0) {
            store.setSubtreeEnd(top.folder, store.size());
            if (top.fd >= 0)
                scanner.close(top.fd);
            stack.pop_back();
            continue;
        }
        if (cancel.load() || store.size() > maxEntries) {
            complete = false;
            break;
        }
        // Last listed first, as a stack walk takes them.
        const quint32 child = top.subfolders[--top.next];
        const QByteArray name = store.rawName(child).toByteArray();
        QByteArray rel = top.rel.isEmpty() ? name : top.rel + '/' + name;
        const int fd
            = top.fd >= 0 ? scanner.openChild(top.fd, name) : scanner.openChild(rootFd, rel);
        if (fd >= 0)
            enter(fd, child, std::move(rel));
    }
    for (const Frame &frame : stack) {
        if (frame.fd >= 0)
            scanner.close(frame.fd);
    }
    return complete && store.size() <= maxEntries;
}

void FileCatalog::startScan()
{
    if (m_scanning)
        return;
    m_scanning = true;
    ++m_scanCount;
    m_rescanDelay.stop();
    m_lastScanStart = m_clock();
    QPointer<FileCatalog> self(this);
    auto thread = QThread::create([self, factory = m_scannerFactory, root = m_rootBytes,
                                      rootText = m_root, watcher = m_watcher, cancel = m_cancel] {
        auto store = std::make_shared<FileStore>(rootText);
        if (auto scanner = factory())
            scanInto(*scanner, root, *store, watcher.get(), *cancel);
        store->finishScan(FileIndex::MaxInPlaceEntries);
        if (!cancel->load()) {
            postToApplication([self, store] {
                if (self)
                    self->handOver(store);
            });
        } else {
            postToApplication([self] {
                if (self)
                    self->m_scanning = false;
            });
        }
    });
    m_scanThread = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void FileCatalog::handOver(std::shared_ptr<FileStore> store)
{
    m_narrowing[0] = {};
    m_narrowing[1] = {};
    m_spareHits = {};
    // Freeing a million entries takes milliseconds: done on a pool thread,
    // which then hands the pages back so that rescans do not pile up memory.
    QThreadPool::globalInstance()->start(
        [old = std::exchange(m_store, std::move(store))]() mutable {
            old.reset();
            MemoryRelease::returnFreedPages();
        });
    forgetNarrowing();
    m_ready = true;
    m_scanning = false;
    m_hasScanned = true;
    m_lastScanEnd = m_clock();
    notifyReady();
    // Changes that arrived during the scan may concern folders it had
    // already passed; they are applied now under the usual rules.
    if ((!m_pending.isEmpty() || m_needRescan) && !m_coalesce.isActive())
        flushChanges();
}

void FileCatalog::startWatcher()
{
    if (m_watcher || m_root.isEmpty())
        return;
    m_watcher = DirectoryWatcher::create(m_rootBytes, &FileCatalog::isExcludedDir);
    if (!m_watcher)
        return;
    QPointer<FileCatalog> self(this);
    auto thread = QThread::create([self, watcher = m_watcher, cancel = m_cancel] {
        if (cancel->load())
            return;
        watcher->run(
            [self, cancel](QList<Change> changes) {
                if (cancel->load())
                    return;
                postToApplication([self, changes = std::move(changes)]() mutable {
                    if (self)
                        self->queueChanges(std::move(changes));
                });
            },
            [self, cancel] {
                if (cancel->load())
                    return;
                postToApplication([self] {
                    if (self)
                        self->requestRescan();
                });
            });
    });
    m_watchThread = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void FileCatalog::stop()
{
    m_cancel->store(true);
    if (m_watcher)
        m_watcher->stop();
    if (m_scanThread)
        m_scanThread->wait(QDeadlineTimer(FileIndex::StopWaitMs));
    if (m_subtreeThread)
        m_subtreeThread->wait(QDeadlineTimer(FileIndex::StopWaitMs));
    if (m_watchThread)
        m_watchThread->wait(QDeadlineTimer(FileIndex::StopWaitMs));
}

void FileCatalog::queueChanges(QList<Change> changes)
{
    // A rescan is coming anyway: keep nothing. Past MaxQueued no folding can
    // bring the queue back to the incremental limit.
    if (!m_needRescan && m_pending.size() + changes.size() > FileIndex::MaxQueued) {
        m_pending.clear();
        m_needRescan = true;
    }
    if (!m_needRescan)
        m_pending.append(std::move(changes));
    armCoalesce();
}

void FileCatalog::requestRescan()
{
    m_needRescan = true;
    m_pending.clear();
    armCoalesce();
}

void FileCatalog::armCoalesce()
{
    // 800 ms after the last batch, but never later than the ceiling after
    // the first one: a steady writer must not keep its files out.
    const qint64 now = m_clock();
    if (m_unflushedSince < 0)
        m_unflushedSince = now;
    const qint64 left = m_unflushedSince + FileIndex::CoalesceCeilingMs - now;
    m_coalesce.start(int(std::clamp<qint64>(left, 0, FileIndex::CoalesceMs)));
}

void FileCatalog::foldPending()
{
    // Changes below a folder that appeared add nothing: the folder is walked
    // when its own change is applied, after all of them arrived.
    QSet<QString> appeared;
    QList<Change> kept;
    kept.reserve(m_pending.size());
    for (Change &change : m_pending) {
        if (liesInAny(appeared, change.rel))
            continue;
        if (addsName(change))
            appeared.insert(change.rel);
        kept.append(std::move(change));
    }
    // A folder that went takes along whatever happened below it earlier.
    QSet<QString> gone;
    QList<Change> folded;
    folded.reserve(kept.size());
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
        if (liesInAny(gone, kept.at(i).rel))
            continue;
        if (dropsName(kept.at(i)))
            gone.insert(kept.at(i).rel);
        folded.append(std::move(kept[i]));
    }
    std::reverse(folded.begin(), folded.end());
    m_pending = std::move(folded);
}

void FileCatalog::startScanSoon()
{
    // Continuous activity must not chain full scans back to back: wait at
    // least as long as the last scan took.
    const qint64 earliest = m_lastScanEnd + (m_lastScanEnd - m_lastScanStart);
    const qint64 now = m_clock();
    if (!m_hasScanned || now >= earliest)
        startScan();
    else
        m_rescanDelay.start(int(std::min<qint64>(earliest - now, INT_MAX)));
}

void FileCatalog::flushChanges()
{
    m_unflushedSince = -1;
    // Kept for the hand-over: the running walk may have passed their folders.
    if (m_scanning || m_applying)
        return;
    // A scan is already due and will see everything that changed.
    if (m_rescanDelay.isActive()) {
        m_pending.clear();
        m_needRescan = false;
        return;
    }
    if (!m_needRescan)
        foldPending();
    if (m_needRescan || m_pending.size() > FileIndex::MaxIncremental) {
        m_pending.clear();
        m_needRescan = false;
        startScanSoon();
        return;
    }
    // Applied in arrival order; a folder that appeared is walked first, and
    // what follows it waits for that walk.
    bool changed = false;
    qsizetype applied = 0;
    while (applied < m_pending.size() && !m_needRescan && m_subtreeDue.isEmpty())
        changed |= applyChange(m_pending.at(applied++));
    m_pending.remove(0, applied);
    if (changed)
        forgetNarrowing();
    if (m_needRescan) {
        m_pending.clear();
        m_subtreeDue.clear();
        m_needRescan = false;
        startScanSoon();
        return;
    }
    if (!m_subtreeDue.isEmpty())
        startSubtreeScan(std::exchange(m_subtreeDue, {}));
    if (changed)
        notifyReady();
}

void FileCatalog::startSubtreeScan(const QByteArray &rel)
{
    m_applying = true;
    QPointer<FileCatalog> self(this);
    const auto limit = quint32(std::max(m_inPlaceLimit, 0));
    auto thread = QThread::create(
        [self, rel, limit, factory = m_scannerFactory, path = m_rootBytes + '/' + rel,
            watcher = m_watcher, cancel = m_cancel] {
            auto subtree = std::make_shared<FileStore>();
            bool fits = true;
            if (auto scanner = factory())
                fits = scanInto(*scanner, path, *subtree, watcher.get(), *cancel, rel, limit);
            if (cancel->load())
                return;
            postToApplication([self, rel, subtree, fits] {
                if (self)
                    self->takeSubtree(rel, *subtree, fits);
            });
        });
    m_subtreeThread = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void FileCatalog::takeSubtree(const QByteArray &rel, const FileStore &subtree, bool fits)
{
    m_applying = false;
    // A full scan that started meanwhile sees the folder itself.
    if (!m_scanning) {
        if (!fits) {
            m_needRescan = true;
        } else {
            // The walk is newer than whatever the list held there.
            const qint64 old = m_store->find(rel);
            if (old >= 0)
                m_store->removeTree(quint32(old));
            m_store->graft(rel, subtree);
            forgetNarrowing();
            notifyReady();
        }
    }
    if ((!m_pending.isEmpty() || m_needRescan) && !m_coalesce.isActive())
        flushChanges();
}

bool FileCatalog::applyChange(const Change &change)
{
    if (change.rel.isEmpty() || isExcludedPath(change.rel))
        return false;
    const QByteArray rel = QFile::encodeName(change.rel);
    switch (change.action) {
    case Change::Added:
    case Change::RenamedNewName: {
        switch (DirectoryScanner::kindOf(m_rootBytes + '/' + rel, m_rootBytes)) {
        case DirectoryScanner::PathKind::Missing:
        case DirectoryScanner::PathKind::Ignored:
            return false;
        case DirectoryScanner::PathKind::Folder:
            // Walked on the scan thread; the flush starts it.
            m_subtreeDue = rel;
            return false;
        case DirectoryScanner::PathKind::File:
            break;
        }
        if (m_store->find(rel) >= 0)
            return false;
        m_store->appendAdded(rel, false);
        return true;
    }
    case Change::Removed:
    case Change::RenamedOldName: {
        const qint64 index = m_store->find(rel);
        if (index < 0)
            return false;
        if (m_store->isDir(quint32(index))) {
            if (m_store->liveBelow(quint32(index)) > m_inPlaceLimit) {
                m_needRescan = true;
                return false;
            }
            m_store->removeTree(quint32(index));
            return true;
        }
        m_store->remove(quint32(index));
        return true;
    }
    default:
        return false;
    }
}

void FileCatalog::forgetNarrowing()
{
    for (Narrowing &narrowing : m_narrowing) {
        narrowing.query.clear();
        narrowing.hits.clear();
        narrowing.complete = true;
    }
}

void FileCatalog::notifyReady()
{
    if (m_onReady)
        m_onReady();
}

void FileCatalog::narrow(Narrowing &narrowing, const QString &q, bool folders)
{
    if (q == narrowing.query)
        return;
    const FileStore &store = *m_store;
    const bool narrows
        = narrowing.complete && !narrowing.query.isEmpty() && q.startsWith(narrowing.query);
    // Two buffers take turns, so typing allocates nothing once they have grown.
    std::vector<quint32> &hits = m_spareHits;
    bool complete = true;
    if (hasLoneSurrogate(q)) {
        // No UTF-8 form: compare as text, entry by entry.
        hits.clear();
        auto test = [&](quint32 i) {
            if (store.isLive(i) && store.isDir(i) == folders && store.lowerNameText(i).contains(q))
                hits.push_back(i);
        };
        if (narrows) {
            for (const quint32 hit : narrowing.hits)
                test(hit & ~FileStore::PrefixHit);
        } else {
            for (quint32 i = 0; i < store.size(); ++i)
                test(i);
        }
    } else {
        // Without a folder list every hit is accepted, so the pools fill in
        // walk order and later inside hits can never be ranked.
        const int enough = FolderFilter::folders().isEmpty() ? FileIndex::PoolPerTier : 0;
        complete = store.findContaining(
            q.toUtf8(), folders, narrows ? &narrowing.hits : nullptr, hits, enough);
    }
    narrowing.query = q;
    narrowing.complete = complete;
    std::swap(narrowing.hits, m_spareHits);
}

QList<FileIndex::Entry> FileCatalog::search(const QString &query, int limit, FileIndex::Kind kind)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty() || !m_ready || limit <= 0)
        return {};
    const bool wantFolders = kind == FileIndex::Folders;
    Narrowing &narrowing = m_narrowing[wantFolders ? 1 : 0];
    narrow(narrowing, q, wantFolders);
    const FileStore &store = *m_store;

    // The folder list is answered from the tree first; accepts() has the last word.
    std::vector<FileStore::Region> regions;
    for (const QString &folder : FolderFilter::folders())
        regions.push_back(store.regionUnder(folder));
    auto mayAccept = [&](quint32 index) {
        if (regions.empty())
            return true;
        for (const FileStore::Region &region : regions) {
            if (region.contains(store, index))
                return true;
        }
        return false;
    };

    struct Candidate
    {
        quint32 index;
        int tier;
        double score;
        int length;
        QString path;
    };
    std::vector<Candidate> candidates;
    int inTier[3] = {0, 0, 0};
    const QByteArray needle = q.toUtf8();
    const bool textOnly = hasLoneSurrogate(q);
    const int pool = FileIndex::PoolPerTier;
    for (const quint32 hit : narrowing.hits) {
        const quint32 index = hit & ~FileStore::PrefixHit;
        if (store.isDir(index) != wantFolders)
            continue;
        int tier = 2;
        if (textOnly) {
            const QString name = store.lowerNameText(index);
            tier = name == q ? 0 : (name.startsWith(q) ? 1 : 2);
        } else if (hit & FileStore::PrefixHit) {
            tier = store.lowerName(index).size() == needle.size() ? 0 : 1;
        }
        if (inTier[tier] >= pool)
            continue;
        if (!mayAccept(index))
            continue;
        const QString path = store.pathOf(index);
        if (!FolderFilter::accepts(path))
            continue;
        ++inTier[tier];
        candidates.push_back(
            {index, tier, UsageStats::scoreFor(path), store.lowerNameLength(index), path});
        if (inTier[0] >= pool && inTier[1] >= pool && inTier[2] >= pool)
            break;
    }
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.tier != b.tier)
                return a.tier < b.tier;
            if (a.score == b.score)
                return a.length < b.length;
            return a.score > b.score;
        });
    const auto count = std::min<std::size_t>(candidates.size(), std::size_t(limit));
    QList<FileIndex::Entry> results;
    results.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) {
        const quint32 index = candidates[i].index;
        results.append({candidates[i].path, store.lowerNameText(index), store.isDir(index)});
    }
    return results;
}
