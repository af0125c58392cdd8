#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Image icons of items and results, decoded once and kept scaled for the
// painters that draw them on every repaint. User-interface thread only.
namespace IconPixmapCache {

// Room for a few thousand badge-sized icons; the least used go first.
constexpr qsizetype MaxBytes = 16 * 1024 * 1024;

// The image file at `path` scaled to `size` logical pixels for a screen of
// `devicePixelRatio`: with Qt::KeepAspectRatio it fits inside `size`, with
// Qt::IgnoreAspectRatio it fills it. Null for anything but a readable image
// in a regular file. A file is read again only when its modification time
// or size changes.
QPixmap pixmap(const QString &path, const QSize &size,
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio, qreal devicePixelRatio = 1.0);

void clear();
// How many times a file has been read so far; lets tests see the cache work.
int reads();

} // namespace IconPixmapCache
