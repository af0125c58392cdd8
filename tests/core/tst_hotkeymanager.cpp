/*
 * Checks HotkeyManager from the text of a combination up to the stored choice. parseCombo turns
 * text into modifier bits and a key code; validate puts rules on top in a fixed order and can try
 * a registration at the backend; loadSettings uses the outcome to keep the stored text or fall
 * back to the slot's default. The slots are global to the process and the settings file lasts
 * between tests, so init resets both and makes a new backend each time.
 */
#include "fakehotkeybackend.h"
#include "core/hotkeymanager.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using H = HotkeyManager;

namespace {
// Compared word for word with the manager's messages, so a new wording there must be repeated here
// and in the notices further down that contain them.
const QString kTaken = QStringLiteral("Kombinasi sudah dipakai aplikasi lain.");
const QString kReserved = QStringLiteral("Kombinasi ini dicadangkan (Denylist).");
const WId kWindow = 42;
} // namespace

class TestHotkeyManager : public QObject
{
    Q_OBJECT

private:
    FakeHotkeyBackend *m_backend = nullptr;

    static QVariant stored(const QString &key)
    {
        return QSettings(H::settingsFilePath(), QSettings::IniFormat).value(key);
    }
    // The QSettings object dies at the end of the function and writes the file then, before the
    // tested code reads it.
    static void store(const QString &key, const QString &value)
    {
        QSettings settings(H::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(key, value);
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
        // The slots outlive a test, so each one goes back to its default text. The codes stay 0
        // until a test adopts or loads a combination, which shows that the call filled them in.
        for (H::Slot *slot : H::allSlots()) {
            slot->combo = slot->defaultCombo;
            slot->modifiers = 0;
            slot->vk = 0;
        }
        m_backend = new FakeHotkeyBackend;
    }
    void cleanup() { delete m_backend; }

    void parsesCombinations_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("expectedModifiers");
        QTest::addColumn<uint>("expectedVk");
        // The modifiers are bits: Alt 1, Ctrl 2, Shift 4, Win 8. Ctrl with Alt is 0x3, and case
        // and blanks do not matter.
        QTest::newRow("blanks and case") << "ctrl + alt + space" << true << 0x3u << 0x20u;
        QTest::newRow("lower-case function key") << "Ctrl+Alt+f12" << true << 0x3u << 0x7Bu;
        // Win, Meta and Windows set the same bit, so the result is 2 + 4 + 8 = 0xE.
        QTest::newRow("every modifier word")
            << "Control+Shift+Win+Meta+Windows+A" << true << 0xEu << 0x41u;
        QTest::newRow("repeated modifier") << "Alt+alt+K" << true << 0x1u << 0x4Bu;
        // The split gives Ctrl, an empty part and A; the empty one is skipped.
        QTest::newRow("empty part dropped") << "Ctrl++A" << true << 0x2u << 0x41u;
        QTest::newRow("digit") << "Shift+9" << true << 0x4u << 0x39u;
        QTest::newRow("enter") << "Alt+Enter" << true << 0x1u << 0x0Du;
        QTest::newRow("return") << "Alt+Return" << true << 0x1u << 0x0Du;
        QTest::newRow("esc") << "Ctrl+Esc" << true << 0x2u << 0x1Bu;
        QTest::newRow("escape") << "Ctrl+Escape" << true << 0x2u << 0x1Bu;
        QTest::newRow("tab") << "Win+Tab" << true << 0x8u << 0x09u;
        QTest::newRow("up") << "Win+Up" << true << 0x8u << 0x26u;
        QTest::newRow("down") << "Win+Down" << true << 0x8u << 0x28u;
        QTest::newRow("left") << "Win+Left" << true << 0x8u << 0x25u;
        QTest::newRow("right") << "Win+Right" << true << 0x8u << 0x27u;
        QTest::newRow("F1") << "Ctrl+F1" << true << 0x2u << 0x70u;
        // Function keys count up from F1 at 0x70: F12 is 0x70 + 11 = 0x7B, and F24, the last one
        // accepted, is 0x70 + 23 = 0x87.
        QTest::newRow("F24") << "Ctrl+F24" << true << 0x2u << 0x87u;
        QTest::newRow("single F is a letter") << "Ctrl+F" << true << 0x2u << 0x46u;
        QTest::newRow("printscreen") << "Ctrl+PrintScreen" << true << 0x2u << 0x2Cu;
        QTest::newRow("prtscn") << "Ctrl+PrtScn" << true << 0x2u << 0x2Cu;
        QTest::newRow("delete") << "Ctrl+Alt+Delete" << true << 0x3u << 0x2Eu;
        QTest::newRow("del") << "Ctrl+Alt+Del" << true << 0x3u << 0x2Eu;
        QTest::newRow("key alone") << "A" << true << 0x0u << 0x41u;
        QTest::newRow("F0") << "Ctrl+Alt+F0" << false << 0u << 0u;
        QTest::newRow("F25") << "Ctrl+Alt+F25" << false << 0u << 0u;
        QTest::newRow("F and letters") << "Ctrl+Alt+FX" << false << 0u << 0u;
        QTest::newRow("unknown modifier") << "Hyper+A" << false << 0u << 0u;
        // The key has to be the last part and every part before it a modifier, so A fails here as
        // a modifier.
        QTest::newRow("key before modifier") << "A+Ctrl" << false << 0u << 0u;
        QTest::newRow("only modifiers") << "Ctrl+Alt" << false << 0u << 0u;
        QTest::newRow("key word as modifier") << "Ctrl+Space+A" << false << 0u << 0u;
        QTest::newRow("non-Latin letter") << QString::fromUtf8("Ctrl+Ä") << false << 0u << 0u;
        QTest::newRow("unknown key") << "Ctrl+Home" << false << 0u << 0u;
        QTest::newRow("empty") << "" << false << 0u << 0u;
        QTest::newRow("plus only") << "+" << false << 0u << 0u;
    }
    void parsesCombinations()
    {
        QFETCH(QString, combo);
        QFETCH(bool, ok);
        // No row expects 0xFFFF, so a parser that reports success without setting the outputs is
        // caught. After a failure the outputs are not checked.
        unsigned int modifiers = 0xFFFF;
        unsigned int vk = 0xFFFF;
        QCOMPARE(H::parseCombo(combo, modifiers, vk), ok);
        if (ok) {
            QFETCH(uint, expectedModifiers);
            QFETCH(uint, expectedVk);
            QCOMPARE(modifiers, expectedModifiers);
            QCOMPARE(vk, expectedVk);
        }
    }

    void validatesInRuleOrder_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("message");
        const QString format = QStringLiteral("Format hotkey tidak valid.");
        const QString modifier = QStringLiteral("Wajib menggunakan modifier (Ctrl/Alt/Shift/Win).");
        const QString print = QStringLiteral("PrintScreen tidak diizinkan.");
        const QString escape = QStringLiteral("Tombol Escape dicadangkan untuk sistem navigasi.");
        QTest::newRow("default") << "Ctrl+Alt+Space" << true << "OK";
        QTest::newRow("unparsable") << "Hyper+A" << false << format;
        // The empty part after the plus is dropped, which leaves Ctrl in the place of the key, and
        // that is no key.
        QTest::newRow("trailing plus") << "Ctrl+" << false << format;
        QTest::newRow("no modifier") << "A" << false << modifier;
        // Two rules are broken here; the message shows that the modifier rule comes before the
        // Escape rule.
        QTest::newRow("escape without modifier") << "Esc" << false << modifier;
        QTest::newRow("print screen") << "Win+PrtScn" << false << print;
        QTest::newRow("escape before denylist") << "Ctrl+Esc" << false << escape;
        QTest::newRow("ctrl shift escape") << "Ctrl+Shift+Esc" << false << escape;
        QTest::newRow("reserved") << "Ctrl+Y" << false << kReserved;
        QTest::newRow("reserved lower case") << "ctrl+alt+del" << false << kReserved;
        // A reserved entry matches only with exactly its own modifiers: Ctrl+Y is refused, while
        // Ctrl+Alt+Y passes and is even the default of the spotlight slot.
        QTest::newRow("more modifiers than reserved") << "Ctrl+Alt+Y" << true << "OK";
        QTest::newRow("shift added to reserved") << "Ctrl+Alt+Shift+Del" << true << "OK";
        QTest::newRow("shift added to copy") << "Ctrl+Shift+C" << true << "OK";
    }
    void validatesInRuleOrder()
    {
        QFETCH(QString, combo);
        QFETCH(bool, valid);
        QFETCH(QString, message);
        // Window 0 leaves out the trial registration, and the null slot leaves out the exception
        // for a slot's own combination, so only the text rules decide.
        const H::ValidationResult result = H::validate(combo, 0, true, nullptr);
        QCOMPARE(result.valid, valid);
        QCOMPARE(result.message, message);
    }

    void refusesEveryReservedCombination_data()
    {
        QTest::addColumn<QString>("combo");
        for (const char *combo : {"Ctrl+C", "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Ctrl+Y", "Ctrl+A",
                 "Ctrl+S", "Ctrl+P", "Ctrl+N", "Ctrl+O", "Ctrl+F", "Ctrl+W", "Ctrl+T", "Alt+F4",
                 "Alt+Tab", "Win+L", "Win+D", "Win+E", "Win+R", "Win+Tab", "Ctrl+Alt+Del"})
            QTest::newRow(combo) << QString::fromLatin1(combo);
    }
    void refusesEveryReservedCombination()
    {
        QFETCH(QString, combo);
        QCOMPARE(H::validate(combo, 0, true, nullptr).message, kReserved);
        // The same key with one more modifier is free.
        const QString widened = (combo.startsWith("Win") ? "Shift+" : "Win+") + combo;
        // Win combinations get Shift instead, as a second Win would only set the same bit and stay
        // reserved: Win+L becomes Shift+Win+L, while Alt+F4 becomes Win+Alt+F4.
        QVERIFY(H::validate(widened, 0, true, nullptr).valid);
    }

    void trialRegistrationDecidesAvailability()
    {
        m_backend->takenElsewhere.insert({H::MOD_CONTROL | H::MOD_ALT, 'K'});

        H::ValidationResult result = H::validate("Ctrl+Alt+K", kWindow, true, nullptr);
        QCOMPARE(result.valid, false);
        QCOMPARE(result.message, kTaken);

        result = H::validate("Ctrl+Alt+J", kWindow, true, nullptr);
        QVERIFY(result.valid);
        QCOMPARE(result.message, QStringLiteral("OK"));
        // One attempt for each validation, under an id kept for trials, so a hotkey in use is not
        // disturbed. The successful trial is undone as well, hence no registration remains.
        QCOMPARE(m_backend->attempts, QList<int>({H::TestHotkeyId, H::TestHotkeyId}));
        QVERIFY(m_backend->registrations.isEmpty());

        m_backend->attempts.clear();
        // Ctrl+Alt+K is still taken, yet without a window, or with the backend unavailable, no
        // trial is made and the combination passes.
        QVERIFY(H::validate("Ctrl+Alt+K", 0, true, nullptr).valid);
        m_backend->available = false;
        QVERIFY(H::validate("Ctrl+Alt+K", kWindow, true, nullptr).valid);
        QVERIFY(m_backend->attempts.isEmpty());
    }

    void acceptsOwnComboWithoutTrialUnlessForced()
    {
        H::Slot &slot = H::mainWindowSlot;
        // The slot's own combination counts as taken, so validation can accept it only by skipping
        // the trial. The empty message, in place of OK, marks that shortcut.
        m_backend->takenElsewhere.insert({H::MOD_CONTROL | H::MOD_ALT, H::VK_SPACE});

        H::ValidationResult result = H::validate("Ctrl+Alt+Space", kWindow, false, &slot);
        QVERIFY(result.valid);
        QVERIFY(result.message.isEmpty());
        QVERIFY(m_backend->attempts.isEmpty());

        // The exception is exact text: another spelling gets the trial.
        QCOMPARE(H::validate("ctrl+alt+space", kWindow, false, &slot).message, kTaken);
        // The third argument forces the trial even for the slot's exact text.
        QCOMPARE(H::validate("Ctrl+Alt+Space", kWindow, true, &slot).message, kTaken);
    }

    void validateForChangeChecksTheOtherSlot()
    {
        const QString here
            = QStringLiteral("Kombinasi ini sudah dipakai hotkey lain di aplikasi ini.");
        H::adopt(H::mainWindowSlot, "Ctrl+Alt+Space");
        H::adopt(H::spotlightSlot, "Ctrl+Alt+Y");
        const H::Slot &spot = H::spotlightSlot;

        // With window 0 there is no trial to refuse it, so the comparison with the main window's
        // slot decides, and it ignores case.
        QCOMPARE(H::validateForChange("CTRL+ALT+SPACE", 0, spot).message, here);
        QCOMPARE(H::validateForChange("Ctrl+C", 0, spot).message, kReserved);
        H::ValidationResult own = H::validateForChange("Ctrl+Alt+Y", kWindow, spot);
        QVERIFY(own.valid);
        QCOMPARE(own.message, QStringLiteral("OK"));
        QCOMPARE(H::validateForChange("Ctrl+Alt+K", kWindow, spot).message, QStringLiteral("OK"));

        // While the main window holds it, the trial registration fails first.
        QVERIFY(m_backend->registerHotkey(1, H::MOD_CONTROL | H::MOD_ALT, H::VK_SPACE));
        QCOMPARE(H::validateForChange("CTRL+ALT+SPACE", kWindow, spot).message, kTaken);
        // The failed trial used another id, so the main window's registration is untouched, and
        // checking changed neither slot.
        QCOMPARE(m_backend->registrations.keys(), QList<int>({1}));
        QVERIFY(H::mainWindowSlot.combo == "Ctrl+Alt+Space" && spot.combo == "Ctrl+Alt+Y");
    }

    void loadSettingsWritesMissingKeyWithDefault()
    {
        // An empty result means there is no notice. init removed the file, so the key is missing,
        // and the default is written under each slot's own key.
        QVERIFY(H::loadSettings(H::mainWindowSlot, kWindow).isEmpty());
        QVERIFY(H::loadSettings(H::spotlightSlot, kWindow).isEmpty());
        QCOMPARE(stored("Hotkey/Combo").toString(), QStringLiteral("Ctrl+Alt+Space"));
        QCOMPARE(stored("Hotkey/SpotlightCombo").toString(), QStringLiteral("Ctrl+Alt+Y"));
        QCOMPARE(H::mainWindowSlot.modifiers, H::MOD_CONTROL | H::MOD_ALT);
        QCOMPARE(H::mainWindowSlot.vk, H::VK_SPACE);
        QCOMPARE(H::spotlightSlot.vk, uint('Y'));
    }

    void loadSettingsAdoptsStoredTextAsWritten()
    {
        // The blanks and the lower case stay in the slot and in the file; only the codes come from
        // the parsed form.
        store("Hotkey/SpotlightCombo", "ctrl + shift+k");
        QVERIFY(H::loadSettings(H::spotlightSlot, kWindow).isEmpty());
        QCOMPARE(H::spotlightSlot.combo, QStringLiteral("ctrl + shift+k"));
        QCOMPARE(H::spotlightSlot.modifiers, H::MOD_CONTROL | H::MOD_SHIFT);
        QCOMPARE(H::spotlightSlot.vk, uint('K'));
        QCOMPARE(stored("Hotkey/SpotlightCombo").toString(), QStringLiteral("ctrl + shift+k"));
    }

    void loadSettingsFallsBackToDefault_data()
    {
        QTest::addColumn<QString>("storedCombo");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("fileAfter");
        // The notice puts the validation message in brackets together with its own full stop,
        // hence the doubled ending after Denylist.
        QTest::newRow("reserved")
            << "Ctrl+C"
            << "Hotkey invalid (Kombinasi ini dicadangkan (Denylist).). Fallback ke default."
            << "Ctrl+Alt+Space";
        QTest::newRow("unparsable")
            << "Ctrl+Banana"
            << "Hotkey invalid (Format hotkey tidak valid.). Fallback ke default."
            << "Ctrl+Alt+Space";
        // Held by another program only for now: the choice stays stored.
        QTest::newRow("held elsewhere")
            << "Ctrl+Alt+K"
            << "Hotkey invalid (Kombinasi sudah dipakai aplikasi lain.). Fallback ke default."
            << "Ctrl+Alt+K";
    }
    void loadSettingsFallsBackToDefault()
    {
        QFETCH(QString, storedCombo);
        QFETCH(QString, notice);
        QFETCH(QString, fileAfter);
        m_backend->takenElsewhere.insert({H::MOD_CONTROL | H::MOD_ALT, 'K'});
        store("Hotkey/Combo", storedCombo);

        QCOMPARE(H::loadSettings(H::mainWindowSlot, kWindow), notice);
        QCOMPARE(H::mainWindowSlot.combo, QStringLiteral("Ctrl+Alt+Space"));
        QCOMPARE(H::mainWindowSlot.modifiers, H::MOD_CONTROL | H::MOD_ALT);
        QCOMPARE(H::mainWindowSlot.vk, H::VK_SPACE);
        QCOMPARE(stored("Hotkey/Combo").toString(), fileAfter);
        // Loading only tries combinations; registering the adopted one is a separate step.
        QVERIFY(m_backend->registrations.isEmpty());
    }
};

// No window system is needed, because the window id is just a number handed to the fake backend.
QTEST_GUILESS_MAIN(TestHotkeyManager)
#include "tst_hotkeymanager.moc"
