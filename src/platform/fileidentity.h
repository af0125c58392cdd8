#pragma once

#include <QString>

// Whether two paths reach one and the same file on disk.
namespace FileIdentity {

// True when both paths exist and name the same file: the same device and
// inode, whatever links or spellings lead there.
bool sameFile(const QString &a, const QString &b);

} // namespace FileIdentity
