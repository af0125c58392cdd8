/*
 * Sorts whatever lies at a path into a usable JSON document, nothing worth keeping, or content
 * that must survive, and replaces such files whole. No state is kept between calls: the ban on
 * overwriting travels only in the returned `writable` flag. write() does not check that flag, so
 * callers have to before they save.
 */
#include "quicksearch/statefile.h"

#include "platform/atomicfile.h"
#include "platform/backupfile.h"
#include "platform/regularfile.h"

#include <QDebug>
#include <QFileInfo>

namespace {

QString shapeText(StateFile::Shape shape)
{
    return shape == StateFile::Shape::Object ? QStringLiteral("bukan objek JSON")
                                             : QStringLiteral("bukan larik JSON");
}

// A link counts as taken even when it points nowhere.
bool taken(const QString &path)
{
    // exists() follows links and is false for a dangling one, hence the second test.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool hasShape(const QJsonDocument &document, StateFile::Shape shape)
{
    return shape == StateFile::Shape::Object ? document.isObject() : document.isArray();
}

} // namespace

StateFile::Contents StateFile::read(const QString &path, Shape shape)
{
    Contents contents;
    if (!taken(path))
        return contents;

    // A FIFO or a device would block or never end; a link to nowhere cannot
    // be opened. Either way the file is not ours to replace.
    QByteArray bytes;
    if (RegularFile::read(path, MaxBytes, bytes) != RegularFile::Status::Read) {
        // The document is null here just as for a missing file; only this flag tells the two
        // apart.
        contents.writable = false;
        qWarning().noquote() << "Berkas" << path
                             << "tidak dapat dibaca; dibiarkan dan tidak ditimpa selama sesi ini.";
        return contents;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A failed parse leaves a null document, neither object nor array, so this one test catches
    // both broken text and a wrong root.
    if (hasShape(document, shape)) {
        contents.document = document;
        return contents;
    }
    // Blank files fail to parse too; leaving here spares them a pointless backup and keeps the
    // path writable.
    if (bytes.trimmed().isEmpty())
        return contents; // nothing to keep

    // `[1]` read as Object parses without error, so the shape text is the reason; a truncated
    // `{"a":` reports the parser's message and offset.
    const QString reason = error.error != QJsonParseError::NoError
        ? QStringLiteral("%1 pada offset %2").arg(error.errorString()).arg(error.offset)
        : shapeText(shape);
    // Once the old content has moved, `writable` stays true and the next write starts a new file.
    if (moveAside(path)) {
        qWarning().noquote() << "Berkas" << path
                             << "tidak dapat diurai (" + reason + "); dipindahkan ke"
                             << backupPath(path);
    } else {
        contents.writable = false;
        qWarning().noquote() << "Berkas" << path
                             << "tidak dapat diurai (" + reason
                + ") dan gagal dipindahkan; dibiarkan dan tidak ditimpa selama sesi ini.";
    }
    return contents;
}

bool StateFile::write(const QString &path, const QJsonDocument &document)
{
    return AtomicFile::write(path, document.toJson(QJsonDocument::Compact));
}

QString StateFile::backupPath(const QString &path)
{
    return BackupFile::backupPath(path);
}

bool StateFile::moveAside(const QString &path)
{
    return BackupFile::moveAsideQuietly(path);
}
