/*
 * Turns key presses on a focused button into a stored hotkey. A click switches the button and its
 * label to the listening look; from then on the event filter builds a text such as Ctrl+Alt+K from
 * a key press and hands it to record, which validates it against the slot and asks the controller
 * to register and save it. The listening flag governs both the styling and whether keys are taken,
 * so it changes only together with a restyle. When listening ends, the label goes back to what the
 * slot holds.
 */
#include "views/settings/hotkeyrecorderfilter.h"

#include "core/globalhotkeycontroller.h"
#include "i18n/localization.h"
#include "platform/keyboardlayout.h"
#include "views/settings/focusreturn.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

// The button is the parent, so this object dies with it. Label, hint and slot are plain pointers
// and must stay valid for as long as the button does; hint and slot may be null, button and label
// may not.
HotkeyRecorderFilter::HotkeyRecorderFilter(QPushButton *btn, QLabel *display, QLabel *hint,
    const ColorTokens &colors, QWidget *parent, ControllerGetter controllerGetter,
    HotkeyManager::Slot *hotkeySlot, const QString &idleButtonStyleSheet)
    : QObject(btn)
    , recordBtn(btn)
    , displayLbl(display)
    , hintLbl(hint)
    , c(colors)
    , parentDialog(parent)
    , getController(std::move(controllerGetter))
    , slot(hotkeySlot)
    , idleBtnStyle(idleButtonStyleSheet)
    , listeningBtnStyle(Theme::activeListeningStyle(colors))
    , idleDisplayStyle(displayStyle(colors, false))
    , listeningDisplayStyle(displayStyle(colors, true))
{
    recordBtn->setText(Tr::t(QStringLiteral("settings.system.hotkey_record_btn")));
    recordBtn->setStyleSheet(idleBtnStyle);
    displayLbl->setStyleSheet(idleDisplayStyle);
    displayLbl->setText(slot ? slot->combo : QString());
    if (hintLbl) {
        hintLbl->setText(Tr::t(QStringLiteral("settings.system.hotkey_hint")));
        hintLbl->hide();
    }
    // The button is watched for keys and loss of focus, the label only for being shown.
    recordBtn->installEventFilter(this);
    displayLbl->installEventFilter(this);
    QObject::connect(recordBtn, &QPushButton::clicked, this, [this] { startListening(); });
}

QString HotkeyRecorderFilter::displayStyle(const ColorTokens &c, bool active)
{
    return QStringLiteral("QLabel { background-color: %1; color: %2; border: none; "
                          "border-radius: 18px; padding: 8px 16px; font-size: 12px; "
                          "font-weight: bold; }")
        .arg(active ? c.primaryContainer : c.surfaceContainerHighest,
            active ? c.onPrimaryContainer : c.onSurface);
}

QString HotkeyRecorderFilter::registrationFailedText()
{
    return Tr::t(QStringLiteral("hotkey.register_failed"));
}

void HotkeyRecorderFilter::startListening()
{
    isListening = true;
    applyIdleOrListening();
}

// The text comes from the slot and not from the keys last pressed, so a refused combination does
// not stay on display.
void HotkeyRecorderFilter::stopListening()
{
    isListening = false;
    applyIdleOrListening();
    displayLbl->setText(slot ? slot->combo : QString());
}

void HotkeyRecorderFilter::applyIdleOrListening()
{
    recordBtn->setText(Tr::t(isListening ? QStringLiteral("settings.system.hotkey_recording")
                                         : QStringLiteral("settings.system.hotkey_record_btn")));
    recordBtn->setStyleSheet(isListening ? listeningBtnStyle : idleBtnStyle);
    displayLbl->setStyleSheet(isListening ? listeningDisplayStyle : idleDisplayStyle);
    if (hintLbl)
        hintLbl->setVisible(isListening);
}

// Qt's codes for A to Z and 0 to 9 equal their character codes, so such a key is its own name. F5
// is Key_F1 + 4 and gives 4 + 1 = 5. The modifiers come out in one fixed order however they were
// pressed: Shift, then Ctrl, then F5 gives "Ctrl+Shift+F5". A key without modifiers is not refused
// here and yields its bare name.
QString HotkeyRecorderFilter::comboText(int key, Qt::KeyboardModifiers modifiers)
{
    QString name;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        name = QChar(key);
    else if (key == Qt::Key_Space)
        name = QStringLiteral("Space");
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        name = QStringLiteral("Enter");
    else if (key == Qt::Key_Tab)
        name = QStringLiteral("Tab");
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    else if (key == Qt::Key_Delete)
        name = QStringLiteral("Delete");
    else
        return QString();

    QString combo;
    if (modifiers & Qt::ControlModifier)
        combo += QLatin1String("Ctrl+");
    if (modifiers & Qt::AltModifier)
        combo += QLatin1String("Alt+");
    if (modifiers & Qt::ShiftModifier)
        combo += QLatin1String("Shift+");
    if (modifiers & Qt::MetaModifier)
        combo += QLatin1String("Win+");
    return combo + name;
}

bool HotkeyRecorderFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The quick-search window loads its slot only after this page is built,
    // so the combination is shown as it is whenever the row comes into view.
    if (watched == displayLbl) {
        if (event->type() == QEvent::Show && !isListening && slot)
            displayLbl->setText(slot->combo);
        return false;
    }
    // While not listening the button keeps its normal behaviour, so Enter or Space can click it
    // and start a recording.
    if (watched != recordBtn || !isListening)
        return QObject::eventFilter(watched, event);
    // Without this the button would go on looking as if it listened while the keys went to another
    // widget.
    if (event->type() == QEvent::FocusOut) {
        stopListening();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);

    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return true; // waiting for the key that completes the combination
    // Escape cannot be recorded: it ends listening and brings the slot's combination back.
    case Qt::Key_Escape:
        stopListening();
        return false;
    default:
        break;
    }
    QString combo = comboText(key, keyEvent->modifiers());
    if (combo.isEmpty()) {
        // Shift+7 arrives as '&': the hotkey names the key, not the symbol.
        if (const int base = KeyboardLayout::letterOrDigitOf(keyEvent->nativeScanCode()))
            combo = comboText(base, keyEvent->modifiers());
    }
    // A key that has no name in either attempt is swallowed and listening goes on, so the user can
    // just press another one.
    if (!combo.isEmpty())
        record(combo);
    return true;
}

void HotkeyRecorderFilter::record(const QString &combo)
{
    // Both the getter itself and the controller it returns may be missing; either case ends
    // listening without a message.
    GlobalHotkeyController *controller = getController ? getController() : nullptr;
    if (!controller || !slot) {
        stopListening();
        return;
    }
    const HotkeyManager::ValidationResult check
        = HotkeyManager::validateForChange(combo, controller->windowId(), *slot);
    // An invalid combination never reaches the controller. If check.valid is still true further
    // down, it was the controller that refused, and this picks the text of the box.
    if (check.valid && controller->setHotkeyAndSave(combo)) {
        stopListening();
        return;
    }
    // The slot and its setting still hold the old combination; the label
    // shows it again before the box explains why.
    stopListening();
    // The box runs its own event loop, in which the button, and this filter with it, may be
    // deleted. After it only this guarded pointer is used and no member.
    const QPointer<QPushButton> button(recordBtn);
    {
        // The braces end the guard when the box has closed, before the focus is handed back.
        AutoQuitBlocker guard;
        CustomMessageBox::warning(parentDialog, QStringLiteral("Invalid Hotkey"),
            check.valid ? registrationFailedText() : check.message);
    }
    // Ready for the next try.
    FocusReturn::to(button);
}
