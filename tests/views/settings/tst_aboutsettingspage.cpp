/*
 * Checks the about page by building it, finding its labels and buttons by type or object name, and
 * clicking them. The store and feedback addresses are fixed at compile time, so init() skips the
 * tests that need a missing one, and the remaining tests adjust what they expect. Clicks are
 * observed from outside through a signal spy, a URL handler and the clipboard. Tests that change
 * the language, the hotkey slot or the URL handler must put them back, since these are shared by
 * the whole process.
 */
#include "core/hotkeymanager.h"
#include "i18n/localization.h"
#include "views/settings/aboutsettingspage.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <memory>

// The build of this test names the page's addresses, as the build options do
// for the program: with both, neither or only one of them.
namespace {
// The macro must expand to a string literal, since QStringLiteral cannot take anything else. An
// empty literal stands for "no such address".
const QString kStoreUrl = QStringLiteral(ULVANA_STORE_URL);
const QString kFeedbackEmail = QStringLiteral(ULVANA_FEEDBACK_EMAIL);
} // namespace

// Stands in for the browser: while it is registered for a scheme, QDesktopServices hands it the
// URLs instead of opening them. The handler is looked up by name through the meta-object system,
// so open() has to be a slot taking one QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

// Qt Test runs the private slots in the order of declaration, with init() and cleanup() around
// each one. makePage() is no slot and is therefore not taken for a test.
class TstAboutSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void buildsRowsOnlyForTheAddressesItHas();
    void showsNameVersionAndHotkey_data();
    void showsNameVersionAndHotkey();
    void tourButtonAsksForTheTour();
    void storeButtonOpensTheStorePage();
    void feedbackButtonCopiesAndSaysSoForAWhile();
    void copiedTextDiesWithItsPage();

private:
    std::unique_ptr<AboutSettingsPage> makePage();
};

// The page has no parent, so the returned pointer is its sole owner, and resetting it destroys the
// page with its children. It is sized and shown because tests look at the real width, height and
// visibility.
std::unique_ptr<AboutSettingsPage> TstAboutSettingsPage::makePage()
{
    auto page = std::make_unique<AboutSettingsPage>(nullptr);
    page->resize(600, 500);
    page->show();
    return page;
}

void TstAboutSettingsPage::init()
{
    // A QSKIP in init() keeps the test body from running, which matters because those bodies use
    // the button without a null check. The tests are matched by name, so renaming one means
    // changing the string here.
    const QByteArray test = QTest::currentTestFunction();
    if (kStoreUrl.isEmpty() && test == "storeButtonOpensTheStorePage")
        QSKIP("built without a store page");
    if (kFeedbackEmail.isEmpty()
        && (test == "feedbackButtonCopiesAndSaysSoForAWhile"
            || test == "copiedTextDiesWithItsPage"))
        QSKIP("built without a feedback address");
}

// Runs after a failed test too, so a check that returns early in the Japanese row does not leave
// the later tests in that language.
void TstAboutSettingsPage::cleanup()
{
    Tr::currentLang = Lang::En;
}

void TstAboutSettingsPage::buildsRowsOnlyForTheAddressesItHas()
{
    QCOMPARE(AboutSettingsPage::storePageUrl(), kStoreUrl);
    QCOMPARE(AboutSettingsPage::feedbackEmail(), kFeedbackEmail);

    auto page = makePage();
    QStringList rows;
    // QLabel derives from QFrame, so this finds the labels as well. Strong focus is what sets the
    // rows apart, and the order of the list checks their order on the page.
    for (const QFrame *frame : page->findChildren<QFrame *>()) {
        if (frame->focusPolicy() == Qt::StrongFocus)
            rows << frame->accessibleName();
    }
    QStringList expected = {Tr::t("about.tour_title")};
    if (!kStoreUrl.isEmpty())
        expected << Tr::t("about.store_title");
    if (!kFeedbackEmail.isEmpty())
        expected << Tr::t("about.feedback_title");
    QCOMPARE(rows, expected);
    // Both sides are true when the button is missing and the address is empty, so this fails for a
    // missing button as well as for a superfluous one.
    QCOMPARE(!page->findChild<QPushButton *>(QStringLiteral("aboutStoreBtn")), kStoreUrl.isEmpty());
    QCOMPARE(
        !page->findChild<QPushButton *>(QStringLiteral("aboutMailBtn")), kFeedbackEmail.isEmpty());
}

void TstAboutSettingsPage::showsNameVersionAndHotkey_data()
{
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("combo");
    QTest::newRow("english") << Lang::En << "Ctrl+Alt+Space";
    QTest::newRow("japanese") << Lang::Ja << "Ctrl+Shift+K";
}

void TstAboutSettingsPage::showsNameVersionAndHotkey()
{
    QFETCH(Lang, lang);
    QFETCH(QString, combo);
    Tr::currentLang = lang;
    // The slot is shared by the whole process. It is restored before the first check, because a
    // failing check returns at once and would leave the test's combination in place.
    const QString saved = HotkeyManager::mainWindowSlot.combo;
    HotkeyManager::mainWindowSlot.combo = combo;
    auto page = makePage();
    // A hotkey changed afterwards shows only in the next page.
    HotkeyManager::mainWindowSlot.combo = QStringLiteral("Ctrl+Q");

    QStringList texts;
    for (QLabel *label : page->findChildren<QLabel *>())
        texts << label->text();
    HotkeyManager::mainWindowSlot.combo = saved;
    QVERIFY(texts.contains(QStringLiteral("Ulvana")));
    QVERIFY2(texts.contains(QStringLiteral("v0.91  \u00B7  ") + Tr::t("about.prerelease")),
        qPrintable(texts.join(", ")));
    QVERIFY(texts.contains(Tr::t("about.tagline")));
    QVERIFY(texts.contains(Tr::t("about.hotkey_label").arg(combo)));
    // With an empty translation the version check above would be satisfied by the number and
    // separator alone.
    QVERIFY(!Tr::t("about.prerelease").isEmpty());

    // Pairs each button with the title of its row and with whether this build should have it.
    const struct
    {
        const char *name;
        const char *rowTitle;
        bool built;
    } rows[] = {
        {"startTourBtn", "about.tour_title", true},
        {"aboutStoreBtn", "about.store_title", !kStoreUrl.isEmpty()},
        {"aboutMailBtn", "about.feedback_title", !kFeedbackEmail.isEmpty()},
    };
    for (const auto &row : rows) {
        auto *button = page->findChild<QPushButton *>(QString::fromLatin1(row.name));
        QCOMPARE(button != nullptr, row.built);
        // The comparison above has already failed if the button should exist, so a null here means
        // a row left out on purpose.
        if (!button)
            continue;
        QCOMPARE(button->height(), 36);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        // The button must sit directly in its row's frame. Both take focus, and the frame carries
        // the row title as its name for assistive technology.
        auto *card = qobject_cast<QFrame *>(button->parentWidget());
        QVERIFY(card);
        QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(card->accessibleName(), Tr::t(QString::fromLatin1(row.rowTitle)));
    }
    if (auto *mail = page->findChild<QPushButton *>(QStringLiteral("aboutMailBtn"))) {
        QCOMPARE(mail->text(), kFeedbackEmail);
        // The whole address stays readable.
        QVERIFY(mail->width() >= mail->fontMetrics().horizontalAdvance(mail->text()));
    }
}

void TstAboutSettingsPage::tourButtonAsksForTheTour()
{
    auto page = makePage();
    QSignalSpy tour(page.get(), &AboutSettingsPage::startTourRequested);
    auto *button = page->findChild<QPushButton *>(QStringLiteral("startTourBtn"));
    QVERIFY(button);
    QCOMPARE(button->text(), Tr::t("about.btn_start_tour"));
    button->click();
    QCOMPARE(tour.count(), 1);
    button->setFocus();
    // Space activates a focused button on release, and keyClick() sends both press and release.
    // The spy adds up, so the second activation makes the count 2.
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(tour.count(), 2);
    QVERIFY(page->isVisible());
}

void TstAboutSettingsPage::storeButtonOpensTheStorePage()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto page = makePage();
    page->findChild<QPushButton *>(QStringLiteral("aboutStoreBtn"))->click();
    // Unregistered before the checks: a failing one returns early, and the handler would then
    // still refer to the destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.at(0);
    QCOMPARE(url, QUrl(kStoreUrl));
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QVERIFY(!url.host().isEmpty());
    QVERIFY(url.path().startsWith(QStringLiteral("/detail/")));
    // Something must follow the prefix: "/detail/" has 8 characters, so the path needs at least 9.
    QVERIFY(url.path().size() > int(qstrlen("/detail/")));
}

void TstAboutSettingsPage::feedbackButtonCopiesAndSaysSoForAWhile()
{
    auto page = makePage();
    auto *mail = page->findChild<QPushButton *>(QStringLiteral("aboutMailBtn"));
    const QString address = kFeedbackEmail;
    // Other text goes in first, so that finding the address afterwards proves the click copied it.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    QElapsedTimer clock;
    clock.start();
    mail->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
    QCOMPARE(mail->text(), Tr::t("about.copied"));
    // Half the display time passes, so the first click's timer is still pending when the second
    // click comes.
    QTest::qWait(AboutSettingsPage::CopiedMs / 2);
    // A second click copies again and keeps the word up for its own full time.
    QGuiApplication::clipboard()->setText(QString());
    // Restarted just before the click, so the measured time covers the whole display time of the
    // second click.
    clock.restart();
    mail->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
    QCOMPARE(mail->text(), Tr::t("about.copied"));
    QTRY_COMPARE_WITH_TIMEOUT(mail->text(), address, 2 * AboutSettingsPage::CopiedMs);
    // If the second click did not renew the timer, the word would go after about CopiedMs / 2 and
    // this would fail.
    QVERIFY(clock.elapsed() >= AboutSettingsPage::CopiedMs);
}

void TstAboutSettingsPage::copiedTextDiesWithItsPage()
{
    auto page = makePage();
    page->findChild<QPushButton *>(QStringLiteral("aboutMailBtn"))->click();
    QTest::qWait(AboutSettingsPage::CopiedMs / 2);
    // Destroys the page with half of its display time left. The pending reset must go with it and
    // must not touch the deleted button.
    page.reset();
    auto rebuilt = makePage();
    auto *mail = rebuilt->findChild<QPushButton *>(QStringLiteral("aboutMailBtn"));
    // Clicked while the old page's timer would still run: only its own timer ends the word.
    QElapsedTimer clock;
    clock.start();
    mail->click();
    QCOMPARE(mail->text(), Tr::t("about.copied"));
    QTRY_COMPARE_WITH_TIMEOUT(
        mail->text(), AboutSettingsPage::feedbackEmail(), 2 * AboutSettingsPage::CopiedMs);
    // The old timer would have fired about CopiedMs / 2 after the reset, so a shorter time here
    // would mean it had reached the new page.
    QVERIFY(clock.elapsed() >= AboutSettingsPage::CopiedMs);
}

QTEST_MAIN(TstAboutSettingsPage)
#include "tst_aboutsettingspage.moc"
