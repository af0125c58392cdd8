/*
 * Renders GlyphButton pills in the resting, lit and filter-chip looks of PillStyle and judges them
 * by their pixels: background, glyph position, strength of the text and hover colour. Expected
 * colours are read from the theme at run time, so a changed palette does not break the tests. The
 * theme mode is global state, so it has to be set before colours are read and before a pill is
 * styled. The helpers reduce a rendered image to a distance or a region that can be compared
 * within a tolerance.
 */
#include "widgets/glyphbutton.h"
#include "imageprobe.h"
#include "widgets/pillstyle.h"
#include "theme/theme.h"

#include <QtTest>

using namespace ImageProbe;

namespace {

// Gives the largest difference in a single channel, ignoring alpha: (10, 20, 30) against (12, 50,
// 25) is 30.
int distance(const QColor &a, const QColor &b)
{
    return qMax(
        qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

// The largest step away from `bg` anywhere in the image: how strongly the
// text and glyph stand out.
int strongestInk(const QImage &image, const QColor &bg)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            most = qMax(most, distance(at(image, x, y), bg));
    }
    return most;
}

// Columns fromX..toX of a 28 px pill, clear of its rounded ends.
QRect inside(int fromX, int toX)
{
    // Takes 6 px off each end and 4 px off the top and bottom, so inside(0, 100) covers x 6 to 93
    // and y 4 to 23.
    return QRect(fromX + 6, 4, toX - fromX - 12, 20);
}

QColor blend(const QColor &over, const QColor &under, qreal alpha)
{
    // Mixes each channel by weight: with alpha 0.38 the result is 38% of `over` and 62% of
    // `under`.
    return QColor::fromRgbF(over.redF() * alpha + under.redF() * (1 - alpha),
        over.greenF() * alpha + under.greenF() * (1 - alpha),
        over.blueF() * alpha + under.blueF() * (1 - alpha));
}

} // namespace

class TstPillStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void filterChipIsAPillSizedToItsLabel_data();
    void filterChipIsAPillSizedToItsLabel();
    void restingAndLitPillsUseTheirBackgrounds_data();
    void restingAndLitPillsUseTheirBackgrounds();
    void dimmedPillFadesTextAndGlyph();
    void hoverChangesOnlyWhatEachLookAllows_data();
    void hoverChangesOnlyWhatEachLookAllows();
    void ignoresNullButtons();
};

void TstPillStyle::init()
{
    // Runs before every data row, so a mode set by one row does not carry over to the next.
    Theme::forceTheme = 1;
}

void TstPillStyle::filterChipIsAPillSizedToItsLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("short") << "Files";
    QTest::newRow("long") << "Applications and more";
}

void TstPillStyle::filterChipIsAPillSizedToItsLabel()
{
    QFETCH(QString, label);
    const ColorTokens c = Theme::colors();
    GlyphButton chip;
    PillStyle::applyFilterChip(&chip, 0xE2C7, label);
    QCOMPARE(chip.text(), label);
    // Measured after styling, so a font set by the look is taken into account. The other 64 px are
    // the space around the label.
    const int w = chip.fontMetrics().horizontalAdvance(label) + 64;
    QCOMPARE(chip.size(), QSize(w, 28));
    // Equal minimum and maximum sizes mean that a layout cannot stretch the chip.
    QCOMPARE(chip.minimumSize(), chip.maximumSize());

    const QImage image = renderOn(&chip);
    const QColor bg(c.primaryContainer);
    QVERIFY(near(at(image, w / 2, 1), bg));
    // Radius 14 on a 28 px height: the corners stay clear.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(w - 1, 27)), 0);
    // Each glyph is cropped on its own so that label ink cannot widen its bounds, and translated()
    // turns crop coordinates back into chip coordinates. The right crop, from w - 28 to w - 7,
    // mirrors the left one, from 6 to 27.
    const QRect lead = inkBounds(image.copy(QRect(6, 4, 22, 20)), bg).translated(6, 4);
    const QRect close = inkBounds(image.copy(QRect(w - 28, 4, 22, 20)), bg).translated(w - 28, 4);
    QVERIFY(qAbs(centreOf(lead).x() - 19.5) <= 1.0);
    QVERIFY(qAbs(centreOf(close).x() - (w - 19.5)) <= 1.0);
    QVERIFY(qAbs(centreOf(close).y() - 14.0) <= 1.0);
}

void TstPillStyle::restingAndLitPillsUseTheirBackgrounds_data()
{
    QTest::addColumn<bool>("lit");
    QTest::addColumn<int>("mode");
    QTest::newRow("resting-light") << false << 1;
    QTest::newRow("resting-dark") << false << 2;
    QTest::newRow("lit-light") << true << 1;
    QTest::newRow("lit-dark") << true << 2;
}

void TstPillStyle::restingAndLitPillsUseTheirBackgrounds()
{
    QFETCH(bool, lit);
    QFETCH(int, mode);
    // Replaces the mode from init() before the tokens are read, so expected and painted colours
    // share one mode.
    Theme::forceTheme = mode;
    const ColorTokens t = getItemTheme();

    GlyphButton pill("Work");
    if (lit)
        PillStyle::applyLit(&pill, 0xE943);
    else
        PillStyle::applyResting(&pill, 0xE943, false);
    // The sample points and inside() assume a height of 28.
    pill.resize(pill.sizeHint().width(), 28);
    const QImage image = renderOn(&pill);
    const QColor bg(lit ? t.key : Theme::catTrackBg());
    QVERIFY(near(at(image, 6, 14), bg, 2));
    // The glyph sits in the left padding, centred 19.5 px from the edge.
    const QRect glyph = inkBounds(image.copy(QRect(6, 4, 22, 20)), bg).translated(6, 4);
    QVERIFY(qAbs(centreOf(glyph).x() - 19.5) <= 1.0);
    // Text and glyph in the on-colour of the background.
    const QColor ink(lit ? t.onKey : t.onSurface);
    // Antialiasing can keep thin strokes from reaching the full ink colour, hence the slack of 24.
    // If the ink is 200 steps from the background, 176 is enough.
    QVERIFY(strongestInk(image.copy(inside(0, image.width())), bg) >= distance(ink, bg) - 24);
}

void TstPillStyle::dimmedPillFadesTextAndGlyph()
{
    const ColorTokens c = Theme::colors();
    const QColor bg(Theme::catTrackBg());
    // Dimmed text should look like onSurfaceVariant at 38% opacity over the track colour.
    const int dimmed = distance(blend(QColor(c.onSurfaceVariant), bg, 0.38), bg);

    GlyphButton pill("Archive");
    PillStyle::applyResting(&pill, 0xE2C7, true);
    pill.resize(pill.sizeHint().width(), 28);
    const QImage faded = renderOn(&pill).copy(inside(0, pill.width()));
    QVERIFY2(strongestInk(faded, bg) <= dimmed + 2,
        qPrintable(QString::number(strongestInk(faded, bg))));
    // Thin strokes may fall short of the blend but should hardly exceed it, so the range is
    // uneven: an expected 60 accepts 52 to 62.
    QVERIFY(strongestInk(faded, bg) >= dimmed - 8);

    // Styling the same button again must undo the dimming.
    PillStyle::applyResting(&pill, 0xE2C7, false);
    const QImage full = renderOn(&pill).copy(inside(0, pill.width()));
    QVERIFY(strongestInk(full, bg) > dimmed + 20);
}

void TstPillStyle::hoverChangesOnlyWhatEachLookAllows_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("restingBg");
    QTest::addColumn<QString>("hoverBg");

    // QtTest calls data functions before init(), so the mode is set here as well. Otherwise the
    // colours stored in the rows could belong to another mode than the pill.
    Theme::forceTheme = 1;
    const ColorTokens c = Theme::colors();
    const ColorTokens t = getItemTheme();
    const QString chipBg = QColor(c.primaryContainer).name();
    QTest::newRow("resting") << 0 << Theme::catTrackBg() << c.surfaceVariant;
    // Equal colours in both columns state that a lit pill does not react to hover.
    QTest::newRow("lit-stays") << 1 << t.key << t.key;
    QTest::newRow("chip") << 2 << chipBg
                          << Theme::stateLayerOn(
                                 chipBg, QColor(c.onPrimaryContainer).name(), Theme::StateHover);
}

void TstPillStyle::hoverChangesOnlyWhatEachLookAllows()
{
    QFETCH(int, look);
    QFETCH(QString, restingBg);
    QFETCH(QString, hoverBg);

    QWidget window;
    window.resize(300, 80);
    GlyphButton pill("Work", &window);
    if (look == 0)
        PillStyle::applyResting(&pill, 0xE943, false);
    else if (look == 1)
        PillStyle::applyLit(&pill, 0xE943);
    else
        PillStyle::applyFilterChip(&pill, 0xE943, "Work");
    pill.setGeometry(10, 10, pill.sizeHint().width(), 28);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The pill ends at y = 37, so this point is clear of it and the first grab shows the colour
    // without hover.
    QTest::mouseMove(&window, QPoint(290, 70));

    QVERIFY(near(at(pill.grab().toImage(), 6, 14), QColor(restingBg), 2));
    QTest::mouseMove(&pill, QPoint(pill.width() / 2, 14));
    // The enter event may arrive late, so the hover colour is sampled after the button reports the
    // pointer.
    QTRY_VERIFY(pill.underMouse());
    QVERIFY(near(at(pill.grab().toImage(), 6, 14), QColor(hoverBg), 2));
}

void TstPillStyle::ignoresNullButtons()
{
    // Nothing is compared here: the test passes if all three calls return.
    PillStyle::applyResting(nullptr, 0xE2C7, false);
    PillStyle::applyLit(nullptr, 0xE2C7);
    PillStyle::applyFilterChip(nullptr, 0xE2C7, "x");
}

QTEST_MAIN(TstPillStyle)
#include "tst_pillstyle.moc"
