/*
 * Paints single category items into an in-memory image and checks the delegate by its pixels, so
 * no view is needed. The helper wraps an item in a one-row model, hands the delegate a hand-filled
 * style option and returns the image. The tests then compare chosen points, or the bounds of the
 * text, with colours taken from the same theme the delegate paints with.
 */
#include "imageprobe.h"
#include "theme/theme.h"
#include "views/settings/settingscatdelegate.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

using namespace ImageProbe;

namespace {

constexpr int Width = 240;
// A pixel that still has this colour was not touched by the delegate.
const QColor Backdrop(0xff, 0x00, 0xff);

// Blends a translucent colour onto an opaque one, channel by channel: at alpha 0.25, a channel of
// 1.0 over 0.0 gives 0.25. The result is opaque, because fromRgbF defaults to full alpha.
QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
        top.greenF() * a + bottom.greenF() * (1 - a), top.blueF() * a + bottom.blueF() * (1 - a));
}

// One category item painted by a delegate with row gap 12 into a 50 px row.
QImage paintItem(const QString &text, uint glyph, QStyle::State state)
{
    QStandardItemModel model;
    auto *item = new QStandardItem(text);
    item->setData(glyph, Qt::UserRole);
    model.appendRow(item);

    SettingsCatDelegate delegate(12);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, Width, 50);
    option.state = state;
    option.font = QFont();

    QImage image(Width, 50, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without the fill the backdrop checks would mean
    // nothing.
    image.fill(Backdrop);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

} // namespace

class TstSettingsCatDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sizesRowsByTheirGap();
    void paintsTheLookOfItsState_data();
    void paintsTheLookOfItsState();
    void startsTheTextAfterTheGlyph_data();
    void startsTheTextAfterTheGlyph();
};

void TstSettingsCatDelegate::init()
{
    Theme::forceTheme = 1;
}

void TstSettingsCatDelegate::sizesRowsByTheirGap()
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 180, 10);
    // The height is the gap plus 38 (12 + 38 = 50, 4 + 38 = 42), whatever the option's own height
    // of 10; the width is taken from the option.
    QCOMPARE(SettingsCatDelegate(12).sizeHint(option, QModelIndex()), QSize(180, 50));
    QCOMPARE(SettingsCatDelegate(4).sizeHint(option, QModelIndex()), QSize(180, 42));
}

void TstSettingsCatDelegate::paintsTheLookOfItsState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("pill");
    QTest::addColumn<QColor>("circle");

    const ColorTokens c = Theme::colors();
    const ColorTokens item = getItemTheme();
    const QColor box(Theme::boxBg());
    const QColor hover(c.surfaceVariant);
    QTest::newRow("resting") << int(QStyle::State_None) << box
                             << over(Theme::stateLayer(c, 28), box);
    QTest::newRow("hovered") << int(QStyle::State_MouseOver) << hover
                             << over(Theme::stateLayer(c, 28), hover);
    // Selection wins over hover: the next two rows expect the same colours.
    QTest::newRow("selected") << int(QStyle::State_Selected) << QColor(c.primaryContainer)
                              << QColor(item.key);
    QTest::newRow("selected and hovered") << int(QStyle::State_Selected | QStyle::State_MouseOver)
                                          << QColor(c.primaryContainer) << QColor(item.key);
}

void TstSettingsCatDelegate::paintsTheLookOfItsState()
{
    QFETCH(int, state);
    QFETCH(QColor, pill);
    QFETCH(QColor, circle);

    const QImage image = paintItem(QStringLiteral("Display"), 0xE40A, QStyle::State(state));
    // The pill keeps 12 px to each side and 6 px above and below.
    QVERIFY(near(at(image, 5, 25), Backdrop));
    QVERIFY(near(at(image, 120, 3), Backdrop));
    QVERIFY(near(at(image, 18, 25), pill));
    QVERIFY(near(at(image, 200, 8), pill));
    // The glyph circle, 28 px across, is centred 26 px into the pill.
    QVERIFY(near(at(image, 26, 25), circle));
    // The circle's centre is at x 12 + 26 = 38, y 25, with radius 14. It spans x 24 to 52 and y 11
    // to 39, so y 12 is just inside and y 8 is the pill above it.
    QVERIFY(near(at(image, 38, 12), circle));
    QVERIFY(near(at(image, 38, 8), pill));
}

void TstSettingsCatDelegate::startsTheTextAfterTheGlyph_data()
{
    QTest::addColumn<uint>("glyph");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("textLeft");

    // The search starts right of anything that is not text: 14 is just inside the pill's edge at
    // 12, and 53 is just past the circle's edge at 52.
    QTest::newRow("no glyph") << 0u << 14 << 28;
    QTest::newRow("glyph") << 0xE40Au << 53 << 62;
}

void TstSettingsCatDelegate::startsTheTextAfterTheGlyph()
{
    QFETCH(uint, glyph);
    QFETCH(int, from);
    QFETCH(int, textLeft);

    const QColor box(Theme::boxBg());
    const QImage image = paintItem(QStringLiteral("Mm"), glyph, QStyle::State_None);
    const QRect area(from, 19, 180 - from, 13);
    // inkBounds measures within the copied strip, so its result is moved back to image coordinates
    // before the comparison.
    const QRect ink = inkBounds(image.copy(area), box).translated(area.topLeft());
    QVERIFY(!ink.isEmpty());
    QVERIFY2(qAbs(ink.left() - textLeft) <= 2, qPrintable(QString::number(ink.left())));
    // With a glyph this point lies in the circle; without one it must show the plain pill.
    if (glyph == 0)
        QVERIFY(near(at(image, 26, 25), box));
}

QTEST_MAIN(TstSettingsCatDelegate)
#include "tst_settingscatdelegate.moc"
