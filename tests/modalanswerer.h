#pragma once

#include <QApplication>
#include <QKeyCombination>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the next modal dialog or popup menu by keys. Arm it before the
// call that runs the dialog (exec(), QMenu::exec(), a message box): from a
// zero-delay timer it waits for the modal widget or popup to appear inside
// that call's own event loop, runs `whileOpen` on it if given, then types
// the keys into it (into its focus widget for a dialog, into the menu for a
// popup). Nothing is answered when none appears within `timeoutMs`.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(QList<QKeyCombination> keys,
        std::function<void(QWidget *)> whileOpen = {}, int timeoutMs = 5000)
        : m_state(std::make_shared<State>())
    {
        m_state->keys = std::move(keys);
        m_state->whileOpen = std::move(whileOpen);
        m_state->deadline.setRemainingTime(timeoutMs);
        poll(m_state);
    }

    bool answered() const { return m_state->answered; }
    // The dialog or menu that was answered, while it exists.
    QWidget *answeredWidget() const { return m_state->target; }

private:
    struct State
    {
        QList<QKeyCombination> keys;
        std::function<void(QWidget *)> whileOpen;
        QDeadlineTimer deadline;
        bool answered = false;
        QPointer<QWidget> target;
    };

    static void poll(const std::shared_ptr<State> &state)
    {
        QTimer::singleShot(0, qApp, [state] {
            QWidget *popup = QApplication::activePopupWidget();
            QWidget *modal = popup ? popup : QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) {
                if (!state->deadline.hasExpired())
                    poll(state);
                return;
            }
            state->target = modal;
            state->answered = true;
            // Keys that move between buttons follow the focus, which a
            // dialog only has once its window is active.
            if (!popup)
                QTest::qWaitForWindowActive(modal, 1000);
            if (state->whileOpen)
                state->whileOpen(modal);
            for (const QKeyCombination &key : state->keys) {
                if (!state->target)
                    break;
                QWidget *receiver = state->target;
                if (!popup && state->target->focusWidget())
                    receiver = state->target->focusWidget();
                QTest::keyClick(receiver, key.key(), key.keyboardModifiers());
            }
        });
    }

    std::shared_ptr<State> m_state;
};
