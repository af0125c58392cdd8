/*
 * Builds a small desktop in temporary folders and checks whether DefaultOpener::open() finds the
 * program registered there. initTestCase() writes a shell script, a desktop entry that runs it and
 * a mimeapps.list that makes it the default for plain text and one URL scheme. The script stores
 * its argument in the file m_received, so the success test waits for that file and the failure
 * test checks that it stays away. The environment has to be set before the first call to open().
 */
#include "platform/defaultopener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// A handler of this test's own is registered in its XDG folders, which GIO
// reads on first use; the system's handlers are out of sight.
class TstDefaultOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensWithTheRegisteredHandler_data();
    void opensWithTheRegisteredHandler();
    void failsWhenNoProgramHandlesIt_data();
    void failsWhenNoProgramHandlesIt();

private:
    QTemporaryDir m_work;
    QString m_received;
};

namespace {
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

void TstDefaultOpener::initTestCase()
{
    QVERIFY(m_work.isValid());
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY2(!dataHome.isEmpty() && !configHome.isEmpty(),
        "run through run-test.sh for folders of its own");
    // An unset variable would mean the system's standard folders, so both are pointed at folders
    // that are not created here.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_work.filePath("no-system-data")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_work.filePath("no-system-config")));

    m_received = m_work.filePath("received");
    const QString handler = m_work.filePath("handler.sh");
    // printf adds no newline, so the file holds exactly the argument the handler got.
    QVERIFY(writeFile(handler, "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_received.toUtf8() + "'\n"));
    // A newly written file is not executable, and the entry's Exec line runs the script directly.
    QVERIFY(QFile::setPermissions(handler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(dataHome + "/applications"));
    QVERIFY(writeFile(dataHome + "/applications/org.ulvana.Viewer.desktop",
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + handler.toUtf8()
            + " %u\nMimeType=text/plain;x-scheme-handler/ulvana-probe;\n"));
    QVERIFY(QDir().mkpath(configHome));
    QVERIFY(writeFile(configHome + "/mimeapps.list",
        "[Default Applications]\ntext/plain=org.ulvana.Viewer.desktop\n"
        "x-scheme-handler/ulvana-probe=org.ulvana.Viewer.desktop\n"));
    QVERIFY(writeFile(m_work.filePath("notes.txt"), "plain words\n"));
    // The length is given because the data starts with a zero byte; without it the array would end
    // there and be empty.
    QVERIFY(writeFile(m_work.filePath("blob.ulvanablob"), QByteArray("\x00\x01\x02\xff\xfe", 5)));
}

void TstDefaultOpener::opensWithTheRegisteredHandler_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("received");
    const QString notes = m_work.filePath("notes.txt");
    QTest::newRow("file of a handled type") << QUrl::fromLocalFile(notes) << notes;
    QTest::newRow("handled scheme")
        << QUrl("ulvana-probe:open?x=1") << QStringLiteral("ulvana-probe:open?x=1");
}

void TstDefaultOpener::opensWithTheRegisteredHandler()
{
    QFETCH(QUrl, url);
    QFETCH(QString, received);
    // Each row uses the same file, so a leftover from the row before would pass for this row's
    // result.
    QFile::remove(m_received);
    QVERIFY(DefaultOpener::open(url));
    QFile file(m_received);
    // The shell creates the file before printf fills it, so existence alone could be seen too
    // early.
    QTRY_VERIFY(file.exists() && file.size() > 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString got = QString::fromUtf8(file.readAll());
    // A file may reach the handler as a path or as its file URL.
    QVERIFY2(got == received || got == QUrl::fromLocalFile(received).toString(), qPrintable(got));
}

void TstDefaultOpener::failsWhenNoProgramHandlesIt_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("file of an unknown type")
        << QUrl::fromLocalFile(m_work.filePath("blob.ulvanablob"));
    // The name ends like the handled notes.txt, so the refusal has to come from the file's
    // absence.
    QTest::newRow("missing file") << QUrl::fromLocalFile(m_work.filePath("gone.txt"));
    QTest::newRow("unhandled scheme") << QUrl("ulvana-nothing:x");
    QTest::newRow("invalid") << QUrl();
}

void TstDefaultOpener::failsWhenNoProgramHandlesIt()
{
    QFETCH(QUrl, url);
    QFile::remove(m_received);
    QVERIFY(!DefaultOpener::open(url));
    // A handler runs as a separate process; the wait gives one started by mistake time to write
    // its file.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(m_received));
}

QTEST_GUILESS_MAIN(TstDefaultOpener)
#include "tst_defaultopener.moc"
