/*
 * Runs a DirectoryWatcher on a thread of its own and compares what it reports with the file
 * operations made by the test. The callback appends each batch to m_changes under m_lock, and
 * seen() turns the list into lines such as "1 a.txt". In these, 1 means created, 2 deleted, 4 the
 * old name of a move and 5 the new one. init() adds the watches before the thread starts, and
 * cleanup() stops run() and joins the thread before the watcher is destroyed.
 */
#include "platform/directorywatcher.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using Change = DirectoryChange;

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestDirectoryWatcher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_outside;
    QTemporaryDir m_dir;
    std::unique_ptr<DirectoryWatcher> m_watcher;
    QThread *m_thread = nullptr;
    // Guards m_changes, which the watcher's thread fills while the test thread reads it.
    QMutex m_lock;
    QList<Change> m_changes;
    int m_overflows = 0;

    // Builds a new snapshot on every call, so the QTRY macros can poll it until the expected lines
    // have arrived.
    QStringList seen()
    {
        QMutexLocker locker(&m_lock);
        QStringList lines;
        for (const Change &change : std::as_const(m_changes))
            lines.append(QString::number(change.action) + ' ' + change.rel);
        return lines;
    }

    QString path(const QString &rel) const { return m_dir.filePath(rel); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(QDir().mkpath(path("watched")));
        m_watcher = DirectoryWatcher::create(QFile::encodeName(m_dir.path()),
            [](QByteArrayView name) { return name == "node_modules"; });
        QVERIFY(m_watcher);
        // The empty path stands for the root itself. The refused folder adds no watch, so the
        // tests start with a watchCount() of 2.
        QVERIFY(m_watcher->addWatch({}));
        QVERIFY(m_watcher->addWatch("watched"));
        QVERIFY(!m_watcher->addWatch("missing"));
        // Needs no lock, as the thread of the test before has been joined and the new one is not
        // running yet.
        m_changes.clear();
        m_thread = QThread::create([this] {
            m_watcher->run(
                [this](QList<Change> changes) {
                    QMutexLocker locker(&m_lock);
                    m_changes.append(changes);
                },
                [this] { ++m_overflows; });
        });
        m_thread->start();
    }

    void cleanup()
    {
        // stop() makes run() return, which ends the thread. If that takes over two seconds,
        // QVERIFY leaves here before the thread and the watcher it uses are deleted.
        m_watcher->stop();
        QVERIFY(m_thread->wait(2000));
        delete m_thread;
        m_watcher.reset();
        // m_dir is shared by all tests, so its contents are cleared; the folder goes with them and
        // is made again.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void reportsNameChangesAsActions()
    {
        touch(path("a.txt"));
        QVERIFY(QFile::rename(path("a.txt"), path("watched/b.txt")));
        QVERIFY(QFile::remove(path("watched/b.txt")));
        QTRY_COMPARE(
            seen(), QStringList({"1 a.txt", "4 a.txt", "5 watched/b.txt", "2 watched/b.txt"}));
        QCOMPARE(m_overflows, 0);
    }

    void followsFoldersCreatedMovedAndDeleted()
    {
        QVERIFY(QDir().mkdir(path("made")));
        // Files created in a folder before it is watched are not reported, so x has to wait until
        // the new folder has been noticed.
        QTRY_COMPARE(seen().size(), 1);
        touch(path("made/x"));
        // The folder's watch has to follow the move: y, created right after it, is expected under
        // the new path.
        QVERIFY(QDir().rename(path("made"), path("watched/moved")));
        touch(path("watched/moved/y"));
        QVERIFY(QDir().rename(m_outside.path(), path("in")));
        // Its contents before the watch come from a rescan, not from here.
        QTRY_COMPARE(seen().size(), 6);
        touch(path("in/z"));
        QTRY_COMPARE(seen(),
            QStringList({"1 made", "1 made/x", "4 made", "5 watched/moved", "1 watched/moved/y",
                "5 in", "1 in/z"}));

        // Moved out of the tree: nothing more is heard from it.
        QVERIFY(QDir().rename(path("in"), m_outside.path()));
        // The folder is outside the tree again, so this file must not be reported.
        touch(m_outside.filePath("later"));
        QVERIFY(QFile::remove(path("watched/moved/y")));
        QVERIFY(QFile::remove(path("watched/moved/x")));
        QVERIFY(QDir().rmdir(path("watched/moved")));
        // The first seven lines were compared above; four more make the eleven checked below.
        QTRY_COMPARE(seen().mid(7),
            QStringList({"4 in", "2 watched/moved/y", "2 watched/moved/x", "2 watched/moved"}));
        // Leaves time for a late report of the file outside, which would raise the count above
        // eleven.
        QTest::qWait(100);
        QCOMPARE(seen().size(), 11);
        // Only the root and "watched" are left; the folders that were moved out or deleted have
        // given up their watches.
        QCOMPARE(m_watcher->watchCount(), 2);
    }

    void watchesALinkedRootAtItsTarget()
    {
        QTemporaryDir links;
        const QString link = links.filePath("home");
        QVERIFY(QFile::link(m_dir.path(), link));
        auto watcher = DirectoryWatcher::create(QFile::encodeName(link), {});
        QVERIFY(watcher);
        QVERIFY(watcher->addWatch({}));
        QVERIFY(watcher->addWatch("watched"));
        QCOMPARE(watcher->watchCount(), 2);
    }

    void neverWatchesSkippedFolders()
    {
        QVERIFY(QDir().mkdir(path("node_modules")));
        touch(path("node_modules/pkg.js"));
        // Created last as a marker: the exact list shows that the skipped folder itself is
        // reported, but nothing inside it.
        touch(path("after"));
        QTRY_COMPARE(seen(), QStringList({"1 node_modules", "1 after"}));
        QCOMPARE(m_watcher->watchCount(), 2);
    }

    void skipsNamesThatAreNotText()
    {
        const QByteArray bad = QFile::encodeName(m_dir.path()) + "/bad\xff";
        FILE *made = fopen(bad.constData(), "w");
        QVERIFY(made);
        fclose(made);
        // Created after the unreadable name, so once it is reported the count of one shows that
        // the other was dropped.
        touch(path("good"));
        QTRY_VERIFY(seen().contains(QStringLiteral("1 good")));
        QCOMPARE(seen().size(), 1);
        QVERIFY(!seen().join(' ').contains("bad\xff"));
    }
};

QTEST_GUILESS_MAIN(TestDirectoryWatcher)
#include "tst_directorywatcher.moc"
