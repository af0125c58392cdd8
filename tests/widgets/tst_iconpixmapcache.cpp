/*
 * Requests pixmaps from IconPixmapCache and counts, through reads, how often a file was really
 * read. The tests cover which requests share a copy, when a changed file is read again, how images
 * are scaled and which paths are refused without reading. Images are written to one temporary
 * folder that the tests share, so each uses file names of its own. The read counter is compared
 * with its value from before the requests and not with zero.
 */
#include "widgets/iconpixmapcache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TstIconPixmapCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readsAFileOncePerSize();
    void readsAgainWhenTheFileChanges();
    void scalesKeepingOrIgnoringTheAspect_data();
    void scalesKeepingOrIgnoringTheAspect();
    void readsOnlyImagesInRegularFiles_data();
    void readsOnlyImagesInRegularFiles();
    void keepsTheColoursOfATwoColourImage();

private:
    QString writeImage(const QString &name, const QSize &size, const QColor &color);
    QTemporaryDir m_dir;
};

void TstIconPixmapCache::init()
{
    // Empties the cache before each test and data row, so that no pixmap from an earlier one
    // answers a request.
    IconPixmapCache::clear();
}

QString TstIconPixmapCache::writeImage(const QString &name, const QSize &size, const QColor &color)
{
    const QString path = m_dir.filePath(name);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    // An empty path reports that saving failed.
    return image.save(path) ? path : QString();
}

void TstIconPixmapCache::readsAFileOncePerSize()
{
    const QString path = writeImage("once.png", QSize(16, 16), Qt::red);
    const int before = IconPixmapCache::reads();
    QCOMPARE(IconPixmapCache::pixmap(path, QSize(22, 22)).size(), QSize(22, 22));
    // Repeats the request above exactly and must be answered from memory, hence a single read for
    // the two.
    QCOMPARE(IconPixmapCache::pixmap(path, QSize(22, 22)).size(), QSize(22, 22));
    QCOMPARE(IconPixmapCache::reads(), before + 1);

    // Another size, another aspect mode or a sharper screen each need their own copy.
    QCOMPARE(IconPixmapCache::pixmap(path, QSize(40, 40)).size(), QSize(40, 40));
    IconPixmapCache::pixmap(path, QSize(22, 22), Qt::IgnoreAspectRatio);
    // At a ratio of 2 the pixmap has 22 * 2 = 44 pixels a side but still measures 22 in layout
    // units.
    const QPixmap sharp = IconPixmapCache::pixmap(path, QSize(22, 22), Qt::KeepAspectRatio, 2.0);
    QCOMPARE(sharp.size(), QSize(44, 44));
    QCOMPARE(sharp.deviceIndependentSize().toSize(), QSize(22, 22));
    // Four different requests make four reads: 22 kept, 40 kept, 22 stretched and 22 at double
    // ratio. The repeated one adds none.
    QCOMPARE(IconPixmapCache::reads(), before + 4);
}

void TstIconPixmapCache::readsAgainWhenTheFileChanges()
{
    const QString path = writeImage("changes.png", QSize(16, 16), Qt::red);
    QCOMPARE(
        IconPixmapCache::pixmap(path, QSize(8, 8)).toImage().pixelColor(4, 4), QColor(Qt::red));

    // Same name and same dimensions as before, so the path and the requested size give no hint
    // that the content is new.
    QVERIFY(!writeImage("changes.png", QSize(16, 16), Qt::blue).isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Both images may be written within one tick of the file system's clock. Moving the time 60
    // seconds ahead makes sure that the modification time differs.
    QVERIFY(file.setFileTime(
        QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(
        IconPixmapCache::pixmap(path, QSize(8, 8)).toImage().pixelColor(4, 4), QColor(Qt::blue));
}

void TstIconPixmapCache::scalesKeepingOrIgnoringTheAspect_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("shown");
    // Fitting 40x20 into 22x22 scales by 22 / 40 = 0.55, which gives 22x11.
    QTest::newRow("wide, kept") << QSize(40, 20) << int(Qt::KeepAspectRatio) << QSize(22, 11);
    QTest::newRow("tall, kept") << QSize(20, 40) << int(Qt::KeepAspectRatio) << QSize(11, 22);
    QTest::newRow("wide, filled") << QSize(40, 20) << int(Qt::IgnoreAspectRatio) << QSize(22, 22);
}

void TstIconPixmapCache::scalesKeepingOrIgnoringTheAspect()
{
    QFETCH(QSize, image);
    QFETCH(int, mode);
    QFETCH(QSize, shown);
    // Naming the file after the data row keeps the rows from overwriting each other's image.
    const QString path
        = writeImage(QString::fromLatin1(QTest::currentDataTag()) + ".png", image, Qt::green);
    QCOMPARE(IconPixmapCache::pixmap(path, QSize(22, 22), Qt::AspectRatioMode(mode)).size(), shown);
}

void TstIconPixmapCache::readsOnlyImagesInRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reads"); // file reads over two requests
    QTest::newRow("missing") << "missing" << 0;
    QTest::newRow("folder") << "folder" << 0;
    QTest::newRow("named pipe") << "fifo" << 0;
    // The content has to be read once to find that it is no image. The second request must
    // remember the failure instead of reading again.
    QTest::newRow("no image") << "text" << 1;
    // No branch below matches this kind, so the path stays empty.
    QTest::newRow("empty path") << "" << 0;
}

void TstIconPixmapCache::readsOnlyImagesInRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, reads);
    QString path;
    if (kind == "missing") {
        path = m_dir.filePath("nothing.png");
    } else if (kind == "folder") {
        // The folder, like the pipe and the text file, is named .png, so the extension cannot be
        // the reason for refusing it.
        path = m_dir.filePath("folder.png");
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        // Opening a pipe with no writer would block the interface thread.
        path = m_dir.filePath("pipe.png");
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "text") {
        path = m_dir.filePath("notes.png");
        // The file is closed at the end of this block, so its content is written out before the
        // cache looks at it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    const int before = IconPixmapCache::reads();
    QVERIFY(IconPixmapCache::pixmap(path, QSize(22, 22)).isNull());
    // Asked twice, because a single request could not show whether a failure is remembered.
    QVERIFY(IconPixmapCache::pixmap(path, QSize(22, 22)).isNull());
    QCOMPARE(IconPixmapCache::reads(), before + reads);
}

void TstIconPixmapCache::keepsTheColoursOfATwoColourImage()
{
    // Image tools save a plain one-colour picture as a 1-bit palette file.
    QImage mono(64, 64, QImage::Format_Mono);
    mono.setColorTable({qRgb(224, 32, 32), qRgb(0, 0, 0)});
    // Sets all pixels to palette index 0, the colour 224, 32, 32, which is #e02020 in hex. Black
    // is in the palette but not in the picture.
    mono.fill(0);
    const QString path = m_dir.filePath(QStringLiteral("mono.png"));
    QVERIFY(mono.save(path));

    const QImage shown = IconPixmapCache::pixmap(path, QSize(22, 22)).toImage();
    QVERIFY(!shown.isNull());
    // The points lie near two opposite corners and in the middle. Shrinking from 64 to 22 mixes
    // neighbouring pixels, and in a picture of one colour that must give the very same colour.
    for (const QPoint &p : {QPoint(2, 2), QPoint(11, 11), QPoint(12, 11), QPoint(20, 19)})
        QCOMPARE(shown.pixelColor(p).name(), QStringLiteral("#e02020"));
}

QTEST_MAIN(TstIconPixmapCache)
#include "tst_iconpixmapcache.moc"
