#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QFrame;

// Stacks settings pages one under another in a scroll area, each under an
// optional group header. Titles arrive translated.
class GroupedSettingsPage : public QWidget
{
public:
    struct Group
    {
        QString title; // empty: no header
        QWidget *page = nullptr; // null: the group is left out
    };

    static constexpr int HostMargin = 16;
    static constexpr int HostSpacing = 16;
    static constexpr int HeaderSpaceAbove = 12;

    GroupedSettingsPage(const QList<Group> &groups, QWidget *parent = nullptr);
    GroupedSettingsPage(const QList<QWidget *> &pages, QWidget *parent = nullptr);

    static QList<Group> withoutTitles(const QList<QWidget *> &pages);
    static QFrame *makeGroupHeader(const QString &title, bool spaceAbove);
};
