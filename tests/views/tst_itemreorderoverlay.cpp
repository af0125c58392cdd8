/*
 * Builds a real, scrolled icon grid, puts an ItemReorderOverlay over its viewport and checks that
 * the two look alike before anything moves. Cell rectangles and pictures are taken from the grid
 * first, then compared with the overlay's tiles, slots and grabs. The event loop runs only after
 * those checks; it lets the tiles glide down by the hint's inset, and a wheel event then scrolls
 * towards the rows above.
 */
#include "views/itemreorderoverlay.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/gridtiledelegate.h"
#include "views/homegridwidget.h"
#include "views/reordertile.h"

#include "imageprobe.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

class TstItemReorderOverlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheCellsAndGlidesBelowTheHint();
};

void TstItemReorderOverlay::startsOnTheCellsAndGlidesBelowTheHint()
{
    Tr::currentLang = Lang::En;
    HomeGridWidget grid;
    grid.setViewMode(QListView::IconMode);
    grid.setFlow(QListView::LeftToRight);
    grid.setWrapping(true);
    grid.setResizeMode(QListView::Adjust);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setItemDelegate(new GridTileDelegate(12, &grid));
    grid.setGridSize(QSize(100, 110));
    grid.setFrameShape(QFrame::NoFrame);
    // The grid on the overlay's backdrop, so both pictures share a background.
    grid.setStyleSheet(
        QStringLiteral("QListView { background: %1; }").arg(Theme::colors().surface));
    // With cells 100 wide, 310 pixels hold three columns, so 12 items make four rows of 110: 440
    // pixels in a viewport of 230. Item 10 is in the last row, which forces the scrolling the
    // later checks need.
    grid.resize(310, 230);
    for (int i = 0; i < 12; ++i)
        grid.addItem(QStringLiteral("Item %1").arg(i));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentRow(10);
    grid.scrollToItem(grid.item(10));
    QVERIFY(grid.verticalScrollBar()->value() > 0);

    QList<QRect> cells;
    for (int row = 0; row < grid.count(); ++row)
        cells << grid.visualItemRect(grid.item(row));
    QVERIFY(cells.first().top() < 0);
    // Grabbed before the overlay exists, because it is a child of the viewport and a later grab
    // could contain it.
    const QImage gridCurrent = grid.viewport()->grab(cells.at(10)).toImage();
    const QImage gridResting = grid.viewport()->grab(cells.at(9)).toImage();

    ItemReorderOverlay overlay(&grid, grid.currentRow());
    QCOMPARE(overlay.parentWidget(), grid.viewport());
    QCOMPARE(overlay.geometry(), grid.viewport()->rect());
    QCOMPARE(overlay.cursorSlot(), 10);
    QCOMPARE(overlay.columns(), 3);
    const int inset = overlay.hintRect().height() + 14;
    for (int row = 0; row < grid.count(); ++row) {
        // The same picture as the grid at first, then every tile glides down.
        QCOMPARE(overlay.tiles().at(row)->geometry(), cells.at(row));
        QCOMPARE(overlay.slotRects().at(row), cells.at(row).translated(0, inset));
        QCOMPARE(overlay.tiles().at(row)->accessibleName(), grid.item(row)->text());
    }
    const auto differing = [](const QImage &a, const QImage &b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += ImageProbe::near(ImageProbe::at(a, x, y), ImageProbe::at(b, x, y), 24) ? 0 : 1;
        return n;
    };
    // The current tile is the grid's lit cell itself; a resting one a dimmed copy of its cell.
    QCOMPARE(differing(overlay.grab(cells.at(10)).toImage(), gridCurrent), 0);
    const QImage resting = overlay.grab(cells.at(9)).toImage();
    // The resting tile may differ from its own cell in less than a quarter of the pixels in which
    // it differs from the lit cell.
    QVERIFY(differing(resting, gridResting) * 4 < differing(resting, gridCurrent));
    // The glide advances only while events are processed, so all checks of the starting picture
    // have to come before this wait.
    QTRY_COMPARE(overlay.tiles().at(0)->pos(), cells.at(0).topLeft() + QPoint(0, inset));

    // Rows scrolled off the top come back into view with the wheel.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&overlay, &up);
    // The offset is negative because the first rows start above the overlay's top edge.
    QCOMPARE(overlay.scrollOffset(), -ReorderOverlay::WheelStep);
}

QTEST_MAIN(TstItemReorderOverlay)
#include "tst_itemreorderoverlay.moc"
