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
};
