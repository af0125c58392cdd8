/*
 * Draws a list row from the index's data roles: selection background first, then the badge, then
 * the elided name, so that each lies over the one before. The painter is shared with the view,
 * hence the save and restore around it all.
 */
#include "views/templateitemdelegate.h"

#include "theme/theme.h"
#include "widgets/glyphbadge.h"

#include <QPainter>
#include <QPainterPath>

void TemplateItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const ColorTokens c = Theme::colors();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect row = option.rect;

    if (selected) {
        QPainterPath path;
        // Inset by 1 px at top and bottom, which leaves a 2 px gap between adjacent selected rows.
        path.addRoundedRect(QRectF(row.adjusted(0, 1, 0, -1)), SelectionRadius, SelectionRadius);
        painter->fillPath(path, QColor(c.primaryContainer));
    }

    const QRectF badge(
        row.left() + PadH, row.top() + (row.height() - IconSize) / 2.0, IconSize, IconSize);
    GlyphBadge::paintInto(
        painter, badge, index.data(IconPathRole).toString(), index.data(TypeRole).toString());

    painter->setPen(QColor(selected ? c.onPrimaryContainer : c.onSurface));
    painter->setFont(option.font);
    const int textLeft = int(badge.right()) + Gap;
    // QRect::right() is left + width - 1, hence the + 1. A row 300 wide at 0 puts the text at 46
    // with width 246, ending 8 px before the edge.
    const QRect textRect(textLeft, row.top(), row.right() - PadH - textLeft + 1, row.height());
    const QString text = option.fontMetrics.elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QSize TemplateItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), RowHeight);
}
