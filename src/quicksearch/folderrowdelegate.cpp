/*
 * Draws a checkable row by hand instead of using the style's item painting. The colours are copied
 * at construction, while the checked state is asked of a callback on each paint, so nothing here
 * can go stale when a row is toggled; the list only has to repaint. paint() and sizeHint() share
 * the padding constants and must change together, or texts get cut in rows that had room.
 */
#include "quicksearch/folderrowdelegate.h"

#include "theme/theme.h"
#include "widgets/checkcircle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

FolderRowDelegate::FolderRowDelegate(
    const ColorTokens &tokens, std::function<bool(const QModelIndex &)> checked, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_fg(tokens.onSurface)
    , m_onFg(tokens.onPrimaryContainer)
    , m_dimFg(tokens.onSurfaceVariant)
    , m_hoverBg(tokens.surfaceVariant)
    , m_selBg(tokens.primaryContainer)
    , m_dotBg(tokens.primary)
    , m_dotFg(tokens.onPrimary)
    , m_checked(std::move(checked))
{
}

void FolderRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Calling an empty std::function throws, so it is tested first; without a callback the rows
    // paint as unchecked.
    const bool checked = m_checked && m_checked(index);
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QColor background;
    if (checked)
        background = m_selBg;
    else if (option.state & QStyle::State_MouseOver)
        background = m_hoverBg;
    if (background.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), Radius, Radius);
        painter->fillPath(path, background);
    }

    // QRect::center() rounds down to a whole pixel. In a row 35 pixels high starting at 0 it gives
    // 17, and the added half reaches the true middle, 17.5.
    const QPointF center(r.left() + PadH + CheckCircle::Box / 2.0, r.center().y() + 0.5);
    CheckCircle::draw(painter, center, checked, m_dimFg, m_dotBg, m_dotFg);

    const QRect textRect(
        r.left() + TextLeft, r.top(), r.width() - TextLeft - TextRightGap, r.height());
    painter->setFont(option.font);
    painter->setPen(checked ? m_onFg : m_fg);
    const QString text = option.fontMetrics.elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QSize FolderRowDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int height = qMax(CheckCircle::Box, option.fontMetrics.height()) + 2 * PadV;
    // A text 100 pixels wide asks for 150; paint() takes off 40 and 9 and keeps 101, so it is not
    // elided at its hinted width.
    int width
        = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + WidthExtra;
    // A list widens every row to its widest hint; a long folder name would
    // push all texts past the visible edge instead of ending in an ellipsis.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = qMin(width, view->viewport()->width());
    return {width, height};
}
