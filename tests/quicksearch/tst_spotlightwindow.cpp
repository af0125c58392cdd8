/*
 * Drives a real SpotlightWindow with synthesized keys and mouse events and checks its geometry,
 * rows, chips, filter menu and launches. Every test starts from a new window, a new model with six
 * items and an empty folder for usage counts and folder limits, while fakes record hotkeys and
 * launches. initMain and initTestCase first reduce the environment to one installed application
 * and pin the theme, because expected rows and pixels depend on both. useFiles replaces the file
 * index by a source fed from m_files, and rowsOf and chipLabels turn what is shown into texts to
 * compare. The pixel numbers share one layout: a 32 px shadow margin around a shell 520 px wide
 * with a strip 80 px high gives 584 by 144, and the result panel adds 328.
 */
#include "fakehotkeybackend.h"
#include "fakelauncheffects.h"
#include "imageprobe.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "quicksearch/appindex.h"
#include "quicksearch/confirmdot.h"
#include "quicksearch/folderfilter.h"
#include "quicksearch/ghostlineedit.h"
#include "quicksearch/spotlightresultdelegate.h"
#include "quicksearch/spotlightwindow.h"
#include "quicksearch/folderpickerdialog.h"
#include "quicksearch/usagestats.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "widgets/autoquitblocker.h"
#include "widgets/glyphbutton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace ImageProbe;
using D = SpotlightResultDelegate;

namespace {

// A launch whose failure box runs code, as a nested event loop would.
class BoxRunningEffects : public FakeLaunchEffects
{
public:
    // The base class logs the box first, so its entry is already in the log when duringBox runs.
    // With duringBox unset this behaves like the plain fake.
    void showFailure(QWidget *parent, const QString &title, const QString &text) override
    {
        FakeLaunchEffects::showFailure(parent, title, text);
        if (duringBox)
            duringBox();
    }
    std::function<void()> duringBox;
};

} // namespace

class TstSpotlightWindow : public QObject
{
    Q_OBJECT

public:
    static void initMain();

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
    void filterMenuOpensUnderItsChipOnTheFirstShow();
    void inlineHintFollowsTheCaret_data();
    void inlineHintFollowsTheCaret();
    void dialogsStartLevelWithTheShell_data();
    void dialogsStartLevelWithTheShell();

    void groupsFollowTheTextAndTheScopes_data();
    void groupsFollowTheTextAndTheScopes();
    void ranksLauncherItemsByUsage();
    void launchesCountsAndHides_data();
    void launchesCountsAndHides();
    void countsALaunchWhoseRowWentAwayDuringAFailureBox();
    void fileIndexRebuildKeepsTheChosenRow_data();
    void fileIndexRebuildKeepsTheChosenRow();
    void defaultScopesComeFromTheSettings_data();
    void defaultScopesComeFromTheSettings();
    void chipsAndBackspaceRemoveScopes();
    void folderChipsNameTheFolderAndRemoveIt();
    void chipsScrollInsteadOfGrowingTheWindow_data();
    void chipsScrollInsteadOfGrowingTheWindow();
    void chipsAreKeptUntilTheirLookChanges_data();
    void chipsAreKeptUntilTheirLookChanges();
    void filterMenuAppliesTogglesOnlyWhenConfirmed_data();
    void filterMenuAppliesTogglesOnlyWhenConfirmed();
    void confirmDotSitsBesideTheToggledRow_data();
    void confirmDotIsReachedByKeys_data();
    void confirmDotIsReachedByKeys();
    void confirmDotSitsBesideTheToggledRow();
    void settingsChoiceBecomesTheDefaultAndActiveScopes();
    void languageChangeRelabelsTheShownResults();
    void rowsWithoutAnIconShowTheirKindsGlyph_data();
    void rowsWithoutAnIconShowTheirKindsGlyph();

private:
    QStringList rowsOf() const;
    QStringList chipLabels() const;
    QList<QPushButton *> chips() const;
    void useFiles(bool ready);
    void runMenu(const std::function<void(QMenu *)> &drive);
    SpotlightWindow *showWindow();
    QListWidget *list() const { return m_window->findChild<QListWidget *>(); }
    GhostLineEdit *field() const { return m_window->findChild<GhostLineEdit *>(); }
    void endShowGuard();
    QListWidgetItem *addRow(const QString &text, int flagRole = 0);

    QTemporaryDir m_dir;
    // Replaced for every test, whereas m_dir lasts for the whole run; that is why init deletes
    // data.json from m_dir by hand.
    QScopedPointer<QTemporaryDir> m_state;
    // What the fake file index contains. The source reads it at query time, so a test may change
    // it after calling useFiles.
    QList<FileIndex::Entry> m_files;
    // The limit given in the latest query to the fake index, or -1 as long as it has not been
    // asked.
    int m_fileLimit = -1;
    FakeHotkeyBackend *m_hotkeys = nullptr;
    LauncherModel *m_model = nullptr;
    SpotlightWindow *m_window = nullptr;
};

// QTEST_MAIN calls this by its name before the application object exists, so the variables are in
// place for everything that reads them from then on.
void TstSpotlightWindow::initMain()
{
    // Only this test's own applications, never the machine's.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        return;
    qputenv("XDG_DATA_DIRS", qgetenv("XDG_DATA_HOME") + "/../no-system-data");
    qputenv("XDG_CURRENT_DESKTOP", "X-Ulvana");
}

void TstSpotlightWindow::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Ulvana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvana"));
    // The pixel checks compare with Theme colours, so the result must not depend on whether the
    // desktop is set to light or dark.
    Theme::forceTheme = 1;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty value would turn the next path into /applications at the root of the file system,
    // so the run stops before anything is written.
    QVERIFY2(!home.isEmpty(), "run through run-test.sh for a data folder of its own");
    QVERIFY(QDir().mkpath(home + "/applications"));
    QFile entry(home + "/applications/org.ulvana.Catalog.desktop");
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Catalog Viewer\nExec=true\n");
    entry.close();
    AppIndex::build();
    // Exactly one entry proves that the separation made in initMain works; a program of the
    // machine itself would raise the count and add rows to the expected results.
    QCOMPARE(AppIndex::entries().size(), 1);
    // The file and the folder that init lists in m_files really exist, so code that looks at the
    // paths on disk finds them.
    QFile file(QDir::homePath() + "/cats.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir().mkpath(QDir::homePath() + "/Cats"));
}

void TstSpotlightWindow::init()
{
    // This flag is global. A test that failed while it was set would otherwise pass it on to the
    // next one.
    g_blockAutoQuit = false;
    m_state.reset(new QTemporaryDir);
    UsageStats::setDataFolder(m_state->path());
    FolderFilter::setDataFolder(m_state->path());
    // The settings file is not inside m_state, so default scopes saved by an earlier test have to
    // be removed here; otherwise the window would start with chips and a greater height.
    QSettings(Theme::settingsFilePath(), QSettings::IniFormat)
        .remove(QStringLiteral("Spotlight/DefaultScope"));
    QFile::remove(m_dir.filePath(QStringLiteral("data.json")));
    // Made before the window and deleted after it in cleanup, so the backend is there for the
    // window's whole life.
    m_hotkeys = new FakeHotkeyBackend;
    m_model = new LauncherModel(m_dir.filePath(QStringLiteral("data.json")));
    m_model->addCategory(QStringLiteral("Main"), 0);
    // The query "cat" matches five of the six by name. The items u2 and u3 have an empty type, and
    // u3 is still expected under Web Bookmark next to u1.
    const QList<LauncherElement> items {
        {"u1", "Catalog site", "URL", "https://cat.example", ""},
        {"s1", "Cat greeting", "Snippet", "meow", ""},
        {"b1", "Cat tools", "Bulk", "true\nfalse", ""},
        {"u2", "Dog page", "", "https://dog.example", ""},
        {"a1", "Cats app", "Application", "catsapp --start", ""},
        {"u3", "Cat pictures", "", "https://pics.example", ""},
    };
    for (const LauncherElement &item : items)
        m_model->saveItem(QStringLiteral("Main"), item, -1);
    const QString home = QDir::homePath();
    // Path, lower-case name and folder flag. The folder's row is expected to read "Cats", so its
    // text has to come from the path and not from the lower-case name "cats".
    m_files = {{home + "/cats.txt", "cats.txt", false}, {home + "/Cats", "cats", true}};
    m_fileLimit = -1;
    SpotlightWindow::setFileSource({});
    m_window = new SpotlightWindow(m_model);
}

void TstSpotlightWindow::cleanup()
{
    // The source installed by useFiles is static and refers to this object, so it is dropped
    // first. The window then goes before the model it works on.
    SpotlightWindow::setFileSource({});
    delete m_window;
    delete m_model;
    delete m_hotkeys;
}

// Installs two functions: one says whether the index is ready, the other answers a query. With
// ready false the search is never expected to run, and m_fileLimit stays at -1 to prove it.
void TstSpotlightWindow::useFiles(bool ready)
{
    if (!ready) {
        // The index that has not finished its first scan.
        SpotlightWindow::setFileSource({[] { return false; },
            [](const QString &, int, FileIndex::Kind) { return QList<FileIndex::Entry>(); }});
        return;
    }
    SpotlightWindow::setFileSource({[] { return true; },
        [this](const QString &query, int limit, FileIndex::Kind kind) {
            // Noted before any matching, so even a query without hits shows that the index was
            // asked and for how many entries.
            m_fileLimit = limit;
            QList<FileIndex::Entry> hits;
            for (const FileIndex::Entry &e : std::as_const(m_files)) {
                // Folders are returned only for the kind Folders, and files for any other kind.
                // Matching is a substring test in lower case, an empty query finds nothing, and
                // the size check stops at the limit.
                if (e.isDir == (kind == FileIndex::Folders) && !query.isEmpty()
                    && e.lowerName.contains(query.toLower()) && hits.size() < limit)
                    hits.append(e);
            }
            return hits;
        }});
}

// One line per row: "# " for a header, "~ " for a hint.
QStringList TstSpotlightWindow::rowsOf() const
{
    QStringList rows;
    for (int i = 0; i < list()->count(); ++i) {
        const QListWidgetItem *item = list()->item(i);
        const QString prefix = item->data(D::RoleIsHeader).toBool() ? QStringLiteral("# ")
            : item->data(D::RoleIsHint).toBool()                    ? QStringLiteral("~ ")
                                                                    : QString();
        rows << prefix + item->text();
    }
    return rows;
}

// Reads the accessible name and not the button text, because a long folder name is shortened on
// the button. A hidden row counts as having no chips, whatever its layout still holds.
QStringList TstSpotlightWindow::chipLabels() const
{
    QStringList labels;
    auto *row = m_window->findChild<QWidget *>(QStringLiteral("spotlightChipRow"));
    if (!row || row->isHidden())
        return labels;
    for (int i = 0; i < row->layout()->count(); ++i) {
        if (const QWidget *chip = row->layout()->itemAt(i)->widget())
            labels << chip->accessibleName();
    }
    return labels;
}

// Returns the buttons in layout order, also from a hidden row. The test for row in the loop
// condition makes a missing row yield an empty list.
QList<QPushButton *> TstSpotlightWindow::chips() const
{
    QList<QPushButton *> found;
    auto *row = m_window->findChild<QWidget *>(QStringLiteral("spotlightChipRow"));
    for (int i = 0; row && i < row->layout()->count(); ++i) {
        if (auto *chip = qobject_cast<QPushButton *>(row->layout()->itemAt(i)->widget()))
            found << chip;
    }
    return found;
}

// Gives null when the window is not exposed in time. Callers wrap the call in QVERIFY so that the
// test itself ends; a check in here could only leave this helper.
SpotlightWindow *TstSpotlightWindow::showWindow()
{
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        return nullptr;
    return m_window;
}

// Restarting the running timer with 0 ms lets it expire through its normal path at the next pass
// of the event loop instead of after its real interval. Call it soon after showing the window,
// since the guard must still be active.
void TstSpotlightWindow::endShowGuard()
{
    auto *guard = m_window->findChild<QTimer *>(QStringLiteral("spotlightShowGuard"));
    QVERIFY(guard && guard->isActive());
    guard->start(0);
    QTRY_VERIFY(!guard->isActive());
}

// Puts a row into the list without a search; the list owns it from construction. A role marks the
// row as header or hint, and clearing the flags makes it neither selectable nor enabled.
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
    // Emptying the field takes the panel away again: 472 - 328 = 144.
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
    // Centred across and a quarter of the height down, measured from the origin of the usable area
    // so that a desktop panel is allowed for. On an area of 1920 by 1080 at the origin this is
    // (668, 270).
    QCOMPARE(top, QPoint(area.x() + (area.width() - 584) / 2, area.y() + area.height() / 4));

    for (int i = 0; i < texts.size(); ++i) {
        field()->setText(texts.at(i));
        QCOMPARE(m_window->size(), QSize(584, heights.at(i)));
        QCOMPARE(m_window->pos(), top);
        // The strip's bottom corners are square only while the panel hangs below it.
        const QImage image = m_window->grab().toImage();
        // One pixel inside the shell's left edge at x 32, on the last line of the strip, 32 + 79 =
        // 111. A rounded corner leaves this point uncovered, a square one fills it with the shell
        // colour.
        const QColor corner = at(image, 33, 32 + 79);
        QCOMPARE(near(corner, QColor(Theme::shellBg())), heights.at(i) > 144);
        // The strip alone, without the shadow layer under it.
        auto *pill = m_window->findChild<QFrame *>(QStringLiteral("spotlightSearchPill"));
        QImage strip(pill->size(), QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        // DrawChildren without the window background flag keeps the image transparent wherever the
        // strip paints nothing, so a rounded corner cannot be mistaken for a filled one.
        pill->render(&strip, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(near(at(strip, 1, 79), QColor(Theme::shellBg())), heights.at(i) > 144);
        // A point 3 px inside the left edge and 200 px below the strip, well within the 328 px of
        // the panel.
        if (heights.at(i) > 144)
            QVERIFY(near(at(image, 32 + 3, 32 + 80 + 200), QColor(Theme::panelBg())));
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
    // With a usable area from 0 to 1079, the strip is dragged to 879. The shell with results ends
    // 472 - 32 = 440 px below the window's top, so the window moves up to 1080 - 440 = 640; only
    // its lower shadow margin leaves the screen. Without results it fits at 879 again.
    QTest::newRow("near the bottom") << low << area.bottom() + 1 - (472 - 32) << low;
    // The shell begins 32 px down in the window, so the top is held 32 px above the usable area,
    // with results or without.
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
    // The window has followed the pointer, so in window coordinates the pointer is back at the
    // grip.
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, grip);
    // The drag itself is not limited, not even 100 px above the top. The position is corrected
    // only when the text changes the height below.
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
    // Created after the first show, so the count of 1 further down belongs to the second press
    // alone.
    QSignalSpy visible(m_window, &SpotlightWindow::becameVisible);
    m_window->toggleVisibility();
    if (secondPressAfterMs >= 0) {
        QTest::qWait(secondPressAfterMs);
        // The window must still be visible while it fades. Otherwise the second press would be an
        // ordinary show and would not test the interrupted fade.
        QVERIFY(m_window->isVisible());
        m_window->toggleVisibility();
    }
    // Longer than a whole fade, so a fade that was not stopped by the second press would have
    // hidden the window by now.
    QTest::qWait(250);
    QCOMPARE(m_window->isVisible(), shown);
    if (shown) {
        QCOMPARE(visible.count(), 1);
        QCOMPARE(m_window->windowOpacity(), 1.0);
        // Coming back from a fade counts as a new show: the text "old" is gone and only the strip
        // is left.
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
    // Activation is set by hand and then awaited, because the window can only lose what it has
    // had.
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
        // With null no window of this application is active, which is how it looks when another
        // program has taken over.
        QApplication::setActiveWindow(nullptr);
    }
    QVERIFY(!m_window->isActiveWindow());
    // A fixed wait, since three of the four rows expect nothing to happen, and that can be seen
    // only after the time a fade would have needed.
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
    // A row of -1 leaves the list without a current row. The key below goes to the field, which
    // keeps the focus while the user walks through the results.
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
    // The -1 stands for no role. It selects the branch that gives the row an item id, here one
    // that the model does not have.
    QTest::newRow("item no longer stored") << -1 << QStringLiteral("gone") << QStringList {};
}

void TstSpotlightWindow::returnLaunchesOnlyResultRows()
{
    QFETCH(int, flagRole);
    QFETCH(QString, itemId);
    QFETCH(QStringList, effects);

    // Nothing hands this object to the window. Being alive is what redirects launches into its
    // log, so it must exist before the key press.
    FakeLaunchEffects launches;
    QVERIFY(showWindow());
    endShowGuard();
    // The text is there so that a cleared field can later prove a launch. The rows it finds are
    // removed to make room for one built by hand.
    field()->setText(QStringLiteral("hel"));
    list()->clear();
    QListWidgetItem *row = addRow(QStringLiteral("Greeting"), flagRole > 0 ? flagRole : 0);
    // Header and hint rows get the same launchable target as the plain row, so their flag alone
    // has to stop the launch.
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
    // The opacity stays at zero after the fade, so the next show has to set it back to 1;
    // everyShowStartsEmptyAndCentred checks that.
    QCOMPARE(m_window->windowOpacity(), 0.0);
}

void TstSpotlightWindow::everyShowStartsEmptyAndCentred()
{
    QSignalSpy visible(m_window, &SpotlightWindow::becameVisible);
    QVERIFY(showWindow());
    QCOMPARE(m_hotkeys->registrations.keys(), QList<int> {2});
    const QPoint centred = m_window->pos();
    QCOMPARE(QApplication::focusWidget(), field());

    // Moves the window and types, so that the second show has something to undo in position, size
    // and text.
    m_window->move(centred + QPoint(40, 90));
    field()->setText(QStringLiteral("abc"));
    m_window->hideForOtherWindow();
    QTRY_VERIFY(!m_window->isVisible());

    QVERIFY(showWindow());
    // One signal for each of the two shows, as the spy was made before the first.
    QCOMPARE(visible.count(), 2);
    QCOMPARE(m_window->pos(), centred);
    QCOMPARE(m_window->size(), QSize(584, 144));
    QCOMPARE(m_window->windowOpacity(), 1.0);
    QVERIFY(field()->text().isEmpty());
    QCOMPARE(list()->count(), 0);
}

void TstSpotlightWindow::filterMenuOpensUnderItsChipOnTheFirstShow()
{
    // Already where it will be shown, so the native window is made there.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centred(area.x() + (area.width() - 584) / 2, area.y() + area.height() / 4);
    QCOMPARE(m_window->pos(), centred);

    QVERIFY(showWindow());
    QCOMPARE(m_window->pos(), centred);
    // The native window has to agree with the widget. The menu's place is worked out in global
    // coordinates, and a difference between the two would shift it away from the chip.
    QCOMPARE(m_window->windowHandle()->position(), centred);
    auto *chip = m_window->findChild<GlyphButton *>(QStringLiteral("spotlightFilterButton"));
    QVERIFY(chip);
    // The lower left corner of the chip plus a gap of 4 px, turned into global coordinates by
    // adding the window's position.
    const QPoint underChip = centred + chip->mapTo(m_window, QPoint(0, chip->height() + 4));
    QPoint opened;
    runMenu([&](QMenu *menu) { opened = menu->pos(); });
    QCOMPARE(opened, underChip);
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
    // The text has three characters, so the row with 2 puts the caret after the first one, where a
    // hint must not be drawn.
    edit.setCursorPosition(edit.text().size() - caretFromEnd);
    const QImage image = edit.grab().toImage();
    // Faded red: much more red than green, right of the typed text.
    int reddish = 0;
    int firstX = image.width();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = at(image, x, y);
            // Black text on a white ground has equal red and green, so a difference above 60
            // singles out the hint. More than 20 such pixels are needed below, so a few coloured
            // ones at glyph edges do not count as a hint.
            if (c.red() - c.green() > 60) {
                ++reddish;
                firstX = qMin(firstX, x);
            }
        }
    }
    QCOMPARE(reddish > 20, drawn);
    if (drawn) {
        // The width of the typed text with its trailing space. The hint must begin to the right of
        // it and never cover what was typed.
        const int textEnd = edit.fontMetrics().horizontalAdvance(edit.text());
        QVERIFY2(firstX > textEnd, qPrintable(QString::number(firstX)));
    }

    // A hint wider than the room left ends in an ellipsis instead of overflowing.
    edit.setGhostText(hint.repeated(20));
    edit.setCursorPosition(edit.text().size() - caretFromEnd);
    const QImage wide = edit.grab().toImage();
    for (int y = 0; y < wide.height(); ++y)
        QVERIFY(at(wide, wide.width() - 1, y).red() - at(wide, wide.width() - 1, y).green() <= 60);
    // Its last glyph is the ellipsis: low dots, not a clipped letter of full height.
    const auto ghostIn = [&wide](const QRect &area) {
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (at(wide, x, y).red() - at(wide, x, y).green() > 60)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    const QRect ghost = ghostIn(wide.rect());
    QCOMPARE(!ghost.isEmpty(), drawn);
    if (drawn) {
        // Looks at the last 8 px of the hint. Dots are less than a third of the full height and
        // sit at the bottom, give or take 2 px; a letter cut off there would be taller.
        const QRect tail = ghostIn(QRect(ghost.right() - 7, 0, 8, wide.height()));
        QVERIFY2(tail.height() * 3 < ghost.height(), qPrintable(QString::number(tail.height())));
        QVERIFY(tail.bottom() >= ghost.bottom() - 2);
    }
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
    // The fixed content plus both margins gives exactly the wanted size. The dialog is never sized
    // here, so alignDialogToSearchBar has to settle its size from the layout before placing it.
    content->setFixedSize(size - QSize(2 * inset, 2 * inset));
    layout->addWidget(content);
    m_window->alignDialogToSearchBar(&dialog);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.x(), m_window->geometry().center().x() - size.width() / 2);
    if (clampedToBottom) {
        // Checks the test data first: without the correction the visible part really would pass
        // the lower edge.
        QVERIFY(m_window->y() + 32 + size.height() - 2 * inset > area.bottom() + 1);
        // The visible part ends at the edge of the usable area, while the dialog's own margin may
        // hang over it.
        QCOMPARE(dialog.y() + size.height() - inset, area.bottom() + 1);
    } else {
        QCOMPARE(dialog.y() + inset, m_window->y() + 32);
    }
}

void TstSpotlightWindow::groupsFollowTheTextAndTheScopes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("scopes");
    QTest::addColumn<bool>("filesReady");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("fileLimit"); // -1: the file index is not asked

    QTest::newRow("calculation") << "3*4" << QStringList() << true
                                 << QStringList {"# Calculator", "3*4 = 12", "# Web Search",
                                        "3*4 — Google Search"}
                                 << 5;
    QTest::newRow("a bare number is no calculation")
        << "12" << QStringList() << true << QStringList {"# Web Search", "12 — Google Search"} << 5;
    // The prefix adds a group for its engine but does not replace the normal search, so the
    // complete text also appears as a web search row.
    QTest::newRow("engine prefix")
        << "y cats" << QStringList() << true
        << QStringList {"# Search on YouTube: cats", "cats — YouTube", "~ Type what to search…",
               "# Web Search", "y cats — Google Search"}
        << 5;
    QTest::newRow("engine prefix without a query")
        << "y " << QStringList() << true
        << QStringList {"# Search on YouTube", "~ Type what to search…", "# Web Search",
               "y — Google Search"}
        << 5;
    // With no usage counted, the groups keep their fixed order. The folder Cats is missing
    // although it matches, because folders are shown only when their scope is chosen.
    QTest::newRow("every source, groups in search order")
        << "cat" << QStringList() << true
        << QStringList {"# Web Bookmark", "Catalog site", "Cat pictures", "# Snippet",
               "Cat greeting", "# Bulk Action", "Cat tools", "# Application", "Cats app",
               "# Installed Apps", "Catalog Viewer", "# Files on this PC", "cats.txt",
               "# Web Search", "cat — Google Search"}
        << 5;
    QTest::newRow("application name") << "catalog viewer" << QStringList() << true
                                      << QStringList {"# Installed Apps", "Catalog Viewer",
                                             "# Web Search", "catalog viewer — Google Search"}
                                      << 5;
    QTest::newRow("file name") << "cats.t" << QStringList() << true
                               << QStringList {"# Files on this PC", "cats.txt", "# Web Search",
                                      "cats.t — Google Search"}
                               << 5;
    // A single scope needs no header for its kind. Choosing any scope also drops the web search
    // row, and the index is not asked unless files or folders are among the scopes.
    QTest::newRow("one scope has no kind header")
        << "cat" << QStringList {"Snippet"} << true << QStringList {"Cat greeting"} << -1;
    QTest::newRow("two scopes have kind headers")
        << "cat" << QStringList {"Snippet", "Bulk"} << true
        << QStringList {"# Snippet", "Cat greeting", "# Bulk Action", "Cat tools"} << -1;
    QTest::newRow("application scope adds installed apps")
        << "cat" << QStringList {"Application"} << true
        << QStringList {"Cats app", "# Installed Apps", "Catalog Viewer"} << -1;
    // The folder group gets up to 12 entries when it is the only scope, but 5 when it shares the
    // list with files.
    QTest::newRow("folders only when chosen, up to twelve alone")
        << "cats" << QStringList {"Folder"} << true << QStringList {"# Folders on this PC", "Cats"}
        << 12;
    QTest::newRow("files and folders, five each")
        << "cats" << QStringList {"File", "Folder"} << true
        << QStringList {"# Files on this PC", "cats.txt", "# Folders on this PC", "Cats"} << 5;
    QTest::newRow("index not ready, file scope")
        << "cats" << QStringList {"File"} << false
        << QStringList {"# Files on this PC", "~ Preparing file index..."} << -1;
    QTest::newRow("index not ready, folder scope")
        << "cats" << QStringList {"Folder"} << false
        << QStringList {"# Folders on this PC", "~ Preparing file index..."} << -1;
    // With no scope chosen, an index that is not ready is left out without a hint. The hint
    // appears only if files or folders were asked for.
    QTest::newRow("index not ready, all scopes")
        << "cats" << QStringList() << false
        << QStringList {"# Application", "Cats app", "# Web Search", "cats — Google Search"} << -1;
    // An empty field stops before the index is asked, whereas white space still reaches it with a
    // limit of 5 and merely finds nothing.
    QTest::newRow("empty field") << "" << QStringList() << true << QStringList() << -1;
    QTest::newRow("white space only") << "   " << QStringList() << true << QStringList() << 5;
}

void TstSpotlightWindow::groupsFollowTheTextAndTheScopes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, scopes);
    QFETCH(bool, filesReady);
    QFETCH(QStringList, rows);
    QFETCH(int, fileLimit);

    useFiles(filesReady);
    // Text and scopes are passed in directly, so neither the field nor the window's own scopes
    // take part and the window need not be shown.
    m_window->rebuildResults(text, scopes);
    QCOMPARE(rowsOf(), rows);
    QCOMPARE(m_fileLimit, fileLimit);
    // The first row that can be launched is current; headers and hints never are.
    const qsizetype first = rows.indexOf(QRegularExpression(QStringLiteral("^(?!# |~ ).*")));
    QCOMPARE(list()->currentRow(), int(first));
    QCOMPARE(m_window->height(), rows.isEmpty() ? 144 : 472);
    // The inline hint names the engine only while its query is still empty.
    QCOMPARE(field()->ghostText(), text == "y " ? QStringLiteral("Search on YouTube") : QString());
}

void TstSpotlightWindow::ranksLauncherItemsByUsage()
{
    UsageStats::record(QStringLiteral("u3"));
    UsageStats::record(QStringLiteral("b1"));
    UsageStats::record(QStringLiteral("b1"));
    m_window->rebuildResults(QStringLiteral("cat"), {"URL", "Bulk", "Snippet"});
    // Two launches of b1 bring its group to the front and one launch of u3 makes Web Bookmark
    // second. Within that group Cat pictures passes Catalog site, which otherwise comes first.
    QCOMPARE(rowsOf(),
        (QStringList {"# Bulk Action", "Cat tools", "# Web Bookmark", "Cat pictures",
            "Catalog site", "# Snippet", "Cat greeting"}));
    // A group reads as one card: its first and last rows carry the edges.
    QCOMPARE(list()->item(3)->data(D::RoleGroupFirst).toBool(), true);
    QCOMPARE(list()->item(3)->data(D::RoleGroupLast).toBool(), false);
    QCOMPARE(list()->item(4)->data(D::RoleGroupLast).toBool(), true);
    // Row 1 is alone in its group, so it carries both edges.
    QCOMPARE(list()->item(1)->data(D::RoleGroupFirst).toBool(), true);
    QCOMPARE(list()->item(1)->data(D::RoleGroupLast).toBool(), true);
}

void TstSpotlightWindow::launchesCountsAndHides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("effects");
    // The key depends on the kind of row: the item's id for launcher items, the desktop file name
    // in lower case for installed applications and the full path for files.
    QTest::addColumn<QString>("usageKey"); // empty: nothing counted

    QTest::addColumn<bool>("doubleClick"); // else a click and Return

    QTest::newRow("launcher item")
        << "greet"
        << "Cat greeting" << false << QStringList {"clip meow"} << "s1" << false;
    QTest::newRow("installed application, double click")
        << "catalog"
        << "Catalog Viewer" << false << QStringList {"desktop org.ulvana.Catalog.desktop"}
        << "org.ulvana.catalog.desktop" << true;
    QTest::newRow("file, double click")
        << "cats.t"
        << "cats.txt" << false << QStringList {"default file://HOME/cats.txt"} << "HOME/cats.txt"
        << true;
    QTest::newRow("web row is not counted")
        << "cat"
        << "cat — Google Search" << false
        << QStringList {"default https://www.google.com/search?q=cat"} << "" << false;
    QTest::newRow("calculation is not counted")
        << "2+2"
        << "2+2 = 4" << false << QStringList {"clip 4"} << "" << false;
    // The command "catsapp --start" is split into program and argument, which the log joins with a
    // bar. A refused start leaves text and window in place and counts nothing.
    QTest::newRow("failed program start keeps the window")
        << "cats app"
        << "Cats app" << true << QStringList {"start catsapp|--start"} << "" << false;
}

void TstSpotlightWindow::launchesCountsAndHides()
{
    QFETCH(QString, text);
    QFETCH(QString, row);
    QFETCH(bool, fails);
    QFETCH(QStringList, effects);
    QFETCH(QString, usageKey);
    QFETCH(bool, doubleClick);
    // The table writes HOME for the home folder, whose real path depends on the environment of the
    // run.
    effects.replaceInStrings(QStringLiteral("HOME"), QDir::homePath());
    usageKey.replace(QStringLiteral("HOME"), QDir::homePath());

    FakeLaunchEffects launches;
    // The fake must know the desktop entry to start it, and it refuses catsapp, which produces the
    // failing row of the table.
    launches.knownEntries << QStringLiteral("org.ulvana.Catalog.desktop");
    launches.refusedPrograms << QStringLiteral("catsapp");
    useFiles(true);
    QVERIFY(showWindow());
    endShowGuard();
    field()->setText(text);
    const QList<QListWidgetItem *> found = list()->findItems(row, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // A single click only makes the row current.
    QTest::mouseClick(
        list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(found.first()).center());
    QCOMPARE(list()->currentItem(), found.first());
    QVERIFY(launches.log.isEmpty());
    if (doubleClick) {
        // A press, a release, then the double click and its release, as a mouse sends them.
        const auto doubleClickOn = [this](QListWidgetItem *item) {
            const QPoint at = list()->visualItemRect(item).center();
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at);
        };
        // The group's header above the row launches nothing.
        const int row = list()->row(found.first());
        QVERIFY(list()->item(row - 1)->data(D::RoleIsHeader).toBool());
        doubleClickOn(list()->item(row - 1));
        QVERIFY(launches.log.isEmpty());
        doubleClickOn(found.first());
    } else {
        QTest::keyClick(field(), Qt::Key_Return);
    }

    // A failure logs the start attempt and then the box. Only the beginning of the box entry is
    // compared, not its wording.
    if (fails)
        QVERIFY(launches.log.size() == 2 && launches.log.last().startsWith("box "));
    else
        QCOMPARE(launches.log, effects);
    if (fails)
        QCOMPARE(launches.log.first(), effects.first());
    // Compares the complete list of keys, so a launch that counted something else as well would
    // fail too.
    QCOMPARE(
        UsageStats::stats().keys(), usageKey.isEmpty() ? QStringList() : QStringList {usageKey});
    QCOMPARE(field()->text().isEmpty(), !fails);
    if (fails) {
        QTest::qWait(100);
        QVERIFY(m_window->isVisible());
    } else {
        QTRY_VERIFY(!m_window->isVisible());
    }
}

void TstSpotlightWindow::countsALaunchWhoseRowWentAwayDuringAFailureBox()
{
    BoxRunningEffects launches;
    // The bulk item runs two lines, "true" and "false". Refusing the second one opens the failure
    // box after the first has started.
    launches.refusedPrograms << QStringLiteral("false");
    m_window->rebuildResults(QStringLiteral("cat tools"), {});
    QCOMPARE(list()->currentItem()->text(), QStringLiteral("Cat tools"));
    // New file-index content arrives while the failure box is open.
    launches.duringBox = [this] {
        // Rebuilding replaces the rows, so the item given to launchItem is gone when the box
        // returns. Whatever is needed after the box, such as the id to count, must have been
        // copied before it opens.
        m_window->rebuildResults(QStringLiteral("dog"), {});
        QCOMPARE(list()->currentItem()->text(), QStringLiteral("Dog page"));
    };
    m_window->launchItem(list()->currentItem());
    QCOMPARE(launches.log.mid(0, 2), (QStringList {"start true", "start false"}));
    QVERIFY(launches.log.value(2).startsWith(QStringLiteral("box Error: ")));
    // One of the two lines did start, so the item counts as used, unlike the single refused
    // program in launchesCountsAndHides. The id is that of the launched item, not of the Dog page
    // row that is current by now.
    QCOMPARE(UsageStats::stats().keys(), QStringList {"b1"});
    QVERIFY(field()->text().isEmpty());
}

void TstSpotlightWindow::fileIndexRebuildKeepsTheChosenRow_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("stillFound");
    QTest::addColumn<QString>("current");
    QTest::newRow("row still there") << "cats.txt" << true << "cats.txt";
    QTest::newRow("launcher item still there") << "Cat tools" << true << "Cat tools";
    // When the chosen row has disappeared, the first result becomes current, as after a new
    // search.
    QTest::newRow("row gone") << "cats.txt" << false << "Catalog site";
}

void TstSpotlightWindow::fileIndexRebuildKeepsTheChosenRow()
{
    QFETCH(QString, chosen);
    QFETCH(bool, stillFound);
    QFETCH(QString, current);

    useFiles(true);
    QVERIFY(showWindow());
    field()->setText(QStringLiteral("cat"));
    QListWidgetItem *row = list()->findItems(chosen, Qt::MatchExactly).value(0);
    QVERIFY(row);
    list()->setCurrentItem(row);
    // Scrolls down first, because at offset 0 a kept position could not be told from a reset one.
    list()->scrollToItem(row, QAbstractItemView::PositionAtTop);
    const int scroll = list()->verticalScrollBar()->value();
    QVERIFY(scroll > 0);

    // The scan found another file before it, or lost this one.
    m_files.prepend({QDir::homePath() + "/cat-new.txt", "cat-new.txt", false});
    // After the prepend, cats.txt is at index 1.
    if (!stillFound)
        m_files.removeAt(1);
    m_window->refreshResultsKeepingSelection();
    QCOMPARE(list()->currentItem()->text(), current);
    if (stillFound)
        QCOMPARE(list()->verticalScrollBar()->value(), scroll);
}

void TstSpotlightWindow::defaultScopesComeFromTheSettings_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("scopes");
    QTest::addColumn<QStringList>("chips");
    // Stored as Bulk, File but read as File, Bulk: the defaults come out in the fixed order of the
    // scopes, whatever order was saved.
    QTest::newRow("table order") << QVariant(QStringList {"Bulk", "File"})
                                 << QStringList {"File", "Bulk"}
                                 << QStringList {"File", "Bulk Action"};
    QTest::newRow("unknown, empty and repeated keys drop out")
        << QVariant(QStringList {"Nope", "", "Folder", "Folder"}) << QStringList {"Folder"}
        << QStringList {"Folders"};
    // A plain string instead of a list, which is also what an INI file gives back for a list with
    // a single entry.
    QTest::newRow("one key") << QVariant(QStringLiteral("Snippet")) << QStringList {"Snippet"}
                             << QStringList {"Snippet"};
    QTest::newRow("missing") << QVariant() << QStringList() << QStringList();
}

void TstSpotlightWindow::defaultScopesComeFromTheSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, scopes);
    QFETCH(QStringList, chips);

    // An invalid value means that nothing is written. As init has removed the key, that row covers
    // a setting that is absent.
    if (stored.isValid())
        QSettings(Theme::settingsFilePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Spotlight/DefaultScope"), stored);
    QCOMPARE(SpotlightWindow::defaultScopeKeys(), scopes);
    QVERIFY(showWindow());
    QCOMPARE(m_window->scopeKeys(), scopes);
    QCOMPARE(chipLabels(), chips);
    // One row of 28 px chips adds its height and a gap of 18 px to the strip.
    QCOMPARE(m_window->height(), chips.isEmpty() ? 144 : 144 + 28 + 18);
}

void TstSpotlightWindow::chipsAndBackspaceRemoveScopes()
{
    QVERIFY(showWindow());
    const int top = m_window->y();
    m_window->setScopeKeys({"Snippet"});
    m_window->setScopeKeys({"Snippet", "Application"});
    // The chips keep the fixed order of the scopes, Application first. The result groups below
    // follow the order of choice instead, so Snippet comes first there.
    QCOMPARE(chipLabels(), (QStringList {"Application", "Snippet"}));
    QCOMPARE(m_window->height(), 190);

    field()->setText(QStringLiteral("cat"));
    QCOMPARE(rowsOf(),
        (QStringList {"# Snippet", "Cat greeting", "# Application", "Cats app", "# Installed Apps",
            "Catalog Viewer"}));
    // Backspace removes scopes only from an empty field, the last chosen first.
    QTest::keyClick(field(), Qt::Key_Backspace);
    QCOMPARE(field()->text(), QStringLiteral("ca"));
    field()->clear();
    QTest::keyClick(field(), Qt::Key_Backspace);
    // Application was chosen last and is removed first, although its chip stands at the front.
    QCOMPARE(m_window->scopeKeys(), QStringList {"Snippet"});
    QCOMPARE(chipLabels(), QStringList {"Snippet"});

    // A chip click removes its scope; the strip shrinks back.
    field()->setText(QStringLiteral("cat"));
    auto *row = m_window->findChild<QWidget *>(QStringLiteral("spotlightChipRow"));
    auto *chip = qobject_cast<QPushButton *>(row->layout()->itemAt(0)->widget());
    QVERIFY(chip);
    QCOMPARE(chip->toolTip(), QStringLiteral("Remove this filter"));
    chip->click();
    QVERIFY(m_window->scopeKeys().isEmpty());
    QVERIFY(chipLabels().isEmpty());
    // With the last scope gone all sources are searched again for the text still in the field,
    // starting with the bookmarks.
    QCOMPARE(rowsOf().first(), QStringLiteral("# Web Bookmark"));
    QCOMPARE(m_window->height(), 472);
    QCOMPARE(m_window->y(), top);
    field()->clear();
    // With neither text nor scopes left, Backspace has nothing to remove and must change nothing.
    QTest::keyClick(field(), Qt::Key_Backspace);
    QVERIFY(field()->text().isEmpty());
    QCOMPARE(m_window->height(), 144);
}

void TstSpotlightWindow::folderChipsNameTheFolderAndRemoveIt()
{
    const QString longName = QString(80, QLatin1Char('w'));
    // Three cases for the label: an ordinary folder shows its last part, "/" has no last part and
    // shows the whole path, and eighty wide letters need shortening.
    FolderFilter::setFolders({"/home/u/Music", "/", "/home/u/" + longName});
    m_window->setScopeKeys({"File"});
    QCOMPARE(chipLabels(), (QStringList {"File", "Music", "/", longName}));
    auto *row = m_window->findChild<QWidget *>(QStringLiteral("spotlightChipRow"));
    auto *music = qobject_cast<QPushButton *>(row->layout()->itemAt(1)->widget());
    // The tool tip carries the full path, since two folders in different places may share the
    // short name on their chips.
    QCOMPARE(music->toolTip(), QStringLiteral("/home/u/Music\nRemove this filter"));
    QCOMPARE(music->text(), QStringLiteral("Music"));
    auto *wide = qobject_cast<QPushButton *>(row->layout()->itemAt(3)->widget());
    // The button ends in an ellipsis and its text stays within 420 px, while the accessible name
    // compared above is still complete.
    QVERIFY(wide->text().endsWith(QChar(0x2026)));
    QVERIFY(wide->fontMetrics().horizontalAdvance(wide->text()) <= 420);
    // The chip with its glyphs still fits the strip, which keeps its width.
    QVERIFY(wide->width() <= SpotlightWindow::ChipRowWidth - 2 * SpotlightWindow::PILL_INSET);

    music->click();
    QCOMPARE(FolderFilter::folders(), (QStringList {"/", "/home/u/" + longName}));
    QCOMPARE(chipLabels(), (QStringList {"File", "/", longName}));
    // Removing a folder that is not in the list leaves the list as it is.
    m_window->removeFolder(QStringLiteral("/not/listed"));
    QCOMPARE(FolderFilter::folders().size(), 2);
    QVERIFY(showWindow());
    QCOMPARE(m_window->width(), 584);
}

void TstSpotlightWindow::chipsScrollInsteadOfGrowingTheWindow_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("longNames"); // each fills a line of its own
    QTest::addColumn<int>("height"); // without results; with them 328 more
    QTest::addColumn<int>("shown"); // chips
    // Lines of 28 px chips 8 px apart, and 18 px between the box and them.
    QTest::newRow("one line") << 1 << 0 << 144 + 28 + 18 << 1;
    // 84 for the chips, 16 for the two gaps and 18 above make 118, so the window is 262 high.
    QTest::newRow("three lines fit") << 3 << 3 << 144 + 3 * 28 + 2 * 8 + 18 << 3;
    // Three lines and half of the fourth show that the rest scrolls.
    QTest::newRow("a fourth line scrolls") << 4 << 4 << 144 + 122 + 18 << 4;
    QTest::newRow("at the bound") << 1000 << 0 << 144 + 122 + 18 << 1000;
    QTest::newRow("over the bound") << 1001 << 0 << 144 + 122 + 18 << 1000;
}

void TstSpotlightWindow::chipsScrollInsteadOfGrowingTheWindow()
{
    QFETCH(int, folders);
    QFETCH(int, longNames);
    QFETCH(int, height);
    QFETCH(int, shown);

    QJsonArray list;
    for (int i = 0; i < folders; ++i) {
        // A name of eighty letters makes a chip so wide that it takes a line alone, which fixes
        // the number of lines. The index added to the name keeps the folders distinct.
        const QString name = i < longNames ? QString(80, QLatin1Char('w')) : QStringLiteral("f");
        list.append(QStringLiteral("/home/u/%1%2").arg(name).arg(i));
    }
    // Written straight to disk because the bound is applied on reading. Naming the data folder
    // again afterwards makes the list be read from this file.
    QFile file(m_state->filePath(QStringLiteral("folderfilter.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    file.close();
    FolderFilter::setDataFolder(m_state->path());
    if (folders > 1000)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(" 1 sisanya diabaikan\\.$"));

    QVERIFY(showWindow());
    const QList<QPushButton *> all = chips();
    QCOMPARE(all.size(), shown);
    QCOMPARE(m_window->size(), QSize(584, height));
    const int top = m_window->y();
    field()->setText(QStringLiteral("cat"));
    // The chips already settled the height, so results add the same 328 px as without chips and
    // the top does not move.
    QCOMPARE(m_window->size(), QSize(584, height + 328));
    QCOMPARE(m_window->y(), top);

    // Every chip can be scrolled to and lies whole inside the scrolled row.
    auto *area = m_window->findChild<QScrollArea *>(QStringLiteral("spotlightChipScroll"));
    QVERIFY(area);
    QWidget *row = area->widget();
    QVERIFY(row->rect().contains(all.last()->geometry()));
    // Margins of 0 scroll just far enough to show the chip, so the following check fails if even
    // its edge is cut off.
    area->ensureWidgetVisible(all.last(), 0, 0);
    const QRect seen(all.last()->mapTo(area->viewport(), QPoint()), all.last()->size());
    QVERIFY(area->viewport()->rect().contains(seen));
}

void TstSpotlightWindow::chipsAreKeptUntilTheirLookChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("shown again") << "" << false;
    QTest::newRow("a folder removed") << "remove" << false;
    QTest::newRow("folders changed elsewhere") << "folders" << true;
    QTest::newRow("dark colours") << "dark" << true;
    QTest::newRow("another language") << "language" << true;
}

void TstSpotlightWindow::chipsAreKeptUntilTheirLookChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, rebuilt);

    const Lang language = Tr::currentLang;
    // Theme and language are global, and a failing check returns early, so the guard restores both
    // on every way out.
    const auto restore = qScopeGuard([language] {
        Theme::forceTheme = 1;
        Tr::setLanguage(language);
    });
    FolderFilter::setFolders({"/home/u/Music", "/home/u/Docs", "/home/u/Work"});
    QVERIFY(showWindow());
    // Kept for their addresses: the test tells a kept chip from a rebuilt one by comparing
    // pointers.
    const QList<QPushButton *> before = chips();
    QCOMPARE(before.size(), 3);

    QStringList labels {"Music", "Docs", "Work"};
    QList<QPushButton *> kept = before;
    if (change == "remove") {
        // The click may destroy this button, so the pointer left in before is only compared from
        // here on. The two other chips have to survive the removal.
        before.at(1)->click();
        labels.removeAt(1);
        kept.removeAt(1);
    } else if (change == "folders") {
        // The number stays at three and only the middle name differs, yet all three chips are
        // expected to be new.
        FolderFilter::setFolders({"/home/u/Music", "/home/u/Other", "/home/u/Work"});
        labels[1] = "Other";
    } else if (change == "dark") {
        Theme::forceTheme = 2;
    } else if (change == "language") {
        Tr::setLanguage(Lang::Es);
    }
    // Hiding and showing again is what makes the window look at folders, colours and language that
    // were changed behind its back.
    m_window->hide();
    QVERIFY(showWindow());

    const QList<QPushButton *> after = chips();
    QCOMPARE(chipLabels(), labels);
    if (rebuilt) {
        for (QPushButton *chip : after)
            QVERIFY(!before.contains(chip));
    } else {
        QCOMPARE(after, kept);
    }
    // What the chips show follows what changed.
    const QString colour = QColor(Theme::colors().primaryContainer).name();
    QVERIFY2(after.first()->styleSheet().contains(colour), qPrintable(colour));
    QCOMPARE(
        after.last()->toolTip(), "/home/u/Work\n" + Tr::t(QStringLiteral("spotlight.chip_remove")));
}

// Opens the filter menu with F4 and runs drive on it. The menu runs its own event loop inside the
// key press, so the driver is queued beforehand and keyClick returns only after the menu is gone.
// That is also why the lambda may capture locals by reference. The flag driven catches a menu that
// never opened or a driver that never ran.
void TstSpotlightWindow::runMenu(const std::function<void(QMenu *)> &drive)
{
    bool driven = false;
    QTimer::singleShot(0, m_window, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        drive(menu);
        driven = true;
        // Whatever the driver left open ends here.
        if (menu->isVisible())
            menu->close();
    });
    QTest::keyClick(field(), Qt::Key_F4);
    QVERIFY(driven);
}

void TstSpotlightWindow::filterMenuAppliesTogglesOnlyWhenConfirmed_data()
{
    QTest::addColumn<QList<int>>(
        "toggles"); // menu rows: Application, URL, File, Folder, Snippet, Bulk
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("scopes");
    // The test starts with Snippet chosen, so a newly toggled scope is added after it.
    QTest::newRow("confirmed") << QList<int> {0} << "confirm"
                               << QStringList {"Snippet", "Application"};
    QTest::newRow("escape drops the toggles")
        << QList<int> {0, 5} << "escape" << QStringList {"Snippet"};
    QTest::newRow("toggled twice") << QList<int> {0, 0} << "confirm" << QStringList {"Snippet"};
    // Row 4 is Snippet, which is switched off, and row 5 is Bulk, which is switched on.
    QTest::newRow("removed and added") << QList<int> {4, 5} << "confirm" << QStringList {"Bulk"};
    QTest::newRow("folder row drops the toggles")
        << QList<int> {0} << "folders" << QStringList {"Snippet"};
}

void TstSpotlightWindow::filterMenuAppliesTogglesOnlyWhenConfirmed()
{
    QFETCH(QList<int>, toggles);
    QFETCH(QString, end);
    QFETCH(QStringList, scopes);

    QVERIFY(showWindow());
    m_window->setScopeKeys({"Snippet"});
    // The folder row opens the folder picker once the menu is gone: leave it.
    QTimer pickerCloser;
    bool pickerShown = false;
    connect(&pickerCloser, &QTimer::timeout, this, [&] {
        if (auto *picker = qobject_cast<FolderPickerDialog *>(QApplication::activeModalWidget())) {
            pickerShown = true;
            picker->reject();
        }
    });
    // The picker is modal and opens inside the F4 press, so code after runMenu cannot close it.
    // The timer looks for it every 20 ms and rejects it; otherwise the key press would not return.
    pickerCloser.start(20);
    runMenu([&](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 8); // six scopes, a separator, the folder row
        for (int row : toggles) {
            QTest::mouseClick(
                menu, Qt::LeftButton, {}, menu->actionGeometry(actions.at(row)).center());
            // A click on a scope row must not close the menu as it would in an ordinary one, since
            // several scopes can be toggled before confirming.
            QVERIFY(menu->isVisible());
        }
        auto *dot = m_window->findChild<ConfirmDot *>(QStringLiteral("spotlightConfirmDot"));
        // The dot has to be there even when a second click has undone the first, as in the row
        // that toggles twice.
        QVERIFY(dot && dot->isVisible());
        // The open menu receives the mouse events, even those beside it. The dot is a window of
        // its own, so its centre is in global coordinates and is mapped into the menu before the
        // click is sent there.
        if (end == "confirm")
            QTest::mouseClick(
                menu, Qt::LeftButton, {}, menu->mapFromGlobal(dot->geometry().center()));
        else if (end == "escape")
            QTest::keyClick(menu, Qt::Key_Escape);
        else
            QTest::mouseClick(
                menu, Qt::LeftButton, {}, menu->actionGeometry(actions.at(7)).center());
        QTRY_VERIFY(!menu->isVisible());
    });
    QCOMPARE(m_window->scopeKeys(), scopes);
    QCOMPARE(pickerShown, end == "folders");
    // The dot belongs to one opening of the menu and must be gone when it ends, whichever way that
    // was.
    QVERIFY(!m_window->findChild<ConfirmDot *>());
    QTRY_COMPARE(QApplication::focusWidget(), field());
}

void TstSpotlightWindow::confirmDotSitsBesideTheToggledRow_data()
{
    QTest::addColumn<bool>("nearRightEdge");
    QTest::newRow("room on the right") << false;
    QTest::newRow("near the right edge") << true;
}

void TstSpotlightWindow::confirmDotSitsBesideTheToggledRow()
{
    QFETCH(bool, nearRightEdge);

    QVERIFY(showWindow());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // With its left edge 120 px from the screen's right edge, the window leaves no room for the
    // dot on the right of the menu.
    if (nearRightEdge)
        m_window->move(area.right() - 120, m_window->y());
    runMenu([&](QMenu *menu) {
        QAction *row = menu->actions().at(2);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(row).center());
        auto *dot = m_window->findChild<ConfirmDot *>(QStringLiteral("spotlightConfirmDot"));
        QVERIFY(dot && dot->isVisible());
        QCOMPARE(dot->size(), QSize(40, 40));
        const QRect rowRect = menu->actionGeometry(row);
        // The middle of the row less half the dot's 40 px, so both share one centre line.
        QCOMPARE(dot->y(), menu->mapToGlobal(rowRect.topLeft()).y() + rowRect.height() / 2 - 20);
        const int menuLeft = menu->mapToGlobal(QPoint(0, 0)).x();
        if (nearRightEdge)
            QCOMPARE(dot->x(), menuLeft - 48);
        else
            QCOMPARE(dot->x(), menuLeft + menu->width() + 8);
        // Filled in the accent with a check mark in its ink.
        const QImage image = dot->grab().toImage();
        // The point lies near the top of the circle and above the check mark, so it shows the
        // plain fill.
        QVERIFY(near(at(image, 20, 5), QColor(Theme::colors().primary)));
        // Escape drops the toggle made above, hence the empty scopes at the end.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QVERIFY(m_window->scopeKeys().isEmpty());
}

void TstSpotlightWindow::confirmDotIsReachedByKeys_data()
{
    // Keys after Down and Space toggled the first row (Application); the
    // folder row is the menu's last row, six Downs further.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("scopes");
    // From Application, five Downs reach Bulk and the sixth skips the separator to the folder row.
    const QList<int> toLast(6, Qt::Key_Down);
    QTest::newRow("down after the last row, return")
        << toLast + QList<int> {Qt::Key_Down, Qt::Key_Return}
        << QStringList {"Snippet", "Application"};
    QTest::newRow("tab after the last row, space")
        << toLast + QList<int> {Qt::Key_Tab, Qt::Key_Space}
        << QStringList {"Snippet", "Application"};
    QTest::newRow("keypad enter") << toLast + QList<int> {Qt::Key_Down, Qt::Key_Enter}
                                  << QStringList {"Snippet", "Application"};
    // Up from the dot to the folder row and on to Bulk, toggled; back down.
    const QList<int> upAndBack {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Space, Qt::Key_Down,
        Qt::Key_Down, Qt::Key_Return};
    QTest::newRow("up goes back to the rows, which keep their keys")
        << toLast + upAndBack << QStringList {"Snippet", "Application", "Bulk"};
    QTest::newRow("escape on the dot drops the toggles")
        << toLast + QList<int> {Qt::Key_Down, Qt::Key_Escape} << QStringList {"Snippet"};
}

void TstSpotlightWindow::confirmDotIsReachedByKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, scopes);

    QVERIFY(showWindow());
    m_window->setScopeKeys({"Snippet"});
    bool landed = false;
    runMenu([&](QMenu *menu) {
        // The first Down highlights the top row and Space toggles it, which brings up the dot and
        // leaves the menu open for the keys of the table.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Space);
        QVERIFY(menu->isVisible());
        auto *dot = m_window->findChild<ConfirmDot *>(QStringLiteral("spotlightConfirmDot"));
        QVERIFY(dot && dot->isVisible());
        for (int key : keys) {
            if (!menu->isVisible())
                break;
            QTest::keyClick(menu, Qt::Key(key));
            if (dot->isCurrent()) {
                landed = true;
                // Either a row or the dot is current, not both; otherwise Return could trigger the
                // folder row instead of confirming.
                QCOMPARE(menu->activeAction(), nullptr);
            }
        }
    });
    // Shows that the keys really reached the dot, so the right scopes cannot come about some other
    // way.
    QVERIFY(landed);
    QCOMPARE(m_window->scopeKeys(), scopes);
    QTRY_COMPARE(QApplication::focusWidget(), field());
}

void TstSpotlightWindow::settingsChoiceBecomesTheDefaultAndActiveScopes()
{
    QSignalSpy restyled(m_window, &SpotlightWindow::appearanceChanged);
    // Options are the scopes after "All": 3 is Folder, 4 Snippet; 9 is none.
    m_window->applySettingsChoice({4, 3, 9}, false);
    // The active scopes keep the order of the choice, while the saved default is read back in the
    // fixed order. The 9 matches no scope and is dropped from both.
    QCOMPARE(m_window->scopeKeys(), (QStringList {"Snippet", "Folder"}));
    QCOMPARE(SpotlightWindow::defaultScopeKeys(), (QStringList {"Folder", "Snippet"}));
    QCOMPARE(restyled.count(), 0);
    QVERIFY(showWindow());
    // Showing the window loads the default again, which changes the order from Snippet, Folder to
    // Folder, Snippet.
    QCOMPARE(m_window->scopeKeys(), (QStringList {"Folder", "Snippet"}));
    QCOMPARE(chipLabels(), (QStringList {"Folders", "Snippet"}));

    m_window->applySettingsChoice({}, true);
    QVERIFY(m_window->scopeKeys().isEmpty());
    QVERIFY(SpotlightWindow::defaultScopeKeys().isEmpty());
    // Only the call with true announced a new appearance; the earlier one with false left the
    // count at 0.
    QCOMPARE(restyled.count(), 1);
}

void TstSpotlightWindow::languageChangeRelabelsTheShownResults()
{
    useFiles(true);
    QVERIFY(showWindow());
    QTest::keyClicks(field(), QStringLiteral("cat"));
    list()->setCurrentRow(rowsOf().indexOf(QStringLiteral("cats.txt")));
    QVERIFY(rowsOf().contains(QStringLiteral("# Files on this PC")));

    const Lang before = Tr::currentLang;
    Tr::setLanguage(Lang::Es);
    // Passing true reports a changed appearance, and the window then has to rebuild the rows on
    // show with their new labels.
    m_window->applySettingsChoice({}, true);
    const QStringList rows = rowsOf();
    // The language is put back before the checks, since a failing check returns at once and would
    // leave Spanish for the tests that follow.
    Tr::setLanguage(before);
    QVERIFY2(
        rows.contains(QStringLiteral("# Archivos de este equipo")), qPrintable(rows.join('|')));
    // The relabelled list is a new one, yet the row chosen before the change must be current
    // again.
    QCOMPARE(list()->currentItem()->text(), QStringLiteral("cats.txt"));
}

void TstSpotlightWindow::rowsWithoutAnIconShowTheirKindsGlyph_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("iconPath");
    QTest::newRow("application") << "Catalog Viewer"
                                 << IconHelper::glyphToken(IconHelper::ApplicationGlyph);
    QTest::newRow("folder") << "Cats" << IconHelper::glyphToken(SpotlightWindow::FolderGlyph);
    // For a file no token is set, so this row expects an empty path where the other two name a
    // glyph.
    QTest::newRow("file keeps the glyph of its type") << "cats.txt" << QString();
}

void TstSpotlightWindow::rowsWithoutAnIconShowTheirKindsGlyph()
{
    QFETCH(QString, row);
    QFETCH(QString, iconPath);
    useFiles(true);
    m_window->rebuildResults(QStringLiteral("cat"), {"Application", "File", "Folder"});
    const QList<QListWidgetItem *> found = list()->findItems(row, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // With an icon theme installed the row has a real icon and the glyph is not needed, so there
    // is nothing to compare. The skip ends only the current data row.
    if (!found.first()->icon().isNull())
        QSKIP("this machine has an icon theme");
    QCOMPARE(found.first()->data(D::RoleIconPath).toString(), iconPath);
}

// Widgets, grabs and focus need a full QApplication, unlike the folder filter tests, which do
// without one.
QTEST_MAIN(TstSpotlightWindow)
#include "tst_spotlightwindow.moc"
