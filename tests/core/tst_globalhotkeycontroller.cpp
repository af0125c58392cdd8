/*
 * Checks that a hotkey change either takes effect completely or leaves the slot, the settings file
 * and the registration as they were. The controllers work on FakeHotkeyBackend, which records each
 * registration under its id and refuses what a test lists as taken elsewhere. The backend must
 * outlive the controllers, so they are locals or deleted within the test, and cleanup removes the
 * backend afterwards.
 */
#include "core/globalhotkeycontroller.h"
#include "fakehotkeybackend.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using H = HotkeyManager;

namespace {
// Not zero, so that validation tries the combination on this window; tests pass 0 to skip that
// trial.
const WId kWindow = 42;
const unsigned int kCtrlAlt = H::MOD_CONTROL | H::MOD_ALT;
} // namespace

class TestGlobalHotkeyController : public QObject
{
    Q_OBJECT

private:
    FakeHotkeyBackend *m_backend = nullptr;
    H::Slot m_slot;

    // Reads the settings file itself, so tests see what was saved and not what the slot holds.
    static QString storedCombo()
    {
        return QSettings(H::settingsFilePath(), QSettings::IniFormat)
            .value("Hotkey/Combo")
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Never the real settings file, even when run outside the suite.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        QFile::remove(H::settingsFilePath());
        m_slot = {"Ctrl+Alt+Space", 0, 0, "Hotkey/Combo", "Ctrl+Alt+Space"};
        H::adopt(m_slot, m_slot.combo);
        m_backend = new FakeHotkeyBackend;
        // From here on Ctrl+Alt+J counts as held by another program.
        m_backend->takenElsewhere.insert({kCtrlAlt, 'J'});
    }
    void cleanup() { delete m_backend; }

    void registersWithNoRepeatWhenPossible()
    {
        GlobalHotkeyController controller(kWindow, 1, &m_slot);
        QVERIFY(controller.applyHotkey("Ctrl+Alt+Space"));
        QCOMPARE(m_backend->registrations.value(1).modifiers, kCtrlAlt | H::MOD_NOREPEAT);
        QCOMPARE(m_backend->registrations.value(1).vk, H::VK_SPACE);

        // With the no-repeat flag refused, the controller must register again without it, which
        // leaves only Ctrl and Alt.
        m_backend->refuseNoRepeat = true;
        QVERIFY(controller.applyHotkey("Ctrl+Alt+Space"));
        QCOMPARE(m_backend->registrations.value(1).modifiers, kCtrlAlt);
        QCOMPARE(controller.windowId(), kWindow);
    }

    void refusedChangeKeepsSlotFileAndRegistration_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::newRow("empty") << "";
        QTest::newRow("unparsable") << "Hyper+A";
        QTest::newRow("reserved") << "Ctrl+C";
        // Only this row needs the backend to refuse; the three above already fail on their text.
        QTest::newRow("held by another program") << "Ctrl+Alt+J";
    }
    void refusedChangeKeepsSlotFileAndRegistration()
    {
        QFETCH(QString, combo);
        GlobalHotkeyController controller(kWindow, 1, &m_slot);
        QVERIFY(controller.setHotkeyAndSave("Ctrl+Alt+K"));
        // The first change registered id 1. Clearing the list lets the last check show that the
        // refused calls never tried that id, so the working registration was not dropped and made
        // again in between.
        m_backend->attempts.clear();

        QVERIFY(!controller.setHotkeyAndSave(combo));
        QVERIFY(!controller.applyHotkey(combo));
        QCOMPARE(m_slot.combo, QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(m_slot.vk, uint('K'));
        QCOMPARE(storedCombo(), QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(m_backend->registrations.keys(), QList<int>({1}));
        QCOMPARE(m_backend->registrations.value(1).vk, uint('K'));
        QVERIFY(!m_backend->attempts.contains(1));
    }

    void changeTakesEffectOnlyAfterRegistration()
    {
        GlobalHotkeyController controller(kWindow, 1, &m_slot);
        QVERIFY(controller.setHotkeyAndSave("ctrl+shift+k"));
        QCOMPARE(m_slot.combo, QStringLiteral("ctrl+shift+k"));
        QCOMPARE(m_slot.modifiers, H::MOD_CONTROL | H::MOD_SHIFT);
        QCOMPARE(storedCombo(), QStringLiteral("ctrl+shift+k"));
        QCOMPARE(m_backend->registrations.value(1).vk, uint('K'));

        // Validation passes without a window to test on, the desktop refuses
        // both registrations: no hotkey, but slot and file stay as they were.
        GlobalHotkeyController unbound(0, 2, &m_slot);
        // ignoreMessage also fails the test when the message does not come, so this shows that
        // registration was really tried.
        QTest::ignoreMessage(
            QtDebugMsg, "GlobalHotkeyController: Failed to register hotkey \"Ctrl+Alt+J\"");
        QVERIFY(!unbound.setHotkeyAndSave("Ctrl+Alt+J"));
        QCOMPARE(m_slot.combo, QStringLiteral("ctrl+shift+k"));
        QCOMPARE(storedCombo(), QStringLiteral("ctrl+shift+k"));
        QVERIFY(!m_backend->registrations.contains(2));

        // Ctrl+Alt+L is free, but without a slot there is nothing to save to, so the call fails.
        GlobalHotkeyController slotless(kWindow, 3, nullptr);
        QVERIFY(!slotless.setHotkeyAndSave("Ctrl+Alt+L"));
    }

    // Without a window to try it on beforehand, the desktop refuses the new
    // combination only at registration: the old one is registered again.
    void refusedRegistrationRestoresThePreviousOne()
    {
        GlobalHotkeyController controller(0, 1, &m_slot);
        QVERIFY(controller.applyHotkey("Ctrl+Alt+K"));
        QTest::ignoreMessage(
            QtDebugMsg, "GlobalHotkeyController: Failed to register hotkey \"Ctrl+Alt+J\"");
        QVERIFY(!controller.applyHotkey("Ctrl+Alt+J"));
        // The restored registration has the no-repeat flag again, not just the right key.
        QCOMPARE(m_backend->registrations.value(1).modifiers, kCtrlAlt | H::MOD_NOREPEAT);
        QCOMPARE(m_backend->registrations.value(1).vk, uint('K'));
    }

    void reactsOnlyToItsOwnIdentifier()
    {
        GlobalHotkeyController first(kWindow, 1, &m_slot);
        GlobalHotkeyController second(kWindow, 2, &m_slot);
        QSignalSpy firstSpy(&first, &GlobalHotkeyController::hotkeyTriggered);
        QSignalSpy secondSpy(&second, &GlobalHotkeyController::hotkeyTriggered);
        int id = 2;
        // The message is a pointer to the id, accepted under the event type "fake" and ignored
        // under "other". A true result means the controller took the event: second does so for id
        // 2, first does not.
        QVERIFY(!first.nativeEventFilter("fake", &id, nullptr));
        QVERIFY(second.nativeEventFilter("fake", &id, nullptr));
        QCOMPARE(firstSpy.count(), 0);
        QCOMPARE(secondSpy.count(), 1);
        QVERIFY(!second.nativeEventFilter("other", &id, nullptr));
        QCOMPARE(secondSpy.count(), 1);
    }

    void releasesItsHotkeyWhenDestroyed()
    {
        // Made on the heap so that it can be destroyed before the check, while the backend is
        // still there.
        auto *controller = new GlobalHotkeyController(kWindow, 1, &m_slot);
        QVERIFY(controller->applyHotkey("Ctrl+Alt+Space"));
        delete controller;
        QVERIFY(m_backend->registrations.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGlobalHotkeyController)
#include "tst_globalhotkeycontroller.moc"
