/*
 * Checks the folder list that limits quick search, both as a path filter and as a JSON file on
 * disk. FolderFilter holds its state per process, so the tests share one temporary directory: init
 * empties it and points the class at it, and restart names it again so that the next access reads
 * the file as a new process would. A test either sets folders and compares the bytes written, or
 * writes bytes and compares what is read. A warning that was not announced beforehand fails the
 * test, which makes the log part of the result.
 */
#include "quicksearch/folderfilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>

namespace {

// The file is flushed and closed when the local QFile is destroyed, so the bytes are on disk once
// this returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty array; a comparison with real content
// fails either way.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFolderFilter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name = QStringLiteral("folderfilter.json")) const
    {
        return m_dir.filePath(name);
    }

    void restart() { FolderFilter::setDataFolder(m_dir.path()); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The pattern matches any non-empty warning. Qt forgets it after the test function, so it
        // has to be set again here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        // This removes the directory itself too, hence the mkpath. A leftover .bak file or FIFO
        // would otherwise reach the next data row.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        restart();
    }

    void usesTheApplicationDataFolder()
    {
        FolderFilter::setDataFolder(QString());
        QCOMPARE(
            QFileInfo(FolderFilter::filePath()).fileName(), QStringLiteral("folderfilter.json"));
        QVERIFY(FolderFilter::filePath().startsWith(QDir::homePath() + u'/'));
    }

    void acceptsPathsUnderTheChosenFolders_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");

        // Without a trailing slash, the path must go on with a slash after the folder's name,
        // which keeps out /home/u/Database/x. With one, a plain prefix is enough, so /home/u/Data/
        // even accepts itself.
        const QStringList data {QStringLiteral("/home/u/Data")};
        const QStringList slashed {QStringLiteral("/home/u/Data/")};
        QTest::newRow("no limit") << QStringList() << "/etc/passwd" << true;
        QTest::newRow("file below") << data << "/home/u/Data/a.txt" << true;
        QTest::newRow("deep below") << data << "/home/u/Data/x/y/z" << true;
        QTest::newRow("the folder itself") << data << "/home/u/Data" << false;
        QTest::newRow("longer name") << data << "/home/u/Database/x" << false;
        QTest::newRow("other case") << data << "/home/u/data/a.txt" << false;
        QTest::newRow("backslash is no separator") << data << "/home/u/Data\\a.txt" << false;
        QTest::newRow("parent") << data << "/home/u" << false;
        QTest::newRow("trailing slash, below") << slashed << "/home/u/Data/a.txt" << true;
        QTest::newRow("trailing slash, itself") << slashed << "/home/u/Data/" << true;
        QTest::newRow("trailing slash, shorter") << slashed << "/home/u/Data" << false;
        QTest::newRow("trailing slash, other case") << slashed << "/home/u/DATA/a" << false;
        QTest::newRow("empty folder contains nothing")
            << QStringList {QString(), QStringLiteral("/srv")} << "/home/u/a" << false;
        QTest::newRow("second folder")
            << QStringList {QStringLiteral("/srv"), QStringLiteral("/home/u/Docs")}
            << "/home/u/Docs/b.pdf" << true;
        QTest::newRow("neither folder")
            << QStringList {QStringLiteral("/srv"), QStringLiteral("/home/u/Docs")}
            << "/home/u/docs/b.pdf" << false;
    }

    void acceptsPathsUnderTheChosenFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, path);
        QFETCH(bool, accepted);

        FolderFilter::setFolders(folders);
        QCOMPARE(FolderFilter::accepts(path), accepted);
        // The two functions agree only for a list of one: an empty list accepts every path, and a
        // longer one may match by a later folder.
        if (folders.size() == 1)
            QCOMPARE(FolderFilter::isUnder(path, folders.first()), accepted);

        // Asks again after a reload, so a trailing slash or an empty entry lost in storing would
        // show.
        restart();
        QCOMPARE(FolderFilter::accepts(path), accepted);
    }

    void writesTheListInItsExactForm()
    {
        FolderFilter::setFolders(
            {QStringLiteral("/home/u/Docs"), QStringLiteral("/home/u/a \"b\"\\c")});
        // Compact JSON without a final newline; the quotes and the backslash in the name are
        // escaped.
        QCOMPARE(readFile(path()), QByteArray("[\"/home/u/Docs\",\"/home/u/a \\\"b\\\"\\\\c\"]"));
        FolderFilter::setFolders({});
        QCOMPARE(readFile(path()), QByteArray("[]"));
    }

    void readsOnlyTheNonEmptyTexts()
    {
        // The empty text, number, null and object are dropped silently, as a warning would fail
        // the test. The rest keep their order.
        QVERIFY(writeFile(path(), R"(["/home/u/Docs","",5,null,{"a":1},"/srv"])"));
        QCOMPARE(FolderFilter::folders(),
            QStringList({QStringLiteral("/home/u/Docs"), QStringLiteral("/srv")}));
    }

    void readsAtMostTheBoundOfFolders_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("blanks"); // empty texts after the folders
        QTest::addColumn<QString>("logged"); // empty: nothing is logged

        // The bound as a number: a changed constant must fail here.
        QTest::newRow("at the bound") << 1000 << 0 << QString();
        QTest::newRow("empty texts are no folders") << 1000 << 3 << QString();
        // The three blanks do not count: the message says 1001, not 1004, and 1001 - 1000 leaves
        // 1.
        QTest::newRow("one over")
            << 1001 << 3
            << "memuat 1001 folder; hanya 1000 yang pertama dipakai, 1 sisanya diabaikan.";
        QTest::newRow("far over")
            << 100000 << 0
            << "memuat 100000 folder; hanya 1000 yang pertama dipakai, 99000 sisanya diabaikan.";
    }

    void readsAtMostTheBoundOfFolders()
    {
        QFETCH(int, stored);
        QFETCH(int, blanks);
        QFETCH(QString, logged);

        QJsonArray array;
        for (int i = 0; i < stored; ++i)
            array.append(QStringLiteral("/home/u/f%1").arg(i));
        for (int i = 0; i < blanks; ++i)
            array.append(QString());
        const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
        QVERIFY(writeFile(path(), bytes));

        // One line, once, naming the file; init fails the test on any other.
        if (!logged.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(
                    "^Berkas .*/folderfilter\\.json " + QRegularExpression::escape(logged) + '$'));
        }
        const QStringList folders = FolderFilter::folders();
        QCOMPARE(folders.size(), std::min(stored, 1000));
        QCOMPARE(folders.first(), QStringLiteral("/home/u/f0"));
        // With 100000 stored the last one is f999, so the first thousand in file order are kept.
        QCOMPARE(folders.last(), QStringLiteral("/home/u/f%1").arg(folders.size() - 1));
        QVERIFY(FolderFilter::accepts(QStringLiteral("/home/u/f999/a.txt")));
        // The first folder left out filters nothing.
        QVERIFY(!FolderFilter::accepts(QStringLiteral("/home/u/f1000/a.txt")));
        // ignoreMessage covers one occurrence, so a second warning on this repeated read would
        // fail the test.
        FolderFilter::folders();
        // Reading alone never rewrites the user's file.
        QCOMPARE(readFile(path()), bytes);
    }

    void replacesTheStoredListOnFirstUse()
    {
        // Set before anything read the file: the old list must not come back.
        QVERIFY(writeFile(path(), R"(["/old"])"));
        FolderFilter::setFolders({QStringLiteral("/new")});
        QCOMPARE(FolderFilter::folders(), QStringList {QStringLiteral("/new")});
        QVERIFY(!FolderFilter::accepts(QStringLiteral("/old/x")));
        QCOMPARE(readFile(path()), QByteArray(R"(["/new"])"));
    }

    void movesAListItCannotParseAside()
    {
        QVERIFY(writeFile(path(), R"({"folders":["/a"]})"));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(R"(bukan larik JSON.*dipindahkan ke .*folderfilter\.json\.bak$)"));
        QCOMPARE(FolderFilter::folders(), QStringList());
        // Saving afterwards uses the original name and must leave the bytes moved to the .bak file
        // untouched.
        FolderFilter::setFolders({QStringLiteral("/b")});
        QCOMPARE(readFile(path(QStringLiteral("folderfilter.json.bak"))),
            QByteArray(R"({"folders":["/a"]})"));
        QCOMPARE(readFile(path()), QByteArray(R"(["/b"])"));
    }

    void leavesAListItCannotOpenAlone()
    {
        // A FIFO has the right name but is no regular file. Unlike removed read permission, this
        // also works when the tests run as root.
        QVERIFY(::mkfifo(QFile::encodeName(path()).constData(), 0600) == 0);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(R"(folderfilter\.json tidak dapat dibaca; dibiarkan)"));
        FolderFilter::setFolders({QStringLiteral("/b")});
        QCOMPARE(FolderFilter::folders(), QStringList {QStringLiteral("/b")});
        // The FIFO was not replaced by a regular file, although the new list is already in use.
        QVERIFY(QFileInfo(path()).isFile() == false);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("folderfilter.json.bak"))));
    }
};

// Nothing here needs a display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestFolderFilter)
#include "tst_folderfilter.moc"
