/*
 * Checks which audit the command line selects, how the program behaves while running one, and what
 * happens to an oversized log at start. The first table calls Startup::auditRequest directly; the
 * audit and log tests after it start the program as a child through UlvanaProcess and judge it by
 * exit code, files and log lines. Both sides meet on disk, so several tests delete old files
 * before a run to be sure that what they find is new.
 */
#include "app/logfile.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "oddfiles.h"
#include "platform/instancelock.h"
#include "ulvanaprocess.h"

#include <QTest>

#include <sys/stat.h>

// Qt Test calls a slot once for each row of the slot that has the same name plus _data.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picksTheAuditFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("audit");
        QTest::addColumn<QString>("path");
        const int none = int(Startup::Audit::None);
        const int contrast = int(Startup::Audit::Contrast);
        const int color = int(Startup::Audit::Color);
        const QString fallback = QStringLiteral("/opt/ulvana/audit-warna.txt");

        QTest::newRow("nothing") << QStringList {"ulvana"} << none << "";
        QTest::newRow("contrast") << QStringList {"ulvana", "--audit-contrast"} << contrast << "";
        QTest::newRow("color, last")
            << QStringList {"ulvana", "--audit-color"} << color << fallback;
        QTest::newRow("color with path")
            << QStringList {"ulvana", "--audit-color", "/tmp/out.txt"} << color << "/tmp/out.txt";
        // An argument that begins with two dashes is read as the next switch, so the path falls
        // back to the default.
        QTest::newRow("color before a switch")
            << QStringList {"ulvana", "--audit-color", "--verbose"} << color << fallback;
        // Contrast wins although it comes second, and the path stays empty although x.txt was
        // given.
        QTest::newRow("both: contrast wins") << QStringList {"ulvana", "--audit-color", "x.txt",
            "--audit-contrast"} << contrast << "";
        QTest::newRow("case-sensitive") << QStringList {"ulvana", "--Audit-Contrast"} << none << "";
        // One dash does not make a switch: the argument is kept as the path.
        QTest::newRow("single dash path")
            << QStringList {"ulvana", "--audit-color", "-out.txt"} << color << "-out.txt";
    }

    void picksTheAuditFromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, audit);
        QFETCH(QString, path);
        const Startup::AuditRequest request
            = Startup::auditRequest(arguments, QStringLiteral("/opt/ulvana"));
        QCOMPARE(int(request.audit), audit);
        QCOMPARE(request.path, path);
    }

    void auditsRunWithoutTouchingTheInstanceChannel_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("notWritten");
        const QString named = QDir::temp().filePath(QStringLiteral("a.txt"));
        const QString fallback
            = QDir(UlvanaProcess::programFolder()).filePath(QStringLiteral("audit-warna.txt"));
        // An empty column switches its check off. This row expects no output and only makes sure
        // the default color file does not appear.
        QTest::newRow("contrast") << QStringList {"--audit-contrast"} << QString() << fallback;
        QTest::newRow("color") << QStringList {"--audit-color", named} << named << fallback;
        QTest::newRow("color, last") << QStringList {"--audit-color"} << fallback << QString();
        QTest::newRow("color before a switch")
            << QStringList {"--audit-color", "--verbose"} << fallback << QString();
        QTest::newRow("both: contrast wins")
            << QStringList {"--audit-color", named, "--audit-contrast"} << QString() << named;
    }

    void auditsRunWithoutTouchingTheInstanceChannel()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, written);
        QFETCH(QString, notWritten);
        const QString key = SingleInstance::instanceKey(UlvanaProcess::programFolder());
        QDir runtime(UlvanaProcess::runtimeFolder());
        // A lock file left by an earlier run would make the check at the end fail, so it goes
        // first.
        QFile::remove(runtime.filePath(SingleInstance::mutexName(key)));
        for (const QString &path : {written, notWritten}) {
            if (!path.isEmpty())
                QFile::remove(path);
        }

        QCOMPARE(UlvanaProcess::run(arguments), 0);
        // Both results are taken before the cleanup and checked after it, because a failing
        // QVERIFY returns at once and would leave the default file behind.
        const bool wrote = written.isEmpty() || QFile::exists(written);
        const bool wroteOther = !notWritten.isEmpty() && QFile::exists(notWritten);
        // The default output lands in the build folder: leave nothing there.
        QFile::remove(
            QDir(UlvanaProcess::programFolder()).filePath(QStringLiteral("audit-warna.txt")));
        QVERIFY(wrote);
        QVERIFY(!wroteOther);
        QVERIFY(!runtime.exists(SingleInstance::mutexName(key)));
        QVERIFY(!runtime.exists(SingleInstance::ipcServerName(key)));
    }

    void auditsRunWhileAnotherInstanceHoldsTheLock()
    {
        const QString key = SingleInstance::instanceKey(UlvanaProcess::programFolder());
        // The lock object lives until the test returns, so the lock is held during the whole child
        // run.
        InstanceLock lock(SingleInstance::mutexName(key));
        QCOMPARE(lock.tryAcquire(), InstanceLock::Result::Acquired);

        QCOMPARE(UlvanaProcess::run({QStringLiteral("--audit-contrast")}), 0);
        for (const QString &line : UlvanaProcess::logLines())
            QVERIFY(!line.contains(QStringLiteral("Instance lain terdeteksi")));
    }

    void colorAuditWritesTheNamedFile()
    {
        const QString path = QDir::temp().filePath(QStringLiteral("colors.txt"));
        QCOMPARE(UlvanaProcess::run({QStringLiteral("--audit-color"), path}), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(file.readAll().count('\n'), 530);
    }

    // Nothing of the toolkit's platform is chosen for them, and no display
    // is there: they still end with 0 and write what they write.
    void auditsRunWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("contrast") << QStringList {"--audit-contrast"};
        QTest::newRow("color") << QStringList {
            "--audit-color", QDir::temp().filePath("nodisplay.txt")};
    }
    void auditsRunWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        QProcess audit;
        audit.setProcessEnvironment(environment);
        // The environment counts only when set before the start, which is why this test prepares
        // its own QProcess.
        UlvanaProcess::start(audit, arguments);
        QVERIFY(audit.waitForFinished(15000));
        QCOMPARE(audit.exitStatus(), QProcess::NormalExit);
        QCOMPARE(audit.exitCode(), 0);
        // Only the color row has a second argument, its output path. The size of a missing file is
        // 0, so this check covers existence too.
        if (arguments.size() > 1)
            QVERIFY(QFileInfo(arguments.at(1)).size() > 0);
    }

    // A FIFO would block the writing open until some reader came.
    void colorAuditRefusesATargetThatIsNoFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("fifo") << QDir::temp().filePath(QStringLiteral("audit.fifo"));
        // Made here, never the machine's own device.
        QTest::newRow("device") << QDir::temp().filePath(QStringLiteral("audit.zero"));
    }
    void colorAuditRefusesATargetThatIsNoFile()
    {
        QFETCH(QString, target);
        // mkfifo fails on an existing path, so a node from an earlier run has to go.
        QFile::remove(target);
        // The suffix in the table decides which node is made. Where a device node cannot be made,
        // usually for lack of privileges, the row is skipped, not failed.
        if (target.endsWith(QLatin1String(".fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (!OddFiles::makeZeroDevice(target))
            QSKIP("device nodes cannot be made here");
        QCOMPARE(UlvanaProcess::run({QStringLiteral("--audit-color"), target}, 10000), 0);
        const QStringList lines = UlvanaProcess::logLines();
        QVERIFY(!lines.isEmpty());
        // Compares the end of the line, so whatever the logger puts in front of the level does not
        // matter.
        QVERIFY2(lines.last().endsWith(
                     QStringLiteral("[DEBUG] AUDIT WARNA GAGAL: tidak bisa menulis ") + target),
            qPrintable(lines.last()));
    }

    // Set aside before the run's first line, so the log stays bounded.
    void largeLogIsSetAsideAtStart()
    {
        const QString log = UlvanaProcess::dataFile(QStringLiteral("debug.log"));
        QVERIFY(QDir().mkpath(UlvanaProcess::dataFolder()));
        QFile::remove(log);
        // The older .1 file gets 5 bytes, so its size tells later whether debug.log has replaced
        // it.
        QVERIFY(writeSized(log + QStringLiteral(".1"), 5));
        QVERIFY(writeSized(log, LogFile::RotateSize + 1));

        QCOMPARE(UlvanaProcess::run({QStringLiteral("--audit-contrast")}), 0);
        QCOMPARE(QFileInfo(log + QStringLiteral(".1")).size(), LogFile::RotateSize + 1);
        const qint64 fresh = QFileInfo(log).size();
        QVERIFY(fresh > 0 && fresh < 1024 * 1024);

        // At the limit it stays and grows.
        QVERIFY(writeSized(log, LogFile::RotateSize));
        QCOMPARE(UlvanaProcess::run({QStringLiteral("--audit-contrast")}), 0);
        QVERIFY(QFileInfo(log).size() > LogFile::RotateSize);
        // Still the size from the first run: a second rotation would have left RotateSize here,
        // one byte less.
        QCOMPARE(QFileInfo(log + QStringLiteral(".1")).size(), LogFile::RotateSize + 1);
    }

    void scrollBarsAreThinWithoutArrows()
    {
        // The literals join into one string without separators, so a changed blank fails too. The
        // handle is transparent until it is hovered or pressed, and a zero height or width takes
        // away the arrow buttons.
        QCOMPARE(Startup::scrollBarStyleSheet(),
            QStringLiteral(
                "QScrollBar:vertical { width: 6px; background: transparent; }"
                "QScrollBar::handle:vertical { background: transparent; border-radius: 3px; }"
                "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed"
                " { background: rgba(128, 128, 128, 0.6); }"
                "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
                "QScrollBar:horizontal { height: 6px; background: transparent; }"
                "QScrollBar::handle:horizontal { background: transparent; border-radius: 3px; }"
                "QScrollBar::handle:horizontal:hover, QScrollBar::handle:horizontal:pressed"
                " { background: rgba(128, 128, 128, 0.6); }"
                "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"
                "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal"
                " { background: none; }"));
    }

private:
    // A sparse file of `size` bytes.
    static bool writeSized(const QString &path, qint64 size)
    {
        // resize extends the file without writing data. A failed open skips it and gives false,
        // which the callers turn into a test failure. The file closes on return, before the child
        // starts.
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
    }
};

// Runs with a QCoreApplication, so the test program itself needs no display. The moc include must
// stay, because a class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
