#pragma once

#include "core/hotkeymanager.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

// Registers one hotkey slot's combination for one window and reports its
// presses. Every controller sees every native event and keeps to its own
// identifier.
class GlobalHotkeyController : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    GlobalHotkeyController(
        WId topLevelWindowId, int hotkeyId, HotkeyManager::Slot *slot, QObject *parent = nullptr);
    ~GlobalHotkeyController() override;

    // Registers `combo` in place of the current combination. When the
    // desktop refuses it, the current one is registered again.
    bool applyHotkey(const QString &combo);
    bool setHotkeyAndSave(const QString &combo);
    WId windowId() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void hotkeyTriggered();

private:
    WId m_windowId;
    int m_hotkeyId;
    HotkeyManager::Slot *m_slot;
    // What this controller holds now, for putting it back.
    struct Registration
    {
        bool active = false;
        unsigned int modifiers = 0; // with the no-repeat flag when it took
        unsigned int vk = 0;
    } m_registered;
};
