#include "quicksearch/fileindex.h"

#include "platform/pathpolicy.h"
#include "quicksearch/filecatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QStandardPaths>

namespace {

bool s_started = false;
QPointer<FileCatalog> s_catalog;
std::function<void()> s_onReady;

QHash<QString, QIcon> &iconCache()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

QString rootPath()
{
    static const QString root
        = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    return root;
}

QIcon shellIconFor(const QString &key, bool isDir)
{
    // By the type alone: the disk is never touched for an icon.
    if (isDir)
        return QIcon::fromTheme(QStringLiteral("folder"));
    static const QMimeDatabase mimes;
    const QMimeType type
        = mimes.mimeTypeForFile(QStringLiteral("file") + key, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

} // namespace

void FileIndex::build()
{
    if (s_started)
        return;
    s_started = true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        s_started = false;
        return;
    }
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, &FileIndex::stop);
    s_catalog = new FileCatalog(rootPath(), app);
    s_catalog->setOnReady([] {
        if (s_onReady)
            s_onReady();
    });
    // The watcher exists before the walk, which adds a watch per folder it enters.
    s_catalog->startWatcher();
    s_catalog->startScan();
}

bool FileIndex::isReady()
{
    return s_catalog && s_catalog->isReady();
}

void FileIndex::setOnReady(std::function<void()> callback)
{
    s_onReady = std::move(callback);
}

QList<FileIndex::Entry> FileIndex::search(const QString &query, int limit, Kind kind)
{
    if (!s_catalog)
        return {};
    return s_catalog->search(query, limit, kind);
}

void FileIndex::startScan()
{
    if (s_catalog)
        s_catalog->startScan();
}

int FileIndex::entryCount()
{
    return s_catalog ? s_catalog->store().liveCount() : 0;
}

QList<int> FileIndex::countUnder(const QStringList &folders)
{
    if (!s_catalog)
        return QList<int>(folders.size(), 0);
    return s_catalog->store().countUnder(folders);
}

void FileIndex::stop()
{
    if (s_catalog)
        s_catalog->stop();
}

QString FileIndex::nameOfPath(const QString &path)
{
    return path.mid(path.lastIndexOf(PathPolicy::Separator) + 1);
}

QString FileIndex::suffixOf(const Entry &entry)
{
    const QString name = nameOfPath(entry.path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot).toLower() : QString();
}

QIcon FileIndex::iconFor(const Entry &entry)
{
    const QString key = entry.isDir ? QStringLiteral("<folder>") : suffixOf(entry);
    QHash<QString, QIcon> &cache = iconCache();
    const auto cached = cache.constFind(key);
    if (cached != cache.cend())
        return cached.value();
    const QIcon icon = shellIconFor(key, entry.isDir);
    cache.insert(key, icon);
    return icon;
}

LauncherElement FileIndex::asElement(const Entry &entry)
{
    LauncherElement element;
    element.name = nameOfPath(entry.path);
    element.shortcutType = QStringLiteral("File");
    element.value = entry.path;
    return element;
}
