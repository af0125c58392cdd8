#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The applications the desktop's own menu lists, read from the desktop entries
// of the XDG data folders.
class DesktopEntries
{
public:
    struct Application
    {
        // The desktop-file identifier, such as "org.gnome.Calculator.desktop":
        // what the desktop-entry launcher starts.
        QString id;
        // The entry's name in the desktop's locale; empty when it has none.
        QString name;
        // Icon-theme names to try, best first.
        QStringList iconNames;
        // An icon given as an absolute file path instead of a theme name.
        QString iconFile;
    };

    DesktopEntries() = delete;

    // Every entry that is neither hidden nor kept off this desktop's menu
    // (NoDisplay, OnlyShowIn, NotShowIn against XDG_CURRENT_DESKTOP). The
    // user's folder comes first, then each of XDG_DATA_DIRS in turn, with the
    // identifiers of one folder sorted; an identifier present in several
    // folders is the entry of the first. The folders are read once per process.
    static QList<Application> applications();
};
