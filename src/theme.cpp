/*
 * Asks AppDataFolder for the path on each call, caching nothing.
 */
#include "theme.h"

#include "appdatafolder.h"

QString Theme::settingsFilePath()
{
    return AppDataFolder::filePath(QStringLiteral("settings.ini"));
}
