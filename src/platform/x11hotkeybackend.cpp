#include "platform/x11hotkeybackend.h"

#include "platform/windowactivation.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// After Qt and xcb: Xlib's macros (None, Bool, KeyPress...) would clash with them.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace {

constexpr quint16 kRelevantMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL
    | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
constexpr unsigned int kModifierBits = HotkeyBackend::ModAlt | HotkeyBackend::ModControl
    | HotkeyBackend::ModShift | HotkeyBackend::ModWin;

QNativeInterface::QX11Application *x11Application()
{
    if (!qGuiApp)
        return nullptr;
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

xcb_connection_t *connection()
{
    QNativeInterface::QX11Application *x11 = x11Application();
    return x11 ? x11->connection() : nullptr;
}

// The root window of the screen the toolkit runs on.
xcb_window_t rootWindow(xcb_connection_t *c)
{
    int screen = 0;
    if (Display *display = x11Application()->display())
        screen = DefaultScreen(display);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_keysym_t keysymFor(unsigned int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x87)
        return XK_F1 + (vk - 0x70);
    switch (vk) {
    case 0x20:
        return XK_space;
    case 0x0D:
        return XK_Return;
    case 0x1B:
        return XK_Escape;
    case 0x09:
        return XK_Tab;
    case 0x25:
        return XK_Left;
    case 0x26:
        return XK_Up;
    case 0x27:
        return XK_Right;
    case 0x28:
        return XK_Down;
    case 0x2C:
        return XK_Print;
    case 0x2E:
        return XK_Delete;
    }
    return XCB_NO_SYMBOL;
}

quint16 xModifiersFor(unsigned int modifiers)
{
    quint16 mask = 0;
    if (modifiers & HotkeyBackend::ModControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & HotkeyBackend::ModAlt)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & HotkeyBackend::ModShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & HotkeyBackend::ModWin)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// The keys that give `keysym` in the keyboard's first group (its plain and
// shifted columns). Other groups are other layouts: with "us,de" the Z key
// gives "y" in the second group, and must not answer Ctrl+Alt+Y.
QList<quint8> keycodesFor(xcb_connection_t *c, xcb_key_symbols_t *symbols, xcb_keysym_t keysym)
{
    QList<quint8> result;
    const xcb_setup_t *setup = xcb_get_setup(c);
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        for (int column : {0, 1}) {
            if (xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(code), column) == keysym) {
                result.append(quint8(code));
                break;
            }
        }
    }
    return result;
}

// The first event code of the keyboard extension, whose new-keyboard and
// map notifications replace the core MappingNotify for clients that use it
// (the toolkit does); 0 without the extension.
quint8 xkbFirstEvent(xcb_connection_t *c)
{
    static const char name[] = "XKEYBOARD";
    xcb_query_extension_reply_t *reply
        = xcb_query_extension_reply(c, xcb_query_extension(c, sizeof(name) - 1, name), nullptr);
    const quint8 first = reply && reply->present ? reply->first_event : 0;
    std::free(reply);
    return first;
}

constexpr quint8 kXkbNewKeyboardNotify = 0;
constexpr quint8 kXkbMapNotify = 1;

// Num Lock sits on whichever modifier the keymap gives it (usually Mod2).
quint16 numLockMask(xcb_connection_t *c, xcb_key_symbols_t *symbols)
{
    const QList<quint8> numLockCodes = keycodesFor(c, symbols, XK_Num_Lock);
    if (numLockCodes.isEmpty())
        return 0;
    xcb_get_modifier_mapping_reply_t *reply
        = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply)
        return 0;
    quint16 mask = 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (numLockCodes.contains(codes[modifier * perModifier + i])) {
                mask = quint16(1 << modifier);
                break;
            }
        }
    }
    std::free(reply);
    return mask;
}

} // namespace

bool X11HotkeyBackend::isAvailable() const
{
    return connection() != nullptr;
}

bool X11HotkeyBackend::registerHotkey(int id, unsigned int modifiers, unsigned int vk)
{
    if (m_grabs.contains(id))
        return false;
    const unsigned int plain = modifiers & kModifierBits;
    // The server would let this client grab the same key twice without a
    // word; the second identifier must be refused as on other desktops.
    for (const Grab &grab : std::as_const(m_grabs)) {
        if (grab.modifiers == plain && grab.vk == vk)
            return false;
    }
    xcb_connection_t *c = connection();
    const xcb_keysym_t keysym = keysymFor(vk);
    if (!c || keysym == XCB_NO_SYMBOL)
        return false;

    Grab grab;
    grab.modifiers = plain;
    grab.vk = vk;
    grab.noRepeat = modifiers & ModNoRepeat;
    grab.root = rootWindow(c);
    grab.xModifiers = xModifiersFor(plain);
    if (!grabKeys(c, grab))
        return false;
    m_grabs.insert(id, grab);
    watchKeyboardChanges(c);
    return true;
}

bool X11HotkeyBackend::grabKeys(xcb_connection_t *c, Grab &grab)
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return false;
    grab.keycodes = keycodesFor(c, symbols, keysymFor(grab.vk));
    grab.numLockMask = numLockMask(c, symbols);
    xcb_key_symbols_free(symbols);
    if (grab.keycodes.isEmpty() || grab.root == XCB_WINDOW_NONE)
        return false;

    // Grabbed once per state of the lock keys, so the hotkey works with
    // Caps Lock or Num Lock on.
    grab.lockMasks = {0, XCB_MOD_MASK_LOCK};
    if (grab.numLockMask && grab.numLockMask != XCB_MOD_MASK_LOCK)
        grab.lockMasks += {grab.numLockMask, quint16(grab.numLockMask | XCB_MOD_MASK_LOCK)};

    struct Request
    {
        quint8 keycode;
        quint16 mask;
        xcb_void_cookie_t cookie;
    };
    QList<Request> requests;
    for (quint8 keycode : std::as_const(grab.keycodes)) {
        for (quint16 lock : std::as_const(grab.lockMasks)) {
            const quint16 mask = grab.xModifiers | lock;
            requests.append({keycode, mask,
                xcb_grab_key_checked(
                    c, 0, grab.root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    // The server answers BadAccess when another client holds the grab.
    bool refused = false;
    QList<Request> made;
    for (const Request &request : std::as_const(requests)) {
        if (xcb_generic_error_t *error = xcb_request_check(c, request.cookie)) {
            refused = true;
            std::free(error);
        } else {
            made.append(request);
        }
    }
    if (refused) {
        for (const Request &request : std::as_const(made))
            xcb_ungrab_key(c, request.keycode, grab.root, request.mask);
        xcb_flush(c);
        grab.keycodes.clear();
        return false;
    }
    return true;
}

void X11HotkeyBackend::ungrabKeys(xcb_connection_t *c, const Grab &grab)
{
    for (quint8 keycode : grab.keycodes) {
        for (quint16 lock : grab.lockMasks)
            xcb_ungrab_key(c, keycode, grab.root, grab.xModifiers | lock);
    }
    xcb_flush(c);
}

void X11HotkeyBackend::watchKeyboardChanges(xcb_connection_t *c)
{
    if (!m_xkbFirstEventKnown) {
        m_xkbFirstEvent = xkbFirstEvent(c);
        m_xkbFirstEventKnown = true;
    }
}

void X11HotkeyBackend::regrabAll()
{
    m_regrabPending = false;
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Each key moves to wherever the new keymap puts it; a hotkey whose
    // new keys another program holds stays registered and is tried again
    // at the next change.
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        ungrabKeys(c, it.value());
        it->held = false;
        if (!grabKeys(c, it.value()))
            qWarning() << "Hotkey tidak bisa didaftarkan ulang setelah tata letak keyboard berubah:"
                       << it.key();
    }
}

bool X11HotkeyBackend::isKeyboardChange(const void *message) const
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        return mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER;
    }
    if (m_xkbFirstEvent == 0 || type != m_xkbFirstEvent)
        return false;
    // The extension's events carry their own kind in the second byte.
    const quint8 xkbType = reinterpret_cast<const quint8 *>(event)[1];
    return xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify;
}

bool X11HotkeyBackend::unregisterHotkey(int id)
{
    const auto it = m_grabs.constFind(id);
    if (it == m_grabs.constEnd())
        return false;
    if (xcb_connection_t *c = connection())
        ungrabKeys(c, it.value());
    m_grabs.erase(it);
    return true;
}

int X11HotkeyBackend::hotkeyIdOf(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t" || !message || m_grabs.isEmpty())
        return 0;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        // One change brings several notifications, and every controller
        // asks about each: the grabs are redone once, after them.
        if (!m_regrabPending && isKeyboardChange(event)) {
            m_regrabPending = true;
            QTimer::singleShot(0, qGuiApp, [this] { regrabAll(); });
        }
        return 0;
    }
    // Press and release share one layout.
    const auto *keyEvent = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const EventKey key {
        type, keyEvent->sequence, keyEvent->time, keyEvent->detail, keyEvent->state};
    // Every controller asks about every event: answer each event once, or the
    // second question would look like a held key.
    if (m_hasLastEvent && key == m_lastEvent)
        return m_lastResult;
    m_lastResult = classify(key, keyEvent->event);
    m_lastEvent = key;
    m_hasLastEvent = true;
    return m_lastResult;
}

int X11HotkeyBackend::classify(const EventKey &key, quint32 window)
{
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        Grab &grab = it.value();
        if (!grab.keycodes.contains(key.keycode))
            continue;
        // A release ends the hold wherever it went: a keyboard grab of one of
        // this program's windows takes it away from the root window.
        if (key.type == XCB_KEY_RELEASE) {
            grab.held = false;
            grab.releaseTime = key.time;
            continue;
        }
        if (window != grab.root)
            continue;
        const quint16 state
            = key.state & kRelevantMask & ~quint16(XCB_MOD_MASK_LOCK | grab.numLockMask);
        if (state != grab.xModifiers)
            continue;
        // Auto-repeat shows as presses without releases, or, where the
        // server sends pairs, as a release and a press at the same instant.
        const bool repeat = grab.held || (grab.releaseTime != 0 && grab.releaseTime == key.time);
        grab.held = true;
        if (repeat && grab.noRepeat)
            return 0;
        // The window this key summons asks for activation with its time.
        WindowActivation::setLastHotkeyTime(key.time);
        return it.key();
    }
    return 0;
}
