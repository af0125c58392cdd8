/*
 * Looks a key up in the X server's keyboard map and turns its plain or shifted symbol into a Qt
 * key.
 */
#include "platform/keyboardlayout.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// After Qt and xcb: Xlib's macros would clash with them.
#include <X11/keysym.h>

namespace KeyboardLayout {

int letterOrDigitOf(quint32 nativeScanCode)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // X keycodes fit in one byte; the cast below would cut 257 down to 1 and name another key.
    if (!x11 || nativeScanCode == 0 || nativeScanCode > 255)
        return 0;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(x11->connection());
    if (!symbols)
        return 0;
    int key = 0;
    // The plain level goes first and a hit ends the loop. A key with "&" plain and "1" shifted
    // matches nothing at level 0, then gives Qt::Key_1.
    for (int level = 0; level < 2 && key == 0; ++level) {
        const xcb_keysym_t sym
            = xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(nativeScanCode), level);
        if (sym >= XK_a && sym <= XK_z)
            key = Qt::Key_A + int(sym - XK_a);
        else if (sym >= XK_A && sym <= XK_Z)
            key = Qt::Key_A + int(sym - XK_A);
        else if (sym >= XK_0 && sym <= XK_9)
            key = Qt::Key_0 + int(sym - XK_0);
    }
    xcb_key_symbols_free(symbols);
    return key;
}

} // namespace KeyboardLayout
