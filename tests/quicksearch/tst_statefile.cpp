/*
 * Saves a small JSON document, then tries to replace it with a far larger one while file size is
 * capped, and checks that the failed save leaves the old bytes and no stray file. The same large
 * document is then saved without the cap and read back, so the cap alone explains the failure.
 */
#include "filesizecap.h"
#include "quicksearch/statefile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
    // written before must stay whole.
    void keepsThePreviousFileWhenTheWriteIsCutShort()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("usage.json"));
        const QJsonDocument before(QJsonArray {QStringLiteral("/home/kept")});
        QVERIFY(StateFile::write(path, before));
        const QByteArray written = readFile(path);
        QCOMPARE(written, before.toJson(QJsonDocument::Compact));

        // Each entry takes at least 22 bytes in compact form, so the document passes 440000 bytes,
        // far above the cap of 65536.
        QJsonArray folders;
        for (int i = 0; i < 20000; ++i)
            folders.append(QStringLiteral("/home/user/folder %1").arg(i));
        const QJsonDocument larger(folders);
        bool capped = false;
        bool saved = true;
        {
            const FileSizeCap cap(64 * 1024);
            capped = cap.isValid();
            saved = StateFile::write(path, larger);
        }
        QVERIFY(capped);
        QVERIFY(!saved);
        QCOMPARE(readFile(path), written);
        // Hidden files are listed too, so a leftover dot file would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList {QStringLiteral("usage.json")});

        QVERIFY(StateFile::write(path, larger));
        QCOMPARE(StateFile::read(path, StateFile::Shape::Array).document, larger);
    }
};

QTEST_GUILESS_MAIN(TestStateFile)
#include "tst_statefile.moc"
