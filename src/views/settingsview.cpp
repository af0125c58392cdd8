/*
 * Builds the settings screen from a header, a category list and a stack of pages, and turns the
 * keys it is handed into clicks, page changes and moves of the focus. The list and the stack share
 * one index, so a change of list row switches the page. The key methods work on the page on
 * screen: detailRows and rowOf read its rows afresh from the widget tree, and focusRowControl
 * picks the control that takes the focus. Pages report changes by signals, which are passed on as
 * requests.
 */
#include "views/settingsview.h"

#include "i18n/localization.h"
#include "platform/appdatafolder.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "views/settings/aboutsettingspage.h"
#include "views/settings/appearancesettingspage.h"
#include "views/settings/datasettingspage.h"
#include "views/settings/groupedsettingspage.h"
#include "views/settings/languagesettingspage.h"
#include "views/settings/layoutsettingspage.h"
#include "views/settings/settingscatdelegate.h"
#include "views/settings/settingsrowcontrols.h"
#include "views/settings/sizeadaptivestackedwidget.h"
#include "views/settings/systemsettingspage.h"
#include "views/settings/templatesettingspage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The list row of each category is the index of its page in the stack.
struct CategoryEntry
{
    const char *key;
    unsigned int glyph;
};

// The order is a contract with buildPages, which adds its pages in the same sequence: display at
// 0, app at 1, template at 2, about at 3. Moving an entry here without moving its page there would
// open the wrong page.
constexpr CategoryEntry kCategories[] = {
    {"settings.cat_display", 0xE40A},
    {"settings.cat_app", 0xE429},
    {"settings.cat_template", 0xE98B},
    {"settings.cat_about", 0xF09A},
};

// Recognises a row by type and focus policy alone. The policy must equal StrongFocus exactly, and
// subclasses of QFrame count too, so a list or scroll area with strong focus would be taken for a
// row.
bool isRow(const QWidget *w)
{
    return qobject_cast<const QFrame *>(w) && w->focusPolicy() == Qt::StrongFocus;
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Enter || key == Qt::Key_Return;
}

bool isTextEditor(const QObject *o)
{
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QPlainTextEdit *>(o)
        || qobject_cast<const QTextEdit *>(o) || qobject_cast<const QKeySequenceEdit *>(o);
}

} // namespace

// Rows are not descended into: what lies inside a row belongs to it.
static void collectSettingsRows(QWidget *root, QList<QFrame *> &rows)
{
    if (!root)
        return;
    // Goes depth first in child order, which becomes the order in which Up and Down step through
    // the rows. Hidden widgets are collected as well.
    for (QObject *child : root->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w)
            continue;
        if (isRow(w))
            rows << static_cast<QFrame *>(w);
        else
            collectSettingsRows(w, rows);
    }
}

SettingsView::SettingsView(LauncherModel *model, MainWindow *mainWindow, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_mainWindow(mainWindow)
{
}

SettingsView::~SettingsView() = default;

void SettingsView::setHotkeyControllerGetters(
    ControllerGetter mainHotkey, ControllerGetter spotlightHotkey)
{
    m_mainHotkeyGetter = std::move(mainHotkey);
    m_spotlightHotkeyGetter = std::move(spotlightHotkey);
}

void SettingsView::setDataFilePath(const QString &path)
{
    m_dataFilePath = path;
}

// Run it once per view, since Qt does not install a second layout on a widget that has one. The
// stack must exist before buildPages fills it.
void SettingsView::setupUI()
{
    const ColorTokens c = Theme::colors();
    const QString radius = QStringLiteral("border-top-left-radius: 16px; "
                                          "border-top-right-radius: 16px;"
                                          "border-bottom-left-radius: %1px; "
                                          "border-bottom-right-radius: %1px;")
                               .arg(CornerRadius);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("settingsChromeStripBase"));
    strip->setStyleSheet(QStringLiteral("QWidget#settingsChromeStripBase { background-color: %1; "
                                        "border-bottom-left-radius: %2px; "
                                        "border-bottom-right-radius: %2px; }")
                             .arg(Theme::shellBg())
                             .arg(CornerRadius));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(12);
    layout->addWidget(strip, 1);

    auto *paper = new QFrame(strip);
    paper->setObjectName(QStringLiteral("settingsPaperPanel"));
    paper->setStyleSheet(QStringLiteral("QFrame#settingsPaperPanel { background-color: %1; "
                                        "border: none; %2 }")
                             .arg(Theme::panelBg(), radius));
    auto *paperLayout = new QHBoxLayout(paper);
    paperLayout->setContentsMargins(12, 12, 12, 12);
    paperLayout->setSpacing(16);
    stripLayout->addWidget(paper, 1);

    m_settingsCatList = new QListWidget(paper);
    m_settingsCatList->setObjectName(QStringLiteral("settingsCatList"));
    m_settingsCatList->setFocusPolicy(Qt::StrongFocus);
    m_settingsCatList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_settingsCatList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_settingsCatList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_settingsCatList->setStyleSheet(QStringLiteral(
        "QListWidget { background-color: transparent; border: none; padding: 16px 0px; "
        "outline: none; }QListWidget::item { outline: none; }"));
    m_settingsCatList->setItemDelegate(new SettingsCatDelegate(CategoryRowGap, m_settingsCatList));
    for (const CategoryEntry &category : kCategories) {
        auto *item = new QListWidgetItem(Tr::t(QString::fromLatin1(category.key)));
        item->setData(Qt::UserRole, category.glyph);
        m_settingsCatList->addItem(item);
    }
    // Set before the connections below exist, so it triggers none of them. The stack shows index 0
    // by itself once its first page is added.
    m_settingsCatList->setCurrentRow(0);

    m_settingsDetailStack = new SizeAdaptiveStackedWidget(paper);
    m_settingsDetailStack->setStyleSheet(
        QStringLiteral("QStackedWidget { background-color: transparent; border: none; }"));
    buildPages();

    // The page switches within the setCurrentRow call, so code after it already sees the new page.
    // A row of -1, sent when nothing is current, leaves the stack as it is.
    connect(m_settingsCatList, &QListWidget::currentRowChanged, m_settingsDetailStack,
        &QStackedWidget::setCurrentIndex);
    connect(m_settingsCatList, &QListWidget::currentRowChanged, this,
        [this](int) { updateHeaderTitle(); });
    connect(m_settingsCatList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *) { openSelectedCategory(); });
    updateHeaderTitle();

    paperLayout->addWidget(m_settingsCatList, 3);
    paperLayout->addWidget(m_settingsDetailStack, 7);
    m_settingsDetailStack->setVisible(true);
}

void SettingsView::buildHeader(QVBoxLayout *layout)
{
    const ColorTokens c = Theme::colors();
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("settingsHeaderCard"));
    header->setFixedHeight(HeaderHeight);
    header->setStyleSheet(QStringLiteral("QFrame#settingsHeaderCard { background-color: %1; "
                                         "border: none; border-top-left-radius: %2px; "
                                         "border-top-right-radius: %2px; "
                                         "border-bottom-left-radius: 0px; "
                                         "border-bottom-right-radius: 0px; }")
                              .arg(Theme::shellBg())
                              .arg(CornerRadius));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 0, 12, 0);
    headerLayout->setSpacing(8);

    m_settingsBackBtn = new QPushButton(QString(QChar(0x2190)), header);
    m_settingsBackBtn->setFixedSize(BackButtonSize, BackButtonSize);
    m_settingsBackBtn->setCursor(Qt::PointingHandCursor);
    m_settingsBackBtn->setFocusPolicy(Qt::StrongFocus);
    // The arrow alone would be read out as its character name.
    m_settingsBackBtn->setAccessibleName(QStringLiteral("Back"));
    // The padding is worked out from this font and the fixed button size, so the font has to be
    // final before glyphCenteringPad is called.
    QFont backFont = m_settingsBackBtn->font();
    backFont.setPixelSize(20);
    backFont.setBold(true);
    m_settingsBackBtn->setFont(backFont);
    const QString pad = IconHelper::glyphCenteringPad(
        backFont, m_settingsBackBtn->text(), QSize(BackButtonSize, BackButtonSize));
    m_settingsBackBtn->setStyleSheet(
        QStringLiteral("QPushButton { background-color: transparent; color: %1; border: none; "
                       "border-radius: %5px; outline: 0; %4 }"
                       "QPushButton:hover { background-color: %2; color: %1; }"
                       "QPushButton:focus { background-color: %3; color: %1; outline: 0; }")
            .arg(c.onSurface,
                Theme::stateLayerOn(QStringLiteral("transparent"), c.onSurface, Theme::StateHover),
                Theme::stateLayerOn(QStringLiteral("transparent"), c.onSurface, Theme::StateFocus),
                pad, QString::number(BackButtonSize / 2)));
    connect(m_settingsBackBtn, &QPushButton::clicked, this, &SettingsView::goBack);
    headerLayout->addWidget(m_settingsBackBtn, 0, Qt::AlignVCenter);

    m_settingsTitleLbl = new QLabel(header);
    m_settingsTitleLbl->setAlignment(Qt::AlignCenter);
    m_settingsTitleLbl->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; "
                                                     "font-weight: bold; border: none; "
                                                     "background: transparent;")
                                          .arg(c.onSurface));
    headerLayout->addWidget(m_settingsTitleLbl, 1, Qt::AlignVCenter);

    // Balances the back button so that the title sits in the middle of the header.
    auto *balance = new QWidget(header);
    balance->setFixedWidth(m_settingsBackBtn->width());
    balance->setStyleSheet(QStringLiteral("background: transparent;"));
    headerLayout->addWidget(balance, 0, Qt::AlignVCenter);

    layout->addWidget(header, 0);
}

// Adds the stack pages in the order of kCategories. Titles are translated once, as the widgets are
// built, so a change of language needs a rebuild to show.
void SettingsView::buildPages()
{
    auto *appearance = new AppearanceSettingsPage(this);
    auto *layoutPage = new LayoutSettingsPage(this);
    auto *language = new LanguageSettingsPage(this);
    connect(appearance, &AppearanceSettingsPage::appearanceChanged, this,
        &SettingsView::rebuildUIPreservingFocusRequested);
    connect(layoutPage, &LayoutSettingsPage::layoutModeChanged, this,
        &SettingsView::rebuildUIPreservingFocusRequested);
    connect(language, &LanguageSettingsPage::languageChanged, this,
        &SettingsView::rebuildUIPreservingFocusRequested);
    m_settingsDetailStack->addWidget(new GroupedSettingsPage(
        QList<GroupedSettingsPage::Group> {
            {Tr::t(QStringLiteral("settings.group_color")), appearance},
            {Tr::t(QStringLiteral("settings.group_layout")), layoutPage},
            {Tr::t(QStringLiteral("settings.group_language")), language},
        },
        this));

    // The controllers may arrive or go after the view is built: ask each time.
    const QPointer<SettingsView> self(this);
    // Each getter yields null when the view is gone or no getter was set. The second test is
    // needed because calling an empty std::function throws.
    auto *system = new SystemSettingsPage(
        [self]() -> GlobalHotkeyController * {
            return self && self->m_mainHotkeyGetter ? self->m_mainHotkeyGetter() : nullptr;
        },
        [self]() -> GlobalHotkeyController * {
            return self && self->m_spotlightHotkeyGetter ? self->m_spotlightHotkeyGetter()
                                                         : nullptr;
        },
        this);
    // The main window keeps its data file where every part of the program looks.
    const QString dataFile = m_dataFilePath.isEmpty()
        ? AppDataFolder::filePath(QStringLiteral("data.json"))
        : m_dataFilePath;
    auto *data = new DataSettingsPage(m_model, dataFile, this);
    connect(data, &DataSettingsPage::dataChanged, this,
        &SettingsView::rebuildUIPreservingFocusRequested);
    m_settingsDetailStack->addWidget(new GroupedSettingsPage(
        QList<GroupedSettingsPage::Group> {
            {Tr::t(QStringLiteral("settings.group_system")), system},
            {Tr::t(QStringLiteral("settings.group_data")), data},
        },
        this));

    m_settingsDetailStack->addWidget(
        new GroupedSettingsPage(QList<QWidget *> {new TemplateSettingsPage(m_model, this)}, this));

    auto *about = new AboutSettingsPage(m_model, this);
    connect(about, &AboutSettingsPage::startTourRequested, this,
        &SettingsView::startInteractiveTourRequested);
    m_settingsDetailStack->addWidget(about);
}

// The refresh runs from the event loop, after the request for page 0 has gone out. With this view
// as the timer's context, the pending call is dropped if the view is destroyed first.
void SettingsView::goBack()
{
    emit goToPageRequested(0);
    QTimer::singleShot(BackRefreshDelayMs, this, [this] { emit refreshCategoriesRequested(); });
}

void SettingsView::updateHeaderTitle()
{
    if (m_settingsTitleLbl && m_settingsCatList)
        m_settingsTitleLbl->setText(Tr::t(QStringLiteral("settings.title")));
}

// Returns true even without a list, so key handlers can return its result directly to mark the key
// as used.
bool SettingsView::focusCategoryPane()
{
    if (m_settingsCatList)
        m_settingsCatList->setFocus();
    return true;
}

void SettingsView::resetToTop()
{
    if (m_settingsCatList && m_settingsCatList->count() > 0) {
        m_settingsCatList->setCurrentRow(0);
        m_settingsCatList->item(0)->setSelected(true);
    }
    // Sets the stack as well as the row: if row 0 is already current, the list emits no change and
    // the connected switch would not run.
    if (m_settingsDetailStack)
        m_settingsDetailStack->setCurrentIndex(0);
    updateHeaderTitle();
}

// Compares with the titles as translated when the list was built; the first exact match wins. The
// page has switched before openSelectedCategory looks for rows. A match returns true even if its
// page has no row to focus.
bool SettingsView::openCategoryByTitle(const QString &title)
{
    if (!m_settingsCatList || title.isEmpty())
        return false;
    for (int row = 0; row < m_settingsCatList->count(); ++row) {
        QListWidgetItem *item = m_settingsCatList->item(row);
        if (item->text() != title)
            continue;
        m_settingsCatList->setCurrentRow(row);
        item->setSelected(true);
        openSelectedCategory();
        return true;
    }
    return false;
}

void SettingsView::openSelectedCategory()
{
    const QList<QFrame *> rows = detailRows();
    if (rows.isEmpty())
        return;
    if (!focusRowControl(rows.first()))
        rows.first()->setFocus();
}

// Returns false, with the focus unchanged, when the row holds no control that takes focus by Tab;
// callers can then focus the row itself. A null row ends the same way.
bool SettingsView::focusRowControl(QFrame *row)
{
    QWidget *control = SettingsRowControls::preferred(row);
    if (!control)
        return false;
    control->setFocus();
    // Looks outwards for the nearest scroll area and brings the row, not just the control, into
    // view with 12 px to spare above and below.
    for (QWidget *w = row->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(row, 0, 12);
            break;
        }
    }
    return true;
}

void SettingsView::focusAfterRebuild(QWidget *widget)
{
    if (widget)
        widget->setFocus();
}

QList<QFrame *> SettingsView::detailRows() const
{
    QList<QFrame *> rows;
    if (m_settingsDetailStack)
        collectSettingsRows(m_settingsDetailStack->currentWidget(), rows);
    return rows;
}

// Climbs from the widget and returns the innermost row, whereas detailRows stops at the outermost
// ones. The widget itself may be the row, but the page may not. A widget in another window, such
// as a popup, does not count as inside the page.
QFrame *SettingsView::rowOf(QWidget *widget) const
{
    QWidget *page = m_settingsDetailStack ? m_settingsDetailStack->currentWidget() : nullptr;
    if (!page || !widget || !page->isAncestorOf(widget))
        return nullptr;
    for (QWidget *w = widget; w && w != page; w = w->parentWidget()) {
        if (isRow(w))
            return static_cast<QFrame *>(w);
    }
    return nullptr;
}

bool SettingsView::isOnCategoryList(const QObject *watched) const
{
    return m_settingsCatList
        && (watched == m_settingsCatList || watched == m_settingsCatList->viewport());
}

// Reacts to FocusIn alone and returns false on each path, so the watched widget still handles the
// event itself.
bool SettingsView::handleEvent(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn || !watched)
        return false;
    if (watched == m_settingsBackBtn)
        return false;
    if (isOnCategoryList(watched)) {
        if (!m_settingsDetailStack)
            return false;
        // With no current row, choosing row 0 switches the page through the connection made in
        // setupUI. Otherwise the selection and the page are brought back in line with the current
        // row, in case either was changed on its own.
        if (m_settingsCatList->currentRow() < 0) {
            if (m_settingsCatList->count() > 0)
                m_settingsCatList->setCurrentRow(0);
        } else {
            m_settingsCatList->currentItem()->setSelected(true);
            m_settingsDetailStack->setCurrentIndex(m_settingsCatList->currentRow());
        }
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // The hand-over causes another FocusIn, this time for the control. A control that is not a row
    // itself then fails the comparison below, which ends the chain.
    QFrame *row = rowOf(widget);
    // A row card that takes the focus hands it on to its control.
    if (row && row == widget)
        focusRowControl(row);
    return false;
}

// True means the key is used up; false leaves it to the widget. The order of the checks matters:
// Left and Right are tried on button groups and rows before the back button swallows them, and
// moves between rows come last.
bool SettingsView::handleKeyPress(QObject *watched, QKeyEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !event)
        return false;
    const int key = event->key();
    const bool onBack = m_settingsBackBtn && watched == m_settingsBackBtn;

    if (isEnterKey(key)) {
        if (onBack) {
            m_settingsBackBtn->click();
            return true;
        }
        if (m_settingsCatList && watched == m_settingsCatList) {
            openSelectedCategory();
            return true;
        }
        // Outside a dialog Qt presses a push button with Space but not, by default, with Enter, so
        // Enter is turned into a click here. Other widgets, such as text fields, fall through.
        if (auto *button = qobject_cast<QPushButton *>(widget); button && isAncestorOf(button)) {
            button->click();
            return true;
        }
    }

    if ((key == Qt::Key_Left || key == Qt::Key_Right) && handleLeftRight(widget, key))
        return true;

    if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
        if (key == Qt::Key_Backspace
            && (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
                || qobject_cast<QKeySequenceEdit *>(widget))) {
            return false;
        }
        // Leaving takes two steps: from a control in a page the first press goes to the category
        // list, and a second press there clicks the back button.
        if (isOnCategoryList(watched) || onBack) {
            if (m_settingsBackBtn)
                m_settingsBackBtn->click();
            return true;
        }
        QWidget *focus = QApplication::focusWidget();
        if (!focus || isTextEditor(focus))
            return false;
        if (m_settingsDetailStack && m_settingsDetailStack->isAncestorOf(focus))
            return focusCategoryPane();
        return false;
    }

    // A row of -1 counts as the top too, so Up also leaves a list with no current row.
    if (key == Qt::Key_Up && isOnCategoryList(watched) && m_settingsCatList->currentRow() <= 0) {
        if (m_settingsBackBtn)
            m_settingsBackBtn->setFocus();
        return true;
    }

    if (onBack) {
        if (key == Qt::Key_Down) {
            // With the list hidden, Down goes straight to the first row of the page. If that row
            // has no control to focus, the list is tried after all.
            if (m_settingsCatList && !m_settingsCatList->isVisible()) {
                const QList<QFrame *> rows = detailRows();
                if (!rows.isEmpty() && focusRowControl(rows.first()))
                    return true;
            }
            if (!m_settingsCatList)
                return true;
            m_settingsCatList->setFocus();
            if (m_settingsCatList->count() > 0 && m_settingsCatList->currentRow() < 0)
                m_settingsCatList->setCurrentRow(0);
            return true;
        }
        // There is nowhere to go from here. Using up the key keeps Qt from moving the focus on its
        // own, as it does for arrows on buttons.
        if (key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Right)
            return true;
    }

    if (key == Qt::Key_Up || key == Qt::Key_Down)
        return handleUpDown(widget, key);
    return false;
}

// Steps sideways through a button group if the button shares one, otherwise through the controls
// of its row. Right from the last place stays put but still uses up the key.
bool SettingsView::handleLeftRight(QWidget *widget, int key)
{
    const bool left = key == Qt::Key_Left;
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const QButtonGroup *group = button->group();
        const QList<QAbstractButton *> buttons
            = group ? group->buttons() : QList<QAbstractButton *>();
        const int i = buttons.indexOf(button);
        // The order is that of the group, not of the screen. With three buttons, Left from index 2
        // goes to 1, and Left from 0 leaves for the category list. A button alone in its group is
        // treated as an ordinary control of its row.
        if (buttons.size() > 1 && i >= 0) {
            if (left && i == 0)
                return focusCategoryPane();
            if (left)
                buttons.at(i - 1)->setFocus();
            else if (i + 1 < buttons.size())
                buttons.at(i + 1)->setFocus();
            return true;
        }
    }

    QFrame *row = rowOf(widget);
    if (!row || row == widget)
        return false;
    const QList<QWidget *> controls = SettingsRowControls::of(row);
    const int i = controls.indexOf(widget);
    // An index of -1 means the widget is not among the row's controls: Left then goes to the
    // category list, and Right moves nothing.
    if (left && i <= 0)
        return focusCategoryPane();
    if (left)
        controls.at(i - 1)->setFocus();
    else if (i >= 0 && i < controls.size() - 1)
        controls.at(i + 1)->setFocus();
    return true;
}

bool SettingsView::handleUpDown(QWidget *widget, int key)
{
    // Item views and open combo lists move their own selection.
    if (qobject_cast<QAbstractItemView *>(widget))
        return false;
    // A closed combo box goes on, so Up and Down change rows instead of its value.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->view()->isVisible())
        return false;
    QFrame *row = rowOf(widget);
    if (!row)
        return false;

    const QList<QFrame *> rows = detailRows();
    const int i = rows.indexOf(row);
    if (key == Qt::Key_Up && i == 0) {
        if (m_settingsBackBtn)
            m_settingsBackBtn->setFocus();
        return true;
    }
    // With three rows, Down on row 2 gives target 3, which the range check rejects, so the focus
    // stays. The index is -1 for a row nested in another, because detailRows lists the outer one;
    // nothing moves then either.
    const int target = key == Qt::Key_Up ? i - 1 : i + 1;
    if (i >= 0 && target >= 0 && target < rows.size()) {
        if (!focusRowControl(rows.at(target)))
            rows.at(target)->setFocus();
    }
    return true;
}
