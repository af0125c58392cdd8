/*
 * Keeps hotkey registrations in memory, so a test can provoke refusals through the public fields
 * and then inspect what was registered. The constructor installs the object as the global backend
 * and the destructor resets that to null, not to an earlier backend, so keep one alive at a time.
 */
#pragma once

#include "platform/hotkeybackend.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

// Stands in for the desktop while installed. A native event of type
// "fake" is a pointer to the pressed identifier.
class FakeHotkeyBackend : public HotkeyBackend
{
public:
    struct Registration
    {
        unsigned int modifiers;
        unsigned int vk;
    };

    FakeHotkeyBackend() { HotkeyBackend::setInstance(this); }
    ~FakeHotkeyBackend() override { HotkeyBackend::setInstance(nullptr); }

    bool isAvailable() const override { return available; }

    bool registerHotkey(int id, unsigned int modifiers, unsigned int vk) override
    {
        // Logged before any check, so refused attempts count too.
        attempts.append(id);
        // The no-repeat flag does not make a combination different, so entries in `takenElsewhere`
        // must be stored without it to be found.
        const unsigned int plain = modifiers & ~ModNoRepeat;
        if (!available || registrations.contains(id) || takenElsewhere.contains({plain, vk})
            || (refuseNoRepeat && (modifiers & ModNoRepeat)))
            return false;
        for (const Registration &r : std::as_const(registrations)) {
            if ((r.modifiers & ~ModNoRepeat) == plain && r.vk == vk)
                return false;
        }
        registrations.insert(id, {modifiers, vk});
        return true;
    }

    bool unregisterHotkey(int id) override { return registrations.remove(id) > 0; }

    int hotkeyIdOf(const QByteArray &eventType, void *message) override
    {
        return eventType == "fake" ? *static_cast<int *>(message) : 0;
    }

    bool available = true;
    bool refuseNoRepeat = false;
    QSet<QPair<unsigned int, unsigned int>> takenElsewhere; // held by "other programs"
    QHash<int, Registration> registrations;
    QList<int> attempts;
};
