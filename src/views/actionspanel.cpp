/*
 * Runs a two-step menu for one launcher item: a list with edit and delete, then a confirmation
 * with a single row. Both steps refill the same list widget, and each row carries an action id
 * that executeSelection() checks together with the current step. Double clicks and the Enter keys
 * both lead there, the keys by way of the event filter. The section and item id stored on opening
 * say which item is meant until reset() clears them. Deleting goes straight to the model, while
 * editing and closing are left to the receivers of the signals.
 */
#include "views/actionspanel.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/cardlistdelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Stored in ActionRole and compared in executeSelection(), so the visible row text can be
// translated freely.
const QString EditAction = QStringLiteral("edit");
const QString DeleteAction = QStringLiteral("delete");
const QString ConfirmDeleteAction = QStringLiteral("confirm_delete");

} // namespace

ActionsPanel::ActionsPanel(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setupUI();
}

void ActionsPanel::setupUI()
{
    const ColorTokens c = Theme::colors();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->setSpacing(12);

    m_actionsTitleLabel = new QLabel(this);
    m_actionsTitleLabel->setObjectName(QStringLiteral("actionsTitleLabel"));
    // The question quotes an item name the user typed.
    m_actionsTitleLabel->setTextFormat(Qt::PlainText);
    m_actionsTitleLabel->setWordWrap(true);
    m_actionsTitleLabel->setAlignment(Qt::AlignCenter);
    m_actionsTitleLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2; letter-spacing: 0.2px; border: none;")
            .arg(c.onSurfaceVariant, FontTokens::SizeMd));
    m_actionsTitleLabel->hide();
    layout->addWidget(m_actionsTitleLabel, 0, Qt::AlignHCenter);

    m_actionsListWidget = new QListWidget(this);
    m_actionsListWidget->setObjectName(QStringLiteral("actionsListWidget"));
    m_actionsListWidget->setFocusPolicy(Qt::StrongFocus);
    m_actionsListWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_actionsListWidget->setSpacing(2);
    m_actionsListWidget->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The delegate keeps its own copy of these tokens, so a later palette change does not reach
    // the rows. It is parented to the list because setItemDelegate() does not take ownership.
    m_actionsListWidget->setItemDelegate(new CardListDelegate(c, QString(), m_actionsListWidget));
    // The list holds the focus while the panel is in use, so its keys have to be caught here
    // before the list handles them.
    m_actionsListWidget->installEventFilter(this);
    // The delegate paints the rows itself and ignores the item colours given here. The item
    // padding still counts in the height of rows without a description, which is left to the base
    // delegate.
    m_actionsListWidget->setStyleSheet(
        QStringLiteral(
            "QListWidget { background-color: transparent; border: none; outline: 0; padding: 0px; "
            "margin: 0px; }"
            "QListWidget::item { padding: 8px 16px; border-radius: %1px; font-size: 14px; "
            "border: 1px solid transparent; background: transparent; }"
            "QListWidget::item:hover { background-color: %2; }"
            "QListWidget::item:selected { background-color: %3; border: 1px solid %4; }"
            "QListWidget::item:focus { background-color: %3; border: 1px solid %4; }")
            .arg(QString::number(16), c.surfaceVariant, c.surfaceContainerHighest, c.outline));
    connect(m_actionsListWidget, &QListWidget::itemDoubleClicked, this,
        &ActionsPanel::executeSelection);
    layout->addWidget(m_actionsListWidget);
}

void ActionsPanel::addRow(
    const QString &textKey, const QString &action, const QString &descriptionKey, int iconKind)
{
    // Passing the list to the constructor appends the row, so rows appear in the order of the
    // calls.
    auto *row = new QListWidgetItem(Tr::t(textKey), m_actionsListWidget);
    row->setData(ActionRole, action);
    if (!descriptionKey.isEmpty())
        row->setData(CardListDelegate::DescriptionRole, Tr::t(descriptionKey));
    // A role left unset reads back as 0, which equals IconNone, so there is no need to store it.
    if (iconKind != CardListDelegate::IconNone)
        row->setData(CardListDelegate::IconKindRole, iconKind);
}

// Escape in the confirmation passes the panel's own members in by reference, so they must not be
// cleared before these assignments. The step is stored before the signal goes out, so a receiver
// that calls currentStep() already sees the new one.
void ActionsPanel::openItemMenu(const QString &section, const QString &itemId, bool focusRows)
{
    m_currentCategory = section;
    m_currentItemId = itemId;
    m_step = ActionsList;
    Q_EMIT stepChanged(ActionsList);

    m_actionsTitleLabel->hide();
    m_actionsListWidget->clear();
    addRow(QStringLiteral("actions.edit_shortcut"), EditAction,
        QStringLiteral("actions.edit_shortcut_desc"), CardListDelegate::IconEdit);
    addRow(QStringLiteral("actions.delete_shortcut"), DeleteAction,
        QStringLiteral("actions.delete_shortcut_desc"), CardListDelegate::IconDelete);
    finalizeActionsList(focusRows, focusRows);
}

// May be called without the menu having been open. Escape then still leads to the menu, because
// the event filter looks only at the step.
void ActionsPanel::openDeleteConfirm(const QString &section, const QString &itemId)
{
    m_currentCategory = section;
    m_currentItemId = itemId;
    buildDeleteConfirm();
}

void ActionsPanel::buildDeleteConfirm()
{
    m_step = ActionsConfirmDelete;
    Q_EMIT stepChanged(ActionsConfirmDelete);

    // This word stays in the question when there is no model, the section is unknown or no item
    // has the id.
    QString name = QStringLiteral("Shortcut");
    if (m_model && m_model->data().sectionElements.contains(m_currentCategory)) {
        for (const LauncherElement &el : m_model->getItems(m_currentCategory)) {
            if (el.id == m_currentItemId) {
                name = el.name;
                break;
            }
        }
    }
    m_actionsTitleLabel->setText(Tr::t(QStringLiteral("actions.del_shortcut_title")).arg(name));
    m_actionsTitleLabel->show();

    m_actionsListWidget->clear();
    addRow(QStringLiteral("dialog.btn_yes"), ConfirmDeleteAction, QString(),
        CardListDelegate::IconNone);
    // The delegate prefers a row's own foreground to its palette, even when the row is selected,
    // so the confirmation stays in the error colour. Row 0 exists because addRow() has just
    // appended it.
    m_actionsListWidget->item(0)->setForeground(QColor(Theme::colors().errorColor));
    finalizeActionsList(true, true);
}

// A row becomes current only if both flags are set; otherwise -1 clears the current row and Enter
// has nothing to run.
void ActionsPanel::finalizeActionsList(bool selectFirst, bool focusRows)
{
    if (m_actionsListWidget->count() > 0)
        m_actionsListWidget->setCurrentRow(selectFirst && focusRows ? 0 : -1);
    if (focusRows)
        m_actionsListWidget->setFocus();
}

// Sends no signal, so a caller that tracks the step has to update its own state.
void ActionsPanel::reset()
{
    m_step = ActionsNone;
    m_currentCategory.clear();
    m_currentItemId.clear();
    m_actionsListWidget->clear();
    m_actionsTitleLabel->clear();
    m_actionsTitleLabel->hide();
}

void ActionsPanel::executeSelection(QListWidgetItem *row)
{
    if (!row || !row->flags().testFlag(Qt::ItemIsEnabled))
        return;
    // Every branch below can clear the rows, and deleting reaches receivers
    // that reset the panel: nothing may be read from the row or the members
    // after it starts.
    const QString action = row->data(ActionRole).toString();
    const QString section = m_currentCategory;
    const QString itemId = m_currentItemId;
    const ItemActionsStep step = m_step;

    // The step is checked along with the action, so an id counts only in the step that offers it.
    if (step == ActionsList && action == EditAction) {
        Q_EMIT editItemRequested(itemId);
    } else if (step == ActionsList && action == DeleteAction) {
        openDeleteConfirm(section, itemId);
    } else if (step == ActionsConfirmDelete && action == ConfirmDeleteAction) {
        // The item is removed before dataChanged goes out, so receivers that reload find the model
        // already without it.
        if (m_model)
            m_model->deleteItem(section, itemId);
        Q_EMIT dataChanged();
        Q_EMIT closeRequested();
    }
}

bool ActionsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_actionsListWidget || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);

    const auto *key = static_cast<QKeyEvent *>(event);
    const int row = m_actionsListWidget->currentRow();
    switch (key->key()) {
    case Qt::Key_Escape:
        // Escape goes back one step, while Backspace and Left close the panel from either step.
        if (m_step == ActionsConfirmDelete)
            openItemMenu(m_currentCategory, m_currentItemId, true);
        else
            Q_EMIT closeRequested();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        Q_EMIT closeRequested();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QListWidgetItem *current = m_actionsListWidget->currentItem())
            executeSelection(current);
        return true;
    case Qt::Key_Up:
        // Swallowing Up on the first row and Down on the last keeps these keys from travelling on
        // to the parent widget. With no current row the index is -1: Up is swallowed, but Down
        // passes in a filled list, which can then move to a row.
        return row <= 0;
    case Qt::Key_Down:
        return row == m_actionsListWidget->count() - 1;
    default:
        return false;
    }
}
