/*
 * Draws a saturation and value plane for one hue with a round marker on the current choice, and
 * turns mouse positions into new values. The plane is kept as an image that is dropped when the
 * hue or size changes and rebuilt at the next paint; moving the marker reuses it. Setters and
 * mouse picks write the same fields, but a pick also emits svChanged.
 */
#include "widgets/svfield.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

SvField::SvField(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
    setMinimumHeight(150);
    setFocusPolicy(Qt::NoFocus);
}

SvField::~SvField() = default;

QSize SvField::sizeHint() const
{
    return QSize(252, 150);
}

void SvField::setHue(int h)
{
    h = qBound(0, h, 359);
    if (h == m_hue)
        return;
    m_hue = h;
    // The image depends on the hue, so it is emptied here; setSv leaves it alone because
    // saturation and value only move the marker.
    m_cache = QImage();
    update();
}

void SvField::setSv(int s, int v)
{
    s = qBound(0, s, 255);
    v = qBound(0, v, 255);
    if (s == m_sat && v == m_val)
        return;
    m_sat = s;
    m_val = v;
    update();
}

void SvField::resizeEvent(QResizeEvent *event)
{
    m_cache = QImage();
    QWidget::resizeEvent(event);
}

void SvField::mousePressEvent(QMouseEvent *event)
{
    pick(event->position());
}

void SvField::mouseMoveEvent(QMouseEvent *event)
{
    // While a button is held, Qt keeps sending moves from outside the widget as well; pick clamps
    // those to the edge.
    if (event->buttons() != Qt::NoButton)
        pick(event->position());
}

void SvField::buildCache()
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels and tagged with the ratio, so painting stays in logical
    // units and is sharp on scaled screens.
    QImage image(
        qRound(width() * ratio), qRound(height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor::fromHsv(m_hue, 255, 255, 255));

    // White fading out to the right and black fading in downwards are laid over the full hue. The
    // top right stays the pure hue, the top left turns white and the bottom edge black.
    QPainter painter(&image);
    const QRectF r(0, 0, width(), height());
    QLinearGradient toWhite(r.topLeft(), r.topRight());
    toWhite.setColorAt(0, QColor(255, 255, 255, 255));
    toWhite.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(r, toWhite);
    QLinearGradient toBlack(r.topLeft(), r.bottomLeft());
    toBlack.setColorAt(0, QColor(0, 0, 0, 0));
    toBlack.setColorAt(1, QColor(0, 0, 0, 255));
    painter.fillRect(r, toBlack);
    painter.end();
    m_cache = image;
}

void SvField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, width(), height());
    if (m_cache.isNull())
        buildCache();

    QPainterPath clip;
    clip.addRoundedRect(r, Radius, Radius);
    painter.setClipPath(clip, Qt::ReplaceClip);
    painter.drawImage(QPointF(0, 0), m_cache);
    painter.setClipping(false);

    // The inset keeps the marker whole at the edges: saturation 0 puts it at x = 9, not 0.
    const qreal x = qBound(
        r.left() + MarkerInset, r.left() + r.width() * m_sat / 255.0, r.right() - MarkerInset);
    const qreal y = qBound(r.top() + MarkerInset, r.top() + r.height() * (1.0 - m_val / 255.0),
        r.bottom() - MarkerInset);
    const QPointF centre(x, y);
    painter.setPen(QPen(QColor(255, 255, 255, 235), 2, Qt::SolidLine));
    painter.setBrush(QColor::fromHsv(m_hue, m_sat, m_val, 255));
    painter.drawEllipse(centre, 6.5, 6.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 55), 1, Qt::SolidLine));
    painter.drawEllipse(centre, 8, 8);

    painter.setPen(QPen(QColor(0, 0, 0, 35), 1, Qt::SolidLine));
    painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
}

void SvField::pick(const QPointF &pos)
{
    // Dividing by the last pixel's index lets the far edge reach the full range: in a width of
    // 252, x = 251 gives 255. The lower limit of 1 avoids dividing by zero.
    const qreal w = qMax(width() - 1, 1);
    const qreal h = qMax(height() - 1, 1);
    const int s = qBound(0, int(std::round(pos.x() * 255.0 / w)), 255);
    const int v = qBound(0, int(std::round(255.0 * (h - pos.y()) / h)), 255);
    // Moves that round to the same pair emit nothing, so listeners hear of real changes only.
    if (s == m_sat && v == m_val)
        return;
    m_sat = s;
    m_val = v;
    update();
    Q_EMIT svChanged();
}
