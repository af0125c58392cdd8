/*
 * Turns the given pill snapshots into tiles and lays them out in one horizontal run. Slots follow
 * the order of the tiles passed in, so each one's position depends on the widths before it.
 */
#include "views/sectionreorderoverlay.h"

#include "theme/theme.h"
#include "views/reordertile.h"

SectionReorderOverlay::SectionReorderOverlay(
    QWidget *parent, QList<TileSource> tiles, int spacing, int initialSlot)
    : ReorderOverlay(parent)
    , m_sources(std::move(tiles))
    , m_spacing(spacing)
{
    // Called from this body, once the sources are stored, because virtual calls made during the
    // base constructor would not reach these overrides.
    initialize(initialSlot);
}

QColor SectionReorderOverlay::backdropColor() const
{
    return QColor(Theme::shellBg());
}

bool SectionReorderOverlay::isHorizontal() const
{
    return true;
}

void SectionReorderOverlay::createTiles()
{
    for (int i = 0; i < m_sources.size(); ++i) {
        const TileSource &source = m_sources.at(i);
        addTile(source.rest, source.lit, i, source.rect.adjusted(-TilePad, 0, TilePad, 0));
    }
}

QVector<QRect> SectionReorderOverlay::computeSlotRects(const QVector<ReorderTile *> &tiles) const
{
    QVector<QRect> rects;
    if (m_sources.isEmpty())
        return rects;
    int x = m_sources.first().rect.left();
    const int y = m_sources.first().rect.top();
    for (const ReorderTile *tile : tiles) {
        rects.append(QRect(x - TilePad, y, tile->width(), tile->height()));
        // Tile widths include both pads: 108 wide with spacing 6 advances x by 106.
        x += tile->width() - 2 * TilePad + m_spacing;
    }
    return rects;
}
