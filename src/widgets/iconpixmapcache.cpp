#include "widgets/iconpixmapcache.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace IconPixmapCache {

namespace {

struct Entry
{
    QDateTime modified;
    qint64 fileSize = -1;
    QPixmap pixmap; // null when the file is not an image
};

QCache<QString, Entry> &cache()
{
    static QCache<QString, Entry> s_cache(MaxBytes);
    return s_cache;
}

int s_reads = 0;

QString keyFor(const QString &path, const QSize &px, Qt::AspectRatioMode mode)
{
    return QStringLiteral("%1|%2|%3|%4").arg(px.width()).arg(px.height()).arg(int(mode)).arg(path);
}

QPixmap load(const QString &path, const QSize &px, Qt::AspectRatioMode mode, qreal dpr)
{
    ++s_reads;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A 1-bit image would become a bitmap pixmap, painted in black and white.
    if (image.depth() < 32)
        image.convertTo(
            image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QPixmap scaled = QPixmap::fromImage(image.scaled(px, mode, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(dpr);
    return scaled;
}

} // namespace

QPixmap pixmap(
    const QString &path, const QSize &size, Qt::AspectRatioMode mode, qreal devicePixelRatio)
{
    if (path.isEmpty() || size.isEmpty())
        return {};
    // Only a regular file is read: a FIFO or a device would block the
    // interface thread.
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize px = (QSizeF(size) * dpr).toSize();
    const QString key = keyFor(info.absoluteFilePath(), px, mode);
    const QDateTime modified = info.lastModified();
    if (const Entry *hit = cache().object(key)) {
        if (hit->modified == modified && hit->fileSize == info.size())
            return hit->pixmap;
    }
    auto *entry = new Entry {modified, info.size(), load(path, px, mode, dpr)};
    const QPixmap result = entry->pixmap;
    // A file that is no image is remembered too, so it is not read at every paint.
    const qsizetype cost = qMax<qsizetype>(1, qsizetype(result.width()) * result.height() * 4);
    cache().insert(key, entry, cost);
    return result;
}

void clear()
{
    cache().clear();
}

int reads()
{
    return s_reads;
}

} // namespace IconPixmapCache
