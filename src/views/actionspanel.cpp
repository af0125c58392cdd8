#include "views/actionspanel.h"

ActionsPanel::ActionsPanel(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
}

void ActionsPanel::openDeleteConfirm(const QString &section, const QString &itemId)
{
    m_currentCategory = section;
    m_currentItemId = itemId;
    m_step = ActionsConfirmDelete;
    Q_EMIT stepChanged(m_step);
}

void ActionsPanel::openItemMenu(const QString &section, const QString &itemId, bool)
{
    m_currentCategory = section;
    m_currentItemId = itemId;
    m_step = ActionsList;
    Q_EMIT stepChanged(m_step);
}

void ActionsPanel::reset()
{
    m_step = ActionsNone;
    m_currentCategory.clear();
    m_currentItemId.clear();
}
