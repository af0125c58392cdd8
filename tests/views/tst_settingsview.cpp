/*
 * Drives a real SettingsView in a shown window and checks how keys, clicks, category changes and
 * rebuilds move the focus and which signals go out. A test builds a Screen, which owns the model,
 * the window, the view and a KeyRouter that hands events to the view. By default the first two
 * categories hold small fixture pages with controls of known object names, while Screen(false)
 * keeps the real pages. Tests that depend on focus first wait until the window is active, then
 * compare focus names, the list row and the stack index. Theme and language are global state,
 * which init() sets back before a test runs.
 */
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/settings/aboutsettingspage.h"
#include "views/settings/appearancesettingspage.h"
#include "views/settings/datasettingspage.h"
#include "views/settings/groupedsettingspage.h"
#include "views/settings/languagesettingspage.h"
#include "views/settings/layoutsettingspage.h"
#include "views/settings/settingsrow.h"
#include "views/settings/systemsettingspage.h"
#include "views/settingsview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Forwards events the way the main window's application-wide filter does on
// the settings page: events of other windows pass, the view sees every event
// first, Tab belongs to the window, every other key press goes to the view.
class KeyRouter : public QObject
{
public:
    // The filter sits on the application, so it sees events for all objects of this thread until
    // the router is destroyed. Two live routers would handle a key press twice.
    KeyRouter(QWidget *window, SettingsView *view)
        : m_window(window)
        , m_view(view)
    {
        qApp->installEventFilter(this);
    }

    // Returning true swallows the event, so the focused widget never sees it. False lets normal
    // delivery go on, which is how a line edit can still receive a Backspace.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Non-widget receivers and widgets of another top-level window, such as an open combo box
        // popup, are left alone. The null test covers a view that died before its router.
        if (!widget || widget->window() != m_window || !m_view)
            return false;
        if (m_view->handleEvent(watched, event))
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab)
            return true;
        return m_view->handleKeyPress(watched, key);
    }

private:
    // A plain pointer is enough because Screen declares the router after the window and so
    // destroys it first. The view can be deleted earlier, hence the QPointer below.
    QWidget *m_window;
    QPointer<SettingsView> m_view;
};

// Puts the controls side by side in the given order, which is the order Left and Right are
// expected to follow. The layout reparents them, so the box owns them.
QWidget *controlBox(const QList<QWidget *> &controls)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *control : controls)
        layout->addWidget(control);
    return box;
}

// The name serves as both label and object name, and the object name is what Screen::widget() and
// Screen::focusName() work with. It has to be unique within the window.
QPushButton *button(const QString &name, bool checkable = false)
{
    auto *b = new QPushButton(name);
    b->setObjectName(name);
    // Set explicitly because the default focus policy of a push button differs between platforms.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCheckable(checkable);
    return b;
}

QWidget *pageOf(const QList<QFrame *> &rows)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    for (QFrame *row : rows)
        layout->addWidget(row);
    return page;
}

// The row frame itself gets a name too, so that a test can put the focus on the card instead of
// its control, as the "modeRow" case does.
QFrame *namedRow(const QString &name, QWidget *control)
{
    QFrame *row = SettingsRow::make(name, control, Theme::colors());
    row->setObjectName(name);
    return row;
}

// Category 0: a button group with the middle one checked, a combo box, a
// line edit beside a button, then a second group with one button.
// Category 1: one row with one button.
void installFixturePages(SettingsView &view)
{
    // A QButtonGroup is exclusive by default, so checking mode_1 leaves it the one checked button.
    // The group starts without a parent because its box does not exist yet.
    auto *modes = new QButtonGroup;
    QList<QWidget *> modeButtons;
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = button(QStringLiteral("mode_%1").arg(i), true);
        modes->addButton(b);
        modeButtons << b;
    }
    static_cast<QPushButton *>(modeButtons[1])->setChecked(true);
    QWidget *modeBox = controlBox(modeButtons);
    // The group is no widget and no layout adopts it. Parenting it to the box ties its lifetime to
    // the buttons.
    modes->setParent(modeBox);

    auto *combo = new QComboBox;
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo->setFocusPolicy(Qt::StrongFocus);
    auto *edit = new QLineEdit(QStringLiteral("text"));
    edit->setObjectName(QStringLiteral("edit"));

    QWidget *first = pageOf(
        {namedRow(QStringLiteral("modeRow"), modeBox), namedRow(QStringLiteral("comboRow"), combo),
            namedRow(
                QStringLiteral("editRow"), controlBox({edit, button(QStringLiteral("editBtn"))}))});
    QWidget *second
        = pageOf({namedRow(QStringLiteral("pushRow"), button(QStringLiteral("pushBtn")))});
    QWidget *other = pageOf({namedRow(QStringLiteral("p1Row"), button(QStringLiteral("p1Btn")))});

    // Just the pages at index 0 and 1 are replaced. Categories 2 and 3 keep their real pages,
    // which the "tplCreateBtn" cases rely on.
    QStackedWidget *stack = view.settingsDetailStack();
    // Deleting a page takes it out of the stack and moves the next one to index 0, so removing
    // index 0 twice drops the first two pages.
    for (int i = 0; i < 2; ++i)
        delete stack->widget(0);
    stack->insertWidget(0,
        new GroupedSettingsPage(QList<GroupedSettingsPage::Group> {
            {QStringLiteral("One"), first}, {QStringLiteral("Two"), second}}));
    stack->insertWidget(1, new GroupedSettingsPage(QList<QWidget *> {other}));
    // Inserting at or before the current index keeps the current widget and raises its index, so
    // the stack now shows a later page. The reset brings list and stack back to the first
    // category.
    view.resetToTop();
}

// A shown, active window of the settings page's size holding one view.
struct Screen
{
    // Members are destroyed in reverse order: the router stops filtering, the window deletes its
    // child view, then the model goes, and last the directory with the data file. Reordering them
    // could leave the view with a dangling model.
    QTemporaryDir dir;
    std::unique_ptr<LauncherModel> model;
    QWidget window;
    QPointer<SettingsView> view;
    std::unique_ptr<KeyRouter> router;

    // Activation is asynchronous, so a test that checks the focus must call qWaitForWindowActive()
    // on the window after construction.
    explicit Screen(bool fixture = true)
    {
        model = std::make_unique<LauncherModel>(dir.filePath(QStringLiteral("data.json")));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(820, 580);
        build(fixture);
        window.show();
        window.activateWindow();
    }

    // Used by the constructor and by rebuild(). The window becomes the view's parent and owns it,
    // while the QPointer only observes. The fixture pages go in before the router exists, so
    // swapping them is not filtered.
    void build(bool fixture)
    {
        view = new SettingsView(model.get(), nullptr, &window);
        view->setDataFilePath(dir.filePath(QStringLiteral("data.json")));
        view->setupUI();
        if (fixture)
            installFixturePages(*view);
        window.layout()->addWidget(view);
        router = std::make_unique<KeyRouter>(&window, view);
    }

    // What the main window does around a rebuild while the settings page shows.
    void rebuild()
    {
        // Name and row are saved as values because the widgets they come from die with the old
        // view.
        QWidget *focus = QApplication::focusWidget();
        const QString focusName = focus ? focus->objectName() : QString();
        const int row = view->settingsCatList()->currentRow();
        // The old filter has to go before the view does, so that events sent during its teardown
        // are not routed into it. build() installs a new one.
        router.reset();
        delete view;
        // Always installs the fixture pages, so call rebuild() only on a Screen that was made with
        // them.
        build(true);
        // A child added to a visible window is not shown at once. It must be visible before a
        // control in it can take the focus.
        view->show();
        // The category comes before the focus, because a control on a hidden page cannot receive
        // it.
        view->settingsCatList()->setCurrentRow(row);
        if (!focusName.isEmpty())
            view->focusAfterRebuild(window.findChild<QWidget *>(focusName));
    }

    // "back" and "list" are aliases for the view's own accessors. Other names are searched through
    // the whole window, and the result is null when nothing matches.
    QWidget *widget(const QString &name) const
    {
        if (name == QLatin1String("back"))
            return view->settingsBackBtn();
        if (name == QLatin1String("list"))
            return view->settingsCatList();
        return window.findChild<QWidget *>(name);
    }

    QString focusName() const
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("<none>");
        if (focus == view->settingsBackBtn())
            return QStringLiteral("back");
        if (focus == view->settingsCatList())
            return QStringLiteral("list");
        return focus->objectName();
    }
};

// The header titles and page classes of a grouped page in their order.
QStringList groupsOf(QWidget *page)
{
    QStringList parts;
    auto *scroll = page->findChild<QScrollArea *>();
    // A page without a scroll area counts as ungrouped and is reported by its own class name
    // alone.
    if (!scroll)
        return {page->metaObject()->className()};
    QLayout *layout = scroll->widget()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        // Spacers and stretches are layout items without a widget.
        if (!w)
            continue;
        // The class name is compared exactly because QLabel and QScrollArea also derive from
        // QFrame and would pass a cast. A header is therefore a plain QFrame that takes no focus
        // and contains a label.
        if (auto *label = w->findChild<QLabel *>(); label && w->focusPolicy() == Qt::NoFocus
            && qstrcmp(w->metaObject()->className(), "QFrame") == 0)
            parts << label->text();
        else
            parts << w->metaObject()->className();
    }
    return parts;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row.
class TstSettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keysMoveTheFocusByRows_data();
    void keysMoveTheFocusByRows();
    void enterActivatesTheFocusedControl();
    void backActionAsksForTheHomePage_data();
    void backActionAsksForTheHomePage();
    void categoriesMapToTheirPages_data();
    void categoriesMapToTheirPages();
    void pageSignalsAskTheMainWindow_data();
    void pageSignalsAskTheMainWindow();
    void opensCategoryByItsVisibleTitle_data();
    void opensCategoryByItsVisibleTitle();
    void clickingACategoryOpensItsFirstRow();
    void resetToTopShowsTheFirstCategory();
    void rebuildKeepsCategoryAndFocus_data();
    void rebuildKeepsCategoryAndFocus();
    void pagesFitTheViewAtTheirFirstShow_data();
    void pagesFitTheViewAtTheirFirstShow();
};

// Runs before each test and each of its data rows, so a language set by one case cannot leak into
// the next.
void TstSettingsView::init()
{
    Theme::forceTheme = 1;
    Tr::currentLang = Lang::En;
}

// A case names the widget that gets the focus, the category row, the keys to press and where both
// should end up. Names are those Screen::widget() understands, and startRow -1 means no current
// category.
void TstSettingsView::keysMoveTheFocusByRows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedRow");

    const int Up = Qt::Key_Up, Down = Qt::Key_Down, Left = Qt::Key_Left, Right = Qt::Key_Right;
    const int Enter = Qt::Key_Enter, Return = Qt::Key_Return;
    const int Escape = Qt::Key_Escape, Backspace = Qt::Key_Backspace;
    // The typed parameter lets a case write its keys as a braced list, which could not follow the
    // << operator directly.
    const auto row = [](const char *name, const char *start, int startRow, QList<int> keys,
                         const char *expected, int expectedRow) {
        QTest::newRow(name) << QString::fromLatin1(start) << startRow << keys
                            << QString::fromLatin1(expected) << expectedRow;
    };

    row("enter on the list opens the checked button", "list", 0, {Enter}, "mode_1", 0);
    row("return on the list opens the checked button", "list", 0, {Return}, "mode_1", 0);
    // No key is pressed here: giving the card the focus must by itself pass it on to the checked
    // button.
    row("a focused card hands on to its control", "modeRow", 0, {}, "mode_1", 0);
    row("down to the next row", "mode_1", 0, {Down}, "combo", 0);
    row("down lands on the first control", "combo", 0, {Down}, "edit", 0);
    row("down crosses into the next group", "editBtn", 0, {Down}, "pushBtn", 0);
    row("down on the last row stays", "pushBtn", 0, {Down}, "pushBtn", 0);
    row("up lands on the checked button", "combo", 0, {Up}, "mode_1", 0);
    row("up on the first row reaches back", "mode_0", 0, {Up}, "back", 0);
    // Enter goes to mode_1, then Down to combo, edit and pushBtn, and Up returns to edit, the
    // first control of its row, not to editBtn.
    row("walk down and up", "list", 0, {Enter, Down, Down, Down, Up}, "edit", 0);
    row("left inside the group", "mode_1", 0, {Left}, "mode_0", 0);
    row("left on the first of the group", "mode_0", 0, {Left}, "list", 0);
    row("right inside the group", "mode_1", 0, {Right}, "mode_2", 0);
    row("right on the last of the group stays", "mode_2", 0, {Right}, "mode_2", 0);
    row("right to the next control", "edit", 0, {Right}, "editBtn", 0);
    row("right on the last control stays", "editBtn", 0, {Right}, "editBtn", 0);
    row("left to the previous control", "editBtn", 0, {Left}, "edit", 0);
    row("left on the first control", "edit", 0, {Left}, "list", 0);
    row("left on a sole control", "combo", 0, {Left}, "list", 0);
    row("escape on a button", "pushBtn", 0, {Escape}, "list", 0);
    row("backspace on a button", "mode_2", 0, {Backspace}, "list", 0);
    // Unlike on a button, Escape in a line edit must not end up on the category list.
    row("escape in a line edit comes back to it", "edit", 0, {Escape}, "edit", 0);
    row("down on back", "back", 0, {Down}, "list", 0);
    // With no current row, Down also has to select the first category, hence -1 at the start and 0
    // at the end.
    row("down on back without a current row", "back", -1, {Down}, "list", 0);
    row("up on back", "back", 0, {Up}, "back", 0);
    row("left on back", "back", 0, {Left}, "back", 0);
    row("right on back", "back", 0, {Right}, "back", 0);
    row("up on the first category", "list", 0, {Up}, "back", 0);
    row("down on the list switches the category", "list", 0, {Down}, "list", 1);
    row("enter opens the second category", "list", 0, {Down, Enter}, "p1Btn", 1);
    row("up on the list switches back", "list", 1, {Up}, "list", 0);
    row("up on the first row of the second page", "p1Btn", 1, {Up}, "back", 1);
    // The first Down reaches the list, the second selects row 1 and Enter opens p1Btn. Left
    // returns to the list, Up and Down go to row 0 and back to 1, and Enter opens p1Btn again.
    row("back, list and rows by keys alone", "back", 0, {Down, Down, Enter, Left, Up, Down, Enter},
        "p1Btn", 1);
}

void TstSettingsView::keysMoveTheFocusByRows()
{
    QFETCH(QString, start);
    QFETCH(int, startRow);
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    QFETCH(int, expectedRow);

    Screen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    // The row is set first because the start widget may be on that category's page, and only a
    // visible widget can take the focus.
    screen.view->settingsCatList()->setCurrentRow(startRow);
    QWidget *first = screen.widget(start);
    QVERIFY(first);
    first->setFocus();

    for (const int key : keys) {
        // Looked up anew for every key, since the previous one may have moved the focus. Sending
        // all keys to the start widget would test something else.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key));
    }
    QCOMPARE(screen.focusName(), expected);
    QCOMPARE(screen.view->settingsCatList()->currentRow(), expectedRow);
    // The stack index must follow the list row, so one expected number checks both.
    QCOMPARE(screen.view->settingsDetailStack()->currentIndex(), expectedRow);
}

void TstSettingsView::enterActivatesTheFocusedControl()
{
    Screen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    auto *push = qobject_cast<QPushButton *>(screen.widget(QStringLiteral("pushBtn")));
    QSignalSpy clicks(push, &QPushButton::clicked);
    push->setFocus();
    QTest::keyClick(push, Qt::Key_Return);
    // Exactly one click: the view and the button must not both act on the same key press.
    QCOMPARE(clicks.size(), 1);

    auto *combo = qobject_cast<QComboBox *>(screen.widget(QStringLiteral("combo")));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Enter);
    QTRY_VERIFY(combo->view()->isVisible());
    // An open popup would grab the keyboard, so it is closed before the line edit is tested.
    combo->hidePopup();

    // A line edit keeps its Backspace.
    auto *edit = qobject_cast<QLineEdit *>(screen.widget(QStringLiteral("edit")));
    edit->setFocus();
    // Puts the cursor at the end without a selection, so Backspace removes one character and
    // "text" becomes "tex".
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("tex"));
    QCOMPARE(QApplication::focusWidget(), edit);
}

// A key of 0 stands for a left mouse click instead of a key press.
void TstSettingsView::backActionAsksForTheHomePage_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");

    QTest::newRow("enter on back") << "back" << int(Qt::Key_Enter);
    QTest::newRow("return on back") << "back" << int(Qt::Key_Return);
    QTest::newRow("escape on back") << "back" << int(Qt::Key_Escape);
    QTest::newRow("backspace on back") << "back" << int(Qt::Key_Backspace);
    QTest::newRow("escape on the list") << "list" << int(Qt::Key_Escape);
    QTest::newRow("backspace on the list") << "list" << int(Qt::Key_Backspace);
    QTest::newRow("click on back") << "back" << 0;
}

void TstSettingsView::backActionAsksForTheHomePage()
{
    QFETCH(QString, start);
    QFETCH(int, key);

    Screen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    QSignalSpy pages(screen.view.data(), &SettingsView::goToPageRequested);
    QSignalSpy refreshes(screen.view.data(), &SettingsView::refreshCategoriesRequested);
    QWidget *w = screen.widget(start);
    w->setFocus();
    if (key)
        QTest::keyClick(w, Qt::Key(key));
    else
        QTest::mouseClick(w, Qt::LeftButton);

    // One request for page 0, counted without waiting, so the view has to emit it while handling
    // the key or click.
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().first().toInt(), 0);
    // The home page's pills are refreshed shortly after the switch began.
    QCOMPARE(refreshes.size(), 0);
    // The refresh must be absent right after the action and arrive later by itself. The page count
    // is checked again afterwards to catch a second request made during the wait.
    QTRY_COMPARE(refreshes.size(), 1);
    QCOMPARE(pages.size(), 1);
}

// For a grouped page the expected list alternates header title and page class, as groupsOf()
// reports them. An ungrouped page gives a single class name.
void TstSettingsView::categoriesMapToTheirPages_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("glyph");
    QTest::addColumn<QStringList>("groups");

    QTest::newRow("display") << 0 << "Display" << 0xE40Au
                             << QStringList {"Colors", "AppearanceSettingsPage", "Layout",
                                    "LayoutSettingsPage", "Language", "LanguageSettingsPage"};
    QTest::newRow("application") << 1 << "Application" << 0xE429u
                                 << QStringList {
                                        "System", "SystemSettingsPage", "Data", "DataSettingsPage"};
    QTest::newRow("templates") << 2 << "Templates" << 0xE98Bu
                               << QStringList {"TemplateSettingsPage"};
    QTest::newRow("about") << 3 << "About" << 0xF09Au << QStringList {"AboutSettingsPage"};
}

void TstSettingsView::categoriesMapToTheirPages()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(uint, glyph);
    QFETCH(QStringList, groups);

    // Needs the real pages, as the fixture would replace categories 0 and 1. No focus is checked,
    // so there is no wait for activation.
    Screen screen(false);
    QListWidget *list = screen.view->settingsCatList();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(row)->text(), text);
    QCOMPARE(list->item(row)->data(Qt::UserRole).toUInt(), glyph);

    list->setCurrentRow(row);
    QStackedWidget *stack = screen.view->settingsDetailStack();
    QCOMPARE(stack->currentIndex(), row);
    QCOMPARE(groupsOf(stack->currentWidget()), groups);
    QCOMPARE(screen.view->settingsTitleLbl()->text(), QStringLiteral("Settings"));
}

// With rebuild true a rebuild request is expected and no tour, with false the reverse.
void TstSettingsView::pageSignalsAskTheMainWindow_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("rebuild");

    QTest::newRow("appearance") << "appearance" << true;
    QTest::newRow("layout") << "layout" << true;
    QTest::newRow("language") << "language" << true;
    QTest::newRow("data") << "data" << true;
    QTest::newRow("tour") << "about" << false;
}

void TstSettingsView::pageSignalsAskTheMainWindow()
{
    QFETCH(QString, page);
    QFETCH(bool, rebuild);

    Screen screen(false);
    SettingsView *view = screen.view;
    QSignalSpy rebuilds(view, &SettingsView::rebuildUIPreservingFocusRequested);
    QSignalSpy tours(view, &SettingsView::startInteractiveTourRequested);
    // Signals are public members in Qt, so the test emits them from the pages directly instead of
    // operating their controls.
    if (page == QLatin1String("appearance"))
        emit view->findChild<AppearanceSettingsPage *>()->appearanceChanged();
    else if (page == QLatin1String("layout"))
        emit view->findChild<LayoutSettingsPage *>()->layoutModeChanged();
    else if (page == QLatin1String("language"))
        emit view->findChild<LanguageSettingsPage *>()->languageChanged();
    else if (page == QLatin1String("data"))
        emit view->findChild<DataSettingsPage *>()->dataChanged();
    else
        emit view->findChild<AboutSettingsPage *>()->startTourRequested();
    // Both spies are checked, so a signal wired to the wrong request fails too. There is no wait,
    // which means the view must forward it synchronously.
    QCOMPARE(rebuilds.size(), rebuild ? 1 : 0);
    QCOMPARE(tours.size(), rebuild ? 0 : 1);
}

// When the title matches nothing, the row stays 0 and the focus stays on the list. Templates is a
// real page, while Application is the fixture page with p1Btn.
void TstSettingsView::opensCategoryByItsVisibleTitle_data()
{
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("focus");

    QTest::newRow("templates opens its create row")
        << Lang::En << "Templates" << true << 2 << "tplCreateBtn";
    QTest::newRow("application opens its first row")
        << Lang::En << "Application" << true << 1 << "p1Btn";
    QTest::newRow("case matters") << Lang::En << "templates" << false << 0 << "list";
    QTest::newRow("empty") << Lang::En << "" << false << 0 << "list";
    QTest::newRow("english title in spanish") << Lang::Es << "Templates" << false << 0 << "list";
    QTest::newRow("spanish title") << Lang::Es << "Plantillas" << true << 2 << "tplCreateBtn";
}

void TstSettingsView::opensCategoryByItsVisibleTitle()
{
    QFETCH(Lang, lang);
    QFETCH(QString, title);
    QFETCH(bool, opened);
    QFETCH(int, row);
    QFETCH(QString, focus);

    // Set before the Screen is built, so that the view creates its titles in this language.
    Tr::currentLang = lang;
    Screen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    screen.view->settingsCatList()->setFocus();
    QCOMPARE(screen.view->openCategoryByTitle(title), opened);
    QCOMPARE(screen.view->settingsCatList()->currentRow(), row);
    // In a list widget the current item and the selected item are separate states, so both are
    // checked.
    QVERIFY(screen.view->settingsCatList()->item(row)->isSelected());
    QCOMPARE(screen.view->settingsDetailStack()->currentIndex(), row);
    QCOMPARE(screen.focusName(), focus);
}

void TstSettingsView::clickingACategoryOpensItsFirstRow()
{
    Screen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    QListWidget *list = screen.view->settingsCatList();
    const QRect rect = list->visualItemRect(list->item(1));
    QCOMPARE(rect.height(), 50);
    // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(list->currentRow(), 1);
    // A click moves the focus into the page, whereas changing the row with Down leaves it on the
    // list.
    QCOMPARE(screen.focusName(), QStringLiteral("p1Btn"));
}

void TstSettingsView::resetToTopShowsTheFirstCategory()
{
    Screen screen;
    QListWidget *list = screen.view->settingsCatList();
    list->setCurrentRow(3);
    // Leaves row 3 current but nothing selected, so resetToTop() has to restore the selection as
    // well as the row.
    list->clearSelection();
    screen.view->resetToTop();
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->isSelected());
    QCOMPARE(screen.view->settingsDetailStack()->currentIndex(), 0);
    QCOMPARE(screen.view->settingsTitleLbl()->text(), QStringLiteral("Settings"));
}

void TstSettingsView::rebuildKeepsCategoryAndFocus_data()
{
    QTest::addColumn<QString>("focus");

    QTest::newRow("a row's button") << "p1Btn";
    QTest::newRow("the category list") << "list";
}

void TstSettingsView::rebuildKeepsCategoryAndFocus()
{
    QFETCH(QString, focus);

    Screen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    screen.view->settingsCatList()->setCurrentRow(1);
    screen.widget(focus)->setFocus();
    // Becomes null when the widget is deleted, which proves below that the rebuild really replaced
    // it.
    QPointer<QWidget> old = screen.widget(focus);

    screen.rebuild();
    QVERIFY(!old);
    QCOMPARE(screen.view->settingsCatList()->currentRow(), 1);
    QCOMPARE(screen.view->settingsDetailStack()->currentIndex(), 1);
    QCOMPARE(screen.focusName(), focus);
    // The name alone could come from some other widget with the same object name, so the instance
    // is compared too.
    QCOMPARE(QApplication::focusWidget(), screen.widget(focus));
}

void TstSettingsView::pagesFitTheViewAtTheirFirstShow_data()
{
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<int>("row");

    // Four languages times four categories give 16 cases, because the width of the texts changes
    // with the language.
    for (const Lang lang : {Lang::En, Lang::Id, Lang::Es, Lang::Ja}) {
        for (int row = 0; row < 4; ++row) {
            QTest::addRow("%s, category %d", qPrintable(Tr::codeFor(lang)), row) << lang << row;
        }
    }
}

void TstSettingsView::pagesFitTheViewAtTheirFirstShow()
{
    QFETCH(Lang, lang);
    QFETCH(int, row);

    Tr::currentLang = lang;
    Screen screen(false);
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    QListWidget *list = screen.view->settingsCatList();
    list->setFocus();
    // Reached by Down with the focus left on the list, as a user does.
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), row);

    // Every card whole inside the view: none cut at the right, and the view
    // not scrolled sideways to hide its left.
    const auto cutCards = [&screen] {
        QWidget *page = screen.view->settingsDetailStack()->currentWidget();
        auto *scroll = page->findChild<QScrollArea *>();
        // Cards are measured against the visible part of the scroll area, or against the page
        // itself if it does not scroll.
        QWidget *view = scroll ? scroll->viewport() : page;
        QStringList cut;
        for (QFrame *card : screen.view->detailRows()) {
            const QRect rect(card->mapTo(view, QPoint(0, 0)), card->size());
            // QRect::right() is left + width - 1. In a view 500 wide, a card from 0 with width 500
            // ends at 499 and fits, while width 501 ends at 500 and counts as cut.
            if (rect.left() < 0 || rect.right() >= view->width()) {
                auto *title = card->findChild<QLabel *>(QStringLiteral("titleStatic"));
                cut << QStringLiteral("%1 %2..%3 of %4")
                           .arg(title ? title->text() : QString())
                           .arg(rect.left())
                           .arg(rect.right())
                           .arg(view->width());
            }
        }
        return cut;
    };
    // Without any rows the check below would pass without having measured anything.
    QVERIFY(!screen.view->detailRows().isEmpty());
    // Retried because the layout may still be settling after the page is first shown. On failure
    // the message lists the cut cards with their edges and the view's width.
    QTRY_VERIFY2(cutCards().isEmpty(), qPrintable(cutCards().join(QStringLiteral("; "))));
}

// Supplies main() with the application object. The moc output is included after it because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TstSettingsView)
#include "tst_settingsview.moc"
