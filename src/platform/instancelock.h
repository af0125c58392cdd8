#pragma once

#include <QString>

// A lock that only one process of this user can hold per name: the
// counterpart of a named mutex. It is held until the object is destroyed or
// the process ends.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &name);
    ~InstanceLock();

    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock. A lock file that cannot be
    // created or locked counts as held by another instance.
    bool tryAcquire();

private:
    QString m_path;
    int m_fd = -1;
};
