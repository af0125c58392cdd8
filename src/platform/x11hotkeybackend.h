#pragma once

#include "platform/hotkeybackend.h"

#include <QHash>
#include <QList>

struct xcb_connection_t;

// Hotkeys as passive key grabs on the root window, made through the
// toolkit's own X connection so the key events arrive in its event loop.
class X11HotkeyBackend : public HotkeyBackend
{
public:
    bool isAvailable() const override;
    bool registerHotkey(int id, unsigned int modifiers, unsigned int vk) override;
    bool unregisterHotkey(int id) override;
    int hotkeyIdOf(const QByteArray &eventType, void *message) override;

private:
    struct Grab
    {
        unsigned int modifiers = 0; // Windows bits, without the no-repeat flag
        unsigned int vk = 0;
        bool noRepeat = false;
        quint32 root = 0;
        quint16 xModifiers = 0;
        quint16 numLockMask = 0;
        QList<quint8> keycodes;
        QList<quint16> lockMasks;
        bool held = false;
        quint32 releaseTime = 0;
    };

    struct EventKey
    {
        quint8 type = 0;
        quint16 sequence = 0;
        quint32 time = 0;
        quint8 keycode = 0;
        quint16 state = 0;
        bool operator==(const EventKey &) const = default;
    };

    int classify(const EventKey &key, quint32 window);
    // Fills the grab's key codes and lock masks and grabs them all, or none.
    bool grabKeys(xcb_connection_t *c, Grab &grab);
    void ungrabKeys(xcb_connection_t *c, const Grab &grab);
    void watchKeyboardChanges(xcb_connection_t *c);
    bool isKeyboardChange(const void *event) const;
    // After a keymap change the same keys may sit on other key codes.
    void regrabAll();

    QHash<int, Grab> m_grabs;
    quint8 m_xkbFirstEvent = 0;
    bool m_xkbFirstEventKnown = false;
    bool m_regrabPending = false;
    EventKey m_lastEvent;
    int m_lastResult = 0;
    bool m_hasLastEvent = false;
};
