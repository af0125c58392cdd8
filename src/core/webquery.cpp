/*
 * Decides what typed text means on the web and builds the rows offered for it. Text ending in a
 * blank that looks like an address gives a single row opening it; other non-blank text gives a
 * default search row, preceded by an engine row when it starts with an engine prefix and has a
 * query. The raw text has to reach these functions untrimmed, because the trailing blank and the
 * blank after a prefix carry meaning.
 */
#include "core/webquery.h"

#include "theme/iconhelper.h"
#include "i18n/localization.h"

#include <QUrl>

namespace {

bool isIpv4(const QString &host)
{
    // Empty parts are kept so that "1..2.3" still splits into four, and the empty one then fails
    // as a number.
    const QStringList parts = host.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int octet = part.toInt(&ok, 10);
        if (!ok || octet < 0 || octet > 255)
            return false;
    }
    return true;
}

// Accepts "example.com" but not ".com" (no inner dot), "a.b" (last part too short) or
// "example.com." (last part empty).
bool hasDomainShape(const QString &host)
{
    const int lastDot = host.lastIndexOf(QLatin1Char('.'));
    // Some dot past the first character and before the last one.
    bool innerDot = false;
    for (int i = 1; i < host.size() - 1 && !innerDot; ++i)
        innerDot = host.at(i) == QLatin1Char('.');
    if (!innerDot || lastDot < 0)
        return false;
    const QString topLevel = host.mid(lastDot + 1);
    if (topLevel.size() < 2)
        return false;
    for (const QChar ch : topLevel) {
        if (!ch.isLetter())
            return false;
    }
    return true;
}

} // namespace

const QList<WebQuery::Engine> &WebQuery::engines()
{
    // Built on the first call and constant afterwards, so indexes from matchEngineIndex() stay
    // valid. If two prefixes could match, the earlier entry wins.
    static const QList<Engine> table {
        {"y", "YouTube", "web.youtube", VideoSearchTemplate, 0xE684},
    };
    return table;
}

bool WebQuery::looksLikeLink(const QString &s)
{
    if (s.isEmpty())
        return false;
    // Whitespace anywhere rules out an address, so callers must trim first.
    for (const QChar ch : s) {
        if (ch.isSpace())
            return false;
    }
    static const char *const schemes[] = {"http://", "https://", "ftp://", "ftps://", "file://"};
    for (const char *scheme : schemes) {
        if (s.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    }

    // The host ends at the first slash, question mark or hash: "example.com:8080/a" leaves
    // "example.com:8080", and the colon step below reduces that to "example.com".
    qsizetype end = 0;
    while (end < s.size() && s.at(end) != QLatin1Char('/') && s.at(end) != QLatin1Char('?')
        && s.at(end) != QLatin1Char('#'))
        ++end;
    QString host = s.left(end);
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 1)
        host.truncate(colon);
    if (host.isEmpty())
        return false;

    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (isIpv4(host))
        return true;
    return hasDomainShape(host);
}

bool WebQuery::wantsDirectUrl(const QString &raw)
{
    // The blank typed after an address is the signal to open it: "example.com " qualifies,
    // "example.com" is searched instead.
    return raw.endsWith(QLatin1Char(' ')) && looksLikeLink(raw.trimmed());
}

// Returns the table index, or -1 with queryOut empty. Leading whitespace and letter case are
// ignored, so " Y cats" gives "cats". "y " matches with an empty query, while "y" and "y  cats"
// with two blanks do not match.
int WebQuery::matchEngineIndex(const QString &raw, QString &queryOut)
{
    queryOut.clear();
    qsizetype start = 0;
    while (start < raw.size() && raw.at(start).isSpace())
        ++start;
    const QString s = raw.mid(start);

    const QList<Engine> &table = engines();
    for (int i = 0; i < table.size(); ++i) {
        const QString word = QString::fromLatin1(table.at(i).prefix) + QLatin1Char(' ');
        if (!s.startsWith(word, Qt::CaseInsensitive))
            continue;
        const QString rest = s.mid(word.size());
        // Exactly one blank separates the prefix from the query.
        if (!rest.isEmpty() && rest.at(0).isSpace())
            continue;
        queryOut = rest.trimmed();
        return i;
    }
    return -1;
}

QString WebQuery::buildUrl(const QString &tmpl, const QString &query)
{
    // Encoding comes first so that reserved characters stay inside the query value: "rock & roll"
    // becomes "rock%20%26%20roll", where a bare & would start a new parameter.
    return tmpl.arg(QString::fromLatin1(QUrl::toPercentEncoding(query)));
}

QList<WebQuery::Suggestion> WebQuery::suggestionsFor(const QString &raw)
{
    QList<Suggestion> rows;
    const QString q = raw.trimmed();
    if (q.isEmpty())
        return rows;

    if (wantsDirectUrl(raw)) {
        rows.append({Tr::t(QLatin1String(OpenLabelKey)).arg(q), QString(), q, false});
        return rows;
    }

    QString query;
    const int index = matchEngineIndex(raw, query);
    // A prefix with nothing after it yields no engine row. The default row below still searches
    // for the whole text, prefix included.
    if (index >= 0 && !query.isEmpty()) {
        const Engine &engine = engines().at(index);
        rows.append(
            {Tr::t(QLatin1String(engine.labelKey)).arg(query), IconHelper::glyphToken(engine.glyph),
                buildUrl(QLatin1String(engine.urlTemplate), query), true});
    }
    rows.append({Tr::t(QLatin1String(DefaultSearchLabelKey)).arg(q),
        IconHelper::glyphToken(DefaultSearchGlyph),
        buildUrl(QLatin1String(DefaultSearchTemplate), q), false});
    return rows;
}

// Unlike suggestionsFor(), this reports a match as soon as the prefix and its blank are typed,
// even while the query is empty.
WebQuery::EngineMatch WebQuery::engineFor(const QString &raw)
{
    EngineMatch match;
    QString query;
    const int index = matchEngineIndex(raw, query);
    if (index < 0)
        return match;
    const Engine &engine = engines().at(index);
    match.matched = true;
    match.engineName = QString::fromLatin1(engine.name);
    match.query = query;
    match.iconToken = IconHelper::glyphToken(engine.glyph);
    return match;
}

LauncherElement WebQuery::asElement(const Suggestion &s)
{
    LauncherElement el;
    el.name = s.label;
    el.shortcutType = QStringLiteral("URL");
    el.value = s.url;
    el.iconPath = s.iconToken;
    return el;
}
