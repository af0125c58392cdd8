// The file index at a million entries: a synthetic home tree of 1,000,000
// entries (about 60,000 folders, names of mean length 18 bytes, some not
// ASCII) is generated once into a temporary folder, then measured with a
// warm cache, best of three where it repeats:
//   scan to the hand-over against `find ROOT -xdev` (goal: ratio <= 1.2),
//   the watches apart;
//   search per keystroke, cold and narrowed (goal: median <= 4 ms, worst <= 10 ms);
//   heap in use per entry after the build and a one-letter query (goal <= 100 bytes);
//   applying 32 pending changes (goal <= 5 ms);
//   with the watcher running: a folder of 100 files made in the home, applied
//   and searchable after the debounce (goal <= 50 ms, and no full scan), and
//   the resident memory after 8 overflow bursts, each a full rescan (goal <=
//   1.3 x the resident memory after the first scan).
// A folder given as the first argument keeps the tree: generated there when
// missing, measured as it is otherwise. BENCH_VERBOSE=1 prints each round of
// the live index, BENCH_LIVE_ONLY=1 stops after it.

#include "quicksearch/filecatalog.h"
#include "quicksearch/folderfilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Entries = 1000000;
constexpr int Folders = 60000;
constexpr int Rounds = 3;
const char *const kWords[] = {"report", "invoice", "holiday", "readme", "budget", "photo",
    "project", "notes", "config", "résumé"};

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

struct Stats
{
    double median = 0, worst = 0;
};

Stats statsOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

class NameMaker
{
public:
    std::string make(bool folder)
    {
        static const char *const parts[] = {"re", "port", "in", "voice", "hol", "i", "day", "read",
            "me", "bud", "get", "pho", "to", "pro", "ject", "no", "tes", "con", "fig", "lo", "ga",
            "ri", "sa", "ve", "da", "ta", "sumé", "ré", "kü", "ber", "log", "日本", "arch", "ive",
            "mu", "sic", "back", "up", "draft", "final"};
        static const char *const separators[] = {"", "", "_", "-", " ", "."};
        static const char *const suffixes[]
            = {".txt", ".pdf", ".jpg", ".cpp", ".md", ".docx", ".png", ".json", ".h", ".mp3"};
        std::string name;
        const int count = 2 + int(m_random() % 4);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                name += separators[m_random() % std::size(separators)];
            std::string part = parts[m_random() % std::size(parts)];
            if (m_random() % 5 == 0 && part[0] >= 'a' && part[0] <= 'z')
                part[0] = char(part[0] - 32);
            name += part;
        }
        if (m_random() % 3 == 0)
            name += std::to_string(m_random() % 1000);
        if (!folder)
            name += suffixes[m_random() % std::size(suffixes)];
        return name;
    }
    std::mt19937 m_random {23};
};

// Returns the number of names written and their total length.
std::pair<long, long> generate(const QByteArray &root)
{
    NameMaker names;
    std::vector<std::string> folders {std::string(root.constData())};
    std::vector<std::set<std::string>> used(1);
    long bytes = 0;
    auto uniqueName = [&](int parent, bool folder) {
        std::string name = names.make(folder);
        while (!used[std::size_t(parent)].insert(name).second)
            name = names.make(folder);
        bytes += long(name.size());
        return name;
    };
    for (int i = 1; i < Folders; ++i) {
        const int parent = int(names.m_random() % unsigned(i));
        const std::string path = folders[std::size_t(parent)] + "/" + uniqueName(parent, true);
        ::mkdir(path.c_str(), 0755);
        folders.push_back(path);
        used.emplace_back();
    }
    for (int i = Folders - 1; i < Entries; ++i) {
        const int parent = int(names.m_random() % unsigned(Folders));
        const std::string path = folders[std::size_t(parent)] + "/" + uniqueName(parent, false);
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    return {Entries - 1, bytes};
}

double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the event loop until `done` holds.
template<typename Done> void spinUntil(Done &&done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The watched index of a million-entry home: folders made and removed, and
// memory across rescans.
void measureLiveIndex(const QString &root)
{
    FileCatalog catalog(root);
    int notifications = 0;
    catalog.setOnReady([&] { ++notifications; });
    catalog.startWatcher();
    catalog.startScan();
    spinUntil([&] { return catalog.isReady() && !catalog.isScanning(); });
    QThreadPool::globalInstance()->waitForDone();
    const double firstRss = residentMb();
    std::printf("watched index: %d entries, %d watches, resident %.1f MB after the first scan\n",
        catalog.store().liveCount(), catalog.watchCount(), firstRss);

    // The debounce is let run out by itself; the walk and the graft follow it.
    auto untilFlushed = [&] {
        spinUntil([&] {
            return catalog.pendingCount() > 0 && catalog.coalesceTimer()->isActive()
                && catalog.coalesceTimer()->remainingTime() <= 1;
        });
        spinUntil([&] { return !catalog.coalesceTimer()->isActive(); });
    };
    std::vector<double> made, removed;
    const int scansBefore = catalog.scanCount();
    for (int round = 0; round < 5; ++round) {
        const QString folder = root + QStringLiteral("/bench-made-%1").arg(round);
        const QString name = QStringLiteral("benchmade%1-").arg(round);
        QDir().mkdir(folder);
        for (int i = 0; i < 100; ++i) {
            QFile file(folder + '/' + name + QString::number(i) + QStringLiteral(".txt"));
            file.open(QIODevice::WriteOnly);
        }
        // Stopped just before it fires, then flushed here, so the clock starts with the flush.
        spinUntil([&] {
            return catalog.pendingCount() > 0 && catalog.coalesceTimer()->isActive()
                && catalog.coalesceTimer()->remainingTime() <= 2;
        });
        while (catalog.coalesceTimer()->remainingTime() > 0)
            ;
        catalog.coalesceTimer()->stop();
        QElapsedTimer timer;
        timer.start();
        catalog.flushChanges();
        spinUntil([&] { return catalog.search(name, 200, FileIndex::Files).size() == 100; });
        made.push_back(msSince(timer));
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("  made %d: %.2f ms\n", round, made.back());

        QDir(folder).removeRecursively();
        untilFlushed();
        timer.restart();
        spinUntil([&] {
            return !catalog.isApplying() && catalog.search(name, 200, FileIndex::Files).isEmpty();
        });
        removed.push_back(msSince(timer));
    }
    const Stats madeStats = statsOf(made);
    std::printf("folder of 100 files made: searchable %.2f ms (median), %.2f ms (worst) after "
                "the debounce (goal <= 50); removed: gone %.2f ms (worst) after it; "
                "full scans: %d (goal 0)\n",
        madeStats.median, madeStats.worst, statsOf(removed).worst,
        catalog.scanCount() - scansBefore);

    // An overflow of the watch queue costs a full rescan.
    double worstRss = firstRss, lastRss = firstRss;
    for (int burst = 0; burst < 8; ++burst) {
        const int seen = notifications;
        catalog.requestRescan();
        spinUntil([&] { return notifications > seen && !catalog.isScanning(); });
        QThreadPool::globalInstance()->waitForDone();
        lastRss = residentMb();
        worstRss = std::max(worstRss, lastRss);
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
            const struct mallinfo2 info = mallinfo2();
            std::printf("  burst %d: rss %.1f MB, arena %.1f MB, in use %.1f MB, free %.1f MB, "
                        "mmapped %.1f MB\n",
                burst, lastRss, info.arena / 1048576.0, info.uordblks / 1048576.0,
                info.fordblks / 1048576.0, info.hblkhd / 1048576.0);
        }
    }
    std::printf("resident after 8 overflow bursts: %.1f MB, at most %.1f MB: %.2f x the first "
                "scan's (goal <= 1.3)\n",
        lastRss, worstRss, worstRss / firstRss);
    catalog.setOnReady({});
    catalog.stop();
}

double timeFind(const QString &root)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start("find", {root, "-xdev"});
    find.waitForFinished(-1);
    return msSince(timer);
}

double timeHandOver(FileCatalog &catalog, bool watch)
{
    QEventLoop loop;
    QElapsedTimer timer;
    double elapsed = 0;
    catalog.setOnReady([&] {
        elapsed = msSince(timer);
        loop.quit();
    });
    timer.start();
    if (watch)
        catalog.startWatcher();
    catalog.startScan();
    loop.exec();
    catalog.setOnReady({});
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    // Whatever the folder filter stores goes to a folder of our own.
    QTemporaryDir settings;
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QCoreApplication app(argc, argv);

    std::unique_ptr<QTemporaryDir> generated;
    QString root;
    if (argc > 1)
        root = QString::fromLocal8Bit(argv[1]);
    if (root.isEmpty() || !QFileInfo::exists(root)) {
        if (root.isEmpty()) {
            generated = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/ulvana-bench-XXXXXX"));
            root = generated->path();
        } else {
            QDir().mkpath(root);
        }
        QElapsedTimer timer;
        timer.start();
        const auto [count, bytes] = generate(QFile::encodeName(root));
        std::printf("generated %ld entries, mean name %.1f bytes, in %.1f s\n", count,
            double(bytes) / double(count), msSince(timer) / 1000);
    }

    // Warm the cache.
    timeFind(root);
    timeFind(root);

    // First, while nothing else has grown the heap.
    measureLiveIndex(root);
    if (qEnvironmentVariableIsSet("BENCH_LIVE_ONLY"))
        return 0;

    double find = 1e30, scan = 1e30, scanWatched = 1e30;
    int watches = 0;
    for (int round = 0; round < Rounds; ++round) {
        find = std::min(find, timeFind(root));
        FileCatalog catalog(root);
        scan = std::min(scan, timeHandOver(catalog, false));
    }
    for (int round = 0; round < Rounds; ++round) {
        FileCatalog catalog(root);
        scanWatched = std::min(scanWatched, timeHandOver(catalog, true));
    }
    std::printf("find -xdev: %.1f ms\nscan to hand-over: %.1f ms (ratio %.2f, goal <= 1.2)\n", find,
        scan, scan / find);
    std::printf(
        "scan with watches: %.1f ms (watches add %.1f ms)\n", scanWatched, scanWatched - scan);

    // Heap: the list after a build plus the hits of a one-letter query.
    const std::size_t before = heapInUse();
    auto catalog = std::make_unique<FileCatalog>(root);
    timeHandOver(*catalog, false);
    catalog->search("e", 20, FileIndex::Files);
    const std::size_t after = heapInUse();
    const int entries = catalog->store().liveCount();
    std::printf("entries: %d\nheap per entry: %.1f bytes (goal <= 100; store alone %.1f)\n",
        entries, double(after - before) / entries, double(catalog->store().heapBytes()) / entries);
    {
        std::vector<QByteArray> folders;
        for (quint32 i = 0; i < catalog->store().size(); ++i) {
            if (catalog->store().isDir(i))
                folders.push_back(catalog->store().relOf(i));
        }
        const std::size_t beforeWatches = heapInUse();
        auto watcher
            = DirectoryWatcher::create(QFile::encodeName(root), &FileCatalog::isExcludedDir);
        QElapsedTimer timer;
        timer.start();
        watcher->addWatch({});
        for (const QByteArray &folder : folders)
            watcher->addWatch(folder);
        watches = watcher->watchCount();
        std::printf("watch map: %d watches, %.1f ms to add, %.1f bytes per entry\n", watches,
            msSince(timer), double(heapInUse() - beforeWatches) / entries);
    }

    {
        // The folder picker counts all its rows in one pass: eight folders.
        QStringList folders;
        const FileStore &store = catalog->store();
        for (quint32 i = 0; i < store.size() && folders.size() < 8; i += 7919) {
            if (store.isDir(i))
                folders.append(store.pathOf(i));
        }
        double best = 1e30;
        for (int round = 0; round < Rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            store.countUnder(folders);
            best = std::min(best, msSince(timer));
        }
        std::printf("counting the entries under %lld folders: %.2f ms (goal <= 50)\n",
            static_cast<long long>(folders.size()), best);
    }

    // Search per keystroke, every prefix of each word typed one character at a time.
    auto keystrokes = [&](bool cold) {
        std::vector<double> times;
        for (const char *word : kWords) {
            const QString text = QString::fromUtf8(word);
            catalog->forgetNarrowing();
            for (qsizetype length = 1; length <= text.size(); ++length) {
                if (cold)
                    catalog->forgetNarrowing();
                QElapsedTimer timer;
                timer.start();
                catalog->search(text.left(length), 20, FileIndex::Files);
                catalog->search(text.left(length), 20, FileIndex::Folders);
                times.push_back(msSince(timer));
            }
        }
        return statsOf(times);
    };
    for (const bool cold : {true, false}) {
        Stats best {1e30, 1e30};
        for (int round = 0; round < Rounds; ++round) {
            const Stats stats = keystrokes(cold);
            best = {std::min(best.median, stats.median), std::min(best.worst, stats.worst)};
        }
        std::printf("search %s (files + folders per keystroke): median %.2f ms, worst %.2f ms "
                    "(goal: median <= 4, worst <= 10)\n",
            cold ? "cold" : "narrowed", best.median, best.worst);
    }
    {
        // One small folder: the deepest folder holding a few entries.
        QString small;
        const FileStore &store = catalog->store();
        for (quint32 i = 0; i < store.size() && small.isEmpty(); ++i) {
            if (store.isDir(i) && store.countUnder({store.pathOf(i)}).first() == 20)
                small = store.pathOf(i);
        }
        FolderFilter::setFolders({small});
        Stats best {1e30, 1e30};
        for (int round = 0; round < Rounds; ++round) {
            const Stats stats = keystrokes(false);
            best = {std::min(best.median, stats.median), std::min(best.worst, stats.worst)};
        }
        std::printf("search narrowed, filter on one folder of 20 entries%s: median %.2f ms, worst "
                    "%.2f ms (goal: median <= 4, worst <= 10)\n",
            FolderFilter::folders().isEmpty() ? " (folder list not stored yet)" : "", best.median,
            best.worst);
        FolderFilter::setFolders({});
    }

    // 32 pending changes: files added in scattered folders, then removed again.
    {
        std::vector<QString> folders;
        const FileStore &store = catalog->store();
        for (quint32 i = 0; i < store.size() && folders.size() < 32; i += 997) {
            if (store.isDir(i))
                folders.push_back(QString::fromUtf8(store.relOf(i)));
        }
        for (quint32 i = 0; folders.size() < 32; ++i) {
            if (store.isDir(i))
                folders.push_back(QString::fromUtf8(store.relOf(i)));
        }
        double add = 1e30, remove = 1e30;
        for (int round = 0; round < Rounds; ++round) {
            QList<FileCatalog::Change> added, removed;
            for (int i = 0; i < 32; ++i) {
                const QString rel
                    = folders[std::size_t(i)] + QStringLiteral("/bench-new-%1.txt").arg(i);
                QFile file(root + '/' + rel);
                file.open(QIODevice::WriteOnly);
                added.append({FileCatalog::Change::Added, rel});
                removed.append({FileCatalog::Change::Removed, rel});
            }
            catalog->queueChanges(added);
            QElapsedTimer timer;
            timer.start();
            catalog->flushChanges();
            add = std::min(add, msSince(timer));
            for (const auto &change : removed)
                QFile::remove(root + '/' + change.rel);
            catalog->queueChanges(removed);
            timer.restart();
            catalog->flushChanges();
            remove = std::min(remove, msSince(timer));
        }
        std::printf("32 changes: %.3f ms added, %.3f ms removed (goal <= 5)\n", add, remove);
    }
    {
        // What a hand-over spares the interface thread by freeing the old list on a pool thread.
        QElapsedTimer timer;
        timer.start();
        catalog.reset();
        std::printf("freeing the list (off the interface thread at a hand-over): %.2f ms\n",
            msSince(timer));
    }
    return 0;
}
