/*
 * Drives a real OnboardingDialog with keys and clicks and checks which slide shows, how the dialog
 * ends and what it stores. Every test starts in init() from a deleted settings file and English
 * texts, since completion and language live in that file and in Tr's global state. The tests then
 * show the dialog with open(), send keys through press() to whichever widget has the focus, and
 * read the outcome from the dialog and from the settings.
 */
#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/onboardingdialog.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

using Keys = QList<int>;

class TestOnboardingDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keysMoveBetweenSlides_data();
    void keysMoveBetweenSlides();
    void everyWayOutCompletesAndAsksForTheTour_data();
    void everyWayOutCompletesAndAsksForTheTour();
    void languageButtonSwitchesTextsAndMovesOn();
    void navigationFollowsTheSlide();
    void completedOnboardingIsRemembered();

private:
    static void open(OnboardingDialog &dialog);
    static void press(OnboardingDialog &dialog, const Keys &keys);
    static QPushButton *button(OnboardingDialog &dialog, const char *name);
};

void TestOnboardingDialog::init()
{
    // The completed flag outlives a dialog, so without this a test that finishes the onboarding
    // would make the next one start as already seen. The result is ignored because the file need
    // not exist.
    QFile::remove(Theme::settingsFilePath());
    Tr::setLanguage(Lang::En);
}

void TestOnboardingDialog::open(OnboardingDialog &dialog)
{
    dialog.show();
    // press() relies on QApplication::focusWidget(), which is null until a window of the
    // application is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

void TestOnboardingDialog::press(OnboardingDialog &dialog, const Keys &keys)
{
    for (int key : keys) {
        // Looked up again for each key, because a key that changes the slide can also move the
        // focus. Without any focus the key goes to the dialog itself.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &dialog, Qt::Key(key));
    }
}

QPushButton *TestOnboardingDialog::button(OnboardingDialog &dialog, const char *name)
{
    // Gives null when no push button with this object name exists, so a renamed button shows up as
    // a null pointer in the tests.
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

void TestOnboardingDialog::keysMoveBetweenSlides_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("slide");
    // Slide 0 is left only by a language button (Space on the focused one).
    QTest::newRow("slide 0 ignores arrows") << Keys {Qt::Key_Right, Qt::Key_Left} << 0;
    QTest::newRow("language button") << Keys {Qt::Key_Space} << 1;
    QTest::newRow("left stays on slide 1") << Keys {Qt::Key_Space, Qt::Key_Left} << 1;
    // Space leads to slide 1, then Right, Return and Enter advance one slide each to 4, the last
    // one.
    QTest::newRow("right, return, enter")
        << Keys {Qt::Key_Space, Qt::Key_Right, Qt::Key_Return, Qt::Key_Enter} << 4;
    // Right goes to 2 and the first Left back to 1; the second Left has no effect, as slide 0
    // can't be reached again by keys.
    QTest::newRow("left goes back to 1")
        << Keys {Qt::Key_Space, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left} << 1;
    QTest::newRow("other keys do nothing") << Keys {Qt::Key_Space, Qt::Key_A, Qt::Key_Up} << 1;
}

void TestOnboardingDialog::keysMoveBetweenSlides()
{
    QFETCH(Keys, keys);
    QFETCH(int, slide);
    OnboardingDialog dialog;
    open(dialog);
    press(dialog, keys);
    QCOMPARE(dialog.currentSlide(), slide);
    if (slide == 0) {
        // The focused language button takes arrows for itself; the dialog's
        // own handling must not advance on them either, nor on Return.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}) {
            // Sent to the dialog and not to the focused button, so that only the dialog's own key
            // handling is tested.
            QTest::keyClick(&dialog, key);
            QCOMPARE(dialog.currentSlide(), 0);
        }
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(!OnboardingDialog::hasSeenOnboarding());
}

void TestOnboardingDialog::everyWayOutCompletesAndAsksForTheTour_data()
{
    // The keys run first and `close` then decides whether the window is closed from outside. Only
    // Enter on the last slide gives Accepted; Escape, Backspace and closing give Rejected, yet the
    // tour request and the seen flag are expected in every row.
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("result");
    QTest::newRow("escape on slide 0") << Keys {Qt::Key_Escape} << false << int(QDialog::Rejected);
    QTest::newRow("backspace on slide 2") << Keys {Qt::Key_Space, Qt::Key_Right, Qt::Key_Backspace}
                                          << false << int(QDialog::Rejected);
    QTest::newRow("enter on the last slide")
        << Keys {Qt::Key_Space, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Enter} << false
        << int(QDialog::Accepted);
    QTest::newRow("closed") << Keys {Qt::Key_Space} << true << int(QDialog::Rejected);
}

void TestOnboardingDialog::everyWayOutCompletesAndAsksForTheTour()
{
    QFETCH(Keys, keys);
    QFETCH(bool, close);
    QFETCH(int, result);
    OnboardingDialog dialog;
    open(dialog);
    press(dialog, keys);
    if (close)
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    QVERIFY(dialog.tourRequested());
    QVERIFY(OnboardingDialog::hasSeenOnboarding());
}

void TestOnboardingDialog::languageButtonSwitchesTextsAndMovesOn()
{
    OnboardingDialog dialog;
    open(dialog);
    QPushButton *indonesian = button(dialog, "onboardingLang_id");
    QVERIFY(indonesian);
    // Kept from before the click, as the button's style must change once its language is chosen.
    const QString restingStyle = indonesian->styleSheet();
    indonesian->click();

    QCOMPARE(Tr::currentLang, Lang::Id);
    QVERIFY(dialog.languageChanged());
    QCOMPARE(dialog.currentSlide(), 1);
    QVERIFY(indonesian->styleSheet() != restingStyle);
    QVERIFY(indonesian->styleSheet().startsWith(Theme::primaryBtnStyle(Theme::colors())));
    // Finds the labels of all slides, hidden ones included, so the title check doesn't depend on
    // which slide is showing.
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts.append(label->text());
    QVERIFY(texts.contains(Tr::t(QStringLiteral("onboarding.slide1.title"))));
    QCOMPARE(
        button(dialog, "onboardingNextBtn")->text(), Tr::t(QStringLiteral("onboarding.btn_next")));
    // Guards the comparison above: if the Indonesian text were missing and the English one came
    // back, both sides would still be equal.
    QVERIFY(Tr::t(QStringLiteral("onboarding.btn_next")) != QStringLiteral("Next"));
    // The choice is stored however the dialog ends.
    dialog.reject();
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Language/Code")).toString(), QStringLiteral("id"));
}

void TestOnboardingDialog::navigationFollowsTheSlide()
{
    OnboardingDialog dialog;
    open(dialog);
    QPushButton *prev = button(dialog, "onboardingPrevBtn");
    QPushButton *next = button(dialog, "onboardingNextBtn");
    QVERIFY(!prev->isVisible() && !next->isVisible());

    press(dialog, {Qt::Key_Space});
    QVERIFY(!prev->isVisible());
    QVERIFY(next->isVisible());
    QCOMPARE(next->text(), QStringLiteral("Next"));
    press(dialog, {Qt::Key_Right});
    QVERIFY(prev->isVisible());
    press(dialog, {Qt::Key_Right, Qt::Key_Right});
    QCOMPARE(next->text(), QStringLiteral("Start Tutorial"));
    // Without a focus policy neither button takes the focus when clicked or tabbed to, so the
    // arrow and Enter keys don't end up in them.
    QCOMPARE(prev->focusPolicy(), Qt::NoFocus);
    QCOMPARE(next->focusPolicy(), Qt::NoFocus);
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.tourRequested());
}

void TestOnboardingDialog::completedOnboardingIsRemembered()
{
    QVERIFY(!OnboardingDialog::hasSeenOnboarding());
    // Called without a dialog: the flag goes straight to the settings, where both
    // hasSeenOnboarding() and a separate QSettings object must find it.
    OnboardingDialog::markCompleted();
    QVERIFY(OnboardingDialog::hasSeenOnboarding());
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Onboarding/Completed")).toBool(), true);
}

QTEST_MAIN(TestOnboardingDialog)
#include "tst_onboardingdialog.moc"
