/*
 * Lets tiles, which are child widgets of an overlay, be dragged into a new order. m_tiles holds
 * them in their current order and m_slotRects the place of each index in content coordinates;
 * m_scroll turns those into widget positions. A press lifts the tile at the cursor slot,
 * moveLifted() changes the order and layoutTiles() glides tiles into their slots. Subclasses
 * supply tiles, slots and backdrop, and initialize() has to run after construction. currentOrder()
 * reports the result.
 */
#include "views/reorderoverlay.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/reordertile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// Lets animateLift() tell lift animations from the release glide, which is also a child of the
// tile and must not be stopped by it.
const char *const LiftAnimationName = "reorderLift";

} // namespace

ReorderOverlay::ReorderOverlay(QWidget *parent)
    : QWidget(parent)
{
    if (parent)
        setGeometry(parent->rect());
    setCursor(Qt::OpenHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

ReorderOverlay::~ReorderOverlay()
{
    // The group's animations point at the tiles, which go first.
    stopLayoutAnimation();
}

bool ReorderOverlay::isHorizontal() const
{
    return false;
}

QString ReorderOverlay::hintKey() const
{
    return QString();
}

// Kept out of the constructor because it calls virtual hooks, which would not reach the subclass
// there. The hint is measured first, so m_hintInset is set when the hooks run, and the slots need
// the tiles. At the end the tiles glide from the rects given to addTile() to their slots.
void ReorderOverlay::initialize(int initialSlot)
{
    computeHintGeometry();
    createTiles();
    refreshSlotRects();
    setCursorSlot(qMax(0, initialSlot), false);
    show();
    raise();
    layoutTiles(true, true);
}

void ReorderOverlay::addTile(
    const QPixmap &rest, const QPixmap &lit, int sourceRow, const QRect &rect)
{
    auto *tile = new ReorderTile(rest, lit, sourceRow, this);
    tile->setGeometry(rect);
    tile->show();
    m_tiles.append(tile);
}

int ReorderOverlay::startOf(const QRect &rect) const
{
    return isHorizontal() ? rect.left() : rect.top();
}

int ReorderOverlay::endOf(const QRect &rect) const
{
    return isHorizontal() ? rect.right() : rect.bottom();
}

int ReorderOverlay::axisOf(const QPoint &point) const
{
    return isHorizontal() ? point.x() : point.y();
}

int ReorderOverlay::extent() const
{
    return isHorizontal() ? width() : height();
}

QPoint ReorderOverlay::scrollPoint() const
{
    return isHorizontal() ? QPoint(m_scroll, 0) : QPoint(0, m_scroll);
}

// Slot rects do not change with scrolling; subtracting the scroll gives the widget position: a
// slot at 300 with a scroll of 120 shows at 180. The index must be valid.
QPoint ReorderOverlay::slotPos(int slot) const
{
    return m_slotRects.at(slot).topLeft() - scrollPoint();
}

int ReorderOverlay::slotAt(const QPoint &point) const
{
    for (int i = 0; i < m_slotRects.size(); ++i) {
        if (m_slotRects.at(i).translated(-scrollPoint()).contains(point))
            return i;
    }
    return -1;
}

// Unlike slotAt(), this finds a slot for a point in a gap or outside, and gives -1 only without
// slots; on a tie the lower index wins. The squares are 64-bit because 50000 squared already
// exceeds an int.
int ReorderOverlay::slotNear(const QPoint &point) const
{
    int best = -1;
    qint64 bestDistance = 0;
    for (int i = 0; i < m_slotRects.size(); ++i) {
        const QPoint centre = m_slotRects.at(i).translated(-scrollPoint()).center();
        const qint64 dx = qint64(centre.x()) - point.x();
        const qint64 dy = qint64(centre.y()) - point.y();
        const qint64 distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Counts the leading slots that share the first one's top: tops of 0, 0, 0, 80 give 3.
int ReorderOverlay::columns() const
{
    if (m_slotRects.isEmpty())
        return 1;
    const int top = m_slotRects.first().top();
    int count = 0;
    while (count < m_slotRects.size() && m_slotRects.at(count).top() == top)
        ++count;
    return qMax(1, count);
}

// The index is the new position, the value the original row: with row 0 moved to the end of three,
// the list is 1, 2, 0.
QList<int> ReorderOverlay::currentOrder() const
{
    QList<int> order;
    order.reserve(m_tiles.size());
    for (const ReorderTile *tile : m_tiles)
        order.append(tile->sourceRow());
    return order;
}

// Relies on the tiles having been added with source rows 0, 1, 2 and so on.
bool ReorderOverlay::orderChanged() const
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles.at(i)->sourceRow() != i)
            return true;
    }
    return false;
}

void ReorderOverlay::refreshSlotRects()
{
    // The tiles are passed in their current order, so this has to run again after a move.
    m_slotRects = computeSlotRects(m_tiles);
    if (m_slotRects.isEmpty()) {
        m_contentStart = m_contentEnd = 0;
        return;
    }
    m_contentStart = startOf(m_slotRects.first());
    m_contentEnd = endOf(m_slotRects.first());
    for (const QRect &rect : std::as_const(m_slotRects)) {
        m_contentStart = qMin(m_contentStart, startOf(rect));
        m_contentEnd = qMax(m_contentEnd, endOf(rect));
    }
}

void ReorderOverlay::setCursorSlot(int slot, bool ensureVisible)
{
    if (m_tiles.isEmpty())
        return;
    slot = qBound(0, slot, int(m_tiles.size()) - 1);
    if (slot == m_cursorSlot)
        return;
    if (m_cursorSlot >= 0 && m_cursorSlot < m_tiles.size())
        m_tiles.at(m_cursorSlot)->setCurrent(false);
    m_cursorSlot = slot;
    m_tiles.at(slot)->setCurrent(true);
    if (ensureVisible)
        ensureSlotVisible(slot);
}

void ReorderOverlay::animateLift(ReorderTile *tile, qreal target)
{
    // A quick second Space must not leave two animations fighting.
    for (QVariantAnimation *running : tile->findChildren<QVariantAnimation *>(
             QLatin1String(LiftAnimationName), Qt::FindDirectChildrenOnly))
        running->stop();
    auto *animation = new QVariantAnimation(tile);
    animation->setObjectName(QLatin1String(LiftAnimationName));
    animation->setDuration(DurLift);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Starting from the present lift keeps a reversal midway from jumping.
    animation->setStartValue(tile->lift());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, tile,
        [tile](const QVariant &value) { tile->setLift(value.toReal()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ReorderOverlay::liftCursor()
{
    if (m_lifted || m_cursorSlot < 0 || m_cursorSlot >= m_tiles.size())
        return;
    m_lifted = m_tiles.at(m_cursorSlot);
    m_lifted->raise();
    animateLift(m_lifted, 1.0);
}

void ReorderOverlay::dropLifted()
{
    if (!m_lifted)
        return;
    ReorderTile *tile = m_lifted;
    m_lifted = nullptr;
    animateLift(tile, 0.0);
}

// delta counts slots, and the tiles in between shift by one: moving A from 0 to 2 in A B C D gives
// B C A D. A target beyond either end is clamped.
void ReorderOverlay::moveLifted(int delta)
{
    if (!m_lifted || delta == 0)
        return;
    const int from = m_cursorSlot;
    const int to = qBound(0, from + delta, int(m_tiles.size()) - 1);
    if (to == from)
        return;
    const bool crossRow = columns() > 1 && m_slotRects.at(from).top() != m_slotRects.at(to).top();
    m_tiles.move(from, to);
    // The tile under the cursor travels with it: no current flag changes.
    m_cursorSlot = to;
    refreshSlotRects();
    // During a drag the pointer controls scrolling through the edge timer. Otherwise, if this call
    // scrolls, setScroll() has already put the tiles in place and layoutTiles() finds nothing to
    // animate.
    if (!m_dragging)
        ensureSlotVisible(to);
    layoutTiles(true, crossRow);
    if (m_lifted)
        m_lifted->raise();
}

void ReorderOverlay::stopLayoutAnimation()
{
    if (!m_anim)
        return;
    m_anim->stop();
    delete m_anim;
}

void ReorderOverlay::layoutTiles(bool animated, bool crossRow)
{
    stopLayoutAnimation();
    if (!animated) {
        for (int i = 0; i < m_tiles.size() && i < m_slotRects.size(); ++i)
            m_tiles.at(i)->move(slotPos(i));
        return;
    }
    QList<int> moving;
    for (int i = 0; i < m_tiles.size() && i < m_slotRects.size(); ++i) {
        ReorderTile *tile = m_tiles.at(i);
        // The dragged tile follows the pointer; animating it would pull it away.
        if (m_dragging && tile == m_lifted)
            continue;
        if (tile->pos() != slotPos(i))
            moving.append(i);
    }
    if (moving.isEmpty())
        return;
    const int duration = crossRow ? DurCrossRow : DurInRow;
    // With many tiles the delay shrinks: the last of n waits (n - 1) * stagger, which stays below
    // StaggerCap. If n exceeds StaggerCap, integer division gives 0 and all start together.
    const int stagger = qMin(StaggerMax, StaggerCap / qMax(1, int(moving.size())));
    auto *group = new QParallelAnimationGroup(this);
    for (int k = 0; k < moving.size(); ++k) {
        ReorderTile *tile = m_tiles.at(moving.at(k));
        auto *animation = new QPropertyAnimation(tile, "pos");
        animation->setDuration(duration);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(tile->pos());
        animation->setEndValue(slotPos(moving.at(k)));
        if (k == 0 || stagger == 0) {
            group->addAnimation(animation);
        } else {
            auto *delayed = new QSequentialAnimationGroup;
            delayed->addPause(k * stagger);
            delayed->addAnimation(animation);
            group->addAnimation(delayed);
        }
    }
    m_anim = group;
    group->start();
}

void ReorderOverlay::setScroll(int value)
{
    // Content from 0 to 900 in a 600 px view scrolls from 0 to 300. If it ends at 400, high is
    // raised to low and nothing scrolls.
    const int low = qMin(0, m_contentStart);
    const int high = qMax(low, m_contentEnd - extent());
    value = qBound(low, value, high);
    if (value == m_scroll)
        return;
    m_scroll = value;
    update();
    // A running layout animation aims at positions for the old scroll, so it is ended and the
    // tiles go straight to their slots.
    stopLayoutAnimation();
    for (int i = 0; i < m_tiles.size() && i < m_slotRects.size(); ++i) {
        ReorderTile *tile = m_tiles.at(i);
        if (m_dragging && tile == m_lifted)
            tile->move(m_lastDragPos - m_grabOffset);
        else
            tile->move(slotPos(i));
    }
}

void ReorderOverlay::ensureSlotVisible(int slot)
{
    if (slot < 0 || slot >= m_slotRects.size())
        return;
    const int s = startOf(m_slotRects.at(slot)) - m_scroll;
    const int e = endOf(m_slotRects.at(slot)) - m_scroll;
    // Scrolls by just the part that sticks out: an end at 650 in a 600 px view adds 50. A start
    // before the view takes precedence.
    if (s < 0)
        setScroll(m_scroll + s);
    else if (e > extent())
        setScroll(m_scroll + e - extent());
}

void ReorderOverlay::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int slot = event->button() == Qt::LeftButton ? slotAt(pos) : -1;
    if (slot < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // liftCursor() does nothing while a tile is lifted, so an earlier one is put down first.
    dropLifted();
    setCursorSlot(slot, false);
    liftCursor();
    if (!m_lifted)
        return;
    m_dragging = true;
    m_lastDragPos = pos;
    // Keeps the grabbed point under the pointer: a press at 120 on a tile at 100 gives 20, which
    // later moves subtract again.
    m_grabOffset = pos - m_lifted->pos();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void ReorderOverlay::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging && m_lifted) {
        m_lastDragPos = pos;
        m_lifted->move(pos - m_grabOffset);
        // The nearest slot, not the one hit, so gaps between tiles and points outside them still
        // give a target.
        const int near = slotNear(pos);
        if (near >= 0 && near != m_cursorSlot)
            moveLifted(near - m_cursorSlot);
        updateAutoScroll(pos);
        event->accept();
        return;
    }
    const int slot = slotAt(pos);
    if (slot >= 0)
        setCursorSlot(slot, false);
    QWidget::mouseMoveEvent(event);
}

void ReorderOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    stopAutoScroll();
    setCursor(Qt::OpenHandCursor);
    if (m_lifted && m_cursorSlot >= 0 && m_cursorSlot < m_slotRects.size()) {
        // Owned by the tile, so deleting the overlay mid-glide leaves
        // nothing behind that points at it.
        auto *glide = new QPropertyAnimation(m_lifted, "pos", m_lifted);
        glide->setDuration(DurInRow);
        glide->setEasingCurve(QEasingCurve::OutCubic);
        glide->setStartValue(m_lifted->pos());
        glide->setEndValue(slotPos(m_cursorSlot));
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Comes after the glide is set up, because it clears m_lifted.
    dropLifted();
    event->accept();
}

void ReorderOverlay::wheelEvent(QWheelEvent *event)
{
    // Falls back to x for horizontal wheels. Only the sign counts: each event moves by one
    // WheelStep, a positive delta towards the start.
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->angleDelta().x();
    if (delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    setScroll(m_scroll + (delta > 0 ? -WheelStep : WheelStep));
    event->accept();
}

void ReorderOverlay::updateAutoScroll(const QPoint &pos)
{
    const int a = axisOf(pos);
    const int direction = a < EdgeMargin ? -1 : (a > extent() - EdgeMargin ? 1 : 0);
    if (direction == 0) {
        stopAutoScroll();
        return;
    }
    // Updated even while the timer runs, so reaching the other edge reverses the scroll without a
    // second timer.
    m_autoScrollDir = direction;
    if (m_autoScrollTimer)
        return;
    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(AutoScrollIntervalMs);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &ReorderOverlay::autoScrollTick);
    m_autoScrollTimer->start();
}

void ReorderOverlay::stopAutoScroll()
{
    m_autoScrollDir = 0;
    if (!m_autoScrollTimer)
        return;
    m_autoScrollTimer->stop();
    // autoScrollTick() can get here from this timer's own timeout signal, so deleting it at once
    // would destroy the sender while it is emitting.
    m_autoScrollTimer->deleteLater();
    m_autoScrollTimer = nullptr;
}

void ReorderOverlay::autoScrollTick()
{
    const int before = m_scroll;
    setScroll(m_scroll + m_autoScrollDir * AutoScrollStep);
    // An unchanged scroll means the limit is reached; a later move near an edge starts a new
    // timer.
    if (m_scroll == before) {
        stopAutoScroll();
        return;
    }
    // The pointer may rest while the content moves beneath it, so the target slot is looked up
    // again from the last position.
    const int near = slotNear(m_lastDragPos);
    if (near >= 0 && near != m_cursorSlot)
        moveLifted(near - m_cursorSlot);
}

void ReorderOverlay::computeHintGeometry()
{
    const QString key = hintKey();
    m_hintText = key.isEmpty() ? QString() : Tr::t(key);
    setAccessibleDescription(m_hintText);
    if (m_hintText.isEmpty()) {
        m_hintRect = QRect();
        m_hintInset = 0;
        return;
    }
    const QSize size = measureHintPill(hintFont(font()), m_hintText, width() - 2 * HintSideMargin);
    m_hintRect = QRect(QPoint((width() - size.width()) / 2, HintTop), size);
    m_hintInset = size.height() + HintTop + HintGap;
}

QFont ReorderOverlay::hintFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

QSize ReorderOverlay::measureHintPill(const QFont &font, const QString &text, int maxWidth)
{
    // The floor wins over maxWidth: with 50 passed in, usable is still 120.
    const int usable = qMax(120, maxWidth);
    const int textWidth = qMax(40, usable - 2 * HintPadH);
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, textWidth, 4000), Qt::AlignCenter | Qt::TextWordWrap, text);
    const int height = qMax(bounds.height(), metrics.height()) + 2 * HintPadV;
    const int width = qMin(usable, bounds.width() + 2 * HintPadH);
    return {width, height};
}

void ReorderOverlay::paintHintPill(
    QPainter &painter, const QRect &rect, const QFont &font, const QString &text)
{
    const ColorTokens c = Theme::colors();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(c.surfaceContainerHighest));
    // Half the height at most: a 24 px pill gets 12, a 60 px one 16.
    const qreal radius = qMin(16.0, rect.height() / 2.0);
    painter.drawRoundedRect(rect, radius, radius);
    painter.setPen(QColor(c.onSurfaceVariant));
    painter.setFont(font);
    painter.drawText(rect.adjusted(HintPadH, HintPadV, -HintPadH, -HintPadV),
        Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.restore();
}

void ReorderOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the backdrop and the hint are drawn here; the tiles, as child widgets, are painted on
    // top.
    painter.fillRect(rect(), backdropColor());
    if (m_hintText.isEmpty() || m_hintRect.isEmpty())
        return;
    // The pill scrolls away with the content.
    const QRect pill = m_hintRect.translated(0, -m_scroll);
    if (pill.bottom() >= 0)
        paintHintPill(painter, pill, hintFont(font()), m_hintText);
}
