/*
 * Builds one in-memory list of applications from the desktop entries and answers text searches and
 * icon requests from it. build() fills the list and, beside it, a map of where each entry's icon
 * may come from. Until it has run, searches find nothing. search() only reads the list, while
 * iconFor() resolves an icon on first request and caches it under the entry's key.
 */
#include "quicksearch/appindex.h"

#include "platform/desktopentries.h"

#include <QFileInfo>
#include <QPixmap>

bool AppIndex::s_built = false;

QList<AppIndex::Entry> &AppIndex::list()
{
    static QList<Entry> entries;
    return entries;
}

QHash<QString, QIcon> &AppIndex::iconCache()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

QHash<QString, AppIndex::IconSource> &AppIndex::iconSources()
{
    static QHash<QString, IconSource> sources;
    return sources;
}

const QList<AppIndex::Entry> &AppIndex::entries()
{
    return list();
}

void AppIndex::build()
{
    // The flag is set before the entries are read, so a later call returns at once even if the
    // first found no applications.
    if (s_built)
        return;
    s_built = true;

    QHash<QString, int> seen;
    const QList<DesktopEntries::Application> apps = DesktopEntries::applications();
    seen.reserve(apps.size());
    list().reserve(apps.size());
    for (const DesktopEntries::Application &app : apps) {
        const QString key = app.id.toLower();
        const qsizetype before = list().size();
        // Every entry is started through the desktop-entry launcher: opened as
        // a file, a desktop file would only be shown as text.
        addEntry(app.name, app.id, key, seen, QIcon(), true);
        // The list grows only if addEntry() accepted the entry. A duplicate leaves it unchanged
        // and so cannot replace the icon source of the first entry with that key.
        if (list().size() > before && (!app.iconNames.isEmpty() || !app.iconFile.isEmpty()))
            iconSources().insert(key, {app.iconNames, app.iconFile});
    }
}

void AppIndex::addEntry(const QString &name, const QString &launchPath, const QString &key,
    QHash<QString, int> &seen, const QIcon &presetIcon, bool isShellItem)
{
    if (name.isEmpty() || launchPath.isEmpty() || seen.contains(key))
        return;
    seen.insert(key, int(list().size()));
    list().append({name, launchPath, key, presetIcon, isShellItem});
}

QList<AppIndex::Entry> AppIndex::search(const QString &query, int limit)
{
    const QString needle = query.trimmed();
    QList<Entry> result;
    if (needle.isEmpty() || limit <= 0)
        return result;

    // Pointers spare copies that may not be needed; they stay valid because nothing is appended to
    // the list during the search.
    QList<const Entry *> inner;
    for (const Entry &entry : list()) {
        if (entry.name.startsWith(needle, Qt::CaseInsensitive))
            result.append(entry);
        else if (entry.name.contains(needle, Qt::CaseInsensitive))
            inner.append(&entry);
        // With limit 2, the second prefix match ends the walk here and the inner matches collected
        // so far are dropped.
        if (result.size() >= limit)
            return result;
    }
    for (const Entry *entry : std::as_const(inner)) {
        if (result.size() >= limit)
            break;
        result.append(*entry);
    }
    return result;
}

QIcon AppIndex::iconFor(const Entry &entry)
{
    if (!entry.presetIcon.isNull())
        return entry.presetIcon;
    const auto cached = iconCache().constFind(entry.key);
    if (cached != iconCache().cend())
        return *cached;

    QIcon icon;
    const IconSource source = iconSources().value(entry.key);
    // A named file rules out the theme names: if it cannot be used, the icon stays null and the
    // names are not tried.
    if (!source.file.isEmpty()) {
        // A file that is missing or no image still makes a non-null icon.
        if (QFileInfo(source.file).isFile()) {
            icon = QIcon(source.file);
            if (icon.pixmap(QSize(48, 48)).isNull())
                icon = QIcon();
        }
    } else {
        for (const QString &name : source.names) {
            icon = QIcon::fromTheme(name);
            if (!icon.isNull())
                break;
        }
    }
    // A missing icon is remembered too, so the theme is not searched again.
    iconCache().insert(entry.key, icon);
    return icon;
}

LauncherElement AppIndex::asElement(const Entry &entry)
{
    LauncherElement element;
    element.name = entry.name;
    element.shortcutType = entry.isShellItem ? QStringLiteral("ShellItem") : QStringLiteral("File");
    element.value = entry.launchPath;
    return element;
}
