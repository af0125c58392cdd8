/*
 * Paints single rows with CardListDelegate into an image in memory and reads sizes and pixels
 * back, without a view. The models come from rows, with or without a description, and paintRow
 * asks the delegate for the row height before it paints. The tests cover the height, the corners
 * that depend on a row's place in the list, and the colours that follow its state.
 */
#include "imageprobe.h"
#include "theme/theme.h"
#include "views/cardlistdelegate.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

constexpr int Width = 300;
// Pixels that still have this colour were not painted by the delegate, which is how the corner
// checks tell a large arc from a small one.
const QColor Backdrop(255, 0, 255);

// Paints row `row` of `model` alone, as the view would, onto the backdrop.
QImage paintRow(const CardListDelegate &delegate, QStandardItemModel &model, int row,
    QStyle::State state = QStyle::State_Enabled)
{
    QStyleOptionViewItem option;
    option.state = state;
    // The height is unknown at first. sizeHint gets the width with a height of 0, and its answer
    // then sets the size of both the rectangle and the image.
    option.rect = QRect(0, 0, Width, 0);
    const QModelIndex index = model.index(row, 0);
    option.rect.setHeight(delegate.sizeHint(option, index).height());
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Backdrop);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// The parent owns the model. The tests pass themselves, so models live until the test object is
// destroyed and need no deletion.
QStandardItemModel *rows(int count, bool described, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    for (int i = 0; i < count; ++i) {
        auto *item = new QStandardItem(QStringLiteral("Row %1").arg(i));
        if (described)
            item->setData(QStringLiteral("what it does"), CardListDelegate::DescriptionRole);
        model->appendRow(item);
    }
    return model;
}

} // namespace

class TestCardListDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describedRowsAreTaller();
    void onlyOuterCornersAreLarge_data();
    void onlyOuterCornersAreLarge();
    void fillFollowsTheRowState_data();
    void fillFollowsTheRowState();
};

void TestCardListDelegate::describedRowsAreTaller()
{
    const CardListDelegate delegate(Theme::colors(), QString());
    const QStyledItemDelegate plain;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 240, 10);
    QStandardItemModel *described = rows(1, true, this);
    QStandardItemModel *bare = rows(1, false, this);
    // The width is taken from the option, while the height is 64 whatever the option's own height,
    // here 10. A row without a description gets the size a plain QStyledItemDelegate would give.
    QCOMPARE(delegate.sizeHint(option, described->index(0, 0)), QSize(240, 64));
    QCOMPARE(
        delegate.sizeHint(option, bare->index(0, 0)), plain.sizeHint(option, bare->index(0, 0)));
}

void TestCardListDelegate::onlyOuterCornersAreLarge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("roundTop");
    QTest::addColumn<bool>("roundBottom");
    // A single row is first and last at once, so all four of its corners are large.
    QTest::newRow("single") << 1 << 0 << true << true;
    QTest::newRow("first-of-three") << 3 << 0 << true << false;
    QTest::newRow("middle-of-three") << 3 << 1 << false << false;
    QTest::newRow("last-of-three") << 3 << 2 << false << true;
}

void TestCardListDelegate::onlyOuterCornersAreLarge()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(bool, roundTop);
    QFETCH(bool, roundBottom);
    const CardListDelegate delegate(Theme::colors(), QString());
    QStandardItemModel *model = rows(count, true, this);
    const QImage image = paintRow(delegate, *model, row);
    QCOMPARE(image.height(), 64);
    const QColor fill(Theme::tonesFor(QColor(Theme::seedColorHex)).container);
    // 3 px in from a corner lies outside a 24 px arc and inside a 4 px one.
    const int right = Width - 4;
    // Counted from 0, the last pixel row of a 64 px image is 63, so 60 is 3 px in, just as y 3 is
    // at the top. In the same way right is 296 out of 0 to 299.
    const int bottom = image.height() - 4;
    // With a 24 px radius the arc's centre is at (24, 24), about 29.7 px from (3, 3), so the
    // backdrop shows there. With 4 px the centre is about 1.4 px away and the fill covers the
    // point.
    for (const QPoint &corner : {QPoint(3, 3), QPoint(right, 3)})
        QCOMPARE(
            ImageProbe::near(ImageProbe::at(image, corner.x(), corner.y()), Backdrop), roundTop);
    for (const QPoint &corner : {QPoint(3, bottom), QPoint(right, bottom)})
        QCOMPARE(
            ImageProbe::near(ImageProbe::at(image, corner.x(), corner.y()), Backdrop), roundBottom);
    QVERIFY(ImageProbe::near(ImageProbe::at(image, right - 10, 32), fill, 2));
}

void TestCardListDelegate::fillFollowsTheRowState_data()
{
    const ColorTokens c = Theme::colors();
    const ColorTokens p = Theme::tonesFor(QColor(Theme::seedColorHex));
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("badge");
    const int on = QStyle::State_Enabled;
    // At rest the badge has the same tone as the fill and does not stand out. In the three other
    // states it takes the key tone.
    QTest::newRow("resting") << on << p.container << p.container;
    QTest::newRow("hovered") << (on | QStyle::State_MouseOver)
                             << Theme::stateLayerOn(p.container, c.onSurface, 0.08) << p.key;
    QTest::newRow("selected") << (on | QStyle::State_Selected) << c.primaryContainer << p.key;
    // The hover layer is laid over the selected fill, with the text colour that belongs to that
    // fill, so both states stay visible together.
    QTest::newRow("selected-hovered")
        << (on | QStyle::State_Selected | QStyle::State_MouseOver)
        << Theme::stateLayerOn(c.primaryContainer, c.onPrimaryContainer, 0.08) << p.key;
}

void TestCardListDelegate::fillFollowsTheRowState()
{
    QFETCH(int, state);
    QFETCH(QString, fill);
    QFETCH(QString, badge);
    const CardListDelegate delegate(Theme::colors(), QString());
    QStandardItemModel *model = rows(1, true, this);
    model->setData(model->index(0, 0), CardListDelegate::IconEdit, CardListDelegate::IconKindRole);
    const QImage image = paintRow(delegate, *model, 0, QStyle::State(state));
    // The fill is read 30 px from the right edge at half height, away from badge and title. The
    // badge is read at (36, 15): its circle spans y 12 to 52, so the point is 3 px below its top
    // and clear of the middle, where an icon would be.
    QVERIFY(ImageProbe::near(ImageProbe::at(image, Width - 30, 32), QColor(fill), 2));
    // The badge is a 40 px circle at the content's left edge (x 16..56).
    QVERIFY(ImageProbe::near(ImageProbe::at(image, 36, 32 - 17), QColor(badge), 2));
    // The title sits right of the badge, in the upper half.
    QVERIFY(ImageProbe::inkBounds(image.copy(60, 0, 120, 32), QColor(fill), 60).isValid());
}

QTEST_MAIN(TestCardListDelegate)
#include "tst_cardlistdelegate.moc"
