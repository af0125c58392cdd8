/*
 * Changes the number of grid columns on a full settings screen by keyboard and checks the signal,
 * the stored setting, Theme::gridColumns and the rebuild. Each row starts on the checked count, 3,
 * and sends its keys from there. Choosing the count already in use must store nothing and rebuild
 * nothing.
 */
#include "settingsscreen.h"

#include "views/settings/layoutsettingspage.h"

#include <QPushButton>
#include <QtTest>

class TstLayoutSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clears what the previous row stored, so that each row starts with three columns.
    void init() { resetSettings(); }
    void gridColumnsAreStoredAndRebuilt_data();
    void gridColumnsAreStoredAndRebuilt();
};

void TstLayoutSettingsPage::gridColumnsAreStoredAndRebuilt_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("stored"); // 0: nothing written, no rebuild
    QTest::addColumn<QString>("focus");

    // Right moves from 3 to 4 and Space picks it; the next row does the same with Left and Return,
    // ending at 2.
    QTest::newRow("right and space pick four")
        << QList<int> {Qt::Key_Right, Qt::Key_Space} << 4 << "gridColBtn_4";
    QTest::newRow("left and return pick two")
        << QList<int> {Qt::Key_Left, Qt::Key_Return} << 2 << "gridColBtn_2";
    QTest::newRow("enter on the checked count does nothing")
        << QList<int> {Qt::Key_Enter} << 0 << "gridColBtn_3";
}

void TstLayoutSettingsPage::gridColumnsAreStoredAndRebuilt()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, stored);
    QFETCH(QString, focus);

    SettingsScreen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    QSignalSpy changes(screen.find<LayoutSettingsPage>(), &LayoutSettingsPage::layoutModeChanged);
    // From the theme row, one row down is the checked column count.
    screen.focus(0, QStringLiteral("themeBtn_light"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(screen.focusName(), QStringLiteral("gridColBtn_3"));
    // The focused widget is asked for before each key, because an arrow moves the focus: after
    // Right, Space must go to the button for four.
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    if (stored == 0) {
        // Leaves time for a delayed rebuild that should not happen.
        QTest::qWait(50);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(screen.rebuilds, 0);
        QVERIFY(!storedSetting(QStringLiteral("Layout/GridColumns")).isValid());
        QCOMPARE(Theme::gridColumns, 3);
    } else {
        QCOMPARE(changes.size(), 1);
        // The rebuild comes after the signal, so this check waits for it.
        QTRY_COMPARE(screen.rebuilds, 1);
        QCOMPARE(storedSetting(QStringLiteral("Layout/GridColumns")).toInt(), stored);
        QCOMPARE(Theme::gridColumns, stored);
    }
    // After a rebuild the focus must still be on the chosen count, and that button must be the
    // checked one.
    QCOMPARE(screen.focusName(), focus);
    QVERIFY(screen.find<QPushButton>(focus)->isChecked());
}

QTEST_MAIN(TstLayoutSettingsPage)
#include "tst_layoutsettingspage.moc"
