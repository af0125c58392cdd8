#pragma once

#include <QString>
#include <QWidget>

class LauncherModel;

enum ItemActionsStep { ActionsNone = 0, ActionsList = 1, ActionsConfirmDelete = 2 };

// Minimal actions host until the actions panel lands: it keeps the step and
// offers the signals the home card listens to.
class ActionsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ActionsPanel(LauncherModel *model, QWidget *parent = nullptr);

    void openDeleteConfirm(const QString &section, const QString &itemId);
    void openItemMenu(const QString &section, const QString &itemId, bool focusRows);
    void reset();
    ItemActionsStep currentStep() const { return m_step; }

Q_SIGNALS:
    void closeRequested();
    void editItemRequested(const QString &itemId);
    void dataChanged();
    void stepChanged(ItemActionsStep step);

private:
    LauncherModel *m_model = nullptr;
    ItemActionsStep m_step = ActionsNone;
    QString m_currentCategory;
    QString m_currentItemId;
};
