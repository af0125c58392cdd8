/*
 * Answers file searches with empty values and zero counts; only turning an entry into a launcher
 * element does real work.
 */
#include "quicksearch/fileindex.h"

#include "platform/pathpolicy.h"

// Placeholder until the home folder is scanned: never ready, no results.
void FileIndex::build()
{
}

bool FileIndex::isReady()
{
    return false;
}

void FileIndex::setOnReady(std::function<void()>)
{
}

QList<FileIndex::Entry> FileIndex::search(const QString &, int, Kind)
{
    return {};
}

QIcon FileIndex::iconFor(const Entry &)
{
    return {};
}

LauncherElement FileIndex::asElement(const Entry &entry)
{
    LauncherElement element;
    // Without a separator lastIndexOf gives -1, so mid(0) keeps the whole path as the name.
    element.name = entry.path.mid(entry.path.lastIndexOf(PathPolicy::Separator) + 1);
    element.shortcutType = QStringLiteral("File");
    element.value = entry.path;
    return element;
}

QList<qint64> FileIndex::countUnder(const QStringList &folders)
{
    return QList<qint64>(folders.size(), 0);
}
