/*
 * Closes a menu on Backspace and swallows the key. The menu owns the filter, but the creator must
 * still install it with installEventFilter().
 */
#include "widgets/backkeyfilter.h"

#include <QKeyEvent>
#include <QMenu>

namespace ActionsMenu {

BackKeyFilter::BackKeyFilter(QMenu *menu)
    : QObject(menu)
    , m_menu(menu)
{
}

bool BackKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        m_menu->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ActionsMenu
