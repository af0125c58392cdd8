/*
 * Declares the types and static functions that turn typed text into web suggestions.
 * suggestionsFor() gives the complete rows, engineFor() tells which engine a prefix selects, and
 * asElement() turns a row into a launcher item. No object is ever created, and the engine table is
 * constant.
 */
#pragma once

#include <QList>
#include <QString>

#include "core/launcherdata.h"

// Turns typed text into web rows: open it as an address, search it with the
// built-in engine named by its prefix, or search it with the default search.
class WebQuery
{
public:
    WebQuery() = delete;

    struct Suggestion
    {
        QString label;
        QString iconToken;
        // For an address row this is the trimmed text as typed, with no scheme added.
        QString url;
        bool fromEngine = false;
    };

    struct EngineMatch
    {
        // While false, the strings below stay empty.
        bool matched = false;
        QString engineName;
        QString query;
        QString iconToken;
    };

    struct Engine
    {
        // Stored without the blank that must follow it in typed text.
        const char *prefix;
        const char *name;
        const char *labelKey;
        // Contains %1, which the percent-encoded query replaces.
        const char *urlTemplate;
        uint glyph;
    };

    static constexpr const char *DefaultSearchTemplate = "https://www.google.com/search?q=%1";
    static constexpr const char *DefaultSearchLabelKey = "web.search";
    static constexpr uint DefaultSearchGlyph = 0xEF7A;
    static constexpr const char *OpenLabelKey = "web.open";
    static constexpr const char *VideoSearchTemplate
        = "https://www.youtube.com/results?search_query=%1";

    static QList<Suggestion> suggestionsFor(const QString &raw);
    static EngineMatch engineFor(const QString &raw);
    static LauncherElement asElement(const Suggestion &s);
    static bool wantsDirectUrl(const QString &raw);
    static bool looksLikeLink(const QString &s);

    static const QList<Engine> &engines();
    static int matchEngineIndex(const QString &raw, QString &queryOut);
    static QString buildUrl(const QString &tmpl, const QString &query);
};
