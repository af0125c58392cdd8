#pragma once

#include "views/reorderoverlay.h"

class QListWidget;

// Reorders the items of the current section over the item grid; its tiles
// are the grid's cells painted by the grid's own delegate.
class ItemReorderOverlay : public ReorderOverlay
{
    Q_OBJECT

public:
    ItemReorderOverlay(QListWidget *grid, int initialSlot);

protected:
    QColor backdropColor() const override;
    QString hintKey() const override;
    void createTiles() override;
    QVector<QRect> computeSlotRects(const QVector<ReorderTile *> &tiles) const override;

private:
    QPixmap renderItem(int row, bool selected) const;

    QListWidget *m_list = nullptr;
    QVector<QRect> m_baseRects;
};
