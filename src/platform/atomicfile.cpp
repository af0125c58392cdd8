#include "platform/atomicfile.h"

#include <QSaveFile>

namespace AtomicFile {

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

// The buffer must reach the file before the commit may rename it into place.
bool commitWhole(QSaveFile &file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

bool copy(QIODevice &source, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(ChunkSize);
        // Short of the end, nothing read is a failed read.
        if (chunk.isEmpty() || file.write(chunk) != chunk.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return commitWhole(file);
}

} // namespace AtomicFile
