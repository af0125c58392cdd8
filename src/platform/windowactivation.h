#pragma once

#include <QtGlobal>

class QWidget;

// Bringing a top-level window to the front with the keyboard focus. A plain
// activateWindow() is refused by most X window managers' focus-stealing
// rules, so under an EWMH manager the window also asks for activation as a
// pager would, stamped with the time of the key that summoned it.
namespace WindowActivation {

// Raises and activates `window`. `timestamp` is the X time of the summoning
// key; 0 uses the time of the last hotkey press, or the server's current time
// when there was none (a show from the tray or a wake-up).
void bringToFront(QWidget *window, quint32 timestamp = 0);

// Remembered by the hotkey backend for each hotkey press it reports.
void setLastHotkeyTime(quint32 timestamp);
quint32 lastHotkeyTime();

} // namespace WindowActivation
