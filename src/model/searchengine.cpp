#include "model/searchengine.h"

QList<SearchMatch> SearchEngine::search(const LauncherData &data, const QString &query)
{
    QList<SearchMatch> matches;
    if (query.isEmpty())
        return matches;
    // Only listed sections are searched; item lists without a listed section
    // are never shown anywhere.
    for (const QString &section : data.categories) {
        const auto it = data.sectionElements.constFind(section);
        if (it == data.sectionElements.constEnd())
            continue;
        const QList<LauncherElement> &items = it.value();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).name.contains(query, Qt::CaseInsensitive))
                matches.append({section, items.at(i), i});
        }
    }
    return matches;
}
