/*
 * Filters the events of one menu so that chosen rows and outside widgets react to clicks without
 * the menu handling them. Mouse events are tested against the registered areas first, then against
 * the watched rows; keys apply to the active row. A match is consumed, and anything else goes on
 * to the menu as usual. The menu is also the filter's parent, so the filter is destroyed with it.
 */
#include "widgets/togglefilter.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

namespace ActionsMenu {

ToggleFilter::ToggleFilter(QMenu *menu, Handler onToggle)
    : QObject(menu)
    , m_menu(menu)
    , m_onToggle(std::move(onToggle))
{
    if (m_menu)
        m_menu->installEventFilter(this);
}

void ToggleFilter::watch(QAction *a)
{
    if (a)
        m_watched.append(a);
}

void ToggleFilter::watchArea(QWidget *w, std::function<void()> onClick)
{
    // The area holds a QPointer, so a widget destroyed later turns null and is skipped during hit
    // testing.
    if (w)
        m_areas.append({w, std::move(onClick)});
}

void ToggleFilter::fire(QAction *a)
{
    if (m_onToggle)
        m_onToggle(a);
    if (!m_menu)
        return;
    // One toggle may change how other rows look, so each row drawn by a default widget is updated,
    // not just the one passed in.
    const QList<QAction *> actions = m_menu->actions();
    for (QAction *action : actions) {
        auto *widgetAction = qobject_cast<QWidgetAction *>(action);
        if (widgetAction && widgetAction->defaultWidget())
            widgetAction->defaultWidget()->update();
    }
}

bool ToggleFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        const QPoint global = me->globalPosition().toPoint();
        for (const Area &area : std::as_const(m_areas)) {
            // An open popup menu receives clicks made outside it too. The global position is
            // compared with the widget's geometry, which is in screen coordinates only for a
            // top-level window.
            if (area.w && area.w->isVisible() && area.w->geometry().contains(global)) {
                // Copied: the function may close the menu and destroy this filter.
                const std::function<void()> fn = area.fn;
                if (release && fn)
                    fn();
                // The press is swallowed as well as the release; passed on, a press outside the
                // menu would close it before the release arrived.
                return true;
            }
        }
        QAction *action = m_menu->actionAt(me->position().toPoint());
        if (action && m_watched.contains(action)) {
            // Acts on release alone, so that a press and release pair toggles once; presses and
            // double clicks are consumed without effect.
            if (release)
                fire(action);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            break;
        QAction *active = m_menu->activeAction();
        if (active && m_watched.contains(active)) {
            fire(active);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ActionsMenu
