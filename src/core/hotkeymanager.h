#pragma once

#include "platform/hotkeybackend.h"

#include <QList>
#include <QString>
#include <qwindowdefs.h>

// The program's two configurable system-wide hotkeys: their combination
// texts, how a text becomes modifier bits and a key code, whether a
// combination may be used, and how the slots are kept in the settings file.
class HotkeyManager
{
public:
    struct Slot
    {
        QString combo; // as entered, never normalised
        unsigned int modifiers = 0;
        unsigned int vk = 0;
        QString settingsKey;
        QString defaultCombo;
    };

    struct ValidationResult
    {
        bool valid = false;
        QString message;
    };

    static constexpr unsigned int MOD_ALT = HotkeyBackend::ModAlt;
    static constexpr unsigned int MOD_CONTROL = HotkeyBackend::ModControl;
    static constexpr unsigned int MOD_SHIFT = HotkeyBackend::ModShift;
    static constexpr unsigned int MOD_WIN = HotkeyBackend::ModWin;
    static constexpr unsigned int MOD_NOREPEAT = HotkeyBackend::ModNoRepeat;

    static constexpr unsigned int VK_TAB = 0x09;
    static constexpr unsigned int VK_RETURN = 0x0D;
    static constexpr unsigned int VK_ESCAPE = 0x1B;
    static constexpr unsigned int VK_SPACE = 0x20;
    static constexpr unsigned int VK_LEFT = 0x25;
    static constexpr unsigned int VK_UP = 0x26;
    static constexpr unsigned int VK_RIGHT = 0x27;
    static constexpr unsigned int VK_DOWN = 0x28;
    static constexpr unsigned int VK_SNAPSHOT = 0x2C;
    static constexpr unsigned int VK_DELETE = 0x2E;
    static constexpr unsigned int VK_F1 = 0x70;
    static constexpr unsigned int VK_F4 = 0x73;

    // Identifier of the short trial registration made by validate().
    static constexpr int TestHotkeyId = 999;

    static Slot mainWindowSlot;
    static Slot spotlightSlot;

    static bool parseCombo(const QString &combo, unsigned int &outModifiers, unsigned int &outVK);
    static ValidationResult validate(
        const QString &combo, WId windowId, bool forceTest, const Slot *forSlot);
    static ValidationResult validateForChange(
        const QString &combo, WId windowId, const Slot &forSlot);
    static void adopt(Slot &s, const QString &combo);
    static QString loadSettings(Slot &s, WId windowId);
    static void saveSettings(const Slot &s);
    static QString settingsFilePath();
    static QList<Slot *> allSlots();
};
