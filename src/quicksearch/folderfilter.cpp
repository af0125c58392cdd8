/*
 * Keeps one process-wide list of folder paths, filled from a JSON array on first use and written
 * back on each change. Reading, replacing and testing against the list all go through load()
 * first, which works once until setDataFolder() resets the state. save() follows the writable flag
 * that the read reported.
 */
#include "quicksearch/folderfilter.h"

#include "platform/appdatafolder.h"
#include "platform/pathpolicy.h"
#include "quicksearch/statefile.h"

#include <QDebug>
#include <QDir>
#include <QJsonArray>

#include <algorithm>

namespace {

const QString FileName = QStringLiteral("folderfilter.json");

} // namespace

QStringList &FolderFilter::list()
{
    static QStringList folders;
    return folders;
}

QString FolderFilter::filePath()
{
    return s_dataFolder.isEmpty() ? AppDataFolder::filePath(FileName)
                                  : QDir(s_dataFolder).filePath(FileName);
}

void FolderFilter::load()
{
    if (s_loaded)
        return;
    // Set before the read, so a file that holds no array is not tried again on every call; the
    // list then stays empty.
    s_loaded = true;

    const StateFile::Contents contents = StateFile::read(filePath(), StateFile::Shape::Array);
    s_writable = contents.writable;
    if (!contents.document.isArray())
        return;
    QStringList folders;
    qsizetype leftOut = 0;
    // A value that is not a string turns into an empty one and is skipped uncounted. With 1003
    // usable paths, 1000 are kept, leftOut is 3 and the warning names 1003.
    for (const QJsonValue &value : contents.document.array()) {
        const QString folder = value.toString();
        if (folder.isEmpty())
            continue;
        if (folders.size() < MaxFolders)
            folders.append(folder);
        else
            ++leftOut;
    }
    if (leftOut > 0) {
        qWarning().noquote() << "Berkas" << filePath() << "memuat" << folders.size() + leftOut
                             << "folder; hanya" << MaxFolders << "yang pertama dipakai," << leftOut
                             << "sisanya diabaikan.";
    }
    list() = folders;
}

void FolderFilter::save()
{
    // When the flag is false, the change lasts in memory only.
    if (s_writable)
        StateFile::write(filePath(), QJsonDocument(QJsonArray::fromStringList(list())));
}

QStringList FolderFilter::folders()
{
    load();
    return list();
}

void FolderFilter::setFolders(const QStringList &paths)
{
    // Loading first keeps a later first use from reading the old list back.
    load();
    list() = paths;
    save();
}

bool FolderFilter::accepts(const QString &path)
{
    load();
    const QStringList &folders = list();
    if (folders.isEmpty())
        return true;
    return std::any_of(folders.cbegin(), folders.cend(),
        [&path](const QString &root) { return isUnder(path, root); });
}

bool FolderFilter::isUnder(const QString &path, const QString &root)
{
    return PathPolicy::isUnder(path, root);
}

void FolderFilter::setDataFolder(const QString &folder)
{
    s_dataFolder = folder;
    s_loaded = false;
    s_writable = true;
    list().clear();
}
