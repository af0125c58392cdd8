#pragma once

#include <QList>
#include <QString>

#include "core/launcherdata.h"

// One item found by the item search.
struct SearchMatch
{
    QString category;
    LauncherElement el;
    int originalIndex = -1;
};

// Finds the launcher items whose names contain the typed text.
class SearchEngine
{
public:
    SearchEngine() = delete;

    // In section order, then item order; nothing for an empty query. The
    // query is used as typed: a run of blanks matches only names holding it.
    static QList<SearchMatch> search(const LauncherData &data, const QString &query);
};
