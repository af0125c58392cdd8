/*
 * Turns texts such as "Ctrl+Alt+Space" into modifier bits and a key code, decides whether they may
 * be used, and keeps the slots in step with the settings file. loadSettings() validates the stored
 * text, adopts it or the default, and returns a notice only when it fell back. adopt() and
 * saveSettings() check nothing, so a new combination has to be validated before it reaches them.
 * The slots are static and shared by all callers, without locking.
 */
#include "core/hotkeymanager.h"

#include "platform/hotkeybackend.h"
#include "platform/settingsfile.h"
#include "theme/theme.h"

#include <QStringList>

namespace {

const QString kMsgInvalidFormat = QStringLiteral("Format hotkey tidak valid.");
const QString kMsgNoModifier = QStringLiteral("Wajib menggunakan modifier (Ctrl/Alt/Shift/Win).");
const QString kMsgPrintScreen = QStringLiteral("PrintScreen tidak diizinkan.");
const QString kMsgEscape = QStringLiteral("Tombol Escape dicadangkan untuk sistem navigasi.");
const QString kMsgReserved = QStringLiteral("Kombinasi ini dicadangkan (Denylist).");
// loadSettings() compares against this text to tell a passing refusal from a lasting one, so no
// other refusal may use the same wording.
const QString kMsgTakenElsewhere = QStringLiteral("Kombinasi sudah dipakai aplikasi lain.");
const QString kMsgTakenHere
    = QStringLiteral("Kombinasi ini sudah dipakai hotkey lain di aplikasi ini.");
const QString kMsgOk = QStringLiteral("OK");
const QString kFallbackNotice = QStringLiteral("Hotkey invalid (%1). Fallback ke default.");

struct Reserved
{
    unsigned int modifiers;
    unsigned int vk;
};

const QList<Reserved> &denylist()
{
    using H = HotkeyManager;
    static const QList<Reserved> list = {
        {H::MOD_CONTROL, 'C'},
        {H::MOD_CONTROL, 'V'},
        {H::MOD_CONTROL, 'X'},
        {H::MOD_CONTROL, 'Z'},
        {H::MOD_CONTROL, 'Y'},
        {H::MOD_CONTROL, 'A'},
        {H::MOD_CONTROL, 'S'},
        {H::MOD_CONTROL, 'P'},
        {H::MOD_CONTROL, 'N'},
        {H::MOD_CONTROL, 'O'},
        {H::MOD_CONTROL, 'F'},
        {H::MOD_CONTROL, 'W'},
        {H::MOD_CONTROL, 'T'},
        {H::MOD_CONTROL, H::VK_ESCAPE},
        {H::MOD_ALT, H::VK_F4},
        {H::MOD_ALT, H::VK_TAB},
        {H::MOD_CONTROL | H::MOD_SHIFT, H::VK_ESCAPE},
        {H::MOD_WIN, 'L'},
        {H::MOD_WIN, 'D'},
        {H::MOD_WIN, 'E'},
        {H::MOD_WIN, 'R'},
        {H::MOD_WIN, H::VK_TAB},
        {H::MOD_CONTROL | H::MOD_ALT, H::VK_DELETE},
    };
    return list;
}

bool isReserved(unsigned int modifiers, unsigned int vk)
{
    for (const Reserved &r : denylist()) {
        // Both parts must match exactly: Ctrl+C is refused, while Ctrl+Shift+C is not in the list
        // and passes.
        if (r.modifiers == modifiers && r.vk == vk)
            return true;
    }
    return false;
}

// Expects a trimmed, upper-case word and leaves `bit` untouched when the word is unknown.
bool modifierBit(const QString &word, unsigned int &bit)
{
    if (word == u"CTRL" || word == u"CONTROL")
        bit = HotkeyManager::MOD_CONTROL;
    else if (word == u"ALT")
        bit = HotkeyManager::MOD_ALT;
    else if (word == u"SHIFT")
        bit = HotkeyManager::MOD_SHIFT;
    else if (word == u"WIN" || word == u"WINDOWS" || word == u"META")
        bit = HotkeyManager::MOD_WIN;
    else
        return false;
    return true;
}

bool keyCode(const QString &word, unsigned int &vk)
{
    using H = HotkeyManager;
    if (word.size() == 1) {
        const char16_t c = word.at(0).unicode();
        // Virtual-key codes of A-Z and 0-9 equal their ASCII codes, so the character is the code:
        // "K" gives 0x4B. A lone "F" is taken here as the letter and never reaches the
        // function-key branch.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            vk = c;
            return true;
        }
        return false;
    }
    if (word == u"SPACE")
        vk = H::VK_SPACE;
    else if (word == u"ENTER" || word == u"RETURN")
        vk = H::VK_RETURN;
    else if (word == u"ESC" || word == u"ESCAPE")
        vk = H::VK_ESCAPE;
    else if (word == u"TAB")
        vk = H::VK_TAB;
    else if (word == u"UP")
        vk = H::VK_UP;
    else if (word == u"DOWN")
        vk = H::VK_DOWN;
    else if (word == u"LEFT")
        vk = H::VK_LEFT;
    else if (word == u"RIGHT")
        vk = H::VK_RIGHT;
    else if (word.startsWith(u'F')) {
        bool ok = false;
        const int n = word.mid(1).toInt(&ok, 10);
        if (!ok || n < 1 || n > 24)
            return false;
        // Function keys have consecutive codes: "F4" gives 0x70 + 4 - 1 = 0x73, which is VK_F4.
        vk = H::VK_F1 + unsigned(n) - 1;
    } else if (word == u"PRINTSCREEN" || word == u"PRTSCN")
        vk = H::VK_SNAPSHOT;
    else if (word == u"DELETE" || word == u"DEL")
        vk = H::VK_DELETE;
    else
        return false;
    return true;
}

HotkeyManager::ValidationResult refused(const QString &message)
{
    return {false, message};
}

} // namespace

// The two zeros are the bits and the key code; they mean nothing until adopt() derives them from
// the text.
HotkeyManager::Slot HotkeyManager::mainWindowSlot = {QStringLiteral("Ctrl+Alt+Space"), 0, 0,
    QStringLiteral("Hotkey/Combo"), QStringLiteral("Ctrl+Alt+Space")};
HotkeyManager::Slot HotkeyManager::spotlightSlot = {QStringLiteral("Ctrl+Alt+Y"), 0, 0,
    QStringLiteral("Hotkey/SpotlightCombo"), QStringLiteral("Ctrl+Alt+Y")};

// The last part is the key and everything before it must be a modifier, in any order; a repeated
// modifier changes nothing. On failure the outputs may be half filled: "Ctrl+Foo" returns false
// with the Ctrl bit already set.
bool HotkeyManager::parseCombo(
    const QString &combo, unsigned int &outModifiers, unsigned int &outVK)
{
    outModifiers = 0;
    outVK = 0;
    // Empty parts are dropped, so "Ctrl++A" reads like "Ctrl+A". A part of blanks is kept and then
    // refused as an unknown word.
    const QStringList parts = combo.split(u'+', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        unsigned int bit = 0;
        if (!modifierBit(parts.at(i).trimmed().toUpper(), bit))
            return false;
        outModifiers |= bit;
    }
    return keyCode(parts.last().trimmed().toUpper(), outVK);
}

HotkeyManager::ValidationResult HotkeyManager::validate(
    const QString &combo, WId windowId, bool forceTest, const Slot *forSlot)
{
    // A trial of the slot's own combination could clash with its live registration, so it is
    // skipped. Loading passes forceTest, because a slot starts out holding its default text and a
    // stored text equal to it would otherwise go untested.
    if (!forceTest && forSlot && combo == forSlot->combo)
        return {true, QString()};
    unsigned int modifiers = 0;
    unsigned int vk = 0;
    if (!parseCombo(combo, modifiers, vk))
        return refused(kMsgInvalidFormat);
    if (modifiers == 0)
        return refused(kMsgNoModifier);
    if (vk == VK_SNAPSHOT)
        return refused(kMsgPrintScreen);
    // Refused with any modifiers and ahead of the denylist, so the Escape entries there get this
    // message too.
    if (vk == VK_ESCAPE)
        return refused(kMsgEscape);
    if (isReserved(modifiers, vk))
        return refused(kMsgReserved);
    // Without a hotkey service (no X display) a trial says nothing about
    // other programs; the registration itself will fail and be logged.
    HotkeyBackend *backend = HotkeyBackend::instance();
    if (windowId == 0 || !backend->isAvailable())
        return {true, kMsgOk};
    // The trial has its own identifier and so leaves the live registrations alone. It must be
    // released at once, or the real registration of the same combination would find it taken.
    if (!backend->registerHotkey(TestHotkeyId, modifiers, vk))
        return refused(kMsgTakenElsewhere);
    backend->unregisterHotkey(TestHotkeyId);
    return {true, kMsgOk};
}

HotkeyManager::ValidationResult HotkeyManager::validateForChange(
    const QString &combo, WId windowId, const Slot &forSlot)
{
    const ValidationResult general = validate(combo, windowId, false, &forSlot);
    if (!general.valid)
        return general;
    for (const Slot *other : allSlots()) {
        // Slots are told apart by address, so forSlot must be one of the static slots; a copy
        // would clash with its original. Case is ignored: "ctrl+alt+y" is refused while the other
        // slot holds "Ctrl+Alt+Y".
        if (other != &forSlot && other->combo.compare(combo, Qt::CaseInsensitive) == 0)
            return refused(kMsgTakenHere);
    }
    return {true, kMsgOk};
}

// The parse result is not looked at, so callers pass only a combination that validated, or the
// default.
void HotkeyManager::adopt(Slot &s, const QString &combo)
{
    s.combo = combo;
    parseCombo(s.combo, s.modifiers, s.vk);
}

QString HotkeyManager::loadSettings(Slot &s, WId windowId)
{
    SettingsFile settings(settingsFilePath());
    if (!settings.contains(s.settingsKey)) {
        settings.setValue(s.settingsKey, s.defaultCombo);
        settings.sync();
    }
    const QString stored = settings.value(s.settingsKey, s.defaultCombo).toString();
    const ValidationResult check = validate(stored, windowId, true, &s);
    if (check.valid) {
        adopt(s, stored);
        return QString();
    }
    // From here s.combo is the default, and that is what saveSettings() below writes over a stored
    // text that can never be valid.
    adopt(s, s.defaultCombo);
    // A combination another program holds right now may be free next time:
    // the user's choice stays in the file, only this run uses the default.
    if (check.message != kMsgTakenElsewhere)
        saveSettings(s);
    return kFallbackNotice.arg(check.message);
}

// Only the text is stored; bits and key code are derived again on loading.
void HotkeyManager::saveSettings(const Slot &s)
{
    SettingsFile settings(settingsFilePath());
    settings.setValue(s.settingsKey, s.combo);
    settings.sync();
}

QString HotkeyManager::settingsFilePath()
{
    return Theme::settingsFilePath();
}

// The clash check in validateForChange() walks this list, so a new slot has to be added here to
// take part in it.
QList<HotkeyManager::Slot *> HotkeyManager::allSlots()
{
    return {&mainWindowSlot, &spotlightSlot};
}
