/*
 * Renders GlyphBadge into images and probes their pixels. An empty icon path or a glyph token
 * gives a disc with a glyph, a readable image fills the centred square, and a path that yields no
 * image leaves the badge blank. Badges are resized before they are rendered, since the square
 * follows from the widget's size. The last test also times the painting, with a second thread
 * ready to release it.
 */
#include "widgets/glyphbadge.h"
#include "widgets/glyphlabel.h"
#include "theme/iconhelper.h"
#include "imageprobe.h"
#include "theme/theme.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ImageProbe;

class TstGlyphBadge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scalesTheGlyphWithTheBadge_data();
    void scalesTheGlyphWithTheBadge();
    void centresASquareBadgeInAWideWidget();
    void imageFillsTheWholeSquare();
    void unreadableImageLeavesTheBadgeEmpty();
    void specialFileNeverBlocksPainting();
};

void TstGlyphBadge::init()
{
    // The theme is a global setting and Qt Test calls init before each test function and data row,
    // so the colours do not depend on the desktop or on an earlier test.
    Theme::forceTheme = 1;
}

void TstGlyphBadge::scalesTheGlyphWithTheBadge_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("glyphPx");
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<QString>("type");
    QTest::addColumn<uint>("glyph");

    QTest::newRow("44-type") << 44 << 20 << ""
                             << "File" << 0xE873u;
    // The expected sizes keep the ratio 20 to 44: a side of 32 gives 14.5, expected as 15, and a
    // side of 88 gives 40.
    QTest::newRow("32-type") << 32 << 15 << ""
                             << "Snippet" << 0xF1C6u;
    // With a token in the path, the token's glyph is expected and not one chosen by the type.
    QTest::newRow("88-token") << 88 << 40 << IconHelper::glyphToken(0xE943) << "URL" << 0xE943u;
}

void TstGlyphBadge::scalesTheGlyphWithTheBadge()
{
    QFETCH(int, side);
    QFETCH(int, glyphPx);
    QFETCH(QString, iconPath);
    QFETCH(QString, type);
    QFETCH(uint, glyph);

    const ColorTokens t = getItemTheme();
    GlyphBadge badge;
    badge.setItem(iconPath, type);
    badge.resize(side, side);
    const QImage image = renderOn(&badge);

    // The disc fills the square, without outline.
    QVERIFY(near(at(image, 2, side / 2), QColor(t.container)));
    // The corner lies outside the circle and must stay fully transparent, which tells a disc from
    // a filled square.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QVERIFY(near(at(image, side / 2, 1), QColor(t.container), 40));

    // The glyph is the one a label of the expected size paints.
    GlyphLabel reference;
    // Comparing with a label avoids fixed numbers for the glyph's outline, which depend on the
    // font.
    reference.setGlyph(glyph, glyphPx, t.onContainer);
    reference.resize(side, side);
    const QImage expected = renderOn(&reference, QColor(t.container));
    // On a background of the disc's own colour the disc disappears, so the glyph is what remains
    // as ink.
    const QImage disc = renderOn(&badge, QColor(t.container));
    // The middle half leaves out the rim, whose blended edge could count as ink. It still holds
    // the glyph: for a side of 44 it is 22 pixels wide against a glyph of 20.
    const QRect inner(side / 4, side / 4, side / 2, side / 2);
    QCOMPARE(inkBounds(disc.copy(inner), QColor(t.container)),
        inkBounds(expected.copy(inner), QColor(t.container)));
}

void TstGlyphBadge::centresASquareBadgeInAWideWidget()
{
    GlyphBadge badge;
    badge.resize(60, 40);
    const QImage image = renderOn(&badge);
    QRect disc;
    // Row 20 is the middle of the height, where the disc is widest. Half-covered edge pixels are
    // left out by the alpha limit.
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, 20)) > 128)
            disc |= QRect(x, 20, 1, 1);
    }
    // The square has a side of 40, so it starts at (60 - 40) / 2 = 10 and its last column is 49.
    QCOMPARE(disc.left(), 10);
    QCOMPARE(disc.right(), 49);
}

void TstGlyphBadge::imageFillsTheWholeSquare()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("icon.png");
    // The image is twice as wide as high. With its aspect kept it would cover 40x20 and leave the
    // corners of the square empty.
    QImage green(8, 4, QImage::Format_ARGB32);
    green.fill(QColor("#00c000"));
    QVERIFY(green.save(path));

    GlyphBadge badge;
    badge.setItem(path, "URL");
    badge.resize(50, 40);
    const QImage image = renderOn(&badge);
    // Stretched into the 40 px square at x 5: corners included, no circle.
    for (const QPoint &p :
        {QPoint(5, 0), QPoint(44, 0), QPoint(5, 39), QPoint(44, 39), QPoint(25, 20)})
        QVERIFY2(near(at(image, p.x(), p.y()), QColor("#00c000")),
            qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    QCOMPARE(qAlpha(image.pixel(2, 20)), 0);
}

void TstGlyphBadge::unreadableImageLeavesTheBadgeEmpty()
{
    QTemporaryDir dir;
    QFile notAnImage(dir.filePath("broken.png"));
    QVERIFY(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not an image");
    notAnImage.close();

    // A file with the wrong content and a folder both exist, so checking for existence alone would
    // not catch them. Neither may bring back the disc or the type's glyph.
    for (const QString &path : {notAnImage.fileName(), dir.path()}) {
        GlyphBadge badge;
        badge.setItem(path, "File");
        badge.resize(44, 44);
        QVERIFY(inkBounds(renderOn(&badge), Qt::transparent, 0).isEmpty());
    }
}

void TstGlyphBadge::specialFileNeverBlocksPainting()
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("icon.png"));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);

    // Should painting open the FIFO, this writer lets it go after a while,
    // so the failure shows as a slow paint rather than a hung test.
    std::atomic_bool painted = false;
    // The writer waits up to 75 * 20 = 1500 ms, longer than the 1000 ms limit below, so a paint
    // that hangs on the pipe is sure to exceed the limit.
    QThread *writer = QThread::create([fifo, &painted] {
        for (int i = 0; i < 75 && !painted; ++i)
            QThread::msleep(20);
        // With O_NONBLOCK, opening a pipe for writing fails at once when nobody reads it, so this
        // thread cannot hang either. A negative descriptor is therefore the normal outcome.
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    writer->start();

    GlyphBadge badge;
    badge.setItem(QString::fromLocal8Bit(fifo), "File");
    badge.resize(44, 44);
    QElapsedTimer clock;
    clock.start();
    const QImage image = renderOn(&badge);
    // Read before the wait for the writer, so that the time covers the painting alone.
    const qint64 elapsed = clock.elapsed();
    painted = true;
    // The thread uses painted by reference and a running QThread must not be deleted, so it has to
    // finish first. Setting the flag ends its loop after the current sleep.
    writer->wait();
    delete writer;
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    QVERIFY(inkBounds(image, Qt::transparent, 0).isEmpty());
}

QTEST_MAIN(TstGlyphBadge)
#include "tst_glyphbadge.moc"
