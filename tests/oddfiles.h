#pragma once

// Files that are not regular files, made inside the test's own home. A
// device node is made here too, never borrowed from /dev: code that wrongly
// replaced it would otherwise replace the machine's own device.

#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace OddFiles {

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A character device like /dev/null (reads end at once, writes vanish).
// False where the test may not make device nodes.
inline bool makeNullDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// One like /dev/zero, whose reads never end.
inline bool makeZeroDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
}

// One like the kernel's full device: it opens, and every write fails with
// "no space left", as on a full disk.
inline bool makeFullDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) == 0;
}

// What is at `path` itself (a link is not followed): type, device number
// and link target, to see that nothing replaced it.
inline QString describe(const QString &path)
{
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t size = ::readlink(name.constData(), target, sizeof target);
        return QStringLiteral("link to ")
            + QFile::decodeName(QByteArray(target, size > 0 ? int(size) : 0));
    }
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(info.st_mode))
        return QStringLiteral("device %1:%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("file of %1 bytes").arg(info.st_size);
}

// Notices whenever someone opens a FIFO for reading, and lets that reader
// go at once with an end of file, so a faulty read shows up as a failed
// check instead of a test that hangs.
class FifoWatch
{
public:
    explicit FifoWatch(const QString &path)
        : m_name(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Succeeds only while a reader has it open.
                const int fd = ::open(m_name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_read = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    bool wasRead() const { return m_read; }

private:
    QByteArray m_name;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_read {false};
    std::thread m_thread;
};

} // namespace OddFiles
