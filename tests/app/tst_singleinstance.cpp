#include "platform/instancelock.h"
#include "app/singleinstance.h"
#include "core/storagemanager.h"
#include "theme/theme.h"
#include "ulvanaprocess.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <csignal>

namespace {

QStringList s_warnings;

void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtWarningMsg)
        s_warnings << msg;
}

QString programKey()
{
    return SingleInstance::instanceKey(UlvanaProcess::programFolder());
}

// Waits until the running program listens on its wake-up channel.
bool waitForServer(const QString &path)
{
    return QTest::qWaitFor([&] {
        QLocalSocket probe;
        probe.connectToServer(path);
        return probe.waitForConnected(100);
    }, 10000);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyIgnoresLetterCaseOfTheFolder()
    {
        QCOMPARE(SingleInstance::instanceKey(QStringLiteral("/opt/ulvana")),
                 QStringLiteral("374bc236fa87c59b"));
        QCOMPARE(SingleInstance::instanceKey(QStringLiteral("/OPT/Ulvana")),
                 QStringLiteral("374bc236fa87c59b"));
        QVERIFY(SingleInstance::instanceKey(QStringLiteral("/opt/ulvana2"))
                != QStringLiteral("374bc236fa87c59b"));
        QCOMPARE(SingleInstance::mutexName(QStringLiteral("k")),
                 QStringLiteral("Ulvana_Quillbox_SingleInstanceMutex_k"));
        QCOMPARE(SingleInstance::ipcServerName(QStringLiteral("k")),
                 QStringLiteral("Quillbox_IPC_Server_k"));
    }

    void lockIsExclusive()
    {
        InstanceLock first(QStringLiteral("lock-test"));
        InstanceLock second(QStringLiteral("lock-test"));
        QVERIFY(first.tryAcquire());
        QVERIFY(!second.tryAcquire());
    }

    void secondStartWakesTheFirstInstance()
    {
        // This process plays the first instance of the real program's folder.
        InstanceLock lock(SingleInstance::mutexName(programKey()));
        QVERIFY(lock.tryAcquire());
        QLocalServer server;
        QVERIFY(server.listen(SingleInstance::serverPath(programKey())));
        QWidget window;
        QObject::connect(&server, &QLocalServer::newConnection, &window,
                         [&] { SingleInstance::handleWakeUp(&server, &window); });

        QProcess second;
        UlvanaProcess::start(second);
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
        QCOMPARE(second.exitCode(), 0);
    }

    void unknownBytesAreLogged_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("shown");
        QTest::newRow("wake-up") << QByteArray("SHOW") << QString() << true;
        QTest::newRow("three bytes") << QByteArray("SHO")
                                     << QStringLiteral("IPC: menerima data tak dikenal: \"SHO\"")
                                     << false;
        QTest::newRow("twice in one burst")
            << QByteArray("SHOWSHOW")
            << QStringLiteral("IPC: menerima data tak dikenal: \"SHOWSHOW\"") << false;
        QTest::newRow("nothing") << QByteArray() << QString() << false;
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
        QVERIFY(client.waitForConnected(1000));
        if (!sent.isEmpty()) {
            client.write(sent);
            QVERIFY(client.waitForBytesWritten(1000));
        }
        QVERIFY(server.waitForNewConnection(1000));

        QWidget window;
        s_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        SingleInstance::handleWakeUp(&server, &window);
        qInstallMessageHandler(previous);

        QCOMPARE(window.isVisible(), shown);
        QCOMPARE(s_warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    void heldLockWithoutServerGivesUp()
    {
        InstanceLock lock(SingleInstance::mutexName(programKey()));
        QVERIFY(lock.tryAcquire());

        QCOMPARE(UlvanaProcess::run({}), 0);
        const QStringList lines = UlvanaProcess::logLines();
        QVERIFY(!lines.isEmpty());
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
        QFile::remove(settingsPath);
        QFile::remove(UlvanaProcess::dataFile(QStringLiteral("debug.log")));
        // What a crashed instance leaves behind must not keep the next one
        // from listening.
        QFile stale(SingleInstance::serverPath(programKey()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        QProcess first;
        UlvanaProcess::start(first);
        QVERIFY(waitForServer(SingleInstance::serverPath(programKey())));

        QCOMPARE(UlvanaProcess::run({}), 0);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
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

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
