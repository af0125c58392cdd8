/*
 * Runs SearchEngine::search over one fixed set of launcher data and compares the matches with
 * expected lists. The data-driven test turns each match into a short string, so section order,
 * index and name are checked in one comparison. A second test checks that a match carries the
 * other fields of its item. A fresh fixture is built for each search, so no state passes between
 * rows.
 */
#include "model/searchengine.h"

#include <QtTest>

namespace {

LauncherElement named(const QString &name, const QString &value = QString())
{
    LauncherElement el;
    el.id = name.toLower();
    el.name = name;
    el.shortcutType = QStringLiteral("Application");
    el.value = value;
    return el;
}

QStringList describe(const QList<SearchMatch> &matches)
{
    QStringList out;
    for (const SearchMatch &m : matches)
        out << QStringLiteral("%1/%2/%3").arg(m.category).arg(m.originalIndex).arg(m.el.name);
    return out;
}

} // namespace

class TstSearchEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsNamesInSectionOrder_data();
    void findsNamesInSectionOrder();
    void copiesTheWholeItem();

private:
    static LauncherData fixture();
};

LauncherData TstSearchEngine::fixture()
{
    LauncherData data;
    // Map order (Apps before Work) differs from display order on purpose.
    data.categories = {"Work", "Missing", "Apps"};
    data.defaultCategory = "Work";
    // Terminal has the value "note" but no such name, so a search that looked at values would
    // wrongly list Work/0/Terminal.
    data.sectionElements["Work"]
        = {named("Terminal", "note"), named("Notepad"), named("Mail  Client"), named("My NOTES")};
    data.sectionElements["Apps"] = {named("Browser"), named("Keynote")};
    // This section is not in categories, so Notebook must stay out of the results for "note".
    data.sectionElements["Hidden"] = {named("Notebook")};
    return data;
}

void TstSearchEngine::findsNamesInSectionOrder_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two-sections") << "note"
                                  << QStringList {
                                         "Work/1/Notepad", "Work/3/My NOTES", "Apps/1/Keynote"};
    QTest::newRow("empty") << "" << QStringList();
    // The leading blank counts: it fits "My NOTES" but not "Notepad" or "Keynote".
    QTest::newRow("not-trimmed") << " note" << QStringList {"Work/3/My NOTES"};
    QTest::newRow("run-of-blanks") << "  " << QStringList {"Work/2/Mail  Client"};
    QTest::newRow("section-name-not-searched") << "work" << QStringList();
    QTest::newRow("nothing") << "xyz" << QStringList();
}

void TstSearchEngine::findsNamesInSectionOrder()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(SearchEngine::search(fixture(), query)), expected);
}

void TstSearchEngine::copiesTheWholeItem()
{
    const QList<SearchMatch> matches = SearchEngine::search(fixture(), "termINAL");
    // A failed QCOMPARE leaves the function, so first() is never called on an empty list.
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.first().el.id, QStringLiteral("terminal"));
    QCOMPARE(matches.first().el.value, QStringLiteral("note"));
    QCOMPARE(matches.first().el.shortcutType, QStringLiteral("Application"));
}

QTEST_MAIN(TstSearchEngine)
#include "tst_searchengine.moc"
