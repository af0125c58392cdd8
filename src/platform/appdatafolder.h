#pragma once

#include <QString>

// The per-user folder that holds data.json, settings.ini, the statistics,
// the folder list and debug.log. One rule for every file of the program.
namespace AppDataFolder {

// The writable application data location for organisation and application
// "Ulvana", or the program's folder when the toolkit reports none. Created
// with all missing parents when absent.
QString path();

// `name` inside path().
QString filePath(const QString &name);

} // namespace AppDataFolder
