// needs: xserver
#include "core/storagemanager.h"
#include "fakelauncheffects.h"
#include "i18n/localization.h"
#include "mainwindow/mainwindow.h"
#include "modalanswerer.h"
#include "model/launchermodel.h"
#include "platform/appdatafolder.h"
#include "theme/theme.h"
#include "views/homeview.h"
#include "views/itemeditorpanel.h"
#include "views/onboardingdialog.h"
#include "views/settingsview.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/glyphbutton.h"
#include "widgets/pillstyle.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>
#include <sys/stat.h>

using Reasons = QList<int>;

namespace {

// Looked up anew on each call, because rebuildUIPreservingFocus() puts another frame of the same
// name in place of the old one. A pointer kept across a rebuild ends up dangling. The result is
// null when the window has no such direct child, and pages() dereferences it unchecked.
QFrame *body(MainWindow &window)
{
    return window.findChild<QFrame *>(QStringLiteral("bgContainer"), Qt::FindDirectChildrenOnly);
}

// Index 0 is the home page and index 1 the settings page throughout these tests. The empty name
// matches any stack, so the direct-children option matters: the home view has a preview stack of
// its own further down the tree.
QStackedWidget *pages(MainWindow &window)
{
    return body(window)->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

HomeView *home(MainWindow &window)
{
    return window.findChild<HomeView *>();
}

SettingsView *settings(MainWindow &window)
{
    return window.findChild<SettingsView *>();
}

// A running or finished fade stays a direct child of the window until the next show, so the count
// tells one fade from two started over each other, and 0 tells that the show has cleaned up.
int fadeAnimations(MainWindow &window)
{
    return int(
        window.findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly).size());
}

// Reads through a fresh QSettings object, so the answer comes from the settings file the window
// writes and not from the window's own state. A missing key reads as an empty string.
QString storedLastCategory()
{
    return QSettings(Theme::settingsFilePath(), QSettings::IniFormat)
        .value(QStringLiteral("lastCategory"))
        .toString();
}

// Gives 0 when the path cannot be examined, so a file that appears between two calls also counts
// as changed.
ino_t inodeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// An empty name removes the key, so "nothing stored" means a missing key and not an empty value.
// The QSettings destructor writes pending changes out, so the file is up to date on return and an
// inode taken afterwards belongs to this write.
void storeLastCategory(const QString &name)
{
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    if (name.isEmpty())
        settings.remove(QStringLiteral("lastCategory"));
    else
        settings.setValue(QStringLiteral("lastCategory"), name);
}

// The strip's pill of `section` shows the lit look.
bool pillIsLit(MainWindow &window, const QString &section)
{
    // The lit look is not spelled out here: a throwaway button gets it from PillStyle and the two
    // style sheets are compared, so a change of colours there needs no change in this test.
    // Without a selected pill the answer is false.
    GlyphButton *pill = home(window)->selectedCatBtn();
    GlyphButton lit;
    PillStyle::applyLit(&lit, 0);
    return pill && pill->accessibleName() == section && pill->styleSheet() == lit.styleSheet();
}

// Long enough for a page swap (110 + 170 ms) or a fade-out (60 ms) to end.
constexpr int SwapSettleMs = 450;

// For tests that read QApplication::focusWidget(), which is null while no window of the program is
// active. False means the activation did not come within the default wait of QTest, so callers
// wrap the call in QVERIFY.
bool showAndActivate(MainWindow &window)
{
    window.show();
    return QTest::qWaitForWindowActive(&window);
}

// Who takes the activation from the shown window.
enum Taker { FakeProbe, OwnWindow, OtherClient };

// Run as the other X client: without a window manager its window takes the
// input focus itself, as any application's would, and keeps it until the
// test closes this process's input.
void takeActivationUntilInputEnds()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return;
    // This line tells the parent test that the activation has moved. Standard output is a pipe
    // here and thus buffered, so without the flush the parent would wait for a line that stays in
    // this process.
    std::fputs("active\n", stdout);
    std::fflush(stdout);
    // Reading to the end of the input blocks until the parent closes its write channel. That keeps
    // the window, and with it the activation, in place for as long as the parent needs.
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll();
}

} // namespace

// Each test builds a MainWindow of its own on the data file that initTestCase() writes once, and
// init() resets the state the windows share: the guard count, the block flag and the stored
// section. Tests that need a certain start section store it before they construct the window. Many
// checks wait in real time for fades and guards, so the waits depend on the durations the window
// uses.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Work holds Mail in row 0 and Notes in row 1, and Play has no items. Later tests rely on this
    // order of sections and rows, on the count of 2 in Work and on the id mail-id, so a change
    // here reaches many of them.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
        QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
        LauncherData data;
        data.categories = {QStringLiteral("Work"), QStringLiteral("Play")};
        data.defaultCategory = QStringLiteral("Work");
        LauncherElement mail;
        mail.id = QStringLiteral("mail-id");
        mail.name = QStringLiteral("Mail");
        mail.shortcutType = QStringLiteral("Application");
        mail.value = QStringLiteral("mailer");
        // Starts as a copy of Mail, so only the fields set below differ and both items have the
        // same shortcut type.
        LauncherElement notes = mail;
        notes.id = QStringLiteral("notes-id");
        notes.name = QStringLiteral("Notes");
        notes.value = QStringLiteral("notes");
        data.sectionElements.insert(QStringLiteral("Work"), {mail, notes});
        StorageManager::saveData(AppDataFolder::filePath(QStringLiteral("data.json")), data);
        // The first show would otherwise run the onboarding dialog.
        OnboardingDialog::markCompleted();
    }

    // Runs before every test row. A guard still counts for a while after its object is gone, which
    // is why the count is polled for up to 3 seconds and not compared at once.
    void init()
    {
        // Every guard of an earlier test has been released before the next
        // one starts, so no late release clears a guard held here.
        QTRY_COMPARE_WITH_TIMEOUT(g_autoQuitBlockCount, 0, 3000);
        g_blockAutoQuit = false;
        storeLastCategory(QString());
    }

    // A stored name counts only when it equals a section exactly. "Games" does not exist and
    // "play" differs from "Play" in case, so both fall back to the default section, Work, as does
    // a missing entry.
    void startsOnTheStoredSection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("current");
        QTest::newRow("stored section") << "Play"
                                        << "Play";
        QTest::newRow("nothing stored") << ""
                                        << "Work";
        QTest::newRow("section gone") << "Games"
                                      << "Work";
        QTest::newRow("other letter case") << "play"
                                           << "Work";
    }

    void startsOnTheStoredSection()
    {
        QFETCH(QString, stored);
        QFETCH(QString, current);
        storeLastCategory(stored);
        // The stored name has to be in place by now: the section is compared straight after
        // construction, with no show and no event loop in between.
        MainWindow window;
        QCOMPARE(window.model()->currentCategory(), current);
    }

    // An empty current section must not overwrite the stored one, so those rows expect the "Work"
    // that the test puts there itself.
    void writesTheLastSectionOnFadeOutAndQuit_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fade-out") << false << "Play"
                                  << "Play";
        QTest::newRow("quit") << true << "Play"
                              << "Play";
        QTest::newRow("fade-out without a section") << false << ""
                                                    << "Work";
        QTest::newRow("quit without a section") << true << ""
                                                << "Work";
        // Unchanged, so nothing is written.
        QTest::newRow("fade-out in the stored section") << false << "Work"
                                                        << "Work";
        QTest::newRow("quit in the stored section") << true << "Work"
                                                    << "Work";
    }

    void writesTheLastSectionOnFadeOutAndQuit()
    {
        QFETCH(bool, quit);
        QFETCH(QString, current);
        QFETCH(QString, stored);
        MainWindow window;
        // Stored after the window was built, so the file says Work whatever section the window
        // started on. The inode is taken only after this write, so a difference later on comes
        // from the window alone.
        storeLastCategory(QStringLiteral("Work"));
        window.model()->setCurrentCategory(current);
        const ino_t before = inodeOf(Theme::settingsFilePath());
        if (quit) {
            window.quitApplication();
        } else {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Set a second time because a show may select a section by itself. The fade-out then
            // starts from the row's section, the empty one included.
            window.model()->setCurrentCategory(current);
            window.fadeOutAndHide();
        }
        // Compared right after the call, without waiting for the fade, so the name has to be
        // written when the fade-out starts and not when it ends. With Play the file is replaced
        // and both sides of the second comparison are true; with Work or an empty section both are
        // false.
        QCOMPARE(storedLastCategory(), stored);
        // A save replaces the file.
        QCOMPARE(inodeOf(Theme::settingsFilePath()) != before, stored != QLatin1String("Work"));
    }

    // A double click arrives as Trigger followed by DoubleClick. Only the first may toggle: if the
    // second did too, a hidden window would show and hide again at once, and the "double click
    // shows" row would end hidden.
    void trayClickTogglesTheWindowOnce_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<Reasons>("reasons");
        QTest::addColumn<bool>("shownAfter");
        const int click = QSystemTrayIcon::Trigger;
        const int doubleClick = QSystemTrayIcon::DoubleClick;
        const int menu = QSystemTrayIcon::Context;
        QTest::newRow("click shows") << false << Reasons {click} << true;
        QTest::newRow("double click shows") << false << Reasons {click, doubleClick} << true;
        QTest::newRow("click hides") << true << Reasons {click} << false;
        QTest::newRow("double click hides") << true << Reasons {click, doubleClick} << false;
        QTest::newRow("menu leaves it hidden") << false << Reasons {menu} << false;
    }

    void trayClickTogglesTheWindowOnce()
    {
        QFETCH(bool, shownBefore);
        QFETCH(Reasons, reasons);
        QFETCH(bool, shownAfter);
        MainWindow window;
        if (shownBefore) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        auto *tray = window.findChild<QSystemTrayIcon *>();
        QVERIFY(tray);
        // The signal is emitted by hand, one reason straight after the other, so the test needs no
        // tray on the desktop and the second reason arrives before a fade-out started by the first
        // can end.
        for (int reason : reasons)
            Q_EMIT tray->activated(QSystemTrayIcon::ActivationReason(reason));

        QTest::qWait(SwapSettleMs);
        QCOMPARE(window.isVisible(), shownAfter);
        if (shownAfter)
            QCOMPARE(window.windowOpacity(), 1.0);
    }

    // The expected tops equal the centred position plus a twentieth of the available height. For
    // full HD, (1080 - 616) / 2 = 232 and 232 + 54 = 286; on the offset area, 50 + 60 + 35 = 145.
    // The left edge is plainly centred and rounded down: (1920 - 617) / 2 gives 651.
    void centresBelowTheMiddleOfTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        const QSize home(617, 616);
        QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << home << QRect(651, 286, 617, 616);
        QTest::newRow("settings page on an offset area")
            << QRect(100, 50, 1000, 700) << QSize(820, 580) << QRect(190, 145, 820, 580);
        // Centred and lowered, the top would be 12 + 32 = 44 and the bottom 660, past the 640
        // available, so the window moves up to 640 - 616 = 24.
        QTest::newRow("bottom edge holds")
            << QRect(0, 0, 800, 640) << home << QRect(91, 24, 617, 616);
        // The window is taller than the area, so both edges cannot hold. The top wins at 40, which
        // keeps the upper part of the window in view. A null area, as in the next row, gives a
        // null rectangle.
        QTest::newRow("short screen keeps the top")
            << QRect(0, 40, 1280, 500) << home << QRect(331, 40, 617, 616);
        QTest::newRow("no screen") << QRect() << home << QRect();
    }

    void centresBelowTheMiddleOfTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QFETCH(QRect, placed);
        QCOMPARE(MainWindow::centeredRectIn(available, size), placed);
    }

    // Each row changes one condition against the first, which hides. A releasedMsAgo of -1 means
    // that no guard was taken and released before. The two release rows bracket the time a guard
    // lingers: 100 ms after its end it still holds the window, 700 ms after it no longer does.
    void hidesOnlyWhenAnotherApplicationTakesOver_data()
    {
        QTest::addColumn<int>("afterShowMs");
        QTest::addColumn<bool>("holdGuard");
        QTest::addColumn<int>("releasedMsAgo");
        QTest::addColumn<int>("taker");
        QTest::addColumn<bool>("hidden");
        const int pastShowGuard = MainWindow::ShowGuardMs + 100;
        QTest::newRow("another application")
            << pastShowGuard << false << -1 << int(FakeProbe) << true;
        // 600 ms lies within the time after a show in which a loss of activation is ignored, so
        // the window stays although the probe reports no activation.
        QTest::newRow("show guard running") << 600 << false << -1 << int(FakeProbe) << false;
        QTest::newRow("dialog guard held")
            << pastShowGuard << true << -1 << int(FakeProbe) << false;
        QTest::newRow("guard released 100 ms ago")
            << pastShowGuard << false << 100 << int(FakeProbe) << false;
        QTest::newRow("guard released 700 ms ago")
            << pastShowGuard << false << 700 << int(FakeProbe) << true;
        QTest::newRow("own window active")
            << pastShowGuard << false << -1 << int(OwnWindow) << false;
        QTest::newRow("another X client")
            << pastShowGuard << false << -1 << int(OtherClient) << true;
    }

    void hidesOnlyWhenAnotherApplicationTakesOver()
    {
        // The last row starts this same test in a second process, which must turn into the other
        // client before it builds a MainWindow. The variable is what tells the two processes
        // apart.
        if (qEnvironmentVariableIsSet("ULVANA_ACTIVATION_CHILD")) {
            takeActivationUntilInputEnds();
            return;
        }
        QFETCH(int, afterShowMs);
        QFETCH(bool, holdGuard);
        QFETCH(int, releasedMsAgo);
        QFETCH(int, taker);
        QFETCH(bool, hidden);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(afterShowMs);
        // Lives to the end of the test when it is filled, so the guard is still held during the
        // final check.
        std::optional<AutoQuitBlocker> guard;
        if (holdGuard)
            guard.emplace();
        if (releasedMsAgo >= 0) {
            {
                // Taken and given up at once: the inner braces end its life here, and the wait
                // below sets how long ago that was.
                const AutoQuitBlocker released;
            }
            QTest::qWait(releasedMsAgo);
        }
        std::optional<QWidget> other;
        QTemporaryDir childHome;
        QProcess child;
        // Runs on every way out, a failed check included. Closing the channel ends the child's
        // blocking read, so it leaves by itself. Being declared last, this guard runs before the
        // process object and the temporary home are destroyed, so the child does not lose its home
        // while it still runs.
        const auto endChild = qScopeGuard([&child] {
            child.closeWriteChannel();
            child.waitForFinished(60000);
        });
        if (taker == FakeProbe) {
            // Stands in for a real loss of activation: the probe denies it and the event prompts
            // the window to ask. No window has to take the focus, which leaves the time guards as
            // the only thing that differs between these rows.
            window.setActivationProbe([] { return false; });
            QEvent change(QEvent::ActivationChange);
            QCoreApplication::sendEvent(&window, &change);
        } else {
            // The real probe: the window has the activation, then a window
            // of this program or of another X client takes it.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        // The window loses the activation for real here, but to another window of the same
        // process, which must not count as another application taking over.
        if (taker == OwnWindow) {
            other.emplace();
            other->resize(200, 100);
            other->show();
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&*other));
        } else if (taker == OtherClient) {
            // This test again, in a process and a home of its own.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ULVANA_ACTIVATION_CHILD"), QStringLiteral("1"));
            environment.insert(QStringLiteral("HOME"), childHome.path());
            environment.insert(
                QStringLiteral("XDG_DATA_HOME"), childHome.filePath(QStringLiteral("data")));
            environment.insert(
                QStringLiteral("XDG_CONFIG_HOME"), childHome.filePath(QStringLiteral("config")));
            child.setProcessEnvironment(environment);
            // The -o option sends the child's test log to a file, which keeps its standard output
            // free for the one line awaited below. The last argument picks just this function and
            // this row, so the child runs none of the other tests.
            child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-o"), childHome.filePath(QStringLiteral("log.txt,txt")),
                    QStringLiteral("hidesOnlyWhenAnotherApplicationTakesOver:another X client")});
            // A child that ends early also stops the wait. It has then printed no such line, so
            // the comparison below fails without the full minute running out.
            QTRY_VERIFY_WITH_TIMEOUT(
                child.canReadLine() || child.state() == QProcess::NotRunning, 60000);
            QCOMPARE(child.readLine(), QByteArray("active\n"));
        }
        // A hide comes after a delay and a fade, so it is polled for. Staying visible cannot be
        // polled, since it holds from the start, so that case waits first and looks once.
        if (hidden) {
            QTRY_VERIFY_WITH_TIMEOUT(window.isHidden(), 10000);
        } else {
            QTest::qWait(200);
            QVERIFY(window.isVisible());
        }
    }

    void aDialogOrMenuKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("popup menu") << true;
        QTest::newRow("message box") << false;
    }

    // The show guard has to run out before the probe is replaced. Otherwise it alone would keep
    // the window, and the test would pass without the guard that the menu or box takes.
    void aDialogOrMenuKeepsTheWindow()
    {
        QFETCH(bool, menu);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(MainWindow::ShowGuardMs + 100);
        window.setActivationProbe([] { return false; });
        // The event is sent from within the answering, while the menu or box is up, and Escape
        // then closes it. For the box Escape means no, so deleteSectionWithConfirm() returns false
        // and Work stays for the tests that follow.
        const ModalAnswerer answerer({QKeyCombination(Qt::Key_Escape)}, [&window](QWidget *) {
            QEvent change(QEvent::ActivationChange);
            QCoreApplication::sendEvent(&window, &change);
        });
        // The window's own menu and box hold the guard, not the test.
        if (menu)
            window.showAddActionsMenu();
        else
            QVERIFY(!window.deleteSectionWithConfirm(&window, QStringLiteral("Work")));
        QVERIFY(answerer.answered());
        QTest::qWait(200);
        QVERIFY(window.isVisible());
    }

    // The second call must join the fade already running: another animation on the same opacity
    // would work against the first.
    void fadesOutOnceAndShowsAgainOpaque()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.fadeOutAndHide();
        window.fadeOutAndHide();
        QCOMPARE(fadeAnimations(window), 1);

        // The hotkey during the fade leaves it running to its end.
        QTest::qWait(20);
        // Comes about 20 ms into a fade of 60 ms. A toggle at this point neither turns the fade
        // round nor starts another one.
        window.toggleVisibility();
        QCOMPARE(fadeAnimations(window), 1);
        QTRY_VERIFY(window.isHidden());
        QCOMPARE(window.windowOpacity(), 0.0);

        // The hidden window is left at opacity 0, so a show that did not reset it would bring up
        // an invisible window. The show also has to remove the finished animation.
        window.toggleVisibility();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowOpacity(), 1.0);
        QCOMPARE(fadeAnimations(window), 0);
    }

    // Being visible is not enough for the hotkey to hide the window. A window that was shown but
    // never got the activation may lie behind others, so the toggle has to leave it on screen.
    void hotkeyHidesOnlyAWindowThatHasTheActivation_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active: hides") << true;
        QTest::newRow("shown but never activated: stays") << false;
    }

    void hotkeyHidesOnlyAWindowThatHasTheActivation()
    {
        QFETCH(bool, active);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setActivationProbe([active] { return active; });
        window.toggleVisibility();
        QTRY_COMPARE(window.isHidden(), active);
        if (!active) {
            // The polled check above passes at once when the window is expected to stay. Waiting
            // twice the fade time catches a fade that was started wrongly, and the opacity one
            // that began and stopped.
            QTest::qWait(MainWindow::FadeOutMs * 2);
            QVERIFY(window.isVisible());
            QCOMPARE(window.windowOpacity(), 1.0);
        }
    }

    void everyShowStartsAtHome_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::newRow("item editor open") << true;
        QTest::newRow("delete confirmation open") << false;
    }

    // The window is brought out of its start state while still hidden: a search text, an open
    // panel, the settings page and a settings row other than the first. The one show that follows
    // has to undo all of it.
    void everyShowStartsAtHome()
    {
        QFETCH(bool, editor);
        storeLastCategory(QStringLiteral("Work"));
        MainWindow window;
        HomeView *view = home(window);
        view->searchInput()->setText(QStringLiteral("Ma"));
        if (editor)
            window.openItemEditor(QString());
        else
            window.openItemDeleteConfirm(QStringLiteral("mail-id"));
        QCOMPARE(view->previewStack()->currentIndex(),
            editor ? HomeView::PagePreviewEditor : HomeView::PagePreviewActions);
        window.goToPage(1);
        settings(window)->settingsCatList()->setCurrentRow(2);

        QVERIFY(showAndActivate(window));
        QCOMPARE(pages(window)->currentIndex(), 0);
        QCOMPARE(window.size(), QSize(617, 616));
        QCOMPARE(settings(window)->settingsCatList()->currentRow(), 0);
        QVERIFY(view->searchInput()->text().isEmpty());
        QCOMPARE(view->actionsPanel()->currentStep(), ActionsNone);
        QTRY_COMPARE(view->previewStack()->currentIndex(), int(HomeView::PagePreviewDetail));
        QCOMPARE(window.model()->currentCategory(), QStringLiteral("Work"));
        // "Ma" matches Mail alone, so a count of 2 shows that the list was filled again and not
        // just that the search field was emptied.
        QCOMPARE(view->listWidget()->count(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), view->catScroll());
    }

    void launchesTheCurrentItemAndFadesOutOnSuccess_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("started") << false;
        QTest::newRow("refused") << true;
    }

    void launchesTheCurrentItemAndFadesOutOnSuccess()
    {
        QFETCH(bool, refused);
        // Set up before the window and destroyed after it, so the launch is recorded by the fake
        // and starts no real program. A program named in refusedPrograms fails to start.
        FakeLaunchEffects effects;
        if (refused)
            effects.refusedPrograms.insert(QStringLiteral("notes"));
        storeLastCategory(QStringLiteral("Work"));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        home(window)->listWidget()->setCurrentRow(1);
        // Row 1 is Notes, whose value is the program notes. The attempt is logged in both rows of
        // the test; only the outcome decides whether the window fades out or stays for another
        // try.
        window.handleItemExecution(nullptr);
        QCOMPARE(effects.log.value(0), QStringLiteral("start notes"));
        QTest::qWait(SwapSettleMs);
        QCOMPARE(window.isHidden(), !refused);
    }

    // The "transient" rows focus a widget whose name has no counterpart in the new tree. The focus
    // then goes to the search field on the home page and to the category list on the settings
    // page. An empty name means that focus is not tested, as in a hidden window.
    void rebuildKeepsPageCategoryAndFocus_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focusName");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("home, add button") << true << 0 << "homeAddBtn"
                                          << "homeAddBtn";
        QTest::newRow("home, grid") << true << 0 << "homeItemGrid"
                                    << "homeItemGrid";
        QTest::newRow("home, name gone") << true << 0 << "transient"
                                         << "homeSearchInput";
        QTest::newRow("settings, category list") << true << 1 << "settingsCatList"
                                                 << "settingsCatList";
        QTest::newRow("settings, name gone") << true << 1 << "transient"
                                             << "settingsCatList";
        QTest::newRow("hidden, settings") << false << 1 << ""
                                          << "";
    }

    void rebuildKeepsPageCategoryAndFocus()
    {
        QFETCH(bool, visible);
        QFETCH(int, page);
        QFETCH(QString, focusName);
        QFETCH(QString, focusAfter);
        MainWindow window;
        if (visible)
            QVERIFY(showAndActivate(window));
        window.goToPage(page);
        QTRY_COMPARE(pages(window)->currentIndex(), page);
        QTest::qWait(visible ? SwapSettleMs : 0);
        settings(window)->settingsCatList()->setCurrentRow(2);
        if (focusName == QLatin1String("transient")) {
            // Added to the current page by the test only, so a rebuild destroys it with the old
            // tree and does not create it again.
            auto *field = new QLineEdit(pages(window)->currentWidget());
            field->setObjectName(focusName);
            field->show();
        }
        if (!focusName.isEmpty()) {
            auto *focus = body(window)->findChild<QWidget *>(focusName);
            QVERIFY(focus);
            focus->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), focus);
        }

        // The pointer clears itself when the frame is destroyed, which lets the test follow the
        // old tree. It must still exist when the call returns and go only later from the event
        // loop, so code running inside an old widget at the time does not lose it.
        QPointer<QFrame> oldBody = body(window);
        window.rebuildUIPreservingFocus();
        QVERIFY(oldBody);
        QTRY_VERIFY(!oldBody);
        QTest::qWait(visible ? SwapSettleMs : 0);

        QCOMPARE(pages(window)->currentIndex(), page);
        QCOMPARE(window.size(), window.windowSizeFor(page == 1));
        QCOMPARE(window.windowOpacity(), 1.0);
        if (page == 1)
            QCOMPARE(settings(window)->settingsCatList()->currentRow(), 2);
        // The focus is compared by object name because the widget itself is a new one. The
        // ancestor check then makes sure that it sits in the body now in use.
        if (!focusAfter.isEmpty()) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QCOMPARE(focus->objectName(), focusAfter);
            QVERIFY(body(window)->isAncestorOf(focus));
        }
    }

    // An open editor is the awkward case for a rebuild: the panel goes away with the old widgets,
    // but the window must also forget that it was open. Otherwise the list could stay empty and
    // Tab stay blocked.
    void rebuildWithTheEditorOpenListsTheSection()
    {
        storeLastCategory(QStringLiteral("Work"));
        MainWindow window;
        window.openItemEditor(QStringLiteral("mail-id"));
        window.rebuildUIPreservingFocus();
        QTRY_VERIFY(home(window)->previewStack()->currentIndex() != HomeView::PagePreviewEditor);
        QCOMPARE(home(window)->listWidget()->count(), 2);
        // The editor went with the old tree: Tab is no longer held back.
        QVERIFY(showAndActivate(window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(pages(window)->currentIndex(), 1);
    }

    // A request made while a rebuild is under way must neither nest nor get lost. One call from
    // outside and one from within the first build have to give exactly two new bodies.
    void rebuildAskedDuringARebuildRunsOnceMore()
    {
        MainWindow window;
        // Counts bodies as they are built; asks again inside the first build.
        struct Watcher : QObject
        {
            MainWindow *window = nullptr;
            QSet<QObject *> bodies;
            int built = 0;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // A body is noticed when it receives its first child, which falls in the middle of
                // its construction. Later children of the same body are skipped because it is in
                // the set by then.
                if (event->type() == QEvent::ChildAdded
                    && watched->objectName() == QLatin1String("bgContainer")
                    && !bodies.contains(watched)) {
                    bodies.insert(watched);
                    // Takes a destroyed body out of the set. A later body may be allocated at the
                    // same address and would otherwise be taken for one already counted.
                    connect(watched, &QObject::destroyed, this,
                        [this, watched] { bodies.remove(watched); });
                    // Only the first build asks again; asking in each one would keep the rebuilds
                    // going without end.
                    if (++built == 1)
                        window->rebuildUIPreservingFocus();
                }
                return false;
            }
        } watcher;
        watcher.window = &window;
        // The body from the constructor is entered beforehand, so a child added to it does not
        // count as a build.
        watcher.bodies.insert(body(window));
        qApp->installEventFilter(&watcher);
        window.rebuildUIPreservingFocus();
        QTRY_COMPARE(watcher.built, 2);
        // Two builds are reached by now. The extra wait gives a wrong third one the time to appear
        // before the count is compared again.
        QTest::qWait(100);
        qApp->removeEventFilter(&watcher);
        QCOMPARE(watcher.built, 2);
        QVERIFY(home(window));
    }

    // With the item editor or the delete confirmation open, Tab belongs to the panel, so those
    // rows end on the page they started from. Escape on the settings page leads back home just as
    // Tab does.
    void tabAndBackSwitchPagesUnlessAPanelIsOpen_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("endPage");
        const int tab = Qt::Key_Tab;
        QTest::newRow("home to settings") << 0 << "" << tab << 1;
        QTest::newRow("settings to home") << 1 << "" << tab << 0;
        QTest::newRow("back from settings") << 1 << "" << int(Qt::Key_Escape) << 0;
        QTest::newRow("item editor open") << 0 << "editor" << tab << 0;
        QTest::newRow("delete confirmation open") << 0 << "confirm" << tab << 0;
    }

    void tabAndBackSwitchPagesUnlessAPanelIsOpen()
    {
        QFETCH(int, startPage);
        QFETCH(QString, open);
        QFETCH(int, key);
        QFETCH(int, endPage);
        storeLastCategory(QStringLiteral("Play"));
        MainWindow window;
        QVERIFY(showAndActivate(window));
        window.goToPage(startPage);
        QTest::qWait(SwapSettleMs);
        if (open == QLatin1String("editor"))
            window.openItemEditor(QStringLiteral("mail-id"));
        else if (open == QLatin1String("confirm"))
            window.openItemDeleteConfirm(QStringLiteral("mail-id"));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key));
        QTest::qWait(SwapSettleMs);
        QCOMPARE(pages(window)->currentIndex(), endPage);
        QCOMPARE(window.size(), window.windowSizeFor(endPage == 1));
        QCOMPARE(window.windowOpacity(), 1.0);
        // Three outcomes: the category list on the settings page, the section strip on the home
        // page, and null while a panel is open. Null means that the key must have left the focus
        // on the widget that had it.
        QWidget *expected
            = endPage == 1 ? static_cast<QWidget *>(settings(window)->settingsCatList()) : nullptr;
        if (open.isEmpty() && endPage == 0)
            expected = home(window)->catScroll();
        if (expected)
            QTRY_COMPARE(QApplication::focusWidget(), expected);
        else
            QCOMPARE(QApplication::focusWidget(), focus);
        // Goes on only for the rows that came back from settings to home. The arrow check below
        // needs the focus on the strip.
        if (expected != home(window)->catScroll())
            return;
        // Back home, the strip shows where the next arrow starts from.
        QTRY_VERIFY(pillIsLit(window, QStringLiteral("Play")));
        // Work stands before Play, so one step left from Play reaches it. This shows that the
        // strip starts from the current section and not from a position of its own.
        QTest::keyClick(home(window)->catScroll(), Qt::Key_Left);
        QCOMPARE(window.model()->currentCategory(), QStringLiteral("Work"));
        QTRY_VERIFY(pillIsLit(window, QStringLiteral("Work")));
    }

    // Backspace closes a panel only when it has no text to delete. In the editor the focus is in
    // the name field, so the key has to edit the name and leave the panel open.
    void escapeAndBackspaceCloseThePanels_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closed");
        QTest::newRow("escape in the editor") << "editor" << int(Qt::Key_Escape) << true;
        QTest::newRow("backspace in a text field") << "editor" << int(Qt::Key_Backspace) << false;
        QTest::newRow("backspace in the confirmation")
            << "confirm" << int(Qt::Key_Backspace) << true;
    }

    void escapeAndBackspaceCloseThePanels()
    {
        QFETCH(QString, open);
        QFETCH(int, key);
        QFETCH(bool, closed);
        storeLastCategory(QStringLiteral("Work"));
        MainWindow window;
        QVERIFY(showAndActivate(window));
        HomeView *view = home(window);
        if (open == QLatin1String("editor"))
            window.openItemEditor(QStringLiteral("mail-id"));
        else
            window.openItemDeleteConfirm(QStringLiteral("mail-id"));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Noted before the key is sent, so the row that must stay open compares with the page that
        // was really showing.
        const int openPage = view->previewStack()->currentIndex();
        QTest::keyClick(focus, Qt::Key(key));
        QTest::qWait(50);
        if (closed) {
            QCOMPARE(view->previewStack()->currentIndex(), int(HomeView::PagePreviewDetail));
            QCOMPARE(view->actionsPanel()->currentStep(), ActionsNone);
        } else {
            QCOMPARE(view->previewStack()->currentIndex(), openPage);
            // The last letter of Mail is gone, which proves that the key reached the field and was
            // not merely swallowed.
            QCOMPARE(view->itemEditorPanel()->nameInput()->text(), QStringLiteral("Mai"));
        }
        // Closing must change no data: Escape and Backspace leave the confirmation without
        // deleting the item.
        QCOMPARE(window.model()->getItems(QStringLiteral("Work")).size(), 2);
    }

    // A swap fades out for 110 ms, runs its change while nothing can be seen and fades in for 170
    // ms. Stopping at 0 ms comes before the change, which must still run; stopping at 160 ms comes
    // after it, so it must not run again.
    void blindSwapRunsItsChangeOnce_data()
    {
        QTest::addColumn<int>("stopAfterMs");
        QTest::addColumn<bool>("byHide");
        QTest::newRow("stopped during the fade-out") << 0 << false;
        QTest::newRow("stopped during the fade-in") << 160 << false;
        QTest::newRow("stopped by a hide") << 0 << true;
    }

    void blindSwapRunsItsChangeOnce()
    {
        QFETCH(int, stopAfterMs);
        QFETCH(bool, byHide);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList runs;
        // Each change only notes its name, so the list shows both how often and in what order they
        // ran: a lost change leaves a gap and a repeated one a double entry.
        window.runBlindSwap([&runs] { runs << QStringLiteral("first"); });
        QTest::qWait(stopAfterMs);
        if (byHide)
            window.fadeOutAndHide();
        else
            window.runBlindSwap([&runs] { runs << QStringLiteral("second"); });
        QTest::qWait(SwapSettleMs);
        if (byHide) {
            QCOMPARE(runs, QStringList {QStringLiteral("first")});
            QVERIFY(window.isHidden());
        } else {
            QCOMPARE(runs, (QStringList {QStringLiteral("first"), QStringLiteral("second")}));
            QCOMPARE(window.windowOpacity(), 1.0);
        }
    }

    // Root writes through any file mode, so the data file becomes a folder
    // while the window runs: no change gets written.
    void warnsOnceWhileChangesCannotBeSaved()
    {
        const QString path = AppDataFolder::filePath(QStringLiteral("data.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Kept in memory because the test removes the file itself, so no copy on disk could be
        // relied on.
        const QByteArray written = file.readAll();
        file.close();
        // The later tests read the same data file.
        const auto restore = qScopeGuard([&path, &written] {
            // Clears the folder that may stand in the file's place; where a file stands, the open
            // below empties it. This guard is declared before the window and so runs after its
            // destruction, which means that nothing the window still saves can overwrite the
            // restored data.
            QDir(path).removeRecursively();
            QFile again(path);
            if (!again.open(QIODevice::WriteOnly) || again.write(written) != written.size())
                qWarning("could not restore the data file");
        });
        MainWindow window;
        QVERIFY(showAndActivate(window));
        // The show's own guard is gone, so only the box's can count.
        QTRY_COMPARE_WITH_TIMEOUT(g_autoQuitBlockCount, 0, 3000);
        BoxWatcher boxes(&window);
        // Succeeds only if a file is there to remove. Its use further down therefore also proves
        // that the save of "Saved" has put a file back.
        const auto breakDataFile = [&path] { return QFile::remove(path) && QDir().mkpath(path); };
        // A box would be posted before this, so it has shown once this ran.
        const auto settle = [] {
            bool ran = false;
            QTimer::singleShot(0, qApp, [&ran] { ran = true; });
            QTRY_VERIFY(ran);
        };

        QVERIFY(breakDataFile());
        // The section is accepted although it cannot be written: the model keeps the change in
        // memory, and the failed save is told in a box later.
        QVERIFY(window.model()->addCategory(QStringLiteral("Kept 1"), 1));
        QTRY_COMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.at(0),
            Tr::t(QStringLiteral("data.save_failed_title")) + QStringLiteral(" | ")
                + Tr::t(QStringLiteral("data.save_failed")).arg(path));
        // The first box has to be closed before the next change, so a missing second box means
        // that it was held back and not that one was still open.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(window.model()->addCategory(QStringLiteral("Kept 2"), 1));
        settle();
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(window.model()->data().categories.contains(QStringLiteral("Kept 2")));

        // Once a save gets through, the next failure is told again.
        QVERIFY(QDir(path).removeRecursively());
        QVERIFY(window.model()->addCategory(QStringLiteral("Saved"), 1));
        settle();
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(breakDataFile());
        QVERIFY(window.model()->addCategory(QStringLiteral("Kept 3"), 1));
        QTRY_COMPARE(boxes.seen.size(), 2);
        // Leaves no box open over the window when both go out of scope.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

private:
    // Notes each message box as "title | text" when it shows, checks that
    // it runs under a guard with the window as parent, and closes it.
    class BoxWatcher : public QObject
    {
    public:
        // Installed on the application because the boxes are created inside the window's code and
        // the test never holds a pointer to them. The window is only compared with, not owned.
        explicit BoxWatcher(QWidget *window)
            : m_window(window)
        {
            qApp->installEventFilter(this);
        }

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *box = qobject_cast<CustomMessageBox *>(watched);
            if (box && event->type() == QEvent::Show) {
                auto *title = box->findChild<QLabel *>(QStringLiteral("messageTitle"));
                auto *text = box->findChild<QLabel *>(QStringLiteral("messageText"));
                seen << (title ? title->text() : QString()) + QStringLiteral(" | ")
                        + (text ? text->text() : QString());
                // A violation is added as an extra entry instead of failing here, so it turns up
                // in the test itself, where the number of entries no longer matches.
                if (box->parentWidget() != m_window || g_autoQuitBlockCount < 1)
                    seen << QStringLiteral("shown without the window or a guard");
                // Queued, so the box is closed only after its Show event has been handled and not
                // in the middle of being shown.
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
            }
            // False lets the event go on to its receiver: the filter watches and does not take
            // anything away from the program.
            return false;
        }

        QStringList seen;

    private:
        QWidget *m_window;
    };
};

// The generated main() also understands the arguments that the activation test passes when it
// starts this program a second time, so the other X client needs no program of its own.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
