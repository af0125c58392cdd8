/*
 * Drives SettingsFile through a fresh settings path for each data row and judges it by what is
 * left on disk: bytes, inode, mode, neighbouring names and captured warnings. The rows put odd
 * files, unreadable content or a leftover lock in the way, or cap how much a save may write.
 * Expected text comes from QSettings itself, written and reread under names of their own, so its
 * in-memory cache cannot answer in place of the disk. Rows about the lock run their saves in a
 * child process started from this same executable, and the parent compares the line it prints with
 * the row. The message handler and the warning list are shared by the whole file, so init() and
 * cleanup() must bracket each row.
 */
#include "platform/settingsfile.h"

#include "filesizecap.h"
#include "oddfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

namespace {

// The limit as a number, so that a changed limit shows.
constexpr qint64 OneMegabyte = 1048576;

// Room on a full disk, counted from the size of the file a save writes.
constexpr qint64 AllButTheLastByte = -1;
// The negative values cannot be mistaken for a byte count in the `room` column; the test turns
// them into a cap once it has measured the text.
constexpr qint64 JustRoom = -2;
// Up to the end of a line half way, so that what fits reads as settings.
constexpr qint64 HalfWholeLines = -3;

// Set in a copy of this test that makes one save of the file it names.
constexpr char SaveChildVariable[] = "ULVANA_SETTINGS_SAVE_CHILD";

// Lives at file level because a Qt message handler is a plain function and has no object to store
// into.
QStringList s_warnings;

// Keeps warnings only. Other message types are dropped while this is installed, so they neither
// count in a test's warning total nor reach the output.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtWarningMsg)
        s_warnings << msg;
}

// WriteOnly empties an existing file first. Writing no bytes still creates the file and returns
// true, since 0 == 0; the empty lock rows need that.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty array, so a match with non-empty content
// also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings a user has after a while; `padding` adds keys of 100 bytes.
QVariantMap everydaySettings(int padding)
{
    // Mixes text, a flag, a number and a list, since the INI format writes them differently: the
    // text with a comma has to be quoted, or it would read back as a list.
    QVariantMap values {
        {QStringLiteral("lastCategory"), QStringLiteral("Work, Home")},
        {QStringLiteral("Hotkey/Combo"), QStringLiteral("Ctrl+Alt+K")},
        {QStringLiteral("Hotkey/SpotlightCombo"), QStringLiteral("Ctrl+Alt+J")},
        {QStringLiteral("Language/Code"), QStringLiteral("ja")},
        {QStringLiteral("Onboarding/Completed"), true},
        {QStringLiteral("Spotlight/DefaultScope"),
            QStringList {QStringLiteral("App"), QStringLiteral("File")}},
        {QStringLiteral("Theme/ForceTheme"), 2},
    };
    // Three digits keep the key lines equally long: "k000=" plus 100 letters plus the line end is
    // 106 bytes, so a padding of 200 adds about 21 KB.
    for (int i = 0; i < padding; ++i)
        values.insert(QStringLiteral("Notes/k%1").arg(i, 3, 10, QLatin1Char('0')),
            QString(100, QLatin1Char('n')));
    return values;
}

// What the toolkit writes for `values`, in a file of its own under `folder`.
QByteArray iniText(const QString &folder, const QVariantMap &values)
{
    // A new name per call, because QSettings would otherwise mix in what it remembers of an
    // earlier file at the same path.
    static int count = 0;
    const QString path = folder + QStringLiteral("/written-%1.ini").arg(++count);
    {
        // The block ends before the file is read: QSettings writes pending changes in its
        // destructor at the latest.
        QSettings settings(path, QSettings::IniFormat);
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            settings.setValue(value.key(), value.value());
    }
    return readFile(path);
}

// Brings a value set in code and the same value read from an INI file to one form: the number 2
// and the text "2" both become "2". Lists are joined by hand, since toString() gives nothing for a
// list of two; App and File become "App|File".
QString asText(const QVariant &value)
{
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char('|'))
                                                    : value.toString();
}

// The result is sorted by key, so it can be compared with readBack() whatever order the keys have
// in the file.
QMap<QString, QString> asText(const QVariantMap &values)
{
    QMap<QString, QString> text;
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        text.insert(value.key(), asText(value.value()));
    return text;
}

// What a later run reads from `path`, as text. The toolkit keeps what it
// last read or wrote of a path in memory, so the bytes are read under a
// name it has never seen.
QMap<QString, QString> readBack(const QString &folder, const QString &path)
{
    // Counts apart from the counter in iniText(); the different file stems keep the two from
    // clashing in a shared folder.
    static int count = 0;
    const QString copy = folder + QStringLiteral("/reread-%1.ini").arg(++count);
    // A failed copy gives an empty map, which then fails the comparison with the expected keys.
    if (!QFile::copy(path, copy))
        return {};
    // Opened for reading and never changed, so the copy is not written back.
    const QSettings settings(copy, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, asText(settings.value(key)));
    return values;
}

// A save replaces the file, so a new inode tells that it was written.
ino_t inodeOf(const QString &path)
{
    struct stat info;
    // Looks at the path itself without following a link. 0 stands for nothing there.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Follows a link, unlike inodeOf(). The mask drops the file type and keeps the permission bits: a
// regular file's 0100640 becomes 0640.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A lock as the toolkit's lock file writes it for process `pid` here.
QByteArray lockText(qint64 pid)
{
    // Five lines: pid, program name, host name, machine id and boot id. The last three are this
    // machine's own, so such a lock cannot pass for one from another computer or an earlier boot;
    // whether it is stale rests on the pid.
    return QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
        + QSysInfo::bootUniqueId() + '\n';
}

// The pid of a process that has ended.
qint64 endedPid()
{
    // Starts this test program with -functions, which makes Qt Test list its functions and exit. 0
    // means that it did not start.
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    if (!process.waitForStarted())
        return 0;
    // Taken before the wait, because processId() returns 0 once the process has finished.
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// What a row's kind names, made at `target`: a FIFO, a device node or a
// folder; other kinds make nothing here.
enum class Odd { Made, Failed, NoDevices };

// Matches "fifo" and "device" anywhere in the kind, so "link to fifo" makes the FIFO at the link's
// target; making the link is left to the caller.
Odd makeOdd(const QString &kind, const QString &target)
{
    if (kind.contains(QLatin1String("fifo")))
        return OddFiles::makeFifo(target) ? Odd::Made : Odd::Failed;
    // Making a device node needs a privilege that ordinary users lack, so failure here has a
    // result of its own and the caller skips the row instead of failing it.
    if (kind.contains(QLatin1String("device")))
        return OddFiles::makeNullDevice(target) ? Odd::Made : Odd::NoDevices;
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(target) ? Odd::Made : Odd::Failed;
    // Also reached by "link to nothing": the target stays absent, and the caller's link then
    // dangles.
    return Odd::Made;
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, so rows share no folder and no
// warnings. The lock test is special: it runs in the parent and again, by way of saveInChild(), in
// the child.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("settings.ini"));
        // The list outlives a row, so without this the exact warning counts below would include
        // those of earlier rows.
        s_warnings.clear();
        // Returns the handler that was in place, which cleanup() puts back.
        m_previous = qInstallMessageHandler(captureWarnings);
    }
    void cleanup()
    {
        qInstallMessageHandler(m_previous);
        // Destroying the QTemporaryDir removes the folder with whatever the row made in it.
        m_dir.reset();
    }

    // Whatever is there stays as it is; the run still gets working settings.
    void keepsSettingsInMemoryOverWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        // The strings are more than labels: makeOdd() and the test pick their case by looking for
        // words in them.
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
        // Without a link the odd file sits at the settings path itself; with one it sits beside it
        // and m_path points to it.
        const QString target = link ? m_dir->filePath(QStringLiteral("target")) : m_path;
        const Odd odd = makeOdd(kind, target);
        if (odd == Odd::NoDevices)
            QSKIP("device nodes cannot be made here");
        QVERIFY(odd == Odd::Made);
        if (link)
            QVERIFY(QFile::link(target, m_path));
        const QString before = OddFiles::describe(m_path);
        // For "link to nothing" this is "nothing", so the comparison at the end also shows that no
        // file was created through the link.
        const QString targetBefore = OddFiles::describe(target);
        std::unique_ptr<OddFiles::FifoWatch> watch;
        // Starts before any SettingsFile exists, so that opening the FIFO for reading, even by the
        // constructor, gets noticed and cannot block the test for good.
        if (kind.contains(QLatin1String("fifo")))
            watch = std::make_unique<OddFiles::FifoWatch>(target);

        {
            SettingsFile settings(m_path);
            QVERIFY(settings.inMemory());
            // The key is not there yet, so the 2 is the default passed in. The later check uses
            // the same default but expects 1, which can only come from the value set here.
            QCOMPARE(settings.value("Theme/ForceTheme", 2).toInt(), 2);
            QVERIFY(!settings.contains("Theme/ForceTheme"));
            settings.setValue("Theme/ForceTheme", 1);
            settings.sync();
        }
        // The first object is gone by now. Finding its value shows that settings kept in memory
        // belong to the path for the whole run, not to one object.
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
        // One warning for two objects and two syncs: the problem is reported once per path, and
        // the message must name that path.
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
        // The link must survive as a link. A save that renamed a new file over m_path would leave
        // a regular file here and the target unchanged.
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
        QTest::addColumn<bool>("danglingBackup");
        // One byte above the limit, 1048577 in total. The fixed seed makes the same bytes on every
        // run, so a failure can be repeated.
        QByteArray garbage(OneMegabyte + 1, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char &byte : garbage)
            byte = char(generator.bounded(256));
        QTest::newRow("garbage above 1 MB") << garbage << 0 << false;
        // Readable settings, so size is the one reason to set them aside. The filler is what
        // remains after the opening text and the final line end, which brings the total to exactly
        // 1048577 bytes.
        QByteArray large = "[Theme]\nForceTheme=1\n[Notes]\nText=";
        large += QByteArray(OneMegabyte + 1 - large.size() - 1, 'x') + '\n';
        QTest::newRow("valid but above 1 MB") << large << 0 << false;
        const QByteArray brokenHeader("[Theme\nForceTheme=1\n");
        QTest::newRow("format error") << brokenHeader << 0 << false;
        // The toolkit finds these only once it parses the section.
        QTest::newRow("key line without '=' in a later section")
            << QByteArray("[Theme]\nForceTheme=1\n[Layout]\nGridColumns=4\nGridColumns\n") << 0
            << false;
        QTest::newRow("stray bytes before the first header")
            << QByteArray("\x89PNG\r\n\x1a\n\x01\x02\n[Theme]\nForceTheme=1\n") << 0 << false;
        // Two earlier backups means .bak and .bak.1 are both taken, so the next free number is 2.
        QTest::newRow("earlier backups kept") << brokenHeader << 2 << false;
        QTest::newRow("backup name taken by a link to nothing") << brokenHeader << 0 << true;
    }
    void setsAsideWhatIsNoSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, earlierBackups);
        QFETCH(bool, danglingBackup);
        QVERIFY(writeFile(m_path, content));
        const QString backup = m_path + QStringLiteral(".bak");
        for (int i = 0; i < earlierBackups; ++i) {
            // The first backup has no number: i = 0 gives .bak, i = 1 gives .bak.1. The content
            // carries the same number, so a later move can be traced.
            const QString name = i == 0 ? backup : backup + QStringLiteral(".%1").arg(i);
            QVERIFY(writeFile(name, "backup " + QByteArray::number(i)));
        }
        const QString nowhere = m_dir->filePath(QStringLiteral("nowhere"));
        if (danglingBackup)
            QVERIFY(QFile::link(nowhere, backup));

        {
            SettingsFile settings(m_path);
            QVERIFY(!settings.inMemory());
            // Several rows hold ForceTheme=1, so getting the default 0 shows that nothing of the
            // rejected file was taken over.
            QCOMPARE(settings.value("Theme/ForceTheme", 0).toInt(), 0);
            settings.setValue("Theme/SeedColor", QStringLiteral("#336699"));
            settings.sync();
        }
        // The newest backup takes the plain .bak name and must match the rejected file byte for
        // byte.
        QCOMPARE(readFile(backup), content);
        if (earlierBackups > 0) {
            // The old .bak went to the lowest free number; .bak.1 is untouched.
            QCOMPARE(readFile(backup + QStringLiteral(".1")), QByteArray("backup 1"));
            QCOMPARE(readFile(backup + QStringLiteral(".2")), QByteArray("backup 0"));
        }
        if (danglingBackup) {
            // Moved like any earlier backup; nothing was written through it.
            QCOMPARE(OddFiles::describe(backup + QStringLiteral(".1")),
                QStringLiteral("link to ") + nowhere);
            QCOMPARE(OddFiles::describe(nowhere), QStringLiteral("nothing"));
        }
        // Small enough to rule out that any of the oversized content was carried into the new
        // file.
        QVERIFY(QFileInfo(m_path).size() < 1024);
        const QSettings reread(m_path, QSettings::IniFormat);
        QCOMPARE(reread.status(), QSettings::NoError);
        QCOMPARE(reread.value("Theme/SeedColor").toString(), QStringLiteral("#336699"));
        QVERIFY(!reread.contains("Theme/ForceTheme"));
    }

    // At the limit, and readable, the file is the user's settings.
    void keepsAReadableFileAtTheLimit()
    {
        // The same filler sum as for the oversized row, one byte shorter: exactly 1048576 bytes,
        // which still counts as settings. Together the two rows pin the limit from both sides.
        QByteArray content = "[Theme]\nForceTheme=1\n[Notes]\nText=";
        content += QByteArray(OneMegabyte - content.size() - 1, 'x') + '\n';
        QCOMPARE(content.size(), OneMegabyte);
        QVERIFY(writeFile(m_path, content));
        SettingsFile settings(m_path);
        QVERIFY(!settings.inMemory());
        QCOMPARE(settings.value("Theme/ForceTheme").toInt(), 1);
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".bak")));
    }

    // The file holds text: a value that would be written as the text already
    // there leaves the file alone, whatever type it was read back as.
    void writesOnlyWhatChanged_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // Whether the save must replace the file; for false, both inode and bytes have to stay the
        // same.
        QTest::addColumn<bool>("written");
        const QByteArray language("[Language]\nCode=ja\n");
        const QByteArray theme("[Theme]\nForceTheme=1\n");
        const QByteArray done("[Onboarding]\nCompleted=true\n");
        const QString code = QStringLiteral("Language/Code");
        const QString force = QStringLiteral("Theme/ForceTheme");
        const QString completed = QStringLiteral("Onboarding/Completed");
        const QString scope = QStringLiteral("Spotlight/DefaultScope");
        const QStringList two {QStringLiteral("App"), QStringLiteral("File")};
        const QStringList one {QStringLiteral("App")};
        QTest::newRow("same text") << language << code << QVariant(QStringLiteral("ja")) << false;
        QTest::newRow("same number") << theme << force << QVariant(1) << false;
        QTest::newRow("same flag") << done << completed << QVariant(true) << false;
        QTest::newRow("same list") << QByteArray("[Spotlight]\nDefaultScope=App, File\n") << scope
                                   << QVariant(two) << false;
        QTest::newRow("same one-item list")
            << QByteArray("[Spotlight]\nDefaultScope=App\n") << scope << QVariant(one) << false;
        // @Invalid() is how QSettings writes an empty string list.
        QTest::newRow("same empty list") << QByteArray("[Spotlight]\nDefaultScope=@Invalid()\n")
                                         << scope << QVariant(QStringList()) << false;
        QTest::newRow("other text") << language << code << QVariant(QStringLiteral("es")) << true;
        QTest::newRow("other number") << theme << force << QVariant(2) << true;
        // Equal as numbers but not as text: 1 would be written as "1", not "01", so the file has
        // to change.
        QTest::newRow("number written another way")
            << QByteArray("[Theme]\nForceTheme=01\n") << force << QVariant(1) << true;
        // The flag is stored as "true" and the number as "1", so these differ even though both
        // convert to a true bool.
        QTest::newRow("flag where a number was") << done << completed << QVariant(1) << true;
        QTest::newRow("shorter list") << QByteArray("[Spotlight]\nDefaultScope=App, File\n")
                                      << scope << QVariant(one) << true;
        QTest::newRow("empty list where an item was")
            << QByteArray("[Spotlight]\nDefaultScope=App\n") << scope << QVariant(QStringList())
            << true;
        QTest::newRow("new key") << theme << code << QVariant(QStringLiteral("ja")) << true;
        QTest::newRow("new key beside an empty list")
            << QByteArray("[Spotlight]\nDefaultScope=@Invalid()\n") << code
            << QVariant(QStringLiteral("ja")) << true;
    }
    void writesOnlyWhatChanged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, written);
        QVERIFY(writeFile(m_path, content));
        const ino_t before = inodeOf(m_path);
        {
            SettingsFile settings(m_path);
            settings.setValue(key, value);
            settings.sync();
            // Sets the same value once more after the sync, so the rows that expect no write also
            // cover a repeated set and the save at destruction.
            settings.setValue(key, value);
        }
        QCOMPARE(inodeOf(m_path) != before, written);
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".lock")));
        if (!written) {
            QCOMPARE(readFile(m_path), content);
            return;
        }
        // An INI file gives back text, so the value is converted to the type that was set before
        // comparing: "2" becomes the number 2. An empty list does not come back as a list, hence
        // the separate check for it.
        QVariant stored = QSettings(m_path, QSettings::IniFormat).value(key);
        if (value == QVariant(QStringList()))
            QVERIFY(stored.toStringList().isEmpty());
        else
            QVERIFY(stored.convert(value.metaType()) && stored == value);
        // Everything else the file held is still there.
        QTemporaryDir scratch;
        const QString original = scratch.filePath(QStringLiteral("original.ini"));
        QVERIFY(writeFile(original, content));
        // What the file should hold now: the original content as the toolkit reads it, with the
        // one key replaced or added. Comparing whole maps catches both lost and stray keys.
        QMap<QString, QString> expected = readBack(scratch.path(), original);
        expected.insert(key, asText(value));
        QCOMPARE(readBack(scratch.path(), m_path), expected);
    }

    // The toolkit takes "settings.ini.lock" on every save and would wait on
    // it for ever (or half a minute): what is no lock file keeps this run's
    // settings in memory, and a lock nobody holds any more is cleared. Each
    // save runs in a copy of this test, so a wait that never ends fails.
    void savesPastWhatLiesAtTheLock_data()
    {
        QTest::addColumn<QString>("kind");
        // True where the lock can be cleared and the file saved; false where the run has to go on
        // in memory.
        QTest::addColumn<bool>("written");
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("link to a fifo") << "link to fifo" << false;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("link to a device") << "link to device" << false;
        QTest::newRow("link to nothing") << "link to nothing" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("empty lock") << "empty" << true;
        QTest::newRow("garbled lock") << "garbled" << true;
        QTest::newRow("link to an empty lock") << "link to empty" << true;
        QTest::newRow("lock of a process that ended") << "ended" << true;
        QTest::newRow("lock of an earlier run with this pid") << "own pid" << true;
    }
    void savesPastWhatLiesAtTheLock()
    {
        QFETCH(QString, kind);
        QFETCH(bool, written);
        // The same function serves both processes. The variable is set only in the child's
        // environment, and the child was started with this row's name, so it fetches the same
        // kind.
        if (qEnvironmentVariableIsSet(SaveChildVariable)) {
            saveInChild(kind);
            return;
        }
        const QString lock = m_path + QStringLiteral(".lock");
        const bool link = kind.startsWith(QLatin1String("link"));
        const QString target = link ? m_dir->filePath(QStringLiteral("target")) : lock;
        const Odd odd = makeOdd(kind, target);
        if (odd == Odd::NoDevices)
            QSKIP("device nodes cannot be made here");
        QVERIFY(odd == Odd::Made);
        // Also matches "link to empty". The "own pid" kind writes nothing here, because the pid it
        // needs is the child's, which does not exist yet.
        if (kind.contains(QLatin1String("empty")))
            QVERIFY(writeFile(target, QByteArray()));
        else if (kind == QLatin1String("garbled"))
            QVERIFY(writeFile(target, "not a lock\n"));
        else if (kind == QLatin1String("ended"))
            QVERIFY(writeFile(target, lockText(endedPid())));
        if (link)
            QVERIFY(QFile::link(target, lock));
        const QByteArray content("[Theme]\nForceTheme=1\n");
        QVERIFY(writeFile(m_path, content));
        const QString lockBefore = OddFiles::describe(lock);
        const QString targetBefore = OddFiles::describe(target);
        std::unique_ptr<OddFiles::FifoWatch> watch;
        // Watches from the parent while the child runs; a read in the child would otherwise block
        // on a FIFO without a writer.
        if (kind.contains(QLatin1String("fifo")))
            watch = std::make_unique<OddFiles::FifoWatch>(target);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Hands over the parent's settings path. The child's own init() makes another folder,
        // which its saves do not use.
        environment.insert(QLatin1String(SaveChildVariable), m_path);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Qt Test takes "function:row" as an argument and runs just that row.
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("savesPastWhatLiesAtTheLock:")
                + QLatin1String(QTest::currentDataTag())});
        // Fifteen seconds is less than the half minute a lock wait may last, so even a wait that
        // would end by itself fails the row.
        const bool ended = child.waitForFinished(15000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(ended, qPrintable(output));
        // The exit code of a Qt Test program counts its failed tests, so 0 means that the checks
        // in the child passed too.
        QCOMPARE(child.exitCode(), 0);
        if (watch)
            QVERIFY(!watch->wasRead());

        // For "fifo" this expects memory=1 warnings=1, for "ended" memory=0 warnings=0. The three
        // values are the same either way: the child must see its changes even when they never
        // reach the file.
        const QString result = QStringLiteral("result: memory=%1 warnings=%2 values=1 #336699 ja")
                                   .arg(int(!written))
                                   .arg(int(!written));
        QVERIFY2(output.contains(result), qPrintable(output));
        if (!written) {
            QCOMPARE(OddFiles::describe(lock), lockBefore);
            QCOMPARE(OddFiles::describe(target), targetBefore);
            QCOMPARE(readFile(m_path), content);
            return;
        }
        QCOMPARE(OddFiles::describe(lock), QStringLiteral("nothing"));
        // Only the link is removed. The file it points to is not the lock itself and has to stay
        // as it was.
        if (link)
            QCOMPARE(OddFiles::describe(target), targetBefore);
        const QSettings reread(m_path, QSettings::IniFormat);
        QCOMPARE(reread.value("Theme/ForceTheme").toInt(), 1);
        QCOMPARE(reread.value("Theme/SeedColor").toString(), QStringLiteral("#336699"));
        QCOMPARE(reread.value("Language/Code").toString(), QStringLiteral("ja"));
    }

    // A full disk cuts the toolkit's write short, and below its 16 KB buffer
    // the toolkit still renames the cut file into place. The old file stays
    // whole instead, the change lives on for the run, and the next save with
    // room writes it.
    void keepsTheFileWholeWhenASaveIsCutShort_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("written");
        QTest::newRow("few keys, no room") << 0 << qint64(0) << false;
        // The cut falls at a line end, so the shortened file would parse without an error; reading
        // it back is not enough to notice the loss.
        QTest::newRow("few keys, half of them whole") << 0 << HalfWholeLines << false;
        QTest::newRow("few keys, all but the last byte") << 0 << AllButTheLastByte << false;
        QTest::newRow("few keys, 4 KB of room") << 0 << qint64(4096) << true;
        QTest::newRow("20 KB, no room") << 200 << qint64(0) << false;
        QTest::newRow("20 KB, 4 KB of room") << 200 << qint64(4096) << false;
        // The cap equals the 16 KB buffer, so a first full buffer fits and the failure comes only
        // with the rest of the roughly 21 KB.
        QTest::newRow("20 KB, one buffer of room") << 200 << qint64(16384) << false;
        QTest::newRow("20 KB, half of them whole") << 200 << HalfWholeLines << false;
        QTest::newRow("20 KB, all but the last byte") << 200 << AllButTheLastByte << false;
        QTest::newRow("20 KB, just room") << 200 << JustRoom << true;
    }
    void keepsTheFileWholeWhenASaveIsCutShort()
    {
        QFETCH(int, padding);
        QFETCH(qint64, room);
        QFETCH(bool, written);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QVariantMap values = everydaySettings(padding);
        QVERIFY(writeFile(m_path, iniText(scratch.path(), values)));
        // Set by hand so that the last check can tell whether a file replaced by a save kept its
        // permissions.
        QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), 0640), 0);
        const QByteArray before = readFile(m_path);
        const ino_t inode = inodeOf(m_path);
        values.insert(QStringLiteral("Language/Code"), QStringLiteral("es"));
        // The full text the save has to write, made in the scratch folder with no cap in force, so
        // its size can be measured exactly.
        const QByteArray text = iniText(scratch.path(), values);
        const qint64 size = text.size();
        // Guards the meaning of the rows: 4096 bytes must be ample for the small file, and 16384
        // too few for the large one.
        QVERIFY(padding == 0 ? size < 1024 : size > 20000);
        // For half the lines, the cut is just past the first line end at or after the middle. With
        // a size of 300 and a line end at index 160, the cap is 161 and the last line kept is
        // complete.
        const qint64 cap = room == AllButTheLastByte ? size - 1
            : room == JustRoom                       ? size
            : room == HalfWholeLines                 ? text.indexOf('\n', size / 2) + 1
                                                     : room;

        bool capped = false;
        {
            // The cap has to outlive the inner block: `settings` may save again when destroyed,
            // and that attempt must meet the same limit.
            const FileSizeCap limit {rlim_t(cap)};
            capped = limit.isValid();
            {
                SettingsFile settings(m_path);
                settings.setValue("Language/Code", QStringLiteral("es"));
                settings.sync();
            }
            // Still under the cap, a new object must see the change even where the disk has only
            // the old value, along with a key that was not touched.
            const SettingsFile again(m_path);
            QCOMPARE(again.value("Language/Code").toString(), QStringLiteral("es"));
            QCOMPARE(again.value("Hotkey/SpotlightCombo").toString(), QStringLiteral("Ctrl+Alt+J"));
        }
        QVERIFY(capped);
        // No lock, temporary file or backup may be left beside the settings. The Hidden and System
        // filters make dot files and dangling links show up as well.
        QCOMPARE(
            QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral("settings.ini")});
        if (!written) {
            QCOMPARE(readFile(m_path), before);
            // The same bytes could also come from a rewrite; the unchanged inode shows that the
            // old file was never replaced.
            QCOMPARE(inodeOf(m_path), inode);
            QCOMPARE(s_warnings.size(), 1);
            QVERIFY2(s_warnings.at(0).contains(m_path), qPrintable(s_warnings.at(0)));
            // The temporary object is destroyed at the end of the statement, with the cap lifted.
            // This save has to carry the earlier "es" along with the new key, which is why
            // `values` holds both for the comparison below.
            SettingsFile(m_path).setValue("Theme/ForceTheme", 1);
            values.insert(QStringLiteral("Theme/ForceTheme"), 1);
        }
        // The save that had room must not add a warning to the one from the cut save.
        QCOMPARE(s_warnings.size(), int(!written));
        QCOMPARE(readBack(scratch.path(), m_path), asText(values));
        QCOMPARE(modeOf(m_path), mode_t(0640));
    }

private:
    // Two saves, then what a later reader sees, and how many lines were logged.
    void saveInChild(const QString &kind)
    {
        const QString path = qEnvironmentVariable(SaveChildVariable);
        // Written by the child because only here is the pid known. The lock then names a process
        // that is alive, this one, although it never took the lock.
        if (kind == QLatin1String("own pid"))
            QVERIFY(writeFile(
                path + QStringLiteral(".lock"), lockText(QCoreApplication::applicationPid())));
        bool inMemory = false;
        {
            SettingsFile settings(path);
            settings.setValue("Theme/SeedColor", QStringLiteral("#336699"));
            settings.sync();
            // Asked after sync(), so that a change to memory during the save is counted too.
            inMemory = settings.inMemory();
        }
        // A second save through a new object, without an explicit sync: it shows that the first
        // save left no lock behind to block the next.
        SettingsFile(path).setValue("Language/Code", QStringLiteral("ja"));
        const SettingsFile again(path);
        // The parent searches its copy of the output for this text, so the wording and order must
        // match its `result` string.
        std::printf("result: memory=%d warnings=%d values=%s %s %s\n", int(inMemory),
            int(s_warnings.size()), qPrintable(again.value("Theme/ForceTheme").toString()),
            qPrintable(again.value("Theme/SeedColor").toString()),
            qPrintable(again.value("Language/Code").toString()));
        std::fflush(stdout);
    }

    // Replaced for every row. Null between cleanup() and the next init().
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QtMessageHandler m_previous = nullptr;
};

// Needs no display. It still creates the application object, whose file path the tests use to
// start copies of this program.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
