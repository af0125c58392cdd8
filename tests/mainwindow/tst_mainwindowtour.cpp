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
#include "views/settings/aboutsettingspage.h"
#include "views/settingsview.h"
#include "views/touroverlay.h"
#include "widgets/autoquitblocker.h"
#include "widgets/glyphbutton.h"
#include "widgets/numberedplaintextedit.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

namespace {

// Searches the window on each call because a rebuild destroys the old HomeView and creates
// another; a plain pointer held across the start or end of a tour could dangle.
HomeView *home(MainWindow &window)
{
    return window.findChild<HomeView *>();
}

ItemEditorPanel *editor(MainWindow &window)
{
    return home(window)->itemEditorPanel();
}

// Tests isHidden() and not isVisible(), so a pill counts as shown unless it was hidden itself,
// even while its window is not on screen.
QStringList shownPills(MainWindow &window)
{
    QStringList names;
    for (GlyphButton *pill : home(window)->catContainer()->findChildren<GlyphButton *>())
        if (!pill->isHidden())
            names << pill->accessibleName();
    return names;
}

// Maps the widget's own origin up to the window, which makes widgets at different nesting depths
// comparable with holeInWindow().
QRect rectInWindow(MainWindow &window, QWidget *widget)
{
    return {widget->mapTo(&window, QPoint(0, 0)), widget->size()};
}

// The hole the overlay shows, in the window's coordinates.
QRect holeInWindow(MainWindow &window)
{
    // target() is relative to the overlay, so the overlay's position is added: a target at (10, 5)
    // in an overlay at (0, 40) gives (10, 45).
    return window.tourOverlay()->target().translated(window.tourOverlay()->pos());
}

// Picks a row of the item form's type menu. The answerer has to exist before the click, because
// click() returns once the menu has closed again. The callback marks the row and Return then
// triggers it.
void pickType(MainWindow &window, int row)
{
    ModalAnswerer answer({Qt::Key_Return}, [row](QWidget *w) {
        auto *menu = qobject_cast<QMenu *>(w);
        if (menu)
            menu->setActiveAction(menu->actions().at(row));
    });
    editor(window)->typeButton()->click();
    // A failed check leaves this helper but not the test that called it; the caller notices
    // through its own step comparison.
    QVERIFY(answer.answered());
}

void clickCardButton(MainWindow &window)
{
    QPushButton *button = window.tourOverlay()->nextButton();
    // click() also works on a hidden button, so without this check a test could advance a step
    // whose card offers no button to the user.
    QVERIFY(button->isVisible());
    button->click();
}

// Zero-based row of the File type. The key script reaches the same entry with three Down presses:
// the first lands on row 0, the third on row 2.
constexpr int kFileRow = 2;

// Keys go to the window's focus widget: the offscreen platform gives the
// activation back to no window when a menu or dialog closes.
void press(MainWindow &window, Qt::Key key)
{
    QWidget *focus = window.focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}

// A script step that presses `keys` in the menu or dialog that opened.
ModalScript::Step keys(QList<Qt::Key> keys, QString text = QString())
{
    // Captures by value, because the step runs later, when a menu or dialog opens and the
    // arguments of this call are gone.
    return [keys, text](QWidget *w) {
        // A menu handles its keys itself, and so does a dialog without a focus widget; otherwise
        // the keys go to the field that has the focus inside the dialog.
        QWidget *target = qobject_cast<QMenu *>(w) || !w->focusWidget() ? w : w->focusWidget();
        // Text goes in before the keys, so a name followed by Return is complete when the dialog
        // accepts it.
        if (!text.isEmpty())
            QTest::keyClicks(target, text);
        for (Qt::Key key : keys)
            QTest::keyClick(target, key);
    };
}

// Writes two sections, Work holding one item and Play empty. Tests count on exactly this: before a
// tour the home page shows two pills and one item.
void writeFixtureData()
{
    LauncherData data;
    data.categories = {QStringLiteral("Work"), QStringLiteral("Play")};
    data.defaultCategory = QStringLiteral("Work");
    LauncherElement mail;
    mail.id = QStringLiteral("mail-id");
    mail.name = QStringLiteral("Mail");
    mail.shortcutType = QStringLiteral("Application");
    mail.value = QStringLiteral("mailer");
    data.sectionElements.insert(QStringLiteral("Work"), {mail});
    StorageManager::saveData(AppDataFolder::filePath(QStringLiteral("data.json")), data);
}

void storeThemeMode(int mode)
{
    // The local QSettings writes its change out when it is destroyed at the end of the function,
    // so a window built afterwards finds it in the file.
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    if (mode < 0)
        settings.remove(QStringLiteral("Theme/ForceTheme"));
    else
        settings.setValue(QStringLiteral("Theme/ForceTheme"), mode);
}

} // namespace

class TestMainWindowTour : public QObject
{
    Q_OBJECT

    // Shows the window and starts the tour at its first step.
    void startTour(MainWindow &window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.startInteractiveTour();
        // Polls because the tour does not have to be up when the call returns: with the light mode
        // set by init() the widgets are first rebuilt in the dark variant. Pointers to child
        // widgets taken before this point are stale afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(window.tourStep(), int(MainWindow::TourWelcome), 3000);
        QVERIFY(window.tourOverlay()->cardWindow()->isVisible());
        QCOMPARE(QApplication::activeWindow(), &window);
    }

    // Drives a started tour from its first step to `step`, the way a user would.
    void driveTo(MainWindow &window, int step)
    {
        // Each pass does the one thing that completes the current step, then waits for exactly the
        // next number. If an action fails, the comparison below times out and returns, so the loop
        // cannot spin forever. A step already reached does nothing.
        while (window.tourStep() < step) {
            const int from = window.tourStep();
            switch (from) {
            case MainWindow::TourMakeSection:
                // Goes straight to the model, without the menu and dialog: the tour reacts to the
                // new section, not to the way it was entered.
                window.model()->addCategory(QStringLiteral("Tools"), 0xE2C7);
                break;
            case MainWindow::TourOpenItemForm:
                window.openItemEditor(QString());
                break;
            case MainWindow::TourPickType:
                pickType(window, kFileRow);
                break;
            case MainWindow::TourPickFile:
                // Any text that is not blank completes this step, so the path need not exist on
                // disk.
                editor(window)->valueInput()->setPlainText(QStringLiteral("/srv/notes.txt"));
                break;
            case MainWindow::TourSaveItem:
                editor(window)->saveButton()->click();
                break;
            case MainWindow::TourFillName:
                // Typing a name does not move the tour on by itself; the card's button does, which
                // is why both happen here.
                QTest::keyClicks(editor(window)->nameInput(), QStringLiteral("Notes"));
                clickCardButton(window);
                break;
            default:
                clickCardButton(window);
                break;
            }
            // Model and form changes may reach the tour through the event loop, hence the polling.
            // Demanding from + 1 also catches an action that skips a step.
            QTRY_COMPARE(window.tourStep(), from + 1);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt builds its standard paths from these names, so they are set once before init() writes
        // the first file.
        QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
        QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    }

    void init()
    {
        // Windows and dialogs of the previous test may release their auto-quit blocks late, from
        // the event loop. Waiting for zero keeps them from distorting the count that the
        // onboarding test reads.
        QTRY_COMPARE_WITH_TIMEOUT(g_autoQuitBlockCount, 0, 3000);
        g_blockAutoQuit = false;
        writeFixtureData();
        // Stores the light mode, so by default a tour start goes through the rebuild into the dark
        // variant.
        storeThemeMode(1);
        // One test leaves the language on Indonesian, while labels such as "1 of 10" are compared
        // in English.
        Tr::setLanguage(Lang::En);
        // Without this the first show would open the onboarding dialog and block tests that do not
        // answer it.
        OnboardingDialog::markCompleted();
    }

    // Follows the ten steps in order: welcome, make section, section made, open form, pick type,
    // fill name, pick file, save, item made, finish. Between them it makes changes that look
    // similar but must not advance the tour.
    void walksThroughASectionAndAnItem()
    {
        MainWindow window;
        startTour(window);
        TourOverlay *overlay = window.tourOverlay();
        // The welcome card points at nothing, so there is no hole yet.
        QVERIFY(overlay->target().isNull());
        QCOMPARE(overlay->titleLabel()->text(), Tr::t(QStringLiteral("tour.welcome_title")));
        QCOMPARE(overlay->stepLabel()->text(), QStringLiteral("1 of 10"));
        QCOMPARE(overlay->nextButton()->text(), Tr::t(QStringLiteral("tour.btn_begin")));

        clickCardButton(window);
        // The card's button changes the step at once, so a plain comparison is enough; steps that
        // follow from a model or form change are polled.
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));
        // No button here: the step ends when the user adds a section, and a button would let them
        // go past it without one.
        QVERIFY(overlay->nextButton()->isHidden());
        QCOMPARE(holeInWindow(window), rectInWindow(window, home(window)->homeAddBtn()));
        // Tab never leaves the home page during the tour.
        QTest::keyClick(home(window)->searchInput(), Qt::Key_Tab);
        // Something that must not happen cannot be polled for, so the test leaves time for a late
        // page change before looking. The short waits further down serve the same purpose.
        QTest::qWait(400);
        QCOMPARE(home(window)->isVisible(), true);
        // Only a new section moves on, not a new item.
        window.openItemEditor(QString());
        window.closeItemEditor(-1);
        // Nor a section change that adds none.
        window.model()->editCategory(QStringLiteral("Work"), QStringLiteral("Work"), 0xE2C7);
        QTest::qWait(50);
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));

        window.model()->addCategory(QStringLiteral("Tools"), 0xE2C7);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourSectionMade));
        QCOMPARE(holeInWindow(window), rectInWindow(window, home(window)->catScroll()));
        QCOMPARE(QApplication::focusWidget(), home(window)->catScroll());
        // The model holds three sections by now, but the home page shows just the one added during
        // the tour.
        QCOMPARE(shownPills(window), QStringList {QStringLiteral("Tools")});

        clickCardButton(window);
        // The button click before this leads to the open-form step, and opening the form completes
        // that one in turn.
        window.openItemEditor(QString());
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourPickType));
        QCOMPARE(holeInWindow(window), rectInWindow(window, editor(window)->typeButton()));
        // Any type other than a file keeps the step.
        pickType(window, 0);
        QTest::qWait(50);
        QCOMPARE(window.tourStep(), int(MainWindow::TourPickType));
        pickType(window, kFileRow);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourFillName));
        QCOMPARE(holeInWindow(window), rectInWindow(window, editor(window)->nameInput()));

        QTest::keyClicks(editor(window)->nameInput(), QStringLiteral("Notes"));
        clickCardButton(window);
        QCOMPARE(window.tourStep(), int(MainWindow::TourPickFile));
        QCOMPARE(holeInWindow(window), rectInWindow(window, editor(window)->browseButton()));
        // Spaces and a line break count as no path, so the step has to stay.
        editor(window)->valueInput()->setPlainText(QStringLiteral("  \n "));
        QTest::qWait(50);
        QCOMPARE(window.tourStep(), int(MainWindow::TourPickFile));
        editor(window)->valueInput()->setPlainText(QStringLiteral("/srv/notes.txt"));
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourSaveItem));
        QCOMPARE(holeInWindow(window), rectInWindow(window, editor(window)->saveButton()));
        // An item change that adds none keeps the step.
        window.model()->saveReorderedItems(
            QStringLiteral("Work"), window.model()->getItems(QStringLiteral("Work")));
        QTest::qWait(50);
        QCOMPARE(window.tourStep(), int(MainWindow::TourSaveItem));

        editor(window)->saveButton()->click();
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourItemMade));
        // Checks the step a second time after a pause, so that a single save which notifies more
        // than once cannot run past this step unnoticed.
        QTest::qWait(50);
        QCOMPARE(window.tourStep(), int(MainWindow::TourItemMade));
        QListWidget *grid = home(window)->listWidget();
        QCOMPARE(grid->count(), 1);
        QCOMPARE(grid->item(0)->text(), QStringLiteral("Notes"));
        QCOMPARE(holeInWindow(window), window.currentItemRectInWindow());
        // Needed next to the comparison above, since two null rectangles would be equal as well.
        QVERIFY(!window.currentItemRectInWindow().isNull());

        clickCardButton(window);
        QCOMPARE(window.tourStep(), int(MainWindow::TourFinish));
        QCOMPARE(holeInWindow(window), rectInWindow(window, home(window)->searchInput()));
        QCOMPARE(overlay->nextButton()->text(), Tr::t(QStringLiteral("tour.btn_finish")));
        // The card is a window of its own. The guarded pointer turns null when it is deleted,
        // which happens after the click, so the check below polls.
        QPointer<QWidget> card = overlay->cardWindow();
        clickCardButton(window);
        QVERIFY(!window.tourActive());
        // -1 means that no tour is running.
        QCOMPARE(window.tourStep(), -1);
        QTRY_VERIFY(!card);
        // Ending the tour brings the user's own sections back and keeps the one made on the way.
        QCOMPARE(shownPills(window),
            (QStringList {
                QStringLiteral("Work"), QStringLiteral("Play"), QStringLiteral("Tools")}));
    }

    void walksTheWholeTourByKeys()
    {
        FakeLaunchEffects effects;
        const QString path = QDir::home().filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ModalScript script;
        script
            .then(keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})) // Add Section
            .then(keys({Qt::Key_Return}, QStringLiteral("Tools"))) // its name
            .then(keys({Qt::Key_Down, Qt::Key_Return})) // Add Shortcut from the section menu
            .then(keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})); // File

        MainWindow window;
        startTour(window);
        home(window)->searchInput()->setFocus();
        press(window, Qt::Key_Return);
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));

        // Over to the add button the card points at.
        press(window, Qt::Key_Left);
        press(window, Qt::Key_Left);
        QCOMPARE(window.focusWidget(), home(window)->homeAddBtn());
        press(window, Qt::Key_Return);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourSectionMade));
        QCOMPARE(window.focusWidget(), home(window)->catScroll());
        // The arrows pass over the sections the tour hides: the shown one
        // stays current, and the keys leave the strip as at its ends.
        press(window, Qt::Key_Left);
        QCOMPARE(window.model()->currentCategory(), QStringLiteral("Tools"));
        QCOMPARE(window.focusWidget(), home(window)->searchInput());
        press(window, Qt::Key_Down);
        press(window, Qt::Key_Right);
        QCOMPARE(window.model()->currentCategory(), QStringLiteral("Tools"));
        QCOMPARE(window.focusWidget(), home(window)->homeSettingsBtn());
        press(window, Qt::Key_Left);
        press(window, Qt::Key_Down);
        QCOMPARE(window.focusWidget(), home(window)->catScroll());
        QCOMPARE(home(window)->selectedCatBtn()->accessibleName(), QStringLiteral("Tools"));
        press(window, Qt::Key_Return);
        QCOMPARE(window.tourStep(), int(MainWindow::TourOpenItemForm));

        press(window, Qt::Key_Return);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourPickType));
        QCOMPARE(window.focusWidget(), editor(window)->nameInput());
        press(window, Qt::Key_Down);
        QCOMPARE(window.focusWidget(), editor(window)->typeButton());
        press(window, Qt::Key_Return);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourFillName));
        QCOMPARE(window.focusWidget(), editor(window)->nameInput());

        QTest::keyClicks(window.focusWidget(), QStringLiteral("Notes"));
        press(window, Qt::Key_Return);
        QCOMPARE(window.tourStep(), int(MainWindow::TourPickFile));
        QCOMPARE(window.focusWidget(), editor(window)->valueInput());
        QTest::keyClicks(window.focusWidget(), path);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourSaveItem));
        QCOMPARE(editor(window)->valueInput()->toPlainText(), path);

        // Enter right after the typed path is the Save the card points at.
        QCOMPARE(window.focusWidget(), editor(window)->valueInput());
        press(window, Qt::Key_Return);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourItemMade));
        QCOMPARE(window.focusWidget(), home(window)->listWidget());

        // The card asks to open the item with Enter: it opens, as ever.
        press(window, Qt::Key_Return);
        QCOMPARE(effects.log,
            QStringList {QStringLiteral("default ") + QUrl::fromLocalFile(path).toString()});
        QCOMPARE(window.tourStep(), int(MainWindow::TourFinish));
        QTRY_VERIFY(!window.isVisible());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(window.tourOverlay()->cardWindow()->isVisible());
        QCOMPARE(window.tourStep(), int(MainWindow::TourFinish));
        QTRY_COMPARE(window.focusWidget(), home(window)->searchInput());

        press(window, Qt::Key_Return);
        QVERIFY(!window.tourActive());
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(effects.log.size(), 1);
        window.model()->setCurrentCategory(QStringLiteral("Tools"));
        const QList<LauncherElement> made = window.model()->getItems(QStringLiteral("Tools"));
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).name, QStringLiteral("Notes"));
        QCOMPARE(made.at(0).shortcutType, QStringLiteral("File"));
        QCOMPARE(made.at(0).value, path);
    }

    void enterKeepsItsOwnWorkWhereTheCardAsksNothingOfIt_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty name") << int(MainWindow::TourFillName) << QString();
        QTest::newRow("blank name") << int(MainWindow::TourFillName) << QStringLiteral("  ");
        QTest::newRow("search typed at the end")
            << int(MainWindow::TourFinish) << QStringLiteral("zz");
        QTest::newRow("path typed before the save step")
            << int(MainWindow::TourPickFile) << QStringLiteral(" ");
    }

    void enterKeepsItsOwnWorkWhereTheCardAsksNothingOfIt()
    {
        QFETCH(int, step);
        QFETCH(QString, typed);
        FakeLaunchEffects effects;
        MainWindow window;
        startTour(window);
        driveTo(window, step);
        ModalScript script;
        QWidget *field = home(window)->searchInput();
        if (step == MainWindow::TourFillName)
            field = editor(window)->nameInput();
        else if (step == MainWindow::TourPickFile)
            field = editor(window)->valueInput();
        QCOMPARE(window.focusWidget(), field);
        QTest::keyClicks(field, typed);
        press(window, Qt::Key_Return);
        QVERIFY(window.tourActive());
        QCOMPARE(window.tourStep(), step);
        // The editor's own Enter moves on to the type, or types a line break.
        if (step == MainWindow::TourFillName)
            QCOMPARE(window.focusWidget(), editor(window)->typeButton());
        if (step == MainWindow::TourPickFile)
            QCOMPARE(editor(window)->valueInput()->toPlainText(), typed + QLatin1Char('\n'));
        QCOMPARE(script.unexpected(), QStringList());
    }

    // On the item-made step Enter normally opens the item and moves on. In reorder mode it must
    // just leave that mode, so the launch log stays empty and the step stays put.
    void reorderModeKeepsItsEnterAtTheRunStep()
    {
        FakeLaunchEffects effects;
        MainWindow window;
        startTour(window);
        driveTo(window, MainWindow::TourItemMade);
        LauncherElement second;
        second.id = LauncherElement::newId();
        second.name = QStringLiteral("Second");
        second.shortcutType = QStringLiteral("URL");
        second.value = QStringLiteral("https://example.org");
        // -1 adds a new item instead of replacing one, so the grid goes from one entry to two. The
        // tour shows this one too, as it was made while the tour ran.
        window.model()->saveItem(QStringLiteral("Tools"), second, -1);
        QTRY_COMPARE(home(window)->listWidget()->count(), 2);
        home(window)->enterReorderMode();
        QVERIFY(home(window)->isReorderMode());

        press(window, Qt::Key_Return);
        QVERIFY(!home(window)->isReorderMode());
        QCOMPARE(effects.log, QStringList());
        QCOMPARE(window.tourStep(), int(MainWindow::TourItemMade));
    }

    // The hole lies on the browse button while the focus is in the path field, and both ways of
    // giving a path have to work.
    void fileStepTakesATypedPath()
    {
        MainWindow window;
        startTour(window);
        driveTo(window, MainWindow::TourPickFile);
        QPlainTextEdit *value = editor(window)->valueInput();
        QCOMPARE(window.focusWidget(), value);
        QCOMPARE(holeInWindow(window), rectInWindow(window, editor(window)->browseButton()));
        // A click on the field reaches it through the dimmed cover.
        const QPoint inField = rectInWindow(window, value).center();
        QWidget *under = window.childAt(inField);
        // childAt() may return the text edit's inner viewport instead of the edit itself, so a
        // descendant is accepted too.
        QVERIFY(under == value || value->isAncestorOf(under));
        QVERIFY(!window.tourOverlay()->isAncestorOf(under));
        // The Save button is still under the cover: its centre lies inside the overlay's mask,
        // whereas the mask leaves the path field open.
        QVERIFY(window.tourOverlay()->mask().contains(window.tourOverlay()->mapFrom(
            &window, rectInWindow(window, editor(window)->saveButton()).center())));
    }

    // Tries the key and the direct call, since both could open the section menu for a section the
    // tour has hidden.
    void sectionMenuNeedsItsPillOnScreen()
    {
        MainWindow window;
        startTour(window);
        press(window, Qt::Key_Return);
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));
        // The current section is hidden: no menu may act on it.
        ModalScript script;
        // The script has no entries, so a menu or dialog that opens is listed as unexpected.
        home(window)->catScroll()->setFocus();
        press(window, Qt::Key_Return);
        window.showCategoryActionsMenu();
        QCOMPARE(script.unexpected(), QStringList());
        QCOMPARE(window.model()->data().categories,
            (QStringList {QStringLiteral("Work"), QStringLiteral("Play")}));
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));
    }

    void aboutPageStartsTheTourOnTheHomePage()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Pages of a QStackedWidget are its children, so the parent of the settings view is the
        // stack itself.
        auto *stack = window.findChild<SettingsView *>()->parentWidget();
        auto *pages = qobject_cast<QStackedWidget *>(stack);
        QVERIFY(pages);
        window.goToPage(1);
        QTRY_COMPARE(pages->currentIndex(), 1);

        Q_EMIT window.findChild<AboutSettingsPage *>()->startTourRequested();
        QTRY_COMPARE_WITH_TIMEOUT(window.tourStep(), int(MainWindow::TourWelcome), 3000);
        // Fetched again because the switch to the dark variant replaced the stack; the earlier
        // pointer no longer belongs to a live widget.
        pages = qobject_cast<QStackedWidget *>(window.findChild<SettingsView *>()->parentWidget());
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(Theme::isDarkMode());
    }

    void editorClosedUnsavedReturnsToOpeningIt_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("type") << int(MainWindow::TourPickType);
        QTest::newRow("name") << int(MainWindow::TourFillName);
        QTest::newRow("file") << int(MainWindow::TourPickFile);
        QTest::newRow("save") << int(MainWindow::TourSaveItem);
    }

    // Escape in the form drops the unsaved item and sets the tour back to the step that opens the
    // form, from the save step four steps back. Reopening leads to the type step for each row.
    void editorClosedUnsavedReturnsToOpeningIt()
    {
        QFETCH(int, step);
        MainWindow window;
        startTour(window);
        driveTo(window, step);
        QTest::keyClick(editor(window)->nameInput(), Qt::Key_Escape);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourOpenItemForm));
        QCOMPARE(holeInWindow(window), rectInWindow(window, home(window)->homeAddBtn()));
        // Opening it again picks the walk up where it left.
        window.openItemEditor(QString());
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourPickType));
    }

    // Compares the home page before, during and after a tour: the user's sections and items are
    // hidden meanwhile and not removed.
    void homeListsOnlyWhatTheTourMade()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(
            shownPills(window), (QStringList {QStringLiteral("Work"), QStringLiteral("Play")}));
        QCOMPARE(home(window)->listWidget()->count(), 1);

        window.startInteractiveTour();
        QTRY_VERIFY_WITH_TIMEOUT(window.tourActive(), 3000);
        // Tools does not exist yet but already counts as shown, while the sections present at the
        // start do not. A new section therefore needs no registration to appear.
        QVERIFY(window.tourShowsCategory(QStringLiteral("Tools")));
        QVERIFY(!window.tourShowsCategory(QStringLiteral("Work")));
        QVERIFY(!window.tourShowsItem(QStringLiteral("mail-id")));
        QCOMPARE(shownPills(window), QStringList());
        QCOMPARE(home(window)->listWidget()->count(), 0);

        window.model()->addCategory(QStringLiteral("Tools"), 0xE2C7);
        LauncherElement made;
        made.id = LauncherElement::newId();
        // Shares the word "Mail" with the fixture item, so one search can tell filtered from
        // unfiltered results: one hit during the tour, two after it.
        made.name = QStringLiteral("Mail two");
        made.shortcutType = QStringLiteral("URL");
        made.value = QStringLiteral("https://example.org");
        window.model()->saveItem(QStringLiteral("Tools"), made, -1);
        QTRY_COMPARE(shownPills(window), QStringList {QStringLiteral("Tools")});
        QCOMPARE(home(window)->listWidget()->count(), 1);
        // The search reaches every section, yet still only what the tour made.
        home(window)->searchInput()->setText(QStringLiteral("Mail"));
        QTRY_COMPARE(home(window)->listWidget()->count(), 1);
        QCOMPARE(home(window)->listWidget()->item(0)->text(), made.name);
        home(window)->searchInput()->clear();

        window.endTour();
        QVERIFY(window.tourShowsCategory(QStringLiteral("Work")));
        QTRY_COMPARE(shownPills(window),
            (QStringList {
                QStringLiteral("Work"), QStringLiteral("Play"), QStringLiteral("Tools")}));
        home(window)->searchInput()->setText(QStringLiteral("Mail"));
        QTRY_COMPARE(home(window)->listWidget()->count(), 2);
    }

    // rebuilds tells whether the tour has to change the variant. Mode 2 is dark already, so the
    // widgets stay; the row for mode 0 relies on a light desktop.
    void forcesTheDarkVariantOnlyInMemory_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("rebuilds");
        QTest::newRow("light") << 1 << true;
        QTest::newRow("system, light desktop") << 0 << true;
        QTest::newRow("dark") << 2 << false;
    }

    void forcesTheDarkVariantOnlyInMemory()
    {
        QFETCH(int, mode);
        QFETCH(bool, rebuilds);
        // Replaces the mode that init() stored, and must come before the window is built.
        Theme::saveForceTheme(mode);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<HomeView> before = home(window);

        window.startInteractiveTour();
        QTRY_COMPARE_WITH_TIMEOUT(window.tourStep(), int(MainWindow::TourWelcome), 3000);
        // The guarded pointer is null exactly when the old home page was destroyed, which makes it
        // a test for a rebuild.
        QCOMPARE(before.isNull(), rebuilds);
        QVERIFY(Theme::isDarkMode());
        // The settings still hold the user's mode while the dark variant is on screen, so the
        // forced variant is not remembered as a choice.
        QCOMPARE(Theme::storedForceTheme(), mode);

        QPointer<HomeView> during = home(window);
        window.endTour();
        QCOMPARE(Theme::forceTheme, mode);
        QCOMPARE(Theme::storedForceTheme(), mode);
        // Back in the user's variant, the window is built anew.
        if (rebuilds) {
            // A rebuild is awaited by polling until the old page is gone. Its absence needs a
            // fixed wait followed by a check that the page still lives.
            QTRY_VERIFY_WITH_TIMEOUT(!during, 2000);
        } else {
            QTest::qWait(400);
            QVERIFY(during);
        }
    }

    void themeModeSavedDuringTheTourIsKept_data()
    {
        QTest::addColumn<int>("saved");
        QTest::newRow("dark") << 2;
        QTest::newRow("light") << 1;
        QTest::newRow("system") << 0;
    }

    // A mode saved while the tour runs must win over the one the tour would restore at its end,
    // including dark, which is what the tour itself uses.
    void themeModeSavedDuringTheTourIsKept()
    {
        QFETCH(int, saved);
        MainWindow window;
        startTour(window);
        clickCardButton(window);
        QPointer<TourOverlay> overlay = window.tourOverlay();
        QPointer<QWidget> card = overlay->cardWindow();

        // What the appearance page does when the user picks a mode.
        Theme::saveForceTheme(saved);
        // Rebuilding the window ends a running tour. Its overlay is deleted a little later and the
        // card is gone with it.
        window.rebuildUIPreservingFocus();
        QVERIFY(!window.tourActive());
        QTRY_VERIFY(!overlay);
        QVERIFY(!card);
        // Leaves time for a delayed theme change, which would overwrite the mode just saved.
        QTest::qWait(600);
        QCOMPARE(Theme::forceTheme, saved);
        QCOMPARE(Theme::storedForceTheme(), saved);
        QCOMPARE(
            shownPills(window), (QStringList {QStringLiteral("Work"), QStringLiteral("Play")}));
    }

    // The card is a separate window and would stay on the desktop alone if it did not follow the
    // main window's visibility.
    void hiddenWindowKeepsTheCardAway()
    {
        MainWindow window;
        startTour(window);
        clickCardButton(window);
        QWidget *card = window.tourOverlay()->cardWindow();
        window.hide();
        QVERIFY(!card->isVisible());

        // The step moves on while the window is away, and stays out of sight.
        window.model()->addCategory(QStringLiteral("Tools"), 0xE2C7);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourSectionMade));
        // Even an explicit request to show the overlay must not bring up the card while the main
        // window is hidden.
        window.setTourOverlayVisible(true);
        QTest::qWait(50);
        QVERIFY(window.tourActive());
        QVERIFY(!card->isVisible());

        window.show();
        QTRY_VERIFY(card->isVisible());
        QCOMPARE(window.tourStep(), int(MainWindow::TourSectionMade));
        QCOMPARE(holeInWindow(window), rectInWindow(window, home(window)->catScroll()));
    }

    void cardButtonLeavesTheKeyboardInTheWindow()
    {
        MainWindow window;
        startTour(window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        home(window)->searchInput()->setFocus();
        QWidget *card = window.tourOverlay()->cardWindow();
        // Two separate guards: this flag keeps the card from taking the focus, and the attribute
        // below keeps showing it from activating it.
        QVERIFY(card->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(card->testAttribute(Qt::WA_ShowWithoutActivating));

        // Sends a real mouse click instead of calling click(), because a press with the mouse is
        // what could pull the focus away from the search field.
        QTest::mouseClick(window.tourOverlay()->nextButton(), Qt::LeftButton);
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));
        QCOMPARE(QApplication::focusWidget(), home(window)->searchInput());
        QCOMPARE(QApplication::activeWindow(), &window);
    }

    // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
    void enterPressesTheCardButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }

    void enterPressesTheCardButton()
    {
        QFETCH(int, key);
        MainWindow window;
        startTour(window);
        // The section strip has its own use for Enter, a menu. The test puts the focus there to
        // show that the card's button comes first and no popup appears.
        home(window)->catScroll()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));
        QVERIFY(!QApplication::activePopupWidget());

        window.model()->addCategory(QStringLiteral("Tools"), 0xE2C7);
        QTRY_COMPARE(window.tourStep(), int(MainWindow::TourSectionMade));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(window.tourStep(), int(MainWindow::TourOpenItemForm));
    }

    // While a dialog is open the card turns into its companion: the cover and the button go away
    // and the card explains the dialog from beside it.
    void companionSitsBesideTheSectionDialog()
    {
        MainWindow window;
        startTour(window);
        clickCardButton(window);
        TourOverlay *overlay = window.tourOverlay();

        QDialog dialog(&window);
        dialog.resize(300, 200);
        dialog.move(40, 60);
        bool companion = false;
        bool overlayHidden = false;
        bool buttonHidden = false;
        bool beside = false;
        QString title;
        {
            // The companion state lasts as long as this guard, so the block around it ends that
            // state before the checks that follow.
            const MainWindow::TourCompanion guard(&window, &dialog,
                QStringLiteral("tour.section_dialog_title"),
                QStringLiteral("tour.section_dialog_desc"));
            // exec() blocks, so the state is read in this callback while the dialog is open and
            // checked after it closed. A failed check inside the lambda would just leave the
            // lambda.
            ModalAnswerer answer({Qt::Key_Escape}, [&](QWidget *) {
                companion = overlay->isCompanion();
                overlayHidden = overlay->isHidden();
                buttonHidden = overlay->nextButton()->isHidden();
                title = overlay->titleLabel()->text();
                const QRect card = overlay->cardWindow()->geometry();
                // With equal top edges, not overlapping means standing to the left or right.
                // Without a window frame the dialog spans x 40 to 339 and y 60 to 259, so the card
                // must start at y 60 outside those columns.
                beside = overlay->cardWindow()->isVisible()
                    && !card.intersects(dialog.frameGeometry())
                    && card.top() == dialog.frameGeometry().top();
            });
            dialog.exec();
            QVERIFY(answer.answered());
        }
        QVERIFY(companion);
        QVERIFY(overlayHidden);
        QVERIFY(buttonHidden);
        QVERIFY(beside);
        QCOMPARE(title, Tr::t(QStringLiteral("tour.section_dialog_title")));
        QTRY_VERIFY(overlay->isVisible());
        QVERIFY(!overlay->isCompanion());
        QCOMPARE(window.tourStep(), int(MainWindow::TourMakeSection));
    }

    void firstShowRunsTheOnboarding_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::newRow("first run") << false;
        QTest::newRow("completed before") << true;
    }

    // An uncompleted onboarding opens its dialog on the first show and is followed by the tour; a
    // completed one brings neither.
    void firstShowRunsTheOnboarding()
    {
        QFETCH(bool, completed);
        // Overrides the completed mark that init() has set.
        QSettings(Theme::settingsFilePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Onboarding/Completed"), completed);
        MainWindow window;
        int guards = 0;
        ModalAnswerer answer(
            {Qt::Key_Escape}, [&guards](QWidget *) { guards = g_autoQuitBlockCount; }, 1500);
        window.show();
        // The completed row passes at once, as no dialog is expected; the wait after it gives a
        // wrongly opened dialog time to appear.
        QTRY_VERIFY_WITH_TIMEOUT(answer.answered() || completed, 3000);
        QTest::qWait(1000);
        QCOMPARE(answer.answered(), !completed);
        if (!completed)
            QVERIFY(guards >= 1);
        // Holds for both rows, so leaving the dialog with Escape also counts as having seen it.
        QVERIFY(OnboardingDialog::hasSeenOnboarding());
        QTRY_COMPARE_WITH_TIMEOUT(window.tourActive(), !completed, 3000);

        // Only the first show of the process asks.
        window.endTour();
        window.hide();
        ModalAnswerer again({Qt::Key_Escape}, {}, 500);
        window.show();
        QTest::qWait(700);
        QVERIFY(!again.answered());
    }

    void languageChosenInTheOnboardingRebuildsBeforeTheTour_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("light, rebuilt for the dark variant too") << 1;
        QTest::newRow("already dark") << 2;
    }

    // A rebuild ends a running tour, so the one caused by the new language has to be over before
    // the tour starts. The dark row shows that the language alone is enough to cause it.
    void languageChosenInTheOnboardingRebuildsBeforeTheTour()
    {
        QFETCH(int, mode);
        Theme::saveForceTheme(mode);
        QSettings(Theme::settingsFilePath(), QSettings::IniFormat)
            .remove(QStringLiteral("Onboarding/Completed"));
        MainWindow window;
        QPointer<HomeView> before = home(window);
        ModalAnswerer answer({Qt::Key_Escape}, [](QWidget *dialog) {
            // Finds the language button by its label; the Escape that follows closes the dialog
            // with that choice made.
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QLatin1String("Bahasa Indonesia"))
                    button->click();
        });
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.tourStep(), int(MainWindow::TourWelcome), 4000);
        QCOMPARE(Tr::currentLang, Lang::Id);
        // The old page is gone even when the theme was dark already.
        QVERIFY(!before);
        QCOMPARE(home(window)->searchInput()->placeholderText(),
            Tr::t(QStringLiteral("home.search_placeholder")));
        QCOMPARE(window.tourOverlay()->titleLabel()->text(),
            Tr::t(QStringLiteral("tour.welcome_title")));
        // No later rebuild takes the tour down again.
        QPointer<HomeView> during = home(window);
        // Long enough for a postponed second rebuild to show up, which would destroy this page and
        // end the tour.
        QTest::qWait(600);
        QVERIFY(during);
        QVERIFY(window.tourActive());
    }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in a source file and not in a header.
QTEST_MAIN(TestMainWindowTour)
#include "tst_mainwindowtour.moc"
