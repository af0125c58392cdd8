#pragma once

#include <QString>
#include <QWidget>

class LauncherModel;
class QLabel;
class QListWidget;
class QListWidgetItem;

// Which step the actions panel shows; shared with the home view and the
// main window, which read it to know whether the panel is open.
enum ItemActionsStep { ActionsNone = 0, ActionsList = 1, ActionsConfirmDelete = 2 };

// Deletes an item after an inline confirmation, or offers edit and delete.
class ActionsPanel : public QWidget
{
    Q_OBJECT

public:
    ActionsPanel(LauncherModel *model, QWidget *parent = nullptr);

    void openDeleteConfirm(const QString &section, const QString &itemId);
    void openItemMenu(const QString &section, const QString &itemId, bool focusRows);
    // Back to idle without a stepChanged signal.
    void reset();
    ItemActionsStep currentStep() const { return m_step; }

Q_SIGNALS:
    void closeRequested();
    void editItemRequested(const QString &itemId);
    void dataChanged();
    void stepChanged(ItemActionsStep step);

private:
    void setupUI();
    void setStep(ItemActionsStep step);
    void executeSelection(QListWidgetItem *item);

    LauncherModel *m_model = nullptr;
    ItemActionsStep m_step = ActionsNone;
    QString m_currentCategory;
    QString m_currentItemId;
    QLabel *m_actionsTitleLabel = nullptr;
    QListWidget *m_actionsListWidget = nullptr;
};
