/*
 * Checks that SectionReorderOverlay repacks pills of different widths from the left after one is
 * moved. pills() makes the sources as they would lie in a strip, the overlay is built over that
 * strip, and slotLefts() reads back where the slots are after the lift and move.
 */
#include "views/sectionreorderoverlay.h"

#include "views/reordertile.h"

#include <QTest>

namespace {

QList<SectionReorderOverlay::TileSource> pills(const QList<int> &widths, int left, int spacing)
{
    QList<SectionReorderOverlay::TileSource> sources;
    int x = left;
    for (int width : widths) {
        // Widths 60, 100 and 80 from 10 with a spacing of 6 give lefts of 10, 76 and 182.
        SectionReorderOverlay::TileSource source;
        source.rest = QPixmap(width, 28);
        source.rest.fill(Qt::gray);
        source.lit = source.rest;
        source.rect = QRect(x, 0, width, 28);
        sources << source;
        x += width + spacing;
    }
    return sources;
}

QList<int> slotLefts(const ReorderOverlay &overlay)
{
    QList<int> lefts;
    for (const QRect &rect : overlay.slotRects())
        lefts << rect.left();
    return lefts;
}

} // namespace

class TstSectionReorderOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packsPillsFromTheLeftInTheirNewOrder_data();
    void packsPillsFromTheLeftInTheirNewOrder();
};

void TstSectionReorderOverlay::packsPillsFromTheLeftInTheirNewOrder_data()
{
    QTest::addColumn<int>("startSlot");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<QList<int>>("order");

    // Slots start 4 pixels left of their pills, the room for the lift: 10, 76 and 182 become 6, 72
    // and 178.
    QTest::newRow("as created") << 0 << 0 << QList<int> {6, 72, 178} << QList<int> {0, 1, 2};
    // In the order 100, 80, 60 the slots start at 6, then 6 + 100 + 6 = 112, then 112 + 80 + 6 =
    // 198.
    QTest::newRow("first to the end") << 0 << 2 << QList<int> {6, 112, 198} << QList<int> {1, 2, 0};
    QTest::newRow("last to the front")
        << 2 << -2 << QList<int> {6, 92, 158} << QList<int> {2, 0, 1};
}

void TstSectionReorderOverlay::packsPillsFromTheLeftInTheirNewOrder()
{
    QFETCH(int, startSlot);
    QFETCH(int, delta);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<int>, order);

    QWidget strip;
    strip.resize(400, 28);
    SectionReorderOverlay overlay(&strip, pills({60, 100, 80}, 10, 6), 6, startSlot);
    QCOMPARE(overlay.geometry(), strip.rect());
    // Each tile is its pill with room for the lift on both sides.
    QCOMPARE(overlay.tiles().at(1)->width(), 108);
    QCOMPARE(overlay.columns(), 3);
    QCOMPARE(overlay.cursorSlot(), startSlot);
    overlay.liftCursor();
    overlay.moveLifted(delta);
    QCOMPARE(slotLefts(overlay), lefts);
    QCOMPARE(overlay.currentOrder(), order);
    QTRY_COMPARE(overlay.tiles().at(0)->pos(), overlay.slotRects().at(0).topLeft());
}

QTEST_MAIN(TstSectionReorderOverlay)
#include "tst_sectionreorderoverlay.moc"
