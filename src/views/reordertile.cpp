/*
 * Paints one of two snapshots, picked by the current flag, at an opacity and scale blended from
 * the lift value. The setters only store a changed value and ask for a repaint; paintEvent derives
 * the whole look from that stored state.
 */
#include "views/reordertile.h"

#include <QMoveEvent>
#include <QPainter>

ReorderTile::ReorderTile(const QPixmap &rest, const QPixmap &lit, int sourceRow, QWidget *parent)
    : QWidget(parent)
    , m_restPixmap(rest)
    , m_litPixmap(lit)
    , m_sourceRow(sourceRow)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReorderTile::setLift(qreal lift)
{
    // qFuzzyCompare works poorly when a value is 0, which lift starts at, so both sides are
    // shifted by 1.0.
    if (qFuzzyCompare(1.0 + lift, 1.0 + m_lift))
        return;
    m_lift = lift;
    update();
}

void ReorderTile::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    update();
}

void ReorderTile::paintEvent(QPaintEvent *)
{
    const qreal baseOpacity = m_current ? 1.0 : DimOpacity;
    const qreal baseScale = m_current ? 1.0 : RestScale;
    // Lift 0 gives the base look, lift 1 full opacity and LiftScale. At 0.5 a tile that is not
    // current gets opacity 0.875 and scale 1.005.
    const qreal opacity = baseOpacity + m_lift * (1.0 - baseOpacity);
    const qreal scale = baseScale + m_lift * (LiftScale - baseScale);
    const QPixmap &pixmap = m_current ? m_litPixmap : m_restPixmap;
    if (pixmap.isNull())
        return;
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    // Pixmap sizes count device pixels: 200 at ratio 2 and scale 1.04 is drawn 104 wide.
    const QSizeF size = QSizeF(pixmap.size()) / ratio * scale;
    const QRectF target(
        QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);

    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void ReorderTile::moveEvent(QMoveEvent *event)
{
    // The overlay paints the backdrop; without this the old place keeps a
    // copy of the tile until something else repaints it.
    if (QWidget *parent = parentWidget())
        parent->update(QRect(event->oldPos(), size()));
    QWidget::moveEvent(event);
}
