/*
 * Arranges child items in rows that wrap, using one walk, doLayout, both to measure and to place
 * them. heightForWidth runs that walk without moving anything, and setGeometry runs it again to
 * set each item's rectangle, so the measured height and the real rows agree at the same width.
 * Both passes and minimumSize take item sizes from hintOf.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items. takeAt answers null once the list is empty, which ends the loop;
    // deleting an item does not delete the widget it wraps.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items)
        size = size.expandedTo(hintOf(item));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::count() const
{
    return m_items.size();
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::hintOf(QLayoutItem *item)
{
    if (QWidget *w = item->widget()) {
        // The last step wins, so a minimum size beats a smaller maximum. A widget fixed at 36 by
        // 36 comes out at exactly that, whatever its hint.
        return w->sizeHint()
            .expandedTo(w->minimumSizeHint())
            .boundedTo(w->maximumSize())
            .expandedTo(w->minimumSize());
    }
    return item->sizeHint();
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    for (QLayoutItem *item : m_items) {
        const QSize hint = hintOf(item);
        // nextX includes the gap after the item, which the edge test takes off again.
        // QRect::right() is one less than the true edge: in an area 100 wide from x 0, an item
        // ending at 100 still fits.
        int nextX = x + hint.width() + m_hSpace;
        // An item that would end beyond the edge wraps, unless it is the
        // first of its line: an over-wide item keeps its full width.
        if (nextX - m_hSpace > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + m_vSpace;
            nextX = x + hint.width() + m_hSpace;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Turns the absolute y back into a height. The top margin is already in y, so just the bottom
    // one is added.
    return y + lineHeight - rect.y() + m.bottom();
}
