/*
 * Drives the appearance page with the keyboard inside a SettingsScreen and checks that a choice
 * reaches the settings file, the Theme statics and a rebuilt page. The rebuild is queued on the
 * event loop, so tests poll for it with QTRY_COMPARE, and wait a moment before claiming that none
 * happened. Keys go to whatever widget has the focus, so the window must be active first. The
 * colour dialog and its message box are answered by a PopupAnswerer while they are open.
 */
#include "settingsscreen.h"

#include "views/settings/appearancesettingspage.h"
#include "widgets/customcolorpickerdialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstAppearanceSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Also removes the settings file, so a value found later was written by the running test, and
    // a missing key shows that nothing was stored.
    void init() { resetSettings(); }
    void themeModeIsStoredAndRebuilt_data();
    void themeModeIsStoredAndRebuilt();
    void accentColourIsStoredAndRebuilt_data();
    void accentColourIsStoredAndRebuilt();
};

// The test starts on the light button, with auto to its left and dark to its right. The stored
// numbers are 0 for auto, 1 for light and 2 for dark. Key_Return is the main key and Key_Enter the
// one on the keypad; both are covered.
void TstAppearanceSettingsPage::themeModeIsStoredAndRebuilt_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("stored"); // -1: nothing written, no rebuild
    QTest::addColumn<QString>("focus");

    QTest::newRow("right and space pick dark")
        << QList<int> {Qt::Key_Right, Qt::Key_Space} << 2 << "themeBtn_dark";
    QTest::newRow("left and enter pick auto")
        << QList<int> {Qt::Key_Left, Qt::Key_Enter} << 0 << "themeBtn_auto";
    QTest::newRow("return on the checked mode does nothing")
        << QList<int> {Qt::Key_Return} << -1 << "themeBtn_light";
    QTest::newRow("space on the checked mode does nothing")
        << QList<int> {Qt::Key_Space} << -1 << "themeBtn_light";
}

void TstAppearanceSettingsPage::themeModeIsStoredAndRebuilt()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, stored);
    QFETCH(QString, focus);

    SettingsScreen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    // The spy watches the first page, which the rebuild deletes, but it keeps what it has
    // recorded.
    QSignalSpy changes(
        screen.find<AppearanceSettingsPage>(), &AppearanceSettingsPage::appearanceChanged);
    // Enter on the category list lands on the checked mode.
    screen.focus(0, QString());
    screen.view->settingsCatList()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(screen.focusName(), QStringLiteral("themeBtn_light"));
    // The focus widget is asked for again with each key, because an arrow moves the focus and the
    // next key must go to the new button.
    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    if (stored < 0) {
        // A wrongly queued rebuild would run on the next pass of the event loop; without this wait
        // the zero below would prove nothing.
        QTest::qWait(50);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(screen.rebuilds, 0);
        QVERIFY(!storedSetting(QStringLiteral("Theme/ForceTheme")).isValid());
        QCOMPARE(Theme::forceTheme, 1);
    } else {
        QCOMPARE(changes.size(), 1);
        QTRY_COMPARE(screen.rebuilds, 1);
        QCOMPARE(storedSetting(QStringLiteral("Theme/ForceTheme")).toInt(), stored);
        QCOMPARE(Theme::forceTheme, stored);
    }
    // The rebuilt page reads the new state and has the focus where it was.
    QCOMPARE(screen.focusName(), focus);
    // Looked up afresh, since a rebuild replaces the buttons and an earlier pointer would dangle.
    QVERIFY(screen.find<QPushButton>(focus)->isChecked());
}

void TstAppearanceSettingsPage::accentColourIsStoredAndRebuilt_data()
{
    QTest::addColumn<QString>("typed"); // empty: the dialog is cancelled
    QTest::addColumn<QString>("stored"); // empty: nothing written, no rebuild
    QTest::addColumn<QString>("message");

    QTest::newRow("a new colour") << "#ff0000"
                                  << "#ff0000"
                                  << "";
    // Confirming the unchanged colour still counts as a choice: it is written to the file and the
    // page is rebuilt once.
    QTest::newRow("the colour in use is stored again") << "#0284c7"
                                                       << "#0284c7"
                                                       << "";
    QTest::newRow("no colour name")
        << "#12"
        << ""
        << "Invalid Color: Please enter a valid Hex code (e.g. #FF0000).";
    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
}

void TstAppearanceSettingsPage::accentColourIsStoredAndRebuilt()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);

    SettingsScreen screen;
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    QStringList messages;
    // Must exist before the key press that opens the dialog, because its timer does the answering
    // while the dialog's own loop runs. It refers to messages, which is declared first and so
    // outlives it.
    PopupAnswerer answerer([&](QWidget *popup) {
        if (auto *picker = qobject_cast<CustomColorPickerDialog *>(popup)) {
            if (typed.isEmpty()) {
                QTest::keyClick(picker, Qt::Key_Escape);
                return;
            }
            auto *hex = picker->findChild<QLineEdit *>();
            hex->setFocus();
            // Replaces the colour already in the field; otherwise the typed text would be added to
            // it.
            hex->selectAll();
            QTest::keyClicks(hex, typed);
            QTest::keyClick(hex, Qt::Key_Return);
            return;
        }
        // Whatever is not the colour picker is taken for a message box. Its text is kept for the
        // check below, then Return closes it.
        messages << messageOf(popup);
        QTest::keyClick(popup, Qt::Key_Return);
    });

    screen.focus(0, QStringLiteral("accentSwatch"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // Compared right after the key press, so all dialogs must have finished within it. The list
    // also catches a message box too many.
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList {message});
    if (stored.isEmpty()) {
        QTest::qWait(50);
        QCOMPARE(screen.rebuilds, 0);
        QVERIFY(!storedSetting(QStringLiteral("Theme/SeedColor")).isValid());
        QCOMPARE(Theme::seedColorHex, QStringLiteral("#0284c7"));
    } else {
        QTRY_COMPARE(screen.rebuilds, 1);
        QCOMPARE(storedSetting(QStringLiteral("Theme/SeedColor")).toString(), stored);
        QCOMPARE(Theme::seedColorHex, stored);
    }
    // Holds for all rows: the swatch has the focus again after a rebuild as well as after a
    // cancelled or rejected entry.
    QCOMPARE(screen.focusName(), QStringLiteral("accentSwatch"));
}

QTEST_MAIN(TstAppearanceSettingsPage)
#include "tst_appearancesettingspage.moc"
