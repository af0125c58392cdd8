#include "views/actionspanel.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ActionsPanel::ActionsPanel(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setupUI();
}

void ActionsPanel::setupUI()
{
    auto *layout = new QVBoxLayout(this);
    m_actionsTitleLabel = new QLabel(this);
    m_actionsTitleLabel->hide();
    m_actionsListWidget = new QListWidget(this);
    layout->addWidget(m_actionsTitleLabel);
    layout->addWidget(m_actionsListWidget, 1);
    connect(
        m_actionsListWidget, &QListWidget::itemActivated, this, &ActionsPanel::executeSelection);
}

void ActionsPanel::openDeleteConfirm(const QString &section, const QString &itemId)
{
    m_currentCategory = section;
    m_currentItemId = itemId;
    m_actionsListWidget->clear();
    auto *yes = new QListWidgetItem(Tr::t(QStringLiteral("dialog.btn_yes")), m_actionsListWidget);
    yes->setData(Qt::UserRole, QStringLiteral("confirm_delete"));
    m_actionsTitleLabel->show();
    m_actionsListWidget->setCurrentRow(0);
    m_actionsListWidget->setFocus();
    setStep(ActionsConfirmDelete);
}

void ActionsPanel::openItemMenu(const QString &section, const QString &itemId, bool)
{
    m_currentCategory = section;
    m_currentItemId = itemId;
    m_actionsListWidget->clear();
    auto *edit
        = new QListWidgetItem(Tr::t(QStringLiteral("actions.edit_shortcut")), m_actionsListWidget);
    edit->setData(Qt::UserRole, QStringLiteral("edit"));
    auto *remove = new QListWidgetItem(
        Tr::t(QStringLiteral("actions.delete_shortcut")), m_actionsListWidget);
    remove->setData(Qt::UserRole, QStringLiteral("delete"));
    m_actionsTitleLabel->hide();
    m_actionsListWidget->setCurrentRow(0);
    m_actionsListWidget->setFocus();
    setStep(ActionsList);
}

void ActionsPanel::reset()
{
    m_step = ActionsNone;
    m_currentCategory.clear();
    m_currentItemId.clear();
    m_actionsListWidget->clear();
    m_actionsTitleLabel->clear();
    m_actionsTitleLabel->hide();
}

void ActionsPanel::setStep(ItemActionsStep step)
{
    m_step = step;
    Q_EMIT stepChanged(step);
}

void ActionsPanel::executeSelection(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString action = item->data(Qt::UserRole).toString();
    if (action == QLatin1String("edit")) {
        Q_EMIT editItemRequested(m_currentItemId);
    } else if (action == QLatin1String("delete")) {
        openDeleteConfirm(m_currentCategory, m_currentItemId);
    } else if (action == QLatin1String("confirm_delete")) {
        m_model->deleteItem(m_currentCategory, m_currentItemId);
        Q_EMIT dataChanged();
        Q_EMIT closeRequested();
    }
}
