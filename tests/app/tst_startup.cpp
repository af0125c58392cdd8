#include "platform/instancelock.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "ulvanaprocess.h"

#include <QTest>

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

        QTest::newRow("nothing") << QStringList{"ulvana"} << none << "";
        QTest::newRow("contrast") << QStringList{"ulvana", "--audit-contrast"} << contrast << "";
        QTest::newRow("color, last") << QStringList{"ulvana", "--audit-color"} << color << fallback;
        QTest::newRow("color with path")
            << QStringList{"ulvana", "--audit-color", "/tmp/out.txt"} << color << "/tmp/out.txt";
        QTest::newRow("color before a switch")
            << QStringList{"ulvana", "--audit-color", "--verbose"} << color << fallback;
        QTest::newRow("both: contrast wins")
            << QStringList{"ulvana", "--audit-color", "x.txt", "--audit-contrast"} << contrast << "";
        QTest::newRow("case-sensitive") << QStringList{"ulvana", "--Audit-Contrast"} << none << "";
        QTest::newRow("single dash path")
            << QStringList{"ulvana", "--audit-color", "-out.txt"} << color << "-out.txt";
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
        QTest::newRow("contrast") << QStringList{"--audit-contrast"} << QString() << fallback;
        QTest::newRow("color") << QStringList{"--audit-color", named} << named << fallback;
        QTest::newRow("color, last") << QStringList{"--audit-color"} << fallback << QString();
        QTest::newRow("color before a switch")
            << QStringList{"--audit-color", "--verbose"} << fallback << QString();
        QTest::newRow("both: contrast wins")
            << QStringList{"--audit-color", named, "--audit-contrast"} << QString() << named;
    }

    void auditsRunWithoutTouchingTheInstanceChannel()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, written);
        QFETCH(QString, notWritten);
        const QString key = SingleInstance::instanceKey(UlvanaProcess::programFolder());
        QDir runtime(UlvanaProcess::runtimeFolder());
        QFile::remove(runtime.filePath(SingleInstance::mutexName(key)));
        for (const QString &path : {written, notWritten}) {
            if (!path.isEmpty())
                QFile::remove(path);
        }

        QCOMPARE(UlvanaProcess::run(arguments), 0);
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
        InstanceLock lock(SingleInstance::mutexName(key));
        QVERIFY(lock.tryAcquire());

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

    void scrollBarsAreThinWithoutArrows()
    {
        const QString sheet = Startup::scrollBarStyleSheet();
        QVERIFY(sheet.startsWith(
            QStringLiteral("QScrollBar:vertical { width: 6px; background: transparent; }")));
        QVERIFY(sheet.contains(QStringLiteral(
            "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }")));
        QCOMPARE(sheet.count(QStringLiteral("rgba(128, 128, 128, 0.6)")), 2);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
