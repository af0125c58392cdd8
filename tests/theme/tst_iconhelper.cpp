/*
 * Checks how item types and "glyph:" tokens map to characters of the icon font, and how glyphs are
 * centred: painted around a point, padded inside a button, or drawn into an icon. Mapping tests
 * compare code points, while centring tests render to an image and let inkBounds() measure where
 * the visible pixels land. The icon font is registered once for the whole process through
 * initFonts(), and the first test has to run before anything else has called it.
 */
#include "theme/iconhelper.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>

class TstIconHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersTheBundledFontOnce();
    void mapsTokensAndTypesToGlyphs_data();
    void mapsTokensAndTypesToGlyphs();
    void writesTokensInLowerCaseWithoutPadding();
    void treatsOnlyExistingNonTokenPathsAsImages();
    void bundledFontHasEveryGlyphInUse();
    void centresTheInkOnThePoint_data();
    void centresTheInkOnThePoint();
    void centringPadStaysWithinTheBox();
    void centringPadCentresTheInkInAButton_data();
    void centringPadCentresTheInkInAButton();
    void drawsGlyphIconsCentred();
};

void TstIconHelper::registersTheBundledFontOnce()
{
    // Holds only while this test runs first. QtTest runs the slots in the order they are declared,
    // and later tests call initFonts() too.
    QVERIFY(IconHelper::regularFontFamily.isEmpty());
    IconHelper::initFonts();
    const QString family = IconHelper::regularFontFamily;
    QVERIFY(!family.isEmpty());
    // The fallback name would mean that the bundled font did not load.
    QVERIFY(family != QLatin1String(IconHelper::FallbackFamily));
    QVERIFY(QFontDatabase::families().contains(family));

    IconHelper::initFonts();
    IconHelper::initFonts();
    QCOMPARE(IconHelper::regularFontFamily, family);
    // Application fonts get consecutive identifiers: a second registration of
    // the icon font would have taken identifier 1.
    const int next = QFontDatabase::addApplicationFont(":/fonts/PlusJakartaSans-400.ttf");
    QCOMPARE(next, 1);
    // Identifier 0, the first one handed out, must belong to the icon font.
    QCOMPARE(QFontDatabase::applicationFontFamilies(0).value(0), family);
}

void TstIconHelper::mapsTokensAndTypesToGlyphs_data()
{
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<QString>("type");
    QTest::addColumn<uint>("expected");

    QTest::newRow("url") << ""
                         << "URL" << 0xE250u;
    QTest::newRow("application") << ""
                                 << "Application" << 0xE30Cu;
    QTest::newRow("app") << ""
                         << "App" << 0xE30Cu;
    QTest::newRow("file") << ""
                          << "File" << 0xE873u;
    QTest::newRow("bulk") << ""
                          << "Bulk" << 0xEBBDu;
    QTest::newRow("snippet") << ""
                             << "Snippet" << 0xF1C6u;
    // Type names match by exact case. An unknown or empty type gets 0xE250, the same glyph as
    // "URL".
    QTest::newRow("lower-case-type") << ""
                                     << "file" << 0xE250u;
    QTest::newRow("shell-item") << ""
                                << "ShellItem" << 0xE250u;
    QTest::newRow("empty-type") << ""
                                << "" << 0xE250u;
    QTest::newRow("token") << "glyph:e2c7"
                           << "File" << 0xE2C7u;
    // The hex digits may be in either case, the scheme only in lower case. A token that cannot be
    // used falls back to the glyph of the type; those rows use types other than "URL", so the
    // fallback cannot be mistaken for the default glyph.
    QTest::newRow("upper-case-digits") << "glyph:E2C7"
                                       << "File" << 0xE2C7u;
    QTest::newRow("upper-case-scheme") << "Glyph:e2c7"
                                       << "File" << 0xE873u;
    QTest::newRow("nothing-after-scheme") << "glyph:"
                                          << "File" << 0xE873u;
    QTest::newRow("zero") << "glyph:0"
                          << "File" << 0xE873u;
    QTest::newRow("not-hex") << "glyph:zz"
                             << "File" << 0xE873u;
    // Values that do not fit must be refused, not cut down: the low 16 bits of 1e2c7 are e2c7,
    // which would pass for the folder glyph.
    QTest::newRow("beyond-32-bits") << "glyph:1e2c70000"
                                    << "Snippet" << 0xF1C6u;
    QTest::newRow("beyond-one-unit") << "glyph:1e2c7"
                                     << "Bulk" << 0xEBBDu;
    QTest::newRow("image-path") << "/usr/share/pixmaps/x.png"
                                << "Bulk" << 0xEBBDu;
}

void TstIconHelper::mapsTokensAndTypesToGlyphs()
{
    QFETCH(QString, iconPath);
    QFETCH(QString, type);
    QFETCH(uint, expected);

    const QString glyph = IconHelper::glyphForItem(iconPath, type);
    // A glyph is a single UTF-16 unit, so at(0) below is the whole character.
    QCOMPARE(glyph.size(), 1);
    QCOMPARE(uint(glyph.at(0).unicode()), expected);
    // With no icon path the type alone decides, so both type lookups must agree with
    // glyphForItem().
    if (iconPath.isEmpty()) {
        QCOMPARE(IconHelper::codepointForType(type), expected);
        QCOMPARE(IconHelper::glyphForType(type), glyph);
    }
}

void TstIconHelper::writesTokensInLowerCaseWithoutPadding()
{
    QCOMPARE(IconHelper::glyphToken(0xE2C7), QStringLiteral("glyph:e2c7"));
    QCOMPARE(IconHelper::glyphToken(0xF1C6), QStringLiteral("glyph:f1c6"));
    QCOMPARE(IconHelper::glyphToken(0x0A), QStringLiteral("glyph:a"));
    QVERIFY(IconHelper::isGlyphToken(IconHelper::glyphToken(0xE250)));
    QVERIFY(!IconHelper::isGlyphToken("Glyph:e250"));

    const QList<unsigned int> pickable = IconHelper::pickableGlyphs();
    // Ten icons come first and the five type glyphs follow, which is why mid(10) below yields
    // exactly five.
    QCOMPARE(pickable.size(), 15);
    QCOMPARE(pickable.first(), 0xE2C7u);
    // The last five are the type glyphs in the order the picker shows them.
    const QList<unsigned int> typeGlyphs {IconHelper::codepointForType("URL"),
        IconHelper::codepointForType("Application"), IconHelper::codepointForType("File"),
        IconHelper::codepointForType("Bulk"), IconHelper::codepointForType("Snippet")};
    QCOMPARE(pickable.mid(10), typeGlyphs);
}

void TstIconHelper::treatsOnlyExistingNonTokenPathsAsImages()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The full path ends like a token but does not start with "glyph:", so it is treated as a
    // path.
    const QString tokenNamedFile = dir.filePath("glyph:e2c7");
    QFile file(tokenNamedFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QVERIFY(!IconHelper::hasCustomImage(QString()));
    QVERIFY(IconHelper::hasCustomImage(tokenNamedFile));
    // Only existence counts: the empty file above and this folder both pass, though neither holds
    // an image.
    QVERIFY(IconHelper::hasCustomImage(dir.path()));
    QVERIFY(!IconHelper::hasCustomImage(dir.filePath("missing.png")));

    // A relative token is never an image, even when a file of that name exists.
    QVERIFY(QDir::setCurrent(dir.path()));
    // Confirms that the relative name resolves from the new working directory. Otherwise the
    // refusal below could simply come from a missing file.
    QVERIFY(QFile::exists("glyph:e2c7"));
    QVERIFY(!IconHelper::hasCustomImage("glyph:e2c7"));
}

void TstIconHelper::bundledFontHasEveryGlyphInUse()
{
    QFile resource(IconHelper::FontResource);
    QVERIFY(resource.open(QIODevice::ReadOnly));
    // Built from the font's own bytes, QRawFont answers for this font alone. Text drawn with a
    // QFont could borrow a missing glyph from another family and hide the gap.
    const QRawFont font(resource.readAll(), 24);
    QVERIFY(font.isValid());

    // The list is kept by hand beyond the pickable and type glyphs, so a glyph used elsewhere is
    // covered only once it is added here.
    QList<unsigned int> inUse = IconHelper::pickableGlyphs();
    for (const char *type : {"URL", "Application", "File", "Bulk", "Snippet", ""})
        inUse << IconHelper::codepointForType(type);
    // Web rows: video search and general search.
    inUse << 0xE684 << 0xEF7A;
    // New glyphs of old section icons.
    inUse << 0xE2C7 << 0xE40A << 0xE429 << 0xF20E << 0xE943 << 0xEA28 << 0xE86F << 0xE684 << 0xE66B
          << 0xF09A;
    // Menus, check circle, pills and the avatar edit overlay.
    inUse << 0xE876 << 0xE5CD << 0xE5CA << 0xF097;

    for (unsigned int code : inUse) {
        QVERIFY2(font.supportsCharacter(code), qPrintable(QString::number(code, 16)));
        // Glyphs are passed around as one QChar, which cannot hold a code point above 0xFFFF.
        QVERIFY2(code <= 0xFFFF, qPrintable(QString::number(code, 16)));
    }
}

// Finds the smallest rectangle around the pixels that are at least half opaque, so faint soft
// edges do not shift it. The + 1 counts the last pixel in: ink in columns 10 to 13 gives a width
// of 4 and a centre of 12. An image without ink gives an empty rectangle, which callers must rule
// out first, as its centre would be a plausible (0, 0).
static QRectF inkBounds(const QImage &image)
{
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 128)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return {};
    return QRectF(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

void TstIconHelper::centresTheInkOnThePoint_data()
{
    QTest::addColumn<uint>("glyph");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QPointF>("center");

    // A glyph of 48 pixels needs 24 on each side of its centre, which the 80 by 80 image leaves
    // around all three points. Ink cut off at the border would be measured off centre.
    for (int size : {12, 16, 24, 48}) {
        QTest::addRow("folder-%d", size) << 0xE2C7u << size << QPointF(40, 36);
        // The check mark's ink sits low and left in its advance box.
        QTest::addRow("check-%d", size) << 0xE5CAu << size << QPointF(31.5, 44.5);
        QTest::addRow("snippet-%d", size) << 0xF1C6u << size << QPointF(50, 30);
    }
}

void TstIconHelper::centresTheInkOnThePoint()
{
    QFETCH(uint, glyph);
    QFETCH(int, pixelSize);
    QFETCH(QPointF, center);

    IconHelper::initFonts();
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    // inkBounds() looks at alpha only, so the ground must be fully transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(IconHelper::regularFontFamily);
    // A size in pixels keeps the result independent of the screen's DPI.
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    IconHelper::drawGlyphCentered(&painter, center, QString(QChar(char16_t(glyph))));
    painter.end();

    const QRectF ink = inkBounds(image);
    QVERIFY(!ink.isEmpty());
    // One pixel of slack covers the rounding to whole pixels.
    QVERIFY2(
        qAbs(ink.center().x() - center.x()) <= 1.0, qPrintable(QString::number(ink.center().x())));
    QVERIFY2(
        qAbs(ink.center().y() - center.y()) <= 1.0, qPrintable(QString::number(ink.center().y())));
}

void TstIconHelper::centringPadStaysWithinTheBox()
{
    IconHelper::initFonts();
    QFont font(IconHelper::regularFontFamily);
    font.setPixelSize(20);
    const QString check(QChar(0xE5CA));
    // The optional minus sign lets a negative padding be seen, so that the check below can refuse
    // it.
    static const QRegularExpression number(QStringLiteral("(-?\\d+)px"));

    // A box no larger than the line leaves no room to move the glyph.
    const QFontMetricsF fm(font);
    // Rounding down keeps the box from being larger than the line in either direction, so all four
    // paddings must be 0.
    const QSize tight(qFloor(fm.horizontalAdvance(check)), qFloor(fm.height()));
    QCOMPARE(IconHelper::glyphCenteringPad(font, check, tight),
        QStringLiteral("padding-top: 0px; padding-bottom: 0px; padding-left: 0px; "
                       "padding-right: 0px;"));

    // The icon font draws its glyphs in the middle of the line and advance.
    QCOMPARE(IconHelper::glyphCenteringPad(font, check, QSize(200, 200)),
        IconHelper::glyphCenteringPad(font, check, tight));

    // A full stop sits on the baseline, far below the middle of the line.
    const int id = QFontDatabase::addApplicationFont(":/fonts/PlusJakartaSans-400.ttf");
    QFont text(QFontDatabase::applicationFontFamilies(id).value(0));
    text.setPixelSize(20);
    // Here there is both room and a reason to move the glyph, so the answer must differ from the
    // one for a box of size 0, where no room is left.
    const QString roomy = IconHelper::glyphCenteringPad(text, ".", QSize(200, 200));
    auto it = number.globalMatch(roomy);
    int count = 0;
    while (it.hasNext()) {
        QVERIFY(it.next().captured(1).toInt() >= 0);
        ++count;
    }
    QCOMPARE(count, 4);
    QVERIFY(roomy != IconHelper::glyphCenteringPad(text, ".", QSize(0, 0)));
}

void TstIconHelper::centringPadCentresTheInkInAButton_data()
{
    // Empty for the icon font.
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QSize>("box");

    // Left empty, this selects the icon font in the test body.
    const QString icons;
    const QString text = QStringLiteral(":/fonts/PlusJakartaSans-400.ttf");
    for (int size : {16, 24, 32}) {
        // Every box is wider and taller than the largest font size, 32, which leaves space for the
        // padding to push the glyph.
        QTest::addRow("check-%d", size) << icons << QString(QChar(0xE5CA)) << size << QSize(64, 64);
        QTest::addRow("back-%d", size) << icons << QString(QChar(0xE5C4)) << size << QSize(56, 48);
        // Ink far from the middle of the line: low, high, and off to one side.
        QTest::addRow("dot-%d", size) << text << "." << size << QSize(48, 96);
        QTest::addRow("quote-%d", size) << text << "'" << size << QSize(56, 96);
        QTest::addRow("low-left-%d", size) << text << "L" << size << QSize(64, 48);
    }
}

// The fragment is meant for a button whose label the toolkit centres by its
// line box and advance; only the ink that lands on screen tells whether each
// side's padding pushes the glyph the right way.
void TstIconHelper::centringPadCentresTheInkInAButton()
{
    QFETCH(QString, fontFile);
    QFETCH(QString, glyph);
    QFETCH(int, pixelSize);
    QFETCH(QSize, box);

    IconHelper::initFonts();
    QFont font(fontFile.isEmpty()
            ? IconHelper::regularFontFamily
            : QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(fontFile))
                  .value(0));
    font.setPixelSize(pixelSize);

    QPushButton button(glyph);
    // The button needs the same font that glyphCenteringPad() receives, since the padding fits
    // only the metrics it was worked out from.
    button.setFont(font);
    button.setFixedSize(box);
    // An opaque border or background would count as ink across the whole button, so both are
    // switched off and only the label is measured.
    button.setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: black; %1 }")
            .arg(IconHelper::glyphCenteringPad(font, glyph, box)));
    // grab() renders the button without showing it on screen.
    const QRectF ink = inkBounds(button.grab().toImage().convertToFormat(QImage::Format_ARGB32));
    QVERIFY(!ink.isEmpty());
    // For a box of 56 by 48 the ink has to centre on (28, 24).
    const QPointF centre = QRectF(QPointF(), box).center();
    QVERIFY2(
        qAbs(ink.center().x() - centre.x()) <= 1.0, qPrintable(QString::number(ink.center().x())));
    QVERIFY2(
        qAbs(ink.center().y() - centre.y()) <= 1.0, qPrintable(QString::number(ink.center().y())));
}

void TstIconHelper::drawsGlyphIconsCentred()
{
    const QIcon icon = IconHelper::getGlyphIcon(QChar(0xE2C7), 32, 20, "#ff0000");
    const QImage image = icon.pixmap(32, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    const QRectF ink = inkBounds(image.convertToFormat(QImage::Format_ARGB32));
    QVERIFY(!ink.isEmpty());
    QVERIFY(qAbs(ink.center().x() - 16) <= 1.0);
    QVERIFY(qAbs(ink.center().y() - 16) <= 1.0);
    // The folder outline is hollow: probe its left edge on the centre line.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int y = qRound(ink.center().y());
    // Looks for a nearly solid pixel, since a soft edge may not carry the exact colour. If there
    // is none, x ends at the width, and the check after the loop stops the test before a pixel
    // outside the image is read.
    int x = 0;
    while (x < argb.width() && qAlpha(argb.pixel(x, y)) < 250)
        ++x;
    QVERIFY(x < argb.width());
    QCOMPARE(qRed(argb.pixel(x, y)), 255);
    QCOMPARE(qGreen(argb.pixel(x, y)), 0);
}

// QPushButton needs a full QApplication, and fonts and pixmaps need a GUI application, so the
// guiless main will not do here.
QTEST_MAIN(TstIconHelper)
#include "tst_iconhelper.moc"
