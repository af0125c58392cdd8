/*
 * Builds GroupedSettingsPage objects from small stand-alone widgets and checks how the groups are
 * stacked. partsOf() turns the finished layout into a list of short texts, so a data row can state
 * the whole expected order, the space above each header and the places of the pages in one line.
 * The remaining checks cover focus, margins and the handling of null pages.
 */
#include "theme/theme.h"
#include "views/settings/groupedsettingspage.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The margins and the spacing all differ and none is zero, so a changed value can be told from an
// untouched one. The widget has no parent until a GroupedSettingsPage puts it in its layout.
QWidget *pageWithMargins()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 6, 7, 8);
    layout->setSpacing(9);
    return page;
}

// The host's items in order: "H<space above>:<title>" for a header, "P" for
// a page; the trailing stretch is left out.
QStringList partsOf(GroupedSettingsPage &page)
{
    QStringList parts;
    auto *scroll = page.findChild<QScrollArea *>();
    QLayout *host = scroll->widget()->layout();
    for (int i = 0; i < host->count(); ++i) {
        // Null for an item that is not a widget, such as the stretch at the end.
        QWidget *w = host->itemAt(i)->widget();
        if (!w)
            continue;
        // A header is recognised by the label inside it. Pages from pageWithMargins() hold no
        // label; one that did would be listed as a header.
        if (auto *label = w->findChild<QLabel *>()) {
            parts << QStringLiteral("H%1:%2")
                         .arg(w->layout()->contentsMargins().top())
                         .arg(label->text());
            // Adds an extra entry, so a header that can take focus makes the comparison of the
            // lists fail.
            if (w->focusPolicy() != Qt::NoFocus)
                parts << QStringLiteral("header takes focus");
        } else {
            parts << QStringLiteral("P");
        }
    }
    return parts;
}

} // namespace

class TstGroupedSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stacksGroupsUnderTheirHeaders_data();
    void stacksGroupsUnderTheirHeaders();
    void pagesLoseTheirOuterMargins();
};

void TstGroupedSettingsPage::stacksGroupsUnderTheirHeaders_data()
{
    QTest::addColumn<QStringList>("titles"); // "-" marks a null page
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("titled groups")
        << QStringList {"A", "B", "C"} << QStringList {"H0:A", "P", "H12:B", "P", "H12:C", "P"};
    QTest::newRow("untitled first group")
        << QStringList {"", "B"} << QStringList {"P", "H12:B", "P"};
    // The space above a header depends on whether a page was placed before it, not on its index.
    // With the null group skipped, B comes first and gets 0, while C gets 12.
    QTest::newRow("null page is not the first")
        << QStringList {"-", "B", "C"} << QStringList {"H0:B", "P", "H12:C", "P"};
    QTest::newRow("untitled pages") << QStringList {"", ""} << QStringList {"P", "P"};
}

void TstGroupedSettingsPage::stacksGroupsUnderTheirHeaders()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, parts);

    QList<GroupedSettingsPage::Group> groups;
    for (const QString &title : titles) {
        // The null group has a title on purpose: if only its page were skipped, the header "Left
        // out" would show up in the parts.
        if (title == QLatin1String("-"))
            groups.append({QStringLiteral("Left out"), nullptr});
        else
            groups.append({title, pageWithMargins()});
    }
    GroupedSettingsPage page(groups);
    QCOMPARE(partsOf(page), parts);
    // Only the rows inside may be rows of the keyboard model.
    QCOMPARE(page.findChild<QScrollArea *>()->focusPolicy(), Qt::NoFocus);
}

// Only the outer margins go to zero; the spacing of 9 between the rows of a page must stay.
void TstGroupedSettingsPage::pagesLoseTheirOuterMargins()
{
    QWidget *inner = pageWithMargins();
    GroupedSettingsPage page(QList<QWidget *> {inner});
    QCOMPARE(partsOf(page), QStringList {"P"});
    QCOMPARE(inner->layout()->contentsMargins(), QMargins());
    QCOMPARE(inner->layout()->spacing(), 9);

    const QList<GroupedSettingsPage::Group> groups
        = GroupedSettingsPage::withoutTitles({inner, nullptr});
    // The null page keeps its entry here, so this helper does not filter; null pages are left out
    // when the GroupedSettingsPage is built.
    QCOMPARE(groups.size(), 2);
    QVERIFY(groups[0].title.isEmpty() && groups[0].page == inner);
    QVERIFY(groups[1].title.isEmpty() && !groups[1].page);
}

QTEST_MAIN(TstGroupedSettingsPage)
#include "tst_groupedsettingspage.moc"
