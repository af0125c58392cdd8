/*
 * Checks how typed text turns into links, engine matches, encoded URLs and finished rows. QtTest
 * fills each table from the `_data` slot, then runs the slot of the same name once per row, and
 * `QFETCH` looks columns up by name and type, so both sides must agree. The early tables pin the
 * link, trailing-blank and prefix rules separately, and the row table shows them combined. The
 * last slot has no table and runs once.
 */
#include "core/webquery.h"

#include <QtTest>

class TstWebQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recognisesAddressShapes_data();
    void recognisesAddressShapes();
    void opensDirectlyOnlyAfterATrailingBlank_data();
    void opensDirectlyOnlyAfterATrailingBlank();
    void matchesEnginePrefix_data();
    void matchesEnginePrefix();
    void buildsRowsForTypedText_data();
    void buildsRowsForTypedText();
    void encodesQueryAsUtf8_data();
    void encodesQueryAsUtf8();
    void reportsEngineAndConvertsRows();
};

void TstWebQuery::recognisesAddressShapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("link");

    for (const char *yes : {"example.com", "EXAMPLE.COM", "localhost", "LocalHost:8080",
             "192.168.0.1", "example.com:8080/path?x=1", "Http://x", "file://c", "münchen.de",
             "例え.テスト", "0.0.0.0"})
        QTest::newRow(yes) << QString::fromUtf8(yes) << true;
    // Near misses of the accepted shapes: 256 is out of range for an address part, three or five
    // parts are not four, and a trailing tab or dot is enough to reject. The empty text needs a
    // row name of its own.
    for (const char *no :
        {"256.1.1.1", "1.2.3", "a.b", "foo.c0m", "foo.com.", ".com", "mailto:someone", "a b.com",
            "", "example.com\t", "ftps://a b", ":8080", "/path/x.html", "1.2.3.4.5"})
        QTest::newRow(no[0] ? no : "empty") << QString::fromUtf8(no) << false;
}

void TstWebQuery::recognisesAddressShapes()
{
    QFETCH(QString, text);
    QFETCH(bool, link);
    QCOMPARE(WebQuery::looksLikeLink(text), link);
}

void TstWebQuery::opensDirectlyOnlyAfterATrailingBlank_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("direct");

    // Two conditions must hold together: the text ends in a space and the rest looks like a link.
    // "hello world " meets only the first, "example.com" only the second, and a tab does not count
    // as the blank.
    QTest::newRow("trailing-blank") << "example.com " << true;
    QTest::newRow("leading-and-trailing") << "  localhost:3000/x " << true;
    QTest::newRow("no-blank") << "example.com" << false;
    QTest::newRow("trailing-tab") << "example.com\t" << false;
    QTest::newRow("words") << "hello world " << false;
}

void TstWebQuery::opensDirectlyOnlyAfterATrailingBlank()
{
    QFETCH(QString, raw);
    QFETCH(bool, direct);
    QCOMPARE(WebQuery::wantsDirectUrl(raw), direct);
}

void TstWebQuery::matchesEnginePrefix_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("query");

    QTest::newRow("lower") << "y cats" << 0 << "cats";
    QTest::newRow("upper") << "Y cats" << 0 << "cats";
    QTest::newRow("surrounding-blanks") << "   y cats  " << 0 << "cats";
    // The blank after the prefix completes the match, so "y " gives index 0 with an empty query
    // while a bare "y" gives -1. Trimming the end before looking for the prefix would lose that
    // difference.
    QTest::newRow("empty-query") << "y " << 0 << "";
    QTest::newRow("two-blanks") << "y  cats" << -1 << "";
    QTest::newRow("bare-prefix") << "y" << -1 << "";
    QTest::newRow("no-blank") << "ycats" << -1 << "";
    QTest::newRow("tab") << "y\tcats" << -1 << "";
}

void TstWebQuery::matchesEnginePrefix()
{
    QFETCH(QString, raw);
    QFETCH(int, index);
    QFETCH(QString, query);

    // Starts non-empty so that a call without a match must clear the output too: the -1 rows
    // expect "", not "stale".
    QString queryOut = QStringLiteral("stale");
    QCOMPARE(WebQuery::matchEngineIndex(raw, queryOut), index);
    QCOMPARE(queryOut, query);
}

void TstWebQuery::buildsRowsForTypedText_data()
{
    QTest::addColumn<QString>("raw");
    // One entry per row: "label | icon token | url | engine?".
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("blanks") << "   " << QStringList();
    QTest::newRow("open") << "example.com "
                          << QStringList {"Open example.com |  | example.com | no"};
    // The prefix matches here, but with nothing to search for there is no engine row, and the
    // fallback searches for the letter itself.
    QTest::newRow("engine-without-query")
        << "y "
        << QStringList {"y — Google Search | glyph:ef7a | https://www.google.com/search?q=y | no"};
    // Order counts: the engine row comes first with the prefix removed, then the fallback with the
    // whole text, prefix included.
    QTest::newRow("engine") << "y cats"
                            << QStringList {
                                   "cats — YouTube | glyph:e684 | "
                                   "https://www.youtube.com/results?search_query=cats | yes",
                                   "y cats — Google Search | glyph:ef7a | "
                                   "https://www.google.com/search?q=y%20cats | no"};
    QTest::newRow("plain") << " c++ tips "
                           << QStringList {"c++ tips — Google Search | glyph:ef7a | "
                                           "https://www.google.com/search?q=c%2B%2B%20tips | no"};
}

void TstWebQuery::buildsRowsForTypedText()
{
    QFETCH(QString, raw);
    QFETCH(QStringList, rows);

    QStringList actual;
    // An empty icon token still takes its place in the joined text, which is why the "open" row
    // expects two bars with only blanks between them.
    for (const WebQuery::Suggestion &s : WebQuery::suggestionsFor(raw))
        actual << QStringList {s.label, s.iconToken, s.url, s.fromEngine ? "yes" : "no"}.join(
            " | ");
    QCOMPARE(actual, rows);
}

void TstWebQuery::encodesQueryAsUtf8_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("url");

    QTest::newRow("reserved") << "c++ tips"
                              << "https://s.example/?q=c%2B%2B%20tips";
    QTest::newRow("unreserved") << "a-b._~Z9"
                                << "https://s.example/?q=a-b._~Z9";
    // Each UTF-8 byte is escaped separately: é becomes %C3%A9, and 日 takes three escapes.
    QTest::newRow("non-ascii") << QString::fromUtf8("café 日本")
                               << "https://s.example/?q=caf%C3%A9%20%E6%97%A5%E6%9C%AC";
    // A placeholder inside the query is text, not a second substitution.
    QTest::newRow("placeholder") << "%1 & %2"
                                 << "https://s.example/?q=%251%20%26%20%252";
}

void TstWebQuery::encodesQueryAsUtf8()
{
    QFETCH(QString, query);
    QFETCH(QString, url);
    QCOMPARE(WebQuery::buildUrl("https://s.example/?q=%1", query), url);
}

void TstWebQuery::reportsEngineAndConvertsRows()
{
    // A match is reported even with an empty query, although `suggestionsFor` builds no engine row
    // for "y ".
    const WebQuery::EngineMatch match = WebQuery::engineFor("  Y ");
    QVERIFY(match.matched);
    QCOMPARE(match.engineName, QStringLiteral("YouTube"));
    QCOMPARE(match.query, QString());
    QCOMPARE(match.iconToken, QStringLiteral("glyph:e684"));
    QVERIFY(!WebQuery::engineFor("").matched);
    QVERIFY(WebQuery::engineFor("youtube cats").engineName.isEmpty());

    const QList<WebQuery::Suggestion> open = WebQuery::suggestionsFor("example.com ");
    // Must come before `first()`: a failed `QCOMPARE` leaves the function, so an empty list is
    // never accessed.
    QCOMPARE(open.size(), 1);
    const LauncherElement el = WebQuery::asElement(open.first());
    QVERIFY(el.id.isEmpty());
    QCOMPARE(el.name, QStringLiteral("Open example.com"));
    QCOMPARE(el.shortcutType, QStringLiteral("URL"));
    QCOMPARE(el.value, QStringLiteral("example.com"));
    QVERIFY(el.iconPath.isEmpty());
}

// The moc include below is needed because the `Q_OBJECT` class is defined in this source file, not
// in a header.
QTEST_MAIN(TstWebQuery)
#include "tst_webquery.moc"
