#include "quicksearch/fileindex.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestFileIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexesTheHomeFolderAndFollowsIt()
    {
        const QString home = QDir::homePath();
        touch(home + "/Documents/plan.txt");
        touch(home + "/Documents/Old/plan-b.txt");
        touch(home + "/.cache/plan-cached.txt");
        touch(home + "/.local/share/plan-data.txt");
        QVERIFY(!FileIndex::isReady());
        QVERIFY(FileIndex::search("plan", 10, FileIndex::Files).isEmpty());

        int notifications = 0;
        FileIndex::setOnReady([&] { ++notifications; });
        FileIndex::build();
        FileIndex::build();
        QTRY_VERIFY_WITH_TIMEOUT(FileIndex::isReady(), 10000);
        QCOMPARE(notifications, 1);

        QList<FileIndex::Entry> found = FileIndex::search("PLAN", 10, FileIndex::Files);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.first().path, home + "/Documents/plan.txt");
        QCOMPARE(found.first().lowerName, QStringLiteral("plan.txt"));
        QCOMPARE(FileIndex::countUnder(
                     {home + "/Documents", home + "/Documents/Old/", home, "/elsewhere"}),
            QList<int>({3, 1, FileIndex::entryCount(), 0}));

        // The watcher sees it and the queue applies it after its debounce.
        touch(home + "/Documents/plan-later.txt");
        QTRY_COMPARE_WITH_TIMEOUT(FileIndex::search("plan", 10, FileIndex::Files).size(), 3, 5000);
        QCOMPARE(notifications, 2);
        QVERIFY(QFile::remove(home + "/Documents/plan.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(FileIndex::search("plan", 10, FileIndex::Files).size(), 2, 5000);
        FileIndex::stop();
    }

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

QTEST_MAIN(TestFileIndex)
#include "tst_fileindex.moc"
