#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Replacing a whole file so that afterwards it holds either every byte of
// the new content or still the old one. QSaveFile alone does not promise
// that: it keeps up to 16 KB in its buffer, and its commit renames the file
// into place even when writing out that buffer failed, so a small save on a
// full disk left a cut-off or empty file.
namespace AtomicFile {

// Replaces `path` with `bytes`. False, with the previous file kept and no
// temporary file left, unless every byte reached the new file.
bool write(const QString &path, const QByteArray &bytes);

// The same with what `source` reads up to its end; a read that fails short
// of the end fails the copy.
bool copy(QIODevice &source, const QString &path);

} // namespace AtomicFile
