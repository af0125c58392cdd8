/*
 * Builds menus with the ActionsMenu helpers and checks their window flags, row texts, separators,
 * widths and anchor point, as well as what closes them. The cases that need a choice go through
 * run(), which opens the menu modally, plays the input from inside its event loop and returns the
 * action that exec() reports.
 */
#include "widgets/actionsmenu.h"
#include "menutokens.h"
#include "theme/theme.h"

#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <functional>

namespace {

// exec() blocks until the menu closes, so the input is queued first and runs inside the menu's own
// loop. The result is the triggered action, or null when the menu closes without one.
QAction *run(QMenu &menu, std::function<void()> act)
{
    QTimer::singleShot(0, &menu, [&menu, act] {
        // Closes the menu on every way out of the lambda, including the early return of a failed
        // QVERIFY; without it exec() would wait forever.
        const auto closeLeftOpen = qScopeGuard([&menu] { menu.close(); });
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        act();
    });
    return menu.exec(QPoint(200, 200));
}

} // namespace

class TstActionsMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void styledMenuIsFramelessAndTranslucent();
    void rowsTriggerAndCloseTheMenu_data();
    void rowsTriggerAndCloseTheMenu();
    void backKeysCloseWithoutAChoice_data();
    void backKeysCloseWithoutAChoice();
    void doneAndCancelFollowASeparator();
    void anchorBelowOpensUnderTheButton();
    void rowsAreReadableByScreenReaders();
};

void TstActionsMenu::rowsAreReadableByScreenReaders()
{
    QMenu menu;
    ActionsMenu::style(menu, menuTestTokens());
    auto *row = qobject_cast<QWidgetAction *>(
        ActionsMenu::addRow(menu, 0xE3C9, "R&D", menuTestTokens(), false, {}));
    QVERIFY(row);
    // A single & in an action's text marks a mnemonic, so it is doubled there, while a screen
    // reader gets the plain label.
    QCOMPARE(row->text(), QStringLiteral("R&&D"));
    QCOMPARE(row->defaultWidget()->accessibleName(), QStringLiteral("R&D"));
}

void TstActionsMenu::styledMenuIsFramelessAndTranslucent()
{
    QMenu menu;
    // Kept to show that styling adds its flags to those of a menu and does not replace them.
    const Qt::WindowFlags before = menu.windowFlags();
    ActionsMenu::style(menu, menuTestTokens());
    QVERIFY(menu.windowFlags().testFlags(
        before | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint));
    QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(menu.styleSheet(), Theme::contextMenuStyle(menuTestTokens()));
}

void TstActionsMenu::rowsTriggerAndCloseTheMenu_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("return") << true;
}

void TstActionsMenu::rowsTriggerAndCloseTheMenu()
{
    QFETCH(bool, byKey);
    const ColorTokens c = menuTestTokens();
    QMenu menu;
    ActionsMenu::style(menu, c);
    ActionsMenu::addRow(menu, 0xE3C9, "Edit", c, false, {});
    QAction *remove = ActionsMenu::addRow(menu, 0xE872, "Delete", c, false, {});
    QAction *result = run(menu, [&] {
        if (byKey) {
            // Return triggers the active action, so the row has to be made active first.
            menu.setActiveAction(remove);
            QTest::keyClick(&menu, Qt::Key_Return);
        } else {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(remove).center());
        }
    });
    QCOMPARE(result, remove);
}

void TstActionsMenu::backKeysCloseWithoutAChoice_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("backspace") << int(Qt::Key_Backspace);
    QTest::newRow("escape") << int(Qt::Key_Escape);
}

void TstActionsMenu::backKeysCloseWithoutAChoice()
{
    QFETCH(int, key);
    const ColorTokens c = menuTestTokens();
    QMenu menu;
    ActionsMenu::style(menu, c);
    QAction *first = ActionsMenu::addPlainRow(menu, "Open", c);
    bool closedByKey = false;
    QAction *result = run(menu, [&] {
        menu.setActiveAction(first);
        QTest::keyClick(&menu, Qt::Key(key));
        // Has to be read before the guard in run() closes the menu. The result is null either way,
        // so this flag alone tells a key that closed the menu from one that was ignored.
        closedByKey = !menu.isVisible();
    });
    QVERIFY(closedByKey);
    QCOMPARE(result, nullptr);
}

void TstActionsMenu::doneAndCancelFollowASeparator()
{
    const ColorTokens c = menuTestTokens();
    QMenu menu;
    ActionsMenu::style(menu, c);
    ActionsMenu::addPlainRow(menu, "Open", c);
    QAction *done = ActionsMenu::addDone(menu, c, true);
    QAction *cancel = ActionsMenu::addCancel(menu, c, false);
    const QList<QAction *> actions = menu.actions();
    // Open, separator, Done, separator, Cancel: each of the two helpers adds its own separator in
    // front.
    QCOMPARE(actions.size(), 5);
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(2), done);
    QVERIFY(actions.at(3)->isSeparator());
    QCOMPARE(actions.at(4), cancel);
    // Both carry a glyph, and Done keeps the check column of its menu.
    const QWidget *doneRow = static_cast<QWidgetAction *>(done)->defaultWidget();
    const QWidget *cancelRow = static_cast<QWidgetAction *>(cancel)->defaultWidget();
    const QFontMetrics fm(doneRow->font());
    // A row takes 16 px on either side of its content and 30 px for each column before the text.
    // Done has a check and a glyph column, 92 px plus its text; Cancel has only the glyph, 62 px
    // plus its text.
    QCOMPARE(doneRow->sizeHint().width(), 30 + 16 + 30 + fm.horizontalAdvance("Done") + 16);
    QCOMPARE(cancelRow->sizeHint().width(), 16 + 30 + fm.horizontalAdvance("Cancel") + 16);
}

void TstActionsMenu::anchorBelowOpensUnderTheButton()
{
    QWidget window;
    window.setGeometry(100, 80, 300, 200);
    QPushButton button("Add", &window);
    button.setGeometry(30, 40, 120, 32);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu menu;
    // Besides returning the position, anchorBelow() widens the menu to at least the button's
    // width.
    const QPoint at = ActionsMenu::anchorBelow(&button, menu);
    QCOMPARE(menu.minimumWidth(), 120);
    // The menu opens 4 px under the button, which is 32 px high. Measured from the window that is
    // 40 + 36 = 76, which the next check confirms without the button's own mapping.
    QCOMPARE(at, button.mapToGlobal(QPoint(0, 36)));
    QCOMPARE(at - window.mapToGlobal(QPoint()), QPoint(30, 76));
}

QTEST_MAIN(TstActionsMenu)
#include "tst_actionsmenu.moc"
