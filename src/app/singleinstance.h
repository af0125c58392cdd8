#pragma once

#include <QString>

class QLocalServer;
class QWidget;

// One instance per installation folder: the names of its lock and wake-up
// channel, the second instance's wake-up call and the first one's handler.
namespace SingleInstance {

inline constexpr char WakeUpMessage[] = "SHOW";

// First 16 hex digits of the SHA-1 of the lower-cased program folder.
QString instanceKey(const QString &programFolder);
QString mutexName(const QString &key);
QString ipcServerName(const QString &key);

// Where the wake-up channel of `key` listens: a full path in the user's
// runtime folder, never a name in a shared one.
QString serverPath(const QString &key);

// The second instance's steps: connect (six attempts), send the wake-up
// message, disconnect. Failures are logged, never shown.
void wakeRunningInstance(const QString &serverPath);

// Serves one pending connection of the first instance's server without
// blocking: collects its bytes for at most 500 ms (or until four have come)
// and shows or raises `window` when they are the wake-up message. Unknown
// bytes are logged, at most the first 64 of them.
void handleWakeUp(QLocalServer *server, QWidget *window);

} // namespace SingleInstance
