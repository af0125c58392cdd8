/*
 * Edits the items of one section template on a working copy, in a dialog of two stacked pages.
 * Page 0 lists the items and page 1 holds the item editor panel; opening an item notes its row in
 * m_editingRow, and the panel's signals put the result into the copy and return to the list. The
 * list widget is refilled from the copy after a change, so that list rows and item indexes stay
 * the same numbers. Save only accepts the dialog, and only with at least one item in the copy;
 * Cancel rejects it.
 */
#include "views/templateeditordialog.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/itemeditorpanel.h"
#include "views/templateitemdelegate.h"
#include "widgets/actionsmenu.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/dialogbackkey.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned int EditGlyph = 0xF097;
constexpr unsigned int DeleteGlyph = 0xE92E;

} // namespace

TemplateEditorDialog::TemplateEditorDialog(
    LauncherModel *model, const SectionTemplate &tpl, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_tpl(tpl)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(DialogWidth, DialogHeight);
    setWindowTitle(title);

    const ColorTokens c = Theme::colors();
    auto *outer = new QVBoxLayout(this);
    // The 10 px rim outside the body stays transparent and leaves room for its shadow. It counts
    // towards the fixed dialog size.
    outer->setContentsMargins(10, 10, 10, 10);
    QFrame *body = Theme::createFramelessDialogBackground(this, c, ShadowAlpha, 0);
    outer->addWidget(body);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    auto *header = new QFrame(body);
    header->setObjectName(QStringLiteral("tplEditorHeader"));
    header->setFixedHeight(HeaderHeight);
    // The single value 23 fills both %2 places, since arg replaces every occurrence of the lowest
    // marker. The bottom corners stay square because the pages join on below.
    header->setStyleSheet(
        QStringLiteral("QFrame#tplEditorHeader { background-color: %1; border: none; "
                       "border-top-left-radius: %2px; border-top-right-radius: %2px; "
                       "border-bottom-left-radius: 0px; border-bottom-right-radius: 0px; }")
            .arg(Theme::shellBg())
            .arg(23));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 0, 12, 0);
    m_headerLbl = new QLabel(title, header);
    // Left to itself, QLabel guesses the format and would render a title containing tags as rich
    // text.
    m_headerLbl->setTextFormat(Qt::PlainText);
    m_headerLbl->setAlignment(Qt::AlignCenter);
    m_headerLbl->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold; "
                                              "background: transparent; border: none;")
                                   .arg(c.onSurface));
    headerLayout->addWidget(m_headerLbl, 1, Qt::AlignVCenter);
    bodyLayout->addWidget(header, 0);

    m_stack = new QStackedWidget(body);
    bodyLayout->addWidget(m_stack, 1);
    // The order of these two calls fixes the page indexes used elsewhere: 0 is the list, 1 the
    // item editor.
    m_stack->addWidget(buildListPage(c));
    m_stack->addWidget(buildEditorPage());
    m_stack->setCurrentIndex(0);

    // Needs the list and the empty label, so it can run only after buildListPage.
    refreshList();
    // Placed before its native window is made, as the show would place it:
    // moved between the making and the map, openbox may take the window in
    // at its frame's corner, and Qt then believes it sits at (0, 0), so the
    // dialogs and menus opened over it would open in the screen's corner.
    adjustPosition(parentWidget());
}

QWidget *TemplateEditorDialog::buildListPage(const ColorTokens &c)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    m_emptyLbl = new QLabel(Tr::t(QStringLiteral("template.editor_empty")), page);
    m_emptyLbl->setWordWrap(true);
    m_emptyLbl->setAlignment(Qt::AlignCenter);
    m_emptyLbl->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2; background: transparent; border: none;")
            .arg(c.onSurfaceVariant, FontTokens::SizeSm));
    layout->addWidget(m_emptyLbl);

    m_list = new QListWidget(page);
    m_list->setObjectName(QStringLiteral("tplEditorList"));
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setItemDelegate(new TemplateItemDelegate(m_list));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background-color: %1; border: none; "
                                         "border-radius: %2px; padding: 6px; outline: none; }")
                              .arg(Theme::fieldIdleBg(c))
                              .arg(16));
    // The filter sees Enter and Space before the list applies its own handling to them.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_list->currentRow() >= 0)
            openItemEditor(m_list->currentRow());
    });
    layout->addWidget(m_list, 1);

    auto *addBtn = new QPushButton(Tr::t(QStringLiteral("actions.add_shortcut")), page);
    // Kept as a member because focusList falls back to it when the list is hidden.
    m_addBtn = addBtn;
    addBtn->setObjectName(QStringLiteral("tplEditorAddBtn"));
    addBtn->setFixedHeight(36);
    addBtn->setCursor(Qt::PointingHandCursor);
    addBtn->setStyleSheet(Theme::pillSecondaryStyle(c)
        + QStringLiteral("QPushButton { border-radius: 18px; padding: 0 16px; font-size: 12px; }"));
    // -1 stands for a new item: it matches no row, so the panel opens blank and its result is
    // appended.
    connect(addBtn, &QPushButton::clicked, this, [this] { openItemEditor(-1); });
    layout->addWidget(addBtn);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(12);
    buttons->addStretch();
    auto *cancelBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_cancel")), page);
    cancelBtn->setObjectName(QStringLiteral("tplEditorCancelBtn"));
    cancelBtn->setFixedHeight(36);
    cancelBtn->setCursor(Qt::PointingHandCursor);
    cancelBtn->setStyleSheet(Theme::actionBtnStyle(c, QString()));
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancelBtn);
    auto *saveBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_save")), page);
    saveBtn->setObjectName(QStringLiteral("tplEditorSaveBtn"));
    saveBtn->setFixedHeight(36);
    saveBtn->setCursor(Qt::PointingHandCursor);
    saveBtn->setStyleSheet(Theme::primaryBtnStyle(c));
    connect(saveBtn, &QPushButton::clicked, this, &TemplateEditorDialog::trySave);
    buttons->addWidget(saveBtn);
    layout->addLayout(buttons);
    return page;
}

QWidget *TemplateEditorDialog::buildEditorPage()
{
    m_itemPanel = new ItemEditorPanel(m_model, this);
    connect(
        m_itemPanel, &ItemEditorPanel::elementReady, this, [this](const LauncherElement &element) {
            // With three items, an m_editingRow of 1 replaces the second one, while -1 appends a
            // fourth.
            if (m_editingRow >= 0 && m_editingRow < m_tpl.items.size())
                m_tpl.items[m_editingRow] = element;
            else
                m_tpl.items.append(element);
            // The size is read after the append: a fourth item makes it 4, so row 3, the new one,
            // is selected.
            showListPage(m_editingRow >= 0 ? m_editingRow : int(m_tpl.items.size()) - 1);
        });
    // Closing the panel leaves the copy as it was and selects the row that was open again; after a
    // new item that is -1, which selects nothing.
    connect(m_itemPanel, &ItemEditorPanel::closeRequested, this,
        [this](int) { showListPage(m_editingRow); });
    return m_itemPanel;
}

// Clearing the list also loses the current row, so callers that want a selection set it
// afterwards. An item built with the list as its parent adds itself, in the order of the copy.
void TemplateEditorDialog::refreshList()
{
    m_list->clear();
    for (const LauncherElement &element : std::as_const(m_tpl.items)) {
        auto *item = new QListWidgetItem(element.name, m_list);
        item->setData(TemplateItemDelegate::TypeRole, element.shortcutType);
        item->setData(TemplateItemDelegate::IconPathRole, element.iconPath);
    }
    const bool empty = m_tpl.items.isEmpty();
    // Exactly one of the two is shown, and focusList relies on this to tell whether there is
    // anything to focus.
    m_emptyLbl->setVisible(empty);
    m_list->setVisible(!empty);
}

// A row outside the list, such as -1, selects nothing and is not an error.
void TemplateEditorDialog::showListPage(int selectRow)
{
    // The page is switched first. While the list's page is hidden, isVisibleTo in focusList is
    // false, and the focus would go to Add even when there are items.
    m_stack->setCurrentIndex(0);
    refreshList();
    if (selectRow >= 0 && selectRow < m_list->count())
        m_list->setCurrentRow(selectRow);
    focusList();
}

// isVisibleTo asks whether the list would show if the dialog did, so the answer does not depend on
// the dialog being on screen already.
void TemplateEditorDialog::focusList()
{
    // An empty template hides its list: the keyboard goes on to Add instead
    // of to nowhere.
    if (m_list->isVisibleTo(this) || !m_addBtn)
        m_list->setFocus(Qt::OtherFocusReason);
    else
        m_addBtn->setFocus(Qt::OtherFocusReason);
}

// The row is remembered until the panel reports back. It stays valid in between because the list
// page, the place where items are removed, is hidden meanwhile. The panel is filled before its
// page is shown.
void TemplateEditorDialog::openItemEditor(int row)
{
    m_editingRow = row;
    const bool valid = row >= 0 && row < m_tpl.items.size();
    m_itemPanel->openForElement(valid ? m_tpl.items.at(row) : LauncherElement());
    m_stack->setCurrentIndex(1);
}

void TemplateEditorDialog::showItemMenu(int row)
{
    if (row < 0 || row >= m_tpl.items.size())
        return;
    // Lives to the end of the function and so spans the whole time the menu is open.
    AutoQuitBlocker guard;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    ActionsMenu::style(menu, c);
    QAction *edit = ActionsMenu::addRow(
        menu, EditGlyph, Tr::t(QStringLiteral("actions.edit_shortcut")), c, false, {});
    QAction *remove = ActionsMenu::addRow(
        menu, DeleteGlyph, Tr::t(QStringLiteral("actions.delete_shortcut")), c, false, {});
    ActionsMenu::addCancel(menu, c, false);

    // The item's rectangle is in viewport coordinates, so the viewport and not the list must map
    // it. The menu opens at the middle of the row, also when the keyboard asked for it.
    const QRect rect = m_list->visualItemRect(m_list->item(row));
    QAction *chosen = menu.exec(m_list->viewport()->mapToGlobal(rect.center()));
    if (chosen == edit) {
        // Returns before focusList, which would send the keyboard to the page just left.
        openItemEditor(row);
        return;
    }
    if (chosen == remove) {
        // Only the working copy changes; nothing is stored before Save.
        m_tpl.items.removeAt(row);
        refreshList();
        // The selection stays at the same position, or moves to the new last row: removing row 2
        // of three leaves two, and min(2, 1) selects row 1. With nothing left, focusList goes to
        // Add.
        if (m_list->count() > 0)
            m_list->setCurrentRow(qMin(row, m_list->count() - 1));
    }
    // Cancel and a dismissed menu match neither action and end up here with the copy unchanged.
    focusList();
}

// An empty template is refused with a warning and the dialog stays open, so an accepted dialog has
// at least one item.
void TemplateEditorDialog::trySave()
{
    if (m_tpl.items.isEmpty()) {
        AutoQuitBlocker guard;
        CustomMessageBox::warning(
            this, m_headerLbl->text(), Tr::t(QStringLiteral("template.err_no_items")));
        return;
    }
    accept();
}

bool TemplateEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = m_list->currentRow();
        // Consumed here, because an Enter that travels on to QDialog would click its default
        // button. Without a current row the key takes its normal course.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0) {
            openItemEditor(row);
            return true;
        }
        if (key == Qt::Key_Space && row >= 0) {
            showItemMenu(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gets only the keys the focused child left unhandled, so a Backspace that a text field uses for
// editing does not arrive here.
void TemplateEditorDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Must come before the handlers below: on the editor page these keys go back one step, whereas
    // QDialog answers Escape by rejecting the whole dialog and with it the other edits. The open
    // item is left without touching the copy, and no row is selected.
    if (m_stack->currentIndex() == 1 && (key == Qt::Key_Escape || key == Qt::Key_Backspace)) {
        showListPage(-1);
        return;
    }
    if (handleDialogBackKey(this, event))
        return;
    QDialog::keyPressEvent(event);
}
