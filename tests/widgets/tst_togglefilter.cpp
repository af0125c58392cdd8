/*
 * Runs real menus and checks that ToggleFilter turns a left click or an activating key on a
 * watched row into a handler call while the menu stays open. CheckMenu joins the menu, the filter
 * and the check states, and its exec() schedules the test's input to run inside the blocking menu
 * loop. What happens there is recorded in variables and mostly compared once the loop has ended.
 * Rows that are not watched keep the normal QMenu behaviour, and widgets outside the menu can be
 * given a function of their own.
 */
#include "widgets/actionsmenu.h"
#include "menutokens.h"
#include "theme/theme.h"
#include "widgets/togglefilter.h"

#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <functional>

using ActionsMenu::ToggleFilter;

namespace {

// A check menu as the callers build it: two watched check rows and a Done
// row that is not watched.
struct CheckMenu
{
    QMenu menu;
    // Shared by both sides: the check rows read these flags through their lambdas and the handler
    // flips them.
    bool state[2] = {false, false};
    QAction *rows[2] = {};
    QAction *done = nullptr;
    // Keeps every handler call in order, repeats included, so tests can check the sequence as well
    // as the final state.
    QList<QAction *> toggled;

    explicit CheckMenu(bool withHandler = true)
    {
        const ColorTokens c = menuTestTokens();
        ActionsMenu::style(menu, c);
        for (int i = 0; i < 2; ++i)
            rows[i] = ActionsMenu::addCheckRow(
                menu, [this, i] { return state[i]; }, 0, QString("Row %1").arg(i), c);
        done = ActionsMenu::addDone(menu, c, true);
        // Stays empty when withHandler is false, which is the case
        // emptyHandlerKeepsTheMenuUsable() needs.
        ToggleFilter::Handler handler;
        if (withHandler) {
            handler = [this](QAction *a) {
                toggled << a;
                for (int i = 0; i < 2; ++i) {
                    if (a == rows[i])
                        state[i] = !state[i];
                }
            };
        }
        filter = new ToggleFilter(&menu, handler);
        filter->watch(rows[0]);
        filter->watch(rows[1]);
        // A null action must be accepted and leave the two watched rows working.
        filter->watch(nullptr);
    }

    // The result is in menu coordinates, as mouse events sent to the menu require.
    QPoint centreOf(QAction *a) const { return menu.actionGeometry(a).center(); }

    // Runs the menu; `act` runs inside exec() once the menu is up.
    QAction *exec(std::function<void()> act)
    {
        // menu.exec() blocks, so the input is queued first and fires once the menu's own event
        // loop runs. With the menu as context, the call is dropped if the menu is destroyed
        // earlier.
        QTimer::singleShot(0, &menu, [this, act] {
            // A failed check must not leave the menu's loop running.
            const auto closeLeftOpen = qScopeGuard([this] { menu.close(); });
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            act();
        });
        return menu.exec(QPoint(200, 200));
    }

    ToggleFilter *filter = nullptr;
};

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject
{
    QHash<QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false passes the event on, so the watched widget still paints.
        return false;
    }
};

} // namespace

class TstToggleFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickingWatchedRowsTogglesWithoutClosing();
    void keysToggleTheActiveWatchedRow_data();
    void keysToggleTheActiveWatchedRow();
    void toggleRepaintsEveryRow();
    void rightClickIsLeftToTheMenu();
    void outsideAreaRunsItsFunctionOnRelease();
    void emptyHandlerKeepsTheMenuUsable();
};

void TstToggleFilter::clickingWatchedRowsTogglesWithoutClosing()
{
    CheckMenu m;
    bool openAfterClicks = false;
    QAction *result = m.exec([&] {
        QTest::mouseClick(&m.menu, Qt::LeftButton, {}, m.centreOf(m.rows[0]));
        QTest::mouseClick(&m.menu, Qt::LeftButton, {}, m.centreOf(m.rows[1]));
        QTest::mouseClick(&m.menu, Qt::LeftButton, {}, m.centreOf(m.rows[1]));
        // Sampled before Done is clicked, because that click closes the menu.
        openAfterClicks = m.menu.isVisible();
        QTest::mouseClick(&m.menu, Qt::LeftButton, {}, m.centreOf(m.done));
    });
    QVERIFY(openAfterClicks);
    QCOMPARE(result, m.done);
    // Row 1 is clicked twice, so it appears twice here and its flag ends up false again.
    QCOMPARE(m.toggled, QList<QAction *>({m.rows[0], m.rows[1], m.rows[1]}));
    QCOMPARE(m.state[0], true);
    QCOMPARE(m.state[1], false);
}

void TstToggleFilter::keysToggleTheActiveWatchedRow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void TstToggleFilter::keysToggleTheActiveWatchedRow()
{
    QFETCH(int, key);
    CheckMenu m;
    bool openAfterToggle = false;
    QAction *result = m.exec([&] {
        m.menu.setActiveAction(m.rows[1]);
        QTest::keyClick(&m.menu, Qt::Key(key));
        openAfterToggle = m.menu.isVisible();
        m.menu.setActiveAction(m.done);
        QTest::keyClick(&m.menu, Qt::Key(key));
        // Escape ends the loop if the key left the menu open, and exec() then returns null.
        // Without it the test would depend on the closing guard.
        if (m.menu.isVisible())
            QTest::keyClick(&m.menu, Qt::Key_Escape);
    });
    QVERIFY(openAfterToggle);
    QCOMPARE(m.toggled, QList<QAction *>({m.rows[1]}));
    QVERIFY(m.state[1]);
    // On an unwatched row the key is the menu's own business: Return and
    // Enter trigger it.
    QCOMPARE(result, key == Qt::Key_Space ? nullptr : m.done);
}

void TstToggleFilter::toggleRepaintsEveryRow()
{
    CheckMenu m;
    PaintCounter counter;
    QList<QWidget *> rows;
    for (QAction *a : {m.rows[0], m.rows[1], m.done}) {
        // The row's contents are painted by the action's default widget, so that is where paint
        // events are counted. The static cast relies on all three actions being QWidgetActions.
        rows << static_cast<QWidgetAction *>(a)->defaultWidget();
        rows.last()->installEventFilter(&counter);
    }
    QList<int> paintsAfterToggle;
    m.exec([&] {
        m.menu.setActiveAction(m.rows[1]);
        // Selecting the row causes paints of its own. The wait lets them finish and clear()
        // discards them before the toggle.
        QTest::qWait(50);
        counter.paints.clear();
        // A key moves no selection, so only the toggle itself can repaint.
        QTest::keyClick(&m.menu, Qt::Key_Space);
        QTest::qWait(50);
        for (QWidget *row : rows)
            paintsAfterToggle << counter.paints.value(row);
        QTest::keyClick(&m.menu, Qt::Key_Escape);
    });
    QCOMPARE(m.toggled, QList<QAction *>({m.rows[1]}));
    QCOMPARE(paintsAfterToggle.size(), 3);
    for (int paints : std::as_const(paintsAfterToggle))
        QVERIFY(paints >= 1);
}

void TstToggleFilter::rightClickIsLeftToTheMenu()
{
    CheckMenu m;
    QAction *result
        = m.exec([&] { QTest::mouseClick(&m.menu, Qt::RightButton, {}, m.centreOf(m.rows[0])); });
    // The handler stays silent, yet exec() returns the row: the menu itself triggered it and
    // closed.
    QVERIFY(m.toggled.isEmpty());
    QCOMPARE(result, m.rows[0]);
}

void TstToggleFilter::outsideAreaRunsItsFunctionOnRelease()
{
    CheckMenu m;
    QPushButton confirm("Search");
    confirm.setGeometry(40, 40, 100, 30);
    confirm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&confirm));
    QPushButton hidden("Hidden");
    int hiddenCalls = 0;
    // This button is never shown, so its function must not run although it is registered.
    m.filter->watchArea(&hidden, [&] { ++hiddenCalls; });
    m.filter->watchArea(nullptr, [] {});
    int calls = 0;
    bool openAfterFirst = false;
    m.filter->watchArea(&confirm, [&] {
        ++calls;
        // The first call leaves the menu open and the second closes it, which shows that the
        // function decides when the menu ends.
        if (calls == 2)
            m.menu.close();
    });

    QAction *result = m.exec([&] {
        // An open popup receives mouse input outside its bounds too, so the button's point is
        // converted through global to menu coordinates and sent to the menu.
        const QPoint inConfirm = m.menu.mapFromGlobal(confirm.mapToGlobal(QPoint(50, 15)));
        QTest::mousePress(&m.menu, Qt::LeftButton, {}, inConfirm);
        QVERIFY(m.menu.isVisible());
        // The press alone must not run the function; the release does.
        QCOMPARE(calls, 0);
        QTest::mouseRelease(&m.menu, Qt::LeftButton, {}, inConfirm);
        openAfterFirst = m.menu.isVisible();
        QTest::mouseClick(&m.menu, Qt::LeftButton, {}, inConfirm);
    });
    QVERIFY(openAfterFirst);
    QCOMPARE(calls, 2);
    QCOMPARE(hiddenCalls, 0);
    // Closing the menu from code triggers no action, so exec() returns null.
    QCOMPARE(result, nullptr);
    QVERIFY(m.toggled.isEmpty());
}

void TstToggleFilter::emptyHandlerKeepsTheMenuUsable()
{
    CheckMenu m(false);
    bool open = false;
    QAction *result = m.exec([&] {
        QTest::mouseClick(&m.menu, Qt::LeftButton, {}, m.centreOf(m.rows[0]));
        m.menu.setActiveAction(m.rows[1]);
        QTest::keyClick(&m.menu, Qt::Key_Space);
        // With no handler to call, a click and a Space on watched rows must still leave the menu
        // open, so that Escape is what ends it.
        open = m.menu.isVisible();
        QTest::keyClick(&m.menu, Qt::Key_Escape);
    });
    QVERIFY(open);
    QCOMPARE(result, nullptr);
}

QTEST_MAIN(TstToggleFilter)
#include "tst_togglefilter.moc"
