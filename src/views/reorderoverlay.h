#pragma once

#include <QColor>
#include <QList>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <QWidget>

class QPainter;
class QTimer;
class ReorderTile;

// Lies over an area whose elements are being reordered and shows one
// snapshot tile per element. The home view drives it from the keyboard
// (it takes no focus itself); the mouse lifts and drags tiles directly.
// Every displaced tile glides to its new slot; the content scrolls when it
// is larger than the area. The result is the list of source rows in their
// new order; the overlay never touches the launcher data.
class ReorderOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DurInRow = 160;
    static constexpr int DurCrossRow = 260;
    static constexpr int DurLift = 140;
    static constexpr int StaggerMax = 12;
    static constexpr int StaggerCap = 200;
    static constexpr int EdgeMargin = 28;
    static constexpr int AutoScrollStep = 8;
    static constexpr int AutoScrollIntervalMs = 16;
    static constexpr int WheelStep = 48;
    static constexpr int HintTop = 2;
    static constexpr int HintGap = 12;
    static constexpr int HintPadH = 16;
    static constexpr int HintPadV = 7;
    static constexpr int HintSideMargin = 8;

    explicit ReorderOverlay(QWidget *parent);
    ~ReorderOverlay() override;

    void setCursorSlot(int slot, bool ensureVisible);
    int cursorSlot() const { return m_cursorSlot; }
    bool hasLift() const { return m_lifted != nullptr; }
    void liftCursor();
    void dropLifted();
    void moveLifted(int delta);
    int columns() const;
    QList<int> currentOrder() const;
    bool orderChanged() const;

    // Read-only views for the home view's checks and for tests.
    const QVector<ReorderTile *> &tiles() const { return m_tiles; }
    const QVector<QRect> &slotRects() const { return m_slotRects; }
    int scrollOffset() const { return m_scroll; }
    QParallelAnimationGroup *layoutAnimation() const { return m_anim; }
    QRect hintRect() const { return m_hintRect; }

    static QFont hintFont(const QFont &base);
    static QSize measureHintPill(const QFont &font, const QString &text, int maxWidth);
    static void paintHintPill(
        QPainter &painter, const QRect &rect, const QFont &font, const QString &text);

protected:
    virtual QColor backdropColor() const = 0;
    virtual bool isHorizontal() const;
    virtual QString hintKey() const;
    virtual void createTiles() = 0;
    virtual QVector<QRect> computeSlotRects(const QVector<ReorderTile *> &tiles) const = 0;

    void initialize(int initialSlot);
    void addTile(const QPixmap &rest, const QPixmap &lit, int sourceRow, const QRect &rect);
    int hintInset() const { return m_hintInset; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int startOf(const QRect &rect) const;
    int endOf(const QRect &rect) const;
    int axisOf(const QPoint &point) const;
    int extent() const;
    QPoint scrollPoint() const;
    QPoint slotPos(int slot) const;
    int slotAt(const QPoint &point) const;
    int slotNear(const QPoint &point) const;
    void refreshSlotRects();
    void layoutTiles(bool animated, bool crossRow);
    void stopLayoutAnimation();
    void setScroll(int value);
    void ensureSlotVisible(int slot);
    void updateAutoScroll(const QPoint &pos);
    void stopAutoScroll();
    void autoScrollTick();
    void computeHintGeometry();
    void animateLift(ReorderTile *tile, qreal target);

    QVector<QRect> m_slotRects;
    QVector<ReorderTile *> m_tiles;
    ReorderTile *m_lifted = nullptr;
    int m_cursorSlot = -1;
    QPointer<QParallelAnimationGroup> m_anim;
    int m_scroll = 0;
    int m_contentStart = 0;
    int m_contentEnd = 0;
    bool m_dragging = false;
    QPoint m_grabOffset;
    QPoint m_lastDragPos;
    QTimer *m_autoScrollTimer = nullptr;
    int m_autoScrollDir = 0;
    QString m_hintText;
    QRect m_hintRect;
    int m_hintInset = 0;
};
