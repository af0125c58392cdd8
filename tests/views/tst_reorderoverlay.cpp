/*
 * Tests ReorderOverlay through GridOverlay, a small subclass that supplies plain coloured tiles
 * and a regular grid of slots. Each test builds one on the fresh m_area from init(), then moves
 * the cursor or a lifted tile by calls, wheel or mouse. Results are read from the slot rectangles,
 * the tile order, the scroll offset and the running animations. Slot rectangles are in content
 * coordinates, while tile and mouse positions are in the overlay's own, so the scroll offset lies
 * between the two.
 */
#include "views/reorderoverlay.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/reordertile.h"

#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

constexpr int CellW = 50;
constexpr int CellH = 40;

// Tiles in a grid of `columns` columns, each created on its own slot, so
// nothing moves until a tile does.
class GridOverlay : public ReorderOverlay
{
public:
    GridOverlay(
        QWidget *parent, int count, int columns, int initialSlot, const QString &hint = QString())
        : ReorderOverlay(parent)
        , m_count(count)
        , m_columns(columns)
        , m_hint(hint)
    {
        // initialize() has to run here and not in the base constructor: it leads to createTiles()
        // and computeSlotRects(), whose overrides can be reached only once this class is under
        // construction, and they read the members set above.
        initialize(initialSlot);
    }

    using ReorderOverlay::hintInset;

protected:
    QColor backdropColor() const override { return QColor(Qt::darkBlue); }
    QString hintKey() const override { return m_hint; }
    void createTiles() override
    {
        for (int i = 0; i < m_count; ++i) {
            QPixmap rest(CellW, CellH);
            rest.fill(Qt::gray);
            QPixmap lit(CellW, CellH);
            lit.fill(Qt::yellow);
            // The tile's index and its first rectangle both come from i, so the starting order is
            // 0, 1, 2 and so on.
            addTile(rest, lit, i, cell(i));
        }
    }
    QVector<QRect> computeSlotRects(const QVector<ReorderTile *> &tiles) const override
    {
        // All tiles have the same size, so a slot's place depends on its number alone and not on
        // which tile is in it.
        QVector<QRect> rects;
        for (int i = 0; i < tiles.size(); ++i)
            rects << cell(i);
        return rects;
    }

private:
    QRect cell(int i) const
    {
        // With four columns, slot 5 is column 1 of row 1 and so starts at (50, 40), plus the
        // hint's inset on y. The inset is 0 without a hint.
        return QRect((i % m_columns) * CellW, (i / m_columns) * CellH + hintInset(), CellW, CellH);
    }

    int m_count;
    int m_columns;
    QString m_hint;
};

QPoint centreOf(const ReorderOverlay &overlay, int slot)
{
    // Turns a slot's content position into a point for the mouse. In one column, slot 3 has its
    // centre at y 139; scrolled by 48, it is found at 91.
    return overlay.slotRects().at(slot).center() - QPoint(0, overlay.scrollOffset());
}

void wheel(QWidget *target, int delta)
{
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered directly, so the scroll offset can be read as soon as this returns.
    QApplication::sendEvent(target, &event);
}

} // namespace

class TstReorderOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void clampsTheCursorAndTheLiftedTile_data();
    void clampsTheCursorAndTheLiftedTile();
    void animatesOnlyDisplacedTilesWithAStagger_data();
    void animatesOnlyDisplacedTilesWithAStagger();
    void scrollsOneStepPerWheelNotchWithinTheContent_data();
    void scrollsOneStepPerWheelNotchWithinTheContent();
    void reportsTheOrderAndWhetherItChanged();
    void dragGlidesIntoPlaceOnATileOwnedAnimation();
    void autoScrollsNearTheEdgeUntilTheLimit();
    void reservesRoomForTheHintOnlyWithAText_data();
    void reservesRoomForTheHintOnlyWithAText();

private:
    // Parent of the overlay under test, replaced before each test. An overlay on the stack is
    // destroyed first, at the end of its test, and takes itself off this widget.
    std::unique_ptr<QWidget> m_area;
};

void TstReorderOverlay::init()
{
    Tr::currentLang = Lang::En;
    m_area = std::make_unique<QWidget>();
    // Room for four columns of 50, and two and a half rows of 40.
    m_area->resize(4 * CellW, 100);
}

void TstReorderOverlay::clampsTheCursorAndTheLiftedTile_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<bool>("lifted");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QList<int>>("order");

    const QList<int> same = {0, 1, 2, 3, 4, 5};
    // A start slot of -1 with no step must still end with the cursor on slot 0.
    QTest::newRow("no slot yet") << -1 << false << 0 << 0 << same;
    QTest::newRow("up in the first row") << 2 << false << -4 << 0 << same;
    // From slot 2 a step of -4 would give -2, which is clamped to 0. The lifted tile goes along
    // and tiles 0 and 1 move back by one slot.
    QTest::newRow("up in the first row, lifted")
        << 2 << true << -4 << 0 << QList<int> {2, 0, 1, 3, 4, 5};
    // Tile 0 goes to slot 4 and the four tiles it passes each move forward by one. It is an
    // insertion, not a swap with tile 4.
    QTest::newRow("down a row, lifted") << 0 << true << 4 << 4 << QList<int> {1, 2, 3, 4, 0, 5};
    QTest::newRow("past the end") << 5 << false << 1 << 5 << same;
    // 5 + 3 is held at 5, the last of six slots, so the order stays as it was.
    QTest::newRow("past the end, lifted") << 5 << true << 3 << 5 << same;
}

void TstReorderOverlay::clampsTheCursorAndTheLiftedTile()
{
    QFETCH(int, initial);
    QFETCH(bool, lifted);
    QFETCH(int, step);
    QFETCH(int, cursor);
    QFETCH(QList<int>, order);

    GridOverlay overlay(m_area.get(), 6, 4, initial);
    QCOMPARE(overlay.columns(), 4);
    if (lifted)
        overlay.liftCursor();
    QCOMPARE(overlay.hasLift(), lifted);
    if (lifted)
        overlay.moveLifted(step);
    else
        overlay.setCursorSlot(overlay.cursorSlot() + step, true);
    QCOMPARE(overlay.cursorSlot(), cursor);
    QCOMPARE(overlay.currentOrder(), order);
    // tiles() follows the slots and not the order of creation, so the tile at the cursor's index
    // is the one that must be current, and no other.
    for (int i = 0; i < overlay.tiles().size(); ++i)
        QCOMPARE(overlay.tiles().at(i)->isCurrent(), i == cursor);
}

void TstReorderOverlay::animatesOnlyDisplacedTilesWithAStagger_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("moving");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("stagger");

    // Moving slot 0 to slot 4 displaces tiles 0 to 4, five in all; the other three must get no
    // animation. Here some tiles change both row and column, and the longer duration of 260 is
    // expected.
    QTest::newRow("down a row of four") << 8 << 4 << 4 << 5 << 260 << 12;
    QTest::newRow("within a row") << 8 << 4 << 1 << 2 << 160 << 12;
    QTest::newRow("all in one row") << 5 << 5 << 3 << 4 << 160 << 12;
    // A single column uses the short duration although each tile changes its row.
    QTest::newRow("one slot per row") << 4 << 1 << 2 << 3 << 160 << 12;
    // At 12 ms each, the last of 26 tiles would start after 300 ms. The expected step of 7 brings
    // that down to 25 * 7 = 175.
    QTest::newRow("many tiles share the spread") << 30 << 1 << 25 << 26 << 160 << 7;
}

void TstReorderOverlay::animatesOnlyDisplacedTilesWithAStagger()
{
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(int, delta);
    QFETCH(int, moving);
    QFETCH(int, duration);
    QFETCH(int, stagger);

    // Tall enough for the largest case, 30 rows of 40 or 1200 pixels, so no scrolling mixes with
    // the layout animation.
    m_area->resize(columns * CellW, 2000);
    GridOverlay overlay(m_area.get(), count, columns, 0);
    QVERIFY(!overlay.layoutAnimation());
    overlay.liftCursor();
    overlay.moveLifted(delta);
    QParallelAnimationGroup *group = overlay.layoutAnimation();
    QVERIFY(group);
    QCOMPARE(group->animationCount(), moving);
    for (int k = 0; k < moving; ++k) {
        QAbstractAnimation *step = group->animationAt(k);
        QPropertyAnimation *move = qobject_cast<QPropertyAnimation *>(step);
        // The first animation is the bare move. Each later one is a sequence of a pause and then
        // the move, with the pause growing by one stagger: for k = 2 and 12 ms it lasts 24.
        if (k > 0) {
            auto *delayed = qobject_cast<QSequentialAnimationGroup *>(step);
            QVERIFY(delayed);
            QCOMPARE(delayed->animationAt(0)->duration(), k * stagger);
            move = qobject_cast<QPropertyAnimation *>(delayed->animationAt(1));
        }
        QVERIFY(move);
        QCOMPARE(move->duration(), duration);
        QCOMPARE(move->easingCurve().type(), QEasingCurve::OutCubic);
    }
    // `delta` is also the slot where the lifted tile ends, as it started from slot 0.
    QTRY_COMPARE(overlay.tiles().at(delta)->pos(), overlay.slotRects().at(delta).topLeft());
}

void TstReorderOverlay::scrollsOneStepPerWheelNotchWithinTheContent_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("scroll");

    // A negative delta scrolls down. Only its sign counts, so -1, -120 and -960 all move by the
    // same 48 pixels.
    QTest::newRow("one notch down") << QList<int> {-120} << 48;
    QTest::newRow("a tiny delta is a whole step") << QList<int> {-1} << 48;
    QTest::newRow("a big delta is one step") << QList<int> {-960} << 48;
    QTest::newRow("never above the start") << QList<int> {120} << 0;
    QTest::newRow("down and back") << QList<int> {-120, -120, 120} << 48;
    // The content ends on its last pixel row, 399.
    QTest::newRow("never past the end") << QList<int>(10, -120) << 299;
}

void TstReorderOverlay::scrollsOneStepPerWheelNotchWithinTheContent()
{
    QFETCH(QList<int>, deltas);
    QFETCH(int, scroll);

    // Ten rows of 40 pixels in a 100-pixel area.
    m_area->resize(CellW, 100);
    GridOverlay overlay(m_area.get(), 10, 1, 0);
    for (int delta : deltas)
        wheel(&overlay, delta);
    QCOMPARE(overlay.scrollOffset(), scroll);
    // Tiles sit on their slots, shown moved by the scroll.
    QCOMPARE(overlay.tiles().at(3)->pos(), QPoint(0, 3 * CellH - scroll));
}

void TstReorderOverlay::reportsTheOrderAndWhetherItChanged()
{
    GridOverlay overlay(m_area.get(), 4, 4, 2);
    QVERIFY(!overlay.orderChanged());
    overlay.liftCursor();
    overlay.moveLifted(-2);
    QCOMPARE(overlay.currentOrder(), QList<int>({2, 0, 1, 3}));
    QVERIFY(overlay.orderChanged());
    // orderChanged() compares with the starting order and doesn't remember moves, so going there
    // and back counts as unchanged.
    overlay.moveLifted(2);
    QCOMPARE(overlay.currentOrder(), QList<int>({0, 1, 2, 3}));
    QVERIFY(!overlay.orderChanged());
    overlay.dropLifted();
    QVERIFY(!overlay.hasLift());
    // Nothing is lifted after the drop, so this call must leave the order alone.
    overlay.moveLifted(1);
    QCOMPARE(overlay.currentOrder(), QList<int>({0, 1, 2, 3}));
}

void TstReorderOverlay::dragGlidesIntoPlaceOnATileOwnedAnimation()
{
    m_area->resize(CellW, 400);
    // On the heap because the test deletes it in the middle of an animation. Should the test
    // return before that, m_area still owns it as its parent.
    auto *overlay = new GridOverlay(m_area.get(), 4, 1, 0);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));

    // Hovering moves the cursor without lifting anything.
    QTest::mouseMove(overlay, centreOf(*overlay, 2));
    QCOMPARE(overlay->cursorSlot(), 2);
    QVERIFY(!overlay->hasLift());

    QTest::mousePress(overlay, Qt::LeftButton, {}, centreOf(*overlay, 1));
    QVERIFY(overlay->hasLift());
    QCOMPARE(overlay->cursorSlot(), 1);
    QCOMPARE(overlay->cursor().shape(), Qt::ClosedHandCursor);
    // A little off the centre of slot 3, so that the tile under the pointer can be told apart from
    // one already in its slot.
    const QPoint target = centreOf(*overlay, 3) + QPoint(3, 5);
    QTest::mouseMove(overlay, target);
    QCOMPARE(overlay->currentOrder(), QList<int>({0, 2, 3, 1}));
    ReorderTile *dragged = overlay->tiles().at(3);
    // The dragged tile stays under the pointer, off its slot.
    QCOMPARE(dragged->pos(), target - (centreOf(*overlay, 1) - QPoint(0, CellH)));

    QTest::mouseRelease(overlay, Qt::LeftButton, {}, target);
    QVERIFY(!overlay->hasLift());
    QCOMPARE(overlay->cursor().shape(), Qt::OpenHandCursor);
    // Found as a child of the tile, which is why it is destroyed together with the tile and can't
    // go on moving a deleted widget.
    auto *glide = dragged->findChild<QPropertyAnimation *>();
    QVERIFY(glide);
    QCOMPARE(glide->duration(), ReorderOverlay::DurInRow);
    QCOMPARE(glide->endValue().toPoint(), overlay->slotRects().at(3).topLeft());

    // Deleting the overlay mid-glide takes the glide with it.
    QPointer<QPropertyAnimation> guard = glide;
    delete overlay;
    QVERIFY(!guard);
    // Runs the event loop beyond the glide's full duration, so anything left over from it would
    // act within this test.
    QTest::qWait(ReorderOverlay::DurInRow + 40);
}

void TstReorderOverlay::autoScrollsNearTheEdgeUntilTheLimit()
{
    m_area->resize(CellW, 100);
    GridOverlay overlay(m_area.get(), 10, 1, 0);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));

    // Inside slot 0, which starts at (0, 0), so this point is also the pointer's offset within the
    // tile.
    const QPoint press(25, 20);
    QTest::mousePress(&overlay, Qt::LeftButton, {}, press);
    const QPoint edge(25, 100 - ReorderOverlay::EdgeMargin / 2);
    QTest::mouseMove(&overlay, edge);
    // The overlay has a timer as a child only while it scrolls by itself. It must appear near the
    // edge and be gone once the limit of 299 is reached.
    QVERIFY(overlay.findChild<QTimer *>());
    QTRY_COMPARE(overlay.scrollOffset(), 299);
    QTRY_VERIFY(!overlay.findChild<QTimer *>());
    // The pointer hasn't moved since, so the tile stays where it is held while the content passes
    // beneath it.
    QCOMPARE(overlay.tiles().at(overlay.cursorSlot())->pos(), edge - press);
    // The tile went through the slots on the way down.
    QCOMPARE(overlay.cursorSlot(), 9);
    QCOMPARE(overlay.currentOrder().at(9), 0);
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, edge);
}

void TstReorderOverlay::reservesRoomForTheHintOnlyWithAText_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("no hint") << QString();
    QTest::newRow("hint") << QStringLiteral("reorder.hint");
}

void TstReorderOverlay::reservesRoomForTheHintOnlyWithAText()
{
    QFETCH(QString, key);
    m_area->resize(300, 300);
    GridOverlay overlay(m_area.get(), 3, 3, 0, key);
    // 284 is the area's 300 less 16, which keeps the centred pill at least 8 pixels away from each
    // side.
    const QSize pill = ReorderOverlay::measureHintPill(
        ReorderOverlay::hintFont(overlay.font()), Tr::t(QStringLiteral("reorder.hint")), 284);
    // The 14 pixels on top of the pill's height are added only with a hint; otherwise the slots
    // start at 0.
    const int inset = key.isEmpty() ? 0 : pill.height() + 14;
    QCOMPARE(overlay.hintInset(), inset);
    QCOMPARE(overlay.slotRects().at(0).top(), inset);
    if (key.isEmpty()) {
        QVERIFY(overlay.hintRect().isEmpty());
    } else {
        QCOMPARE(overlay.hintRect(), QRect(QPoint((300 - pill.width()) / 2, 2), pill));
        QVERIFY(pill.width() <= 284);
    }
    const QImage image = overlay.grab().toImage();
    // Three tiles of 50 end at x 149, so 150 is just beyond them as well as in the middle of the
    // area. The pixel shows the backdrop unless the pill covers it.
    const QColor middle = image.pixelColor(150, ReorderOverlay::HintTop + pill.height() / 2);
    QCOMPARE(middle == QColor(Qt::darkBlue), key.isEmpty());
}

QTEST_MAIN(TstReorderOverlay)
#include "tst_reorderoverlay.moc"
