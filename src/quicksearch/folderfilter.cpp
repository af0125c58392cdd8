#include "quicksearch/folderfilter.h"

#include "platform/pathpolicy.h"

// Placeholder until the stored folder list exists: no limit.
QStringList FolderFilter::folders()
{
    return {};
}

void FolderFilter::setFolders(const QStringList &) { }

bool FolderFilter::accepts(const QString &)
{
    return true;
}

bool FolderFilter::isUnder(const QString &path, const QString &root)
{
    return PathPolicy::isUnder(path, root);
}
