/*
 * Activates a visible widget's window when a different one is active, then focuses the widget; a
 * null or hidden widget is ignored.
 */
#include "views/settings/focusreturn.h"

#include <QApplication>
#include <QWidget>

namespace FocusReturn {

void to(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return;
    QWidget *window = widget->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    widget->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace FocusReturn
