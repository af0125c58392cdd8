/*
 * Places items with a FlowLayout and compares positions, sizes and heights with numbers worked out
 * by hand. The gap is 8 pixels in both directions throughout. Table rows cover wrapping, and
 * separate tests cover the minimum size, index limits, item ownership and the way a widget's hints
 * and limits combine. Geometry is set directly on the layout, so no window has to be shown.
 */
#include "widgets/flowlayout.h"

#include <QSpacerItem>
#include <QTest>
#include <QWidget>

// Reports whatever hints it is given. A plain QWidget without a layout has invalid hints, so it
// could not show how the layout weighs a hint against the widget's limits.
class HintedWidget : public QWidget
{
public:
    HintedWidget(QSize hint, QSize minimumHint, QWidget *parent)
        : QWidget(parent)
        , m_hint(hint)
        , m_minimumHint(minimumHint)
    {
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimumHint; }

private:
    QSize m_hint;
    QSize m_minimumHint;
};

using Points = QList<QPoint>;
using Sizes = QList<QSize>;

class TestFlowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesAndWrapsItems_data();
    void placesAndWrapsItems();
    void measuresMinimumSizeFromLargestHints();
    void guardsIndexesAndOwnsItems();
    void boundsWidgetHintsByTheirLimits();
};

void TestFlowLayout::placesAndWrapsItems_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("width");
    QTest::addColumn<Sizes>("items");
    QTest::addColumn<Points>("positions");
    QTest::addColumn<int>("height");

    const Sizes three = {{50, 28}, {60, 28}, {70, 28}};
    // The second item starts at 50 + 8 = 58 and ends at 118. The third would end at 118 + 8 + 70 =
    // 196, past 130, so it moves down to 28 + 8 = 36 and the height is 36 + 28 = 64.
    QTest::newRow("wraps-third") << 0 << 130 << three << Points {{0, 0}, {58, 0}, {0, 36}} << 64;
    QTest::newRow("exact-edge-stays")
        << 0 << 118 << three << Points {{0, 0}, {58, 0}, {0, 36}} << 64;
    // One pixel less than the 118 the first two items need, so each item gets a line: 3 * 28 + 2 *
    // 8 = 100.
    QTest::newRow("one-past-edge-wraps")
        << 0 << 117 << three << Points {{0, 0}, {0, 36}, {0, 72}} << 100;
    QTest::newRow("all-on-one-line")
        << 0 << 500 << three << Points {{0, 0}, {58, 0}, {126, 0}} << 28;
    // Margins of 4 leave 138 - 8 = 130, the width of the first row, so the wrapping is the same
    // with positions moved by 4 and the height raised by 8.
    QTest::newRow("margins-shift-and-shrink")
        << 4 << 138 << three << Points {{4, 4}, {62, 4}, {4, 40}} << 72;
    // An item wider than the line stays on the first line, because wrapping it would just leave an
    // empty line above. The next one starts at 20 + 8 = 28.
    QTest::newRow("over-wide-first-item")
        << 0 << 100 << Sizes {{150, 20}, {30, 20}} << Points {{0, 0}, {0, 28}} << 48;
    // The first line is as high as its 30 pixel item, not its last or first one, so the next line
    // begins at 30 + 8 = 38.
    QTest::newRow("tallest-item-sets-line") << 0 << 100 << Sizes {{40, 10}, {40, 30}, {40, 10}}
                                            << Points {{0, 0}, {48, 0}, {0, 38}} << 48;
    // Without items there is no line and no gap, which leaves the two margins of 4.
    QTest::newRow("empty") << 4 << 100 << Sizes {} << Points {} << 8;
}

void TestFlowLayout::placesAndWrapsItems()
{
    QFETCH(int, margin);
    QFETCH(int, width);
    QFETCH(Sizes, items);
    QFETCH(Points, positions);
    QFETCH(int, height);

    QWidget host;
    auto *layout = new FlowLayout(&host, 8, 8);
    layout->setContentsMargins(margin, margin, margin, margin);
    QList<QWidget *> widgets;
    for (const QSize &s : items) {
        auto *w = new QWidget(&host);
        // A fixed size sets minimum and maximum alike, so the layout has to hand back exactly this
        // size.
        w->setFixedSize(s);
        layout->addWidget(w);
        widgets << w;
    }

    // The height is measured before anything is placed and must agree with the positions that
    // setGeometry then produces.
    QCOMPARE(layout->heightForWidth(width), height);
    layout->setGeometry(QRect(0, 0, width, height));
    for (int i = 0; i < widgets.size(); ++i) {
        QCOMPARE(widgets[i]->pos(), positions[i]);
        QCOMPARE(widgets[i]->size(), items[i]);
    }
}

void TestFlowLayout::measuresMinimumSizeFromLargestHints()
{
    FlowLayout empty(nullptr, 8, 8);
    empty.setContentsMargins(4, 4, 4, 4);
    // This is 4 + 4 - 1, one less than the margins, which matches a sum begun from Qt's invalid
    // default size of -1 by -1.
    QCOMPARE(empty.minimumSize(), QSize(7, 7));

    FlowLayout layout(nullptr, 8, 8);
    layout.setContentsMargins(1, 2, 3, 4);
    layout.addItem(new QSpacerItem(50, 10));
    layout.addItem(new QSpacerItem(20, 30));
    // Width and height come from different items: 50 + 1 + 3 = 54 and 30 + 2 + 4 = 36. Gaps do not
    // count, since the narrowest arrangement has one item per line.
    QCOMPARE(layout.minimumSize(), QSize(54, 36));
    QCOMPARE(layout.sizeHint(), layout.minimumSize());
    QVERIFY(layout.hasHeightForWidth());
    QCOMPARE(layout.expandingDirections(), Qt::Orientations());
}

void TestFlowLayout::guardsIndexesAndOwnsItems()
{
    FlowLayout layout(nullptr, 8, 8);
    auto *a = new QSpacerItem(10, 10);
    auto *b = new QSpacerItem(20, 10);
    layout.addItem(a);
    layout.addItem(b);
    QCOMPARE(layout.count(), 2);
    QCOMPARE(layout.itemAt(-1), nullptr);
    QCOMPARE(layout.itemAt(2), nullptr);
    // Taking with an index out of range returns null and must leave both items in place, as the
    // next check on index 1 confirms.
    QCOMPARE(layout.takeAt(2), nullptr);
    QCOMPARE(layout.takeAt(-1), nullptr);
    QCOMPARE(layout.itemAt(1), b);

    QLayoutItem *taken = layout.takeAt(0);
    QCOMPARE(taken, a);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(layout.itemAt(0), b);
    // takeAt gives the item to the caller, so it is deleted here, while b stays with the layout.
    delete taken;
}

void TestFlowLayout::boundsWidgetHintsByTheirLimits()
{
    // A widget's hint is raised to its minimum size hint, capped by its
    // maximum and raised again to its minimum.
    QWidget host;
    auto *layout = new FlowLayout(&host, 8, 8);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *capped = new HintedWidget({80, 20}, {10, 30}, &host);
    capped->setMaximumSize(50, 100);
    auto *raised = new HintedWidget({20, 10}, {0, 0}, &host);
    raised->setMinimumSize(40, 16);
    layout->addWidget(capped);
    layout->addWidget(raised);
    layout->setGeometry(QRect(0, 0, 500, 100));
    // The hint of 80x20 is raised to 80x30 by the minimum hint, then cut to 50x30 by the maximum
    // width.
    QCOMPARE(capped->geometry(), QRect(0, 0, 50, 30));
    // The hint of 20x10 grows to the minimum of 40x16, and x is 50 + 8 = 58, so the capped width
    // rather than the hint moves the line on.
    QCOMPARE(raised->geometry(), QRect(58, 0, 40, 16));
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
