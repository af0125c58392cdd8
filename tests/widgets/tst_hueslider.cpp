/*
 * Drives a HueSlider with mouse events and through its setter, then reads the hue, the hueChanged
 * signals and the painted pixels. Mouse input reports a change once, while the setter stays
 * silent. Picking uses the range the handle's centre can reach, whereas the rainbow is painted
 * over the full width.
 */
#include "widgets/hueslider.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

class TestHueSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picksHueAlongUsableTrack_data();
    void picksHueAlongUsableTrack();
    void setterClampsWithoutSignal();
    void drawsHandleAtHue();
};

void TestHueSlider::picksHueAlongUsableTrack_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<int>("hue");
    // 381 wide and 22 high: the handle runs from 11 to 370, one hue a pixel.
    QTest::newRow("left-end") << qreal(11) << 0;
    QTest::newRow("right-end") << qreal(370) << 359;
    // The hue is the distance from the left end of the handle's range: 191 - 11 = 180.
    QTest::newRow("middle") << qreal(191) << 180;
    QTest::newRow("left-of-track") << qreal(-30) << 0;
    QTest::newRow("right-of-track") << qreal(500) << 359;
}

void TestHueSlider::picksHueAlongUsableTrack()
{
    QFETCH(qreal, x);
    QFETCH(int, hue);
    HueSlider slider;
    slider.resize(381, 22);
    QCOMPARE(slider.height(), 22);
    // No row expects 90, so each press changes the hue and must emit a signal, even at the ends.
    slider.setHue(90);
    QSignalSpy changed(&slider, &HueSlider::hueChanged);

    // Sending the event straight to the slider allows positions outside it, such as -30 and 500,
    // as they occur when a drag leaves the widget.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 11), slider.mapToGlobal(QPointF(x, 11)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &press);
    QCOMPARE(slider.hue(), hue);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), hue);

    // A drag event at the same spot gives the same hue, so no second signal may follow.
    QMouseEvent again(QEvent::MouseMove, QPointF(x, 11), slider.mapToGlobal(QPointF(x, 11)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &again);
    QCOMPARE(changed.count(), 1);
}

void TestHueSlider::setterClampsWithoutSignal()
{
    HueSlider slider;
    QSignalSpy changed(&slider, &HueSlider::hueChanged);
    // The value is clamped and not wrapped: 720 would wrap to 0 and -3 to 357.
    slider.setHue(720);
    QCOMPARE(slider.hue(), 359);
    slider.setHue(-3);
    QCOMPARE(slider.hue(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestHueSlider::drawsHandleAtHue()
{
    HueSlider slider;
    slider.resize(381, 22);
    slider.setHue(240);
    const QImage image = slider.grab().toImage();
    // The handle's centre sits at 11 + 240 and is filled with the pure hue.
    const QColor centre = image.pixelColor(251, 11);
    QCOMPARE(centre.hsvHue(), 240);
    QVERIFY(centre.hsvSaturation() > 240);
    // Away from the handle the rainbow runs over the whole width: red to
    // yellow across the first sixth.
    const int trackHue = image.pixelColor(40, 11).hsvHue();
    // Over the full width, x 40 gives 40 / 381 * 360, about 38. Measured along the handle's range
    // it would be 40 - 11 = 29, outside the tolerance of 4.
    QVERIFY2(qAbs(trackHue - 38) <= 4, qPrintable(QString::number(trackHue)));
}

QTEST_MAIN(TestHueSlider)
#include "tst_hueslider.moc"
