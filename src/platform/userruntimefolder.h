#pragma once

#include <QString>

// The per-user runtime folder (mode 0700), or the user's data folder when
// that is unusable. Names placed here cannot be reached, blocked or spoofed
// by other users of the machine.
namespace UserRuntimeFolder {

// Full path of `name` inside the folder; creates the folder when missing.
QString filePath(const QString &name);

} // namespace UserRuntimeFolder
