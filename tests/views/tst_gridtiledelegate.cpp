/*
 * Checks how GridTileDelegate sizes, lays out and paints one tile, and where MainListDelegate puts
 * its badge. The geometry tests call tileHeightFor(), sizeHint() and layoutFor() directly with
 * rows from their _data slots. The painting tests render a single model row through paintTile(),
 * then ask layoutFor() for the same cell and name to learn which pixels to probe. Painting depends
 * on the global Theme state, so init() sets it before each test. A picture read from disk is
 * expected to outlive the delegate that painted it, because paintTile() builds a new delegate on
 * each call.
 */
#include "views/gridtiledelegate.h"
#include "views/mainlistdelegate.h"

#include "imageprobe.h"
#include "theme/theme.h"

#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ImageProbe;

namespace {

// One character, so a name cut with three full stops would not count as elided.
constexpr QChar Ellipsis(0x2026);
// Starts at the origin, so rectangles from layoutFor(Cell, ...) serve unchanged as pixel
// coordinates in the painted image.
const QRect Cell(0, 0, 200, 160);

// Lets QPainter do the blending on a single pixel, so the expected colour of a translucent layer
// comes from the same kind of drawing the delegate does, not from a separate formula.
QColor over(const QColor &base, const QColor &layer)
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(base);
    QPainter p(&pixel);
    p.fillRect(0, 0, 1, 1, layer);
    p.end();
    return pixel.pixelColor(0, 0);
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// _data. Column names and types must match the QFETCH lines, or the fetch fails at run time.
class TstGridTileDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void clampsTileHeight_data();
    void clampsTileHeight();
    void laysOutBadgeAndLines_data();
    void laysOutBadgeAndLines();
    void placesListBadgeAtTheLeft();
    void paintsStateColours_data();
    void paintsStateColours();
    void paintsBadgeImageOrLeavesItEmpty_data();
    void paintsBadgeImageOrLeavesItEmpty();
    void rereadsAnImageOnlyWhenItChanges();

private:
    QImage paintTile(QListWidget *view, QStyle::State state, const QString &iconPath,
        const QString &type = QString());
};

void TstGridTileDelegate::init()
{
    // Theme is global, so this is set again before each test and data row; the expected colours
    // are read from it too.
    Theme::forceTheme = 1;
}

void TstGridTileDelegate::clampsTileHeight_data()
{
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("height");
    // The tile is 12 px smaller than the cell width and held between 96 and 176: 100 gives 88,
    // raised to 96; 150 gives 138; 300 gives 288, cut to 176.
    QTest::newRow("raised-to-minimum") << 100 << 96;
    QTest::newRow("in-range") << 150 << 138;
    QTest::newRow("cut-to-maximum") << 300 << 176;
}

void TstGridTileDelegate::clampsTileHeight()
{
    QFETCH(int, cellWidth);
    QFETCH(int, height);
    QCOMPARE(GridTileDelegate::tileHeightFor(cellWidth, 12), height);
    GridTileDelegate delegate(12);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, cellWidth, 10);
    // The hint adds the 12 px gap back to the tile height, so a 150 px wide cell asks for 150 by
    // 150. The height of 10 in option.rect must have no influence.
    QCOMPARE(delegate.sizeHint(option, QModelIndex()), QSize(cellWidth, height + 12));
}

void TstGridTileDelegate::laysOutBadgeAndLines_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("iconSize");
    QTest::addColumn<QStringList>("lines"); // exact lines; empty: check the ellipsis only
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("ellipsis");
    QTest::addColumn<int>("gap"); // badge to text
    QTest::addColumn<int>("sidePad");
    QTest::addColumn<bool>("centred"); // else the badge keeps an 8 px top margin

    const QRect big(0, 0, 200, 200);
    const QRect flat(10, 20, 150, 80);
    // The 12 px gap takes 6 px off each edge, so the 200 px cell holds a 188 px tile. With 19 px
    // of padding on both sides, 150 px remain for a line of text.
    QTest::newRow("fits-one-line") << big << "Alpha Beta" << 60 << QStringList {"Alpha Beta"} << 1
                                   << false << 19 << 19 << true;
    QTest::newRow("two-lines-then-ellipsis")
        << big << "one two three four five six seven eight nine ten eleven twelve" << 60
        << QStringList() << 2 << true << 19 << 19 << true;
    // The flat cell leaves a tile of 138 by 68, too low for a second line, so the name is cut
    // after the first and the badge stops at the 8 px top margin.
    QTest::newRow("short-tile-keeps-one-line") << flat << "Alpha Beta Gamma Delta Epsilon" << 38
                                               << QStringList() << 1 << true << 7 << 14 << false;
    QTest::newRow("long-word-elided") << flat << "Supercalifragilisticexpialidociousnesses" << 38
                                      << QStringList() << 1 << true << 7 << 14 << false;
    // A name made of blanks still yields one line, so code that reads the last line always finds
    // one here.
    QTest::newRow("blank-name-kept")
        << big << "   " << 60 << QStringList {"   "} << 1 << false << 19 << 19 << true;
    QTest::newRow("small-badge-clamped") << QRect(0, 0, 100, 108) << "Mail" << 38
                                         << QStringList {"Mail"} << 1 << false << 10 << 9 << true;
}

void TstGridTileDelegate::laysOutBadgeAndLines()
{
    QFETCH(QRect, cell);
    QFETCH(QString, name);
    QFETCH(int, iconSize);
    QFETCH(QStringList, lines);
    QFETCH(int, lineCount);
    QFETCH(bool, ellipsis);
    QFETCH(int, gap);
    QFETCH(int, sidePad);
    QFETCH(bool, centred);

    GridTileDelegate delegate(12);
    const QFont font = GridTileDelegate::tileFont(QFont());
    const GridTileDelegate::TileLayout layout = delegate.layoutFor(cell, name, font);

    QCOMPARE(layout.tileRect, cell.adjusted(6, 6, -6, -6));
    QCOMPARE(layout.iconSize, iconSize);
    QCOMPARE(layout.iconRect.size(), QSize(iconSize, iconSize));
    // Integer centres can differ by one pixel when one width is odd and the other even.
    QVERIFY(qAbs(layout.iconRect.center().x() - layout.tileRect.center().x()) <= 1);
    QVERIFY(layout.iconRect.top() >= layout.tileRect.top() + 8);
    QCOMPARE(layout.iconTextGap, gap);
    QCOMPARE(layout.sidePad, sidePad);
    QCOMPARE(layout.textW, layout.tileRect.width() - 2 * sidePad);
    // Has to pass before last() is called below, which needs a list that is not empty.
    QCOMPARE(layout.lines.size(), lineCount);
    if (!lines.isEmpty())
        QCOMPARE(layout.lines, lines);
    QCOMPARE(layout.lines.last().endsWith(Ellipsis), ellipsis);

    // Lines are measured in bold although a resting tile is painted in medium weight. The break
    // then holds for both, and a name does not wrap anew when its tile is selected or hovered.
    QFont bold(font);
    bold.setWeight(QFont::Bold);
    const QFontMetrics fm(bold);
    QCOMPARE(layout.lineHeight, fm.height());
    for (const QString &line : layout.lines)
        QVERIFY2(fm.horizontalAdvance(line) <= layout.textW, qPrintable(line));
    // The text block stays inside the tile.
    const int textBottom = layout.iconRect.bottom() + 1 + layout.iconTextGap
        + int(layout.lines.size()) * layout.lineHeight;
    QVERIFY(textBottom <= layout.tileRect.bottom() + 1 + layout.lineHeight);
    // Badge and text sit in the middle of the tile, unless they would come closer than 8 px to
    // its top.
    const int above = layout.iconRect.top() - layout.tileRect.top();
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. The
    // space above the badge and below the text may differ by 1 px when the remainder is odd.
    if (centred)
        QVERIFY2(qAbs(above - (layout.tileRect.bottom() + 1 - textBottom)) <= 1,
            qPrintable(QString::number(above)));
    else
        QCOMPARE(above, 8);
}

void TstGridTileDelegate::placesListBadgeAtTheLeft()
{
    // 16 px in from the left and centred in height: (65 - 44) / 2 is 10 in whole pixels, so y is
    // 20 + 10. A 44 px high row leaves no margin at all.
    QCOMPARE(MainListDelegate::iconCircleRect(QRect(10, 20, 300, 65)), QRect(26, 30, 44, 44));
    QCOMPARE(MainListDelegate::iconCircleRect(QRect(0, 0, 100, 44)), QRect(16, 0, 44, 44));
}

// Paints one row named "Mail" with a delegate and model that live only for this call. The view
// lends its font, palette and focus state; it holds no rows itself.
QImage TstGridTileDelegate::paintTile(
    QListWidget *view, QStyle::State state, const QString &iconPath, const QString &type)
{
    QStandardItemModel model;
    auto *row = new QStandardItem(QStringLiteral("Mail"));
    row->setData(type, Qt::UserRole + 5);
    row->setData(iconPath, Qt::UserRole + 7);
    model.appendRow(row);

    GridTileDelegate delegate(12);
    QStyleOptionViewItem option;
    // Must come before the lines below, since initFrom() also writes the rectangle and state from
    // the widget.
    option.initFrom(view);
    option.widget = view;
    option.rect = Cell;
    option.state = state;
    option.font = view->font();
    QImage image(Cell.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; white also lets a test see where the delegate painted
    // nothing.
    image.fill(Qt::white);
    QPainter p(&image);
    delegate.paint(&p, option, model.index(0, 0));
    p.end();
    return image;
}

void TstGridTileDelegate::paintsStateColours_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("active");
    // Selection alone does not light a tile, it takes focus in the list as well, while hovering
    // lights it even without focus.
    QTest::newRow("resting") << true << int(QStyle::State_None) << false;
    QTest::newRow("selected-without-focus") << false << int(QStyle::State_Selected) << false;
    QTest::newRow("selected-with-focus") << true << int(QStyle::State_Selected) << true;
    QTest::newRow("hovered") << false << int(QStyle::State_MouseOver) << true;
}

void TstGridTileDelegate::paintsStateColours()
{
    QFETCH(bool, focused);
    QFETCH(int, state);
    QFETCH(bool, active);

    QWidget window;
    auto *view = new QListWidget(&window);
    auto *other = new QListWidget(&window);
    window.show();
    window.activateWindow();
    // Focus is only reported by widgets in an active window, so the test waits for that before
    // moving focus to one of the two lists.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    (focused ? view : other)->setFocus();
    QTRY_COMPARE(view->hasFocus(), focused);

    const QImage image = paintTile(view, QStyle::State(state), QString());
    GridTileDelegate delegate(12);
    const auto layout = delegate.layoutFor(
        Cell, QStringLiteral("Mail"), GridTileDelegate::tileFont(view->font()));
    const ColorTokens c = Theme::colors();
    const ColorTokens p = getItemTheme();
    const QColor tile(active ? c.primaryContainer : Theme::boxBg());
    // The active badge is a solid colour, the resting one a translucent layer over the tile, hence
    // the blend.
    const QColor badge = active ? QColor(p.key) : over(tile, Theme::stateLayer(c, 28));

    // Both probes sit 3 px below a top edge: the first 30 px in, away from the rounded corner, the
    // second above the glyph in the badge.
    QVERIFY(near(at(image, layout.tileRect.left() + 30, layout.tileRect.top() + 3), tile, 3));
    QVERIFY(near(at(image, layout.iconRect.center().x(), layout.iconRect.top() + 3), badge, 3));
    // Outside the rounded tile the painter left the background alone.
    QVERIFY(near(at(image, 1, 1), Qt::white, 0));
    const QColor glyphColor(active ? p.onKey : c.onSurfaceVariant);
    QVERIFY(!boundsOf(image.copy(layout.iconRect), glyphColor, 40).isNull());
    const QColor textColor(active ? c.onPrimaryContainer : c.onSurfaceVariant);
    const QRect below(layout.tileRect.left(), layout.iconRect.bottom() + 1, layout.tileRect.width(),
        layout.tileRect.bottom() - layout.iconRect.bottom());
    const QRect ink = boundsOf(image.copy(below), textColor, 40);
    QVERIFY(!ink.isNull());
    // The name starts after the gap below the badge, at its first line's ink.
    const int gapEnd = layout.iconRect.bottom() + 1 + layout.iconTextGap;
    const QRect gap(layout.tileRect.left(), layout.iconRect.bottom() + 1, layout.tileRect.width(),
        layout.iconTextGap);
    // The strip between badge and text must hold no text colour, otherwise the ink found below
    // could belong to something else.
    QVERIFY(boundsOf(image.copy(gap), textColor, 40).isNull());
    QFont font = GridTileDelegate::tileFont(view->font());
    font.setWeight(active ? QFont::Bold : QFont::Medium);
    const QFontMetrics fm(font);
    // tightBoundingRect() is relative to the baseline, so its top is negative: with an ascent of
    // 12 and a top of -9, ink starts 3 px below the gap. ink.top() is relative to the copied part,
    // so below.top() is added when comparing.
    const int firstInk = gapEnd + fm.ascent() + fm.tightBoundingRect(QStringLiteral("Mail")).top();
    QVERIFY2(qAbs(below.top() + ink.top() - firstInk) <= 1,
        qPrintable(QStringLiteral("%1 %2").arg(below.top() + ink.top()).arg(firstInk)));
}

void TstGridTileDelegate::paintsBadgeImageOrLeavesItEmpty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("red");
    QTest::newRow("image") << "image" << true;
    QTest::newRow("not-an-image") << "garbage" << false;
    QTest::newRow("fifo") << "fifo" << false;
}

void TstGridTileDelegate::paintsBadgeImageOrLeavesItEmpty()
{
    QFETCH(QString, kind);
    QFETCH(bool, red);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon"));
    if (kind == QLatin1String("image")) {
        QImage square(64, 64, QImage::Format_ARGB32);
        square.fill(Qt::red);
        QVERIFY(square.save(path, "PNG"));
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    } else {
        // Opening a pipe for reading blocks until a writer appears, and none ever does here. A
        // delegate that opened the path without checking its kind would hang this row.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }

    QListWidget view;
    const QImage image = paintTile(&view, QStyle::State_None, path, QStringLiteral("URL"));
    GridTileDelegate delegate(12);
    const auto layout
        = delegate.layoutFor(Cell, QStringLiteral("Mail"), GridTileDelegate::tileFont(view.font()));
    const QColor centre = at(image, layout.iconRect.center().x(), layout.iconRect.center().y());
    const ColorTokens c = Theme::colors();
    const QColor emptyBadge = over(QColor(Theme::boxBg()), Theme::stateLayer(c, 28));
    QVERIFY(near(centre, red ? QColor(Qt::red) : emptyBadge, 3));
    // The image is padded inside the circle.
    const QRect redBox = boundsOf(image, Qt::red, 10);
    if (red) {
        // A 60 px badge would get 14 px of padding (13.8 rounded), leaving a 32 px square whose
        // corners still lie inside the circle.
        const int pad = qRound(0.23 * layout.iconSize);
        QCOMPARE(redBox, layout.iconRect.adjusted(pad, pad, -pad, -pad));
    } else {
        QVERIFY(redBox.isNull());
    }
}

void TstGridTileDelegate::rereadsAnImageOnlyWhenItChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    const auto write = [&](const QColor &colour) {
        QImage square(32, 32, QImage::Format_ARGB32);
        square.fill(colour);
        return square.save(path, "PNG");
    };
    QListWidget view;
    GridTileDelegate delegate(12);
    const QPoint centre
        = delegate.layoutFor(Cell, QStringLiteral("Mail"), GridTileDelegate::tileFont(view.font()))
              .iconRect.center();
    const auto stampFile = [&](const QDateTime &time) {
        QFile file(path);
        // ReadWrite keeps the contents, whereas WriteOnly alone would truncate the picture. The
        // file must be open for setFileTime() to work.
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    // Saving sets the current time, so each write is stamped explicitly; a time in the past leaves
    // room for the later stamp of 50 seconds more.
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-100);
    QVERIFY(write(Qt::red));
    QVERIFY(stampFile(stamp));
    QVERIFY(near(at(paintTile(&view, QStyle::State_None, path), centre.x(), centre.y()), Qt::red));

    // Same size and time: the cached picture stands.
    QVERIFY(write(Qt::blue));
    QVERIFY(stampFile(stamp));
    QVERIFY(near(at(paintTile(&view, QStyle::State_None, path), centre.x(), centre.y()), Qt::red));

    // The file already holds blue, so the new time alone has to trigger the reread.
    QVERIFY(stampFile(stamp.addSecs(50)));
    QVERIFY(near(at(paintTile(&view, QStyle::State_None, path), centre.x(), centre.y()), Qt::blue));
}

// Supplies main() with an application object. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstGridTileDelegate)
#include "tst_gridtiledelegate.moc"
