// needs: xserver
#include "settingsscreen.h"

#include "core/globalhotkeycontroller.h"
#include "fakehotkeybackend.h"
#include "views/settings/systemsettingspage.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// Drives the system settings page through its two hotkey rows, main window and quick search, and
// checks that the button text, shown combination, slot, stored setting, messages and focus agree
// afterwards. Each test builds a fresh HotkeyScreen, which owns the window and one controller per
// slot and answers popups by noting their text and pressing Return. The slots themselves are
// static in HotkeyManager, so they outlive every screen and carry the combination a test compares
// with. Recording is fed with real X key presses, while reset and the walks between buttons use
// synthetic clicks. A second X client or a refusing backend supplies the failures.
const QString kRecord = QStringLiteral("Record");
const QString kRecording = QStringLiteral("Recording...");
const QString kMainDefault = QStringLiteral("Ctrl+Alt+Space");

// Real key presses on the suite's X server, to whatever window has the focus.
void pressKeys(const QStringList &keys)
{
    // Each xdotool run ends before the next starts, so the keys arrive in list order. A nonzero
    // exit, which includes a program that could not be started, records a failure and leaves this
    // helper with the remaining keys unsent; the calling test still runs on to its next check.
    for (const QString &key : keys)
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}), 0);
}

// Another X client holding Ctrl+Alt and a key. It grabs the combination with
// Caps Lock on, which every registration of ours also claims, so our trial
// registration is refused while the plain presses still reach our window.
class GrabbingClient
{
public:
    // Opens a connection of its own to the display named by the environment, because the server
    // refuses a grab only when a different client already holds it.
    explicit GrabbingClient(xcb_keysym_t keysym)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        // A keysym may sit on several keycodes, and the first is enough here. When it is on none,
        // the code becomes 0, which the check of `held` below treats as not grabbed.
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // The checked request waits for the server's answer, so the grab is already in force, or
        // known to be refused, when the constructor returns.
        xcb_generic_error_t *error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 0, root,
                XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK, code,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        held = code != 0 && !error;
        std::free(error);
    }
    // Closing the connection makes the server drop the grab, so the combination is free again for
    // the next data row.
    ~GrabbingClient() { xcb_disconnect(m_connection); }

    // Tests must verify this before relying on the conflict; otherwise a grab that did not take
    // hold would look like a page that failed to notice one.
    bool held = false;

private:
    xcb_connection_t *m_connection;
};

// Refuses to register one key under the main window's identifier, while the
// trial registration of the validation passes.
class RefusingBackend : public FakeHotkeyBackend
{
public:
    // Fails only for the pair of identifier 1, which HotkeyScreen gives to the main controller,
    // and `refusedVk`. Any other identifier or key goes on to the fake backend, so Ctrl+Alt+Space
    // can still be registered under identifier 1 while Ctrl+Alt+K cannot.
    bool registerHotkey(int id, unsigned int modifiers, unsigned int vk) override
    {
        if (id == 1 && vk == refusedVk)
            return false;
        return FakeHotkeyBackend::registerHotkey(id, modifiers, vk);
    }
    unsigned int refusedVk = 'K';
};

// The settings page with both hotkey controllers of this test's window,
// on the Application category; `withController` false leaves the main
// hotkey without one.
struct HotkeyScreen
{
    // The screen receives lookups instead of pointers because the controllers need the window's
    // identifier and so can only be made after it. With `withController` false the main controller
    // still exists, but the page is told there is none.
    explicit HotkeyScreen(bool withController = true)
        : screen([this, withController] { return withController ? mainHotkey.get() : nullptr; },
            [this] { return spotlightHotkey.get(); })
    {
        // Asking for the identifier creates the native window if there is none yet, so this has to
        // come before the controllers that are bound to it.
        const WId id = screen.window.winId();
        mainHotkey
            = std::make_unique<GlobalHotkeyController>(id, 1, &HotkeyManager::mainWindowSlot);
        // Both controllers share one window, so the differing numbers 1 and 2 are what keeps their
        // registrations apart.
        spotlightHotkey
            = std::make_unique<GlobalHotkeyController>(id, 2, &HotkeyManager::spotlightSlot);
        screen.view->settingsCatList()->setCurrentRow(1);
    }

    // The hotkey row of `index` (0 main window, 1 quick search).
    QFrame *row(int index) const { return screen.view->detailRows().at(index); }
    // Children are found in the order they were added to their parent, not as shown: Record is
    // number 0 and Reset number 1, although Reset sits on the left.
    QPushButton *record(int index) const { return row(index)->findChildren<QPushButton *>().at(0); }
    QPushButton *reset(int index) const { return row(index)->findChildren<QPushButton *>().at(1); }
    QLabel *label(int index, int which) const
    {
        // The row's title is a label too. Leaving it out by its object name makes index 0 the
        // combination and index 1 the recording hint.
        QList<QLabel *> labels;
        for (QLabel *l : row(index)->findChildren<QLabel *>()) {
            if (l->objectName() != QLatin1String("titleStatic"))
                labels << l;
        }
        return labels.at(which);
    }
    QLabel *display(int index) const { return label(index, 0); }
    QLabel *hint(int index) const { return label(index, 1); }

    // Declared first so that it is destroyed last: the controllers go away while the window they
    // were made for still exists.
    SettingsScreen screen;
    std::unique_ptr<GlobalHotkeyController> mainHotkey;
    std::unique_ptr<GlobalHotkeyController> spotlightHotkey;
    QStringList messages;
    // Must stay after `messages`, which its callback fills. The text is noted before Return is
    // pressed, since that key may close the box.
    PopupAnswerer answerer {[this](QWidget *box) {
        messages << messageOf(box);
        QTest::keyClick(box, Qt::Key_Return);
    }};
};

// Returns a reference, so each call reads the slot as it is now. A test that needs the earlier
// combination has to copy it first.
HotkeyManager::Slot &slotOf(int index)
{
    return index == 0 ? HotkeyManager::mainWindowSlot : HotkeyManager::spotlightSlot;
}

} // namespace

class TstSystemSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A skip in this function skips all the tests of the class, so no key is sent unless the home
    // directory is one made by the suite.
    void initTestCase()
    {
        // The keys pressed here would reach a real desktop's focused window.
        if (!QDir::homePath().contains(QLatin1String("/ulvana-test.")))
            QSKIP("Runs only on the suite's own X server, through ctest.");
    }
    // Runs before every data row as well as every plain test, so a combination stored by one row
    // is not there for the next.
    void init() { resetSettings(); }
    void recordsAndValidatesTheCombination_data();
    void recordsAndValidatesTheCombination();
    void failedRegistrationStoresNothing();
    void resetRestoresTheDefault_data();
    void resetRestoresTheDefault();
    void leftAndRightFollowTheHotkeyRow_data();
    void leftAndRightFollowTheHotkeyRow();
    void showsTheCombinationLoadedAfterThePageWasBuilt();
};

// The last entry of `keys` must be the combination itself in rows that store one, because the test
// presses it again to trigger the hotkey. Entries before it must leave the recording running.
void TstSystemSettingsPage::recordsAndValidatesTheCombination_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("heldElsewhere"); // Ctrl+Alt+K by another X client
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // empty: nothing stored

    const auto keys = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *k : list)
            out << QString::fromLatin1(k);
        return out;
    };
    QTest::newRow("a valid combination") << 0 << keys({"ctrl+alt+k"}) << false << ""
                                         << "Ctrl+Alt+K";
    QTest::newRow("a lone modifier first") << 0 << keys({"ctrl", "ctrl+alt+k"}) << false << ""
                                           << "Ctrl+Alt+K";
    QTest::newRow("modifiers in their fixed order") << 1 << keys({"shift+ctrl+F5"}) << false << ""
                                                    << "Ctrl+Shift+F5";
    QTest::newRow("a shifted digit names its key") << 0 << keys({"ctrl+shift+7"}) << false << ""
                                                   << "Ctrl+Shift+7";
    // Neither press of Print may end the recording or raise a message; only the third entry
    // completes it, giving Ctrl+Alt+K.
    QTest::newRow("print screen is swallowed")
        << 0 << keys({"ctrl+Print", "Print", "ctrl+alt+k"}) << false << ""
        << "Ctrl+Alt+K";
    QTest::newRow("a key outside the table is swallowed")
        << 1 << keys({"ctrl+alt+Home", "ctrl+alt+9"}) << false << ""
        << "Ctrl+Alt+9";
    QTest::newRow("no modifier")
        << 0 << keys({"k"}) << false
        << "Invalid Hotkey: Wajib menggunakan modifier (Ctrl/Alt/Shift/Win)."
        << "";
    QTest::newRow("a reserved combination")
        << 0 << keys({"ctrl+c"}) << false << "Invalid Hotkey: Kombinasi ini dicadangkan (Denylist)."
        << "";
    // Recorded for slot 0, so this row depends on the quick-search slot holding Ctrl+Alt+Y at that
    // moment.
    QTest::newRow("the other hotkey's combination")
        << 0 << keys({"ctrl+alt+y"}) << false
        << "Invalid Hotkey: Kombinasi ini sudah dipakai hotkey lain di aplikasi ini."
        << "";
    QTest::newRow("held by another client")
        << 1 << keys({"ctrl+alt+k"}) << true
        << "Invalid Hotkey: Kombinasi sudah dipakai aplikasi lain."
        << "";
    // Escape must end the recording before the second entry arrives. If it did not, Ctrl+Alt+K
    // would be recorded and stored, and the empty last column would not match.
    QTest::newRow("escape ends the recording") << 0 << keys({"Escape", "ctrl+alt+k"}) << false << ""
                                               << "";
}

void TstSystemSettingsPage::recordsAndValidatesTheCombination()
{
    QFETCH(int, slot);
    QFETCH(QStringList, keys);
    QFETCH(bool, heldElsewhere);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    // The other client takes its grab before the page exists and, being declared before the
    // screen, keeps it until the screen is gone.
    std::unique_ptr<GrabbingClient> other;
    if (heldElsewhere) {
        other = std::make_unique<GrabbingClient>(XK_k);
        QVERIFY(other->held);
    }
    HotkeyScreen s;
    QVERIFY(QTest::qWaitForWindowActive(&s.screen.window));
    // A copy, taken before recording. It is the expected value in the rows that store nothing.
    const QString before = slotOf(slot).combo;
    QPushButton *record = s.record(slot);
    record->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), record);

    // Return on the focused button starts the recording. The wait for its changed text keeps the
    // next keys from arriving too early.
    pressKeys({QStringLiteral("Return")});
    QTRY_COMPARE(record->text(), kRecording);
    QVERIFY(s.hint(slot)->isVisible());
    QCOMPARE(s.display(slot)->text(), before);

    pressKeys(keys);
    QTRY_COMPARE(record->text(), kRecord);
    QTRY_COMPARE(s.messages, message.isEmpty() ? QStringList() : QStringList {message});
    // The check above succeeds as soon as the list matches, so a second popup could still follow.
    // The pause gives it time to appear before the messages are counted.
    QTest::qWait(100);
    QCOMPARE(s.messages.size(), message.isEmpty() ? 0 : 1);
    QVERIFY(!s.hint(slot)->isVisible());

    const QString settingsKey = slotOf(slot).settingsKey;
    const QString expected = stored.isEmpty() ? before : stored;
    QCOMPARE(slotOf(slot).combo, expected);
    QCOMPARE(s.display(slot)->text(), expected);
    // A setting that was never written converts to an empty string, so one comparison covers both
    // the rows that store and those that do not.
    QCOMPARE(storedSetting(settingsKey).toString(), stored);
    // Escape hands the focus to the category list; otherwise the button keeps it.
    QTRY_COMPARE(QApplication::focusWidget() == record, keys.first() != QLatin1String("Escape"));

    if (!stored.isEmpty()) {
        // The new hotkey works at once.
        GlobalHotkeyController *controller
            = slot == 0 ? s.mainHotkey.get() : s.spotlightHotkey.get();
        // Pressed with the recording over, the combination must now reach the controller as a
        // hotkey, exactly once.
        QSignalSpy presses(controller, &GlobalHotkeyController::hotkeyTriggered);
        pressKeys({keys.last()});
        QTRY_COMPARE(presses.size(), 1);
    }
}

void TstSystemSettingsPage::failedRegistrationStoresNothing()
{
    // Declared before the screen so that it outlives the controllers that register through it.
    RefusingBackend backend;
    HotkeyScreen s;
    // Gives the main slot a registered combination to fall back on. The backend lets it through
    // because its key is Space, not K.
    QVERIFY(s.mainHotkey->applyHotkey(kMainDefault));
    QVERIFY(QTest::qWaitForWindowActive(&s.screen.window));
    QPushButton *record = s.record(0);
    record->setFocus();
    pressKeys({QStringLiteral("Return"), QStringLiteral("ctrl+alt+k")});

    QTRY_COMPARE(s.messages,
        QStringList {QStringLiteral("Invalid Hotkey: ") + Tr::t("hotkey.register_failed")});
    QCOMPARE(record->text(), kRecord);
    QCOMPARE(HotkeyManager::mainWindowSlot.combo, kMainDefault);
    QCOMPARE(s.display(0)->text(), kMainDefault);
    QVERIFY(!storedSetting(QStringLiteral("Hotkey/Combo")).isValid());
    QTRY_COMPARE(QApplication::focusWidget(), record);
}

// A reset stores the default even when the slot already has it, as the second row shows. When it
// cannot be applied, for lack of a controller or because it is held elsewhere, the changed
// combination stays and nothing is stored.
void TstSystemSettingsPage::resetRestoresTheDefault_data()
{
    QTest::addColumn<QString>("changedTo"); // empty: the slot has its default
    QTest::addColumn<bool>("withController");
    QTest::addColumn<bool>("defaultHeldElsewhere");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("after a change") << "Ctrl+Alt+K" << true << false << ""
                                    << "Ctrl+Alt+Space"
                                    << "Ctrl+Alt+Space";
    QTest::newRow("already the default") << "" << true << false << ""
                                         << "Ctrl+Alt+Space"
                                         << "Ctrl+Alt+Space";
    QTest::newRow("without a controller") << "Ctrl+Alt+K" << false << false << ""
                                          << "Ctrl+Alt+K"
                                          << "";
    QTest::newRow("the default held by another client")
        << "Ctrl+Alt+K" << true << true << "Invalid Hotkey: Kombinasi sudah dipakai aplikasi lain."
        << "Ctrl+Alt+K"
        << "";
}

void TstSystemSettingsPage::resetRestoresTheDefault()
{
    QFETCH(QString, changedTo);
    QFETCH(bool, withController);
    QFETCH(bool, defaultHeldElsewhere);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    // Done before the page is built, so the row shows the changed combination from the start. This
    // sets the slot without writing the setting, which is why rows whose reset fails expect an
    // empty stored value.
    if (!changedTo.isEmpty())
        HotkeyManager::adopt(HotkeyManager::mainWindowSlot, changedTo);
    std::unique_ptr<GrabbingClient> other;
    if (defaultHeldElsewhere) {
        // Space with Ctrl+Alt is the main window's default, the very combination that the reset
        // will try to claim.
        other = std::make_unique<GrabbingClient>(XK_space);
        QVERIFY(other->held);
    }
    HotkeyScreen s(withController);
    QVERIFY(QTest::qWaitForWindowActive(&s.screen.window));
    QCOMPARE(s.display(0)->text(), HotkeyManager::mainWindowSlot.combo);
    QPushButton *reset = s.reset(0);
    reset->setFocus();
    QTest::keyClick(reset, Qt::Key_Return);

    QTRY_COMPARE(s.messages, message.isEmpty() ? QStringList() : QStringList {message});
    QCOMPARE(HotkeyManager::mainWindowSlot.combo, shown);
    QCOMPARE(s.display(0)->text(), shown);
    QCOMPARE(storedSetting(QStringLiteral("Hotkey/Combo")).toString(), stored);
    QTRY_COMPARE(QApplication::focusWidget(), reset);
}

// Keys of the walks that stand for a different key in each hotkey row.
enum WalkKey {
    IntoRow = -1, // Enter from the category list into the first row, Down into the second
    AwayFromRow = -2, // Down from the first row, Up from the second
    BackIntoRow = -3, // Up into the first row, Down into the second
};

// Moving does not wrap: Right on Record stays there, and Left on Reset leaves the row for the
// category list. "above" stands for whatever precedes the row under test, the category list for
// the first and the first row's Record for the second.
void TstSystemSettingsPage::leftAndRightFollowTheHotkeyRow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("recording");

    const int Left = Qt::Key_Left, Right = Qt::Key_Right, Enter = Qt::Key_Return;
    const auto row = [](const char *name, const char *start, QList<int> keys, const char *expected,
                         bool recording = false) {
        QTest::newRow(name) << QString::fromLatin1(start) << keys << QString::fromLatin1(expected)
                            << recording;
    };
    row("reset, right", "reset", {Right}, "record");
    row("record, left", "record", {Left}, "reset");
    row("reset, left", "reset", {Left}, "categories");
    row("record, right", "record", {Right}, "record");
    row("record, left twice", "record", {Left, Left}, "categories");
    row("arriving lands on record", "above", {IntoRow}, "record");
    row("arriving, enter records", "above", {IntoRow, Enter}, "record", true);
    row("away and back, enter records", "record", {AwayFromRow, BackIntoRow, Enter}, "record",
        true);
}

void TstSystemSettingsPage::leftAndRightFollowTheHotkeyRow()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    QFETCH(bool, recording);

    // Each row gets its own screen, so a recording left running at the end of the first walk
    // cannot affect the second.
    for (int row = 0; row < 2; ++row) {
        HotkeyScreen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.screen.window));
        QWidget *categories = s.screen.view->settingsCatList();
        const QHash<QString, QWidget *> widgets {{"reset", s.reset(row)}, {"record", s.record(row)},
            {"categories", categories}, {"above", row == 0 ? categories : s.record(0)}};
        // Reset sits on the left of Record.
        QVERIFY(s.reset(row)->mapTo(s.row(row), QPoint(0, 0)).x()
            < s.record(row)->mapTo(s.row(row), QPoint(0, 0)).x());
        widgets.value(start)->setFocus();
        for (int key : keys) {
            // The placeholders are negative and so cannot be mistaken for a Qt key. The walk
            // AwayFromRow, BackIntoRow, Enter becomes Down, Up, Return in the first row and Up,
            // Down, Return in the second.
            if (key == IntoRow)
                key = row == 0 ? Qt::Key_Return : Qt::Key_Down;
            else if (key == AwayFromRow)
                key = row == 0 ? Qt::Key_Down : Qt::Key_Up;
            else if (key == BackIntoRow)
                key = row == 0 ? Qt::Key_Up : Qt::Key_Down;
            // Sent to whichever widget has the focus now, because the previous key may have moved
            // it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        }
        QCOMPARE(QApplication::focusWidget(), widgets.value(expected));
        QCOMPARE(s.record(row)->text(), recording ? kRecording : kRecord);
        // Nothing went back to the default on the way.
        QCOMPARE(s.display(row)->text(), slotOf(row).combo);
        // The walks pass over Reset and press Return on Record, so an unwritten setting shows that
        // neither button stored anything along the way.
        QVERIFY(!storedSetting(slotOf(row).settingsKey).isValid());
    }
}

// The macro needs only the class declaration, so a test slot may be defined after it.
QTEST_MAIN(TstSystemSettingsPage)
#include "tst_systemsettingspage.moc"

// At start the main window builds this page before the quick-search window
// has read its hotkey from the settings.
void TstSystemSettingsPage::showsTheCombinationLoadedAfterThePageWasBuilt()
{
    HotkeyScreen s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.screen.window));
    // Held from before the switch of category, so the final comparisons read the labels built with
    // the old combination, not ones looked up again later.
    const QPointer<QLabel> mainShown = s.display(0);
    const QPointer<QLabel> spotlightShown = s.display(1);
    s.screen.view->settingsCatList()->setCurrentRow(0);
    QTRY_VERIFY(!spotlightShown->isVisible());
    // The change happens while the page is hidden, so coming back to the category has to bring the
    // new text. Waiting for the label to disappear first ensures that order.
    HotkeyManager::adopt(HotkeyManager::spotlightSlot, QStringLiteral("Ctrl+Alt+K"));
    s.screen.view->settingsCatList()->setCurrentRow(1);
    QTRY_VERIFY(spotlightShown->isVisible());
    QCOMPARE(spotlightShown->text(), QStringLiteral("Ctrl+Alt+K"));
    QCOMPARE(mainShown->text(), kMainDefault);
}
