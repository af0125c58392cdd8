#pragma once

#include <QMetaType>
#include <QString>
#include <QWidget>

class LauncherModel;
class QLabel;
class QListWidget;
class QListWidgetItem;

// What the actions panel shows; shared with the home view and the main
// window, which read it to know whether the panel is open.
enum ItemActionsStep { ActionsNone = 0, ActionsList = 1, ActionsConfirmDelete = 2 };
Q_DECLARE_METATYPE(ItemActionsStep)

// The item actions of the home view's card: a short list (edit, delete) and
// an inline confirmation that deletes the item. Everything else the user
// chooses goes out through the signals.
class ActionsPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ActionRole = Qt::UserRole;

    ActionsPanel(LauncherModel *model, QWidget *parent = nullptr);

    void openDeleteConfirm(const QString &section, const QString &itemId);
    // With focusRows the first row becomes current and the rows take the focus.
    void openItemMenu(const QString &section, const QString &itemId, bool focusRows);
    // Back to idle, without stepChanged.
    void reset();
    ItemActionsStep currentStep() const { return m_step; }

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void closeRequested();
    void editItemRequested(const QString &itemId);
    void dataChanged();
    void stepChanged(ItemActionsStep step);

private:
    void setupUI();
    void finalizeActionsList(bool selectFirst, bool focusRows);
    void buildDeleteConfirm();
    void executeSelection(QListWidgetItem *row);
    void addRow(
        const QString &textKey, const QString &action, const QString &descriptionKey, int iconKind);

    LauncherModel *m_model = nullptr;
    ItemActionsStep m_step = ActionsNone;
    QString m_currentCategory;
    QString m_currentItemId;
    QLabel *m_actionsTitleLabel = nullptr;
    QListWidget *m_actionsListWidget = nullptr;
};
