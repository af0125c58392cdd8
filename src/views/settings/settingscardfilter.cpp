/*
 * Gives settings rows two levels of keyboard focus: the card itself and the controls inside it.
 * eventFilter watches both and sends a key press to handleCardKey when the card receives it, or to
 * handleControlKey while the focus is on something inside. Enter steps into the content, Escape
 * steps back to the card, and Up and Down go to a neighbour found by siblingCard. A handler
 * returns true for a key it has used up; false lets the widget process it as usual.
 */
#include "views/settings/settingscardfilter.h"

#include "theme/theme.h"
#include "views/settings/settingsrowcontrols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

bool isUpOrDown(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isEnter(int key)
{
    return key == Qt::Key_Enter || key == Qt::Key_Return;
}

// The parent is checked too, because the widget in question can be the view's viewport, which is a
// direct child of the view.
bool isInItemView(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w)
        || qobject_cast<const QAbstractItemView *>(w->parentWidget());
}

// Text fields keep Backspace for deleting; only Escape leaves them for the card.
bool isTextEditor(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QKeySequenceEdit *>(w)
        || qobject_cast<const QKeySequenceEdit *>(w->parentWidget());
}

bool comboPopupVisible(const QWidget *w)
{
    const auto *combo = qobject_cast<const QComboBox *>(w);
    return combo && combo->view() && combo->view()->isVisible();
}

} // namespace

SettingsCardFilter::SettingsCardFilter(QFrame *card, QWidget *content, QObject *parent)
    : QObject(parent)
    , m_card(card)
    , m_content(content)
{
    // Without a card the filter stays inert: nothing is installed, and the other entry points test
    // m_card as well.
    if (!m_card)
        return;
    m_card->setFocusPolicy(Qt::StrongFocus);
    m_card->installEventFilter(this);
    installOnChildren(m_content);
    updateStyle();
}

SettingsCardFilter::~SettingsCardFilter() = default;

void SettingsCardFilter::installOnChildren(QWidget *widget)
{
    if (!widget)
        return;
    if (widget->focusPolicy() != Qt::NoFocus)
        widget->installEventFilter(this);
    // The search is recursive but covers only widgets that exist now. A control added later, or
    // one that accepts focus only later, does not get the filter.
    const QList<QWidget *> descendants = widget->findChildren<QWidget *>();
    for (QWidget *child : descendants) {
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
    }
}

void SettingsCardFilter::updateStyle()
{
    if (!m_card)
        return;
    m_card->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border: none; border-radius: %2px; }")
            .arg(Theme::boxBg())
            .arg(CardRadius));
}

// Runs when control is back in the event loop, after the current event was delivered. With this as
// the context object, the call is dropped if the filter is destroyed first.
void SettingsCardFilter::scheduleUpdate()
{
    QTimer::singleShot(0, this, [this] { updateStyle(); });
}

bool SettingsCardFilter::isEditingNow() const
{
    const QWidget *focus = QApplication::focusWidget();
    return m_card && focus && focus != m_card && m_card->isAncestorOf(focus);
}

// The neighbouring row card `step` places away among the card's siblings.
QWidget *SettingsCardFilter::siblingCard(int step) const
{
    QWidget *parent = m_card->parentWidget();
    if (!parent)
        return nullptr;
    // Rows are recognised as frames with exactly strong focus, in the order of the parent's child
    // list. Cards below another parent are not found.
    QList<QWidget *> cards;
    for (QObject *child : parent->children()) {
        auto *frame = qobject_cast<QFrame *>(child);
        if (frame && frame->focusPolicy() == Qt::StrongFocus)
            cards << frame;
    }
    const int i = cards.indexOf(m_card);
    // There is no wrap-around: with three cards, Down on the last gives target 3, which equals the
    // size, and the result is null.
    const int target = i + step;
    if (i < 0 || target < 0 || target >= cards.size())
        return nullptr;
    return cards.at(target);
}

bool SettingsCardFilter::handleCardKey(int key)
{
    if (isEnter(key)) {
        scheduleUpdate();
        // Content that accepts Tab focus is focused directly. A scroll area is excluded, so for
        // it, as for a plain container, the preferred control inside is looked up.
        if (m_content && (m_content->focusPolicy() & Qt::TabFocus)
            && !qobject_cast<QAbstractScrollArea *>(m_content)) {
            m_content->setFocus();
        } else if (QWidget *control = SettingsRowControls::preferred(m_content)) {
            control->setFocus();
        }
        return true;
    }
    if (isUpOrDown(key)) {
        if (QWidget *target = siblingCard(key == Qt::Key_Up ? -1 : 1))
            target->setFocus();
        // Consumed at either end of the list as well; the focus then stays on this card.
        return true;
    }
    return false;
}

bool SettingsCardFilter::handleControlKey(QWidget *control, int key)
{
    if (key == Qt::Key_Backspace && isTextEditor(control))
        return false;
    if (key == Qt::Key_Backspace || key == Qt::Key_Escape) {
        scheduleUpdate();
        m_card->setFocus();
        return true;
    }
    if (isEnter(key)) {
        // QPushButton reacts to Enter by itself only when it is a default or auto-default button,
        // so the click is triggered here.
        if (auto *button = qobject_cast<QPushButton *>(control)) {
            button->click();
            return true;
        }
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // With the popup already open, Enter is left to it, so that it can choose the
            // highlighted entry.
            if (!comboPopupVisible(combo)) {
                combo->showPopup();
                return true;
            }
        }
        return false;
    }
    if (isUpOrDown(key)) {
        // Item views and open popups need Up and Down to move between their own entries.
        if (isInItemView(control) || comboPopupVisible(control))
            return false;
        // Moving from inside a control lands inside the neighbour's control, not on its card.
        // Where no neighbour exists, the focus falls back to this row's card.
        if (QWidget *target = siblingCard(key == Qt::Key_Up ? -1 : 1)) {
            target->setFocus();
            // The target's own filter moves the focus on into its control.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, QString(), false, 1);
            QCoreApplication::sendEvent(target, &enter);
        } else {
            m_card->setFocus();
        }
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (isInItemView(control))
            return false;
        const QList<QWidget *> controls = SettingsRowControls::of(m_content);
        if (controls.isEmpty())
            return false;
        const int count = controls.size();
        // The index wraps round: with three controls, Left on index 0 gives (0 + 3 - 1) % 3 = 2,
        // and Right on index 2 gives 0. A control missing from the list yields -1 and counts as
        // index 0.
        const int i = std::max(0, int(controls.indexOf(control)));
        const int target = key == Qt::Key_Left ? (i + count - 1) % count : (i + 1) % count;
        controls.at(target)->setFocus();
        return true;
    }
    return false;
}

bool SettingsCardFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_card)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // A watched widget can live in another window, as the contents of a combo box popup do; its
    // events are left alone.
    if (widget && widget->window() != m_card->window())
        return false;

    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        if (watched == m_card) {
            m_hovered = event->type() == QEvent::Enter;
            scheduleUpdate();
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        scheduleUpdate();
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }

    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == m_card)
        return handleCardKey(key);
    // The key is handled only while the focus really is inside the card, not on the card or
    // elsewhere.
    if (!widget || !isEditingNow())
        return false;
    return handleControlKey(widget, key);
}
