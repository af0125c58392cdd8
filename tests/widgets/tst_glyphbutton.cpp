/*
 * Grabs GlyphButton into images and finds its glyphs by colour against a black background. The
 * tests cover where the leading and trailing glyphs sit, which colour applies under focus or
 * hover, and what remains once the leading glyph is cleared or has no colour. Just the focus and
 * hover test needs a shown, active window; the others grab buttons that were never shown.
 */
#include "widgets/glyphbutton.h"
#include "imageprobe.h"

#include <QtTest>

using namespace ImageProbe;

namespace {

const QColor Red(0xff, 0, 0);
const QColor Green(0, 0xff, 0);

// A flat black background without a border makes other colours count as ink, and the fixed height
// of 28 puts the vertical centre at 14.
void dress(GlyphButton &button, int width)
{
    button.setStyleSheet("QPushButton { background: #000000; border: none; }");
    button.setFixedSize(width, 28);
}

// A strip from fromX up to but not including toX. Its height of 1000 is far more than the button's
// 28, so it spans the full column.
QRect columns(int fromX, int toX)
{
    return QRect(fromX, 0, toX - fromX, 1000);
}

} // namespace

class TstGlyphButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesTheLeadingGlyphByItsInset_data();
    void placesTheLeadingGlyphByItsInset();
    void activeColourShowsOnlyWhileFocusedOrHovered();
    void clearingKeepsTheTrailingGlyph();
    void paintsNoGlyphWithoutColour();
};

void TstGlyphButton::placesTheLeadingGlyphByItsInset_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("inset");
    QTest::addColumn<qreal>("centreX");

    QTest::newRow("centred-80") << 80 << 0.0 << 40.0;
    QTest::newRow("centred-161") << 161 << 0.0 << 80.5;
    // A negative inset behaves like zero: the glyph goes to the middle, 80 / 2 = 40.
    QTest::newRow("negative-centres") << 80 << -5.0 << 40.0;
    QTest::newRow("inset-80") << 80 << 19.5 << 19.5;
    // The inset runs from the left edge to the centre of the glyph, so the centre stays at 19.5
    // whatever the width.
    QTest::newRow("inset-200") << 200 << 19.5 << 19.5;
}

void TstGlyphButton::placesTheLeadingGlyphByItsInset()
{
    QFETCH(int, width);
    QFETCH(qreal, inset);
    QFETCH(qreal, centreX);

    GlyphButton button;
    dress(button, width);
    button.setGlyph(0xE2C7, 13, "#ff0000");
    button.setGlyphLeftInset(inset);
    const QRect ink = inkBounds(button.grab().toImage(), Qt::black);
    QVERIFY(!ink.isEmpty());
    // One pixel of tolerance leaves room for rounding and for a glyph whose outline is not quite
    // symmetric.
    QVERIFY2(
        qAbs(centreOf(ink).x() - centreX) <= 1.0, qPrintable(QString::number(centreOf(ink).x())));
    QVERIFY(qAbs(centreOf(ink).y() - 14.0) <= 1.0);
}

void TstGlyphButton::activeColourShowsOnlyWhileFocusedOrHovered()
{
    QWidget window;
    window.resize(200, 100);
    // A second widget that can hold the focus, so that the button can lose it while the window
    // stays active.
    GlyphButton other("Other", &window);
    other.move(0, 50);
    GlyphButton button(&window);
    dress(button, 80);
    button.move(100, 0);
    button.setGlyph(0xE2C7, 20, Red.name());
    button.setGlyphActiveColor(Green.name());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The pointer is parked outside the button, which covers x 100 to 179 and y 0 to 27, because a
    // hover would bring up the active colour by itself.
    QTest::mouseMove(&window, QPoint(190, 90));
    other.setFocus();

    // Grabs a new image on each call, so it reflects the state at that moment.
    auto shows = [&button](const QColor &c) {
        return !boundsOfPure(button.grab().toImage(), c).isEmpty();
    };
    QVERIFY(shows(Red) && !shows(Green));
    button.setFocus();
    QVERIFY(shows(Green) && !shows(Red));
    other.setFocus();
    QVERIFY(shows(Red) && !shows(Green));

    QTest::mouseMove(&button, QPoint(40, 14));
    // The hover state changes when the event loop delivers the mouse move, so it is polled. The
    // focus is still on the other button here, so green comes from the hover alone.
    QTRY_VERIFY(button.underMouse());
    QVERIFY(shows(Green));
    QTest::mouseMove(&window, QPoint(190, 90));
    QTRY_VERIFY(!button.underMouse());
    QVERIFY(shows(Red));

    // Without an active colour the glyph keeps its colour in every state.
    button.setGlyphActiveColor(QString());
    button.setFocus();
    QVERIFY(shows(Red));
}

void TstGlyphButton::clearingKeepsTheTrailingGlyph()
{
    GlyphButton chip("Files");
    dress(chip, 120);
    chip.setGlyph(0xE2C7, 13, "#ff0000");
    chip.setGlyphLeftInset(19.5);
    // The trailing glyph is given no colour of its own and is expected in the red passed to
    // setGlyph.
    chip.setTrailingGlyph(0xE5CD, 13);
    chip.setGlyphRightInset(19.5);
    QImage image = chip.grab().toImage();
    QVERIFY(!boundsOfPure(image, Red, columns(0, 30)).isEmpty());
    const QRect close = boundsOfPure(image, Red, columns(90, 120));
    // The right inset runs from the right edge to the glyph's centre: 120 - 19.5 = 100.5.
    QVERIFY(qAbs(centreOf(close).x() - (120 - 19.5)) <= 1.0);

    chip.clearGlyph();
    image = chip.grab().toImage();
    QVERIFY(boundsOfPure(image, Red, columns(0, 30)).isEmpty());
    // Clearing must keep the shared colour and must not move the trailing glyph, so the bounds
    // have to match exactly.
    QCOMPARE(boundsOfPure(image, Red, columns(90, 120)), close);
}

void TstGlyphButton::paintsNoGlyphWithoutColour()
{
    GlyphButton button;
    dress(button, 60);
    const QImage plain = button.grab().toImage();
    button.setGlyph(0xE2C7, 13, QString());
    button.setTrailingGlyph(0xE5CD, 13);
    // Comparing whole images shows that an empty colour suppresses both glyphs down to the last
    // pixel.
    QCOMPARE(button.grab().toImage(), plain);
}

QTEST_MAIN(TstGlyphButton)
#include "tst_glyphbutton.moc"
