/*
 * Renders a GlyphLabel for complete and incomplete settings and checks that ink appears when
 * glyph, size and colour are all given. Where it does, the ink must be centred, of fitting height
 * and in the requested colour.
 */
#include "widgets/glyphlabel.h"
#include "imageprobe.h"

#include <QtTest>

using namespace ImageProbe;

class TstGlyphLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsOnlyWithGlyphSizeAndColour_data();
    void paintsOnlyWithGlyphSizeAndColour();
};

void TstGlyphLabel::paintsOnlyWithGlyphSizeAndColour_data()
{
    QTest::addColumn<uint>("glyph");
    QTest::addColumn<int>("px");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("painted");

    QTest::newRow("complete") << 0xE250u << 20 << "#ff0000" << true;
    QTest::newRow("large") << 0xE2C7u << 28 << "#ff0000" << true;
    QTest::newRow("no-colour") << 0xE250u << 20 << "" << false;
    QTest::newRow("no-glyph") << 0u << 20 << "#ff0000" << false;
    QTest::newRow("no-size") << 0xE250u << 0 << "#ff0000" << false;
}

void TstGlyphLabel::paintsOnlyWithGlyphSizeAndColour()
{
    QFETCH(uint, glyph);
    QFETCH(int, px);
    QFETCH(QString, colour);
    QFETCH(bool, painted);

    GlyphLabel label;
    label.setGlyph(glyph, px, colour);
    // The hint follows the size alone, so it holds for the rows that paint nothing too; a size of
    // 0 gives 0x0.
    QCOMPARE(label.sizeHint(), QSize(px, px));
    QCOMPARE(label.focusPolicy(), Qt::NoFocus);

    // An odd width puts the centre on a half pixel.
    label.resize(41, 36);
    const QImage image = renderOn(&label, Qt::black);
    const QRect ink = inkBounds(image, Qt::black);
    QCOMPARE(!ink.isEmpty(), painted);
    if (painted) {
        // The centre of a 41x36 label is at 20.5 and 18.
        QVERIFY(qAbs(centreOf(ink).x() - 20.5) <= 1.0);
        QVERIFY(qAbs(centreOf(ink).y() - 18.0) <= 1.0);
        // A glyph seldom fills its em square, so a size of 20 may give ink from 10 to 20 pixels
        // high.
        QVERIFY(ink.height() <= px && ink.height() >= px / 2);
        QVERIFY(!boundsOfPure(image, QColor(colour)).isEmpty());
    }
}

QTEST_MAIN(TstGlyphLabel)
#include "tst_glyphlabel.moc"
