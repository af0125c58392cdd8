/*
 * Drives the settings dialog through real key presses and clicks and checks what it changes in the
 * theme, the language and the settings file. Menus and nested dialogs block the code that opens
 * them, so the tests queue their driver first, through onNextPopup() or a zero timer, and then
 * open the popup. Changes are expected to take effect only when the dialog is accepted. The theme
 * and the language are static state shared by the tests, so init() deletes the settings file and
 * loads both again.
 */
#include "i18n/localization.h"
#include "quicksearch/spotlightsettingsdialog.h"
#include "theme/theme.h"
#include "widgets/accentswatchbutton.h"
#include "widgets/glyphbutton.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>

using Option = SpotlightSettingsDialog::Option;

namespace {

const QList<Option> kOptions
    = {{"Launcher", 0xE5C3}, {"Apps", 0xE5C4}, {"Files", 0xE873}, {"Folders", 0xE2C7}};
const Option kAll = {"All", 0xE8B6};

// Runs `act` on the next popup menu or modal dialog to appear.
void onNextPopup(std::function<void(QWidget *)> act)
{
    // The zero timer fires in the event loop that the popup itself runs, so this must be called
    // before the click or key that opens it. A popup menu is preferred over a modal dialog,
    // because a menu opened from a dialog is the one to drive.
    QTimer::singleShot(0, qApp, [act] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            popup = QApplication::activeModalWidget();
        QVERIFY(popup);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        act(popup);
    });
}

QAction *actionNamed(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text || action->property("text").toString() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestSpotlightSettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void okWithoutChangesStoresNothing();
    void backOutLeavesTheThemeAlone_data();
    void backOutLeavesTheThemeAlone();
    void storesOnlyWhatChanged_data();
    void storesOnlyWhatChanged();
    void cleansTheGivenIndices();
    void scopeMenuTakesItsChangesOnlyOnDone_data();
    void scopeMenuTakesItsChangesOnlyOnDone();
    void refusesAnInvalidAccent();

private:
    static QStringList storedKeys();
};

void TestSpotlightSettingsDialog::init()
{
    // The file has to go before the two loads, which would otherwise bring back the values that an
    // earlier test stored.
    QFile::remove(Theme::settingsFilePath());
    Theme::loadSettings();
    Tr::loadSettings();
}

QStringList TestSpotlightSettingsDialog::storedKeys()
{
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    return settings.allKeys();
}

void TestSpotlightSettingsDialog::okWithoutChangesStoresNothing()
{
    SpotlightSettingsDialog dialog(nullptr, kOptions, {}, kAll);
    // exec() blocks until the dialog ends, so the key press is queued beforehand and delivered
    // from inside its event loop.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(!dialog.appearanceChanged());
    QVERIFY(storedKeys().isEmpty());
}

void TestSpotlightSettingsDialog::backOutLeavesTheThemeAlone_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("backspace") << int(Qt::Key_Backspace);
    QTest::newRow("cancel") << 0;
}

void TestSpotlightSettingsDialog::backOutLeavesTheThemeAlone()
{
    QFETCH(int, key);
    SpotlightSettingsDialog dialog(nullptr, kOptions, {}, kAll);
    QTimer::singleShot(0, &dialog, [&] {
        // The theme choice comes first so that there is a pending change to throw away. Afterwards
        // forceTheme must still be 0, the value it has after init().
        dialog.findChild<QPushButton *>(QStringLiteral("spotThemeBtn2"))->click();
        if (key) {
            QTest::keyClick(&dialog, Qt::Key(key));
            return;
        }
        // A key of 0 stands for the Cancel button, which is found by its English text.
        const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->text() == QStringLiteral("Cancel"))
                button->click();
        }
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(Theme::forceTheme, 0);
    QVERIFY(storedKeys().isEmpty());
}

void TestSpotlightSettingsDialog::storesOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    QTest::newRow("dark theme") << "theme" << true;
    QTest::newRow("accent") << "#00ff00" << true;
    // The accent is compared without regard to case, so typing the present colour in capitals
    // counts as no change and stores nothing.
    QTest::newRow("accent in other case") << "case" << false;
    QTest::newRow("language") << "language" << true;
    QTest::newRow("language menu cancelled") << "language cancelled" << false;
}

void TestSpotlightSettingsDialog::storesOnlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    const QString seedBefore = Theme::seedColorHex;
    SpotlightSettingsDialog dialog(nullptr, kOptions, {}, kAll);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    if (change == QLatin1String("theme")) {
        dialog.findChild<QPushButton *>(QStringLiteral("spotThemeBtn2"))->click();
    } else if (change.startsWith(QLatin1String("language"))) {
        const bool cancel = change.endsWith(QLatin1String("cancelled"));
        onNextPopup([cancel](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            // The first Down lands on the first entry, so three presses reach Spanish, and five
            // pass the four languages and reach Cancel.
            QVERIFY(menu);
            // English, Indonesian, Spanish, Japanese, then Cancel.
            for (int i = 0; i < (cancel ? 5 : 3); ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        dialog.languageButton()->click();
    } else {
        const QString hex = change == QLatin1String("case") ? seedBefore.toUpper() : change;
        onNextPopup([hex](QWidget *picker) {
            auto *field = picker->findChild<QLineEdit *>();
            QVERIFY(field);
            field->setText(hex);
            QTest::keyClick(field, Qt::Key_Return);
        });
        dialog.swatch()->click();
    }
    dialog.accept();

    QCOMPARE(dialog.appearanceChanged(), changed);
    // Exactly one key shows that a change of theme, accent or language does not also write the
    // other two settings.
    QCOMPARE(storedKeys().size(), changed ? 1 : 0);
    if (change == QLatin1String("theme"))
        QCOMPARE(Theme::forceTheme, 2);
    if (change == QLatin1String("#00ff00"))
        QCOMPARE(Theme::seedColorHex.toLower(), change);
    if (change == QLatin1String("language"))
        QCOMPARE(Tr::currentLang, Lang::Es);
    else
        QCOMPARE(Tr::currentLang, Lang::En);
    // The language outlives the dialog, and later tests compare English texts such as "2 types".
    Tr::setLanguage(Lang::En);
}

void TestSpotlightSettingsDialog::cleansTheGivenIndices()
{
    // The list holds four options, so 99 and -1 are out of range. They are dropped, the repeated 3
    // is kept once and the rest is sorted, which leaves {1, 3}. The button shows the label for
    // everything when nothing is chosen, the option's own label for one, and a count for more.
    SpotlightSettingsDialog dialog(nullptr, kOptions, {3, 1, 3, 99, -1}, kAll);
    QCOMPARE(dialog.chosenIndices(), QList<int>({1, 3}));
    QCOMPARE(dialog.pickButton()->text(), QStringLiteral("2 types"));

    SpotlightSettingsDialog none(nullptr, kOptions, {}, kAll);
    QCOMPARE(none.pickButton()->text(), kAll.label);
    SpotlightSettingsDialog one(nullptr, kOptions, {2}, kAll);
    QCOMPARE(one.pickButton()->text(), QStringLiteral("Files"));
}

void TestSpotlightSettingsDialog::scopeMenuTakesItsChangesOnlyOnDone_data()
{
    QTest::addColumn<bool>("done");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("label");
    QTest::newRow("done") << true << QList<int>({0, 2}) << "2 types";
    QTest::newRow("escape") << false << QList<int>({1}) << "Apps";
}

void TestSpotlightSettingsDialog::scopeMenuTakesItsChangesOnlyOnDone()
{
    QFETCH(bool, done);
    QFETCH(QList<int>, expected);
    QFETCH(QString, label);
    SpotlightSettingsDialog dialog(nullptr, kOptions, {1}, kAll);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    onNextPopup([done](QWidget *popup) {
        auto *menu = qobject_cast<QMenu *>(popup);
        QVERIFY(menu);
        // Row 0 stands for everything, so option n sits in row n + 1. Starting from {1}, the
        // toggles add options 0 and 2 and remove 1, giving {0, 2} on Done, while Escape leaves
        // {1}.
        const QList<QAction *> rows = menu->actions();
        // Rows: all, Launcher, Apps, Files, Folders, then Done after a separator.
        const auto toggle = [menu](QAction *row) {
            // Space acts on the active row, so the row is made active first. The menu has to stay
            // open after each toggle, or the next one would have nothing to act on.
            menu->setActiveAction(row);
            QTest::keyClick(menu, Qt::Key_Space);
            QVERIFY(menu->isVisible());
        };
        toggle(rows.at(1)); // Launcher on
        toggle(rows.at(3)); // Files on
        toggle(rows.at(2)); // Apps off
        if (done) {
            menu->setActiveAction(rows.last());
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    dialog.pickButton()->click();

    QCOMPARE(dialog.chosenIndices(), expected);
    QCOMPARE(dialog.pickButton()->text(), label);
    QCOMPARE(QApplication::focusWidget(), dialog.pickButton());
}

void TestSpotlightSettingsDialog::refusesAnInvalidAccent()
{
    const QString seedBefore = Theme::seedColorHex;
    SpotlightSettingsDialog dialog(nullptr, kOptions, {}, kAll);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString boxText;
    onNextPopup([&boxText](QWidget *picker) {
        auto *field = picker->findChild<QLineEdit *>();
        QVERIFY(field);
        field->setText(QStringLiteral("not a colour"));
        // Registered inside the first handler, right before the Return that opens the message box.
        // Queued any earlier, it would run while the colour picker is still the active modal
        // window and drive that instead.
        onNextPopup([&boxText](QWidget *box) {
            const QList<QLabel *> labels = box->findChildren<QLabel *>();
            for (QLabel *l : labels)
                boxText += l->text() + '\n';
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(field, Qt::Key_Return);
    });
    dialog.swatch()->click();
    QVERIFY2(boxText.contains(QStringLiteral("Please enter a valid Hex code (e.g. #FF0000).")),
        qPrintable(boxText));
    // Accepting the dialog after the refusal shows that the invalid text was not kept as a pending
    // accent.
    dialog.accept();
    QVERIFY(!dialog.appearanceChanged());
    QCOMPARE(Theme::seedColorHex, seedBefore);
}

QTEST_MAIN(TestSpotlightSettingsDialog)
#include "tst_spotlightsettingsdialog.moc"
