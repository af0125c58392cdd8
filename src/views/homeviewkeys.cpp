// The home page's key map, its event hook and reorder mode.
#include "views/homeview.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/itemreorderoverlay.h"
#include "views/reorderhintbanner.h"
#include "views/sectionreorderoverlay.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/glyphbutton.h"
#include "widgets/pillstyle.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Qt reports the main key as Key_Return and the keypad's as Key_Enter; the page treats the two
// alike.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Each index of the old list exactly once: anything else would lose or
// double an entry when stored.
bool isPermutation(const QList<int> &order, qsizetype size)
{
    // With the sizes equal, an order free of repeats and out-of-range values must hold every
    // index. For size 3, [2, 0, 1] passes, [0, 0, 1] stops at the second 0 and [0, 1, 3] stops at
    // 3.
    if (order.size() != size)
        return false;
    QList<bool> seen(size, false);
    for (int index : order) {
        if (index < 0 || index >= size || seen.at(index))
            return false;
        seen[index] = true;
    }
    return true;
}

// order[i] is the old index of the entry that ends up at place i: A, B, C with [2, 0, 1] gives C,
// A, B. The indices are not checked here, so run isPermutation first.
template<typename T> QList<T> permuted(const QList<T> &list, const QList<int> &order)
{
    QList<T> result;
    result.reserve(order.size());
    for (int index : order)
        result.append(list.at(index));
    return result;
}

// Keeps the order of the items, so comparing two results shows a moved item as well as an added or
// removed one.
QStringList idsOf(const QList<LauncherElement> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const LauncherElement &item : items)
        ids.append(item.id);
    return ids;
}

void focusIfAny(QWidget *widget)
{
    if (widget)
        widget->setFocus(Qt::OtherFocusReason);
}

} // namespace

QPixmap grabPillWithRoundedCorners(QPushButton *pill)
{
    if (!pill)
        return QPixmap();
    const qreal ratio = pill->devicePixelRatioF();
    // The pixmap is sized in device pixels and then told its ratio, so it stays sharp and still
    // draws at the pill's logical size. An 80 x 28 pill at ratio 1.5 gets 120 x 42 pixels.
    QPixmap pixmap(qRound(pill->width() * ratio), qRound(pill->height() * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined; without the fill the corners the pill does not paint
    // would show garbage.
    pixmap.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the background from being painted behind the pill,
    // which would fill the corners.
    pill->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

// Returns true when the key is used up and false when the watched widget should still get it. The
// checks run from the widest claim to the narrowest: reorder mode, Escape, typing, the table of
// the focused area, then Enter on some other button.
bool HomeView::handleKeyPress(QObject *watched, QKeyEvent *event)
{
    if (!event)
        return false;
    // Comes before everything else, so Escape cancels the reordering instead of hiding the window
    // and letters do not land in the search field.
    if (isReorderMode())
        return handleReorderKey(event);

    const int key = event->key();
    if (key == Qt::Key_Escape) {
        Q_EMIT fadeOutAndHideRequested();
        return true;
    }
    if (typeToSearch(watched, event))
        return true;

    // The null test matters: a null watched would otherwise equal a button member that is not set
    // yet.
    if (watched
        && (watched == m_searchInput || watched == m_homeAddBtn || watched == m_homeTemplateBtn
            || watched == m_homeSettingsBtn))
        return handleHeaderKey(watched, key);
    if (watched && watched == m_catScroll)
        return handleStripKey(key);
    if (watched && watched == m_listWidget)
        return handleGridKey(key);
    if (isEnter(key)) {
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            button->click();
            return true;
        }
    }
    return false;
}

// Every key counts as handled, even those without a case, so nothing reaches the grid or the
// search while an order is pending.
bool HomeView::handleReorderKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        exitReorderMode(false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        exitReorderMode(true);
        break;
    case Qt::Key_Space:
        if (m_reorderOverlay) {
            // Space toggles: it picks up the tile under the cursor, or puts down the one being
            // carried.
            if (m_reorderOverlay->hasLift())
                m_reorderOverlay->dropLifted();
            else
                m_reorderOverlay->liftCursor();
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        reorderArrow(event->key());
        break;
    default:
        break;
    }
    return true;
}

// Turns an arrow into a distance in slots. In a grid of 4 columns Up from slot 5 is a step of -4,
// to slot 1. Sections form a single row, so there Up and Down leave the step at 0 and do nothing.
// The target slot is not clamped here: Left on slot 0 asks the overlay for -1.
void HomeView::reorderArrow(int key)
{
    if (!m_reorderOverlay)
        return;
    int step = 0;
    if (key == Qt::Key_Left)
        step = -1;
    else if (key == Qt::Key_Right)
        step = 1;
    else if (m_reorderTarget == ReorderItems && key == Qt::Key_Up)
        step = -m_reorderOverlay->columns();
    else if (m_reorderTarget == ReorderItems && key == Qt::Key_Down)
        step = m_reorderOverlay->columns();
    if (step == 0)
        return;
    if (m_reorderOverlay->hasLift())
        m_reorderOverlay->moveLifted(step);
    else
        m_reorderOverlay->setCursorSlot(m_reorderOverlay->cursorSlot() + step, true);
}

// Lets the user start a search from any other watched widget. In the search field itself it
// declines, so the field edits at its own cursor.
bool HomeView::typeToSearch(QObject *watched, QKeyEvent *event)
{
    if (!m_searchInput || watched == m_searchInput)
        return false;
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift is allowed for capitals, while other modifiers leave the key to shortcuts. Space is
    // left out because it opens the actions in the grid. The empty test must come first, as at(0)
    // needs a character.
    if (text.isEmpty() || !text.at(0).isPrint() || event->key() == Qt::Key_Space
        || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier))
        return false;
    // The key press is consumed, so its text has to be added by hand. With the focus moved, the
    // following keys go to the field directly.
    m_searchInput->setFocus(Qt::OtherFocusReason);
    m_searchInput->setText(m_searchInput->text() + text);
    return true;
}

// The arrows follow the row add, template, search, settings. At both outer ends the key is
// consumed without moving the focus.
bool HomeView::handleHeaderKey(QObject *watched, int key)
{
    const bool search = watched == m_searchInput;
    switch (key) {
    case Qt::Key_Left:
        if (search) {
            // Inside the text the arrow belongs to the field. With "abc", Right at position 1
            // moves the caret, and only at position 3 does it go on to the settings button.
            if (m_searchInput->cursorPosition() != 0 || m_searchInput->hasSelectedText())
                return false;
            focusIfAny(m_homeTemplateBtn);
        } else if (watched == m_homeTemplateBtn) {
            focusIfAny(m_homeAddBtn);
        } else if (watched == m_homeSettingsBtn) {
            focusIfAny(m_searchInput);
        }
        return true;
    case Qt::Key_Right:
        if (search) {
            if (m_searchInput->cursorPosition() != m_searchInput->text().size()
                || m_searchInput->hasSelectedText())
                return false;
            focusIfAny(m_homeSettingsBtn);
        } else if (watched == m_homeAddBtn) {
            focusIfAny(m_homeTemplateBtn);
        } else if (watched == m_homeTemplateBtn) {
            focusIfAny(m_searchInput);
        }
        return true;
    case Qt::Key_Up:
        return true;
    case Qt::Key_Down:
        focusIfAny(m_catScroll);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!search) {
            // The cast is unchecked because handleKeyPress passes only the search field or one of
            // the three header buttons.
            static_cast<QPushButton *>(watched)->click();
        } else if (m_listWidget && m_listWidget->count() > 0) {
            // Must precede the signal: it makes row 0 current if no row is, and the null row sent
            // next stands for the current one.
            focusListFromSearch();
            Q_EMIT itemExecutionRequested(nullptr);
        } else {
            launchWebQuery(0);
        }
        return true;
    default:
        return false;
    }
}

bool HomeView::handleStripKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        // A failed step means there is no shown pill further that way, so the focus leaves the
        // strip for the header.
        if (!stepCategory(-1))
            focusIfAny(m_searchInput);
        return true;
    case Qt::Key_Right:
        if (!stepCategory(1))
            focusIfAny(m_homeSettingsBtn);
        return true;
    case Qt::Key_Up:
        focusIfAny(m_searchInput);
        return true;
    case Qt::Key_Down:
        focusListFromSearch();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_model)
            Q_EMIT categoryActionsMenuRequested(m_model->currentCategory());
        return true;
    default:
        return false;
    }
}

bool HomeView::handleGridKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        // Only the top row leaves the grid upwards. With 4 columns, row 2 goes to the strip and
        // row 6 is left to the list. Without a current row (-1) the focus also goes to the strip,
        // and qMax keeps row 0 in the top row should the column count be 0.
        if (m_listWidget->currentRow() >= qMax(1, Theme::gridColumns))
            return false;
        focusIfAny(m_catScroll);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT itemExecutionRequested(nullptr);
        return true;
    case Qt::Key_Space:
        openActionsForCurrentItem();
        return true;
    default:
        return false;
    }
}

// Returns whether the section changed; handleStripKey relies on false to move the focus on.
bool HomeView::stepCategory(int delta)
{
    if (!m_model)
        return false;
    // Between the shown pills only: a section the tour hides would become
    // current out of sight, and the tour's new item would be filed there.
    QStringList sections;
    for (const QString &name : m_model->data().categories) {
        if (tourShowsCategory(name))
            sections.append(name);
    }
    const int current = sections.indexOf(m_model->currentCategory());
    const int target = current + delta;
    // The test on current is needed on its own: if the current section is not among the shown
    // ones, -1 + 1 would give 0 and jump to the first pill. With three pills, a step of 1 from
    // index 2 gives 3 and is refused.
    if (current < 0 || target < 0 || target >= sections.size())
        return false;
    m_model->setCurrentCategory(sections.at(target));
    refreshCategories(-1, false);
    return true;
}

void HomeView::focusListFromSearch()
{
    if (!m_listWidget || m_listWidget->count() == 0)
        return;
    // The list page has to be in front first, since a widget on a hidden page cannot take the
    // focus at once.
    if (m_listStack)
        m_listStack->setCurrentIndex(PageList);
    m_listWidget->setFocus(Qt::OtherFocusReason);
    if (!m_listWidget->currentItem())
        m_listWidget->setCurrentRow(0);
}

void HomeView::openActionsForCurrentItem()
{
    if (m_listWidget)
        Q_EMIT currentItemActionsMenuRequested();
}

bool HomeView::focusNextPrevChild(bool next)
{
    // A key the open card's own table leaves, such as an arrow on one of its
    // buttons or Backtab, would walk the window's focus chain to the header
    // behind the backdrop: the focus stays on the control that has it.
    const int page = m_previewStack ? m_previewStack->currentIndex() : -1;
    QWidget *focus = QApplication::focusWidget();
    // Without a stack the page is -1 and matches neither case. Returning true tells Qt the focus
    // move is dealt with.
    if ((page == PagePreviewEditor || page == PagePreviewActions) && m_rightCard && focus
        && m_rightCard->isAncestorOf(focus))
        return true;
    return QWidget::focusNextPrevChild(next);
}

// True swallows the event. Several branches act and still return false, because the widget needs
// the resize or focus event for itself.
bool HomeView::handleEvent(QObject *watched, QEvent *event)
{
    if (!event || !watched)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize && m_listWidget && watched == m_listWidget->viewport()) {
        applyGridCellSize();
        return false;
    }
    if (type == QEvent::Wheel && m_catScroll
        && (watched == m_catScroll || watched == m_catContainer)) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Horizontal movement is used only when there is no vertical one. Rolling down gives a
        // negative delta, so subtracting it scrolls to the right: 100 - (-120) = 220, which the
        // scroll bar limits to its range.
        int delta = wheel->angleDelta().y();
        if (delta == 0)
            delta = wheel->angleDelta().x();
        QScrollBar *bar = m_catScroll->horizontalScrollBar();
        bar->setValue(bar->value() - delta);
        return true;
    }
    if (type == QEvent::MouseButtonPress && m_searchFrame && watched == m_searchFrame) {
        focusIfAny(m_searchInput);
        return true;
    }
    if (type == QEvent::FocusIn && m_searchInput && watched == m_searchInput) {
        if (actionsStepShowing())
            Q_EMIT itemActionsPanelCloseRequested();
        // Clears the preview when the search gets the focus, but an open editor must keep its
        // page.
        if (!itemEditorOpen() && m_previewStack)
            m_previewStack->setCurrentIndex(PagePreviewEmpty);
        return false;
    }
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut)
        && ((m_catScroll && watched == m_catScroll) || (m_listWidget && watched == m_listWidget)))
        QTimer::singleShot(0, this, &HomeView::applySelectedCatPillStyle);
    return false;
}

// Blocks until the box is closed. The view may be deleted by then, so callers must return right
// after it without touching a member.
void HomeView::showReorderRefusal(const QString &titleKey, const QString &textKey)
{
    const AutoQuitBlocker blocker;
    // The box runs its own event loop, in which a rebuild may delete this view.
    QPointer<HomeView> self = this;
    setDialogBackdropVisible(true);
    CustomMessageBox::warning(m_mainWindow, Tr::t(titleKey), Tr::t(textKey));
    if (self)
        setDialogBackdropVisible(false);
}

void HomeView::enterReorderMode()
{
    if (isReorderMode() || !m_listWidget || !m_model)
        return;
    cancelHoverPreview();
    const QString section = m_model->currentCategory();
    const qsizetype count = m_model->getItems(section).size();
    const QString title = QStringLiteral("actions.reorder_items");
    // Tested before the counts, so a running search is given as the reason even if the section has
    // no items or one.
    if (!m_searchQuery.isEmpty()) {
        showReorderRefusal(title, QStringLiteral("reorder.err_searching"));
        return;
    }
    if (count == 0) {
        showReorderRefusal(title, QStringLiteral("reorder.err_empty"));
        return;
    }
    if (count == 1) {
        showReorderRefusal(title, QStringLiteral("reorder.err_single"));
        return;
    }
    // While the tour hides items, the rows are not the section's items: an
    // order of the rows could not be stored without losing the hidden ones.
    if (m_listWidget->count() != count)
        return;

    m_reorderTarget = ReorderItems;
    m_reorderCategory = section;
    // exitReorderMode compares these ids with the section's items at that time before it stores
    // anything.
    m_reorderSource = idsOf(m_model->getItems(section));
    m_listWidget->setFocus(Qt::OtherFocusReason);
    if (m_listWidget->count() > 0 && !m_listWidget->currentItem())
        m_listWidget->setCurrentRow(0);
    // The current row becomes the cursor's first slot; qMax turns "no row" (-1) into slot 0.
    m_reorderOverlay = new ItemReorderOverlay(m_listWidget, qMax(m_listWidget->currentRow(), 0));
}

void HomeView::enterSectionReorderMode()
{
    if (isReorderMode() || !m_catScroll || !m_catLayout || !m_model)
        return;
    const QStringList sections = m_model->data().categories;
    if (sections.size() < 2) {
        showReorderRefusal(QStringLiteral("actions.reorder_sections"),
            QStringLiteral("reorder.err_single_section"));
        return;
    }
    QList<GlyphButton *> pills;
    for (int i = 0; i < m_catLayout->count(); ++i) {
        // Spacers in the layout have no widget, and the cast of a null pointer yields null, so
        // they are skipped.
        if (auto *pill = dynamic_cast<GlyphButton *>(m_catLayout->itemAt(i)->widget()))
            pills.append(pill);
    }
    // Pills and sections are paired by index below. If some section has no pill, the pairs would
    // shift and icons would go to the wrong pills.
    if (pills.size() != sections.size())
        return;

    QWidget *viewport = m_catScroll->viewport();
    QList<SectionReorderOverlay::TileSource> sources;
    for (int i = 0; i < pills.size(); ++i) {
        GlyphButton *pill = pills.at(i);
        const uint icon = m_model->getCategoryIcon(sections.at(i));
        SectionReorderOverlay::TileSource source;
        // The overlay works in viewport coordinates, so the scroll offset has to be included: a
        // pill at x 300 in a strip scrolled by 120 lies at 180.
        source.rect = QRect(pill->mapTo(viewport, QPoint(0, 0)), pill->size());
        // Both looks are taken from the real pill, restyled for each shot. The polish applies the
        // new style before the grab; without it the shot could show the old one.
        PillStyle::applyResting(pill, icon, false);
        pill->style()->polish(pill);
        source.rest = grabPillWithRoundedCorners(pill);
        PillStyle::applyLit(pill, icon);
        pill->style()->polish(pill);
        source.lit = grabPillWithRoundedCorners(pill);
        sources.append(source);
    }
    // The loop above leaves each pill lit, so all are reset before the selected one gets its style
    // back.
    for (int i = 0; i < pills.size(); ++i)
        PillStyle::applyResting(pills.at(i), m_model->getCategoryIcon(sections.at(i)), false);
    applySelectedCatPillStyle();

    m_reorderTarget = ReorderSections;
    m_reorderSource = sections;
    m_catScroll->setFocus(Qt::OtherFocusReason);
    const int startSlot = qMax(int(sections.indexOf(m_model->currentCategory())), 0);
    m_reorderOverlay
        = new SectionReorderOverlay(viewport, sources, m_catLayout->spacing(), startSlot);
    if (m_listStack)
        m_reorderHintBanner
            = new ReorderHintBanner(m_listStack, QStringLiteral("reorder.hint_sections"));
}

void HomeView::exitReorderMode(bool commit)
{
    if (!isReorderMode())
        return;
    // The state is copied and reset before anything else runs, so code reached by the saving or
    // refreshing below already sees reorder mode as over, and a nested call returns at once.
    const ReorderTarget target = m_reorderTarget;
    const QString section = m_reorderCategory;
    const QStringList source = m_reorderSource;
    m_reorderTarget = ReorderNone;
    m_reorderSource.clear();

    QList<int> order;
    bool changed = false;
    int cursor = -1;
    if (m_reorderOverlay) {
        // The result has to be read before the overlay is let go.
        order = m_reorderOverlay->currentOrder();
        changed = m_reorderOverlay->orderChanged();
        cursor = m_reorderOverlay->cursorSlot();
        // Unparenting takes the overlay off the page at once, while deleteLater keeps the object
        // alive until control is back in the event loop, in case one of its own handlers led here.
        m_reorderOverlay->setParent(nullptr);
        m_reorderOverlay->deleteLater();
        m_reorderOverlay = nullptr;
    }
    if (m_reorderHintBanner) {
        m_reorderHintBanner->setParent(nullptr);
        m_reorderHintBanner->deleteLater();
        m_reorderHintBanner = nullptr;
    }
    m_reorderCategory.clear();

    bool saved = false;
    if (commit && changed && m_model) {
        if (target == ReorderSections) {
            const QStringList sections = m_model->data().categories;
            // If the sections were A, B, C at the start and are now A, B, C, D, the indices no
            // longer fit and the order is dropped.
            if (sections == source && isPermutation(order, sections.size()))
                m_model->saveReorderedCategories(permuted(sections, order));
        } else if (target == ReorderItems) {
            // The items are read afresh and only their ids compared, so a change to an item's
            // other fields meanwhile is kept when the new order is stored.
            const QList<LauncherElement> items = m_model->getItems(section);
            if (idsOf(items) == source && isPermutation(order, items.size())) {
                m_model->saveReorderedItems(section, permuted(items, order));
                saved = true;
            }
        }
    }

    if (target == ReorderSections) {
        focusIfAny(m_catScroll);
        applySelectedCatPillStyle();
    } else if (!saved) {
        focusIfAny(m_listWidget);
    } else {
        // Only a stored item order needs the rebuild, as otherwise the grid still shows the valid
        // order. The cursor's last slot becomes the selected row, and the focus is set after the
        // rebuild.
        refreshUI(cursor, false);
        focusIfAny(m_listWidget);
    }
}
