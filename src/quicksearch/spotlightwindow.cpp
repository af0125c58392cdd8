#include "quicksearch/spotlightwindow.h"

#include "core/globalhotkeycontroller.h"
#include "core/hotkeymanager.h"

SpotlightWindow::SpotlightWindow(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);

    m_hotkeyController
        = new GlobalHotkeyController(winId(), 2, &HotkeyManager::spotlightSlot, this);
    // The quick-search window falls back to its default silently.
    HotkeyManager::loadSettings(HotkeyManager::spotlightSlot, winId());
    m_hotkeyController->applyHotkey(HotkeyManager::spotlightSlot.combo);
    connect(m_hotkeyController, &GlobalHotkeyController::hotkeyTriggered, this,
            &SpotlightWindow::toggleVisibility);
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
    Q_EMIT becameVisible();
}
