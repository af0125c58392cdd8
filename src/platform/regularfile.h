#pragma once

#include <QByteArray>
#include <QString>

// Reading a file the user may have replaced by anything: a FIFO would block
// the open for ever and a link to a device would read without end.
namespace RegularFile {

enum class Status {
    Read,
    Missing,
    Unreadable, // not a regular file, larger than allowed, or refused
};

// Reads the whole file into `bytes` only when it is a regular file (after
// links) of at most `maxSize` bytes. Never blocks on a FIFO or device.
Status read(const QString &path, qint64 maxSize, QByteArray &bytes);

// True when nothing exists at `path` or it is a regular file (after links).
bool isRegularOrAbsent(const QString &path);

// A descriptor that appends to the regular file at `path` (after links),
// which is created when nothing is there; -1 otherwise. Never blocks on a
// FIFO nor opens a device. `refused` tells a FIFO, device, folder or link
// to nothing, which stays that way, from a failure that may pass.
int openForAppend(const QString &path, bool *refused = nullptr);

// Reads at most the first `count` bytes into `bytes` only when `path` is a
// regular file (after links). Never blocks on a FIFO nor opens a device.
Status readStart(const QString &path, qint64 count, QByteArray &bytes);

} // namespace RegularFile
