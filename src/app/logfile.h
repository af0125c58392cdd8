#pragma once

#include <QtGlobal>

class QDateTime;
class QMessageLogContext;
class QString;

// The process-wide message handler: one line per message in debug.log of
// the application data folder, appended across runs and instances.
void fileMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg);

namespace LogFile {

// A log above this size is set aside at the first message of a run.
inline constexpr qint64 RotateSize = 10 * 1024 * 1024;

// Renames `path` to `path` + ".1", replacing an older one, when it is a
// file larger than `limit` bytes.
void rotateIfLarge(const QString &path, qint64 limit);

// The level word written for a message type.
const char *levelWord(QtMsgType type);

// The whole line written for a message at `stamp`, without the line end.
QString formatLine(QtMsgType type, const QString &msg, const QDateTime &stamp);

} // namespace LogFile
