#pragma once

#include "core/hotkeymanager.h"
#include "theme/theme.h"

#include <QObject>
#include <QString>

#include <functional>

class GlobalHotkeyController;
class QLabel;
class QPushButton;

// Records a hotkey on its Record button: a click starts listening, the next
// complete combination is validated, registered and stored through the
// hotkey's controller, and a refusal is shown in a warning box. Owned by
// the button.
class HotkeyRecorderFilter : public QObject
{
public:
    // Asked at each completed combination; empty or null means none.
    using ControllerGetter = std::function<GlobalHotkeyController *()>;

    HotkeyRecorderFilter(QPushButton *btn, QLabel *display, QLabel *hint, const ColorTokens &colors,
        QWidget *parent, ControllerGetter controllerGetter, HotkeyManager::Slot *hotkeySlot,
        const QString &idleButtonStyleSheet);

    void startListening();
    void stopListening();

    static QString displayStyle(const ColorTokens &c, bool active);
    // The combination text of a key press in the form HotkeyManager parses;
    // empty for a key the recorder does not take.
    static QString comboText(int key, Qt::KeyboardModifiers modifiers);
    // The text shown when a combination passed validation but could not be
    // registered.
    static QString registrationFailedText();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyIdleOrListening();
    void record(const QString &combo);

    QPushButton *recordBtn;
    QLabel *displayLbl;
    QLabel *hintLbl;
    bool isListening = false;
    ColorTokens c;
    QWidget *parentDialog;
    ControllerGetter getController;
    HotkeyManager::Slot *slot;
    QString idleBtnStyle;
    QString listeningBtnStyle;
    QString idleDisplayStyle;
    QString listeningDisplayStyle;
};
