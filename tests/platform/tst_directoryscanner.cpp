/*
 * Checks which entries DirectoryScanner lists in a folder and how it classifies a single path.
 * listed() takes a scanner through openRoot(), read() and close() and turns the result into
 * strings, with a slash after folder names. The listing tests and the kindOf() table follow the
 * same rules: a link to a folder is left out, a link to a file or to nothing counts as a file, and
 * another file system mounted inside the tree is ignored.
 */
#include "platform/directoryscanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

namespace {

// Takes raw bytes and uses fopen() so that names which are not valid UTF-8 can be created too.
void touch(const QByteArray &path)
{
    FILE *file = fopen(path.constData(), "w");
    QVERIFY(file);
    fclose(file);
}

// Returns the single word "unreadable" when the root cannot be opened, which keeps that case apart
// from an empty folder. A negative descriptor is not passed to read() or close().
QStringList listed(const QByteArray &root)
{
    auto scanner = DirectoryScanner::create();
    const int fd = scanner->openRoot(root);
    if (fd < 0)
        return {"unreadable"};
    // An item gives its name only through the listing that holds it, so the names are copied out
    // as strings.
    DirectoryScanner::Listing listing;
    scanner->read(fd, listing);
    scanner->close(fd);
    QStringList names;
    for (const DirectoryScanner::Item &item : listing.items)
        names.append(QString::fromUtf8(listing.nameAt(item)) + (item.isDir ? "/" : ""));
    return names;
}

} // namespace

class TestDirectoryScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsSortedNamesUnderTheLinkRules()
    {
        QTemporaryDir dir;
        // The last two names are not valid UTF-8: 0xff never occurs in it, and 0xc3 needs a second
        // byte after it. Neither may show up in the result.
        const QByteArray root = QFile::encodeName(dir.path());
        for (const char *name : {"b", "a", "C", "\xc3\xa9t\xc3\xa9", "bad\xff", "bad\xc3"})
            touch(root + '/' + name);
        QVERIFY(QDir().mkdir(dir.filePath("d")));
        QVERIFY(QFile::link(dir.filePath("d"), dir.filePath("linkdir")));
        QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("linkfile")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));

        // The order follows character codes, not a language's alphabet: "C" comes before "a", and
        // the accented name is last. linkdir is absent, while the dangling link is listed like a
        // file.
        QCOMPARE(listed(root),
            QStringList({"C", "a", "b", "d/", "dangling", "linkfile", QString::fromUtf8("été")}));
        QCOMPARE(listed(root + "/missing"), QStringList {"unreadable"});
    }

    void leavesOtherDevicesOut()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkdir(dir.filePath("mnt")));
        QVERIFY(QDir().mkdir(dir.filePath("plain")));
        const QByteArray mountPoint = QFile::encodeName(dir.filePath("mnt"));
        // Mounting needs privileges that a normal test run lacks, so the test is then skipped. The
        // tmpfs gives mnt a device number other than its parent's.
        if (::mount("none", mountPoint.constData(), "tmpfs", 0, nullptr) != 0)
            QSKIP("no mount allowed here");
        // Both results are collected before the unmount and compared after it. A failing QCOMPARE
        // returns at once and would otherwise leave the mount behind in the temporary folder.
        const QStringList names = listed(QFile::encodeName(dir.path()));
        const auto kind = DirectoryScanner::kindOf(mountPoint, QFile::encodeName(dir.path()));
        ::umount(mountPoint.constData());
        QCOMPARE(names, QStringList {"plain/"});
        QCOMPARE(kind, DirectoryScanner::PathKind::Ignored);
    }

    void classifiesAChangedPath_data()
    {
        QTest::addColumn<QString>("rel");
        QTest::addColumn<DirectoryScanner::PathKind>("kind");
        QTest::newRow("file") << "f" << DirectoryScanner::PathKind::File;
        QTest::newRow("folder") << "d" << DirectoryScanner::PathKind::Folder;
        QTest::newRow("missing") << "nothing" << DirectoryScanner::PathKind::Missing;
        QTest::newRow("link to a folder") << "linkdir" << DirectoryScanner::PathKind::Ignored;
        QTest::newRow("link to a file") << "linkfile" << DirectoryScanner::PathKind::File;
        QTest::newRow("dangling link") << "dangling" << DirectoryScanner::PathKind::File;
    }

    // Builds the same small tree for each row and asks about one path in it, with the tree's root
    // as second argument.
    void classifiesAChangedPath()
    {
        QFETCH(QString, rel);
        QFETCH(DirectoryScanner::PathKind, kind);
        QTemporaryDir dir;
        touch(QFile::encodeName(dir.filePath("f")));
        QVERIFY(QDir().mkdir(dir.filePath("d")));
        QVERIFY(QFile::link(dir.filePath("d"), dir.filePath("linkdir")));
        QVERIFY(QFile::link(dir.filePath("f"), dir.filePath("linkfile")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
        QCOMPARE(DirectoryScanner::kindOf(
                     QFile::encodeName(dir.filePath(rel)), QFile::encodeName(dir.path())),
            kind);
    }
};

QTEST_GUILESS_MAIN(TestDirectoryScanner)
#include "tst_directoryscanner.moc"
