// needs: xserver
#include "core/globalhotkeycontroller.h"
#include "platform/hotkeybackend.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

using H = HotkeyManager;

namespace {
// Compared as whole text with what validate() reports for a combination already held, so a change
// of wording there has to be repeated here.
const QString kTaken = QStringLiteral("Kombinasi sudah dipakai aplikasi lain.");

// Waits until xdotool has ended. A program that cannot be started or crashes gives a negative
// number, so that counts as failure just like a nonzero exit code.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Another X client, holding grabs of its own.
class OtherClient
{
public:
    // Opens a second connection to the display that DISPLAY names. The X server keeps grabs per
    // client, so grabs made here really conflict with those of the Qt connection in the same
    // process.
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // The server drops a client's grabs when its connection closes, so none outlives the test that
    // made it.
    ~OtherClient() { xcb_disconnect(m_connection); }

    xcb_window_t root() const { return m_root; }

    // Gives the first key code that produces `keysym` in any group or shift level, or 0 if no key
    // does. The returned list belongs to the caller and is freed here.
    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }
    // The key giving `keysym` in the first group, as a key code.
    xcb_keycode_t keycodeInFirstGroup(xcb_keysym_t keysym)
    {
        // Built anew on each call, so a lookup after setLayout() sees the new mapping. A table
        // kept from before would still give the old keys.
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        xcb_keycode_t found = 0;
        // The counter is an int because max_keycode may be 255: an 8-bit one would wrap to 0 and
        // the loop would not end. Column 0 is the unshifted symbol of the first group, and the
        // lowest matching code wins.
        for (int code = setup->min_keycode; code <= setup->max_keycode && !found; ++code) {
            if (xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(code), 0) == keysym)
                found = xcb_keycode_t(code);
        }
        xcb_key_symbols_free(symbols);
        return found;
    }
    // The pointer reply carries the held modifiers and mouse buttons too, so all but Caps Lock and
    // Mod2, the usual Num Lock bit, is masked out. A failed query reads as no lock.
    quint16 lockedModifiers()
    {
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(
            m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
        const quint16 mask = reply ? reply->mask & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2) : 0;
        std::free(reply);
        return mask;
    }
    // The checked request waits for the server's verdict: a combination that another client holds
    // comes back as an error and gives false. An unchecked one would only report it later, as an
    // event.
    bool grab(xcb_keycode_t code, quint16 modifiers)
    {
        xcb_generic_error_t *error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 0, m_root, modifiers, code, XCB_GRAB_MODE_ASYNC,
                XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

// Control and Mod1, the usual Alt bit, in the form that X grabs and key events use.
const quint16 kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// Changes the keyboard map of the whole server, not just of this program. Tests set
// m_layoutChanged before calling it so that cleanup() brings "us" back.
bool setLayout(const QString &layouts)
{
    return QProcess::execute(QStringLiteral("setxkbmap"), {"-layout", layouts}) == 0;
}

// Pressed by key code: xdotool would pick a key for a key name from any group.
bool pressWithCtrlAlt(xcb_keycode_t code)
{
    // xdotool reads a number as a key code: 29 becomes "ctrl+alt+29".
    return xdotool({"key", QStringLiteral("ctrl+alt+%1").arg(code)});
}
} // namespace

// Presses keys through a real X server and counts what the controller reports. Events arrive some
// time after the press, so expected triggers are polled for with QTRY macros, while an expected
// silence needs a fixed wait before the count is compared. Locks, layout, grabs and the settings
// file outlive a single test function, so init(), cleanup() and the local controllers' destructors
// have to put them back.
class TestX11HotkeyBackend : public QObject
{
    Q_OBJECT

private:
    // Not shown by any test; it lends its native window id to the controllers and to validate().
    QWidget m_window;
    H::Slot m_slot;
    bool m_layoutChanged = false;

private Q_SLOTS:
    void initTestCase()
    {
        // The keys pressed here would reach a real desktop's focused window.
        if (!QDir::homePath().contains(QLatin1String("/ulvana-test.")))
            QSKIP("Runs only on the suite's own X server, through ctest.");
        QVERIFY(HotkeyBackend::instance()->isAvailable());
        // Asking for the id also creates the native window, which the tests need without showing
        // it.
        QVERIFY(m_window.winId() != 0);
    }
    // Each test starts with no settings file and a fresh slot, so a combination applied by an
    // earlier one cannot carry over.
    void init()
    {
        QFile::remove(H::settingsFilePath());
        m_slot = {"Ctrl+Alt+Space", 0, 0, "Hotkey/Combo", "Ctrl+Alt+Space"};
    }
    // The server is shared with the other tests: no lock stays on.
    void cleanup()
    {
        OtherClient client;
        const quint16 locked = client.lockedModifiers();
        // The key toggles, so it is pressed only when the lock is on; otherwise the press would
        // switch it on.
        if (locked & XCB_MOD_MASK_LOCK)
            xdotool({"key", "Caps_Lock"});
        if (locked & XCB_MOD_MASK_2)
            xdotool({"key", "Num_Lock"});
        QCOMPARE(client.lockedModifiers(), quint16(0));
        if (m_layoutChanged) {
            m_layoutChanged = false;
            QVERIFY(setLayout("us"));
        }
    }

    // With "us,de" the Z key gives "y" in the second group: Ctrl+Alt+Y must
    // neither take it nor be refused because another program holds it.
    void secondLayoutGroupAddsNoOtherKey()
    {
        // Set before the switch, so cleanup() restores the layout even if a check below returns
        // early.
        m_layoutChanged = true;
        QVERIFY(setLayout("us,de"));
        OtherClient other;
        const xcb_keycode_t y = other.keycodeInFirstGroup(XK_y);
        const xcb_keycode_t z = other.keycodeInFirstGroup(XK_z);
        QVERIFY(y != 0 && z != 0 && y != z);
        // If the backend grabbed each key that gives "y" in some group, it would also want this
        // one and applyHotkey() below would fail.
        QVERIFY(other.grab(z, kCtrlAlt));

        GlobalHotkeyController controller(m_window.winId(), 1, &m_slot);
        QSignalSpy spy(&controller, &GlobalHotkeyController::hotkeyTriggered);
        QVERIFY(controller.applyHotkey("Ctrl+Alt+Y"));
        QVERIFY(pressWithCtrlAlt(y));
        QTRY_COMPARE(spy.count(), 1);
        // This press belongs to the other client's grab, so the count must stay at 1.
        QVERIFY(pressWithCtrlAlt(z));
        QTest::qWait(200);
        QCOMPARE(spy.count(), 1);
    }

    // A new layout moves the letters to other keys; the hotkey follows.
    void followsItsKeyWhenTheLayoutChanges()
    {
        GlobalHotkeyController controller(m_window.winId(), 1, &m_slot);
        QSignalSpy spy(&controller, &GlobalHotkeyController::hotkeyTriggered);
        QVERIFY(controller.applyHotkey("Ctrl+Alt+Y"));
        OtherClient other;
        // Taken while "us" is active, so it names the key that the hotkey has to let go of.
        const xcb_keycode_t before = other.keycodeInFirstGroup(XK_y);

        m_layoutChanged = true;
        QVERIFY(setLayout("de"));
        const xcb_keycode_t after = other.keycodeInFirstGroup(XK_y);
        QVERIFY(after != 0 && after != before);
        // The controller learns of the new layout through an event of its own, so the first
        // presses may come too early. The condition is evaluated again on each round, which
        // presses the key again until one gets through.
        QTRY_VERIFY_WITH_TIMEOUT(pressWithCtrlAlt(after) && spy.count() > 0, 5000);
        // Presses still on their way are counted before the old key is tried.
        QTest::qWait(300);
        // The repeated presses above may have triggered more than once, so the old key is checked
        // against this count and not against 1.
        const int count = spy.count();
        QVERIFY(pressWithCtrlAlt(before));
        QTest::qWait(200);
        QCOMPARE(spy.count(), count);
    }

    // Refused by the server after the checks passed (nothing to try it on
    // beforehand): the combination held so far keeps working.
    void refusedChangeKeepsTheOldGrab()
    {
        OtherClient other;
        QVERIFY(other.grab(other.keycode(XK_l), kCtrlAlt));
        GlobalHotkeyController controller(0, 1, &m_slot);
        QSignalSpy spy(&controller, &GlobalHotkeyController::hotkeyTriggered);
        QVERIFY(controller.applyHotkey("Ctrl+Alt+K"));
        // Ctrl+Alt+K stays registered until its successor is granted; giving it up first would
        // leave no hotkey after the refusal.
        QVERIFY(!controller.applyHotkey("Ctrl+Alt+L"));
        QVERIFY(xdotool({"key", "ctrl+alt+k"}));
        QTRY_COMPARE(spy.count(), 1);
    }

    // An X grab matches the exact modifier state, and a lock that is on counts as one more
    // modifier. A combination grabbed only without locks would go silent once Num Lock or Caps
    // Lock is on. The two plain presses first show that a release between them makes the second
    // count anew.
    void firesOncePerPressAlsoWithLocksOn()
    {
        GlobalHotkeyController controller(m_window.winId(), 1, &m_slot);
        QSignalSpy spy(&controller, &GlobalHotkeyController::hotkeyTriggered);
        QVERIFY(controller.applyHotkey("Ctrl+Alt+K"));

        QVERIFY(xdotool({"key", "ctrl+alt+k"}));
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(xdotool({"key", "ctrl+alt+k"}));
        QTRY_COMPARE(spy.count(), 2);

        int expected = 2;
        // One lock at a time: on, press, off again. The count goes from 2 to 3 with Num Lock and
        // to 4 with Caps Lock.
        for (const char *lock : {"Num_Lock", "Caps_Lock"}) {
            QVERIFY(xdotool({"key", lock}));
            QVERIFY(xdotool({"key", "ctrl+alt+k"}));
            ++expected;
            QTRY_COMPARE(spy.count(), expected);
            QVERIFY(xdotool({"key", lock}));
        }
    }

    // `combo` is in the program's spelling and `pressed` in xdotool's, so Win becomes super and
    // Del becomes Delete. The rows that must not fire differ from the combination in one point
    // each: a modifier too many, one missing, another key.
    void translatesModifiersAndKeys_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("fires");
        QTest::newRow("space") << "Ctrl+Alt+Space"
                               << "ctrl+alt+space" << true;
        QTest::newRow("digit with shift and win") << "Shift+Win+7"
                                                  << "shift+super+7" << true;
        QTest::newRow("function key") << "Alt+F5"
                                      << "alt+F5" << true;
        QTest::newRow("arrow") << "Ctrl+Shift+Up"
                               << "ctrl+shift+Up" << true;
        QTest::newRow("delete") << "Ctrl+Shift+Del"
                                << "ctrl+shift+Delete" << true;
        QTest::newRow("return") << "Win+Enter"
                                << "super+Return" << true;
        QTest::newRow("tab") << "Ctrl+Shift+Tab"
                             << "ctrl+shift+Tab" << true;
        QTest::newRow("extra modifier held") << "Ctrl+Alt+K"
                                             << "ctrl+alt+shift+k" << false;
        QTest::newRow("modifier missing") << "Ctrl+Alt+K"
                                          << "ctrl+k" << false;
        QTest::newRow("other key") << "Ctrl+Alt+K"
                                   << "ctrl+alt+j" << false;
    }
    void translatesModifiersAndKeys()
    {
        QFETCH(QString, combo);
        QFETCH(QString, pressed);
        QFETCH(bool, fires);
        GlobalHotkeyController controller(m_window.winId(), 1, &m_slot);
        QSignalSpy spy(&controller, &GlobalHotkeyController::hotkeyTriggered);
        QVERIFY(controller.applyHotkey(combo));

        QVERIFY(xdotool({"key", pressed}));
        if (fires) {
            QTRY_COMPARE(spy.count(), 1);
        } else {
            QTest::qWait(200);
            QCOMPARE(spy.count(), 0);
        }
    }

    // A release the root grab did not see (one of this program's own windows
    // grabbed the keyboard meanwhile) must not turn the next press into a
    // held-key repeat.
    void releaseSeenElsewhereEndsTheHold()
    {
        // Releases the grab however the test ends.
        GlobalHotkeyController owner(m_window.winId(), 1, &m_slot);
        HotkeyBackend *backend = HotkeyBackend::instance();
        QVERIFY(backend->registerHotkey(1, H::MOD_CONTROL | H::MOD_ALT | H::MOD_NOREPEAT, 'K'));
        OtherClient other;
        xcb_key_press_event_t key {};
        key.detail = other.keycode(XK_k);
        key.root = other.root();
        key.state = kCtrlAlt;
        // Hands a made-up event straight to the backend, without the server, and returns the
        // matching identifier or 0. XCB gives press and release events the same layout, so one
        // struct serves for both.
        const auto deliver = [&](quint8 type, xcb_window_t window, quint32 time) {
            key.response_type = type;
            key.event = window;
            key.time = time;
            return backend->hotkeyIdOf("xcb_generic_event_t", &key);
        };

        // The press at 1000 fires. The one at 1030 has no release before it and counts as a
        // repeat. The release at 1100 names the program's own window and not the root, yet it ends
        // the hold, so the press at 2000 fires again.
        QCOMPARE(deliver(XCB_KEY_PRESS, key.root, 1000), 1);
        QCOMPARE(deliver(XCB_KEY_PRESS, key.root, 1030), 0);
        QCOMPARE(deliver(XCB_KEY_RELEASE, xcb_window_t(m_window.winId()), 1100), 0);
        QCOMPARE(deliver(XCB_KEY_PRESS, key.root, 2000), 1);
    }

    void heldKeyRepeatsOnlyWithoutNoRepeat_data()
    {
        QTest::addColumn<unsigned int>("flags");
        QTest::addColumn<bool>("repeats");
        QTest::newRow("no-repeat") << H::MOD_NOREPEAT << false;
        QTest::newRow("repeating") << 0u << true;
    }
    void heldKeyRepeatsOnlyWithoutNoRepeat()
    {
        QFETCH(unsigned int, flags);
        QFETCH(bool, repeats);
        GlobalHotkeyController controller(m_window.winId(), 1, &m_slot);
        QSignalSpy spy(&controller, &GlobalHotkeyController::hotkeyTriggered);
        // Registered at the backend directly so that the row decides about the no-repeat flag. The
        // controller still signals, because both use identifier 1.
        QVERIFY(
            HotkeyBackend::instance()->registerHotkey(1, H::MOD_CONTROL | H::MOD_ALT | flags, 'K'));

        // Longer than the server's auto-repeat delay.
        QVERIFY(xdotool({"keydown", "ctrl+alt+k"}));
        QTest::qWait(900);
        QVERIFY(xdotool({"keyup", "ctrl+alt+k"}));
        QTRY_VERIFY(spy.count() >= 1);
        if (repeats) {
            QTRY_VERIFY(spy.count() > 1);
        } else {
            // Gives a late repeat time to arrive, so that it would be counted.
            QTest::qWait(100);
            QCOMPARE(spy.count(), 1);
        }

        // Released and pressed again: a new press.
        const int before = spy.count();
        QVERIFY(xdotool({"key", "ctrl+alt+k"}));
        QTRY_COMPARE(spy.count(), before + 1);
    }

    void refusesCombinationAnotherClientHolds()
    {
        OtherClient other;
        const xcb_keycode_t l = other.keycode(XK_l);
        QVERIFY(l != 0);
        // Only the Caps Lock variant is taken: the grabs made before it
        // must be undone.
        QVERIFY(other.grab(l, kCtrlAlt | XCB_MOD_MASK_LOCK));

        const H::ValidationResult result
            = H::validate("Ctrl+Alt+L", m_window.winId(), true, nullptr);
        QCOMPARE(result.valid, false);
        QCOMPARE(result.message, kTaken);
        GlobalHotkeyController controller(m_window.winId(), 1, &m_slot);
        QVERIFY(!controller.applyHotkey("Ctrl+Alt+L"));
        QVERIFY(!HotkeyBackend::instance()->registerHotkey(1, H::MOD_CONTROL | H::MOD_ALT, 'L'));
        // Succeeds only if the refused attempts left no grab of the plain combination behind; the
        // server would otherwise turn this client away.
        QVERIFY(other.grab(l, kCtrlAlt));
    }

    void refusesSecondIdentifierOnHeldCombination()
    {
        GlobalHotkeyController first(m_window.winId(), 1, &m_slot);
        QSignalSpy spy(&first, &GlobalHotkeyController::hotkeyTriggered);
        QVERIFY(first.applyHotkey("Ctrl+Alt+K"));

        // The server does not refuse a client that grabs its own combination again, so the backend
        // has to notice the conflict by itself.
        QVERIFY(!HotkeyBackend::instance()->registerHotkey(2, H::MOD_CONTROL | H::MOD_ALT, 'K'));
        QCOMPARE(H::validate("ctrl+alt+k", m_window.winId(), true, nullptr).message, kTaken);
        // Identifier 2 never got a grab, so there is nothing to release. The press below shows
        // that the grab of identifier 1 survived this call.
        QVERIFY(!HotkeyBackend::instance()->unregisterHotkey(2));

        QVERIFY(xdotool({"key", "ctrl+alt+k"}));
        QTRY_COMPARE(spy.count(), 1);
    }

    void leavesOtherIdentifiersEventsAlone()
    {
        // A copy, so that each controller has a slot of its own.
        H::Slot spotlight = m_slot;
        // The filter installed last is asked first: the first controller
        // sees the second one's key before it.
        GlobalHotkeyController second(m_window.winId(), 2, &spotlight);
        GlobalHotkeyController first(m_window.winId(), 1, &m_slot);
        QSignalSpy firstSpy(&first, &GlobalHotkeyController::hotkeyTriggered);
        QSignalSpy secondSpy(&second, &GlobalHotkeyController::hotkeyTriggered);
        QVERIFY(first.applyHotkey("Ctrl+Alt+K"));
        QVERIFY(second.applyHotkey("Ctrl+Alt+J"));

        // The first controller must let this event pass unhandled, or the second would not get to
        // see it.
        QVERIFY(xdotool({"key", "ctrl+alt+j"}));
        QTRY_COMPARE(secondSpy.count(), 1);
        QVERIFY(xdotool({"key", "ctrl+alt+k"}));
        // A count of exactly 1 also shows that the earlier Ctrl+Alt+J was not taken for this
        // controller's key.
        QTRY_COMPARE(firstSpy.count(), 1);
        QCOMPARE(secondSpy.count(), 1);
    }
};

QTEST_MAIN(TestX11HotkeyBackend)
#include "tst_x11hotkeybackend.moc"
