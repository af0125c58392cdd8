#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Points the home, data, settings, runtime and system data folders into
// `dir`, so a benchmark reads and writes nothing of the real user's and
// finds no installed applications but its own. Call before the application
// object is made.
inline void useThrowAwayHome(const QTemporaryDir &dir)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DISPLAY");
    qputenv("HOME", QFile::encodeName(dir.filePath("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("home/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home/.config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("home/.cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("runtime")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath("system")));
    QDir().mkpath(dir.filePath("runtime"));
    QFile::setPermissions(
        dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
