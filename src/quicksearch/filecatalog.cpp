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
#include <climits>
#include <string_view>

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
        store->orderByLength();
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
    ++m_handOvers;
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

FileCatalog::SearchContext FileCatalog::currentContext() const
{
    return {{m_handOvers, m_store->size(), m_store->liveCount()}, FolderFilter::folders()};
}

const FileCatalog::Boosted &FileCatalog::boosted(const ListVersion &list)
{
    UsageStats::load();
    if (m_boosted.valid && m_boosted.list == list
        && m_boosted.usageRevision == UsageStats::revision())
        return m_boosted;
    m_boosted.valid = true;
    m_boosted.list = list;
    m_boosted.usageRevision = UsageStats::revision();
    const FileStore &store = *m_store;
    m_boosted.bits.assign((std::size_t(store.size()) + 63) / 64, 0);
    m_boosted.indexes.clear();
    // Usage keys of files are their paths: found in the tree, checked whole.
    const QString prefix = m_root + PathPolicy::Separator;
    const QHash<QString, UsageStats::Stat> &stats = UsageStats::stats();
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const qint64 found = store.find(QFile::encodeName(it.key().mid(prefix.size())));
        if (found < 0 || store.pathOf(quint32(found)) != it.key())
            continue;
        m_boosted.bits[std::size_t(found) / 64] |= quint64(1) << (found % 64);
        m_boosted.indexes.push_back(quint32(found));
    }
    return m_boosted;
}

void FileCatalog::narrow(Narrowing &narrowing, const QString &q, bool folders)
{
    if (q == narrowing.query && narrowing.complete)
        return;
    const FileStore &store = *m_store;
    const bool narrows
        = narrowing.complete && !narrowing.query.isEmpty() && q.startsWith(narrowing.query);
    // Two buffers take turns, so typing allocates nothing once they have grown.
    std::vector<quint32> &hits = m_spareHits;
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
        store.findContaining(q.toUtf8(), folders, narrows ? &narrowing.hits : nullptr, hits);
    }
    narrowing.query = q;
    narrowing.complete = true;
    std::swap(narrowing.hits, m_spareHits);
}

namespace {

// The length of a UTF-8 name in UTF-16 units, or `cap` once it reaches that.
int unitsUpTo(QByteArrayView name, int cap)
{
    int units = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        units += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
        if (units >= cap)
            return cap;
    }
    return units;
}

struct Ranked
{
    quint32 index;
    double score;
    int length;
};

// Within a tier: the higher score first, with equal scores the shorter
// name, then list order.
bool ranksBefore(const Ranked &a, const Ranked &b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.length != b.length)
        return a.length < b.length;
    return a.index < b.index;
}

// The best `keep` candidates of one tier. Those with a usage score are
// few and all kept; the rest rank by length and list order alone, in a
// bounded heap whose top is the worst kept.
struct TierPool
{
    std::vector<Ranked> scored;
    std::vector<Ranked> heap;

    std::size_t size() const { return scored.size() + heap.size(); }
    void add(const Ranked &candidate, std::size_t keep)
    {
        if (heap.size() >= keep) {
            std::pop_heap(heap.begin(), heap.end(), ranksBefore);
            heap.back() = candidate;
        } else {
            heap.push_back(candidate);
        }
        std::push_heap(heap.begin(), heap.end(), ranksBefore);
    }
    // The length a plain candidate needs to be kept, once the heap is full.
    int lengthToBeat(std::size_t keep) const
    {
        return heap.size() < keep ? INT_MAX : heap.front().length;
    }
    void appendBest(std::vector<Ranked> &out, std::size_t keep)
    {
        std::sort(scored.begin(), scored.end(), ranksBefore);
        std::sort_heap(heap.begin(), heap.end(), ranksBefore);
        const std::size_t fromScored = std::min(keep, scored.size());
        out.insert(out.end(), scored.begin(), scored.begin() + qsizetype(fromScored));
        const std::size_t fromHeap = std::min(keep - fromScored, heap.size());
        out.insert(out.end(), heap.begin(), heap.begin() + qsizetype(fromHeap));
    }
};

} // namespace

QList<FileIndex::Entry> FileCatalog::search(const QString &query, int limit, FileIndex::Kind kind)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty() || !m_ready || limit <= 0)
        return {};
    // Hits kept for narrowing belong to one list and one folder list.
    SearchContext context = currentContext();
    if (!(context == m_searchContext)) {
        forgetNarrowing();
        m_searchContext = std::move(context);
    }
    const bool wantFolders = kind == FileIndex::Folders;
    Narrowing &narrowing = m_narrowing[wantFolders ? 1 : 0];
    const FileStore &store = *m_store;
    const Boosted &boost = boosted(m_searchContext.list);

    // The folder list is answered from the tree first; accepts() has the last word.
    const QStringList &folders = m_searchContext.folders;
    std::vector<FileStore::Region> regions;
    bool everything = folders.isEmpty();
    for (const QString &folder : folders) {
        regions.push_back(store.regionUnder(folder));
        everything = everything || regions.back().isEverything();
    }
    auto accepted = [&](quint32 index, QString &path) {
        if (folders.isEmpty())
            return true;
        if (!everything) {
            const bool inside = std::any_of(regions.cbegin(), regions.cend(),
                [&](const FileStore::Region &region) { return region.contains(store, index); });
            if (!inside)
                return false;
        }
        path = store.pathOf(index);
        return FolderFilter::accepts(path);
    };

    // Every hit is ranked; only the best of each tier are kept. The results
    // are the first `limit` of the kept, so no tier needs to keep more.
    const std::size_t keep = std::size_t(std::min(FileIndex::PoolPerTier, limit));
    TierPool pools[3];
    auto shown = [keep](const TierPool &pool) { return std::min(pool.size(), keep); };
    const QByteArray needle = q.toUtf8();
    const bool textOnly = hasLoneSurrogate(q);
    const std::string_view wanted(needle.constData(), std::size_t(needle.size()));
    // Entries outside the sweeps (added after the walk, usage-scored) are
    // matched one by one.
    auto matchOne = [&](quint32 index, auto &&take) {
        const QByteArrayView name = store.lowerName(index);
        if (store.isDir(index) != wantFolders || !store.isLive(index)
            || std::string_view(name.data(), std::size_t(name.size())).find(wanted)
                == std::string_view::npos)
            return;
        take(index | (name.startsWith(needle) ? FileStore::PrefixHit : 0));
    };
    auto consider = [&](quint32 hit) {
        const quint32 index = hit & ~FileStore::PrefixHit;
        int tier = 2;
        if (textOnly) {
            const QString name = store.lowerNameText(index);
            tier = name == q ? 0 : (name.startsWith(q) ? 1 : 2);
        } else if (hit & FileStore::PrefixHit) {
            tier = store.lowerName(index).size() == needle.size() ? 0 : 1;
        }
        // A later tier shows nothing once the earlier ones fill the limit.
        if (tier > 0 && shown(pools[0]) >= std::size_t(limit))
            return;
        if (tier > 1 && shown(pools[0]) + shown(pools[1]) >= std::size_t(limit))
            return;
        TierPool &pool = pools[tier];
        QString path;
        bool checked = false;
        if (boost.contains(index)) {
            if (!accepted(index, path))
                return;
            checked = true;
            if (path.isEmpty())
                path = store.pathOf(index);
            const double score = UsageStats::scoreFor(path);
            if (score > 0) {
                pool.scored.push_back({index, score, store.lowerNameLength(index)});
                return;
            }
        }
        // A plain candidate is kept only if shorter than the worst kept: a
        // name has at least a third as many UTF-16 units as UTF-8 bytes.
        const int toBeat = pool.lengthToBeat(keep);
        const QByteArrayView name = store.lowerName(index);
        if (toBeat != INT_MAX && (name.size() + 2) / 3 >= toBeat)
            return;
        const int length = unitsUpTo(name, toBeat);
        if (length >= toBeat)
            return;
        if (!checked && !accepted(index, path))
            return;
        pool.add({index, 0, length}, keep);
    };

    // The previous hits serve again for the same text, and a few of them
    // narrow to a longer one quicker than a sweep.
    const bool reusable = q == narrowing.query && narrowing.complete;
    const bool narrows = narrowing.complete && !narrowing.query.isEmpty()
        && q.startsWith(narrowing.query) && narrowing.hits.size() <= NarrowHits;
    // Without a folder list the names are swept shortest first, so that a
    // common needle needs only the first of its hits. Usage-scored entries
    // and those added after the walk are looked at apart, whatever their length.
    if (folders.isEmpty() && !textOnly && store.byLengthEnd() > 0) {
        if (narrows || reusable) {
            narrow(narrowing, q, wantFolders);
        } else {
            // A scored hit among the first is kept in its tier as well,
            // so `keep` of them are enough.
            const bool complete = store.findShortestFirst(needle, wantFolders, keep, m_spareHits);
            std::swap(narrowing.hits, m_spareHits);
            narrowing.query = q;
            narrowing.complete = complete;
        }
        for (const quint32 hit : narrowing.hits) {
            const quint32 index = hit & ~FileStore::PrefixHit;
            if (index < store.byLengthEnd() && !boost.contains(index))
                consider(hit);
        }
        auto rest = [&](quint32 index) { matchOne(index, consider); };
        for (quint32 index = store.byLengthEnd(); index < store.size(); ++index) {
            if (!boost.contains(index))
                rest(index);
        }
        for (const quint32 index : boost.indexes)
            rest(index);
    } else if (everything) {
        narrow(narrowing, q, wantFolders);
        for (const quint32 hit : narrowing.hits)
            consider(hit);
    } else {
        // Hits are in list order, and a folder's scanned entries are one
        // range of it: only the hits in those ranges and the added ones are read.
        std::vector<std::pair<quint32, quint32>> ranges;
        for (const FileStore::Region &region : regions) {
            if (region.scannedBegin() < region.scannedEnd())
                ranges.emplace_back(region.scannedBegin(), region.scannedEnd());
        }
        std::sort(ranges.begin(), ranges.end());
        std::vector<std::pair<quint32, quint32>> merged;
        std::size_t inRanges = 0;
        for (const auto &range : ranges) {
            if (!merged.empty() && range.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, range.second);
            else
                merged.push_back(range);
        }
        for (const auto &[begin, end] : merged)
            inRanges += end - begin;
        // Small folders are searched by themselves rather than in a sweep of all names.
        if (!textOnly && inRanges <= RangeEntries && !narrows && !reusable) {
            m_spareHits.clear();
            for (const auto &[begin, end] : merged)
                store.findContainingIn(needle, wantFolders, begin, end, m_spareHits);
            for (quint32 index = store.scannedCount(); index < store.size(); ++index)
                matchOne(index, [this](quint32 hit) { m_spareHits.push_back(hit); });
            std::swap(narrowing.hits, m_spareHits);
            narrowing.query = q;
            narrowing.complete = true;
        } else {
            narrow(narrowing, q, wantFolders);
        }
        const std::vector<quint32> &hits = narrowing.hits;
        ranges = std::move(merged);
        ranges.emplace_back(store.scannedCount(), UINT_MAX);
        auto below
            = [](quint32 hit, quint32 index) { return (hit & ~FileStore::PrefixHit) < index; };
        auto from = hits.cbegin();
        for (const auto &[begin, end] : ranges) {
            from = std::lower_bound(from, hits.cend(), begin, below);
            for (; from != hits.cend() && (*from & ~FileStore::PrefixHit) < end; ++from)
                consider(*from);
        }
    }

    std::vector<Ranked> kept;
    for (TierPool &pool : pools)
        pool.appendBest(kept, keep);
    const auto count = std::min<std::size_t>(kept.size(), std::size_t(limit));
    QList<FileIndex::Entry> results;
    results.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) {
        const quint32 index = kept[i].index;
        results.append({store.pathOf(index), store.lowerNameText(index), store.isDir(index)});
    }
    return results;
}
