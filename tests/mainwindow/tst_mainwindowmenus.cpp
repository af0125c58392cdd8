/*
 * Drives a real MainWindow through its popup menus and modal dialogs, then checks the rows shown,
 * the model and the bytes of the stored file. The data file has to be written before a window is
 * constructed, so init() stores fixture() first and tests that need other data overwrite it before
 * building their window. Menus and dialogs block their caller, so answerInTurn() has to be armed
 * before the call that opens them. Its callbacks run while the modal is open and append a
 * description to a shared list, whose size tells how many modals appeared. Keys pick menu rows by
 * position, so a change in row order breaks tests that don't check rows at all.
 */
#include "core/storagemanager.h"
#include "i18n/localization.h"
#include "mainwindow/mainwindow.h"
#include "views/onboardingdialog.h"
#include "modalanswerer.h"
#include "model/launchermodel.h"
#include "platform/appdatafolder.h"
#include "theme/theme.h"
#include "views/homeview.h"
#include "views/settingsview.h"
#include "widgets/autoquitblocker.h"
#include "widgets/glyphbutton.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

using Keys = QList<QKeyCombination>;

// Tests seed this file before a window starts and storedData() reads it back afterwards, so both
// sides have to use the same path.
QString dataPath()
{
    return AppDataFolder::filePath(QStringLiteral("data.json"));
}

// The name also ends the URL, so two elements with different names differ in value too. Pass an
// empty id to get an element of the kind a template holds.
LauncherElement element(const QString &id, const QString &name)
{
    LauncherElement el;
    el.id = id;
    el.name = name;
    el.shortcutType = QStringLiteral("URL");
    el.value = QStringLiteral("https://example.org/") + name;
    return el;
}

// Work holds two items, Play none; one template whose items carry no
// identifiers, as stored templates never do.
LauncherData fixture()
{
    LauncherData data;
    data.categories = {QStringLiteral("Work"), QStringLiteral("Play")};
    data.defaultCategory = QStringLiteral("Work");
    // Work, Play and the template get different icon numbers, so a test can tell where an icon
    // came from: 0xE943 is expected again on the renamed Work and on a template saved from it.
    data.categoryIcons.insert(QStringLiteral("Work"), 0xE943);
    data.categoryIcons.insert(QStringLiteral("Play"), 0xEA28);
    data.sectionElements.insert(QStringLiteral("Work"),
        {element(QStringLiteral("mail-id"), QStringLiteral("Mail")),
            element(QStringLiteral("notes-id"), QStringLiteral("Notes"))});
    SectionTemplate starter;
    starter.name = QStringLiteral("Starter");
    starter.icon = 0xE40A;
    starter.items
        = {element(QString(), QStringLiteral("Docs")), element(QString(), QStringLiteral("Music"))};
    data.templates = {starter};
    return data;
}

// Returns the raw bytes, so a before and after comparison notices any rewrite that changes the
// file, even one the model doesn't show. A file that can't be opened gives an empty array.
QByteArray storedData()
{
    QFile file(dataPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result is null if the window has no such child, and callers use it without a check.
HomeView *home(MainWindow &window)
{
    return window.findChild<HomeView *>();
}

QListWidget *grid(MainWindow &window)
{
    return home(window)->listWidget();
}

// Finds a section's button by its visible text and returns null when there is none. Layout items
// that hold no widget, or another kind of widget, fail the cast and are skipped.
GlyphButton *pill(MainWindow &window, const QString &section)
{
    const QLayout *pills = home(window)->catScroll()->widget()->layout();
    for (int i = 0; i < pills->count(); ++i) {
        auto *button = dynamic_cast<GlyphButton *>(pills->itemAt(i)->widget());
        if (button && button->text() == section)
            return button;
    }
    return nullptr;
}

// Goes through the translation table, so expected dialog texts follow the loaded language. The
// menu row tests compare with English literals instead.
QString textOf(const char *key)
{
    return Tr::t(QString::fromLatin1(key));
}

// A menu as its rows ("-" for a separator); a dialog as its texts and the
// name field's starting text.
QString describe(QWidget *modal)
{
    QStringList parts;
    // The add menu, for example, becomes "Add Shortcut|Add Section|-|Cancel", which lets one
    // string comparison cover texts, order and separators.
    if (auto *menu = qobject_cast<QMenu *>(modal)) {
        for (const QAction *action : menu->actions())
            parts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return parts.join(u'|');
    }
    // Labels are joined by line breaks in the order findChildren() returns them, so tests look for
    // a text with contains() rather than compare the whole string.
    for (const QLabel *label : modal->findChildren<QLabel *>())
        parts << label->text();
    // The "name=" prefix keeps the field's text apart from a label that happens to hold the same
    // word.
    if (const auto *field = modal->findChild<QLineEdit *>())
        parts << QStringLiteral("name=") + field->text();
    return parts.join(u'\n');
}

// One modal's worth of input: whileOpen runs first and can inspect or fill the window, then the
// keys are typed to close it or move on.
struct Answer
{
    Keys keys;
    // Left empty when the keys alone are enough, which is what allows the short form {{keys}}.
    std::function<void(QWidget *)> whileOpen = {};
};

// Answers the modal windows that open one after the other (a dialog, then
// its warning...), recording how each looked. The next answer is armed
// before the keys that open its window are typed.
void answerInTurn(QList<Answer> answers, const std::shared_ptr<QStringList> &seen)
{
    // Ends the chain: once the answers are used up nothing more is armed, so one modal too many
    // would stay open and block its caller.
    if (answers.isEmpty())
        return;
    // Taken from this call's own copy of the list, so the caller's list keeps its size and can
    // still be compared with the number of modals seen.
    const Answer first = answers.takeFirst();
    // The callback runs after this function has returned, so it captures by value; only the record
    // of what was seen is shared, through the pointer.
    ModalAnswerer(first.keys, [first, answers, seen](QWidget *modal) {
        // Recorded before whileOpen runs, because that may overwrite the name field. A dialog that
        // opens with "Work" and is then given "Office" is still recorded as "name=Work".
        seen->append(describe(modal));
        if (first.whileOpen)
            first.whileOpen(modal);
        answerInTurn(answers, seen);
    });
}

// Replaces the field's whole text instead of adding to it, and does nothing in a dialog without a
// line edit. It doesn't confirm: the Return in the same answer does that.
std::function<void(QWidget *)> typeName(const QString &name)
{
    return [name](QWidget *dialog) {
        if (auto *field = dialog->findChild<QLineEdit *>())
            field->setText(name);
    };
}

// Hands out a reference, so the result must not be used after the window is gone.
const QList<LauncherElement> &items(MainWindow &window, const QString &section)
{
    return window.model()->getItems(section);
}

} // namespace

// Qt Test runs initTestCase() once and init() before each test function and each data row. The
// tests build their own MainWindow as a local, so no window carries over from one row to the next.
class TestMainWindowMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The names are set first, because Qt derives its default settings and data locations from
    // them.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
        QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
        Tr::loadSettings();
        // The first show would otherwise wait in the onboarding dialog.
        OnboardingDialog::markCompleted();
    }

    void init()
    {
        // Blocks left by the previous test may end late. Starting from zero matters because later
        // checks take a count above 0 as proof that the open modal holds a block.
        QTRY_COMPARE_WITH_TIMEOUT(g_autoQuitBlockCount, 0, 3000);
        g_blockAutoQuit = false;
        // Forgets the section an earlier test left selected. Many tests take item 0 of the grid to
        // be Mail, which holds only while the window starts in Work.
        QSettings(Theme::settingsFilePath(), QSettings::IniFormat)
            .remove(QStringLiteral("lastCategory"));
        StorageManager::saveData(dataPath(), fixture());
    }

    // "menu" picks the method to call, "state" names a change to the fixture or the window, with
    // an empty text for none, and "rows" holds the expected texts from top to bottom.
    void menusListTheRowsThatApply_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("rows");
        const QString cancel = QStringLiteral("Cancel");
        QTest::newRow("add") << "add"
                             << "" << QStringList {"Add Shortcut", "Add Section", "-", cancel};
        QTest::newRow("item") << "item"
                              << ""
                              << QStringList {"Edit Shortcut", "Duplicate Shortcut",
                                     "Move to Section", "Delete Shortcut", "-", cancel};
        // With Work alone there is nowhere to move an item, so the move row is left out instead of
        // leading to an empty menu.
        QTest::newRow("item, one section")
            << "item"
            << "one section"
            << QStringList {"Edit Shortcut", "Duplicate Shortcut", "Delete Shortcut", "-", cancel};
        // Duplicate and Move drop out for an identifier the model can't find, while Edit and
        // Delete stay.
        QTest::newRow("item the model does not know")
            << "item"
            << "unknown item" << QStringList {"Edit Shortcut", "Delete Shortcut", "-", cancel};
        // The item's own section is not offered: moving from Work with Work and Play stored leaves
        // just Play.
        QTest::newRow("move, two sections") << "move"
                                            << "" << QStringList {"Play", "-", cancel};
        QTest::newRow("move, three sections")
            << "move"
            << "three sections" << QStringList {"Play", "Games", "-", cancel};
        QTest::newRow("section") << "section"
                                 << ""
                                 << QStringList {"Add Shortcut", "Reorder Items", "-",
                                        "Edit Section", "Delete Section", "Reorder Sections", "-",
                                        cancel};
        QTest::newRow("template") << "template"
                                  << ""
                                  << QStringList {"Save as Template", "Section from Template", "-",
                                         "Manage Templates", "-", cancel};
        QTest::newRow("template, no templates")
            << "template"
            << "no templates"
            << QStringList {"Save as Template", "-", "Manage Templates", "-", cancel};
        // Without a current section there is nothing to save as a template either. The row goes
        // together with its separator, so the menu doesn't start with a line.
        QTest::newRow("template, no section and no templates")
            << "template"
            << "no section, no templates" << QStringList {"Manage Templates", "-", cancel};
        QTest::newRow("template picker")
            << "picker"
            << "two templates" << QStringList {"Starter", "Blank", "-", cancel};
    }

    void menusListTheRowsThatApply()
    {
        QFETCH(QString, menu);
        QFETCH(QString, state);
        QFETCH(QStringList, rows);
        // Data states are edited into a fresh fixture and saved over what init() stored, before
        // the window is built. States that concern the window itself are applied after that.
        LauncherData data = fixture();
        if (state == "one section")
            data.categories = {QStringLiteral("Work")};
        if (state == "three sections")
            data.categories << QStringLiteral("Games");
        // Matches part of the text, so "no section, no templates" triggers both this branch and
        // the one that clears the current category.
        if (state.contains("no templates"))
            data.templates.clear();
        if (state == "two templates") {
            SectionTemplate blank;
            blank.name = QStringLiteral("Blank");
            data.templates << blank;
        }
        StorageManager::saveData(dataPath(), data);
        MainWindow window;
        if (state.contains("no section"))
            window.model()->setCurrentCategory(QString());
        // Role UserRole + 2 holds the row's element identifier. Overwriting it gives a row whose
        // item the model doesn't have.
        if (state == "unknown item")
            grid(window)->item(0)->setData(Qt::UserRole + 2, QStringLiteral("ghost"));

        // Set from inside the callback, since the guard is of interest while the menu is up. It
        // starts false, so the final check also fails if no menu opened.
        bool guarded = false;
        auto seen = std::make_shared<QStringList>();
        answerInTurn(
            {{Keys {Qt::Key_Escape},
                [&guarded](QWidget *) { guarded = g_blockAutoQuit && g_autoQuitBlockCount > 0; }}},
            seen);
        const QPoint anchor(40, 40);
        // The last branch stands for "picker": Escape there has to come back as an empty template
        // name.
        if (menu == "add")
            window.showAddActionsMenu();
        else if (menu == "item")
            window.showItemActionsMenu(grid(window)->item(0), anchor);
        else if (menu == "move")
            window.showMoveToSectionMenu(
                QStringLiteral("mail-id"), QStringLiteral("Work"), anchor, nullptr);
        else if (menu == "section")
            window.showCategoryActionsMenu();
        else if (menu == "template")
            window.showTemplateActionsMenu();
        else
            QVERIFY(window.pickTemplateName(home(window)->homeTemplateBtn()).isEmpty());
        // Compares the whole list, so a second modal would fail here just as a wrong row would.
        QCOMPARE(*seen, QStringList {rows.join(u'|')});
        QVERIFY(guarded);
    }

    // With one section and no templates, both the move menu and the template picker would have
    // nothing but Cancel, so neither opens.
    void menusWithNothingToOfferShowNothing()
    {
        LauncherData data = fixture();
        data.categories = {QStringLiteral("Work")};
        data.templates.clear();
        StorageManager::saveData(dataPath(), data);
        MainWindow window;
        window.show();
        // A focus widget is reported only while a window of the application is active, so mere
        // exposure would not be enough for the focus check below.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit *search = home(window)->searchInput();
        // Focus goes to the search field and then away to the grid. Finding it back in the search
        // field later shows that the move method returned it there, though no menu was shown.
        search->setFocus();
        grid(window)->setFocus();
        // Returning without a menu: a popup would block this call.
        window.showMoveToSectionMenu(
            QStringLiteral("mail-id"), QStringLiteral("Work"), QPoint(40, 40), search);
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QVERIFY(window.pickTemplateName(home(window)->homeTemplateBtn()).isEmpty());
        // A null button is accepted here, as there are no templates to open a menu for.
        QVERIFY(window.pickTemplateName(nullptr).isEmpty());
    }

    void itemMenuOpensWhereItsItemIs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("right click on an item") << "click";
        QTest::newRow("current item by keyboard") << "keyboard";
        QTest::newRow("right click on empty space") << "empty";
    }

    // The current row starts at 1. A right click on item 0 then has to change it to 0, while the
    // keyboard path has to use row 1 and leave it current.
    void itemMenuOpensWhereItsItemIs()
    {
        QFETCH(QString, path);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget *list = grid(window);
        list->setCurrentRow(1);
        if (path == "empty") {
            // Two pixels inside the bottom right corner, which two items are not expected to
            // reach; the next check makes sure of it.
            const QPoint empty(list->viewport()->width() - 2, list->viewport()->height() - 2);
            QVERIFY(!list->itemAt(empty));
            // A menu would block here until the answerer closed it.
            const ModalAnswerer stray({Qt::Key_Escape}, {}, 200);
            window.showContextMenu(empty);
            // Keeps the event loop running, so a menu opened with a delay would be noticed as
            // well.
            QTest::qWait(300);
            QVERIFY(!stray.answered());
            return;
        }
        // visualItemRect() gives viewport coordinates, so the expected screen position below is
        // mapped from the viewport and not from the list widget.
        const QPoint onItem = list->visualItemRect(list->item(path == "click" ? 0 : 1)).center();
        auto menuAt = std::make_shared<QPoint>();
        auto seen = std::make_shared<QStringList>();
        answerInTurn(
            {{Keys {Qt::Key_Escape}, [menuAt](QWidget *menu) { *menuAt = menu->pos(); }}}, seen);
        if (path == "keyboard")
            window.showContextMenuForCurrentItem();
        else
            window.showContextMenu(onItem);
        QCOMPARE(seen->size(), 1);
        // A menu is a top-level window, so its pos() is already in screen coordinates. By keyboard
        // too it has to open at the item's centre, not at the mouse pointer.
        QCOMPARE(*menuAt, list->viewport()->mapToGlobal(onItem));
        QCOMPARE(list->currentRow(), path == "click" ? 0 : 1);
    }

    // "page" is the preview stack index expected after the row was chosen.
    void rowsOpenTheEditorOrTheDeleteConfirmation_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("page");
        // No row is highlighted when a menu opens, so one Down lands on the first row.
        const Keys first {Qt::Key_Down, Qt::Key_Return};
        QTest::newRow("Add Shortcut in the add menu")
            << "add" << first << int(HomeView::PagePreviewEditor);
        QTest::newRow("Add Shortcut in the section menu")
            << "section" << first << int(HomeView::PagePreviewEditor);
        QTest::newRow("Edit Shortcut") << "item" << first << int(HomeView::PagePreviewEditor);
        // Counted from the bottom: the first Up wraps to Cancel, the second skips the separator
        // and lands on Delete Shortcut. That spares counting the rows above it.
        QTest::newRow("Delete Shortcut") << "item" << Keys {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}
                                         << int(HomeView::PagePreviewActions);
    }

    void rowsOpenTheEditorOrTheDeleteConfirmation()
    {
        QFETCH(QString, menu);
        QFETCH(Keys, keys);
        QFETCH(int, page);
        MainWindow window;
        auto seen = std::make_shared<QStringList>();
        answerInTurn({{keys}}, seen);
        if (menu == "add")
            window.showAddActionsMenu();
        else if (menu == "section")
            window.showCategoryActionsMenu();
        else
            window.showItemActionsMenu(grid(window)->item(0), QPoint(40, 40));
        // A single modal, the menu itself. The delete confirmation is a page of the preview pane,
        // not a dialog.
        QCOMPARE(seen->size(), 1);
        QCOMPARE(home(window)->previewStack()->currentIndex(), page);
    }

    void movesAnItemThroughTheItemMenu()
    {
        MainWindow window;
        auto seen = std::make_shared<QStringList>();
        // Three Downs pass Edit and Duplicate and stop at Move to Section. Its Return opens the
        // second menu, where one Down reaches Play, the sole destination.
        answerInTurn({{Keys {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}},
                         {Keys {Qt::Key_Down, Qt::Key_Return}}},
            seen);
        window.showItemActionsMenu(grid(window)->item(0), QPoint(40, 40));
        QCOMPARE(seen->size(), 2);
        QCOMPARE(items(window, "Work").size(), 1);
        QCOMPARE(items(window, "Play").size(), 1);
        // The item moves with its identifier; it isn't recreated in the new section.
        QCOMPARE(items(window, "Play").first().id, QStringLiteral("mail-id"));
    }

    void itemMenuActsOnItsItemAfterARefreshDeletedTheRow()
    {
        MainWindow window;
        // The refresh below leaves this pointer dangling, so it mustn't be used after the menu
        // call. For the same reason the menu method has to take what it needs from the row before
        // it opens the menu.
        QListWidgetItem *row = grid(window)->item(1);
        QCOMPARE(row->data(Qt::UserRole + 2).toString(), QStringLiteral("notes-id"));
        auto seen = std::make_shared<QStringList>();
        // A refresh (a show by the hotkey, a model signal) while the menu is
        // open deletes every row of the grid.
        answerInTurn({{Keys {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
                         [&window](QWidget *) {
                             home(window)->refreshUI(-1, false);
                             // Makes Mail current, so code that fell back on the current item
                             // after the refresh would duplicate Mail and fail the name check
                             // below.
                             grid(window)->setCurrentRow(0);
                         }}},
            seen);
        window.showItemActionsMenu(row, QPoint(40, 40));
        QCOMPARE(seen->size(), 1);
        const QList<LauncherElement> &work = items(window, "Work");
        // Work goes from two items to three: Notes keeps its identifier at index 1 and the copy
        // follows at index 2.
        QCOMPARE(work.size(), 3);
        QCOMPARE(work.at(1).id, QStringLiteral("notes-id"));
        QVERIFY(work.at(2).name.startsWith(QStringLiteral("Notes")));
        // The copy becomes the current row, replacing the Mail row selected while the menu was
        // open.
        QCOMPARE(grid(window)->currentItem()->data(Qt::UserRole + 2).toString(), work.at(2).id);
    }

    void sectionMenuOfAnotherSectionOpensOnItsPill()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The callback captures these by reference although it runs after the menu call returns.
        // That works because the test waits for it below, before the locals go out of scope.
        QPoint menuAt;
        QPoint pillCentre;
        auto seen = std::make_shared<QStringList>();
        answerInTurn({{Keys {Qt::Key_Escape},
                         [&](QWidget *menu) {
                             menuAt = menu->pos();
                             // Looked up while the menu is open, so it is measured after the
                             // switch to Play. A pill that isn't found leaves pillCentre null,
                             // which is checked separately.
                             GlyphButton *play = pill(window, "Play");
                             if (play)
                                 pillCentre = play->mapToGlobal(play->rect().center());
                         }}},
            seen);
        window.showCategoryActionsMenuFor(QStringLiteral("Play"));
        QCOMPARE(window.model()->currentCategory(), QStringLiteral("Play"));
        // The section changes at once but the menu doesn't open within the call. The retry below
        // runs the event loop until it does.
        QVERIFY(seen->isEmpty());
        QTRY_COMPARE(seen->size(), 1);
        QVERIFY(!pillCentre.isNull());
        QCOMPARE(menuAt, pillCentre);
    }

    // Page 0 is the home page and page 1 the settings page.
    void manageTemplatesOpensTheTemplatesCategory_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::newRow("from the home page, after the page fade") << 0;
        QTest::newRow("from the settings page, on the next pass") << 1;
    }

    void manageTemplatesOpensTheTemplatesCategory()
    {
        QFETCH(int, startPage);
        MainWindow window;
        // The page stack is reached from the home view, two parents up. Another wrapper in between
        // makes the cast below give null and the test stop there.
        auto *stack = home(window)->parentWidget()->parentWidget();
        auto *pages = qobject_cast<QStackedWidget *>(stack);
        QVERIFY(pages);
        window.goToPage(startPage);
        QListWidget *categories = window.findChild<SettingsView *>()->settingsCatList();
        int templatesRow = -1;
        for (int row = 0; row < categories->count(); ++row) {
            if (categories->item(row)->text() == textOf("settings.cat_template"))
                templatesRow = row;
        }
        // The first row is ruled out too, and the current row must be another one, so reaching the
        // templates row later needs a real change of selection.
        QVERIFY(templatesRow > 0);
        QVERIFY(categories->currentRow() != templatesRow);

        auto seen = std::make_shared<QStringList>();
        // From the bottom: the first Up lands on Cancel, the second skips the separator to Manage
        // Templates.
        answerInTurn({{Keys {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}}}, seen);
        window.showTemplateActionsMenu();
        QCOMPARE(seen->size(), 1);
        QCOMPARE(pages->currentIndex(), 1);
        if (startPage == 0) {
            // The page index has already switched, but the category must not: after 150 ms it is
            // still the old one, then it has up to a second to follow. Starting on the settings
            // page, 100 ms have to do.
            QTest::qWait(150);
            QVERIFY(categories->currentRow() != templatesRow);
            QTRY_COMPARE_WITH_TIMEOUT(categories->currentRow(), templatesRow, 1000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(categories->currentRow(), templatesRow, 100);
        }
    }

    void addMenuAddsASection()
    {
        MainWindow window;
        bool dimmed = false;
        auto seen = std::make_shared<QStringList>();
        // The second Down reaches Add Section. The dialog it opens gets its name from the callback
        // and is accepted with Return.
        answerInTurn({{Keys {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}},
                         {Keys {Qt::Key_Return},
                             [&](QWidget *dialog) {
                                 // The window is never shown in this test, so isVisible() would be
                                 // false in any case. isHidden() reflects the backdrop's own
                                 // state.
                                 dimmed = !home(window)->gridOverlayBackdrop()->isHidden();
                                 // The blanks around the name have to be trimmed: the model is
                                 // expected to hold "Games".
                                 typeName("  Games ")(dialog);
                             }}},
            seen);
        window.showAddActionsMenu();
        QCOMPARE(seen->size(), 2);
        QVERIFY(seen->at(1).contains(textOf("dialog.add_section_title")));
        QVERIFY(dimmed);
        QVERIFY(home(window)->gridOverlayBackdrop()->isHidden());
        const LauncherModel *model = window.model();
        QCOMPARE(model->data().categories,
            QStringList({QStringLiteral("Work"), QStringLiteral("Play"), QStringLiteral("Games")}));
        // No icon was chosen in the dialog, so the section gets the same number as the Default
        // section made after the last one is deleted.
        QCOMPARE(model->getCategoryIcon(QStringLiteral("Games")), 0xE2C7u);
        QCOMPARE(model->currentCategory(), QStringLiteral("Games"));
        QVERIFY(pill(window, "Games"));
    }

    // Renaming keeps the section's place in the list, its two items and its icon, so what is
    // stored under the old name has to move to the new one.
    void editsASection()
    {
        MainWindow window;
        auto seen = std::make_shared<QStringList>();
        answerInTurn({{Keys {Qt::Key_Return}, typeName("Office")}}, seen);
        QVERIFY(window.editSectionViaDialog(&window, QStringLiteral("Work")));
        QVERIFY(seen->value(0).contains(QStringLiteral("name=Work")));
        const LauncherModel *model = window.model();
        QCOMPARE(model->data().categories,
            QStringList({QStringLiteral("Office"), QStringLiteral("Play")}));
        QCOMPARE(model->getItems(QStringLiteral("Office")).size(), 2);
        QCOMPARE(model->getCategoryIcon(QStringLiteral("Office")), 0xE943u);
    }

    // An empty message means that no warning is expected. In that row Work is confirmed with its
    // own name, which counts as no change and so returns false.
    void refusedDialogsLeaveTheDataUntouched_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString empty = textOf("dialog.err_section_empty");
        const QString exists = textOf("dialog.err_section_exists");
        QTest::newRow("add, empty") << "add"
                                    << "" << empty;
        QTest::newRow("add, blanks only") << "add"
                                          << "   " << empty;
        QTest::newRow("add, existing name") << "add"
                                            << "Play" << exists;
        QTest::newRow("edit, empty") << "edit"
                                     << "" << empty;
        QTest::newRow("edit, another section's name") << "edit"
                                                      << "Play" << exists;
        QTest::newRow("edit, own name and icon") << "edit"
                                                 << "Work"
                                                 << "";
        QTest::newRow("from template, existing name") << "create"
                                                      << "Work" << exists;
        QTest::newRow("save as template, empty") << "save"
                                                 << "" << textOf("template.err_name_empty");
    }

    void refusedDialogsLeaveTheDataUntouched()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, message);
        MainWindow window;
        const QByteArray before = storedData();
        // The number of modals depends on the name: "   " gives three (dialog, warning, dialog
        // again), "Play" gives two as the dialog is gone after its warning, and an unchanged
        // "Work" gives one.
        QList<Answer> answers {{Keys {Qt::Key_Return}, typeName(name)}};
        if (!message.isEmpty())
            answers << Answer {Keys {Qt::Key_Escape}};
        // An empty name keeps the dialog open behind its warning.
        if (name.trimmed().isEmpty())
            answers << Answer {Keys {Qt::Key_Escape}};
        auto seen = std::make_shared<QStringList>();
        answerInTurn(answers, seen);
        bool changed = true;
        if (operation == "add")
            changed = window.addSectionViaDialog(&window);
        else if (operation == "edit")
            changed = window.editSectionViaDialog(&window, QStringLiteral("Work"));
        else if (operation == "create")
            changed = window.createSectionFromTemplateViaDialog(&window, QStringLiteral("Starter"));
        else
            changed = window.saveSectionAsTemplate(&window, QStringLiteral("Work"));
        QVERIFY(!changed);
        // The warning is the second modal, at index 1, and this size check has to pass before it
        // is read.
        QCOMPARE(seen->size(), answers.size());
        if (!message.isEmpty()) {
            QVERIFY(seen->at(1).contains(QStringLiteral("Validation")));
            QVERIFY(seen->at(1).contains(message));
        }
        QCOMPARE(storedData(), before);
    }

    // No answer is armed here, so a dialog opened by one of these calls would block the test. An
    // empty section name and an unknown template name both have to return false before that.
    void operationsWithoutASubjectShowNothing()
    {
        MainWindow window;
        const QByteArray before = storedData();
        QVERIFY(!window.editSectionViaDialog(&window, QString()));
        QVERIFY(!window.deleteSectionWithConfirm(&window, QString()));
        QVERIFY(!window.saveSectionAsTemplate(&window, QString()));
        QVERIFY(!window.createSectionFromTemplateViaDialog(&window, QStringLiteral("Nope")));
        QCOMPARE(storedData(), before);
    }

    // Deleting takes a deliberate step: Return alone hits the default button, which refuses, and
    // Left has to move to Delete first.
    void deleteQuestion_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Return on the default button") << Keys {Qt::Key_Return} << false;
        QTest::newRow("Escape") << Keys {Qt::Key_Escape} << false;
        QTest::newRow("Backspace") << Keys {Qt::Key_Backspace} << false;
        QTest::newRow("Delete button") << Keys {Qt::Key_Left, Qt::Key_Return} << true;
    }

    void deleteQuestion()
    {
        QFETCH(Keys, keys);
        QFETCH(bool, deleted);
        MainWindow window;
        const QByteArray before = storedData();
        bool dimmed = false;
        bool guarded = false;
        auto seen = std::make_shared<QStringList>();
        answerInTurn({{keys,
                         [&](QWidget *) {
                             // Dimming and the quit guard are temporary, so they are read while
                             // the question is open. Afterwards the backdrop has to be hidden
                             // again whatever the answer was.
                             dimmed = !home(window)->gridOverlayBackdrop()->isHidden();
                             guarded = g_blockAutoQuit && g_autoQuitBlockCount > 0;
                         }}},
            seen);
        QCOMPARE(window.deleteSectionWithConfirm(&window, QStringLiteral("Work")), deleted);
        QCOMPARE(seen->size(), 1);
        QVERIFY(seen->first().contains(textOf("settings.del_section_title")));
        QVERIFY(seen->first().contains(textOf("settings.del_section_msg").arg("Work")));
        QVERIFY(dimmed);
        QVERIFY(guarded);
        QVERIFY(home(window)->gridOverlayBackdrop()->isHidden());
        QCOMPARE(window.model()->data().categories.contains("Work"), !deleted);
        if (!deleted)
            QCOMPARE(storedData(), before);
    }

    // The model is not left without a section: deleting Work when it stands alone yields an empty
    // section named Default.
    void deletingTheOnlySectionLeavesADefaultOne()
    {
        LauncherData data = fixture();
        data.categories = {QStringLiteral("Work")};
        StorageManager::saveData(dataPath(), data);
        MainWindow window;
        auto seen = std::make_shared<QStringList>();
        answerInTurn({{Keys {Qt::Key_Left, Qt::Key_Return}}}, seen);
        QVERIFY(window.deleteSectionWithConfirm(&window, QStringLiteral("Work")));
        const LauncherModel *model = window.model();
        QCOMPARE(model->data().categories, QStringList {QStringLiteral("Default")});
        QCOMPARE(model->getCategoryIcon(QStringLiteral("Default")), 0xE2C7u);
        QVERIFY(model->getItems(QStringLiteral("Default")).isEmpty());
    }

    // The dialog suggests the section's name, Work, which is replaced by Kit. The template takes
    // over icon and items, but the copies lose their identifiers, while those in the section keep
    // theirs.
    void savesASectionAsATemplateWithoutIdentifiers()
    {
        MainWindow window;
        auto seen = std::make_shared<QStringList>();
        answerInTurn({{Keys {Qt::Key_Return}, typeName("Kit")}}, seen);
        QVERIFY(window.saveSectionAsTemplate(&window, QStringLiteral("Work")));
        QVERIFY(seen->value(0).contains(textOf("template.save_dialog_title")));
        QVERIFY(seen->value(0).contains(QStringLiteral("name=Work")));
        const LauncherModel *model = window.model();
        const int index = model->templateIndexOf(QStringLiteral("Kit"));
        // A negative index means there is no such template; checked before it is used to index the
        // list.
        QVERIFY(index >= 0);
        const SectionTemplate &kit = model->templates().at(index);
        QCOMPARE(kit.icon, 0xE943u);
        QCOMPARE(kit.items.size(), 2);
        QCOMPARE(kit.items.at(0).name, QStringLiteral("Mail"));
        for (const LauncherElement &item : kit.items)
            QVERIFY(item.id.isEmpty());
        // The section keeps its own identifiers.
        QCOMPARE(model->getItems(QStringLiteral("Work")).at(0).id, QStringLiteral("mail-id"));
    }

    // The reverse of the delete question: here Return on the default button goes ahead, and Right
    // moves to Cancel.
    void overwriteQuestion_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Return on the default Save") << Keys {Qt::Key_Return} << true;
        QTest::newRow("Cancel button") << Keys {Qt::Key_Right, Qt::Key_Return} << false;
        QTest::newRow("Escape") << Keys {Qt::Key_Escape} << false;
        QTest::newRow("Backspace") << Keys {Qt::Key_Backspace} << false;
    }

    void overwriteQuestion()
    {
        QFETCH(Keys, keys);
        QFETCH(bool, replaced);
        MainWindow window;
        const QByteArray before = storedData();
        auto seen = std::make_shared<QStringList>();
        // The first answer types the name of the existing template, which brings up the question.
        // The second answers that question with the keys of the row.
        answerInTurn({{Keys {Qt::Key_Return}, typeName("Starter")}, {keys}}, seen);
        QCOMPARE(window.saveSectionAsTemplate(&window, QStringLiteral("Work")), replaced);
        QCOMPARE(seen->size(), 2);
        QVERIFY(seen->at(1).contains(textOf("template.confirm_overwrite_title")));
        QVERIFY(seen->at(1).contains(textOf("template.confirm_overwrite_msg").arg("Starter")));
        const LauncherModel *model = window.model();
        // Overwriting replaces the entry and adds none, so the count stays at 1. The first item
        // tells which content is stored: Mail from Work, or Docs from the old template.
        QCOMPARE(model->templates().size(), 1);
        QCOMPARE(model->templates().first().items.first().name,
            replaced ? QStringLiteral("Mail") : QStringLiteral("Docs"));
        if (!replaced)
            QCOMPARE(storedData(), before);
    }

    // Play has no items, so a message comes up in place of the name dialog and a single Escape
    // ends it. Its heading is the save text, not the "Validation" of the refused names.
    void emptySectionIsNotSavedAsATemplate()
    {
        MainWindow window;
        const QByteArray before = storedData();
        auto seen = std::make_shared<QStringList>();
        answerInTurn({{Keys {Qt::Key_Escape}}}, seen);
        QVERIFY(!window.saveSectionAsTemplate(&window, QStringLiteral("Play")));
        QCOMPARE(seen->size(), 1);
        QVERIFY(seen->first().contains(textOf("template.save_as")));
        QVERIFY(seen->first().contains(textOf("template.err_empty_section")));
        QVERIFY(!seen->first().contains(QStringLiteral("Validation")));
        QCOMPARE(storedData(), before);
    }

    void createsASectionFromATemplateThroughTheMenus()
    {
        MainWindow window;
        // Read before the section exists, so it is the name the dialog should offer at that
        // moment.
        const QString suggested = window.model()->suggestSectionName(QStringLiteral("Starter"));
        auto seen = std::make_shared<QStringList>();
        // Two Downs reach Section from Template, one Down in the picker reaches Starter, and the
        // last Return accepts the suggested name unchanged.
        answerInTurn({{Keys {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}},
                         {Keys {Qt::Key_Down, Qt::Key_Return}}, {Keys {Qt::Key_Return}}},
            seen);
        window.showTemplateActionsMenu();
        QCOMPARE(seen->size(), 3);
        QVERIFY(seen->at(2).contains(textOf("template.use_dialog_title")));
        QVERIFY(seen->at(2).contains(QStringLiteral("name=") + suggested));
        const LauncherModel *model = window.model();
        QVERIFY(model->data().categories.contains(suggested));
        QCOMPARE(model->currentCategory(), suggested);
        // The icon comes from the template, not from the default for new sections.
        QCOMPARE(model->getCategoryIcon(suggested), 0xE40Au);
        const QList<LauncherElement> &created = model->getItems(suggested);
        QCOMPARE(created.size(), 2);
        // Template items carry no identifiers, so both elements need new ones that differ from
        // each other. The template itself must stay without them, or a second section made from it
        // would share them.
        QVERIFY(!created.at(0).id.isEmpty());
        QVERIFY(!created.at(1).id.isEmpty());
        QVERIFY(created.at(0).id != created.at(1).id);
        QVERIFY(model->templates().first().items.first().id.isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindowMenus)
#include "tst_mainwindowmenus.moc"
