/*
 * A frameless, translucent tool window that is shown and hidden on request and signals each time
 * it is shown.
 */
#include "spotlightwindow.h"

SpotlightWindow::SpotlightWindow(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
}

SpotlightWindow::~SpotlightWindow() = default;

GlobalHotkeyController *SpotlightWindow::hotkeyController() const
{
    return m_hotkeyController;
}

void SpotlightWindow::hideForOtherWindow()
{
    if (!isHidden())
        hide();
}

void SpotlightWindow::toggleVisibility()
{
    if (isVisible())
        hide();
    else
        show();
}

void SpotlightWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sent after the base class has handled the event, whichever caller showed the window.
    Q_EMIT becameVisible();
}
