#pragma once

#include <QString>

// Setting a user's file aside instead of replacing it: whatever it held may
// be the only copy of their data.
namespace BackupFile {

// `filePath` + ".bak".
QString backupPath(const QString &filePath);

// Renames the file to backupPath() and logs why. An older backup is kept
// under the lowest free numbered name (".bak.1", ".bak.2", ...).
bool moveAside(const QString &filePath, const QString &reason);

// The same, for a caller that says why in its own words: only a failure is
// logged.
bool moveAsideQuietly(const QString &filePath);

} // namespace BackupFile
