/*
 * Tests that one program per folder runs at a time, partly inside this process through
 * InstanceLock and handleWakeUp, and partly by starting the real program as a child. Lock name and
 * server path for the child come from programKey(), so the test can play the first instance itself
 * or talk to the one it started. Tests of a running child prepare the files, start it, wait for
 * its server, send SIGTERM, and then look at the exit code, the log and the files left behind.
 */
#include "app/singleinstance.h"
#include "core/storagemanager.h"
#include "platform/instancelock.h"
#include "theme/theme.h"
#include "oddfiles.h"
#include "ulvanaprocess.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <QElapsedTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Lives across data rows, so a test has to empty it before it starts to capture.
QStringList s_warnings;

// A Qt message handler is a plain function pointer without captures, hence the list at file level.
// Messages other than warnings are dropped while it is installed.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtWarningMsg)
        s_warnings << msg;
}

// Uses the folder of the program under test, not of this test, so that the names built from it
// match those of the child process.
QString programKey()
{
    return SingleInstance::instanceKey(UlvanaProcess::programFolder());
}

// Waits until the running program listens on its wake-up channel.
bool waitForServer(const QString &path)
{
    return QTest::qWaitFor(
        [&] {
            // A fresh socket for each try, closed again on return. The program therefore sees
            // connections that send nothing before the test proper begins.
            QLocalSocket probe;
            probe.connectToServer(path);
            return probe.waitForConnected(100);
        },
        UlvanaProcess::WaitMs);
}

} // namespace

// The slots run one after another in one process. Locks, servers and child processes are local to
// a slot, so that none of them is carried into the next.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two spellings of one folder must share a key, and a longer name must not. The literal values
    // also pin the key itself: a changed hash fails here even if both spellings still agree.
    void keyIgnoresLetterCaseOfTheFolder()
    {
        QCOMPARE(SingleInstance::instanceKey(QStringLiteral("/opt/ulvana")),
            QStringLiteral("374bc236fa87c59b"));
        QCOMPARE(SingleInstance::instanceKey(QStringLiteral("/OPT/Ulvana")),
            QStringLiteral("374bc236fa87c59b"));
        QVERIFY(SingleInstance::instanceKey(QStringLiteral("/opt/ulvana2"))
            != QStringLiteral("374bc236fa87c59b"));
        // The key is the last part of both names, so different folders get different locks and
        // servers.
        QCOMPARE(SingleInstance::mutexName(QStringLiteral("k")),
            QStringLiteral("Ulvana_Quillbox_SingleInstanceMutex_k"));
        QCOMPARE(SingleInstance::ipcServerName(QStringLiteral("k")),
            QStringLiteral("Quillbox_IPC_Server_k"));
    }

    // Both locks live in this process, so the second attempt must fail even without another
    // process. The first has to stay alive until then.
    void lockIsExclusive()
    {
        InstanceLock first(QStringLiteral("lock-test"));
        InstanceLock second(QStringLiteral("lock-test"));
        QCOMPARE(first.tryAcquire(), InstanceLock::Result::Acquired);
        QCOMPARE(second.tryAcquire(), InstanceLock::Result::HeldElsewhere);
    }

    // Only a live holder is another instance: the program starts, listens
    // and leaves the thing in the lock's place alone.
    void lockFileThatCannotBeOpenedIsNoInstance()
    {
        const QString lockPath = QDir(UlvanaProcess::runtimeFolder())
                                     .filePath(SingleInstance::mutexName(programKey()));
        // A folder in the lock file's place makes it impossible to open for writing, whatever the
        // permissions are. The result must differ from HeldElsewhere, or a start would give way to
        // an instance that does not exist.
        QVERIFY(QDir().mkpath(lockPath));
        InstanceLock lock(SingleInstance::mutexName(programKey()));
        QCOMPARE(lock.tryAcquire(), InstanceLock::Result::Unavailable);

        QProcess first;
        UlvanaProcess::start(first);
        QVERIFY(waitForServer(SingleInstance::serverPath(programKey())));
        QCOMPARE(first.state(), QProcess::Running);
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(UlvanaProcess::WaitMs));
        // Termination has to end in an ordinary exit with code 0.
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(QFileInfo(lockPath).isDir());
        // Clears the path for the later tests. It also fails if something was put into the folder,
        // since rmdir removes empty folders only.
        QVERIFY(QDir().rmdir(lockPath));
        const QStringList lines = UlvanaProcess::logLines();
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
            return line.contains(
                QStringLiteral("[WARN] Kunci instance tunggal tidak bisa dibuka:"));
        }));
    }

    void secondStartWakesTheFirstInstance()
    {
        // This process plays the first instance of the real program's folder.
        InstanceLock lock(SingleInstance::mutexName(programKey()));
        // Must come before the child starts, or the child would take the lock and stay as the
        // first instance.
        QCOMPARE(lock.tryAcquire(), InstanceLock::Result::Acquired);
        QLocalServer server;
        QVERIFY(server.listen(SingleInstance::serverPath(programKey())));
        QWidget window;
        QObject::connect(&server, &QLocalServer::newConnection, &window,
            [&] { SingleInstance::handleWakeUp(&server, &window); });

        QProcess second;
        UlvanaProcess::start(second);
        // The waiting macros run this process's event loop, which is what serves the connection. A
        // blocking wait for the child would leave the wake-up unread.
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), UlvanaProcess::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, UlvanaProcess::WaitMs);
        QCOMPARE(second.exitCode(), 0);
    }

    void unknownBytesAreLogged_data()
    {
        QTest::addColumn<QByteArray>("sent");
        // Empty when no warning may be logged.
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("shown");
        QTest::newRow("wake-up") << QByteArray("SHOW") << QString() << true;
        QTest::newRow("three bytes")
            << QByteArray("SHO") << QStringLiteral("IPC: menerima data tak dikenal: \"SHO\"")
            << false;
        // Eight bytes are not taken as two wake-ups: what arrives has to be the message and
        // nothing more.
        QTest::newRow("twice in one burst")
            << QByteArray("SHOWSHOW")
            << QStringLiteral("IPC: menerima data tak dikenal: \"SHOWSHOW\"") << false;
        // A client that connects and stays silent must cause neither a window nor a warning.
        QTest::newRow("nothing") << QByteArray() << QString() << false;
        // Of the 10000 bytes, 64 are to appear in the log, followed by an ellipsis outside the
        // closing quote.
        const QByteArray junk(10000, 'x');
        QTest::newRow("long junk, logged short")
            << junk
            << QStringLiteral("IPC: menerima data tak dikenal: \"%1\"\u2026").arg(QString(64, 'x'))
            << false;
    }

    void unknownBytesAreLogged()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, warning);
        QFETCH(bool, shown);
        QLocalServer server;
        QVERIFY(server.listen(QStringLiteral("wake-test")));
        QLocalSocket client;
        client.connectToServer(QStringLiteral("wake-test"));
        QVERIFY(client.waitForConnected(10000));
        // With nothing written, waitForBytesWritten would return false and fail the row.
        if (!sent.isEmpty()) {
            client.write(sent);
            QVERIFY(client.waitForBytesWritten(10000));
        }
        // No slot is connected to the server here, so the connection must be pending before
        // handleWakeUp is called directly.
        QVERIFY(server.waitForNewConnection(10000));

        QWidget window;
        s_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        SingleInstance::handleWakeUp(&server, &window);
        // The connection is served, and its socket dropped, once its bytes are
        // in or its half second of reading has run out.
        QTRY_VERIFY_WITH_TIMEOUT(server.findChildren<QLocalSocket *>().isEmpty(), 10000);
        qInstallMessageHandler(previous);

        QCOMPARE(window.isVisible(), shown);
        // Joined so that a second warning fails as well: two entries would show up as "a|b". An
        // empty list gives the empty text of the rows without a warning.
        QCOMPARE(s_warnings.join("|"), warning);
    }

    // Connections that send nothing are waited for side by side, never one
    // after another on the interface thread.
    void idleConnectionsDoNotDelayAWakeUp()
    {
        QLocalServer server;
        QVERIFY(server.listen(QStringLiteral("idle-test")));
        QWidget window;
        QObject::connect(&server, &QLocalServer::newConnection, &window,
            [&] { SingleInstance::handleWakeUp(&server, &window); });
        // Holds the connections open until the test ends. The pointers are needed because a
        // QLocalSocket can be neither copied nor moved.
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 40; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(QStringLiteral("idle-test"));
            QVERIFY(idle.back()->waitForConnected(10000));
        }
        // Gives the event loop time to take in the idle connections before the real one arrives.
        QTest::qWait(50);

        QElapsedTimer clock;
        clock.start();
        QLocalSocket real;
        real.connectToServer(QStringLiteral("idle-test"));
        QVERIFY(real.waitForConnected(10000));
        real.write(SingleInstance::WakeUpMessage, 4);
        QVERIFY(real.waitForBytesWritten(10000));
        // Far below the 20 s that forty idle connections cost one after another.
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
        // The clock also covers connecting and writing, which the limit of the wait above does
        // not.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    // Start-up must not wait on the data file: a FIFO would block the open
    // for ever and leave a dead first instance that every later start wakes.
    void startsWhenTheDataFileIsNoFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("fifo") << true;
        QTest::newRow("link to a device") << false;
    }
    void startsWhenTheDataFileIsNoFile()
    {
        QFETCH(bool, fifo);
        QVERIFY(QDir().mkpath(UlvanaProcess::dataFolder()));
        const QString path = UlvanaProcess::dataFile(QStringLiteral("data.json"));
        const QString device = QDir::temp().filePath(QStringLiteral("zero"));
        // Leftovers of an earlier row or test would make mkfifo or the link fail, and old log
        // lines would mix with those checked at the end.
        QFile::remove(path);
        QFile::remove(device);
        QFile::remove(UlvanaProcess::dataFile(QStringLiteral("debug.log")));
        if (fifo) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // Made here: a fault that replaced the link's target must not
            // replace the machine's own device.
            if (!OddFiles::makeZeroDevice(device))
                QSKIP("device nodes cannot be made here");
            // The new link is at path and points to the device.
            QVERIFY(QFile::link(device, path));
        }

        QProcess first;
        UlvanaProcess::start(first);
        QVERIFY(waitForServer(SingleInstance::serverPath(programKey())));
        // A second start that exits with 0 while the first still runs shows that the first has
        // come past its data file and is serving.
        QCOMPARE(UlvanaProcess::run({}), 0);
        QCOMPARE(first.state(), QProcess::Running);
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(UlvanaProcess::WaitMs));
        QCOMPARE(first.exitCode(), 0);
        const QFileInfo info(path);
        QCOMPARE(info.isSymLink(), !fifo);
        // isFile() follows links, so in the link row it speaks of the device. A program that had
        // saved over the path would have left a regular file.
        QVERIFY(info.exists() && !info.isFile());
        if (!fifo)
            QCOMPARE(OddFiles::describe(device), QStringLiteral("device 1:5"));
        // The probes of waitForServer connect without sending, and they must leave no warning
        // either.
        for (const QString &line : UlvanaProcess::logLines())
            QVERIFY2(!line.contains(QStringLiteral("[WARN] IPC:"))
                    && !line.contains(QStringLiteral("[WARN] Instance lain")),
                qPrintable(line));
        QFile::remove(path);
        QFile::remove(device);
    }

    // Neither blocks the start nor is replaced: the event loop runs (it
    // serves the termination), and the odd file is as it was.
    void startsBesideOddSettingsOrLog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fifo");
        QTest::newRow("settings.ini, fifo") << "settings.ini" << true;
        QTest::newRow("settings.ini, link to a device") << "settings.ini" << false;
        QTest::newRow("debug.log, fifo") << "debug.log" << true;
        QTest::newRow("debug.log, link to a device") << "debug.log" << false;
    }
    void startsBesideOddSettingsOrLog()
    {
        QFETCH(QString, name);
        QFETCH(bool, fifo);
        QVERIFY(QDir().mkpath(UlvanaProcess::dataFolder()));
        const QString path = UlvanaProcess::dataFile(name);
        const QString device = QDir::temp().filePath(QStringLiteral("null"));
        // The backup names go too, since a file left from an earlier test would be mistaken for
        // one made here.
        for (const char *file : {"settings.ini", "settings.ini.bak", "debug.log", "debug.log.1"})
            QFile::remove(UlvanaProcess::dataFile(QString::fromLatin1(file)));
        QFile::remove(device);
        // A failed check returns from the slot at once. The guard still removes the odd file,
        // which would otherwise meet the tests that follow.
        const auto removeOddFiles = qScopeGuard([&] {
            QFile::remove(path);
            QFile::remove(device);
        });
        if (fifo) {
            QVERIFY(OddFiles::makeFifo(path));
        } else {
            if (!OddFiles::makeNullDevice(device))
                QSKIP("device nodes cannot be made here");
            QVERIFY(QFile::link(device, path));
        }
        // Taken before the start, so that the comparison at the end shows whether the path was
        // replaced.
        const QString before = OddFiles::describe(path);

        QProcess first;
        UlvanaProcess::start(first);
        QVERIFY(waitForServer(SingleInstance::serverPath(programKey())));
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(UlvanaProcess::WaitMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);

        QCOMPARE(OddFiles::describe(path), before);
        if (!fifo)
            QCOMPARE(OddFiles::describe(device), QStringLiteral("device 1:3"));
        // A backup beside it would mean that the program had treated the odd file as one of its
        // own.
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
        // The settings path is to be named in exactly one log line. In the other rows the log
        // itself is the odd file, so there is none to read.
        if (name == QLatin1String("settings.ini")) {
            const QStringList lines = UlvanaProcess::logLines();
            QCOMPARE(lines.filter(path).size(), 1);
        }
    }

    void heldLockWithoutServerGivesUp()
    {
        // The lock is held but nobody listens, as with an instance that hangs. The child must
        // neither start up nor wait for ever.
        InstanceLock lock(SingleInstance::mutexName(programKey()));
        QCOMPARE(lock.tryAcquire(), InstanceLock::Result::Acquired);

        QCOMPARE(UlvanaProcess::run({}), 0);
        const QStringList lines = UlvanaProcess::logLines();
        QVERIFY(!lines.isEmpty());
        // Comparing the end leaves room for whatever the log puts before the level. Being the last
        // line, it also shows that nothing was logged after giving up.
        QVERIFY2(lines.last().endsWith(QStringLiteral(
                     "[WARN] Instance lain terdeteksi (Mutex) tapi gagal terhubung ke IPC "
                     "server-nya.")),
            qPrintable(lines.last()));
    }

    void secondStartExitsAndTerminationStoresTheSection()
    {
        QDir().mkpath(UlvanaProcess::dataFolder());
        LauncherData data;
        data.categories = {QStringLiteral("Work"), QStringLiteral("Play")};
        data.defaultCategory = QStringLiteral("Work");
        StorageManager::saveData(UlvanaProcess::dataFile(QStringLiteral("data.json")), data);
        const QString settingsPath = UlvanaProcess::dataFile(QStringLiteral("settings.ini"));
        // Without an old file, the section read at the end can only come from this run.
        QFile::remove(settingsPath);
        QFile::remove(UlvanaProcess::dataFile(QStringLiteral("debug.log")));
        // What a crashed instance leaves behind must not keep the next one
        // from listening.
        QFile stale(SingleInstance::serverPath(programKey()));
        // A plain file where the socket belongs: the program has to clear it away before it can
        // listen there.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        QProcess first;
        UlvanaProcess::start(first);
        QVERIFY(waitForServer(SingleInstance::serverPath(programKey())));

        QCOMPARE(UlvanaProcess::run({}), 0);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(UlvanaProcess::WaitMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        // The second reached the first's server, and the first read "SHOW".
        for (const QString &line : UlvanaProcess::logLines()) {
            QVERIFY2(!line.contains(QStringLiteral("[WARN] Instance lain terdeteksi"))
                    && !line.contains(QStringLiteral("[WARN] Gagal mengirim"))
                    && !line.contains(QStringLiteral("[WARN] IPC:")),
                qPrintable(line));
        }
        // The termination took the tray's exit road, which stores the section.
        QCOMPARE(QSettings(settingsPath, QSettings::IniFormat).value("lastCategory").toString(),
            QStringLiteral("Work"));
    }
};

// The macro creates the application object that the QWidget windows need. The class is declared in
// a source file, so its moc output is included after it.
QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
