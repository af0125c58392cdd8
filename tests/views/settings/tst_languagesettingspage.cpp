/*
 * Opens the language menu on a full settings screen by keyboard and checks what a choice leads to.
 * A PopupAnswerer sends the keys of the data row to the menu once it opens. A new language must be
 * announced, stored and followed by one rebuild, while the current language or a dismissed menu
 * must leave everything as it was.
 */
#include "settingsscreen.h"

#include "views/settings/languagesettingspage.h"

#include <QPushButton>
#include <QtTest>

class TstLanguageSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A language stored by an earlier row would break the rows that expect no stored value.
    void init() { resetSettings(); }
    void languageIsStoredAndRebuilt_data();
    void languageIsStoredAndRebuilt();
};

void TstLanguageSettingsPage::languageIsStoredAndRebuilt_data()
{
    // Keys sent to the open menu. The first Down lands on the first entry, so one Down and Return
    // pick English, two pick Indonesian, four Japanese, and five reach Cancel.
    QTest::addColumn<QList<int>>("menuKeys");
    QTest::addColumn<QString>("stored"); // empty: nothing written, no rebuild
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("category");

    const int Down = Qt::Key_Down, Return = Qt::Key_Return;
    QTest::newRow("indonesian") << QList<int> {Down, Down, Return} << "id"
                                << "Bahasa Indonesia"
                                << "Tampilan";
    QTest::newRow("japanese") << QList<int> {Down, Down, Down, Down, Return} << "ja"
                              << "日本語"
                              << "表示";
    QTest::newRow("the current language") << QList<int> {Down, Return} << ""
                                          << "English"
                                          << "Display";
    QTest::newRow("cancel") << QList<int> {Down, Down, Down, Down, Down, Return} << ""
                            << "English"
                            << "Display";
    QTest::newRow("escape") << QList<int> {Down, Qt::Key_Escape} << ""
                            << "English"
                            << "Display";
    QTest::newRow("backspace") << QList<int> {Down, Down, Qt::Key_Backspace} << ""
                               << "English"
                               << "Display";
}

void TstLanguageSettingsPage::languageIsStoredAndRebuilt()
{
    QFETCH(QList<int>, menuKeys);
    QFETCH(QString, stored);
    QFETCH(QString, picker);
    QFETCH(QString, category);

    SettingsScreen screen;
    // Key events go to the focused widget, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    QSignalSpy changes(screen.find<LanguageSettingsPage>(), &LanguageSettingsPage::languageChanged);
    // Must exist before Return opens the menu, since the count is checked right after that key
    // press.
    PopupAnswerer answerer([&](QWidget *popup) {
        auto *menu = qobject_cast<QMenu *>(popup);
        QVERIFY(menu);
        for (const int key : menuKeys)
            QTest::keyClick(menu, Qt::Key(key));
    });

    screen.focus(0, QStringLiteral("langPickBtn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(answerer.count, 1);

    if (stored.isEmpty()) {
        // Rebuilds come with a delay, so a wrong one needs some time to show before the zero is
        // checked.
        QTest::qWait(50);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(screen.rebuilds, 0);
        QVERIFY(!storedSetting(QStringLiteral("Language/Code")).isValid());
    } else {
        QCOMPARE(changes.size(), 1);
        // The signal has arrived by now, but the rebuild follows later and has to be waited for.
        QTRY_COMPARE(screen.rebuilds, 1);
        QCOMPARE(storedSetting(QStringLiteral("Language/Code")).toString(), stored);
    }
    // Focus must be on the button of this name even after a rebuild. The button is looked up by
    // name again, so no pointer from before the rebuild is used.
    QCOMPARE(screen.focusName(), QStringLiteral("langPickBtn"));
    QCOMPARE(screen.find<QPushButton>(QStringLiteral("langPickBtn"))->text(), picker);
    QCOMPARE(screen.view->settingsCatList()->item(0)->text(), category);
}

QTEST_MAIN(TstLanguageSettingsPage)
#include "tst_languagesettingspage.moc"
