#include "fakehotkeybackend.h"
#include "fakelauncheffects.h"
#include "imageprobe.h"
#include "model/launchermodel.h"
#include "quicksearch/ghostlineedit.h"
#include "quicksearch/spotlightresultdelegate.h"
#include "quicksearch/spotlightwindow.h"
#include "theme/theme.h"
#include "widgets/autoquitblocker.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace ImageProbe;
using D = SpotlightResultDelegate;

class TstSpotlightWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void heightFollowsTheResultsFromAFixedTop_data();
    void heightFollowsTheResultsFromAFixedTop();
    void resultsKeepTheShellOnAShortScreen_data();
    void resultsKeepTheShellOnAShortScreen();
    void hotkeyDuringTheFadeShowsTheWindowAgain_data();
    void hotkeyDuringTheFadeShowsTheWindowAgain();
    void fadesOnLostActivationOnlyWhenNothingHoldsIt_data();
    void fadesOnLostActivationOnlyWhenNothingHoldsIt();
    void arrowsSkipHeadersAndHints_data();
    void arrowsSkipHeadersAndHints();
    void returnLaunchesOnlyResultRows_data();
    void returnLaunchesOnlyResultRows();
    void escapeInTheFieldFadesTheWindowOut();
    void everyShowStartsEmptyAndCentred();
    void inlineHintFollowsTheCaret_data();
    void inlineHintFollowsTheCaret();
    void dialogsStartLevelWithTheShell_data();
    void dialogsStartLevelWithTheShell();

private:
    SpotlightWindow *showWindow();
    QListWidget *list() const { return m_window->findChild<QListWidget *>(); }
    GhostLineEdit *field() const { return m_window->findChild<GhostLineEdit *>(); }
    void endShowGuard();
    QListWidgetItem *addRow(const QString &text, int flagRole = 0);

    QTemporaryDir m_dir;
    FakeHotkeyBackend *m_hotkeys = nullptr;
    LauncherModel *m_model = nullptr;
    SpotlightWindow *m_window = nullptr;
};

void TstSpotlightWindow::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    Theme::forceTheme = 1;
}

void TstSpotlightWindow::init()
{
    g_blockAutoQuit = false;
    m_hotkeys = new FakeHotkeyBackend;
    m_model = new LauncherModel(m_dir.filePath(QStringLiteral("data.json")));
    m_window = new SpotlightWindow(m_model);
}

void TstSpotlightWindow::cleanup()
{
    delete m_window;
    delete m_model;
    delete m_hotkeys;
}

SpotlightWindow *TstSpotlightWindow::showWindow()
{
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        return nullptr;
    return m_window;
}

void TstSpotlightWindow::endShowGuard()
{
    auto *guard = m_window->findChild<QTimer *>(QStringLiteral("spotlightShowGuard"));
    QVERIFY(guard && guard->isActive());
    guard->start(0);
    QTRY_VERIFY(!guard->isActive());
}

QListWidgetItem *TstSpotlightWindow::addRow(const QString &text, int flagRole)
{
    auto *row = new QListWidgetItem(text, list());
    if (flagRole) {
        row->setData(flagRole, true);
        row->setFlags(Qt::NoItemFlags);
    }
    return row;
}

void TstSpotlightWindow::heightFollowsTheResultsFromAFixedTop_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("heights");
    QTest::newRow("results appear") << QStringList {"a"} << QList<int> {472};
    QTest::newRow("results appear and go") << QStringList {"ab", ""} << QList<int> {472, 144};
    QTest::newRow("typing keeps the height")
        << QStringList {"a", "ab", "abc"} << QList<int> {472, 472, 472};
    QTest::newRow("white space finds nothing") << QStringList {"  "} << QList<int> {144};
}

void TstSpotlightWindow::heightFollowsTheResultsFromAFixedTop()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, heights);

    QVERIFY(showWindow());
    QCOMPARE(m_window->size(), QSize(584, 144));
    const QPoint top = m_window->pos();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(top, QPoint(area.x() + (area.width() - 584) / 2, area.y() + area.height() / 4));

    for (int i = 0; i < texts.size(); ++i) {
        field()->setText(texts.at(i));
        QCOMPARE(m_window->size(), QSize(584, heights.at(i)));
        QCOMPARE(m_window->pos(), top);
        // The strip's bottom corners are square only while the panel hangs below it.
        const QImage image = m_window->grab().toImage();
        const QColor corner = at(image, 33, 32 + 79);
        QCOMPARE(near(corner, QColor(Theme::shellBg())), heights.at(i) > 144);
        if (heights.at(i) > 144)
            QVERIFY(near(at(image, 200, 32 + 80 + 200), QColor(Theme::panelBg())));
    }
}

void TstSpotlightWindow::resultsKeepTheShellOnAShortScreen_data()
{
    QTest::addColumn<int>("dragToY");
    QTest::addColumn<int>("withResultsY");
    QTest::addColumn<int>("stripOnlyY");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int top = area.top() + 20;
    const int low = area.bottom() - 200;
    // The shell, 32 px inside the window, stays on the screen.
    QTest::newRow("room below") << top << top << top;
    QTest::newRow("near the bottom") << low << area.bottom() + 1 - (472 - 32) << low;
    QTest::newRow("above the top") << area.top() - 100 << area.top() - 32 << area.top() - 32;
}

void TstSpotlightWindow::resultsKeepTheShellOnAShortScreen()
{
    QFETCH(int, dragToY);
    QFETCH(int, withResultsY);
    QFETCH(int, stripOnlyY);

    QVERIFY(showWindow());
    const QPoint start = m_window->pos();
    const QPoint grip(10, 10); // in the shadow margin, on no child
    QTest::mousePress(m_window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(m_window, grip + QPoint(15, dragToY - start.y()));
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip);
    QCOMPARE(m_window->pos(), QPoint(start.x() + 15, dragToY));

    field()->setText(QStringLiteral("abc"));
    QCOMPARE(m_window->height(), 472);
    QCOMPARE(m_window->pos(), QPoint(start.x() + 15, withResultsY));

    // Without results the strip returns to where it was dragged, if it fits.
    field()->clear();
    QCOMPARE(m_window->height(), 144);
    QCOMPARE(m_window->pos(), QPoint(start.x() + 15, stripOnlyY));
}

void TstSpotlightWindow::hotkeyDuringTheFadeShowsTheWindowAgain_data()
{
    QTest::addColumn<int>("secondPressAfterMs"); // -1: no second press
    QTest::addColumn<bool>("shown");
    QTest::newRow("one press fades it out") << -1 << false;
    QTest::newRow("second press at once") << 0 << true;
    QTest::newRow("second press mid-fade") << 30 << true;
}

void TstSpotlightWindow::hotkeyDuringTheFadeShowsTheWindowAgain()
{
    QFETCH(int, secondPressAfterMs);
    QFETCH(bool, shown);

    QVERIFY(showWindow());
    field()->setText(QStringLiteral("old"));
    QSignalSpy visible(m_window, &SpotlightWindow::becameVisible);
    m_window->toggleVisibility();
    if (secondPressAfterMs >= 0) {
        QTest::qWait(secondPressAfterMs);
        QVERIFY(m_window->isVisible());
        m_window->toggleVisibility();
    }
    QTest::qWait(250);
    QCOMPARE(m_window->isVisible(), shown);
    if (shown) {
        QCOMPARE(visible.count(), 1);
        QCOMPARE(m_window->windowOpacity(), 1.0);
        QVERIFY(field()->text().isEmpty());
        QCOMPARE(m_window->height(), 144);
        // The fade is gone for good: a later press fades it again.
        m_window->toggleVisibility();
        QTRY_VERIFY(!m_window->isVisible());
    }
}

void TstSpotlightWindow::fadesOnLostActivationOnlyWhenNothingHoldsIt_data()
{
    QTest::addColumn<bool>("guardOver");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("otherWindowActive");
    QTest::addColumn<bool>("fades");
    QTest::newRow("another program activated") << true << false << false << true;
    QTest::newRow("within the show guard") << false << false << false << false;
    QTest::newRow("a dialog holds the block") << true << true << false << false;
    QTest::newRow("our own window activated") << true << false << true << false;
}

void TstSpotlightWindow::fadesOnLostActivationOnlyWhenNothingHoldsIt()
{
    QFETCH(bool, guardOver);
    QFETCH(bool, blocked);
    QFETCH(bool, otherWindowActive);
    QFETCH(bool, fades);

    QVERIFY(showWindow());
    QApplication::setActiveWindow(m_window);
    QTRY_VERIFY(m_window->isActiveWindow());
    if (guardOver)
        endShowGuard();
    g_blockAutoQuit = blocked;

    QWidget other;
    if (otherWindowActive) {
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QApplication::setActiveWindow(&other);
    } else {
        QApplication::setActiveWindow(nullptr);
    }
    QVERIFY(!m_window->isActiveWindow());
    QTest::qWait(250);
    QCOMPARE(m_window->isVisible(), !fades);
    g_blockAutoQuit = false;
}

void TstSpotlightWindow::arrowsSkipHeadersAndHints_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // Rows: 0 header, 1 result, 2 hint, 3 result, 4 header, 5 result.
    QTest::newRow("down over a hint") << 1 << int(Qt::Key_Down) << 3;
    QTest::newRow("down over a header") << 3 << int(Qt::Key_Down) << 5;
    QTest::newRow("down on the last stays") << 5 << int(Qt::Key_Down) << 5;
    QTest::newRow("up over a hint") << 3 << int(Qt::Key_Up) << 1;
    QTest::newRow("up on the first stays") << 1 << int(Qt::Key_Up) << 1;
    QTest::newRow("no current row takes the first") << -1 << int(Qt::Key_Up) << 1;
}

void TstSpotlightWindow::arrowsSkipHeadersAndHints()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);

    QVERIFY(showWindow());
    addRow(QStringLiteral("Group"), D::RoleIsHeader);
    addRow(QStringLiteral("one"));
    addRow(QStringLiteral("wait"), D::RoleIsHint);
    addRow(QStringLiteral("two"));
    addRow(QStringLiteral("Other"), D::RoleIsHeader);
    addRow(QStringLiteral("three"));
    list()->setCurrentRow(from);
    QTest::keyClick(field(), Qt::Key(key));
    QCOMPARE(list()->currentRow(), to);
}

void TstSpotlightWindow::returnLaunchesOnlyResultRows_data()
{
    QTest::addColumn<int>("flagRole");
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QStringList>("effects");
    QTest::newRow("own target") << 0 << QString() << QStringList {"clip hello"};
    QTest::newRow("header") << int(D::RoleIsHeader) << QString() << QStringList {};
    QTest::newRow("hint") << int(D::RoleIsHint) << QString() << QStringList {};
    QTest::newRow("item no longer stored") << -1 << QStringLiteral("gone") << QStringList {};
}

void TstSpotlightWindow::returnLaunchesOnlyResultRows()
{
    QFETCH(int, flagRole);
    QFETCH(QString, itemId);
    QFETCH(QStringList, effects);

    FakeLaunchEffects launches;
    QVERIFY(showWindow());
    endShowGuard();
    field()->setText(QStringLiteral("hel"));
    list()->clear();
    QListWidgetItem *row = addRow(QStringLiteral("Greeting"), flagRole > 0 ? flagRole : 0);
    if (flagRole >= 0 && itemId.isEmpty()) {
        row->setData(D::RoleOwnTarget, true);
        row->setData(D::RoleKind, QStringLiteral("Snippet"));
        row->setData(D::RoleLaunchValue, QStringLiteral("hello"));
    } else {
        row->setData(D::RoleItemId, itemId);
    }
    list()->setCurrentItem(row);
    QTest::keyClick(field(), Qt::Key_Return);
    QCOMPARE(launches.log, effects);
    const bool launched = !effects.isEmpty();
    QCOMPARE(field()->text().isEmpty(), launched);
    if (launched)
        QTRY_VERIFY(!m_window->isVisible());
    else
        QVERIFY(m_window->isVisible());
}

void TstSpotlightWindow::escapeInTheFieldFadesTheWindowOut()
{
    QVERIFY(showWindow());
    field()->setText(QStringLiteral("abc"));
    QTest::keyClick(field(), Qt::Key_Escape);
    QTRY_VERIFY(!m_window->isVisible());
    QCOMPARE(m_window->windowOpacity(), 0.0);
}

void TstSpotlightWindow::everyShowStartsEmptyAndCentred()
{
    QSignalSpy visible(m_window, &SpotlightWindow::becameVisible);
    QVERIFY(showWindow());
    QCOMPARE(m_hotkeys->registrations.keys(), QList<int> {2});
    const QPoint centred = m_window->pos();
    QCOMPARE(QApplication::focusWidget(), field());

    m_window->move(centred + QPoint(40, 90));
    field()->setText(QStringLiteral("abc"));
    m_window->hideForOtherWindow();
    QTRY_VERIFY(!m_window->isVisible());

    QVERIFY(showWindow());
    QCOMPARE(visible.count(), 2);
    QCOMPARE(m_window->pos(), centred);
    QCOMPARE(m_window->size(), QSize(584, 144));
    QCOMPARE(m_window->windowOpacity(), 1.0);
    QVERIFY(field()->text().isEmpty());
    QCOMPARE(list()->count(), 0);
}

void TstSpotlightWindow::inlineHintFollowsTheCaret_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("caretFromEnd");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("caret at the end") << "Search on Web" << 0 << true;
    QTest::newRow("caret moved left") << "Search on Web" << 2 << false;
    QTest::newRow("no hint") << "" << 0 << false;
}

void TstSpotlightWindow::inlineHintFollowsTheCaret()
{
    QFETCH(QString, hint);
    QFETCH(int, caretFromEnd);
    QFETCH(bool, drawn);

    GhostLineEdit edit;
    edit.setStyleSheet(
        QStringLiteral("QLineEdit { background: #ffffff; border: none; color: #000000; }"));
    edit.setGhostColor(QColor("#ff0000"));
    edit.resize(300, 30);
    edit.setText(QStringLiteral("gg "));
    edit.setGhostText(hint);
    edit.setCursorPosition(edit.text().size() - caretFromEnd);
    const QImage image = edit.grab().toImage();
    // Faded red: much more red than green, right of the typed text.
    int reddish = 0;
    int firstX = image.width();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = at(image, x, y);
            if (c.red() - c.green() > 60) {
                ++reddish;
                firstX = qMin(firstX, x);
            }
        }
    }
    QCOMPARE(reddish > 20, drawn);
    if (drawn) {
        const int textEnd = edit.fontMetrics().horizontalAdvance(edit.text());
        QVERIFY2(firstX > textEnd, qPrintable(QString::number(firstX)));
    }

    // A hint wider than the room left ends in an ellipsis instead of overflowing.
    edit.setGhostText(hint.repeated(20));
    edit.setCursorPosition(edit.text().size() - caretFromEnd);
    const QImage wide = edit.grab().toImage();
    for (int y = 0; y < wide.height(); ++y)
        QVERIFY(at(wide, wide.width() - 1, y).red() - at(wide, wide.width() - 1, y).green() <= 60);
}

void TstSpotlightWindow::dialogsStartLevelWithTheShell_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("inset"); // top margin of the dialog's layout
    QTest::addColumn<bool>("clampedToBottom");
    QTest::newRow("with a margin") << QSize(400, 200) << 20 << false;
    QTest::newRow("without a margin") << QSize(300, 150) << 0 << false;
    // The window's top lies a quarter of the screen down.
    const int tall = QGuiApplication::primaryScreen()->availableGeometry().height() * 3 / 4 + 20;
    QTest::newRow("taller than the room below") << QSize(400, tall) << 20 << true;
}

void TstSpotlightWindow::dialogsStartLevelWithTheShell()
{
    QFETCH(QSize, size);
    QFETCH(int, inset);
    QFETCH(bool, clampedToBottom);

    QVERIFY(showWindow());
    QWidget dialog(m_window, Qt::Dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(inset, inset, inset, inset);
    auto *content = new QWidget;
    content->setFixedSize(size - QSize(2 * inset, 2 * inset));
    layout->addWidget(content);
    m_window->alignDialogToSearchBar(&dialog);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.x(), m_window->geometry().center().x() - size.width() / 2);
    if (clampedToBottom) {
        QVERIFY(m_window->y() + 32 + size.height() - 2 * inset > area.bottom() + 1);
        QCOMPARE(dialog.y() + size.height() - inset, area.bottom() + 1);
    } else {
        QCOMPARE(dialog.y() + inset, m_window->y() + 32);
    }
}

QTEST_MAIN(TstSpotlightWindow)
#include "tst_spotlightwindow.moc"
