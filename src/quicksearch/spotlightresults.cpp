// Filling the quick-search result list, moving over it and launching a row.

#include "quicksearch/spotlightwindow.h"

#include "core/launchdispatcher.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "model/searchengine.h"
#include "quicksearch/ghostlineedit.h"
#include "quicksearch/spotlightresultdelegate.h"
#include "quicksearch/usagestats.h"
#include "theme/iconhelper.h"

#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

using D = SpotlightResultDelegate;

namespace {

// Takes a plain literal so that callers can choose between two keys with a conditional expression.
QString phrase(const char *key)
{
    return Tr::t(QString::fromLatin1(key));
}

// Indices 0..n-1 ordered by descending score; equal scores keep their order.
QList<int> orderByScore(const QList<double> &scores)
{
    // Sorts positions instead of values, so the result can index any list that runs parallel to
    // the scores. Scores 1, 5, 5 give 1, 2, 0.
    QList<int> order(scores.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
        [&scores](int a, int b) { return scores.at(a) > scores.at(b); });
    return order;
}

} // namespace

void SpotlightWindow::setFileSource(const FileSource &source)
{
    // Rows already listed stay as they are; the source is consulted at the next rebuild. Either
    // callback may be left empty, and FileIndex then does that part.
    s_fileSource = source;
}

void SpotlightWindow::rebuildResults(const QString &text, const QStringList &scopeKeys)
{
    // Hundreds of rows may arrive per keystroke; repaint once at the end.
    m_resultsList->setUpdatesEnabled(false);
    // Deletes the items, so any row pointer taken before a rebuild is invalid afterwards.
    m_resultsList->clear();
    const bool allScopes = scopeKeys.isEmpty();
    // True when several kinds of result can appear together. Launcher groups then need captions,
    // and file groups get a smaller limit.
    const bool mixedView = allScopes || scopeKeys.size() > 1;

    const WebQuery::EngineMatch em = WebQuery::engineFor(text);
    // Shown once an engine is recognised but nothing has been typed for it yet. Runs for empty
    // text too, so an outdated hint is cleared in all other cases.
    m_searchInput->setGhostText(em.matched && em.query.isEmpty()
            ? phrase("web.engine_group_empty").arg(em.engineName)
            : QString());

    if (!text.isEmpty()) {
        // The item, app and file searches get the trimmed text, while the calculator and the web
        // queries get it as typed. Text made only of spaces still enters this branch, with an
        // empty query.
        const QString query = text.trimmed();

        if (allScopes && Calculator::looksLikeStart(text)) {
            const Calculator::Result calc = Calculator::evaluate(text);
            // An expression that cannot be evaluated, such as one still being typed, adds neither
            // caption nor row.
            if (calc.ok) {
                addHeaderRow(phrase("spotlight.group_calc"));
                addCalcRow(calc);
            }
        }

        addLauncherItemGroups(query, scopeKeys, allScopes, mixedView);

        QList<WebQuery::Suggestion> engineRows;
        QList<WebQuery::Suggestion> webRows;
        const QList<WebQuery::Suggestion> suggestions = WebQuery::suggestionsFor(text);
        // Both lists keep the order of the suggestions; they are split because each goes under its
        // own caption.
        for (const WebQuery::Suggestion &s : suggestions)
            (s.fromEngine ? engineRows : webRows).append(s);

        if (allScopes || scopeKeys.contains(QLatin1String("Application"))) {
            // The limit applies before usage is looked at. Usage only reorders the hits returned
            // here and cannot bring in an app that the search left out.
            const QList<AppIndex::Entry> apps = AppIndex::search(query, APP_LIMIT);
            QList<double> scores;
            scores.reserve(apps.size());
            for (const AppIndex::Entry &e : apps)
                scores.append(UsageStats::scoreFor(e.key));
            const QList<int> order = orderByScore(scores);
            if (!apps.isEmpty())
                addHeaderRow(phrase("spotlight.group_apps"));
            for (int i = 0; i < order.size(); ++i)
                addAppRow(apps.at(order.at(i)), i == 0, i == order.size() - 1);
        }

        addFileGroups(query, scopeKeys, allScopes, mixedView);

        const bool showWeb = allScopes;
        if (showWeb && em.matched) {
            addHeaderRow(em.query.isEmpty()
                    ? phrase("web.engine_group_empty").arg(em.engineName)
                    : phrase("web.engine_group").arg(em.engineName, em.query));
            for (int i = 0; i < engineRows.size(); ++i)
                addWebRow(engineRows.at(i), i == 0, i == engineRows.size() - 1);
            // The hint follows even if the engine gave no rows, so a matched engine always shows
            // something under its caption.
            addHintRow(phrase("web.engine_hint"), em.iconToken, QStringLiteral("URL"));
        }
        if (showWeb && !webRows.isEmpty()) {
            addHeaderRow(phrase("spotlight.group_web"));
            for (int i = 0; i < webRows.size(); ++i)
                addWebRow(webRows.at(i), i == 0, i == webRows.size() - 1);
        }

        // Groups were added from top to bottom, so a calculator result, if there is one, is what
        // gets selected.
        selectFirstResultRow();
    }
    m_resultsList->setUpdatesEnabled(true);
    // Also reached with empty text, where the count is 0.
    applyResultsLayout(m_resultsList->count());
}

void SpotlightWindow::addLauncherItemGroups(
    const QString &query, const QStringList &scopeKeys, bool allScopes, bool mixedView)
{
    if (!m_model)
        return;
    const QList<SearchMatch> matches = SearchEngine::search(m_model->data(), query);
    if (matches.isEmpty())
        return;

    // One score per match: the sorts compare them many times over.
    QStringList groupKeys;
    // Holds positions in matches rather than copies of them. Entry g of groupKeys, groups and
    // groupScores describes the same group, so the three must grow together.
    QList<QList<int>> groups;
    QList<QList<double>> groupScores;
    for (int i = 0; i < matches.size(); ++i) {
        const QString &type = matches.at(i).el.shortcutType;
        // Items without a type are grouped as URL, and addShortcutRow() gives their rows the same
        // kind.
        const QString key = type.isEmpty() ? QStringLiteral("URL") : type;
        qsizetype g = groupKeys.indexOf(key);
        if (g < 0) {
            g = groupKeys.size();
            groupKeys.append(key);
            groups.append(QList<int>());
            groupScores.append(QList<double>());
        }
        groups[g].append(i);
        groupScores[g].append(UsageStats::scoreFor(matches.at(i).el.id));
    }

    QList<double> bestScores;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // The order holds positions inside the group and has to be mapped back to match positions.
        // A group 2, 5, 7 with scores 0, 3, 1 has the order 1, 2, 0 and becomes 5, 7, 2.
        const QList<int> order = orderByScore(groupScores.at(g));
        QList<int> sorted;
        sorted.reserve(order.size());
        for (int i : order)
            sorted.append(groups.at(g).at(i));
        groups[g] = sorted;
        // groupScores is still in its unsorted order, so the best score is found through
        // order.first() and not at position 0.
        bestScores.append(order.isEmpty() ? 0 : groupScores.at(g).at(order.first()));
    }

    // The group with the best single item comes first; equal groups stay in the order in which
    // their first match was found.
    for (int g : orderByScore(bestScores)) {
        if (!allScopes && !scopeKeys.contains(groupKeys.at(g)))
            continue;
        // With one scope chosen, all launcher rows are of the same type and a caption would add
        // nothing.
        if (mixedView)
            addHeaderRow(SpotlightResultDelegate::typeLabel(groupKeys.at(g)));
        const QList<int> &group = groups.at(g);
        for (int i = 0; i < group.size(); ++i)
            addShortcutRow(matches.at(group.at(i)), i == 0, i == group.size() - 1);
    }
}

void SpotlightWindow::addFileGroups(
    const QString &query, const QStringList &scopeKeys, bool allScopes, bool mixedView)
{
    const bool showFiles = allScopes || scopeKeys.contains(QLatin1String("File"));
    // Folders appear only when their scope is chosen; a search over all scopes lists files alone.
    const bool showFolders = scopeKeys.contains(QLatin1String("Folder"));
    if (!showFiles && !showFolders)
        return;

    // The two callbacks of the source are tested separately, so one can be replaced without the
    // other.
    const bool ready = s_fileSource.isReady ? s_fileSource.isReady() : FileIndex::isReady();
    if (!ready) {
        // A search over everything has other groups to show and leaves files out quietly. With a
        // file or folder scope the list could look as if nothing was found, so a hint says the
        // index is still being prepared. If both scopes are chosen, one hint under the files
        // caption stands for both.
        if (allScopes)
            return;
        addHeaderRow(phrase(showFiles ? "spotlight.group_files" : "spotlight.group_folders"));
        addHintRow(phrase("spotlight.files_preparing"), QString(), QStringLiteral("File"));
        return;
    }

    // Counts per group, so files and folders together can fill twice this number of rows.
    const int limit = mixedView ? MixedFileLimit : FILE_LIMIT;
    const auto addGroup = [&](const char *headerKey, FileIndex::Kind kind) {
        const QList<FileIndex::Entry> hits = s_fileSource.search
            ? s_fileSource.search(query, limit, kind)
            : FileIndex::search(query, limit, kind);
        if (hits.isEmpty())
            return;
        addHeaderRow(phrase(headerKey));
        // Hits stay in the order of the search; unlike apps, they are not sorted by usage here.
        for (int i = 0; i < hits.size(); ++i)
            addFileRow(hits.at(i), i == 0, i == hits.size() - 1);
    };
    if (showFiles)
        addGroup("spotlight.group_files", FileIndex::Files);
    if (showFolders)
        addGroup("spotlight.group_folders", FileIndex::Folders);
}

// Row adders. Rows get their data before they join the list, so the view
// hears of each row once.

QListWidgetItem *SpotlightWindow::addRow(const QString &text)
{
    // Created without a list, so the row belongs to the caller until addItem() hands it over. Each
    // adder must end with that call or the row leaks.
    return new QListWidgetItem(text);
}

void SpotlightWindow::markGroupEdges(QListWidgetItem *item, bool groupFirst, bool groupLast)
{
    item->setData(D::RoleGroupFirst, groupFirst);
    item->setData(D::RoleGroupLast, groupLast);
}

void SpotlightWindow::addHeaderRow(const QString &label)
{
    QListWidgetItem *item = addRow(label);
    item->setData(D::RoleIsHeader, true);
    // Keeps the view from selecting the caption with the mouse. Keyboard movement checks
    // RoleIsHeader instead of the flags.
    item->setFlags(Qt::NoItemFlags);
    m_resultsList->addItem(item);
}

void SpotlightWindow::addShortcutRow(const SearchMatch &match, bool groupFirst, bool groupLast)
{
    QListWidgetItem *item = addRow(match.el.name);
    // Only the id is stored, without RoleOwnTarget. launchItem() looks the element up in the model
    // by this id, so a later edit of the item is honoured.
    item->setData(D::RoleItemId, match.el.id);
    item->setData(D::RoleKind,
        match.el.shortcutType.isEmpty() ? QStringLiteral("URL") : match.el.shortcutType);
    item->setData(D::RoleIconPath, match.el.iconPath);
    // Has to be the id that addLauncherItemGroups() passes to scoreFor(), or launches would not
    // affect the ranking.
    item->setData(RoleUsageKey, match.el.id);
    markGroupEdges(item, groupFirst, groupLast);
    m_resultsList->addItem(item);
}

void SpotlightWindow::addAppRow(const AppIndex::Entry &e, bool groupFirst, bool groupLast)
{
    const LauncherElement element = AppIndex::asElement(e);
    QListWidgetItem *item = addRow(element.name);
    const QIcon icon = AppIndex::iconFor(e);
    item->setIcon(icon);
    // Without an icon theme the row would fall back to the glyph of its
    // launch type, which for desktop entries is a link.
    if (icon.isNull())
        item->setData(D::RoleIconPath, IconHelper::glyphToken(IconHelper::ApplicationGlyph));
    item->setData(D::RoleKind, element.shortcutType);
    // Marks a row that carries its whole launch target. It has no entry in the launcher model, so
    // kind and value are all that launchItem() has to work with.
    item->setData(D::RoleOwnTarget, true);
    item->setData(D::RoleLaunchValue, element.value);
    // The entry's key rather than its launch value, since the app scores are looked up by that
    // key.
    item->setData(RoleUsageKey, e.key);
    markGroupEdges(item, groupFirst, groupLast);
    m_resultsList->addItem(item);
}

void SpotlightWindow::addFileRow(const FileIndex::Entry &e, bool groupFirst, bool groupLast)
{
    const LauncherElement element = FileIndex::asElement(e);
    QListWidgetItem *item = addRow(element.name);
    const QIcon icon = FileIndex::iconFor(e);
    item->setIcon(icon);
    // Folders launch as "File"; without an icon they still look like folders.
    if (icon.isNull() && e.isDir)
        item->setData(D::RoleIconPath, IconHelper::glyphToken(FolderGlyph));
    item->setData(D::RoleKind, element.shortcutType);
    item->setData(D::RoleOwnTarget, true);
    item->setData(D::RoleLaunchValue, element.value);
    item->setData(RoleUsageKey, e.path);
    markGroupEdges(item, groupFirst, groupLast);
    m_resultsList->addItem(item);
}

void SpotlightWindow::addWebRow(const WebQuery::Suggestion &s, bool groupFirst, bool groupLast)
{
    QListWidgetItem *item = addRow(s.label);
    item->setData(D::RoleKind, QStringLiteral("URL"));
    item->setData(D::RoleIconPath, s.iconToken);
    item->setData(D::RoleOwnTarget, true);
    item->setData(D::RoleLaunchValue, s.url);
    markGroupEdges(item, groupFirst, groupLast);
    m_resultsList->addItem(item);
}

void SpotlightWindow::addCalcRow(const Calculator::Result &calc)
{
    const LauncherElement element = Calculator::asElement(calc);
    QListWidgetItem *item = addRow(element.name);
    item->setData(D::RoleKind, element.shortcutType);
    item->setData(D::RoleIconPath, element.iconPath);
    item->setData(D::RoleOwnTarget, true);
    item->setData(D::RoleLaunchValue, element.value);
    // The result is a group of its own, so it is both first and last and gets all outer corners.
    markGroupEdges(item, true, true);
    m_resultsList->addItem(item);
}

void SpotlightWindow::addHintRow(
    const QString &label, const QString &iconToken, const QString &type)
{
    QListWidgetItem *item = addRow(label);
    item->setData(D::RoleKind, type);
    item->setData(D::RoleIconPath, iconToken);
    // Excludes the row from selection, launching and target comparison, and makes the delegate
    // paint it in a subdued colour.
    item->setData(D::RoleIsHint, true);
    markGroupEdges(item, true, true);
    item->setFlags(Qt::NoItemFlags);
    m_resultsList->addItem(item);
}

// Selection

bool SpotlightWindow::isResultRow(int row) const
{
    const QListWidgetItem *item = m_resultsList->item(row);
    // item() returns null for a row out of range, so any number may be passed, including -1.
    return item && !item->data(D::RoleIsHeader).toBool() && !item->data(D::RoleIsHint).toBool();
}

void SpotlightWindow::selectFirstResultRow()
{
    // If the list holds only captions and hints, the selection is left unchanged.
    for (int row = 0; row < m_resultsList->count(); ++row) {
        if (isResultRow(row)) {
            m_resultsList->setCurrentRow(row);
            return;
        }
    }
}

void SpotlightWindow::moveSelection(int delta)
{
    if (m_resultsList->count() == 0 || delta == 0)
        return;
    const int current = m_resultsList->currentRow();
    // With nothing selected, either direction starts at the first result.
    if (current < 0) {
        selectFirstResultRow();
        return;
    }
    // Steps over captions and hints and does not wrap. From a result in row 1 with a caption in
    // row 2, a delta of 1 lands on row 3; a delta of -1 meets only the caption in row 0, and the
    // selection stays. Larger deltas test only the rows they land on.
    for (int row = current + delta; row >= 0 && row < m_resultsList->count(); row += delta) {
        if (isResultRow(row)) {
            m_resultsList->setCurrentRow(row);
            return;
        }
    }
}

// Builds a text that identifies a row by what it launches, so the same result can be found again
// after its item was deleted and rebuilt. Empty means the row launches nothing.
QString SpotlightWindow::launchTargetOf(const QListWidgetItem *item)
{
    if (!item || item->data(D::RoleIsHeader).toBool() || item->data(D::RoleIsHint).toBool())
        return QString();
    // The line feed keeps kind and value apart, so two different pairs do not merge into the same
    // text.
    if (item->data(D::RoleOwnTarget).toBool())
        return item->data(D::RoleKind).toString() + QChar(u'\n')
            + item->data(D::RoleLaunchValue).toString();
    const QString id = item->data(D::RoleItemId).toString();
    return id.isEmpty() ? QString() : QStringLiteral("item\n") + id;
}

void SpotlightWindow::refreshResultsKeepingSelection()
{
    // Taken as text before the rebuild, which deletes the current item.
    const QString target = launchTargetOf(m_resultsList->currentItem());
    const int scroll = m_resultsList->verticalScrollBar()->value();
    rebuildResults(m_searchInput->text(), m_scopeKeys);
    // Without an old target, the first result that the rebuild selected stays selected. The same
    // happens below when the old target is no longer listed.
    if (target.isEmpty())
        return;
    for (int row = 0; row < m_resultsList->count(); ++row) {
        if (launchTargetOf(m_resultsList->item(row)) == target) {
            m_resultsList->setCurrentRow(row);
            // The scroll range follows the new rows only after a layout.
            m_resultsList->doItemsLayout();
            // Comes after setCurrentRow(), which may itself scroll to bring the row into view.
            m_resultsList->verticalScrollBar()->setValue(scroll);
            return;
        }
    }
}

// Launching

void SpotlightWindow::launchItem(QListWidgetItem *item)
{
    if (!item || item->data(D::RoleIsHeader).toBool() || item->data(D::RoleIsHint).toBool())
        return;
    LauncherElement element;
    // Such a row is launched from its own data; a launcher item is fetched from the model by id.
    if (item->data(D::RoleOwnTarget).toBool()) {
        element.name = item->text();
        element.shortcutType = item->data(D::RoleKind).toString();
        element.value = item->data(D::RoleLaunchValue).toString();
        element.iconPath = item->data(D::RoleIconPath).toString();
    } else {
        if (!m_model)
            return;
        QString section;
        int index = -1;
        const QList<LauncherElement> *items
            = m_model->locateElementById(item->data(D::RoleItemId).toString(), section, index);
        // The item may have been removed from the model since the list was filled; the launch is
        // then dropped and the window stays open.
        if (!items || index < 0 || index >= items->size())
            return;
        // A copy, so the launch does not depend on the model's list staying unchanged while it
        // runs.
        element = items->at(index);
    }
    // Read before launching: a failure box runs the event loop, where a
    // rebuild for new file-index content deletes the row.
    const QString usageKey = item->data(RoleUsageKey).toString();
    // After a failure the query and the window stay, and no use is counted.
    if (!LaunchDispatcher::execute(element, this))
        return;
    UsageStats::record(usageKey);
    m_searchInput->clear();
    fadeOutAndHide();
}

void SpotlightWindow::recordUsage(QListWidgetItem *item)
{
    // Counts a use without launching anything; a null item is ignored.
    if (item)
        UsageStats::record(item->data(RoleUsageKey).toString());
}
