#pragma once

#include <QJsonDocument>
#include <QString>

// The quick search's small JSON files (statistics, folder list): read once,
// then replaced whole on every change. A file that exists but cannot be read
// is never written over in that run, and one that holds something else than
// the expected document is moved aside first, so no user data is lost.
class StateFile
{
public:
    enum class Shape { Object, Array };

    struct Contents
    {
        QJsonDocument document; // null unless the file held the expected shape
        bool writable = true; // false: leave the file alone for this run
    };

    // Larger files are not ours; reading them would only cost memory.
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

    static Contents read(const QString &path, Shape shape);
    // Atomic replace; false, with the previous file kept, when it failed.
    static bool write(const QString &path, const QJsonDocument &document);

    // `path` becomes `path`.bak; an earlier backup is kept as .bak.1, .bak.2,
    // ... under the lowest free number instead of being replaced.
    static bool moveAside(const QString &path);
    static QString backupPath(const QString &path);
};
