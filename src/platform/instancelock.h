#pragma once

#include <QString>

// A lock that only one process of this user can hold per name: the
// counterpart of a named mutex. It is held until the object is destroyed or
// the process ends.
class InstanceLock
{
public:
    enum class Result {
        Acquired,
        HeldElsewhere, // a live process holds it: another instance runs
        Unavailable, // the lock file cannot be opened or locked at all
    };

    explicit InstanceLock(const QString &name);
    ~InstanceLock();

    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Only a lock refused because another process holds it means another
    // instance; a folder or a foreign file in the lock's place does not.
    Result tryAcquire();
    QString path() const { return m_path; }
    // Why the last attempt was Unavailable, for the log.
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};
