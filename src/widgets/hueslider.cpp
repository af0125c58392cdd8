/*
 * Maps a hue from 0 to 359 to a handle position and mouse positions back to a hue. handleX and
 * pick are inverse formulas over the same travel, the width less one height, so the round handle
 * stays inside the widget. Only pick emits hueChanged; setHue is silent, so a listener can set the
 * hue without causing a loop.
 */
#include "widgets/hueslider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

HueSlider::HueSlider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(22);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

HueSlider::~HueSlider() = default;

void HueSlider::setHue(int h)
{
    h = qBound(0, h, 359);
    if (h == m_hue)
        return;
    m_hue = h;
    update();
}

double HueSlider::handleX() const
{
    // At 202 by 22 the travel is 180 pixels: hue 0 sits at x 11 and hue 359 at 191.
    return m_hue / 359.0 * (width() - height()) + height() / 2.0;
}

void HueSlider::pick(double x)
{
    // Keeps the division valid when the widget is no wider than it is high.
    const double usable = qMax(width() - height(), 1);
    const int hue = qBound(0, int(std::round((x - height() / 2.0) / usable * 359.0)), 359);
    if (hue == m_hue)
        return;
    m_hue = hue;
    update();
    Q_EMIT hueChanged(hue);
}

void HueSlider::mousePressEvent(QMouseEvent *event)
{
    pick(event->position().x());
}

void HueSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton)
        pick(event->position().x());
}

void HueSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    const QRectF bar(0, h * 0.25, width(), h * 0.5);

    QLinearGradient rainbow(bar.topLeft(), bar.topRight());
    // Seven stops, 60 degrees apart. The last would be 360, which fromHsv does not accept, so it
    // becomes 359.
    for (int i = 0; i <= 6; ++i)
        rainbow.setColorAt(i / 6.0, QColor::fromHsv(qMin(i * 60, 359), 255, 255, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rainbow);
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);

    const QPointF centre(handleX(), h / 2);
    painter.setPen(QPen(QColor(255, 255, 255, 235), 2, Qt::SolidLine));
    painter.setBrush(QColor::fromHsv(m_hue, 255, 255, 255));
    // At height 22 the white ring reaches radius 10 and the dark one outside it 10.5, within the
    // available 11.
    painter.drawEllipse(centre, h / 2 - 2, h / 2 - 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 55), 1, Qt::SolidLine));
    painter.drawEllipse(centre, h / 2 - 1, h / 2 - 1);
}
