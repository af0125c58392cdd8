#pragma once

#include "views/reorderoverlay.h"

#include <QPixmap>

// Reorders the sections over the pill strip; its tiles are the pills'
// snapshots, packed from the left in their new order whatever their widths.
class SectionReorderOverlay : public ReorderOverlay
{
    Q_OBJECT

public:
    // Room on each side of a pill for the lift scale.
    static constexpr int TilePad = 4;

    struct TileSource
    {
        QPixmap rest;
        QPixmap lit;
        // In the strip viewport's coordinates.
        QRect rect;
    };

    SectionReorderOverlay(QWidget *parent, QList<TileSource> tiles, int spacing, int initialSlot);

protected:
    QColor backdropColor() const override;
    bool isHorizontal() const override;
    void createTiles() override;
    QVector<QRect> computeSlotRects(const QVector<ReorderTile *> &tiles) const override;

private:
    QVector<TileSource> m_sources;
    int m_spacing = 0;
};
