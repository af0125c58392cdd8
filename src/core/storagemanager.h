#pragma once

#include "core/launcherdata.h"

#include <QString>

// Reads and writes the launcher data file data.json. Stateless.
class StorageManager
{
public:
    // How a read went. Everything but Loaded leaves the defaults.
    enum class ReadResult {
        Loaded,
        Missing,
        Unreadable, // exists but cannot be opened
        Blank,
        NotObject, // non-blank, but no JSON object
        NoLauncherData, // an object not in the shape of launcher data, or with nothing to show
    };

    // The folder of the program's files, created when missing.
    static QString appDataDir();

    // Reads the data file; a non-blank file without a JSON object is moved
    // aside to backupPath(). Never fails: the defaults stand in. Only a
    // regular file of at most fileSizeLimit() bytes is read; anything else is
    // Unreadable.
    static LauncherData loadData(const QString &filePath, ReadResult *result = nullptr);

    // The same reading without touching the file, for files that are not
    // ours to move, such as one chosen for import.
    static ReadResult readData(const QString &filePath, LauncherData &data);
    // The same reading of bytes already in memory (Missing never comes back).
    static ReadResult readBytes(const QByteArray &bytes, LauncherData &data);

    // Replaces the file atomically; a failed or short write leaves the
    // previous file and returns false, and so does data that would not be
    // read back because its file would pass fileSizeLimit().
    static bool saveData(const QString &filePath, const LauncherData &data);

    // Renames the file to backupPath() and logs why. An older backup is
    // kept under the lowest free numbered name (".bak.1", ".bak.2", ...).
    static bool moveAside(const QString &filePath, const QString &reason);
    static QString backupPath(const QString &filePath);

    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;
    // The largest file read or written, MaxFileSize unless a test lowers it.
    static qint64 fileSizeLimit();
    static void setFileSizeLimit(qint64 bytes);

    static inline const QString DefaultCategory = QStringLiteral("Default");
    static inline const QString DefaultGroup = QStringLiteral("General");

private:
    static qint64 s_fileSizeLimit;
};
