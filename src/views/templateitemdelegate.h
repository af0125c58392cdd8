#pragma once

#include <QStyledItemDelegate>

// Paints one item of the template editor's list: the item's badge and its
// name, on the primary container colour while selected.
class TemplateItemDelegate : public QStyledItemDelegate
{
public:
    // The list's rows carry these, the same numbers as the home view's list.
    static constexpr int TypeRole = Qt::UserRole + 5;
    static constexpr int IconPathRole = Qt::UserRole + 7;

    static constexpr int IconSize = 28;
    static constexpr int PadH = 8;
    static constexpr int Gap = 10;
    static constexpr int RowHeight = 44;
    static constexpr int SelectionRadius = 10;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
