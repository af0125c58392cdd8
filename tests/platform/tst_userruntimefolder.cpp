/*
 * Asks for the path of a named file and checks that it lies in a folder owned by the effective
 * user. One row keeps the session's runtime folder; the other blocks both that folder and Qt's
 * fallback, where the path must still not land in the shared temporary folder.
 */
#include "platform/userruntimefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

class TestUserRuntimeFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neverFallsBackToASharedFolder_data()
    {
        QTest::addColumn<bool>("runtimeUsable");
        QTest::newRow("runtime folder") << true;
        QTest::newRow("runtime folder unusable") << false;
    }

    void neverFallsBackToASharedFolder()
    {
        QFETCH(bool, runtimeUsable);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QDir temp = QDir::temp();
        const QString taken = temp.filePath(QStringLiteral("taken"));
        // Qt's own second choice is runtime-<user> in the temporary folder.
        const QString second = temp.filePath(
            QStringLiteral("runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
        // A plain file sitting on each path keeps it from being used or created as a folder.
        if (!runtimeUsable) {
            for (const QString &path : {taken, second}) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(taken));
        }

        const QString path = UserRuntimeFolder::filePath(QStringLiteral("name"));
        // Undone before the comparisons: a failing one returns at once and would leave the
        // variable and both files changed.
        qputenv("XDG_RUNTIME_DIR", runtime);
        QFile::remove(taken);
        QFile::remove(second);

        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("name"));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        QVERIFY(folder.isDir());
        QCOMPARE(folder.ownerId(), uint(geteuid()));
        // The added slash keeps a sibling such as /tmpdata from counting as inside /tmp.
        if (runtimeUsable)
            QCOMPARE(folder.absoluteFilePath(),
                QFileInfo(QFile::decodeName(runtime)).absoluteFilePath());
        else
            QVERIFY2(!path.startsWith(temp.absolutePath() + QLatin1Char('/')), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(TestUserRuntimeFolder)
#include "tst_userruntimefolder.moc"
