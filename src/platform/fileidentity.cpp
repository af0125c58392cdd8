/*
 * Compares files by what stat() reports after following links; if either path cannot be examined,
 * the answer is false, even for two equal paths.
 */
#include "platform/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace FileIdentity {

bool sameFile(const QString &a, const QString &b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    if (::stat(QFile::encodeName(a).constData(), &first) != 0
        || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace FileIdentity
