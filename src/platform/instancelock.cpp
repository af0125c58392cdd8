/*
 * Holds a per-name lock as an flock() on a file whose path comes from UserRuntimeFolder.
 * tryAcquire() never waits for another holder, and on success keeps the descriptor in `m_fd`;
 * closing it in the destructor gives the lock up, while the file stays.
 */
#include "platform/instancelock.h"

#include "platform/userruntimefolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &name)
    : m_path(UserRuntimeFolder::filePath(name))
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Result InstanceLock::tryAcquire()
{
    // A second open would count as a separate holder and be refused by our own lock.
    if (m_fd >= 0)
        return Result::Acquired;
    const QByteArray path = QFile::encodeName(m_path);
    // O_NONBLOCK: a FIFO put in the lock's place must not stall the start.
    const int fd
        = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Unavailable;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = QString::fromLocal8Bit(std::strerror(error));
        return Result::Unavailable;
    }
    m_fd = fd;
    return Result::Acquired;
}
