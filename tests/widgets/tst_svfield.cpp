/*
 * Drives SvField with synthetic mouse events and with its setters, then reads back the values, the
 * number of svChanged signals and the painted colours. Saturation grows from left to right and
 * value from bottom to top, each from 0 to 255. Dragging reports changes by signal while the
 * setters stay silent, so code that sets the field gets no echo.
 */
#include "widgets/svfield.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

class TestSvField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picksClampedSaturationAndValue_data();
    void picksClampedSaturationAndValue();
    void settersClampAndNeverEmit();
    void repaintsGradientAfterHueChange();
};

static void sendMouse(QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButtons buttons)
{
    // A move reports no button of its own; the buttons held during it are passed separately in
    // `buttons`.
    QMouseEvent event(type, pos, w->mapToGlobal(pos),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void TestSvField::picksClampedSaturationAndValue_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("sat");
    QTest::addColumn<int>("val");
    // A 256 x 151 field spans 255 x 150 steps.
    QTest::newRow("top-left") << QPointF(0, 0) << 0 << 255;
    QTest::newRow("bottom-right") << QPointF(255, 150) << 255 << 0;
    // Half of 255 is 127.5 on both axes, which rounds to 128.
    QTest::newRow("middle-rounds-half-up") << QPointF(127.5, 75) << 128 << 128;
    QTest::newRow("beyond-right-and-below") << QPointF(400, 300) << 255 << 0;
    QTest::newRow("beyond-left-and-above") << QPointF(-20, -40) << 0 << 255;
}

void TestSvField::picksClampedSaturationAndValue()
{
    QFETCH(QPointF, pos);
    QFETCH(int, sat);
    QFETCH(int, val);
    SvField field;
    field.resize(256, 151);
    field.setSv(10, 10);
    QSignalSpy changed(&field, &SvField::svChanged);

    // The press starts away from the target, so the drag is what lands there.
    sendMouse(&field, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton);
    sendMouse(&field, QEvent::MouseMove, pos, Qt::LeftButton);
    QCOMPARE(field.sat(), sat);
    QCOMPARE(field.val(), val);
    QCOMPARE(changed.count(), 2);

    // Repeating the position changes nothing and must not emit.
    sendMouse(&field, QEvent::MouseMove, pos, Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    // Without a held button the move is ignored; otherwise the saturation would become 100, which
    // no row expects.
    sendMouse(&field, QEvent::MouseMove, QPointF(100, 100), Qt::NoButton);
    QCOMPARE(field.sat(), sat);
}

void TestSvField::settersClampAndNeverEmit()
{
    SvField field;
    QCOMPARE(field.hue(), 0);
    QCOMPARE(field.sat(), 255);
    QCOMPARE(field.val(), 255);
    QSignalSpy changed(&field, &SvField::svChanged);
    field.setSv(-5, 300);
    QCOMPARE(field.sat(), 0);
    QCOMPARE(field.val(), 255);
    field.setHue(400);
    // Hue is clamped, not wrapped: 400 gives 359 rather than 40.
    QCOMPARE(field.hue(), 359);
    field.setHue(-1);
    QCOMPARE(field.hue(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(field.focusPolicy(), Qt::NoFocus);
}

void TestSvField::repaintsGradientAfterHueChange()
{
    SvField field;
    field.resize(252, 150);
    field.setSv(0, 0); // marker out of the way, bottom-left
    // Near the top right, saturation is about 224 and value about 221, so the hue's main channel
    // clearly dominates.
    const QPoint probe(220, 20);

    const QColor red = field.grab().toImage().pixelColor(probe);
    QVERIFY2(red.red() > 200 && red.green() < 120 && red.blue() < 120, qPrintable(red.name()));

    field.setHue(120);
    // A gradient still cached from hue 0 would show red here.
    const QColor green = field.grab().toImage().pixelColor(probe);
    QVERIFY2(
        green.green() > 200 && green.red() < 120 && green.blue() < 120, qPrintable(green.name()));

    // Bottom edge is black whatever the hue, left edge white.
    QVERIFY(field.grab().toImage().pixelColor(126, 148).value() < 20);
    QVERIFY(field.grab().toImage().pixelColor(2, 75).saturation() < 20);
}

QTEST_MAIN(TestSvField)
#include "tst_svfield.moc"
