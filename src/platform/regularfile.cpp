#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// Opens `name` for reading only when it is a regular file (after links).
// Checked before the open too, since some devices act on a mere open; the
// open does not block, so a FIFO put there meanwhile is refused, not waited on.
int openRegular(const QByteArray &name, struct stat &info, Status &status)
{
    status = Status::Unreadable;
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT)
            status = Status::Missing;
        return -1;
    }
    if (!S_ISREG(info.st_mode))
        return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            status = Status::Missing;
        return -1;
    }
    // Whatever was put there after the first look is refused as well.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until `size` bytes are in or the file ends; -1 when a read fails.
qsizetype readInto(int fd, char *data, qsizetype size)
{
    qsizetype total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd, data + total, size_t(size - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

} // namespace

Status read(const QString &path, qint64 maxSize, QByteArray &bytes)
{
    bytes.clear();
    struct stat info;
    Status status;
    const int fd = openRegular(QFile::encodeName(path), info, status);
    if (fd < 0)
        return status;
    if (info.st_size > maxSize) {
        ::close(fd);
        return Status::Unreadable;
    }
    // A file that grows while it is read still stops one byte past the limit.
    QByteArray buffer(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        if (total == buffer.size()) {
            if (total > maxSize)
                break;
            buffer.resize(qMin<qint64>(maxSize + 1, qint64(total) * 2 + 4096));
        }
        const qsizetype got = readInto(fd, buffer.data() + total, buffer.size() - total);
        if (got < 0) {
            ::close(fd);
            return Status::Unreadable;
        }
        total += got;
        if (total < buffer.size())
            break; // the end came first
    }
    ::close(fd);
    if (total > maxSize)
        return Status::Unreadable;
    buffer.truncate(total);
    bytes = std::move(buffer);
    return Status::Read;
}

bool isRegularOrAbsent(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

int openForAppend(const QString &path, bool *refused)
{
    if (refused)
        *refused = false;
    const QByteArray name = QFile::encodeName(path);
    const auto refuse = [refused] {
        if (refused)
            *refused = true;
        return -1;
    };
    struct stat info;
    if (::stat(name.constData(), &info) == 0) {
        // Some devices act on a mere open.
        if (!S_ISREG(info.st_mode))
            return refuse();
    } else if (errno == ENOENT && ::lstat(name.constData(), &info) == 0) {
        return refuse(); // a link to nothing: creating its target is not ours to do
    }
    const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(name.constData(), flags);
    // Exclusive, so a link put there meanwhile is not followed.
    if (fd < 0 && errno == ENOENT)
        fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(name.constData(), flags);
    if (fd < 0)
        return errno == ENXIO ? refuse() : -1; // ENXIO: a FIFO without a reader
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Status readStart(const QString &path, qint64 count, QByteArray &bytes)
{
    bytes.clear();
    struct stat info;
    Status status;
    const int fd = openRegular(QFile::encodeName(path), info, status);
    if (fd < 0)
        return status;
    QByteArray buffer(qsizetype(qMax<qint64>(count, 0)), Qt::Uninitialized);
    const qsizetype got = readInto(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (got < 0)
        return Status::Unreadable;
    buffer.truncate(got);
    bytes = std::move(buffer);
    return Status::Read;
}

} // namespace RegularFile
