#pragma once

#include "platform/directoryscanner.h"
#include "platform/directorywatcher.h"
#include "platform/pathpolicy.h"
#include "quicksearch/fileindex.h"
#include "quicksearch/filestore.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

// The working state of the file index for one root folder: the list, its
// scan and watch threads, the change queue and the search. FileIndex keeps
// one for the home folder; tests make their own.
class FileCatalog : public QObject
{
    Q_OBJECT

public:
    using Change = DirectoryChange;
    using ScannerFactory = std::function<std::unique_ptr<DirectoryScanner>()>;
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    // Folders deeper than this are opened from the root by their path, so a
    // deep tree cannot run out of file descriptors.
    static constexpr int MaxOpenDepth = 128;

    explicit FileCatalog(const QString &root, QObject *parent = nullptr);
    ~FileCatalog() override;

    void setScannerFactory(ScannerFactory factory) { m_scannerFactory = std::move(factory); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void startScan();
    void startWatcher();
    void stop();

    bool isReady() const { return m_ready; }
    bool isScanning() const { return m_scanning; }
    // A folder that appeared is being walked to be applied in place.
    bool isApplying() const { return m_applying; }
    bool isWatching() const { return m_watcher != nullptr; }
    int watchCount() const { return m_watcher ? m_watcher->watchCount() : 0; }
    // Full scans started so far.
    int scanCount() const { return m_scanCount; }
    void setInPlaceLimit(int entries) { m_inPlaceLimit = entries; }
    void setOnReady(std::function<void()> callback) { m_onReady = std::move(callback); }

    QList<FileIndex::Entry> search(const QString &query, int limit, FileIndex::Kind kind);
    void forgetNarrowing();
    const FileStore &store() const { return *m_store; }

    void queueChanges(QList<Change> changes);
    void requestRescan();
    void flushChanges();
    bool applyChange(const Change &change);
    int pendingCount() const { return int(m_pending.size()); }
    QTimer *coalesceTimer() { return &m_coalesce; }
    QTimer *rescanTimer() { return &m_rescanDelay; }

    static bool isExcludedDir(QByteArrayView name);
    static bool isExcludedPath(const QString &rel);

    // Walks `root` into `store`: the body of a scan, on its own thread.
    // `watchBase` is where `root` lies below the watcher's root. False when
    // cancelled or when more than `maxEntries` were found, which stops the walk.
    static bool scanInto(DirectoryScanner &scanner, const QByteArray &root, FileStore &store,
        DirectoryWatcher *watcher, const std::atomic_bool &cancel, const QByteArray &watchBase = {},
        quint32 maxEntries = UINT32_MAX);

private:
    void handOver(std::shared_ptr<FileStore> store);
    void scanFinished(qint64 startedAt);
    void startScanSoon();
    void armCoalesce();
    void foldPending();
    void startSubtreeScan(const QByteArray &rel);
    void takeSubtree(const QByteArray &rel, const FileStore &subtree, bool fits);
    struct Narrowing
    {
        QString query;
        std::vector<quint32> hits;
        bool complete = true; // all hits of the query, so they may narrow the next one
    };
    // Up to this many earlier hits are filtered; past it a fresh sweep is quicker.
    static constexpr std::size_t NarrowHits = 20000;
    // Folders of the folder list holding up to this many entries are searched by themselves.
    static constexpr std::size_t RangeEntries = 100000;
    // Which list a search reads: its hand-over, its size and its live
    // count; every change after the walk moves one of the last two.
    struct ListVersion
    {
        quint64 handOvers = 0;
        quint32 size = 0;
        int live = 0;
        bool operator==(const ListVersion &) const = default;
    };
    // Everything but the typed text that decides a search's hits.
    struct SearchContext
    {
        ListVersion list;
        QStringList folders;
        bool operator==(const SearchContext &) const = default;
    };
    // The entries that have a usage score, one bit each, for the list and
    // the usage statistics they were found in.
    struct Boosted
    {
        ListVersion list;
        quint64 usageRevision = 0;
        bool valid = false;
        std::vector<quint64> bits;
        std::vector<quint32> indexes;
        bool contains(quint32 index) const
        {
            const std::size_t word = index / 64;
            return word < bits.size() && (bits[word] >> (index % 64) & 1u);
        }
    };
    SearchContext currentContext() const;
    const Boosted &boosted(const ListVersion &list);
    void narrow(Narrowing &narrowing, const QString &q, bool folders);
    void notifyReady();

    QString m_root;
    QByteArray m_rootBytes;
    std::shared_ptr<FileStore> m_store;
    ScannerFactory m_scannerFactory;
    Clock m_clock;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::shared_ptr<DirectoryWatcher> m_watcher;
    QPointer<QThread> m_scanThread;
    QPointer<QThread> m_subtreeThread;
    QPointer<QThread> m_watchThread;
    std::function<void()> m_onReady;
    bool m_ready = false;
    bool m_scanning = false;
    bool m_needRescan = false;
    bool m_applying = false;
    int m_scanCount = 0;
    int m_inPlaceLimit = FileIndex::MaxInPlaceEntries;
    QByteArray m_subtreeDue; // a folder whose walk the flush starts
    qint64 m_unflushedSince = -1; // when the first batch since the last flush came
    QList<Change> m_pending;
    QTimer m_coalesce;
    QTimer m_rescanDelay;
    qint64 m_lastScanStart = 0;
    qint64 m_lastScanEnd = 0;
    bool m_hasScanned = false;
    quint64 m_handOvers = 0;
    SearchContext m_searchContext;
    Narrowing m_narrowing[2]; // files, folders
    std::vector<quint32> m_spareHits;
    Boosted m_boosted;
};
