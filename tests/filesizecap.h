#pragma once

#include <csignal>

#include <sys/resource.h>

// Cuts every write of this process to a regular file short at `bytes`, the
// way a full disk does, for as long as it lives: with SIGXFSZ ignored, a
// write past the cap returns what fitted, or fails. Works for root too.
// Nothing may be logged to a file while it is held.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_valid = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit capped = m_old;
        capped.rlim_cur = bytes;
        m_valid = m_valid && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

    bool isValid() const { return m_valid; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_valid = false;
};
