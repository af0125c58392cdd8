/*
 * Raises a window through Qt, then, where the window manager supports it, sends the root window an
 * activation request. The request carries the caller's timestamp or the stored hotkey time, which
 * is cleared once the request has been sent.
 */
#include "platform/windowactivation.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

quint32 s_lastHotkeyTime = 0;

// Null without an application object or when Qt runs on a platform other than X11; callers then
// skip the X part.
xcb_connection_t *connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // The 0 lets the server create a missing atom, so NONE here means the request failed. The
    // reply belongs to the caller, and free() accepts null.
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether the window manager lists _NET_ACTIVE_WINDOW in _NET_SUPPORTED.
// Asked each time: a window manager may start or change during the session.
bool managerSupports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t atom)
{
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE)
        return false;
    // The length limit counts 4-byte units, so up to 4096 atoms are read.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    // A missing property answers with format 0. The value length is in bytes: 240 bytes make 60
    // atoms.
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == atom;
    }
    std::free(reply);
    return found;
}

// Asks the server, since each X screen has its own root and the request must go to the one holding
// this window.
xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_geometry_reply_t *reply
        = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

} // namespace

namespace WindowActivation {

void bringToFront(QWidget *window, quint32 timestamp)
{
    if (!window)
        return;
    // Runs before any X check, so the window is still raised when the request below cannot be
    // sent.
    window->raise();
    window->activateWindow();

    xcb_connection_t *c = connection();
    if (!c || !window->isVisible())
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootOf(c, id);
    const xcb_atom_t active = internAtom(c, "_NET_ACTIVE_WINDOW");
    if (root == XCB_WINDOW_NONE || active == XCB_ATOM_NONE || !managerSupports(c, root, active))
        return;

    xcb_client_message_event_t event;
    // The whole 32-byte event goes out, so the data words not set below must be zero.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = active;
    event.data.data32[0] = 2; // source: a pager, which managers always obey
    event.data.data32[1] = timestamp ? timestamp : s_lastHotkeyTime; // 0 is CurrentTime
    event.data.data32[2] = XCB_WINDOW_NONE;
    // Window managers select substructure redirection on the root, so this mask delivers the
    // message to them.
    xcb_send_event(c, 0, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    // xcb buffers requests; without a flush this one could wait for later traffic.
    xcb_flush(c);
    // The stamp belongs to one summoning; a later show from the tray must not reuse it.
    s_lastHotkeyTime = 0;
}

void setLastHotkeyTime(quint32 timestamp)
{
    s_lastHotkeyTime = timestamp;
}

quint32 lastHotkeyTime()
{
    return s_lastHotkeyTime;
}

} // namespace WindowActivation
