/*
 * Checks that a state file survives a write that runs out of room. A first small write sets up the
 * file, then a second, larger one runs under a size cap that stands in for the full disk. The
 * outcome must be all or nothing: either the new document is there in full, or the old bytes are.
 * When the capped write fails, the same write is tried again without the cap.
 */
#include "filesizecap.h"
#include "quicksearch/statefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty, so a lost file fails the comparison with the
// earlier bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStateFile : public QObject
{
    Q_OBJECT

private slots:
    // A full disk cuts the write short; the statistics or the folder list
    // written before must stay whole. The file device buffers 16384 bytes,
    // so a smaller write only fails when the buffer reaches the disk.
    void keepsThePreviousFileWhenTheWriteIsCutShort_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size"); // of the file the write makes
        QTest::addColumn<qint64>("room"); // what the disk still takes
        QTest::newRow("usage, 9 KB, disk full") << "usage.json" << qint64(9000) << qint64(0);
        QTest::newRow("folders, 9 KB, 4 KB free")
            << "folderfilter.json" << qint64(9000) << qint64(4096);
        QTest::newRow("one buffer, all but the last byte")
            << "usage.json" << qint64(16384) << qint64(16383);
        QTest::newRow("one buffer, just room") << "usage.json" << qint64(16384) << qint64(16384);
        QTest::newRow("past one buffer, all but the last byte")
            << "folderfilter.json" << qint64(16385) << qint64(16384);
        QTest::newRow("past one buffer, just room")
            << "folderfilter.json" << qint64(16385) << qint64(16385);
        QTest::newRow("folders, 600 KB, 64 KB free")
            << "folderfilter.json" << qint64(600 * 1024) << qint64(64 * 1024);
    }
    void keepsThePreviousFileWhenTheWriteIsCutShort()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(qint64, room);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QJsonDocument before(QJsonArray {QStringLiteral("/home/kept")});
        QVERIFY(StateFile::write(path, before));
        const QByteArray written = readFile(path);
        QCOMPARE(written, before.toJson(QJsonDocument::Compact));

        // ["xx...x"] in the compact form.
        const QJsonDocument larger(QJsonArray {QString(size - 4, QLatin1Char('x'))});
        // Both results outlive the block so that they are judged once the cap's scope has ended.
        bool capped = false;
        bool saved = false;
        {
            const FileSizeCap cap {rlim_t(room)};
            capped = cap.isValid();
            saved = StateFile::write(path, larger);
        }
        QVERIFY(capped);
        // Success needs room for the whole document: 16384 of 16384 bytes saves, 16384 of 16385
        // does not.
        QCOMPARE(saved, room >= size);
        // Hidden files are listed too, so a leftover temporary file would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {name});
        if (!saved) {
            QCOMPARE(readFile(path), written);
            QVERIFY(StateFile::write(path, larger));
        }
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(StateFile::read(path, StateFile::Shape::Array).document, larger);
    }
};

QTEST_GUILESS_MAIN(TestStateFile)
#include "tst_statefile.moc"
