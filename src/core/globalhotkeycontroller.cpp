/*
 * Holds one system-wide hotkey registration and turns its presses into the hotkeyTriggered signal.
 * The constructor only installs the event filter, and nothing is registered until applyHotkey()
 * succeeds. setHotkeyAndSave() adds the slot and the settings file to that path.
 */
#include "core/globalhotkeycontroller.h"

#include "platform/hotkeybackend.h"

#include <QCoreApplication>
#include <QDebug>

GlobalHotkeyController::GlobalHotkeyController(
    WId topLevelWindowId, int hotkeyId, HotkeyManager::Slot *slot, QObject *parent)
    : QObject(parent)
    , m_windowId(topLevelWindowId)
    , m_hotkeyId(hotkeyId)
    , m_slot(slot)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

GlobalHotkeyController::~GlobalHotkeyController()
{
    HotkeyBackend::instance()->unregisterHotkey(m_hotkeyId);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool GlobalHotkeyController::applyHotkey(const QString &combo)
{
    if (combo.isEmpty())
        return false;
    // A text equal to the slot's own passes here without a trial registration.
    if (!HotkeyManager::validate(combo, m_windowId, false, m_slot).valid)
        return false;
    HotkeyBackend *backend = HotkeyBackend::instance();
    // Old and new combination share one identifier, so the old one is released first and must be
    // restored on failure.
    backend->unregisterHotkey(m_hotkeyId);
    unsigned int modifiers = 0;
    unsigned int vk = 0;
    HotkeyManager::parseCombo(combo, modifiers, vk);
    // The flags that took are remembered, so a later rollback repeats exactly the call that
    // worked.
    for (unsigned int flags : {modifiers | HotkeyManager::MOD_NOREPEAT, modifiers}) {
        if (backend->registerHotkey(m_hotkeyId, flags, vk)) {
            m_registered = {true, flags, vk};
            return true;
        }
    }
    qDebug() << "GlobalHotkeyController: Failed to register hotkey" << combo;
    // A refused change must not leave the user without any hotkey.
    if (m_registered.active
        && !backend->registerHotkey(m_hotkeyId, m_registered.modifiers, m_registered.vk))
        m_registered.active = false;
    return false;
}

bool GlobalHotkeyController::setHotkeyAndSave(const QString &combo)
{
    // Slot and file change only after the registration succeeded.
    if (!m_slot || !applyHotkey(combo))
        return false;
    HotkeyManager::adopt(*m_slot, combo);
    HotkeyManager::saveSettings(*m_slot);
    return true;
}

WId GlobalHotkeyController::windowId() const
{
    return m_windowId;
}

bool GlobalHotkeyController::nativeEventFilter(
    const QByteArray &eventType, void *message, qintptr *)
{
    const int id = HotkeyBackend::instance()->hotkeyIdOf(eventType, message);
    // Returning false lets Qt offer the event to the other controllers' filters.
    if (id == 0 || id != m_hotkeyId)
        return false;
    Q_EMIT hotkeyTriggered();
    return true;
}
