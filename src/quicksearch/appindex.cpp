#include "quicksearch/appindex.h"

// Placeholder until the desktop's application entries are read: no applications.
void AppIndex::build()
{
}

QList<AppIndex::Entry> AppIndex::search(const QString &, int)
{
    return {};
}

QIcon AppIndex::iconFor(const Entry &)
{
    return {};
}

LauncherElement AppIndex::asElement(const Entry &entry)
{
    LauncherElement element;
    element.name = entry.name;
    element.shortcutType = entry.isShellItem ? QStringLiteral("ShellItem") : QStringLiteral("File");
    element.value = entry.launchPath;
    return element;
}

const QList<AppIndex::Entry> &AppIndex::entries()
{
    static const QList<Entry> none;
    return none;
}
