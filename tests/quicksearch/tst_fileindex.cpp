/*
 * Tests a file index on two levels: the process-wide FileIndex functions over the home folder, and
 * separate FileCatalog objects over temporary folders. Most catalog cases wait for a first scan,
 * change the disk, and then poll the search until the watcher and the change queue have brought
 * the change in. The scan count tells the two ways of updating apart: it stays at 1 while changes
 * are applied in place and rises when the tree is walked again. The home folder case expects an
 * index that is not built yet, so it has to run before anything in the process builds it.
 */
#include "quicksearch/fileindex.h"

#include "quicksearch/filecatalog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using Change = FileCatalog::Change;

// Makes missing parent folders first, so callers can name a deep path directly. A failed QVERIFY
// returns from this helper only: the case is marked as failed, but its next lines still run.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A catalog of `root` whose first scan is in, watched or not.
std::unique_ptr<FileCatalog> scannedCatalog(const QString &root, bool watch)
{
    auto catalog = std::make_unique<FileCatalog>(root);
    if (watch)
        catalog->startWatcher();
    catalog->startScan();
    // Ready alone is not enough, since a scan may still be running. On a timeout the caller gets
    // null and must check for it before use.
    if (!QTest::qWaitFor([&] { return catalog->isReady() && !catalog->isScanning(); }, 10000))
        return nullptr;
    return catalog;
}

// Sorted by path, so a comparison does not depend on how the search ranks its hits. The limit of
// 1000 is far above the number of files the cases make, so nothing is cut off.
QStringList found(
    FileCatalog &catalog, const QString &query, FileIndex::Kind kind = FileIndex::Files)
{
    QStringList paths;
    for (const FileIndex::Entry &entry : catalog.search(query, 1000, kind))
        paths.append(entry.path);
    paths.sort();
    return paths;
}

// Files named prefix-0 … prefix-(count-1) in `folder`, made at once.
QStringList makeFiles(const QString &folder, const QString &prefix, int count)
{
    QStringList paths;
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        paths.append(QStringLiteral("%1/%2-%3.txt").arg(folder, prefix).arg(i));
        touch(paths.last());
    }
    // Text order, the same as in found(): file-10.txt comes before file-2.txt. Without it the two
    // lists would differ from ten files on.
    paths.sort();
    return paths;
}

} // namespace

class TestFileIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexesTheHomeFolderAndFollowsIt()
    {
        // Writes into the real home path of the process. The exact counts below hold only if that
        // folder has no other matching files, so the test needs a home folder of its own.
        const QString home = QDir::homePath();
        touch(home + "/Documents/plan.txt");
        touch(home + "/Documents/Old/plan-b.txt");
        // This file and the next match the query too, but they lie in hidden folders and must not
        // be among the two hits.
        touch(home + "/.cache/plan-cached.txt");
        touch(home + "/.local/share/plan-data.txt");
        QVERIFY(!FileIndex::isReady());
        QVERIFY(FileIndex::search("plan", 10, FileIndex::Files).isEmpty());

        int notifications = 0;
        FileIndex::setOnReady([&] { ++notifications; });
        FileIndex::build();
        // A second call while the first build is under way must not lead to a second notification.
        FileIndex::build();
        QTRY_VERIFY_WITH_TIMEOUT(FileIndex::isReady(), 10000);
        QCOMPARE(notifications, 1);

        // The query is in capitals and the names are not, so case must not matter. The order
        // counts here: plan.txt has to rank ahead of plan-b.txt.
        QList<FileIndex::Entry> found = FileIndex::search("PLAN", 10, FileIndex::Files);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.first().path, home + "/Documents/plan.txt");
        QCOMPARE(found.first().lowerName, QStringLiteral("plan.txt"));
        // A folder's count takes in files and folders below it, but not the folder itself.
        // Documents gives 3: plan.txt, Old and Old/plan-b.txt. A trailing slash changes nothing,
        // home covers the whole index, and an unknown folder gives 0.
        QCOMPARE(FileIndex::countUnder(
                     {home + "/Documents", home + "/Documents/Old/", home, "/elsewhere"}),
            QList<int>({3, 1, FileIndex::entryCount(), 0}));

        // The watcher sees it and the queue applies it after its debounce.
        touch(home + "/Documents/plan-later.txt");
        QTRY_COMPARE_WITH_TIMEOUT(FileIndex::search("plan", 10, FileIndex::Files).size(), 3, 5000);
        // The callback also runs when a batch of changes is applied, not just after the first
        // scan.
        QCOMPARE(notifications, 2);
        QVERIFY(QFile::remove(home + "/Documents/plan.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(FileIndex::search("plan", 10, FileIndex::Files).size(), 2, 5000);
        FileIndex::stop();
    }

    void watchesAHomeFolderThatIsALink()
    {
        QTemporaryDir target;
        QTemporaryDir links;
        touch(target.filePath("Documents/old.txt"));
        // The catalog gets the path of the link, and its results must keep that path instead of
        // the target's.
        const QString home = links.filePath("home");
        QVERIFY(QFile::link(target.path(), home));
        auto catalog = scannedCatalog(home, true);
        QVERIFY(catalog);
        QCOMPARE(found(*catalog, "old"), QStringList {home + "/Documents/old.txt"});

        // Made right in the linked folder: only the watch on the root sees it.
        touch(home + "/direct.txt");
        QTRY_COMPARE_WITH_TIMEOUT(
            found(*catalog, "direct"), QStringList {home + "/direct.txt"}, 5000);
        // Still the first scan: the new file came in as a change, not through a second walk.
        QCOMPARE(catalog->scanCount(), 1);
    }

    void steadyWritesReachTheIndexWithinTheCeiling()
    {
        QTemporaryDir dir;
        // Unwatched, so queueChanges() below is the only source of changes and sets the rhythm
        // alone.
        auto catalog = scannedCatalog(dir.path(), false);
        QVERIFY(catalog);
        // One new file every 400 ms, each batch well inside the 800 ms debounce.
        int written = 0;
        QTimer writer;
        writer.setInterval(400);
        connect(&writer, &QTimer::timeout, this, [&] {
            const QString name = QStringLiteral("steady-%1.txt").arg(written++);
            touch(dir.filePath(name));
            // Changes name paths relative to the catalog's root, unlike the full paths that a
            // search returns.
            catalog->queueChanges({{Change::Added, name}});
        });
        QElapsedTimer writing;
        writing.start();
        writer.start();
        QTRY_VERIFY_WITH_TIMEOUT(!found(*catalog, "steady-0.txt").isEmpty(), 8000);
        // If each batch just restarted the debounce, nothing would be applied until the writer
        // stopped. The first file must therefore turn up while the timer is active and at least
        // three files are written.
        QVERIFY2(writer.isActive() && written > 2, "found while the writes went on");
        // The lower bound: batches are gathered for at least CoalesceMs. The clock starts one
        // timer interval before the first write, so it cannot read less than the time that write
        // has waited.
        QVERIFY(writing.elapsed() >= FileIndex::CoalesceMs);
        writer.stop();
    }

    void foldersAreAppliedInPlace()
    {
        QTemporaryDir dir;
        touch(dir.filePath("keep.txt"));
        QVERIFY(QDir().mkpath(dir.filePath("old")));
        auto catalog = scannedCatalog(dir.path(), true);
        QVERIFY(catalog);
        const int watches = catalog->watchCount();
        // One watch for the root and one for "old"; the file gets none.
        QCOMPARE(watches, 2);
        const int entries = catalog->store().liveCount();

        // More files than the queue applies one by one, in a folder made at once.
        const QString made = dir.filePath("made");
        const QStringList files = makeFiles(made + "/inner", "file", 40);
        touch(made + "/top.txt");
        QTRY_COMPARE_WITH_TIMEOUT(found(*catalog, "file-"), files, 5000);
        QCOMPARE(found(*catalog, "top"), QStringList {made + "/top.txt"});
        QCOMPARE(found(*catalog, "inner", FileIndex::Folders), QStringList {made + "/inner"});
        // 40 numbered files, top.txt, and the folders "made" and "inner" give 43.
        QCOMPARE(catalog->store().liveCount(), entries + 43);
        QCOMPARE(catalog->watchCount(), watches + 2);
        // Its new watches report what is made in it afterwards.
        touch(made + "/inner/later.txt");
        QTRY_COMPARE_WITH_TIMEOUT(
            found(*catalog, "later"), QStringList {made + "/inner/later.txt"}, 5000);

        // Moved within the tree: the old place goes, the new one is walked.
        const QString moved = dir.filePath("old/moved");
        QVERIFY(QDir().rename(made, moved));
        // Only this line waits. The checks after it run at once, so the whole move must be in
        // place when this one file shows up.
        QTRY_COMPARE_WITH_TIMEOUT(
            found(*catalog, "later"), QStringList {moved + "/inner/later.txt"}, 5000);
        QCOMPARE(found(*catalog, "file-").size(), 40);
        QVERIFY(found(*catalog, "file-").first().startsWith(moved + "/inner/"));
        QCOMPARE(catalog->store().find("made"), -1);
        // The 43 from before plus later.txt. A higher number would mean that entries of the old
        // place were left behind.
        QCOMPARE(catalog->store().liveCount(), entries + 44);
        QCOMPARE(catalog->watchCount(), watches + 2);

        // Removed with all it holds: its entries and watches go.
        QVERIFY(QDir(moved).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(found(*catalog, "file-").isEmpty(), 5000);
        QVERIFY(found(*catalog, "later").isEmpty());
        QVERIFY(found(*catalog, "inner", FileIndex::Folders).isEmpty());
        QCOMPARE(catalog->store().find("old/moved/top.txt"), -1);
        QCOMPARE(catalog->store().liveCount(), entries);
        // Polled, unlike the entries above, because the watches may go a little later.
        QTRY_COMPARE(catalog->watchCount(), watches);
        QCOMPARE(found(*catalog, "keep"), QStringList {dir.filePath("keep.txt")});
        QCOMPARE(catalog->scanCount(), 1);
    }

    void aFolderOverTheLimitIsRescanned()
    {
        QTemporaryDir dir;
        auto catalog = scannedCatalog(dir.path(), true);
        QVERIFY(catalog);
        catalog->setInPlaceLimit(5);

        // Exactly at the limit: five files are still applied in place, and six in the next step
        // cause a rescan.
        const QStringList small = makeFiles(dir.filePath("small"), "small", 5);
        QTRY_COMPARE_WITH_TIMEOUT(found(*catalog, "small-"), small, 5000);
        QCOMPARE(catalog->scanCount(), 1);

        const QStringList big = makeFiles(dir.filePath("big"), "big", 6);
        QTRY_COMPARE_WITH_TIMEOUT(found(*catalog, "big-"), big, 5000);
        // The files may be found before the scan has ended, so its end is awaited before the count
        // is read.
        QTRY_VERIFY(!catalog->isScanning());
        QCOMPARE(catalog->scanCount(), 2);

        // Its removal counts what the list holds below it.
        QVERIFY(QDir(dir.filePath("big")).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(found(*catalog, "big-").isEmpty(), 5000);
        QTRY_VERIFY(!catalog->isScanning());
        QCOMPARE(catalog->scanCount(), 3);
        QCOMPARE(found(*catalog, "small-"), small);
    }

    // The suffix runs from the last dot and is in lower case: a.tar.GZ gives .gz. A dot at the
    // very start does not begin a suffix, and folders are treated like files.
    void describesAnEntryForTheLauncher_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isDir");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("file") << "/h/u/Report.PDF" << false << "Report.PDF"
                              << ".pdf";
        QTest::newRow("dot file") << "/h/u/.gitignore" << false << ".gitignore"
                                  << "";
        QTest::newRow("no suffix") << "/h/u/README" << false << "README"
                                   << "";
        QTest::newRow("last dot") << "/h/u/a.tar.GZ" << false << "a.tar.GZ"
                                  << ".gz";
        QTest::newRow("folder") << "/h/u/My.Folder" << true << "My.Folder"
                                << ".folder";
    }

    void describesAnEntryForTheLauncher()
    {
        QFETCH(QString, path);
        QFETCH(bool, isDir);
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        const FileIndex::Entry entry {path, name.toLower(), isDir};
        const LauncherElement element = FileIndex::asElement(entry);
        QVERIFY(element.id.isEmpty());
        QCOMPARE(element.name, name);
        QCOMPARE(element.shortcutType, QStringLiteral("File"));
        QCOMPARE(element.value, path);
        QVERIFY(element.iconPath.isEmpty());
        QCOMPARE(FileIndex::suffixOf(entry), suffix);
        // Same key, same icon: the lookup is made once per type.
        const FileIndex::Entry twin {"/elsewhere/x" + suffix, "x" + suffix, isDir};
        QCOMPARE(FileIndex::iconFor(entry).cacheKey(), FileIndex::iconFor(twin).cacheKey());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestFileIndex)
#include "tst_fileindex.moc"
