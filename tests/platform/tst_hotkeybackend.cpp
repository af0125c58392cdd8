#include "core/globalhotkeycontroller.h"
#include "platform/hotkeybackend.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTest>
#include <QWidget>

using H = HotkeyManager;

// Without an X server (here the offscreen platform) the program runs on
// without hotkeys.
class TestHotkeyBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsWithoutHotkeysWhereThereIsNoXServer()
    {
        // On a real display this would grab the desktop's keys.
        if (QGuiApplication::platformName() != u"offscreen")
            QSKIP("Runs only under the offscreen platform, through ctest.");
        QFile::remove(H::settingsFilePath());
        QWidget window;
        HotkeyBackend *backend = HotkeyBackend::instance();
        QVERIFY(!backend->isAvailable());
        QVERIFY(!backend->registerHotkey(1, H::MOD_CONTROL | H::MOD_ALT, 'K'));

        // A stored choice is not blamed on another program and stays.
        QSettings(H::settingsFilePath(), QSettings::IniFormat)
            .setValue("Hotkey/Combo", "Ctrl+Alt+K");
        H::Slot slot = H::mainWindowSlot;
        QVERIFY(H::loadSettings(slot, window.winId()).isEmpty());
        QCOMPARE(slot.combo, QStringLiteral("Ctrl+Alt+K"));

        GlobalHotkeyController controller(window.winId(), 1, &slot);
        QTest::ignoreMessage(
            QtDebugMsg, "GlobalHotkeyController: Failed to register hotkey \"Ctrl+Alt+K\"");
        QVERIFY(!controller.applyHotkey(slot.combo));
        QByteArray event(32, '\x02');
        QVERIFY(!controller.nativeEventFilter("xcb_generic_event_t", event.data(), nullptr));
    }
};

QTEST_MAIN(TestHotkeyBackend)
#include "tst_hotkeybackend.moc"
