#pragma once

// Runs the real program in the test's own home (the environment that
// run-test.sh prepared) and reads the files it leaves there.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace UlvanaProcess {

// How long a start or an end of the program may take before a test gives
// up: many seconds on a busy machine, so only a program that is stuck fails.
constexpr int WaitMs = 60000;

inline QString dataFolder()
{
    return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Ulvana/Ulvana"));
}

inline QString dataFile(const QString &name)
{
    return QDir(dataFolder()).filePath(name);
}

inline QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

inline QString programFolder()
{
    return QFileInfo(QStringLiteral(ULVANA_EXECUTABLE)).absolutePath();
}

inline QStringList logLines()
{
    QFile file(dataFile(QStringLiteral("debug.log")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline void start(QProcess &process, const QStringList &arguments = {})
{
    process.setProgram(QStringLiteral(ULVANA_EXECUTABLE));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
}

// Runs the program to its end; returns its exit code, or -1 when it did not
// end normally within `timeoutMs`.
inline int run(const QStringList &arguments, int timeoutMs = WaitMs)
{
    QProcess process;
    start(process, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace UlvanaProcess
