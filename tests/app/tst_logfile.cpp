/*
 * Checks the log file's line format, its levels, and that lines survive a fatal end and later
 * runs. Messages are passed straight to the handler or produced by child processes, and the result
 * is read back through UlvanaProcess::logLines. The fatal test starts this same test program
 * again, because a fatal message ends the process that issues it.
 */
#include "app/logfile.h"
#include "ulvanaprocess.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

class TestLogFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt derives the standard application folders from these names, so they are set before the
        // first test runs.
        QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
        QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    }

    void writesOneLinePerMessage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("level");
        QTest::newRow("debug") << int(QtDebugMsg) << "DEBUG";
        QTest::newRow("info") << int(QtInfoMsg) << "INFO";
        QTest::newRow("warning") << int(QtWarningMsg) << "WARN";
        QTest::newRow("critical") << int(QtCriticalMsg) << "CRITICAL";
        // A type outside Qt's enumeration must still produce a line, at the DEBUG level.
        QTest::newRow("unknown") << 42 << "DEBUG";
    }

    void writesOneLinePerMessage()
    {
        QFETCH(int, type);
        QFETCH(QString, level);
        // The accented and Japanese characters check that text comes back from the file unchanged.
        const QString text = QStringLiteral("pesan %1 é 日本").arg(level);
        fileMessageHandler(QtMsgType(type), QMessageLogContext(), text);

        const QStringList lines = UlvanaProcess::logLines();
        QVERIFY(!lines.isEmpty());
        // The pattern is anchored at both ends and captures level and text, so stray characters
        // before the date fail the match.
        const QRegularExpression form(QStringLiteral(
            R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[([A-Z]+)\] (.*)$)"));
        const QRegularExpressionMatch match = form.match(lines.last());
        QVERIFY2(match.hasMatch(), qPrintable(lines.last()));
        QCOMPARE(match.captured(1), level);
        QCOMPARE(match.captured(2), text);
    }

    void formatsFatalMessagesWithTheirLevel()
    {
        // A fixed time with one-digit parts exposes missing zero padding: 89 ms must be written as
        // 089.
        const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        QCOMPARE(LogFile::formatLine(QtFatalMsg, QStringLiteral("x"), stamp),
                 QStringLiteral("2026-03-04 05:06:07.089 [FATAL] x"));
    }

    void writesTheFatalLineBeforeEnding()
    {
        // This branch runs only in the child, marked by the environment variable. qFatal aborts
        // there, so everything below runs in the parent alone.
        if (qEnvironmentVariableIsSet("ULVANA_FATAL_CHILD")) {
            qInstallMessageHandler(fileMessageHandler);
            qFatal("pesan terakhir");
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ULVANA_FATAL_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Naming the test function keeps the child from running the others. Without
        // -nocrashhandler, the test framework would handle the abort itself.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-nocrashhandler"),
                     QStringLiteral("writesTheFatalLineBeforeEnding")});
        QVERIFY(child.waitForFinished(10000));
        // CrashExit proves that the child really died from the abort, so the line was written
        // before that and not during an orderly exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QStringList lines = UlvanaProcess::logLines();
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().endsWith(QStringLiteral(" [FATAL] pesan terakhir")),
                 qPrintable(lines.last()));
    }

    void appendsAcrossRuns()
    {
        const QString path = UlvanaProcess::dataFile(QStringLiteral("debug.log"));
        QFile::remove(path);
        QDir().mkpath(UlvanaProcess::dataFolder());
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // This line stands for an older log; it must still come first after both runs.
        earlier.write("earlier line\n");
        earlier.close();

        QCOMPARE(UlvanaProcess::run({QStringLiteral("--audit-contrast")}), 0);
        const int afterFirst = UlvanaProcess::logLines().size();
        QCOMPARE(UlvanaProcess::run({QStringLiteral("--audit-contrast")}), 0);
        const QStringList lines = UlvanaProcess::logLines();

        QCOMPARE(lines.first(), QStringLiteral("earlier line"));
        QVERIFY(afterFirst > 1);
        // Both runs must add the same number of lines. If the first adds 3, afterFirst is 4 and
        // the total must be 1 + 2 * 3 = 7.
        QCOMPARE(lines.size(), 1 + 2 * (afterFirst - 1));
    }
};

// No widgets are used, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
