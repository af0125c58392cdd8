/*
 * Drives the launcher's main window with synthetic keys and clicks and checks where focus,
 * selection, data and visibility end up. Each test writes a small data set to disk, opens a real
 * window over it through openWindow(), acts on one widget, then compares the focused widget, the
 * model and the stored file with what its table row expects. Reordering tests follow one path:
 * enter the mode, lift with Space, move with arrows, then end it by a key, a click, a hide or a
 * rebuild. They keep apart the endings that store the pending order and those that drop it. The
 * window lives in a member that cleanup() destroys, so rows share nothing but the globals init()
 * sets again.
 */
#include "core/storagemanager.h"
#include "fakelauncheffects.h"
#include "i18n/localization.h"
#include "mainwindow/mainwindow.h"
#include "modalanswerer.h"
#include "modalscript.h"
#include "model/launchermodel.h"
#include "platform/appdatafolder.h"
#include "theme/theme.h"
#include "views/homeview.h"
#include "views/itemeditorpanel.h"
#include "views/onboardingdialog.h"
#include "views/reorderhintbanner.h"
#include "views/reorderoverlay.h"
#include "views/settingsview.h"
#include "widgets/autoquitblocker.h"
#include "widgets/filedialogs.h"
#include "widgets/glyphbutton.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The id comes from the lower-cased name, so "Mail" becomes "mail-id" and "B" becomes "b-id".
// Tests open, hide and delete items by these ids, so a changed scheme has to be carried over to
// them. Names that differ only in case would share an id.
LauncherElement item(const QString &name)
{
    return LauncherElement {name.toLower() + QStringLiteral("-id"), name, QStringLiteral("URL"),
        QStringLiteral("https://example.org/") + name, QString()};
}

QList<LauncherElement> items(const QStringList &names)
{
    QList<LauncherElement> list;
    for (const QString &name : names)
        list << item(name);
    return list;
}

// "Work" holds seven items (three grid rows at three columns), "Letters"
// holds A, B, C, "Solo" one item and "Empty" none.
LauncherData fixture()
{
    LauncherData data;
    // The order matters: "Work" comes first and "Empty" last, which the rows for stepping off
    // either end of the strip rely on. The section reordering tests also count on these positions,
    // 0 to 3.
    data.categories = {QStringLiteral("Work"), QStringLiteral("Letters"), QStringLiteral("Solo"),
        QStringLiteral("Empty")};
    data.defaultCategory = QStringLiteral("Work");
    data.sectionElements.insert(QStringLiteral("Work"),
        items({"Mail", "Notes", "Terminal", "Files", "Music", "Photos", "Maps"}));
    data.sectionElements.insert(QStringLiteral("Letters"), items({"A", "B", "C"}));
    data.sectionElements.insert(QStringLiteral("Solo"), items({"Only"}));
    data.sectionElements.insert(QStringLiteral("Empty"), {});
    return data;
}

// openWindow() writes this path and the stored...() helpers read it back, so they have to agree on
// it.
QString dataPath()
{
    return AppDataFolder::filePath(QStringLiteral("data.json"));
}

QStringList names(const QList<LauncherElement> &list)
{
    QStringList result;
    for (const LauncherElement &el : list)
        result << el.name;
    return result;
}

// Loads the file anew instead of asking the model, so it shows what was really persisted. A
// section that is not in the file gives an empty list, just like one without items.
QStringList storedNames(const QString &section)
{
    return names(StorageManager::loadData(dataPath()).sectionElements.value(section));
}

// Raw bytes reveal a changed write that a comparison of names would not show. A file that cannot
// be opened gives an empty array.
QByteArray storedBytes()
{
    QFile file(dataPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records whether a key press got past the window's filter to the widget.
class KeyArrival : public QObject
{
public:
    // Qt runs filters on the application object before those on the receiver, so a press swallowed
    // at that level never gets here. Among the filters on one object, the last installed runs
    // first.
    explicit KeyArrival(QObject *target) { target->installEventFilter(this); }
    bool arrived = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only presses count: keyClick() sends a release as well, and that says nothing about who
        // took the press.
        if (event->type() == QEvent::KeyPress)
            arrived = true;
        // Passing the event on lets the target still act on it, which the rows that leave the key
        // to the widget need for their focus result.
        return false;
    }
};

// Gives an empty string when nothing has focus, and also when the focused widget has no object
// name.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// Gathers the labels at any depth, hidden ones included. Callers search the result with
// contains(), so the order of the labels does not matter.
QString shownText(QWidget *box)
{
    QStringList texts;
    for (const QLabel *label : box->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs the private slots in order and calls init() and cleanup() around each data row, so
// every row starts with a window of its own. A slot ending in _data fills the table for the slot
// of the same name.
class TstHomeViewKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void routesKeysByWidgetAndState_data();
    void routesKeysByWidgetAndState();
    void actsOnEnterAndEscape_data();
    void actsOnEnterAndEscape();
    void typesIntoTheSearchFieldFromElsewhere_data();
    void typesIntoTheSearchFieldFromElsewhere();
    void refusesToReorderWithAReason_data();
    void refusesToReorderWithAReason();
    void refusesQuietlyWhileTheTourHidesSomething_data();
    void refusesQuietlyWhileTheTourHidesSomething();
    void storesTheLiftedAndMovedItemOnEnterOnly_data();
    void storesTheLiftedAndMovedItemOnEnterOnly();
    void reordersSectionsWithLeftAndRightOnly();
    void hidingSavesTheOrderARebuildDropsIt_data();
    void hidingSavesTheOrderARebuildDropsIt();
    void anOrderIsStoredOnlyOverItsOwnList_data();
    void anOrderIsStoredOnlyOverItsOwnList();
    void aPendingOrderNeverLandsOnImportedData();
    void theEditorOpenedDuringReorderingTakesKeys_data();
    void theEditorOpenedDuringReorderingTakesKeys();
    void keepsItemsAddedDuringReordering();
    void aPillClickEndsItemReorderingWithSaving();
    void keepsTheLitPillInViewAcrossQuickSteps_data();
    void keepsTheLitPillInViewAcrossQuickSteps();

private:
    // Looked up on each call because a rebuild replaces the view. Tests that rebuild compare this
    // result with the pointer they took earlier.
    HomeView *home() const { return m_window->findChild<HomeView *>(); }
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    // Call it once per test, before anything that uses home(), widget() or m_window, which is null
    // until then.
    void openWindow(const LauncherData &data, const QString &section);

    std::unique_ptr<MainWindow> m_window;
};

void TstHomeViewKeys::initTestCase()
{
    // Qt derives its default settings and data locations from these two names, so they are set
    // before anything is stored.
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    // The first show would otherwise wait in the onboarding dialog.
    OnboardingDialog::markCompleted();
}

void TstHomeViewKeys::init()
{
    // Lets the event loop run for up to three seconds until blockers from the previous row are
    // released. A leftover count would carry over into this row, since it is a global.
    QTRY_COMPARE_WITH_TIMEOUT(g_autoQuitBlockCount, 0, 3000);
    g_blockAutoQuit = false;
    // Three columns put the seven "Work" items in rows 0-2, 3-5 and 6. The grid rows of the key
    // table depend on that split.
    Theme::gridColumns = 3;
    // Expected texts are looked up through Tr::t(), so the window and the tests must use the same
    // language.
    Tr::currentLang = Lang::En;
}

void TstHomeViewKeys::cleanup()
{
    // A page fade still running would call into the window as it goes.
    if (m_window)
        QTRY_VERIFY(!m_window->findChild<QSequentialAnimationGroup *>(
            QString(), Qt::FindDirectChildrenOnly));
    // Destroyed here and not by the next openWindow(), which builds the new window before its
    // assignment would release the old one. Two windows would then exist for a moment and could
    // compete for activation and focus.
    m_window.reset();
}

void TstHomeViewKeys::openWindow(const LauncherData &data, const QString &section)
{
    // The file has to be in place before the window is built, since the window starts from the
    // stored data.
    StorageManager::saveData(dataPath(), data);
    m_window = std::make_unique<MainWindow>();
    // Keeps the window up while tests click into menus and boxes.
    m_window->setActivationProbe([] { return true; });
    m_window->show();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks make sense only after this.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The section is set on the model behind the view's back; the refresh then brings the strip
    // and the grid in line with it.
    m_window->model()->setCurrentCategory(section);
    home()->refreshCategories(-1, false);
}

void TstHomeViewKeys::routesKeysByWidgetAndState_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("position"); // search cursor, or grid row; -1 selects all text
    // True means the press must not reach the target at all. False leaves it to the target, for
    // example to move the text cursor or the grid's current item.
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("sectionAfter");

    // As the rows below walk it, the header runs from left to right as add, template, search,
    // settings. The strip lies under it and the grid under the strip.
    const QString search = QStringLiteral("homeSearchInput");
    const QString add = QStringLiteral("homeAddBtn");
    const QString tpl = QStringLiteral("homeTemplateBtn");
    const QString gear = QStringLiteral("homeSettingsBtn");
    const QString strip = QStringLiteral("homeCatScroll");
    const QString grid = QStringLiteral("homeItemGrid");
    const QString work = QStringLiteral("Work");
    const QString letters = QStringLiteral("Letters");
    const QString empty = QStringLiteral("Empty");

    // Search text "ab" for the search rows.
    QTest::newRow("search left at start")
        << search << int(Qt::Key_Left) << work << 0 << true << tpl << work;
    // With the cursor inside the text, the arrow belongs to the field. Only at an end of "ab",
    // position 0 or 2, does it leave for the neighbouring button.
    QTest::newRow("search left inside")
        << search << int(Qt::Key_Left) << work << 1 << false << search << work;
    QTest::newRow("search right at end")
        << search << int(Qt::Key_Right) << work << 2 << true << gear << work;
    QTest::newRow("search right inside")
        << search << int(Qt::Key_Right) << work << 1 << false << search << work;
    // Selecting all puts the cursor at the end, where Right would normally go on to the settings
    // button. With a selection the field keeps the key, so that it can drop the selection first.
    QTest::newRow("search right over selection")
        << search << int(Qt::Key_Right) << work << -1 << false << search << work;
    // Nothing lies above the header, yet the key is still taken: focus stays and the field does
    // not see it.
    QTest::newRow("search up") << search << int(Qt::Key_Up) << work << 0 << true << search << work;
    QTest::newRow("search down") << search << int(Qt::Key_Down) << work << 0 << true << strip
                                 << work;
    // The header does not wrap around: Left on its first button and Right on its last are
    // swallowed and leave focus in place.
    QTest::newRow("add left") << add << int(Qt::Key_Left) << work << 0 << true << add << work;
    QTest::newRow("add right") << add << int(Qt::Key_Right) << work << 0 << true << tpl << work;
    QTest::newRow("add down") << add << int(Qt::Key_Down) << work << 0 << true << strip << work;
    QTest::newRow("template left") << tpl << int(Qt::Key_Left) << work << 0 << true << add << work;
    QTest::newRow("template right")
        << tpl << int(Qt::Key_Right) << work << 0 << true << search << work;
    QTest::newRow("template up") << tpl << int(Qt::Key_Up) << work << 0 << true << tpl << work;
    QTest::newRow("settings left")
        << gear << int(Qt::Key_Left) << work << 0 << true << search << work;
    QTest::newRow("settings right")
        << gear << int(Qt::Key_Right) << work << 0 << true << gear << work;
    // "Work" has index 0, so there is no section to step back to and focus moves up to the search
    // field. From "Letters", index 1, the same key selects "Work" and focus stays on the strip.
    QTest::newRow("strip left at first")
        << strip << int(Qt::Key_Left) << work << 0 << true << search << work;
    QTest::newRow("strip left") << strip << int(Qt::Key_Left) << letters << 0 << true << strip
                                << work;
    QTest::newRow("strip right") << strip << int(Qt::Key_Right) << work << 0 << true << strip
                                 << letters;
    // "Empty" has index 3, the last, so Right goes on to the settings button and the current
    // section does not change.
    QTest::newRow("strip right at last")
        << strip << int(Qt::Key_Right) << empty << 0 << true << gear << empty;
    QTest::newRow("strip up") << strip << int(Qt::Key_Up) << work << 0 << true << search << work;
    QTest::newRow("strip down") << strip << int(Qt::Key_Down) << work << 0 << true << grid << work;
    // The empty section has no row to land on, so the key is taken and focus stays on the strip.
    QTest::newRow("strip down to no rows")
        << strip << int(Qt::Key_Down) << empty << 0 << true << strip << empty;
    // Index 2 is the last item of the first row at three columns, so Up leaves the grid.
    QTest::newRow("grid up in first row")
        << grid << int(Qt::Key_Up) << work << 2 << true << strip << work;
    // Index 3 starts the second row, so the grid itself moves up to index 0 and keeps the focus.
    QTest::newRow("grid up in second row")
        << grid << int(Qt::Key_Up) << work << 3 << false << grid << work;
    QTest::newRow("grid down") << grid << int(Qt::Key_Down) << work << 0 << false << grid << work;
    QTest::newRow("grid left") << grid << int(Qt::Key_Left) << work << 1 << false << grid << work;

    // The open card's controls: the editor's for "editor" targets, the
    // delete confirmation's for "actions" ones. What the card's table leaves
    // never walks out to the header behind the backdrop.
    const QString save = QStringLiteral("editorSaveBtn");
    const QString cancel = QStringLiteral("editorCancelBtn");
    const QString value = QStringLiteral("editorValueInput");
    const QString icon = QStringLiteral("editorIconBtn");
    const QString name = QStringLiteral("editorNameInput");
    const QString rows = QStringLiteral("actionsListWidget");
    // In the card rows a press can reach the target and still move focus: here it arrives at the
    // save button and the value field is focused afterwards. So an unconsumed key does not mean an
    // unchanged focus.
    QTest::newRow("save up") << save << int(Qt::Key_Up) << work << 0 << false << value << work;
    QTest::newRow("save left") << save << int(Qt::Key_Left) << work << 0 << false << cancel << work;
    QTest::newRow("save right") << save << int(Qt::Key_Right) << work << 0 << false << save << work;
    QTest::newRow("save down") << save << int(Qt::Key_Down) << work << 0 << false << save << work;
    QTest::newRow("cancel up") << cancel << int(Qt::Key_Up) << work << 0 << false << value << work;
    QTest::newRow("cancel left") << cancel << int(Qt::Key_Left) << work << 0 << false << cancel
                                 << work;
    QTest::newRow("cancel right") << cancel << int(Qt::Key_Right) << work << 0 << false << save
                                  << work;
    QTest::newRow("cancel down") << cancel << int(Qt::Key_Down) << work << 0 << false << cancel
                                 << work;
    // Up from the icon button and Backtab from the name field would be ways out of the card; focus
    // has to stay where it is.
    QTest::newRow("icon up") << icon << int(Qt::Key_Up) << work << 0 << false << icon << work;
    QTest::newRow("name backtab") << name << int(Qt::Key_Backtab) << work << 0 << false << name
                                  << work;
    QTest::newRow("confirmation right")
        << rows << int(Qt::Key_Right) << work << 0 << false << rows << work;
    QTest::newRow("confirmation backtab")
        << rows << int(Qt::Key_Backtab) << work << 0 << false << rows << work;
}

void TstHomeViewKeys::routesKeysByWidgetAndState()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, section);
    QFETCH(int, position);
    QFETCH(bool, consumed);
    QFETCH(QString, focus);
    QFETCH(QString, sectionAfter);

    openWindow(fixture(), section);
    HomeView *view = home();
    // The prefix of the target's name decides which card is opened. Both cards are opened for
    // "Mail", whose id is "mail-id".
    if (target.startsWith(QLatin1String("editor")))
        m_window->openItemEditor(QStringLiteral("mail-id"));
    else if (target.startsWith(QLatin1String("actions")))
        m_window->openItemDeleteConfirm(QStringLiteral("mail-id"));
    QWidget *receiver = widget(target);
    QVERIFY(receiver);
    // The position has a meaning only for the search field and the grid; the other targets ignore
    // it. The text goes in before the cursor is placed, because setText() moves the cursor to the
    // end.
    if (receiver == view->searchInput()) {
        view->searchInput()->setText(QStringLiteral("ab"));
        if (position < 0)
            view->searchInput()->selectAll();
        else
            view->searchInput()->setCursorPosition(position);
    } else if (receiver == view->listWidget()) {
        view->listWidget()->setCurrentRow(position);
    }
    receiver->setFocus();
    QTRY_COMPARE(focusName(), target);

    // Installed once focus has settled, so that nothing but the key under test can set the flag.
    KeyArrival arrival(receiver);
    QTest::keyClick(receiver, Qt::Key(key));
    // Consumed means that the press did not arrive, hence the negation.
    QCOMPARE(!arrival.arrived, consumed);
    QCOMPARE(focusName(), focus);
    QCOMPARE(m_window->model()->currentCategory(), sectionAfter);
}

void TstHomeViewKeys::actsOnEnterAndEscape_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("key");
    // Compared in full with what was recorded, so an empty list demands that no menu, editor,
    // settings page or launch was asked for.
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<bool>("hides");

    // The main Enter key is Key_Return in Qt and the keypad's is Key_Enter. One row below uses the
    // keypad key so that both are covered.
    const int enter = Qt::Key_Return;
    // "Notes" is row 1 of "Work", the row the test makes current before it presses the key.
    const QString notes = QStringLiteral("default https://example.org/Notes");
    QTest::newRow("escape on the grid") << "homeItemGrid"
                                        << "Work"
                                        << "" << int(Qt::Key_Escape) << QStringList() << true;
    QTest::newRow("escape in the search field")
        << "homeSearchInput"
        << "Work"
        << "mail" << int(Qt::Key_Escape) << QStringList() << true;
    QTest::newRow("enter on the strip")
        << "homeCatScroll"
        << "Letters"
        << "" << enter << QStringList {"section menu Letters"} << false;
    QTest::newRow("enter on the add button") << "homeAddBtn"
                                             << "Work"
                                             << "" << enter << QStringList {"add menu"} << false;
    QTest::newRow("keypad enter on the template button")
        << "homeTemplateBtn"
        << "Work"
        << "" << int(Qt::Key_Enter) << QStringList {"template menu"} << false;
    QTest::newRow("enter on the settings button")
        << "homeSettingsBtn"
        << "Work"
        << "" << enter << QStringList {"settings"} << false;
    // "emptyAdd" is not an object name: the test swaps it for the view's emptyAddBtn(). The button
    // belongs to a section without items, so the row uses "Empty".
    QTest::newRow("enter on another push button") << "emptyAdd"
                                                  << "Empty"
                                                  << "" << enter << QStringList {"editor"} << false;
    QTest::newRow("enter on the grid") << "homeItemGrid"
                                       << "Work"
                                       << "" << enter << QStringList {notes} << true;
    // "note" in lower case has to find "Notes", and Enter launches the match without focus having
    // to move to the grid.
    QTest::newRow("enter in the search field with matches")
        << "homeSearchInput"
        << "Work"
        << "note" << enter << QStringList {notes} << true;
    // No fixture name contains "zzq", so Enter falls back to a web search with the typed text as
    // its query.
    QTest::newRow("enter in the search field without matches")
        << "homeSearchInput"
        << "Work"
        << "zzq" << enter << QStringList {"default https://www.google.com/search?q=zzq"} << true;
}

void TstHomeViewKeys::actsOnEnterAndEscape()
{
    QFETCH(QString, target);
    QFETCH(QString, section);
    QFETCH(QString, search);
    QFETCH(int, key);
    QFETCH(QStringList, effects);
    QFETCH(bool, hides);

    // Launches end up in launches.log, to be compared together with the view's own requests.
    FakeLaunchEffects launches;
    openWindow(fixture(), section);
    HomeView *view = home();
    QStringList log;
    connect(view, &HomeView::categoryActionsMenuRequested, view,
        [&log](const QString &name) { log << QStringLiteral("section menu ") + name; });
    connect(view, &HomeView::addActionsMenuRequested, view, [&log] { log << "add menu"; });
    connect(
        view, &HomeView::templateActionsMenuRequested, view, [&log] { log << "template menu"; });
    connect(view, &HomeView::settingsRequested, view, [&log] { log << "settings"; });
    connect(view, &HomeView::itemEditorRequested, view, [&log] { log << "editor"; });
    view->searchInput()->setText(search);
    // Comes after the search text, which can change the rows of the grid. Row 1 and not 0 shows
    // that Enter on the grid launches the current item, not simply the first.
    view->listWidget()->setCurrentRow(1);
    QWidget *receiver = target == QStringLiteral("emptyAdd") ? view->emptyAddBtn() : widget(target);
    // A hidden widget cannot take the focus, so this fails early with a clear cause instead of in
    // the wait below.
    QVERIFY(receiver && receiver->isVisible());
    receiver->setFocus();
    QTRY_VERIFY(receiver->hasFocus());

    // The window opens the asked-for menu for real: leave it at once.
    std::optional<ModalAnswerer> leaveMenu;
    // Matches "section menu Letters", "add menu" and "template menu". The answerer has to be ready
    // before the key is sent, because the menu is left while keyClick() is still under way.
    if (!effects.filter(QStringLiteral("menu")).isEmpty())
        leaveMenu.emplace(QList<QKeyCombination> {Qt::Key_Escape});
    QTest::keyClick(receiver, Qt::Key(key));
    // No row expects more than one effect, so it does not matter that requests are put before
    // launches.
    QCOMPARE(log + launches.log, effects);
    // Hiding takes time and is waited for, while staying visible is checked at once.
    if (hides)
        QTRY_VERIFY(!m_window->isVisible());
    else
        QVERIFY(m_window->isVisible());
}

void TstHomeViewKeys::typesIntoTheSearchFieldFromElsewhere_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<char>("typed");
    QTest::addColumn<int>("modifiers");
    // The field starts out with "x", so a typed character must be appended: "a" gives "xa", not
    // "a". Where the key is no typing, the text remains "x".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");

    QTest::newRow("letter on the grid") << "homeItemGrid" << 'a' << 0 << "xa"
                                        << "homeSearchInput";
    QTest::newRow("capital on the strip")
        << "homeCatScroll" << 'B' << int(Qt::ShiftModifier) << "xB"
        << "homeSearchInput";
    QTest::newRow("digit on a header button") << "homeAddBtn" << '7' << 0 << "x7"
                                              << "homeSearchInput";
    // With Control held the letter is a shortcut and not text, so neither the field nor the focus
    // changes. Shift alone still types, as the row for "B" shows.
    QTest::newRow("control held") << "homeItemGrid" << 'a' << int(Qt::ControlModifier) << "x"
                                  << "homeItemGrid";
    QTest::newRow("space on the grid") << "homeItemGrid" << ' ' << 0 << "x"
                                       << "homeItemGrid";
}

void TstHomeViewKeys::typesIntoTheSearchFieldFromElsewhere()
{
    QFETCH(QString, target);
    QFETCH(char, typed);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, focus);

    openWindow(fixture(), QStringLiteral("Work"));
    HomeView *view = home();
    // A search for "x" would empty the grid; a stale text checks the append.
    {
        // The blocker lives only in this inner scope, so the field's signals work again before the
        // key is pressed.
        const QSignalBlocker quiet(view->searchInput());
        view->searchInput()->setText(QStringLiteral("x"));
    }
    QSignalSpy itemMenu(view, &HomeView::currentItemActionsMenuRequested);
    QWidget *receiver = widget(target);
    receiver->setFocus();
    QTRY_COMPARE(focusName(), target);
    std::optional<ModalAnswerer> leaveMenu;
    // Space is the one key here that opens a menu, and it needs someone to close it.
    if (typed == ' ')
        leaveMenu.emplace(QList<QKeyCombination> {Qt::Key_Escape});
    QTest::keyClick(receiver, typed, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view->searchInput()->text(), text);
    // The offscreen platform gives no window the activation back after a
    // popup; the window's own focus widget is what a real desktop restores.
    QTRY_COMPARE(
        m_window->focusWidget() ? m_window->focusWidget()->objectName() : QString(), focus);
    // Space on the grid asks for the item menu instead.
    QCOMPARE(itemMenu.count(), typed == ' ' ? 1 : 0);
}

void TstHomeViewKeys::refusesToReorderWithAReason_data()
{
    QTest::addColumn<bool>("sections");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reason");

    // "ma" matches both "Mail" and "Maps", so the refusal comes from the search itself and not
    // from having fewer than two items to sort.
    QTest::newRow("searching") << false << "Work"
                               << "ma"
                               << "actions.reorder_items"
                               << "reorder.err_searching";
    QTest::newRow("no items") << false << "Empty"
                              << ""
                              << "actions.reorder_items"
                              << "reorder.err_empty";
    QTest::newRow("one item") << false << "Solo"
                              << ""
                              << "actions.reorder_items"
                              << "reorder.err_single";
    // Here "Solo" counts as the only section; the test cuts the category list down to it.
    QTest::newRow("one section") << true << "Solo"
                                 << ""
                                 << "actions.reorder_sections"
                                 << "reorder.err_single_section";
}

void TstHomeViewKeys::refusesToReorderWithAReason()
{
    QFETCH(bool, sections);
    QFETCH(QString, section);
    QFETCH(QString, search);
    QFETCH(QString, title);
    QFETCH(QString, reason);

    LauncherData data = fixture();
    if (sections) {
        // The default moves along with the list, because "Work" is no longer one of the
        // categories.
        data.categories = {section};
        data.defaultCategory = section;
    }
    openWindow(data, section);
    HomeView *view = home();
    view->searchInput()->setText(search);

    QString shown;
    bool dimmed = false;
    // The callback runs while the box is open, the only time its text and the dimmed grid can be
    // seen. It is set up before the mode is requested, since that call does not return until the
    // box is answered.
    const ModalAnswerer answerer({QKeyCombination(Qt::Key_Escape)}, [&](QWidget *box) {
        shown = shownText(box);
        dimmed = view->gridOverlayBackdrop()->isVisible();
    });
    if (sections)
        view->enterSectionReorderMode();
    else
        view->enterReorderMode();
    QVERIFY(answerer.answered());
    QVERIFY(shown.contains(Tr::t(title)));
    QVERIFY2(shown.contains(Tr::t(reason)), qPrintable(shown));
    QVERIFY(dimmed);
    // After the box closes nothing may linger: the backdrop is hidden again, the mode is off and
    // there is no overlay.
    QVERIFY(!view->gridOverlayBackdrop()->isVisible());
    QVERIFY(!view->isReorderMode());
    QVERIFY(!view->reorderOverlay());
}

void TstHomeViewKeys::refusesQuietlyWhileTheTourHidesSomething_data()
{
    QTest::addColumn<bool>("sections");
    QTest::newRow("items") << false;
    QTest::newRow("sections") << true;
}

void TstHomeViewKeys::refusesQuietlyWhileTheTourHidesSomething()
{
    QFETCH(bool, sections);
    openWindow(fixture(), QStringLiteral("Letters"));
    HomeView *view = home();
    // The queries say that the tour is on and hide the section "Empty" and the item "B". Both
    // kinds of reordering thus have something hidden, whose place in a new order would be unknown.
    view->setTourQueries([] { return true; },
        [](const QString &name) { return name != QStringLiteral("Empty"); },
        [](const QString &id) { return id != QStringLiteral("b-id"); });
    view->refreshCategories(-1, false);
    // "A" and "C" remain. Two items would be enough to reorder, so the refusal cannot come from
    // the rule about a single item.
    QCOMPARE(view->listWidget()->count(), 2);

    const ModalAnswerer answerer({QKeyCombination(Qt::Key_Escape)}, {}, 300);
    if (sections)
        view->enterSectionReorderMode();
    else
        view->enterReorderMode();
    // A box could also open late, so its absence is judged only after 350 ms, longer than the 300
    // given to the answerer.
    QTest::qWait(350);
    QVERIFY(!answerer.answered());
    QVERIFY(!view->isReorderMode());
    QVERIFY(!view->reorderOverlay());
}

void TstHomeViewKeys::storesTheLiftedAndMovedItemOnEnterOnly_data()
{
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("currentRow");

    // "A" starts in slot 0 and moves right twice: A B C, then B A C, then B C A. It stays current,
    // now in row 2.
    QTest::newRow("enter stores") << int(Qt::Key_Return) << QStringList {"B", "C", "A"} << 2;
    // One key ends the whole mode even while an item is lifted. The selection goes back to row 0,
    // where "A" was before.
    QTest::newRow("escape discards") << int(Qt::Key_Escape) << QStringList {"A", "B", "C"} << 0;
    QTest::newRow("backspace discards")
        << int(Qt::Key_Backspace) << QStringList {"A", "B", "C"} << 0;
}

void TstHomeViewKeys::storesTheLiftedAndMovedItemOnEnterOnly()
{
    QFETCH(int, endKey);
    QFETCH(QStringList, stored);
    QFETCH(int, currentRow);

    openWindow(fixture(), QStringLiteral("Letters"));
    HomeView *view = home();
    // Taken after the window has opened, so anything written during startup is already part of it.
    const QByteArray before = storedBytes();
    view->enterReorderMode();
    QVERIFY(view->isReorderMode());
    QListWidget *grid = view->listWidget();
    QCOMPARE(focusName(), grid->objectName());
    ReorderOverlay *overlay = view->reorderOverlay();
    QVERIFY(overlay);
    QCOMPARE(overlay->parentWidget(), grid->viewport());

    // Keys go to the grid, which holds the focus in this mode; the overlay drawn on its viewport
    // is only read to check the result.
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(overlay->hasLift());
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    // Every key stays with reorder mode, Tab and letters included.
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Q);
    // Outside this mode a letter typed on the grid lands in the search field, so an empty field
    // proves that Q was held back.
    QCOMPARE(view->searchInput()->text(), QString());
    // The order lists old indices by new slot: {1, 2, 0} means that slot 0 shows old item 1, "B",
    // and slot 2 shows old item 0, "A".
    QCOMPARE(overlay->currentOrder(), QList<int>({1, 2, 0}));
    QCOMPARE(overlay->cursorSlot(), 2);

    QTest::keyClick(grid, Qt::Key(endKey));
    QVERIFY(!view->isReorderMode());
    // The overlay ends with the mode, so the local pointer must not be used from here on.
    QVERIFY(!view->reorderOverlay());
    QCOMPARE(storedNames(QStringLiteral("Letters")), stored);
    QCOMPARE(names(m_window->model()->getItems(QStringLiteral("Letters"))), stored);
    // Names alone would miss a needless save that changed something else, so a discarded order has
    // to leave the file the same byte for byte.
    if (endKey != Qt::Key_Return)
        QCOMPARE(storedBytes(), before);
    QCOMPARE(grid->currentRow(), currentRow);
    QCOMPARE(QApplication::focusWidget(), grid);
    // Escape on the grid normally hides the window; here it may only end the mode.
    QVERIFY(m_window->isVisible());
}

void TstHomeViewKeys::reordersSectionsWithLeftAndRightOnly()
{
    openWindow(fixture(), QStringLiteral("Work"));
    HomeView *view = home();
    view->enterSectionReorderMode();
    QCOMPARE(view->reorderTarget(), HomeView::ReorderSections);
    ReorderOverlay *overlay = view->reorderOverlay();
    QVERIFY(overlay);
    QCOMPARE(overlay->parentWidget(), view->catScroll()->viewport());
    // There is one tile for each section, the one without items included.
    QCOMPARE(overlay->tiles().size(), 4);
    QVERIFY(view->reorderHintBanner());
    QCOMPARE(view->reorderHintBanner()->parentWidget(), view->listStack());
    QCOMPARE(view->reorderHintBanner()->text(), Tr::t(QStringLiteral("reorder.hint_sections")));
    QCOMPARE(focusName(), QStringLiteral("homeCatScroll"));

    QWidget *strip = view->catScroll();
    // Space lifts "Work" in slot 0. The strip is a single row, so Down and Up must do nothing, and
    // the one Right gives {1, 0, 2, 3}.
    QTest::keyClick(strip, Qt::Key_Space);
    QTest::keyClick(strip, Qt::Key_Down);
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Up);
    QCOMPARE(overlay->currentOrder(), QList<int>({1, 0, 2, 3}));
    QTest::keyClick(strip, Qt::Key_Enter);

    // {1, 0, 2, 3} read over Work, Letters, Solo, Empty. It is checked in the model and in the
    // file, since storing must reach both.
    const QStringList order = {"Letters", "Work", "Solo", "Empty"};
    QCOMPARE(m_window->model()->data().categories, order);
    QCOMPARE(StorageManager::loadData(dataPath()).categories, order);
    QVERIFY(!view->reorderHintBanner());
    QCOMPARE(focusName(), QStringLiteral("homeCatScroll"));
}

void TstHomeViewKeys::hidingSavesTheOrderARebuildDropsIt_data()
{
    QTest::addColumn<bool>("rebuild");
    QTest::addColumn<QStringList>("stored");
    // One step right turns A B C into B A C. No Enter follows, so hiding itself has to store it.
    QTest::newRow("hide") << false << QStringList {"B", "A", "C"};
    // A rebuild follows new data, which the order was not made for.
    QTest::newRow("rebuild") << true << QStringList {"A", "B", "C"};
}

void TstHomeViewKeys::hidingSavesTheOrderARebuildDropsIt()
{
    QFETCH(bool, rebuild);
    QFETCH(QStringList, stored);
    openWindow(fixture(), QStringLiteral("Letters"));
    HomeView *view = home();
    const QByteArray before = storedBytes();
    view->enterReorderMode();
    QListWidget *grid = view->listWidget();
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Right);
    // "A" is still lifted at this point, so both endings meet an unfinished move.
    if (rebuild)
        m_window->rebuildUIPreservingFocus();
    else
        m_window->fadeOutAndHide();
    if (rebuild) {
        // The rebuild replaces the view, so this waits until a different one is found. The old
        // pointer is only compared, never followed, because its object may be gone by now.
        QTRY_VERIFY(home() && home() != view && !home()->isReorderMode());
        QCOMPARE(storedBytes(), before);
    } else {
        QTRY_VERIFY(!m_window->isVisible());
    }
    QCOMPARE(storedNames(QStringLiteral("Letters")), stored);
    QCOMPARE(names(m_window->model()->getItems(QStringLiteral("Letters"))), stored);
}

void TstHomeViewKeys::anOrderIsStoredOnlyOverItsOwnList_data()
{
    QTest::addColumn<bool>("sections");
    QTest::newRow("items replaced, same count") << false;
    QTest::newRow("a section renamed") << true;
}

void TstHomeViewKeys::anOrderIsStoredOnlyOverItsOwnList()
{
    QFETCH(bool, sections);
    openWindow(fixture(), QStringLiteral("Letters"));
    HomeView *view = home();
    LauncherModel *model = m_window->model();
    // The cast gives both branches one type; a scroll area and a list widget pointer have no
    // common type that the conditional operator would find by itself.
    QWidget *target = sections ? static_cast<QWidget *>(view->catScroll()) : view->listWidget();
    if (sections)
        view->enterSectionReorderMode();
    else
        view->enterReorderMode();
    QVERIFY(view->isReorderMode());
    QTest::keyClick(target, Qt::Key_Space);
    QTest::keyClick(target, Qt::Key_Right);
    // Without a really changed order, an unchanged file at the end would prove nothing.
    QVERIFY(view->reorderOverlay()->orderChanged());
    // As many entries as the order covers, but not the ones it was made of.
    if (sections) {
        // "Solo" takes no part in the move and the count stays at four, so only a comparison of
        // the names can tell that the list is a different one.
        QVERIFY(model->editCategory(QStringLiteral("Solo"), QStringLiteral("Single"), 0xE2C7));
    } else {
        // Removing "B" and adding "D" at the end leaves A C D, again three items. A check of the
        // count alone would accept the old order.
        model->deleteItem(QStringLiteral("Letters"), QStringLiteral("b-id"));
        model->saveItem(QStringLiteral("Letters"), item(QStringLiteral("D")), -1);
    }
    // Taken after the change to the model, so that the later comparison covers only what Enter
    // does.
    const QByteArray before = storedBytes();
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(!view->isReorderMode());
    QCOMPARE(storedBytes(), before);
    // Applied blindly, {1, 0, 2, 3} would put "Letters" first here. For the items, {1, 0, 2} would
    // turn A C D into C A D.
    if (sections)
        QCOMPARE(model->data().categories, QStringList({"Work", "Letters", "Single", "Empty"}));
    else
        QCOMPARE(storedNames(QStringLiteral("Letters")), QStringList({"A", "C", "D"}));
}

// The settings button stays clickable in reorder mode; whatever the data
// page then brings in is stored as it came.
void TstHomeViewKeys::aPendingOrderNeverLandsOnImportedData()
{
    openWindow(fixture(), QStringLiteral("Letters"));
    HomeView *view = home();
    view->enterReorderMode();
    QListWidget *grid = view->listWidget();
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Right);
    // Confirms that a changed order, B A C, is pending when the settings page is opened.
    QCOMPARE(view->reorderOverlay()->currentOrder(), QList<int>({1, 0, 2}));

    QTest::mouseClick(view->homeSettingsBtn(), Qt::LeftButton);
    // The mode has to end with the click itself, before the data page can bring in anything new.
    QVERIFY(!view->isReorderMode());
    auto *settings = m_window->findChild<SettingsView *>();
    QVERIFY(settings);
    QTRY_VERIFY(settings->isVisible());

    // The same items, so only the dropped order keeps them as they came.
    LauncherData imported = fixture();
    // The additional section shows afterwards that the import took place, since "Letters" looks
    // the same before and after it.
    imported.categories.append(QStringLiteral("Imported"));
    imported.sectionElements.insert(QStringLiteral("Imported"), items({"X", "Y", "Z"}));
    const QString source = QDir::temp().filePath(QStringLiteral("import.json"));
    QVERIFY(StorageManager::saveData(source, imported));
    // Answers any file dialog with the prepared path, so no real dialog opens to wait for a user.
    FileDialogs::setAnswer([source](FileDialogs::Kind, QWidget *, const QString &, const QString &,
                               const QString &) { return source; });
    // The answer is global. The guard clears it even when a failed check returns early, so later
    // tests do not inherit it.
    const auto noDialogs = qScopeGuard([] { FileDialogs::setAnswer({}); });
    // Expects two boxes in this order, the question and then the closing message. It is set up
    // before the click, because both are answered while click() is running.
    ModalScript script;
    script.then(ModalScript::press(Tr::t(QStringLiteral("dialog.btn_yes"))))
        .then(ModalScript::press(Tr::t(QStringLiteral("dialog.btn_ok"))));
    auto *importButton = m_window->findChild<QPushButton *>(QStringLiteral("btnImportData"));
    QVERIFY(importButton);
    importButton->click();
    // No box other than these two may have appeared, and a pending count of zero means that both
    // did.
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.pending(), 0);

    // The import builds a new home view, which is waited for before the data is checked.
    QTRY_VERIFY(home() && home() != view && !home()->isReorderMode());
    QCOMPARE(m_window->model()->data().categories.last(), QStringLiteral("Imported"));
    // An order carried over from before the import would show up here as B A C.
    QCOMPARE(storedNames(QStringLiteral("Letters")), QStringList({"A", "B", "C"}));
    QCOMPARE(storedNames(QStringLiteral("Imported")), QStringList({"X", "Y", "Z"}));
}

void TstHomeViewKeys::theEditorOpenedDuringReorderingTakesKeys_data()
{
    QTest::addColumn<bool>("sections");
    QTest::newRow("add button, items") << false;
    QTest::newRow("empty section's add button, sections") << true;
}

void TstHomeViewKeys::theEditorOpenedDuringReorderingTakesKeys()
{
    QFETCH(bool, sections);
    // The sections case starts in "Empty" because only a section without items shows the add
    // button in the page body.
    openWindow(fixture(), sections ? QStringLiteral("Empty") : QStringLiteral("Letters"));
    HomeView *view = home();
    const QByteArray before = storedBytes();
    QWidget *target = sections ? static_cast<QWidget *>(view->catScroll()) : view->listWidget();
    if (sections)
        view->enterSectionReorderMode();
    else
        view->enterReorderMode();
    QVERIFY(view->isReorderMode());
    QTest::keyClick(target, Qt::Key_Space);
    QTest::keyClick(target, Qt::Key_Right);

    ModalScript script;
    // The button in the empty section leads straight to the editor, while the header's button
    // opens a menu first, whose first row has to be picked.
    if (sections) {
        QTest::mouseClick(view->emptyAddBtn(), Qt::LeftButton);
    } else {
        script.then(ModalScript::menuRow(0)); // "Add Shortcut"
        QTest::mouseClick(view->homeAddBtn(), Qt::LeftButton);
    }
    QTRY_COMPARE(view->previewStack()->currentIndex(), int(HomeView::PagePreviewEditor));
    QCOMPARE(script.unexpected(), QStringList());
    QVERIFY(!view->isReorderMode());
    QVERIFY(!view->reorderOverlay());

    // The text is typed into whatever holds the focus, not into the name field by name. Keys still
    // caught by reorder mode, or focus left on the grid, would therefore fail the next check.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, QStringLiteral("Zed"));
    QCOMPARE(view->itemEditorPanel()->nameInput()->text(), QStringLiteral("Zed"));
    // The first Escape is the editor's.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Outside the editor Escape can hide the window, so this checks that the press closed only the
    // editor.
    QTRY_VERIFY(view->previewStack()->currentIndex() != int(HomeView::PagePreviewEditor));
    QVERIFY(m_window->isVisible());
    // The move that was under way when the editor opened is dropped, not saved, and leaving the
    // editor stores nothing either.
    QCOMPARE(storedBytes(), before);
}

void TstHomeViewKeys::keepsItemsAddedDuringReordering()
{
    openWindow(fixture(), QStringLiteral("Letters"));
    HomeView *view = home();
    view->enterReorderMode();
    QListWidget *grid = view->listWidget();
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Right);
    // The overlay's order covers three items; the section now holds four.
    m_window->model()->saveItem(QStringLiteral("Letters"), item(QStringLiteral("D")), -1);
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(!view->isReorderMode());
    // The order {1, 0, 2} says nothing about a fourth item, so it is dropped as a whole: "D" is
    // not lost, and "A" and "B" do not swap either.
    QCOMPARE(storedNames(QStringLiteral("Letters")), QStringList({"A", "B", "C", "D"}));
}

void TstHomeViewKeys::aPillClickEndsItemReorderingWithSaving()
{
    openWindow(fixture(), QStringLiteral("Letters"));
    HomeView *view = home();
    view->enterReorderMode();
    QListWidget *grid = view->listWidget();
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Right);
    // Gives pending layout work a chance to run, so that the pill has its final place before it is
    // clicked.
    QCoreApplication::processEvents();
    GlyphButton *work = nullptr;
    for (GlyphButton *pill : view->catContainer()->findChildren<GlyphButton *>()) {
        // A hidden pill may carry the same name, and a click on it would not be what a user does,
        // so only visible ones qualify.
        if (pill->accessibleName() == QStringLiteral("Work") && pill->isVisible())
            work = pill;
    }
    QVERIFY(work);
    QTest::mouseClick(work, Qt::LeftButton);
    // Choosing another section stores the pending order, unlike the settings and add buttons,
    // which drop it. It must be stored under "Letters", although "Work" is current afterwards.
    QVERIFY(!view->isReorderMode());
    QCOMPARE(storedNames(QStringLiteral("Letters")), QStringList({"B", "A", "C"}));
    QCOMPARE(m_window->model()->currentCategory(), QStringLiteral("Work"));
    // The grid widget is kept and refilled: the same pointer now shows the seven items of "Work".
    QCOMPARE(grid->count(), 7);
}

// Supplies main() with a QApplication. The include below is needed because the Q_OBJECT class is
// declared in a .cpp file; the class must come before it, while member definitions may follow.
QTEST_MAIN(TstHomeViewKeys)
#include "tst_homeviewkeys.moc"

void TstHomeViewKeys::keepsTheLitPillInViewAcrossQuickSteps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("start");
    // Starting at the near end, 0 for right and 39 for left, leaves room for all 15 steps without
    // running off the strip.
    QTest::newRow("right") << int(Qt::Key_Right) << 0;
    QTest::newRow("left") << int(Qt::Key_Left) << 39;
}

// A held arrow key repeats faster than the event loop runs: every step
// rebuilds the pills, and the lit one must still end up in view.
void TstHomeViewKeys::keepsTheLitPillInViewAcrossQuickSteps()
{
    QFETCH(int, key);
    QFETCH(int, start);
    LauncherData data;
    for (int i = 0; i < 40; ++i) {
        // Pads the number to two digits, giving "Section 00" to "Section 39", far more pills than
        // fit, so the strip has to scroll.
        const QString name = QStringLiteral("Section %1").arg(i, 2, 10, QLatin1Char('0'));
        data.categories << name;
        data.sectionElements.insert(name, items({name + QStringLiteral(" item")}));
    }
    data.defaultCategory = data.categories.first();
    openWindow(data, data.categories.at(start));
    HomeView *view = home();
    QScrollArea *strip = view->catScroll();
    strip->setFocus();
    QTRY_COMPARE(focusName(), QStringLiteral("homeCatScroll"));
    const int steps = 15;
    for (int i = 0; i < steps; ++i) {
        // Posted events queue up and are delivered in one go, whereas keyClick() would handle each
        // before the next is made. Qt takes ownership of posted events and deletes them, so they
        // have to come from new.
        QCoreApplication::postEvent(strip, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(strip, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    // Gives 0 + 15 = 15 for right and 39 - 15 = 24 for left.
    const int expected = start + (key == Qt::Key_Right ? steps : -steps);
    // The wait also runs the event loop, which is what delivers the queued keys.
    QTRY_COMPARE(m_window->model()->currentCategory(), data.categories.at(expected));
    const auto litPillShown = [&] {
        // Fetched anew on each try, since a pill from an earlier step may have been replaced. The
        // rectangle is mapped to the viewport and must lie wholly inside it, so a pill cut off at
        // the edge does not count.
        GlyphButton *pill = view->selectedCatBtn();
        // Laid out at its own width, not squeezed into a strip without room.
        return pill && pill->accessibleName() == data.categories.at(expected)
            && pill->width() == pill->sizeHint().width()
            && strip->viewport()->rect().contains(
                QRect(pill->mapTo(strip->viewport(), QPoint()), pill->size()));
    };
    // Layout and scrolling may finish only after the last key has been handled, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(litPillShown());
}
