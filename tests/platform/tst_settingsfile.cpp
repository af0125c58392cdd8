/*
 * Checks what SettingsFile does with whatever it finds at its path. A regular readable file up to
 * MaxBytes is used, also through a link; one that is larger or malformed is moved to a .bak name
 * and the settings start empty; anything that is no regular file is left alone and the settings
 * live in memory. Each row gets a new folder from init(), which also routes messages to
 * captureWarnings(), so the tests can count warnings in s_warnings. cleanup() puts the earlier
 * message handler back.
 */
#include "platform/settingsfile.h"

#include "oddfiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Kept at file level because a Qt message handler is a plain function and cannot carry an object
// along.
QStringList s_warnings;

// Stores warnings only; messages of other types are dropped while this handler is installed.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtWarningMsg)
        s_warnings << msg;
}

// Replaces existing content and reports a short write as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array for a file that cannot be opened, the same as for an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("settings.ini"));
        s_warnings.clear();
        // The previous handler is kept, since cleanup() has to restore it for the code that runs
        // between tests.
        m_previous = qInstallMessageHandler(captureWarnings);
    }
    void cleanup()
    {
        qInstallMessageHandler(m_previous);
        m_dir.reset();
    }

    // Whatever is there stays as it is; the run still gets working settings.
    void keepsSettingsInMemoryOverWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to a fifo") << "link to fifo";
        QTest::newRow("device") << "device";
        QTest::newRow("link to a device") << "link to device";
        QTest::newRow("link to nothing") << "link to nothing";
        QTest::newRow("folder") << "folder";
    }
    void keepsSettingsInMemoryOverWhatIsNoFile()
    {
        QFETCH(QString, kind);
        const bool link = kind.startsWith(QLatin1String("link"));
        // For the link rows the odd file is made at target and m_path links to it; otherwise it is
        // made at m_path itself. For "link to nothing" no branch creates the target, so the link
        // dangles.
        const QString target = link ? m_dir->filePath(QStringLiteral("target")) : m_path;
        if (kind.contains(QLatin1String("fifo")))
            QVERIFY(OddFiles::makeFifo(target));
        else if (kind.contains(QLatin1String("device")) && !OddFiles::makeNullDevice(target))
            QSKIP("device nodes cannot be made here");
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(target));
        if (link)
            QVERIFY(QFile::link(target, m_path));
        // Link and target are described separately, so a change to either one shows up at the end.
        const QString before = OddFiles::describe(m_path);
        const QString targetBefore = OddFiles::describe(target);
        // Watches the fifo from before the first SettingsFile is made, so that a read by either of
        // the two objects is noticed.
        std::unique_ptr<OddFiles::FifoWatch> watch;
        if (kind.contains(QLatin1String("fifo")))
            watch = std::make_unique<OddFiles::FifoWatch>(target);

        {
            SettingsFile settings(m_path);
            QVERIFY(settings.inMemory());
            QCOMPARE(settings.value("Theme/ForceTheme", 2).toInt(), 2);
            QVERIFY(!settings.contains("Theme/ForceTheme"));
            settings.setValue("Theme/ForceTheme", 1);
            settings.sync();
        }
        // A second object on the same path sees what the first one stored, although that one is
        // gone: the in-memory settings outlast a single object. The stored 1 differs from the
        // default 2, so it cannot be mistaken for it.
        SettingsFile again(m_path);
        QVERIFY(again.inMemory());
        QVERIFY(again.contains("Theme/ForceTheme"));
        QCOMPARE(again.value("Theme/ForceTheme", 2).toInt(), 1);
        again.setValue("Language/Code", QStringLiteral("ja"));
        again.sync();

        if (watch)
            QVERIFY(!watch->wasRead());
        QCOMPARE(OddFiles::describe(m_path), before);
        QCOMPARE(OddFiles::describe(target), targetBefore);
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".bak")));
        // Two objects were made but only one warning is expected, and it has to name the path.
        QCOMPARE(s_warnings.size(), 1);
        QVERIFY2(s_warnings.at(0).contains(m_path), qPrintable(s_warnings.at(0)));
    }

    // A link to a real settings file is the user's choice: it is used as it is.
    void usesALinkToARegularFile()
    {
        const QString target = m_dir->filePath(QStringLiteral("elsewhere.ini"));
        QVERIFY(writeFile(target, "[Theme]\nForceTheme=2\n"));
        QVERIFY(QFile::link(target, m_path));
        {
            SettingsFile settings(m_path);
            QVERIFY(!settings.inMemory());
            QCOMPARE(settings.value("Theme/ForceTheme").toInt(), 2);
            settings.setValue("Theme/ForceTheme", 1);
            settings.sync();
        }
        // The link is still a link after the write, and the new value is in its target, so the
        // file was written through the link and not replaced.
        QCOMPARE(OddFiles::describe(m_path), QStringLiteral("link to ") + target);
        QCOMPARE(QSettings(target, QSettings::IniFormat).value("Theme/ForceTheme").toInt(), 1);
        QCOMPARE(s_warnings, QStringList());
    }

    // Too large to be settings, or nothing the toolkit can read: set aside
    // like an unreadable data file, and the defaults start afresh.
    void setsAsideWhatIsNoSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("earlierBackups");
        // One byte above the limit.
        QByteArray garbage(SettingsFile::MaxBytes + 1, Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run.
        QRandomGenerator generator(7);
        for (char &byte : garbage)
            byte = char(generator.bounded(256));
        QTest::newRow("garbage above 1 MB") << garbage << 0;
        QByteArray large = "[Theme]\nForceTheme=1\n[Notes]\nText=";
        // The header has 34 bytes, so MaxBytes - 34 letters and a newline bring the total to
        // MaxBytes + 1. The content is valid, which leaves its size as the only reason to set it
        // aside.
        large += QByteArray(SettingsFile::MaxBytes + 1 - large.size() - 1, 'x') + '\n';
        QTest::newRow("valid but above 1 MB") << large << 0;
        // The section header lacks its closing bracket, which makes this a format error despite
        // the small size.
        QTest::newRow("format error") << QByteArray("[Theme\nForceTheme=1\n") << 0;
        QTest::newRow("earlier backups kept") << QByteArray("[Theme\nForceTheme=1\n") << 2;
    }
    void setsAsideWhatIsNoSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, earlierBackups);
        QVERIFY(writeFile(m_path, content));
        const QString backup = m_path + QStringLiteral(".bak");
        QStringList earlier;
        // With two earlier backups this creates .bak holding "backup 0" and .bak.1 holding "backup
        // 1".
        for (int i = 0; i < earlierBackups; ++i) {
            const QString name = i == 0 ? backup : backup + QStringLiteral(".%1").arg(i);
            QVERIFY(writeFile(name, "backup " + QByteArray::number(i)));
            earlier << name;
        }

        {
            SettingsFile settings(m_path);
            QVERIFY(!settings.inMemory());
            // The valid large file says 1, so getting the default 0 shows that nothing was taken
            // over from it.
            QCOMPARE(settings.value("Theme/ForceTheme", 0).toInt(), 0);
            settings.setValue("Theme/SeedColor", QStringLiteral("#336699"));
            settings.sync();
        }
        // The newest backup is always the plain .bak, with its content unchanged.
        QCOMPARE(readFile(backup), content);
        if (earlierBackups > 0) {
            // The old .bak went to the lowest free number; .bak.1 is untouched.
            QCOMPARE(readFile(backup + QStringLiteral(".1")), QByteArray("backup 1"));
            QCOMPARE(readFile(backup + QStringLiteral(".2")), QByteArray("backup 0"));
        }
        // The new file holds just what was set above, so it is far smaller than the large content
        // it replaces.
        QVERIFY(QFileInfo(m_path).size() < 1024);
        const QSettings reread(m_path, QSettings::IniFormat);
        QCOMPARE(reread.status(), QSettings::NoError);
        QCOMPARE(reread.value("Theme/SeedColor").toString(), QStringLiteral("#336699"));
        QVERIFY(!reread.contains("Theme/ForceTheme"));
    }

    // At the limit, and readable, the file is the user's settings.
    void keepsAReadableFileAtTheLimit()
    {
        QByteArray content = "[Theme]\nForceTheme=1\n[Notes]\nText=";
        // Here the filler is MaxBytes - 35 letters; with the 34 bytes before it and the newline
        // the file has exactly MaxBytes, which is still accepted.
        content += QByteArray(SettingsFile::MaxBytes - content.size() - 1, 'x') + '\n';
        QCOMPARE(content.size(), SettingsFile::MaxBytes);
        QVERIFY(writeFile(m_path, content));
        SettingsFile settings(m_path);
        QVERIFY(!settings.inMemory());
        QCOMPARE(settings.value("Theme/ForceTheme").toInt(), 1);
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".bak")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QtMessageHandler m_previous = nullptr;
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
