/*
 * Renders a swatch button and checks by pixel that focus or a hovering pointer darkens its disc
 * and brings up a white glyph, and that a new colour is painted. The two triggers are switched on
 * one at a time, with a second button to hold the focus meanwhile.
 */
#include "widgets/accentswatchbutton.h"
#include "imageprobe.h"

#include <QtTest>

using namespace ImageProbe;

class TstAccentSwatchButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void focusDarkensTheDiscAndShowsTheEditGlyph();
};

void TstAccentSwatchButton::focusDarkensTheDiscAndShowsTheEditGlyph()
{
    const QColor fill("#3080f0");
    QWidget window;
    window.resize(200, 100);
    QPushButton other("Other", &window);
    other.move(100, 50);
    AccentSwatchButton swatch(fill, QColor("#000000"), &window);
    QCOMPARE(swatch.size(), QSize(36, 36));
    QCOMPARE(swatch.focusPolicy(), Qt::StrongFocus);
    swatch.move(40, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Parks the pointer off the swatch and the focus on the other button, so that the first check
    // sees neither trigger.
    QTest::mouseMove(&window, QPoint(190, 90));
    other.setFocus();

    // Black at 140/255 over the fill keeps 115/255 of each channel: 48, 128, 240 become about 22,
    // 58, 108. The tolerance of 3 absorbs rounding.
    const QColor shaded = QColor::fromRgbF(fill.redF() * (1 - 140 / 255.0),
        fill.greenF() * (1 - 140 / 255.0), fill.blueF() * (1 - 140 / 255.0));
    auto check = [&](bool lit) {
        const QImage image = renderOn(&swatch);
        // A point of the disc away from the glyph, and one outside it.
        QVERIFY(near(at(image, 9, 18), lit ? shaded : fill, 3));
        QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
        QCOMPARE(boundsOfPure(image, Qt::white).isEmpty(), !lit);
        if (lit)
            QVERIFY(QRect(10, 10, 16, 16).contains(boundsOfPure(image, Qt::white)));
    };
    check(false);
    swatch.setFocus();
    check(true);
    other.setFocus();
    check(false);

    QTest::mouseMove(&swatch, QPoint(18, 18));
    // The enter event comes through the event loop, so the state is awaited before rendering.
    QTRY_VERIFY(swatch.underMouse());
    check(true);
    QTest::mouseMove(&window, QPoint(190, 90));
    QTRY_VERIFY(!swatch.underMouse());
    check(false);

    swatch.setColor(QColor("#ff0000"));
    QVERIFY(near(at(renderOn(&swatch), 9, 18), QColor("#ff0000"), 3));
}

QTEST_MAIN(TstAccentSwatchButton)
#include "tst_accentswatchbutton.moc"
