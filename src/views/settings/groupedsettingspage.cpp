/*
 * Builds one scrollable column out of ready-made pages. The constructor puts them, each below a
 * header when its group has a title, into a host widget that the scroll area shows. The page-only
 * constructor wraps its list through withoutTitles and delegates, so both take the same path.
 * Pages become children of the host as they are added.
 */
#include "views/settings/groupedsettingspage.h"

#include "theme/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

GroupedSettingsPage::GroupedSettingsPage(const QList<Group> &groups, QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Kept off strong focus so that only the row cards inside count as rows.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));

    auto *host = new QWidget;
    host->setStyleSheet(QStringLiteral("background: transparent;"));
    host->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(HostMargin, HostMargin, HostMargin, HostMargin);
    layout->setSpacing(HostSpacing);

    // Turns false only after a page was really added, so a skipped null group does not count. The
    // first header shown gets no extra space above it, a later one gets HeaderSpaceAbove.
    bool first = true;
    for (const Group &group : groups) {
        if (!group.page)
            continue;
        if (!group.title.isEmpty())
            layout->addWidget(makeGroupHeader(group.title, !first), 0);
        first = false;
        // The host already has a margin of 16; a page that kept its own 16 would sit 32 from the
        // edge. This reaches only a layout the page has by now.
        if (QLayout *pageLayout = group.page->layout())
            pageLayout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(group.page, 0);
    }
    // Takes up the spare height when the pages are shorter than the viewport, so they stay
    // together at the top.
    layout->addStretch();

    scroll->setWidget(host);
    outer->addWidget(scroll);
}

GroupedSettingsPage::GroupedSettingsPage(const QList<QWidget *> &pages, QWidget *parent)
    : GroupedSettingsPage(withoutTitles(pages), parent)
{
}

QList<GroupedSettingsPage::Group> GroupedSettingsPage::withoutTitles(const QList<QWidget *> &pages)
{
    QList<Group> groups;
    groups.reserve(pages.size());
    for (QWidget *page : pages)
        groups.append({QString(), page});
    return groups;
}

QFrame *GroupedSettingsPage::makeGroupHeader(const QString &title, bool spaceAbove)
{
    const ColorTokens c = Theme::colors();
    auto *header = new QFrame;
    header->setFocusPolicy(Qt::NoFocus);
    header->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(24, spaceAbove ? HeaderSpaceAbove : 0, 16, 4);
    layout->setSpacing(12);

    auto *label = new QLabel(title, header);
    label->setStyleSheet(Theme::groupHeaderStyle(c));
    layout->addWidget(label, 0, Qt::AlignVCenter);

    auto *rule = new QFrame(header);
    rule->setFixedHeight(1);
    rule->setStyleSheet(
        QStringLiteral("background-color: %1; border: none;").arg(c.outlineVariant));
    // Stretch 1 against the label's 0 lets the line fill the width to the right of the title.
    layout->addWidget(rule, 1, Qt::AlignVCenter);
    return header;
}
