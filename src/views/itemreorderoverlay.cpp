/*
 * Shows the items of a list as movable pictures over its viewport. createTiles paints each row
 * twice, plain and selected, and records its place in m_baseRects, from which computeSlotRects
 * derives the slots, so the tiles must be created first.
 */
#include "views/itemreorderoverlay.h"

#include "theme/theme.h"
#include "views/homegridwidget.h"
#include "views/reordertile.h"

#include <QAbstractItemDelegate>
#include <QListWidget>
#include <QPainter>

ItemReorderOverlay::ItemReorderOverlay(QListWidget *grid, int initialSlot)
    : ReorderOverlay(grid->viewport())
    , m_list(grid)
{
    // Runs here because virtual calls made from the base constructor wouldn't reach the overrides
    // below.
    initialize(initialSlot);
}

QColor ItemReorderOverlay::backdropColor() const
{
    return QColor(Theme::colors().surface);
}

QString ItemReorderOverlay::hintKey() const
{
    return QStringLiteral("reorder.hint");
}

void ItemReorderOverlay::createTiles()
{
    for (int row = 0; row < m_list->count(); ++row) {
        const QRect rect = m_list->visualItemRect(m_list->item(row));
        m_baseRects.append(rect);
        addTile(renderItem(row, false), renderItem(row, true), row, rect);
        // A picture alone says nothing to a screen reader.
        tiles().last()->setAccessibleName(m_list->item(row)->text());
    }
}

QVector<QRect> ItemReorderOverlay::computeSlotRects(const QVector<ReorderTile *> &) const
{
    QVector<QRect> rects;
    rects.reserve(m_baseRects.size());
    // With an inset of 40, an item at y 10 gets its slot at y 50.
    for (const QRect &rect : m_baseRects)
        rects.append(rect.translated(0, hintInset()));
    return rects;
}

QPixmap ItemReorderOverlay::renderItem(int row, bool selected) const
{
    QListWidgetItem *item = m_list->item(row);
    const QRect rect = m_list->visualItemRect(item);
    const QModelIndex index = m_list->indexFromItem(item);
    const qreal ratio = m_list->devicePixelRatioF();
    // Sized in device pixels: 100 wide at ratio 1.5 gives 150. The ratio set next lets the
    // delegate paint in logical units.
    QPixmap pixmap(qRound(rect.width() * ratio), qRound(rect.height() * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QStyleOptionViewItem option;
    if (const auto *grid = qobject_cast<const HomeGridWidget *>(m_list))
        grid->initViewItemOption(&option);
    else
        option.initFrom(m_list);
    option.rect = QRect(0, 0, rect.width(), rect.height());
    // Replaces the state taken from the list, so hover or focus doesn't end up in the picture.
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    option.widget = m_list;
    option.index = index;

    if (QAbstractItemDelegate *delegate = m_list->itemDelegateForIndex(index)) {
        QPainter painter(&pixmap);
        delegate->paint(&painter, option, index);
    }
    return pixmap;
}
