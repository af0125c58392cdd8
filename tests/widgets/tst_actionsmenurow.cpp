/*
 * Paints single menu rows into an image and measures where the ink of each colour lands.
 * probeTokens() gives the parts of a row pure colours, render() draws the row over black, and
 * columns() limits a search to a vertical strip, so that parts sharing a colour can still be told
 * apart by position. One case checks the column layout of idle rows, the other the check mark and
 * the selection in an open menu.
 */
#include "widgets/actionsmenu.h"
#include "widgets/actionsmenurow.h"
#include "imageprobe.h"
#include "theme/theme.h"

#include <QMenu>
#include <QWidgetAction>
#include <QtTest>

using namespace ImageProbe;

namespace {

// Pure, distinct colours so that each part of a row can be told apart.
ColorTokens probeTokens()
{
    ColorTokens c;
    c.onSurface = "#ff0000"; // idle text and glyph
    c.onSurfaceVariant = "#00ff00"; // idle ring
    c.primary = "#0000ff"; // checked disc
    c.onPrimary = "#ffffff"; // check glyph
    c.primaryContainer = "#ffff00"; // selection background
    c.onPrimaryContainer = "#ff00ff"; // selected text, glyph and ring
    return c;
}

// The cast is unchecked: it relies on the row helpers returning a QWidgetAction, so a separator
// must not be passed.
QWidget *rowOf(QAction *action)
{
    return static_cast<QWidgetAction *>(action)->defaultWidget();
}

QImage render(QWidget *row)
{
    // The extra 40 px give the row more room than it asks for, so the text is not squeezed and the
    // columns must keep their place from the left.
    row->resize(row->sizeHint().width() + 40, row->sizeHint().height());
    QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // DrawChildren without DrawWindowBackground leaves the black fill wherever the row itself
    // paints nothing, which the background and corner checks depend on.
    row->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The strip covers the full height and the columns from fromX up to, but not including, toX.
QRect columns(const QImage &image, int fromX, int toX)
{
    return QRect(fromX, 0, toX - fromX, image.height());
}

} // namespace

class TstActionsMenuRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesColumnsByWhatTheRowHas_data();
    void placesColumnsByWhatTheRowHas();
    void paintsCheckMarksFromTheProbe_data();
    void paintsCheckMarksFromTheProbe();
};

void TstActionsMenuRow::placesColumnsByWhatTheRowHas_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<uint>("glyph");
    QTest::addColumn<int>("textX");
    QTest::addColumn<int>("glyphCentre");

    // The text starts at 16 and moves right by 30 for each column before it: 46 with one, 76 with
    // two. A check column comes first and so shifts the glyph's centre too, from 25 to 55. A
    // centre of -1 stands for no glyph.
    QTest::newRow("plain") << false << 0u << 16 << -1;
    QTest::newRow("glyph") << false << 0xE3C9u << 46 << 25;
    QTest::newRow("check") << true << 0u << 46 << -1;
    QTest::newRow("check-and-glyph") << true << 0xE3C9u << 76 << 55;
}

void TstActionsMenuRow::placesColumnsByWhatTheRowHas()
{
    QFETCH(bool, check);
    QFETCH(uint, glyph);
    QFETCH(int, textX);
    QFETCH(int, glyphCentre);

    const ColorTokens c = probeTokens();
    QMenu menu;
    const QString text = "Rename section";
    QWidget *row = rowOf(ActionsMenu::addRow(menu, glyph, text, c, check, {}));

    const QFontMetrics fm(row->font());
    QCOMPARE(row->font().pixelSize(), 14);
    // The height is the larger of 18 and the font height, plus 18, so a row is never lower than 36
    // px.
    QCOMPARE(row->sizeHint(),
        QSize(textX + fm.horizontalAdvance(text) + 16, qMax(18, fm.height()) + 18));

    const QImage image = render(row);
    const QColor red(c.onSurface);
    // Text and glyph are both red. Starting 2 px before the text leaves the glyph out and still
    // catches text that begins too early; up to 3 px late is accepted, as a letter's ink need not
    // start at its origin.
    const QRect textInk = boundsOfPure(image, red, columns(image, textX - 2, image.width()));
    QVERIFY2(textInk.left() >= textX && textInk.left() <= textX + 3,
        qPrintable(QString::number(textInk.left())));
    if (glyphCentre > 0) {
        const QRect glyphInk = boundsOfPure(image, red, columns(image, 0, textX - 4));
        QVERIFY(!glyphInk.isEmpty());
        QVERIFY(qAbs(glyphInk.center().x() - glyphCentre) <= 1);
        QVERIFY(qAbs(glyphInk.center().y() - image.height() / 2) <= 1);
    } else {
        // Without a glyph nothing red may appear left of the text.
        QVERIFY(boundsOfPure(image, red, columns(image, 0, textX - 2)).isEmpty());
    }
    // A reserved check column without a probe shows an empty ring.
    const QRect ring = boundsOfPure(image, QColor(c.onSurfaceVariant));
    QCOMPARE(ring.isEmpty(), !check);
    if (check)
        QVERIFY(qAbs(ring.center().x() - 25) <= 1);
}

void TstActionsMenuRow::paintsCheckMarksFromTheProbe_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("ringOrDisc");

    // The disc of a checked row keeps its colour under the selection, while the ring of an
    // unchecked row changes to the selected text's colour.
    QTest::newRow("checked") << true << false << "#0000ff";
    QTest::newRow("checked-selected") << true << true << "#0000ff";
    QTest::newRow("unchecked") << false << false << "#00ff00";
    QTest::newRow("unchecked-selected") << false << true << "#ff00ff";
}

void TstActionsMenuRow::paintsCheckMarksFromTheProbe()
{
    QFETCH(bool, checked);
    QFETCH(bool, selected);
    QFETCH(QString, ringOrDisc);

    const ColorTokens c = probeTokens();
    QMenu menu;
    ActionsMenu::style(menu, c);
    // Starts as the opposite of the wanted state, so a row that read the probe when it was added
    // would paint the wrong mark.
    bool state = !checked;
    QAction *other = ActionsMenu::addPlainRow(menu, "Other", c);
    QAction *action = ActionsMenu::addCheckRow(
        menu, [&state] { return state; }, 0, "Pinned", c);
    // The mark is asked at paint time, never stored.
    state = checked;
    menu.popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // A menu has one active action, so activating the other row makes sure that the tested one is
    // not selected.
    menu.setActiveAction(selected ? action : other);

    const QImage image = render(rowOf(action));
    // In a selected row the text has the ring's colour. It starts at 46, so a strip ending before
    // 40 holds the mark alone.
    const QRect mark = boundsOfPure(image, QColor(ringOrDisc), columns(image, 0, 40));
    QVERIFY(!mark.isEmpty());
    QVERIFY(qAbs(mark.center().x() - 25) <= 1);
    QVERIFY(qAbs(mark.center().y() - image.height() / 2) <= 1);
    // 16 px across: the ring's pen reaches a little further than the disc.
    QVERIFY2(mark.width() >= 15 && mark.width() <= 19, qPrintable(QString::number(mark.width())));
    if (checked) {
        const QRect tick = boundsOfPure(image, QColor(c.onPrimary));
        QVERIFY(!tick.isEmpty());
        QVERIFY(mark.contains(tick));
    } else {
        QVERIFY(boundsOfPure(image, QColor(c.primary)).isEmpty());
    }
    // Row 1 at half width lies above the text, so it shows the selection colour or, in an idle
    // row, the black of the image.
    const QColor background = at(image, image.width() / 2, 1);
    QCOMPARE(near(background, QColor(c.primaryContainer)), selected);
    // The rounded selection leaves the corner pixel unpainted.
    QVERIFY(near(at(image, 0, 0), Qt::black));
    menu.close();
}

QTEST_MAIN(TstActionsMenuRow)
#include "tst_actionsmenurow.moc"
