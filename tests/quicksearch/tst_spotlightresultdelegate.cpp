/*
 * Paints single rows with the result delegate into an off-screen image and checks the pixels, next
 * to a few direct calls for row height, kind label and text clean-up. A Row describes one list
 * entry, paintRow() turns it into a one-item model and a painted image, and the slots compare
 * points, pixel counts or ink bounds with theme colours. The expected coordinates rest on the 508
 * px width and on a box inset by 4 px, so a layout change has to be carried into those numbers.
 */
#include "imageprobe.h"
#include "quicksearch/spotlightresultdelegate.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "widgets/iconpixmapcache.h"

#include <QFile>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace ImageProbe;
using D = SpotlightResultDelegate;

namespace {

constexpr int Width = 508;

// The defaults describe a plain enabled result in the middle of a group, so a test sets just the
// fields it is about. Nothing here keeps the flags apart: a row marked both header and hint would
// reach the delegate as such.
struct Row
{
    QString text = QStringLiteral("Row");
    QString kind;
    QString iconPath;
    bool header = false;
    bool hint = false;
    bool first = false;
    bool last = false;
    QStyle::State state = QStyle::State_Enabled;
};

// Paints one row the way the result list does, on a transparent image.
QImage paintRow(const Row &row, const QIcon &icon = QIcon())
{
    // The model takes ownership of the item in appendRow() and lives on the stack, so the index
    // given to paint() is good only within this function.
    QStandardItemModel model;
    auto *item = new QStandardItem(row.text);
    item->setData(row.kind, D::RoleKind);
    item->setData(row.iconPath, D::RoleIconPath);
    item->setData(row.header, D::RoleIsHeader);
    item->setData(row.hint, D::RoleIsHint);
    item->setData(row.first, D::RoleGroupFirst);
    item->setData(row.last, D::RoleGroupLast);
    // Without an icon the decoration role stays unset instead of holding a null icon. The tests
    // without a decoration rely on this to reach the file image or the glyph of the kind.
    if (!icon.isNull())
        item->setData(icon, Qt::DecorationRole);
    model.appendRow(item);

    D delegate;
    // Both radii are set for whatever row is painted, so whether a corner gets the large radius
    // depends on the row's group flags alone.
    delegate.setFirstRowTopRadius(30);
    delegate.setLastRowBottomRadius(30);
    QStyleOptionViewItem option;
    option.state = row.state;
    option.rect = QRect(0, 0, Width, row.header ? D::HeaderHeight : D::RowHeight);
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from full transparency lets the tests read an alpha of 0 as a place the delegate
    // did not paint.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

bool filled(const QImage &image, int x, int y, const QColor &color)
{
    // A tolerance of 12 is meant for flat areas. countNear() starts from a wider 40, because the
    // antialiased edges of letters blend ink with background.
    return near(at(image, x, y), color, 12);
}

int countNear(const QImage &image, const QRect &area, const QColor &color, int tolerance = 40)
{
    // QRect::bottom() and right() are the last pixels inside the rectangle, hence the <= in both
    // loops: a 22 by 22 area visits 484 pixels, the number that a completely matching area must
    // return.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(at(image, x, y), color, tolerance) ? 1 : 0;
    return n;
}

// The badge: 36 px circle 12 px into the 4 px inset box, vertically centred.
const QRect Badge(16, 13, 36, 36);
// Taking 7 px off each side of 36 leaves a 22 px square from (23, 20) to (44, 41), where the icon
// or glyph is drawn. The badge's top of 13 follows from integer centring: rows 4 to 59 have their
// QRect centre at 31, and 31 - 18 = 13.
const QRect BadgeInner = Badge.adjusted(7, 7, -7, -7);

} // namespace

class TstSpotlightResultDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void headersAreShorterThanRows();
    void labelsEveryKind_data();
    void labelsEveryKind();
    void groupEdgesRoundTheOuterCorners_data();
    void groupEdgesRoundTheOuterCorners();
    void colouredByStateExceptHints_data();
    void colouredByStateExceptHints();
    void headerIsACaptionOnTheBottomEdge();
    void badgeShowsIconImageOrGlyph_data();
    void badgeShowsIconImageOrGlyph();
    void longTitleEndsInAnEllipsis();
    void controlCharactersShowAsSymbolsOnOneLine_data();
    void controlCharactersShowAsSymbolsOnOneLine();

private:
    QTemporaryDir m_dir;
};

void TstSpotlightResultDelegate::init()
{
    // Runs again before each data row, so the painted colours and the theme colours they are
    // compared with come from the same fixed theme.
    Theme::forceTheme = 1;
}

void TstSpotlightResultDelegate::headersAreShorterThanRows()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Apps")));
    model.item(0)->setData(true, D::RoleIsHeader);
    model.appendRow(new QStandardItem(QStringLiteral("Row")));
    D delegate;
    QStyleOptionViewItem option;
    // The offered height of 10 matches neither result, which shows that the height comes from the
    // header flag, while the width of 321 is passed through.
    option.rect = QRect(0, 0, 321, 10);
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(321, 30));
    QCOMPARE(delegate.sizeHint(option, model.index(1, 0)), QSize(321, 64));
}

void TstSpotlightResultDelegate::labelsEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("URL") << "URL"
                         << "Web Bookmark";
    QTest::newRow("File") << "File"
                          << "File";
    QTest::newRow("Snippet") << "Snippet"
                             << "Snippet";
    QTest::newRow("Bulk") << "Bulk"
                          << "Bulk Action";
    QTest::newRow("Application") << "Application"
                                 << "Application";
    QTest::newRow("ShellItem") << "ShellItem"
                               << "Application";
    // The comparison of kinds is case-sensitive: "url" is not "URL" and, like an empty or unknown
    // kind, gets the application label.
    QTest::newRow("other letter case") << "url"
                                       << "Application";
    QTest::newRow("empty") << ""
                           << "Application";
}

void TstSpotlightResultDelegate::labelsEveryKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QCOMPARE(D::typeLabel(kind), label);
}

void TstSpotlightResultDelegate::groupEdgesRoundTheOuterCorners_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("last");
    QTest::newRow("group of one") << true << true;
    QTest::newRow("first of a group") << true << false;
    QTest::newRow("middle of a group") << false << false;
    QTest::newRow("last of a group") << false << true;
}

void TstSpotlightResultDelegate::groupEdgesRoundTheOuterCorners()
{
    QFETCH(bool, first);
    QFETCH(bool, last);

    Row row;
    row.first = first;
    row.last = last;
    const QImage image = paintRow(row);
    const QColor bg(Theme::boxBg());
    // Box from (4, 4) to (503, 59). A point 8 px along the edge and 2 px in
    // lies inside an 8 px corner but outside a 28 px one.
    const int l = 4, r = Width - 5, t = 4, b = 59;
    // Worked from the corner (0, 0), the point is (8, 2). With radius 28 the arc's centre is (28,
    // 28), about 33 px away, so the point is outside. With radius 8 the centre is (8, 8), 6 px
    // away, so it is filled. Hence filled means a small corner.
    QCOMPARE(filled(image, l + 8, t + 2, bg), !first);
    QCOMPARE(filled(image, r - 8, t + 2, bg), !first);
    QCOMPARE(filled(image, l + 8, b - 2, bg), !last);
    QCOMPARE(filled(image, r - 8, b - 2, bg), !last);
    // The corners are never square, and the box is 56 px high.
    QCOMPARE(qAlpha(image.pixel(l, t)), 0);
    QCOMPARE(qAlpha(image.pixel(r, b)), 0);
    QVERIFY(filled(image, Width / 2, t, bg));
    QVERIFY(filled(image, Width / 2, b, bg));
    QCOMPARE(qAlpha(image.pixel(Width / 2, t - 1)), 0);
    QCOMPARE(qAlpha(image.pixel(Width / 2, b + 1)), 0);
    // Even a 28 px corner reaches the straight edge before the middle.
    QVERIFY(filled(image, l + 28, t, bg));
}

void TstSpotlightResultDelegate::colouredByStateExceptHints_data()
{
    const ColorTokens c = Theme::colors();
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<QString>("rowBg");
    QTest::addColumn<QString>("iconBg");
    QTest::addColumn<QString>("ink");
    QTest::addColumn<QString>("titleInk");
    const int selected = QStyle::State_Enabled | QStyle::State_Selected;
    const int hovered = QStyle::State_Enabled | QStyle::State_MouseOver;
    const int resting = QStyle::State_Enabled;
    // Hovering changes the row's background but leaves the badge alone; selecting also changes the
    // badge and the glyph's ink, while the title keeps its colour. Hint rows look the same under
    // both states, because they cannot be launched.
    QTest::newRow("resting") << resting << false << Theme::boxBg() << c.surfaceVariant
                             << c.onSurface << c.onSurface;
    QTest::newRow("hovered") << hovered << false << Theme::boxActiveBg() << c.surfaceVariant
                             << c.onSurface << c.onSurface;
    QTest::newRow("selected") << selected << false << Theme::boxActiveBg() << c.primary
                              << c.onPrimary << c.onSurface;
    QTest::newRow("selected hint") << selected << true << Theme::boxBg() << c.surfaceVariant
                                   << c.onSurfaceVariant << c.onSurfaceVariant;
    QTest::newRow("hovered hint") << hovered << true << Theme::boxBg() << c.surfaceVariant
                                  << c.onSurfaceVariant << c.onSurfaceVariant;
}

void TstSpotlightResultDelegate::colouredByStateExceptHints()
{
    QFETCH(int, state);
    QFETCH(bool, hint);
    QFETCH(QString, rowBg);
    QFETCH(QString, iconBg);
    QFETCH(QString, ink);
    QFETCH(QString, titleInk);

    Row row;
    // Wide letters with thick stems give enough pixels of pure ink for the count below, even with
    // antialiased edges.
    row.text = QStringLiteral("MMMMMMMM");
    row.kind = QStringLiteral("Snippet");
    row.hint = hint;
    row.state = QStyle::State(state);
    const QImage image = paintRow(row);
    // x 300 lies right of the title area checked below, which ends at 262, and the next point, x
    // 20, lies in the badge left of the inner square that starts at 23. Both therefore hit plain
    // background instead of ink.
    QVERIFY(filled(image, 300, 10, QColor(rowBg)));
    QVERIFY(filled(image, Badge.left() + 4, Badge.center().y(), QColor(iconBg)));
    // The glyph and the title are drawn in the ink colour.
    QVERIFY(countNear(image, BadgeInner, QColor(ink), 24) > 10);
    const QRect title(Badge.right() + 12, 4, 200, 56);
    QVERIFY(countNear(image, title, QColor(titleInk), 24) > 30);
}

void TstSpotlightResultDelegate::headerIsACaptionOnTheBottomEdge()
{
    Row row;
    row.header = true;
    row.text = QStringLiteral("Installed Apps");
    const QImage image = paintRow(row);
    const QRect ink = inkBounds(image, Qt::transparent, 60);
    QVERIFY(!ink.isEmpty());
    // Left edge 16 px in, text box bottom 2 px above the row's bottom: "Installed
    // Apps" has a descender, so its ink reaches close to that line.
    QVERIFY2(qAbs(ink.left() - 16) <= 2, qPrintable(QString::number(ink.left())));
    // The header is 30 px high, so 2 px above its bottom makes 27 the last row allowed for ink.
    // The lower limit of 23 leaves room for fonts whose descenders are shorter.
    QVERIFY2(ink.bottom() <= 27 && ink.bottom() >= 23, qPrintable(QString::number(ink.bottom())));
    QVERIFY(ink.top() > 8);
    // No box and no badge.
    QCOMPARE(qAlpha(image.pixel(300, 5)), 0);
    QVERIFY(countNear(image, ink, QColor(Theme::colors().onSurfaceVariant), 60) > 20);
}

void TstSpotlightResultDelegate::badgeShowsIconImageOrGlyph_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("decoration");
    QTest::addColumn<QString>("expected"); // "image", "glyph", "decoration" or "nothing"
    // The content "png" is a marker that makes the test save a real image; other content is
    // written to the file as it stands.
    QTest::newRow("image file") << "icon.png" << QByteArray("png") << false << "image";
    QTest::newRow("missing file") << "" << QByteArray() << false << "glyph";
    // A file that exists but cannot be read as an image leaves the badge empty, whereas a path
    // without a file falls back to the glyph.
    QTest::newRow("file that is no image")
        << "notes.png" << QByteArray("plain text") << false << "nothing";
    QTest::newRow("decoration first") << "icon.png" << QByteArray("png") << true << "decoration";
}

void TstSpotlightResultDelegate::badgeShowsIconImageOrGlyph()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, decoration);
    QFETCH(QString, expected);

    const QColor imageColor("#00c000");
    const QColor decorationColor("#c000c0");
    QString path = m_dir.filePath(QStringLiteral("missing.png"));
    if (!file.isEmpty()) {
        // The row's tag goes into the name, for example "image_fileicon.png", so no row finds a
        // file or a cached pixmap that an earlier row left in the shared folder. None of these
        // names is "missing.png".
        path
            = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + file);
        if (content == "png") {
            // Wide, so keeping the aspect leaves bands above and below.
            QImage wide(40, 20, QImage::Format_ARGB32);
            wide.fill(imageColor);
            QVERIFY(wide.save(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }
    QIcon icon;
    if (decoration) {
        QPixmap pm(22, 22);
        pm.fill(decorationColor);
        icon = QIcon(pm);
    }

    Row row;
    row.kind = QStringLiteral("File");
    row.iconPath = path;
    const int readsBefore = IconPixmapCache::reads();
    const QImage image = paintRow(row, icon);
    const QColor iconBg(Theme::colors().surfaceVariant);
    // QRect::center() rounds down for an even size and gives (33, 30) here. One more pixel each
    // way lands at (34, 31), still well inside an image only 11 px high.
    const QPoint centre(Badge.center().x() + 1, Badge.center().y() + 1);
    if (expected == "image") {
        QVERIFY(filled(image, centre.x(), centre.y(), imageColor));
        // 22 px wide, 11 px high, centred in the inner square.
        QVERIFY(filled(image, BadgeInner.left() + 1, centre.y(), imageColor));
        QVERIFY(filled(image, centre.x(), BadgeInner.top() + 1, iconBg));
        // Repainting reads the file no more.
        paintRow(row, icon);
        // Two paintings raise the counter by one, so the second was served from the cache. The
        // count is taken relative to readsBefore because earlier rows also read files.
        QCOMPARE(IconPixmapCache::reads(), readsBefore + 1);
    } else if (expected == "glyph") {
        QVERIFY(countNear(image, BadgeInner, QColor(Theme::colors().onSurface)) > 10);
    } else if (expected == "decoration") {
        QVERIFY(filled(image, centre.x(), centre.y(), decorationColor));
    } else {
        // Each of the 484 inner pixels has to be badge background, so even a partly drawn glyph
        // would fail here.
        QCOMPARE(
            countNear(image, BadgeInner, iconBg, 12), BadgeInner.width() * BadgeInner.height());
    }
}

void TstSpotlightResultDelegate::longTitleEndsInAnEllipsis()
{
    Row row;
    row.text = QString(200, QLatin1Char('W'));
    const QImage image = paintRow(row);
    const QColor ink(Theme::colors().onSurface);
    // The text room ends 7 px before the box's right edge (503): no ink there.
    const QRect beyond(497, 4, 7, 56);
    QCOMPARE(countNear(image, beyond, ink), 0);
    QVERIFY(countNear(image, QRect(Width - 60, 4, 36, 56), ink) > 5);
    // The text's last glyph is the ellipsis: low dots, not a clipped letter of full height.
    const QRect text = boundsOf(image.copy(60, 4, 437, 56), ink, 40);
    const QRect tail = boundsOf(image.copy(60 + text.right() - 7, 4, 8, 56), ink, 40);
    QVERIFY2(tail.height() * 3 < text.height(), qPrintable(QString::number(tail.height())));
    QVERIFY(tail.bottom() >= text.bottom() - 2);
}

void TstSpotlightResultDelegate::controlCharactersShowAsSymbolsOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("header");
    const QString nl(QChar(0x2424));
    const QString bad(QChar(QChar::ReplacementCharacter));
    QTest::newRow("line feed") << "q3\nreport.pdf"
                               << "q3" + nl + "report.pdf" << false;
    // Characters are replaced one for one, so a carriage return followed by a line feed shows two
    // symbols and the text keeps its length.
    QTest::newRow("carriage return and line feed") << "a\r\nb"
                                                   << "a" + nl + nl + "b" << false;
    QTest::newRow("line and paragraph separators") << QString::fromUtf16(u"a\u2028b\u2029c\u0085d")
                                                   << "a" + nl + "b" + nl + "c" + nl + "d" << false;
    // Control characters that do not break a line become the replacement character, while the line
    // breaks in the rows above, U+2028, U+2029 and U+0085 included, become the newline symbol.
    QTest::newRow("tab, escape, delete and a C1 control")
        << QString::fromUtf16(u"a\tb\u001Bc\u007Fd\u009Be")
        << "a" + bad + "b" + bad + "c" + bad + "d" + bad + "e" << false;
    QTest::newRow("a header") << "Files\non this PC"
                              << "Files" + nl + "on this PC" << true;
    QTest::newRow("printable text is kept")
        << QString::fromUtf16(u"r\u00E9sum\u00E9 \u65E5\u672C.txt")
        << QString::fromUtf16(u"r\u00E9sum\u00E9 \u65E5\u672C.txt") << false;
}

void TstSpotlightResultDelegate::controlCharactersShowAsSymbolsOnOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, header);
    QCOMPARE(D::singleLine(text), shown);

    // Painted exactly as the visible form, in one line.
    Row raw;
    raw.text = text;
    raw.header = header;
    Row visible = raw;
    visible.text = shown;
    // Equal images show that paint() applies the same replacement as singleLine(), for headers as
    // well as results.
    QCOMPARE(paintRow(raw), paintRow(visible));

    // The row's own text stays as it is, for assistive tools and the launch.
    QStandardItemModel model;
    model.appendRow(new QStandardItem(text));
    D delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, Width, D::RowHeight);
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    QCOMPARE(model.index(0, 0).data(Qt::DisplayRole).toString(), text);
}

QTEST_MAIN(TstSpotlightResultDelegate)
#include "tst_spotlightresultdelegate.moc"
