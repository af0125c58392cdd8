#pragma once

#include <QPixmap>
#include <QWidget>

// One movable snapshot of a reorder overlay. It takes no focus and lets every
// mouse event through to the overlay beneath it.
class ReorderTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal DimOpacity = 0.75;
    static constexpr qreal RestScale = 0.97;
    static constexpr qreal LiftScale = 1.04;

    ReorderTile(const QPixmap &rest, const QPixmap &lit, int sourceRow, QWidget *parent);

    int sourceRow() const { return m_sourceRow; }
    qreal lift() const { return m_lift; }
    void setLift(qreal lift);
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QPixmap m_restPixmap;
    QPixmap m_litPixmap;
    int m_sourceRow = -1;
    qreal m_lift = 0.0;
    bool m_current = false;
};
