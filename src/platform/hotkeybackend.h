#pragma once

#include <QByteArray>

// The desktop's system-wide hotkey service. Callers speak in Windows
// modifier bits and virtual-key codes; each implementation translates them.
class HotkeyBackend
{
public:
    static constexpr unsigned int ModAlt = 0x0001;
    static constexpr unsigned int ModControl = 0x0002;
    static constexpr unsigned int ModShift = 0x0004;
    static constexpr unsigned int ModWin = 0x0008;
    // Added to the modifiers at registration: a held key fires only once.
    static constexpr unsigned int ModNoRepeat = 0x4000;

    virtual ~HotkeyBackend() = default;

    // False where the desktop offers no hotkeys at all (no X server);
    // registrations then always fail.
    virtual bool isAvailable() const = 0;

    // Claims the combination under `id`. Fails when the desktop refuses it,
    // when another identifier of this process holds the same combination,
    // or when `id` is already in use.
    virtual bool registerHotkey(int id, unsigned int modifiers, unsigned int vk) = 0;
    virtual bool unregisterHotkey(int id) = 0;

    // The identifier whose hotkey this native event presses, or 0 when the
    // event is not such a press (other events, releases, held-key repeats).
    // Answers the same for the same event however often it is asked.
    virtual int hotkeyIdOf(const QByteArray &eventType, void *message) = 0;

    // The desktop's service; the X11 one, unavailable without an X display.
    static HotkeyBackend *instance();
    // Replaces the service, for tests; null restores the desktop's.
    static void setInstance(HotkeyBackend *backend);
};
