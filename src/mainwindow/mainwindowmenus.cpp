// The popup menus of the home page and the dialogs that change sections and
// templates. Every change goes through the model, whose signals refresh the
// home view; the menus only choose the operation and where the focus goes.
#include "mainwindow/mainwindow.h"

#include "i18n/localization.h"
#include "mainwindow/dimbackdrop.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/homeview.h"
#include "views/settingsview.h"
#include "widgets/actionsmenu.h"
#include "widgets/addeditcategorydialog.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/glyphbutton.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QMenu>

#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <optional>

namespace {

constexpr uint AddShortcutGlyph = 0xE145;
constexpr uint AddSectionGlyph = 0xE2CC;
constexpr uint EditGlyph = 0xF097;
constexpr uint DuplicateGlyph = 0xE14D;
constexpr uint MoveGlyph = 0xE9A1;
constexpr uint DeleteGlyph = 0xE92E;
constexpr uint ReorderItemsGlyph = 0xE8FE;
constexpr uint ReorderSectionsGlyph = 0xE8D4;
constexpr uint SaveTemplateGlyph = 0xE598;
constexpr uint FromTemplateGlyph = 0xE866;
constexpr uint ManageTemplatesGlyph = 0xE98B;
// The name and icon of the section that replaces the last one deleted.
const char *const FallbackSectionName = "Default";
constexpr uint FallbackSectionIcon = 0xE2C7;
// Long enough for the page swap's fade to end before the category opens.
constexpr int ManageTemplatesDelayMs = 300;

// Menus open at a screen position, so the middle of the anchor is mapped to global coordinates;
// the menu's corner lands there.
QPoint centreOf(QWidget *anchor)
{
    return anchor->mapToGlobal(anchor->rect().center());
}

QString validationTitle()
{
    return QStringLiteral("Validation");
}

} // namespace

void MainWindow::styleActionsMenu(QMenu &menu, const ColorTokens &c)
{
    ActionsMenu::style(menu, c);
}

QAction *MainWindow::addActionsMenuRow(
    QMenu &menu, uint glyph, const QString &text, const ColorTokens &c)
{
    return ActionsMenu::addRow(menu, glyph, text, c, false, {});
}

QAction *MainWindow::addCancelAction(QMenu &menu, const ColorTokens &c)
{
    return ActionsMenu::addCancel(menu, c, false);
}

// Callers pass a QPointer recorded before the menu opened; if that widget was deleted meanwhile it
// arrives as null and the focus is left alone.
void MainWindow::restoreFocusAfterMenuCancel(QWidget *widget)
{
    if (widget)
        widget->setFocus();
}

// Runs on every setupUI() through connectHomeView(), since each new view needs its own
// connections.
void MainWindow::connectHomeViewMenus()
{
    connect(m_homeView, &HomeView::addActionsMenuRequested, this, &MainWindow::showAddActionsMenu);
    connect(m_homeView, &HomeView::templateActionsMenuRequested, this,
        &MainWindow::showTemplateActionsMenu);
    connect(m_homeView, &HomeView::categoryActionsMenuRequested, this,
        &MainWindow::showCategoryActionsMenuFor);
    connect(m_homeView, &HomeView::currentItemActionsMenuRequested, this,
        &MainWindow::showContextMenuForCurrentItem);
}

QWidget *MainWindow::selectedSectionPill() const
{
    // No pill means the current section is not on screen (the tour hides
    // it): a menu for it would act on something the user cannot see.
    return m_homeView ? m_homeView->selectedCatBtn() : nullptr;
}

// The pattern of the menus here: record the focus, run the menu in its own event loop, compare the
// returned action with the rows, and give the focus back unless another screen takes over.
void MainWindow::showAddActionsMenu()
{
    if (!m_homeView || !m_homeView->m_homeAddBtn)
        return;
    QWidget *anchor = m_homeView->m_homeAddBtn;
    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    styleActionsMenu(menu, c);
    QAction *addShortcut = addActionsMenuRow(
        menu, AddShortcutGlyph, Tr::t(QStringLiteral("actions.add_shortcut")), c);
    QAction *addSection
        = addActionsMenuRow(menu, AddSectionGlyph, Tr::t(QStringLiteral("actions.add_section")), c);
    addCancelAction(menu, c);
    // Read before exec(), as the open menu takes the focus. The QPointer turns null if a refresh
    // deletes the widget while the menu is open.
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();

    QAction *chosen = menu.exec(centreOf(anchor));
    if (chosen == addShortcut) {
        // An empty id asks for a new item; the existing ones are opened by their id.
        openItemEditor(QString());
    } else if (chosen == addSection) {
        if (addSectionViaDialog(this) && m_homeView)
            m_homeView->refreshCategories(-1, false);
        restoreFocusAfterMenuCancel(focusBefore);
    } else {
        restoreFocusAfterMenuCancel(focusBefore);
    }
}

void MainWindow::showItemActionsMenu(QListWidgetItem *item, const QPoint &globalAnchor)
{
    if (!item || !m_homeView || m_homeView->isReorderMode())
        return;
    // Makes the row current first, so the selection and preview match the item the menu acts on.
    m_homeView->m_listWidget->setCurrentItem(item);
    // Read everything now: a refresh inside the menu's event loop (a show by
    // the hotkey, a model signal) deletes the row.
    const QString itemId = item->data(Qt::UserRole + 2).toString();
    item = nullptr;
    QString section;
    int index = -1;
    // An id the model cannot find leaves the section empty; the rows for duplicating and moving,
    // which need it, are then left out.
    if (!m_model->locateElementById(itemId, section, index))
        section.clear();
    const bool known = !section.isEmpty();

    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    styleActionsMenu(menu, c);
    QAction *edit
        = addActionsMenuRow(menu, EditGlyph, Tr::t(QStringLiteral("actions.edit_shortcut")), c);
    QAction *duplicate = known ? addActionsMenuRow(menu, DuplicateGlyph,
                             Tr::t(QStringLiteral("actions.duplicate_shortcut")), c)
                               : nullptr;
    // Moving needs a second section: with one, the pointer stays null and the row is absent.
    QAction *move = known && m_model->data().categories.size() >= 2
        ? addActionsMenuRow(menu, MoveGlyph, Tr::t(QStringLiteral("actions.move_item")), c)
        : nullptr;
    QAction *remove
        = addActionsMenuRow(menu, DeleteGlyph, Tr::t(QStringLiteral("actions.delete_shortcut")), c);
    addCancelAction(menu, c);
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();

    QAction *chosen = menu.exec(globalAnchor);
    // The null test has to come first: a dismissed menu returns null, which would equal duplicate
    // or move when those rows were left out.
    if (!chosen) {
        restoreFocusAfterMenuCancel(focusBefore);
    } else if (chosen == edit) {
        openItemEditor(itemId);
    } else if (chosen == duplicate) {
        QString newId;
        // The model hands back the copy's id, by which the copy is selected, since item pointers
        // from before the change may no longer be usable.
        if (m_model->duplicateItem(section, itemId, &newId)) {
            m_homeView->selectItemById(newId);
            if (m_homeView && m_homeView->m_listWidget->count() > 0)
                m_homeView->m_listWidget->setFocus();
        } else {
            restoreFocusAfterMenuCancel(focusBefore);
        }
    } else if (chosen == move) {
        // The focus from before the first menu is passed on, so cancelling the second menu returns
        // to the same widget.
        showMoveToSectionMenu(itemId, section, globalAnchor, focusBefore);
    } else if (chosen == remove) {
        openItemDeleteConfirm(itemId);
    } else {
        restoreFocusAfterMenuCancel(focusBefore);
    }
}

void MainWindow::showMoveToSectionMenu(const QString &itemId, const QString &fromCat,
    const QPoint &globalAnchor, QPointer<QWidget> focusBefore)
{
    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    styleActionsMenu(menu, c);
    // Maps each row to its section name, so the choice does not depend on the text the menu shows.
    QHash<QAction *, QString> targets;
    for (const QString &name : m_model->data().categories) {
        if (name == fromCat)
            continue;
        targets.insert(addActionsMenuRow(menu, m_model->getCategoryIcon(name), name, c), name);
    }
    // Happens when no section but the source is left; a menu holding Cancel alone is not shown.
    if (targets.isEmpty()) {
        restoreFocusAfterMenuCancel(focusBefore);
        return;
    }
    addCancelAction(menu, c);

    QAction *chosen = menu.exec(globalAnchor);
    // Cancel and a dismissed menu, which gives null, are both missing from the map and end here.
    if (!targets.contains(chosen)) {
        restoreFocusAfterMenuCancel(focusBefore);
        return;
    }
    if (!m_model->moveItemToCategory(fromCat, itemId, targets.value(chosen)) || !m_homeView)
        return;
    // Counted after the move: if the shown section lost its last item, the grid has nothing to
    // focus and the category strip takes over.
    if (m_homeView->m_listWidget->count() > 0)
        m_homeView->m_listWidget->setFocus();
    else if (m_homeView->m_catScroll)
        m_homeView->m_catScroll->setFocus();
}

void MainWindow::showContextMenu(const QPoint &point)
{
    if (!m_homeView || !m_homeView->m_listWidget)
        return;
    QListWidget *grid = m_homeView->m_listWidget;
    // The point is in viewport coordinates, as both itemAt() and the mapping expect; a click
    // between items finds none and opens no menu.
    if (QListWidgetItem *item = grid->itemAt(point))
        showItemActionsMenu(item, grid->viewport()->mapToGlobal(point));
}

void MainWindow::showContextMenuForCurrentItem()
{
    if (!m_homeView || !m_homeView->m_listWidget)
        return;
    QListWidget *grid = m_homeView->m_listWidget;
    // Without a click position, the middle of the current item serves as the anchor.
    if (QListWidgetItem *item = grid->currentItem())
        showItemActionsMenu(
            item, grid->viewport()->mapToGlobal(grid->visualItemRect(item).center()));
}

void MainWindow::showCategoryActionsMenu()
{
    QWidget *anchor = selectedSectionPill();
    if (!anchor)
        return;
    // Kept before the menu opens, so editing and deleting act on the section it was opened for
    // even if the current one changes meanwhile.
    const QString section = m_model->currentCategory();
    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    styleActionsMenu(menu, c);
    QAction *addShortcut = addActionsMenuRow(
        menu, AddShortcutGlyph, Tr::t(QStringLiteral("actions.add_shortcut")), c);
    QAction *reorderItems = addActionsMenuRow(
        menu, ReorderItemsGlyph, Tr::t(QStringLiteral("actions.reorder_items")), c);
    menu.addSeparator();
    QAction *edit
        = addActionsMenuRow(menu, EditGlyph, Tr::t(QStringLiteral("actions.edit_section")), c);
    QAction *remove
        = addActionsMenuRow(menu, DeleteGlyph, Tr::t(QStringLiteral("actions.delete_section")), c);
    QAction *reorderSections = addActionsMenuRow(
        menu, ReorderSectionsGlyph, Tr::t(QStringLiteral("actions.reorder_sections")), c);
    addCancelAction(menu, c);
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();

    QAction *chosen = menu.exec(centreOf(anchor));
    if (chosen == addShortcut) {
        openItemEditor(QString());
    } else if (chosen == reorderItems) {
        m_homeView->enterReorderMode();
    } else if (chosen == edit) {
        if (editSectionViaDialog(this, section) && m_homeView)
            m_homeView->refreshUI(-1, false);
        restoreFocusAfterMenuCancel(focusBefore);
    } else if (chosen == remove) {
        if (deleteSectionWithConfirm(this, section) && m_homeView)
            m_homeView->refreshUI(-1, false);
        restoreFocusAfterMenuCancel(focusBefore);
    } else if (chosen == reorderSections) {
        m_homeView->enterSectionReorderMode();
    } else {
        restoreFocusAfterMenuCancel(focusBefore);
    }
}

void MainWindow::showCategoryActionsMenuFor(const QString &section)
{
    if (section.isEmpty() || !m_homeView || m_homeView->isReorderMode())
        return;
    // No switch is needed, so the menu opens at once instead of a pass later.
    if (section == m_model->currentCategory()) {
        showCategoryActionsMenu();
        return;
    }
    // The menu reads the current category, so the switch has to come before it. With the view as
    // context object, a rebuild in between drops the pending menu.
    m_model->setCurrentCategory(section);
    m_homeView->refreshCategories(-1, false);
    // One pass later, so that the menu sits on the newly lit pill.
    QTimer::singleShot(0, m_homeView, [this] { showCategoryActionsMenu(); });
}

void MainWindow::showTemplateActionsMenu()
{
    if (!m_homeView || !m_homeView->m_homeTemplateBtn)
        return;
    QWidget *anchor = m_homeView->m_homeTemplateBtn;
    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    styleActionsMenu(menu, c);
    const QString section = m_model->currentCategory();
    // Needs a current section; the row below needs at least one template. A row left out keeps a
    // null pointer, which is why the comparisons after exec() test chosen as well.
    QAction *saveAs = !section.isEmpty()
        ? addActionsMenuRow(menu, SaveTemplateGlyph, Tr::t(QStringLiteral("template.save_as")), c)
        : nullptr;
    QAction *fromTemplate = !m_model->templates().isEmpty()
        ? addActionsMenuRow(
            menu, FromTemplateGlyph, Tr::t(QStringLiteral("template.from_template")), c)
        : nullptr;
    if (saveAs || fromTemplate)
        menu.addSeparator();
    QAction *manage = addActionsMenuRow(
        menu, ManageTemplatesGlyph, Tr::t(QStringLiteral("template.manage")), c);
    addCancelAction(menu, c);
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();

    QAction *chosen = menu.exec(centreOf(anchor));
    if (chosen && chosen == saveAs) {
        saveSectionAsTemplate(this, section);
        restoreFocusAfterMenuCancel(focusBefore);
    } else if (chosen && chosen == fromTemplate) {
        // A second menu opens on the same button, looked up again because the first one ran an
        // event loop.
        const QString name = pickTemplateName(m_homeView ? m_homeView->m_homeTemplateBtn : nullptr);
        if (!name.isEmpty())
            createSectionFromTemplateViaDialog(this, name);
        restoreFocusAfterMenuCancel(focusBefore);
    } else if (chosen == manage) {
        // From the home page the settings page fades in first: 110 ms out and 170 ms in make 280,
        // inside the 300 ms delay. If settings are already open, the delay is 0.
        const bool onHome = m_mainStack && m_mainStack->currentIndex() == 0;
        if (onHome)
            goToPage(1);
        QTimer::singleShot(onHome ? ManageTemplatesDelayMs : 0, this, [this] {
            // The page is found by its translated title, so the key has to match the title used
            // there, and the text is looked up when the timer fires.
            if (m_settingsView)
                m_settingsView->openCategoryByTitle(Tr::t(QStringLiteral("settings.cat_template")));
        });
    } else {
        restoreFocusAfterMenuCancel(focusBefore);
    }
}

QString MainWindow::pickTemplateName(QWidget *anchorWidget)
{
    if (!anchorWidget || m_model->templates().isEmpty())
        return QString();
    const AutoQuitBlocker blocker;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    styleActionsMenu(menu, c);
    QHash<QAction *, QString> names;
    for (const SectionTemplate &tpl : m_model->templates())
        names.insert(addActionsMenuRow(menu, tpl.icon, tpl.name, c), tpl.name);
    addCancelAction(menu, c);
    // Cancel or a dismissed menu is not in the map, so value() gives an empty string, which the
    // caller takes as no choice.
    return names.value(menu.exec(centreOf(anchorWidget)));
}

bool MainWindow::addSectionViaDialog(QWidget *parent)
{
    const AutoQuitBlocker blocker;
    // Locals end in reverse order: the tour card goes before the dialog it points to, and the
    // backdrop after both, once any warning box has closed.
    const DimBackdrop backdrop(m_homeView);
    AddEditCategoryDialog dialog(
        parent, Tr::t(QStringLiteral("dialog.add_section_title")), QString(), FallbackSectionIcon);
    // Filled in only during the tour; otherwise no card is built.
    std::optional<TourCompanion> companion;
    if (tourActive())
        companion.emplace(this, &dialog, QStringLiteral("tour.section_dialog_title"),
            QStringLiteral("tour.section_dialog_desc"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The model refuses the name by returning false; the box appears then and the caller learns
    // that nothing was added.
    if (m_model->addCategory(dialog.getName(), dialog.getIcon()))
        return true;
    CustomMessageBox::warning(
        parent, validationTitle(), Tr::t(QStringLiteral("dialog.err_section_exists")));
    return false;
}

bool MainWindow::editSectionViaDialog(QWidget *parent, const QString &oldName)
{
    if (oldName.isEmpty())
        return false;
    const AutoQuitBlocker blocker;
    const DimBackdrop backdrop(m_homeView);
    const uint oldIcon = m_model->getCategoryIcon(oldName);
    AddEditCategoryDialog dialog(
        parent, Tr::t(QStringLiteral("dialog.edit_section_title")), oldName, oldIcon);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString newName = dialog.getName();
    const uint newIcon = dialog.getIcon();
    // Accepting without a change counts as no edit: the model is not called, so the unchanged name
    // cannot be refused as already existing.
    if (newName == oldName && newIcon == oldIcon)
        return false;
    if (m_model->editCategory(oldName, newName, newIcon))
        return true;
    CustomMessageBox::warning(
        parent, validationTitle(), Tr::t(QStringLiteral("dialog.err_section_exists")));
    return false;
}

bool MainWindow::deleteSectionWithConfirm(QWidget *parent, const QString &cat)
{
    if (cat.isEmpty())
        return false;
    const AutoQuitBlocker blocker;
    const DimBackdrop backdrop(m_homeView);
    const int answer = CustomMessageBox::customQuestion(parent,
        Tr::t(QStringLiteral("settings.del_section_title")),
        Tr::t(QStringLiteral("settings.del_section_msg")).arg(cat),
        {Tr::t(QStringLiteral("dialog.btn_delete")), Tr::t(QStringLiteral("dialog.btn_cancel"))}, 1,
        {0});
    // The answer is the index of the button: 0 is Delete, and other values leave the section as it
    // is.
    if (answer != 0)
        return false;
    m_model->deleteCategory(cat);
    // At least one section remains: after the only one, "Work", is deleted, the list is empty and
    // "Default" is added, so "Default" itself comes back too if it was the last.
    if (m_model->data().categories.isEmpty())
        m_model->addCategory(QString::fromLatin1(FallbackSectionName), FallbackSectionIcon);
    return true;
}

bool MainWindow::saveSectionAsTemplate(QWidget *parent, const QString &cat)
{
    if (cat.isEmpty())
        return false;
    const AutoQuitBlocker blocker;
    const DimBackdrop backdrop(m_homeView);
    // Checked before the dialog, so nobody types a name for a template that would hold no items.
    if (m_model->getItems(cat).isEmpty()) {
        CustomMessageBox::warning(parent, Tr::t(QStringLiteral("template.save_as")),
            Tr::t(QStringLiteral("template.err_empty_section")));
        return false;
    }
    AddEditCategoryDialog dialog(parent, Tr::t(QStringLiteral("template.save_dialog_title")), cat,
        m_model->getCategoryIcon(cat), QStringLiteral("template.lbl_name"),
        QStringLiteral("template.name_placeholder"), QStringLiteral("template.err_name_empty"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SectionTemplate tpl;
    tpl.name = dialog.getName();
    tpl.icon = dialog.getIcon();
    // templateIndexOf() gives a negative value for an unused name. A name in use is overwritten
    // only after button 0, Save; another answer stops before the items are read.
    if (m_model->templateIndexOf(tpl.name) >= 0) {
        const int answer = CustomMessageBox::customQuestion(parent,
            Tr::t(QStringLiteral("template.confirm_overwrite_title")),
            Tr::t(QStringLiteral("template.confirm_overwrite_msg")).arg(tpl.name),
            {Tr::t(QStringLiteral("dialog.btn_save")), Tr::t(QStringLiteral("dialog.btn_cancel"))},
            0, {});
        if (answer != 0)
            return false;
    }
    // Read after the dialogs: the section may have changed while they ran.
    tpl.items = m_model->getItems(cat);
    // The ids belong to the items in the section; the template keeps copies without them, so that
    // one id does not stand for two things.
    for (LauncherElement &item : tpl.items)
        item.id.clear();
    m_model->saveTemplate(tpl);
    return true;
}

bool MainWindow::createSectionFromTemplateViaDialog(QWidget *parent, const QString &templateName)
{
    const int index = m_model->templateIndexOf(templateName);
    if (index < 0)
        return false;
    // A copy, because the dialog runs an event loop in which the template list may change and a
    // reference could dangle.
    const SectionTemplate tpl = m_model->templates().at(index);
    const AutoQuitBlocker blocker;
    const DimBackdrop backdrop(m_homeView);
    AddEditCategoryDialog dialog(parent, Tr::t(QStringLiteral("template.use_dialog_title")),
        m_model->suggestSectionName(tpl.name), tpl.icon);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (m_model->createCategoryFromTemplate(tpl.name, dialog.getName(), dialog.getIcon()))
        return true;
    CustomMessageBox::warning(
        parent, validationTitle(), Tr::t(QStringLiteral("dialog.err_section_exists")));
    return false;
}

// A change the data file did not take must not look accepted. The box waits
// for the next pass, so the change that failed finishes before it blocks.
void MainWindow::warnSaveFailed(const QString &path)
{
    // The path is captured by value, as the reference may be gone by then; with the window as
    // context, the box is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, path] {
        const AutoQuitBlocker blocker;
        CustomMessageBox::warning(this, Tr::t(QStringLiteral("data.save_failed_title")),
            Tr::t(QStringLiteral("data.save_failed")).arg(path));
    });
}
