#pragma once

#include <QString>

// Starts an installed application from its desktop entry, the way the
// desktop's own launcher does: field codes of Exec, terminal applications and
// D-Bus activation are handled by the system's desktop-entry support.
class DesktopEntryLauncher
{
public:
    DesktopEntryLauncher() = delete;

    // `desktopId` names an entry of the XDG application folders, such as
    // "org.gnome.Calculator.desktop". False when no such entry exists or it
    // could not be started.
    static bool launch(const QString &desktopId);
};
