/*
 * Checks that DesktopEntryLauncher::launch() starts an installed entry by its id and returns false
 * for ids that lead to nothing it may run. initTestCase() writes one working entry, one whose
 * program does not exist, and one that works but lies outside the applications folder. The working
 * entries run touch, so a file appearing in m_work proves that a program ran.
 */
#include "platform/desktopentrylauncher.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Entries are written to this test's own XDG data folder, which the
// desktop-entry lookup reads on first use.
class TstDesktopEntryLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void launchesAnInstalledEntry();
    void refusesMissingOrBrokenEntries_data();
    void refusesMissingOrBrokenEntries();

private:
    void writeEntry(const QString &path, const QByteArray &exec);

    QTemporaryDir m_work;
    QString m_applications;
};

// Puts exec into the entry unescaped, so field codes such as %U keep their meaning. A failed
// QVERIFY marks the test as failed but leaves only this function, not the caller.
void TstDesktopEntryLauncher::writeEntry(const QString &path, const QByteArray &exec)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Probe\nExec=" + exec + "\n");
}

void TstDesktopEntryLauncher::initTestCase()
{
    QVERIFY(m_work.isValid());
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    QVERIFY2(!dataHome.isEmpty(), "run through run-test.sh for a data folder of its own");
    m_applications = dataHome + "/applications";
    QVERIFY(QDir().mkpath(m_applications));
    const QString touch = QStandardPaths::findExecutable("touch");
    QVERIFY(!touch.isEmpty());
    // %U stands for a list of URLs; with none given, touch gets just the one path.
    writeEntry(m_applications + "/org.ulvana.Probe.desktop",
        touch.toUtf8() + ' ' + m_work.filePath("launched").toUtf8() + " %U");
    writeEntry(
        m_applications + "/org.ulvana.Broken.desktop", m_work.filePath("no-such-program").toUtf8());
    // A working entry outside the application folders.
    writeEntry(m_work.filePath("org.ulvana.Outside.desktop"),
        touch.toUtf8() + ' ' + m_work.filePath("outside-launched").toUtf8());
}

void TstDesktopEntryLauncher::launchesAnInstalledEntry()
{
    QVERIFY(DesktopEntryLauncher::launch("org.ulvana.Probe.desktop"));
    // The program runs as a process of its own and may create its file after launch() has
    // returned.
    QTRY_VERIFY(QFile::exists(m_work.filePath("launched")));
}

void TstDesktopEntryLauncher::refusesMissingOrBrokenEntries_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << "org.ulvana.Unknown.desktop";
    QTest::newRow("program-missing") << "org.ulvana.Broken.desktop";
    // Both path rows point at an entry that would work, so only the way it is named can make them
    // fail. From /d/applications to /w the relative form is ../../w/org.ulvana.Outside.desktop.
    QTest::newRow("absolute-path") << m_work.filePath("org.ulvana.Outside.desktop");
    QTest::newRow("relative-path")
        << QDir(m_applications).relativeFilePath(m_work.filePath("org.ulvana.Outside.desktop"));
}

void TstDesktopEntryLauncher::refusesMissingOrBrokenEntries()
{
    QFETCH(QString, id);
    QVERIFY(!DesktopEntryLauncher::launch(id));
    // Gives a program started despite the refusal time to leave its mark.
    QTest::qWait(50);
    QVERIFY(!QFile::exists(m_work.filePath("outside-launched")));
}

QTEST_GUILESS_MAIN(TstDesktopEntryLauncher)
#include "tst_desktopentrylauncher.moc"
