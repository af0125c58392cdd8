// Page switching, the rebuild, key routing, the item editor and the actions
// panel of the main window.
#include "mainwindow/mainwindow.h"

#include "core/launchdispatcher.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "views/homeview.h"
#include "views/itemeditorpanel.h"
#include "views/settingsview.h"
#include "views/touroverlay.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include <memory>

void MainWindow::goToPage(int index)
{
    if (!m_mainStack || index < 0 || index >= m_mainStack->count()
        || index == m_mainStack->currentIndex())
        return;
    // What the other page does (an import, a reset) must not meet a pending order.
    if (m_homeView && m_homeView->isReorderMode())
        m_homeView->exitReorderMode(false);
    // The change may run only after the fade-out, so m_mainStack is read and tested again at that
    // time.
    runBlindSwap([this, index] {
        if (m_mainStack)
            m_mainStack->setCurrentIndex(index);
    });
}

// Applies a change while the window is fully transparent, so the user never sees the half-built
// state. Depending on the window's state the change runs before this returns or about 110 ms
// later, so callers must cope with both.
void MainWindow::runBlindSwap(const std::function<void()> &change)
{
    if (!change)
        return;
    // There is nothing to fade in a hidden window, and a closing one has its own fade, so the
    // change is applied on the spot.
    if (!isVisible() || m_isClosing || m_rebuildInProgress) {
        change();
        return;
    }
    // Must come before the flag is set below: stopping a running group calls its Stopped handler,
    // which clears m_pageTransitioning, restores full opacity and posts the earlier change if that
    // has not run yet.
    if (m_pageAnim)
        m_pageAnim->stop();

    m_pageTransitioning = true;
    auto *group = new QSequentialAnimationGroup(this);
    auto *fadeOut = new QPropertyAnimation(this, "windowOpacity", group);
    fadeOut->setDuration(PageFadeOutMs);
    fadeOut->setStartValue(windowOpacity());
    fadeOut->setEndValue(0.0);
    fadeOut->setEasingCurve(QEasingCurve::InQuad);
    auto *fadeIn = new QPropertyAnimation(this, "windowOpacity", group);
    fadeIn->setDuration(PageFadeInMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->setEasingCurve(QEasingCurve::OutQuad);
    group->addAnimation(fadeOut);
    group->addAnimation(fadeIn);

    // Both handlers below copy this pointer and so share one flag, which outlives this function.
    const auto ran = std::make_shared<bool>(false);
    connect(fadeOut, &QAbstractAnimation::finished, this, [this, ran, change] {
        m_pageTransitioning = false;
        if (*ran)
            return;
        *ran = true;
        // The flag is already set here, so a change that itself stops this group is not posted a
        // second time by the Stopped handler.
        change();
    });
    // An early stop emits no finished, so the change is settled here: it runs
    // exactly once, whichever way the group ends.
    connect(group, &QAbstractAnimation::stateChanged, this,
        [this, ran, change](QAbstractAnimation::State state) {
            if (state != QAbstractAnimation::Stopped)
                return;
            m_pageTransitioning = false;
            if (!*ran) {
                *ran = true;
                // Posted instead of called, because stop() may come from a newer runBlindSwap()
                // that is still setting up. The older change then runs on the next event loop
                // turn, ahead of the newer one, which waits for its fade-out.
                QTimer::singleShot(0, this, change);
            }
            // A closing window keeps its present opacity; resetting it would make the window flash
            // up again while it fades away.
            if (!m_isClosing)
                setWindowOpacity(1.0);
        });
    m_pageAnim = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::rebuildUIPreservingFocus()
{
    if (m_rebuildInProgress) {
        QTimer::singleShot(0, this, &MainWindow::rebuildUIPreservingFocus);
        return;
    }
    // If the running tour had forced the dark theme, this may restore the earlier mode and post
    // one more rebuild after this one.
    endTour();

    // Right after a modal dialog closes no widget has the focus yet; the
    // window still knows which of its widgets will get it back.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        focus = focusWidget();
    // The focus is remembered by object name because rebuildStep() has to find the matching widget
    // in the new tree. A widget without a name cannot be found again and gets the page's default
    // treatment.
    const QString focusName = focus ? focus->objectName() : QString();
    const bool onSettings = m_mainStack && m_mainStack->currentIndex() == 1;
    const int categoryRow = onSettings && m_settingsView && m_settingsView->settingsCatList()
        ? m_settingsView->settingsCatList()->currentRow()
        : 0;
    // Never run inside the caller: a settings page asking for the rebuild
    // would be deleted while its own handler runs.
    auto step = [this, focusName, onSettings, categoryRow] {
        rebuildStep(focusName, onSettings, categoryRow);
    };
    // For a hidden or closing window runBlindSwap() would call the step immediately, inside the
    // caller, so that case is posted here instead.
    if (!isVisible() || m_isClosing)
        QTimer::singleShot(0, this, step);
    else
        runBlindSwap(step);
}

// Replaces the widget tree, then restores page, settings row and focus in that order. It relies on
// the tray actions existing already and gives them their texts again, so a language change reaches
// the tray menu too.
void MainWindow::rebuildStep(const QString &focusName, bool onSettings, int categoryRow)
{
    setupUI();
    m_trayShowAction->setText(Tr::t(QStringLiteral("main.tray_show")));
    m_trayQuitAction->setText(Tr::t(QStringLiteral("main.tray_exit")));
    QListWidget *categories = m_settingsView ? m_settingsView->settingsCatList() : nullptr;
    if (onSettings) {
        if (categories)
            categories->setCurrentRow(categoryRow);
        m_mainStack->setCurrentIndex(1);
    }
    QWidget *target
        = focusName.isEmpty() ? nullptr : m_bgContainer->findChild<QWidget *>(focusName);
    if (target) {
        if (onSettings)
            m_settingsView->focusAfterRebuild(target);
        else
            target->setFocus();
    } else if (onSettings) {
        // On the settings page a remembered name that no longer exists moves the focus to the
        // category list, while an empty name leaves the focus alone. The home page uses the search
        // field in both cases.
        if (!focusName.isEmpty() && categories)
            categories->setFocus();
    } else if (m_homeView->m_searchInput) {
        m_homeView->m_searchInput->setFocus();
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_rebuildInProgress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // Dialogs and menus are windows of their own, so their events are left alone here even if the
    // filter sees them.
    if (widget->window() != this || !m_mainStack)
        return false;

    const bool onSettings = m_mainStack->currentIndex() == 1;
    if (!onSettings && m_homeView && m_homeView->handleEvent(watched, event))
        return true;
    if (onSettings && m_settingsView && m_settingsView->handleEvent(watched, event))
        return true;

    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // Accepted, so Tab arrives as a key press instead of moving the focus.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        return handleKeyPress(watched, static_cast<QKeyEvent *>(event));
    return false;
}

namespace {

// QTextEdit and QPlainTextEdit are unrelated classes, so each needs its own test. A null widget is
// allowed and gives false, which lets callers pass parentWidget() directly.
bool isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QTextEdit *>(widget);
}

} // namespace

// The order of the tests is the priority: tour, reorder mode, Tab, settings page, open panel, home
// view. Returning true consumes the key; false lets the focused widget handle it.
bool MainWindow::handleKeyPress(QObject *watched, QKeyEvent *event)
{
    if (!m_homeView || !m_mainStack || !m_settingsView)
        return false;
    const int key = event->key();
    // Tab would switch the page away from under the tour's overlay, so it is swallowed for as long
    // as the tour runs.
    if (tourActive() && key == Qt::Key_Tab)
        return true;
    const bool onSettings = m_mainStack->currentIndex() == 1;
    if (tourActive() && !onSettings && (key == Qt::Key_Return || key == Qt::Key_Enter)
        && handleTourEnter(watched, event))
        return true;
    // Reorder mode comes before the Tab handling, so the home view decides about every key until
    // the mode ends.
    if (!onSettings && m_homeView->isReorderMode())
        return m_homeView->handleKeyPress(watched, event);

    const bool panelOpen = m_itemEditorOpen || actionsStep() != ActionsNone;
    if (key == Qt::Key_Tab) {
        if (panelOpen)
            return true;
        if (!onSettings) {
            goToPage(1);
            QListWidget *categories = m_settingsView->settingsCatList();
            if (categories) {
                categories->setFocus();
                // Only a list without a current row gets row 0; otherwise the user returns to the
                // row they left.
                if (categories->count() > 0 && !categories->currentItem())
                    categories->setCurrentRow(0);
            }
        } else {
            goToPage(0);
            m_homeView->refreshCategories(-1, false);
            focusSectionStrip();
        }
        return true;
    }
    if (onSettings)
        return m_settingsView->handleKeyPress(watched, event);

    if (panelOpen) {
        if (key != Qt::Key_Escape && key != Qt::Key_Backspace)
            return false;
        // Backspace closes the panel unless the user is typing. The parent is tested too, because
        // the focus can sit on a child of the text field.
        if (key == Qt::Key_Backspace) {
            const QWidget *focus = QApplication::focusWidget();
            if (focus && (isTextField(focus) || isTextField(focus->parentWidget())))
                return false;
        }
        // Both can be open when the editor was started from the actions panel. Resetting that
        // panel first makes actionsStep() ActionsNone, so the update posted by closeItemEditor()
        // shows the item's preview and not the actions page.
        if (actionsStep() != ActionsNone)
            closeItemActionsPanel();
        if (m_itemEditorOpen)
            closeItemEditor(-1);
        return true;
    }
    return m_homeView->handleKeyPress(watched, event);
}

void MainWindow::focusSectionStrip()
{
    if (!m_homeView || !m_homeView->m_catScroll)
        return;
    m_homeView->m_catScroll->setFocus();
    // The settings page stays on screen until the swap's fade-out ends, so
    // the strip's focus-in goes to that page's hook, not the home view's:
    // the pill that shows where the next arrow starts is lit here.
    m_homeView->applySelectedCatPillStyle();
}

ItemActionsStep MainWindow::actionsStep() const
{
    return m_homeView && m_homeView->m_actionsPanel ? m_homeView->m_actionsPanel->currentStep()
                                                    : ActionsNone;
}

// An empty itemId opens the form for a new item in the current section; any other id opens it for
// editing.
void MainWindow::openItemEditor(const QString &itemId)
{
    if (!m_homeView || !m_homeView->m_itemEditorPanel || !m_homeView->m_previewStack)
        return;
    // Reorder mode would take every key meant for the editor.
    if (m_homeView->isReorderMode())
        m_homeView->exitReorderMode(false);
    // Focus and actions step are saved before the editor opens, since closeItemEditor() needs them
    // to return a cancelling user to where they were.
    m_focusBeforeEditor = QApplication::focusWidget();
    m_actionsStepBeforeEditor = actionsStep();
    m_itemEditorOpen = true;
    m_homeView->setPreviewCardTitle(
        Tr::t(itemId.isEmpty() ? QStringLiteral("actions.add_shortcut")
                               : QStringLiteral("actions.edit_shortcut")));
    m_homeView->m_previewStack->setCurrentIndex(HomeView::PagePreviewEditor);
    // An edited item may belong to another section than the current one, so its own section is
    // used when the id is found.
    QString section = m_model->currentCategory();
    QString foundSection;
    int index = -1;
    if (!itemId.isEmpty() && m_model->locateElementById(itemId, foundSection, index))
        section = foundSection;
    m_homeView->m_itemEditorPanel->openEditor(section, itemId);
    onTourItemFormOpened();
}

// A row of -1 means cancelled; 0 or more is the row to select after saving.
void MainWindow::closeItemEditor(int row)
{
    onTourItemFormClosed();
    m_itemEditorOpen = false;
    if (!m_homeView)
        return;
    const bool cancelled = row == -1;
    const QString editing = m_homeView->m_itemEditorPanel
        ? m_homeView->m_itemEditorPanel->editingCategory()
        : QString();
    // A save into another section follows the item there: with "A" current and "B" edited, row 4
    // makes "B" current and selects row 4 in it. If that section no longer exists, the current one
    // is just refreshed.
    if (row >= 0 && !editing.isEmpty() && editing != m_model->currentCategory()
        && m_model->data().categories.contains(editing)) {
        m_model->setCurrentCategory(editing);
        m_homeView->refreshCategories(row, cancelled);
    } else {
        m_homeView->refreshUI(row, cancelled);
    }

    QListWidget *grid = m_homeView->m_listWidget;
    // After a save the grid takes the focus. After a cancel the first available target wins: the
    // earlier widget, the actions panel, a grid with items, the section strip.
    if (!cancelled) {
        grid->setFocus();
    } else if (m_focusBeforeEditor) {
        m_focusBeforeEditor->setFocus();
    } else if (m_actionsStepBeforeEditor != ActionsNone && m_homeView->m_actionsPanel) {
        m_homeView->m_actionsPanel->setFocus();
    } else if (grid->count() > 0) {
        grid->setFocus();
    } else if (m_homeView->m_catScroll) {
        m_homeView->m_catScroll->setFocus();
    }

    // Deferred by one event loop turn and tested again there, because the editor may have been
    // reopened meanwhile; its page must then stay in front.
    QTimer::singleShot(0, this, [this, cancelled] {
        if (m_itemEditorOpen || !m_homeView)
            return;
        if (actionsStep() != ActionsNone) {
            if (cancelled)
                m_homeView->m_previewStack->setCurrentIndex(HomeView::PagePreviewActions);
        } else {
            m_homeView->updatePreviewPanel(m_homeView->m_listWidget->currentItem());
        }
    });
}

void MainWindow::closeItemActionsPanel()
{
    // Stands before the guard so the overlay returns even without a panel. The showing itself is
    // posted, so it happens after the panel has been reset below.
    setTourOverlayVisible(true);
    if (!m_homeView || !m_homeView->m_actionsPanel)
        return;
    m_homeView->m_actionsPanel->reset();
    m_homeView->updatePreviewPanel(m_homeView->m_listWidget->currentItem());
    m_homeView->m_listWidget->setFocus();
}

void MainWindow::openItemDeleteConfirm(const QString &itemId)
{
    if (!m_homeView || !m_homeView->m_actionsPanel)
        return;
    QString section;
    int index = -1;
    const QList<LauncherElement> *items = m_model->locateElementById(itemId, section, index);
    if (!items || index < 0 || index >= items->size())
        return;
    // Hidden only now: for a vanished item the tour keeps its overlay.
    setTourOverlayVisible(false);
    m_homeView->m_previewStack->setCurrentIndex(HomeView::PagePreviewActions);
    m_homeView->m_actionsPanel->openDeleteConfirm(section, itemId);
}

// A null item stands for the grid's current one. Items without data under Qt::UserRole are not
// launched, and Qt::UserRole + 2 holds the id used for the lookup.
void MainWindow::handleItemExecution(QListWidgetItem *item)
{
    if (!m_homeView || m_homeView->isReorderMode())
        return;
    if (!item)
        item = m_homeView->m_listWidget->currentItem();
    if (!item || !item->data(Qt::UserRole).isValid())
        return;
    QString section;
    int index = -1;
    const QList<LauncherElement> *items
        = m_model->locateElementById(item->data(Qt::UserRole + 2).toString(), section, index);
    if (!items || index < 0 || index >= items->size())
        return;
    // Copied, so the element stays valid whatever happens to the model's list during the launch.
    // The window fades out only if execute() reports success; otherwise it stays open.
    const LauncherElement element = items->at(index);
    if (LaunchDispatcher::execute(element, this))
        fadeOutAndHide();
}

const QList<LauncherElement> *MainWindow::locateElementById(
    const QString &id, QString &section, int &index) const
{
    return m_model->locateElementById(id, section, index);
}
