/*
 * Drives a HomeView over a LauncherModel loaded from a real data file and checks what it lists,
 * shows and asks its window to do. makeView() writes the given data to data.json, loads the model
 * from it and returns a filled view. Tests then act through widgets, signals or handleEvent() and
 * handleKeyPress(), and read results from the grid, the stacked pages and signal spies.
 * storedBytes() compares the file before and after an action to prove that a pending reorder was
 * dropped. The model is a member and the view a local, so the view is destroyed before cleanup()
 * frees the model it points to.
 */
#include "views/homeview.h"

#include "core/storagemanager.h"
#include "fakelauncheffects.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "views/actionspanel.h"
#include "views/gridtiledelegate.h"
#include "views/itemeditorpanel.h"
#include "views/previewtooltip.h"
#include "views/reorderoverlay.h"
#include "widgets/glyphbutton.h"

#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

LauncherElement item(const QString &id, const QString &name, const QString &type = "URL",
    const QString &icon = QString())
{
    return LauncherElement {id, name, type, QStringLiteral("https://") + id, icon};
}

// Sections "Work" (current), "Fun & Games" and "Empty"; "mail" names match
// in the first two.
LauncherData fixture()
{
    LauncherData data;
    data.categories
        = {QStringLiteral("Work"), QStringLiteral("Fun & Games"), QStringLiteral("Empty")};
    data.defaultCategory = QStringLiteral("Work");
    data.categoryIcons = {{QStringLiteral("Work"), 0xE8F9}};
    // "Terminal" has an empty type on purpose: the grid is expected to report it as "URL". It is
    // also the one item with an icon of its own.
    data.sectionElements.insert(QStringLiteral("Work"),
        {item("w0", "Mail"), item("w1", "Terminal", QString(), IconHelper::glyphToken(0xE87C)),
            item("w2", "Calendar", "Application")});
    data.sectionElements.insert(
        QStringLiteral("Fun & Games"), {item("f0", "Chess"), item("f1", "Game mail")});
    data.sectionElements.insert(QStringLiteral("Empty"), {});
    return data;
}

// Starts reordering the items or the section pills and moves one, so the
// data file stays as it was only if the order is dropped.
bool reorderWithAMove(HomeView *view, bool sections)
{
    // Section reordering also works where the grid has no items to move, such as during a search
    // without matches or in an empty section.
    if (sections)
        view->enterSectionReorderMode();
    else
        view->enterReorderMode();
    ReorderOverlay *overlay = view->reorderOverlay();
    if (!overlay)
        return false;
    overlay->liftCursor();
    // Moves one slot back, or forward when the cursor is on slot 0, so the target exists as long
    // as there are at least two entries.
    overlay->moveLifted(overlay->cursorSlot() > 0 ? -1 : 1);
    // Callers wrap this in QVERIFY: without a changed order, an untouched data file would prove
    // nothing.
    return overlay->orderChanged();
}

// Reads the texts in row order, so comparing the list checks the number of rows and their order at
// once.
QStringList rowNames(QListWidget *grid)
{
    QStringList names;
    for (int i = 0; i < grid->count(); ++i)
        names << grid->item(i)->text();
    return names;
}

} // namespace

class TstHomeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fillsGridRolesOfTheCurrentSection();
    void listsMatchesOfEverySectionWhileSearching_data();
    void listsMatchesOfEverySectionWhileSearching();
    void offersWebButtonsForTheSearchText_data();
    void offersWebButtonsForTheSearchText();
    void launchesWebRowAndAsksToHide();
    void emptySectionOffersAddButton();
    void buildsPillsAndSwitchesSection();
    void tourFiltersSectionsAndItems();
    void lightsSelectedPillWhileGridHasFocus();
    void sizesGridCells_data();
    void sizesGridCells();
    void placesOverlayCardOverBackdrop_data();
    void placesOverlayCardOverBackdrop();
    void backdropClickClosesWhatTheCardShows();
    void dialogBackdropStaysBelowAnOpenCard();
    void refreshKeepsEditorPageWhileEditorIsOpen();
    void headerButtonsAskTheWindow_data();
    void headerButtonsAskTheWindow();
    void selectsItemById();
    void returnOnGridAsksForExecution();
    void handlesWatchedEvents();
    void showsHoverPreviewAfterDelay();

private:
    std::unique_ptr<HomeView> makeView(const LauncherData &data, QSize size = QSize(617, 616));
    QByteArray storedBytes() const;

    QTemporaryDir m_dir;
    std::unique_ptr<LauncherModel> m_model;
};

void TstHomeView::init()
{
    // These are globals that a test may change, as sizesGridCells() does with the column count, so
    // they are set again before each run. English is fixed because some button texts are compared
    // literally.
    Theme::forceTheme = 1;
    Theme::gridColumns = 3;
    Tr::currentLang = Lang::En;
}

void TstHomeView::cleanup()
{
    m_model.reset();
}

// The view keeps a plain pointer to m_model, which a second call replaces. Call this once per
// test, or the first view is left with a freed model.
std::unique_ptr<HomeView> TstHomeView::makeView(const LauncherData &data, QSize size)
{
    const QString path = m_dir.filePath(QStringLiteral("data.json"));
    // The file must be written before the model is built on its path. Each call overwrites the
    // data of the test before.
    StorageManager::saveData(path, data);
    m_model = std::make_unique<LauncherModel>(path);
    // first() must not be called on an empty list, so data without sections keeps the model's own
    // choice.
    if (!data.categories.isEmpty())
        m_model->setCurrentCategory(data.categories.first());
    auto view = std::make_unique<HomeView>(m_model.get(), nullptr);
    view->resize(size);
    view->refreshCategories(-1, false);
    return view;
}

// Raw bytes, so a write that changes as little as the order of two entries shows up.
QByteArray TstHomeView::storedBytes() const
{
    QFile file(m_dir.filePath(QStringLiteral("data.json")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TstHomeView::fillsGridRolesOfTheCurrentSection()
{
    auto view = makeView(fixture());
    view->refreshUI(2, false);
    QListWidget *grid = view->listWidget();
    QCOMPARE(rowNames(grid), QStringList({"Mail", "Terminal", "Calendar"}));
    QCOMPARE(grid->currentRow(), 2);

    const QListWidgetItem *row = grid->item(1);
    // The grid row carries its item along in user roles: the plain role holds the index within the
    // section, +2 the id, +5 the type, +7 the icon and +8 the section.
    QCOMPARE(row->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(row->data(Qt::UserRole + 2).toString(), QStringLiteral("w1"));
    QCOMPARE(row->data(Qt::UserRole + 5).toString(), QStringLiteral("URL"));
    // Compared as a QVariant, since toInt() would also give 0 for a role that was never set.
    QCOMPARE(row->data(Qt::UserRole + 6), QVariant(0));
    QCOMPARE(row->data(Qt::UserRole + 7).toString(), IconHelper::glyphToken(0xE87C));
    QCOMPARE(row->data(Qt::UserRole + 8).toString(), QStringLiteral("Work"));
    // Roles that must stay unset, so that code testing isValid() on them sees nothing.
    for (int unset : {1, 3, 4})
        QVERIFY(!row->data(Qt::UserRole + unset).isValid());
    QCOMPARE(grid->item(2)->data(Qt::UserRole + 5).toString(), QStringLiteral("Application"));
    QCOMPARE(view->listStack()->currentIndex(), int(HomeView::PageList));

    // An index that is not listed falls back to the first row.
    view->refreshUI(7, false);
    QCOMPARE(grid->currentRow(), 0);
}

void TstHomeView::listsMatchesOfEverySectionWhileSearching_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QStringList>("sections");

    // Matching ignores case and covers all sections. The index counts within the item's own
    // section: "Game mail" is the second item of "Fun & Games", so it gets 1, which is its grid
    // row here only by coincidence.
    QTest::newRow("two-sections") << "MAIL" << QStringList {"Mail", "Game mail"}
                                  << QList<int> {0, 1} << QStringList {"Work", "Fun & Games"};
    QTest::newRow("padded") << "  chess " << QStringList {"Chess"} << QList<int> {0}
                            << QStringList {"Fun & Games"};
    // Blanks are trimmed for matching, yet blanks alone still count as a search and give an empty
    // result, not the whole section.
    QTest::newRow("blanks-only") << "   " << QStringList() << QList<int>() << QStringList();
    QTest::newRow("nothing") << "zebra" << QStringList() << QList<int>() << QStringList();
}

void TstHomeView::listsMatchesOfEverySectionWhileSearching()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, indices);
    QFETCH(QStringList, sections);

    auto view = makeView(fixture());
    view->searchInput()->setText(query);
    QListWidget *grid = view->listWidget();
    // Comes first because a surplus row would make at(i) below run past the expected lists.
    QCOMPARE(rowNames(grid), names);
    for (int i = 0; i < grid->count(); ++i) {
        QCOMPARE(grid->item(i)->data(Qt::UserRole).toInt(), indices.at(i));
        QCOMPARE(grid->item(i)->data(Qt::UserRole + 8).toString(), sections.at(i));
    }
    // The search leaves the current section and its pill alone.
    QCOMPARE(m_model->currentCategory(), QStringLiteral("Work"));
    QCOMPARE(view->selectedCatBtn()->accessibleName(), QStringLiteral("Work"));
    if (names.isEmpty()) {
        QCOMPARE(view->listStack()->currentIndex(), int(HomeView::PageEmptyList));
        QCOMPARE(view->emptyListText()->text(), Tr::t(QStringLiteral("home.no_results")));
        // The view is never shown in this test, so isVisible() would be false in any case.
        // isHidden() tells whether the button itself was hidden.
        QVERIFY(view->emptyAddBtn()->isHidden());
    }

    view->searchInput()->clear();
    QCOMPARE(rowNames(grid), QStringList({"Mail", "Terminal", "Calendar"}));
}

void TstHomeView::offersWebButtonsForTheSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // The prefix "y" sends the rest of the text to YouTube; the second button still offers the
    // whole text, prefix included, as a plain search.
    QTest::newRow("engine-prefix") << "y cats"
                                   << "cats — YouTube"
                                   << "y cats — Google Search";
    // A trailing blank turns the first button from a search for the address into opening it.
    // Compare the next row, where the same text has no blank.
    QTest::newRow("trailing-blank-link") << "example.com "
                                         << "Open example.com" << QString();
    QTest::newRow("link-without-blank") << "example.com"
                                        << "example.com — Google Search" << QString();
    QTest::newRow("plain-words") << "hello"
                                 << "hello — Google Search" << QString();
    // A single ampersand in a button's text marks a shortcut letter, so it is doubled to appear as
    // typed.
    QTest::newRow("ampersand-as-typed") << "R&D"
                                        << "R&&D — Google Search" << QString();
    QTest::newRow("blank") << "   " << QString() << QString();
}

void TstHomeView::offersWebButtonsForTheSearchText()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, second);

    auto view = makeView(fixture());
    // isVisible() needs the ancestors to be shown too, so the view has to be on screen before the
    // buttons are checked.
    view->show();
    view->searchInput()->setText(text);
    QCOMPARE(view->listStack()->currentIndex(), int(HomeView::PageEmptyList));
    QCOMPARE(view->emptyWebBtn()->isVisible(), !first.isEmpty());
    QCOMPARE(view->emptyWebAltBtn()->isVisible(), !second.isEmpty());
    if (!first.isEmpty())
        QCOMPARE(view->emptyWebBtn()->text(), first);
    if (!second.isEmpty())
        QCOMPARE(view->emptyWebAltBtn()->text(), second);
    QVERIFY(!view->emptyAddBtn()->isVisible());
}

void TstHomeView::launchesWebRowAndAsksToHide()
{
    // Records launches in its log, so the test can compare the exact command. Declared before the
    // view, it also outlives it.
    FakeLaunchEffects effects;
    auto view = makeView(fixture());
    view->show();
    QSignalSpy hide(view.get(), &HomeView::fadeOutAndHideRequested);
    view->searchInput()->setText(QStringLiteral("y cats"));
    // Taken before the reorder starts, so the comparison after the click would reveal an order
    // that was saved instead of dropped.
    const QByteArray before = storedBytes();
    // Sections can be reordered while searching; the launch drops that order.
    QVERIFY(reorderWithAMove(view.get(), true));

    QTest::mouseClick(view->emptyWebAltBtn(), Qt::LeftButton);
    QCOMPARE(
        effects.log, QStringList({QStringLiteral("default https://www.google.com/search?q=y cats")}));
    QCOMPARE(hide.count(), 1);
    QVERIFY(!view->isReorderMode());
    QCOMPARE(storedBytes(), before);

    // A refused address is still logged, which is why the attempt appears as entry 1 although it
    // fails.
    effects.refusedUrls.insert(QStringLiteral("https://www.youtube.com/results?search_query=cats"));
    QTest::mouseClick(view->emptyWebBtn(), Qt::LeftButton);
    QCOMPARE(effects.log.at(1),
        QStringLiteral("default https://www.youtube.com/results?search_query=cats"));
    // A failed launch leaves the window open.
    QCOMPARE(hide.count(), 1);
}

void TstHomeView::emptySectionOffersAddButton()
{
    auto withEmpty = makeView(fixture());
    withEmpty->show();
    m_model->setCurrentCategory(QStringLiteral("Empty"));
    // The current section was changed on the model directly and not through a pill, so the view is
    // refreshed by hand.
    withEmpty->refreshUI(-1, false);
    QCOMPARE(withEmpty->listStack()->currentIndex(), int(HomeView::PageEmptyList));
    QCOMPARE(withEmpty->emptyListText()->text(), Tr::t(QStringLiteral("home.no_items")));
    QVERIFY(withEmpty->emptyAddBtn()->isVisible());
    QVERIFY(!withEmpty->emptyWebBtn()->isVisible());
    const QByteArray before = storedBytes();
    QVERIFY(reorderWithAMove(withEmpty.get(), true));
    QSignalSpy editor(withEmpty.get(), &HomeView::itemEditorRequested);
    QTest::mouseClick(withEmpty->emptyAddBtn(), Qt::LeftButton);
    QCOMPARE(editor.count(), 1);
    // The first argument is empty, unlike a request that names one of the fixture's items.
    QCOMPARE(editor.at(0).at(0).toString(), QString());
    QVERIFY(!withEmpty->isReorderMode());
    QCOMPARE(storedBytes(), before);
}

void TstHomeView::buildsPillsAndSwitchesSection()
{
    auto view = makeView(fixture());
    const QList<GlyphButton *> pills = view->catContainer()->findChildren<GlyphButton *>();
    QCOMPARE(pills.size(), 3);
    GlyphButton *fun = pills.at(1);
    // Shown as typed, not as a mnemonic.
    QCOMPARE(fun->text(), QStringLiteral("Fun && Games"));
    QCOMPARE(fun->accessibleName(), QStringLiteral("Fun & Games"));
    QCOMPARE(fun->height(), 28);
    QCOMPARE(fun->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view->selectedCatBtn(), pills.at(0));

    QSignalSpy menu(view.get(), &HomeView::categoryActionsMenuRequested);
    // Emits the pill's signal directly, which avoids depending on how the platform turns a right
    // click into a context menu request.
    Q_EMIT fun->customContextMenuRequested(QPoint(2, 2));
    QCOMPARE(menu.at(0).at(0).toString(), QStringLiteral("Fun & Games"));

    fun->click();
    QCOMPARE(m_model->currentCategory(), QStringLiteral("Fun & Games"));
    QCOMPARE(rowNames(view->listWidget()), QStringList({"Chess", "Game mail"}));
    // Widgets dropped with deleteLater() remain children until that event is delivered, and no
    // event loop runs here. Flushing it makes the count below cover live pills only, and pointers
    // taken earlier, such as fun, must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(view->catContainer()->findChildren<GlyphButton *>().size(), 3);
    QCOMPARE(view->selectedCatBtn()->accessibleName(), QStringLiteral("Fun & Games"));
}

void TstHomeView::tourFiltersSectionsAndItems()
{
    auto view = makeView(fixture());
    // The three callables tell whether the tour is running, which sections it shows and which
    // items it shows. Here they hide "Empty" and "Mail", leaving two pills and two rows.
    view->setTourQueries([] { return true; },
        [](const QString &section) { return section != QStringLiteral("Empty"); },
        [](const QString &id) { return id != QStringLiteral("w0"); });
    view->refreshCategories(2, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(view->catContainer()->findChildren<GlyphButton *>().size(), 2);
    QCOMPARE(rowNames(view->listWidget()), QStringList({"Terminal", "Calendar"}));
    // Item index 2 sits on row 1 once the tour hides item 0.
    QCOMPARE(view->listWidget()->currentRow(), 1);
    QCOMPARE(view->listWidget()->currentItem()->data(Qt::UserRole).toInt(), 2);
}

void TstHomeView::lightsSelectedPillWhileGridHasFocus()
{
    auto view = makeView(fixture());
    view->show();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    // The accent colour is searched for in the pill's style sheet, so the test depends on the
    // colour being written there as this exact text.
    const QString lit = getItemTheme().key;
    GlyphButton *pill = view->selectedCatBtn();
    QVERIFY(!pill->styleSheet().contains(lit));

    view->listWidget()->setFocus();
    QFocusEvent in(QEvent::FocusIn);
    // The event is handed over directly, after the real focus has moved so that both agree. False
    // means the view only watches it and the list still receives it.
    QVERIFY(!view->handleEvent(view->listWidget(), &in));
    // Retried for a while, because the new style may be applied after the call has returned.
    QTRY_VERIFY(pill->styleSheet().contains(lit));

    view->searchInput()->setFocus();
    QFocusEvent out(QEvent::FocusOut);
    QVERIFY(!view->handleEvent(view->listWidget(), &out));
    QTRY_VERIFY(!pill->styleSheet().contains(lit));
}

void TstHomeView::sizesGridCells_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QSize>("cell");

    // Height: tile height for the width plus the gap, at most a third of
    // the viewport but never under 108.
    QTest::newRow("three-columns") << 3 << QSize(600, 700) << QSize(199, 188);
    QTest::newRow("five-means-four") << 5 << QSize(600, 700) << QSize(149, 149);
    QTest::newRow("one-means-two") << 1 << QSize(600, 700) << QSize(299, 188);
    // A third of 300 is 100, which the lower limit raises to 108; in the next row a third of 420
    // is 140, below the wanted 188, so 140 stands.
    QTest::newRow("low-viewport") << 3 << QSize(600, 300) << QSize(199, 108);
    QTest::newRow("third-of-height") << 3 << QSize(600, 420) << QSize(199, 140);
    // A quarter of 200 would be about 50, but a cell does not get narrower than 72 in this case.
    QTest::newRow("narrow") << 4 << QSize(200, 700) << QSize(72, 108);
}

void TstHomeView::sizesGridCells()
{
    QFETCH(int, columns);
    QFETCH(QSize, viewport);
    QFETCH(QSize, cell);

    Theme::gridColumns = columns;
    auto view = makeView(fixture());
    QListWidget *grid = view->listWidget();
    // Size the view so that the grid's viewport gets the wanted size.
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The space taken by everything around the viewport. Adding it to the wanted viewport size
    // gives the size the whole view needs.
    const QSize extra = view->size() - grid->viewport()->size();
    view->resize(viewport + extra);
    QTRY_COMPARE(grid->viewport()->size(), viewport);

    QResizeEvent resize(viewport, viewport);
    // Calls the handler with a resize event of its own, so the cell size is checked right after it
    // ran. False lets the viewport process the event as well.
    QVERIFY(!view->handleEvent(grid->viewport(), &resize));
    QCOMPARE(grid->gridSize(), cell);
}

void TstHomeView::placesOverlayCardOverBackdrop_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("tour");
    QTest::addColumn<int>("cardWidth");

    // The card leaves 12 px on either side of a narrow view, 400 - 24 = 376, and stops growing at
    // 460. At 1000 px it therefore starts at x = (1000 - 460) / 2 = 270.
    QTest::newRow("narrow") << QSize(400, 616) << false << 376;
    QTest::newRow("wide") << QSize(1000, 616) << false << 460;
    QTest::newRow("tour-without-backdrop") << QSize(617, 616) << true << 460;
}

void TstHomeView::placesOverlayCardOverBackdrop()
{
    QFETCH(QSize, size);
    QFETCH(bool, tour);
    QFETCH(int, cardWidth);

    auto view = makeView(fixture(), size);
    view->setTourQueries([tour] { return tour; }, {}, {});
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QFrame *card = view->overlayCard();
    QPushButton *backdrop = view->gridOverlayBackdrop();
    QVERIFY(card->isHidden());

    // Changing the page is all it takes to show the card; there is no separate call to open it.
    view->previewStack()->setCurrentIndex(HomeView::PagePreviewActions);
    QVERIFY(card->isVisible());
    QCOMPARE(card->width(), cardWidth);
    QVERIFY(card->height() >= HomeView::CardMinHeight);
    // As tall as its page needs, which the view has room for.
    QVERIFY(card->sizeHint().height() > HomeView::CardMinHeight);
    QCOMPARE(card->height(), card->sizeHint().height());
    QCOMPARE(card->x(), (size.width() - cardWidth) / 2);
    QCOMPARE(card->y(), (size.height() - card->height()) / 2);
    // During the tour the card appears without the backdrop behind it.
    QCOMPARE(backdrop->isVisible(), !tour);
    if (!tour) {
        QCOMPARE(backdrop->geometry(), view->rect());
        // childAt() returns the topmost child, so this proves that the card or something in it
        // lies above the backdrop that spans the whole view.
        QVERIFY(card->isAncestorOf(view->childAt(card->geometry().center()))
            || view->childAt(card->geometry().center()) == card);
    }

    // A plain refresh returns the stack to the detail page, which hides card and backdrop
    // together.
    view->refreshUI(-1, false);
    QCOMPARE(view->previewStack()->currentIndex(), int(HomeView::PagePreviewDetail));
    QVERIFY(card->isHidden());
    QVERIFY(backdrop->isHidden());
}

void TstHomeView::backdropClickClosesWhatTheCardShows()
{
    auto view = makeView(fixture());
    view->show();
    QSignalSpy closeActions(view.get(), &HomeView::itemActionsPanelCloseRequested);
    QSignalSpy closeEditor(view.get(), &HomeView::itemEditorCloseRequested);

    view->previewStack()->setCurrentIndex(HomeView::PagePreviewActions);
    // The same backdrop serves both pages, so the page shown at the moment of the click decides
    // which close signal is sent. The counts make sure the other one stays silent.
    view->gridOverlayBackdrop()->click();
    QCOMPARE(closeActions.count(), 1);
    QCOMPARE(closeEditor.count(), 0);

    view->previewStack()->setCurrentIndex(HomeView::PagePreviewEditor);
    view->gridOverlayBackdrop()->click();
    QCOMPARE(closeActions.count(), 1);
    QCOMPARE(closeEditor.count(), 1);
    // A click on the backdrop passes -1, while the editor's own request below passes its value
    // through unchanged.
    QCOMPARE(closeEditor.at(0).at(0).toInt(), -1);

    // The panels' own requests reach the window through the same signals.
    Q_EMIT view->itemEditorPanel()->closeRequested(3);
    QCOMPARE(closeEditor.at(1).at(0).toInt(), 3);
    Q_EMIT view->actionsPanel()->closeRequested();
    QCOMPARE(closeActions.count(), 2);
    view->actionsPanel()->openDeleteConfirm(QStringLiteral("Work"), QStringLiteral("w0"));
    QCOMPARE(view->previewCardTitle()->text(), Tr::t(QStringLiteral("actions.delete_shortcut")));
}

void TstHomeView::dialogBackdropStaysBelowAnOpenCard()
{
    auto view = makeView(fixture());
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QPushButton *backdrop = view->gridOverlayBackdrop();
    const QPoint centre = view->rect().center();

    view->setDialogBackdropVisible(true);
    QVERIFY(backdrop->isVisible());
    // With no card open the backdrop is the topmost child at the centre, so it covers the view's
    // content.
    QCOMPARE(view->childAt(centre), backdrop);
    view->setDialogBackdropVisible(false);
    QVERIFY(backdrop->isHidden());

    view->previewStack()->setCurrentIndex(HomeView::PagePreviewEditor);
    view->setDialogBackdropVisible(true);
    QVERIFY(view->childAt(centre) != backdrop);
    // Two things can ask for the backdrop, a dialog and the open card. Ending one request must not
    // hide it while the other still holds.
    view->setDialogBackdropVisible(false);
    // The card still needs its dim backdrop.
    QVERIFY(backdrop->isVisible());
}

void TstHomeView::refreshKeepsEditorPageWhileEditorIsOpen()
{
    auto view = makeView(fixture());
    bool editorOpen = true;
    // Captures the flag by reference, so setting it to false further down changes the answer
    // without installing a new query.
    view->setItemEditorOpenQuery([&editorOpen] { return editorOpen; });
    view->show();
    view->previewStack()->setCurrentIndex(HomeView::PagePreviewEditor);
    view->refreshUI(-1, false);
    QCOMPARE(view->previewStack()->currentIndex(), int(HomeView::PagePreviewEditor));
    QVERIFY(view->overlayCard()->isVisible());
    // The grid is refilled even though the editor page stays in front.
    QCOMPARE(view->listWidget()->count(), 3);

    // An open actions step is closed by a refresh unless it asks to keep it.
    editorOpen = false;
    view->previewStack()->setCurrentIndex(HomeView::PagePreviewActions);
    view->actionsPanel()->openItemMenu(QStringLiteral("Work"), QStringLiteral("w0"), true);
    QSignalSpy closeActions(view.get(), &HomeView::itemActionsPanelCloseRequested);
    // The second argument keeps an open actions step; the same call with false then asks for it to
    // be closed.
    view->refreshUI(-1, true);
    QCOMPARE(closeActions.count(), 0);
    view->refreshUI(-1, false);
    QCOMPARE(closeActions.count(), 1);
}

void TstHomeView::headerButtonsAskTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("reordering");
    // Signals are given as text because the tests differ in which one they watch. SIGNAL() needs
    // the exact signature, and a misspelt one is only noticed at run time.
    QTest::newRow("add") << "homeAddBtn" << QByteArray(SIGNAL(addActionsMenuRequested())) << false;
    QTest::newRow("template") << "homeTemplateBtn"
                              << QByteArray(SIGNAL(templateActionsMenuRequested())) << false;
    QTest::newRow("settings") << "homeSettingsBtn" << QByteArray(SIGNAL(settingsRequested()))
                              << false;
    // Nothing answers here, as when the window's menu is dismissed with
    // Escape: only the button itself can end the pending order.
    QTest::newRow("add while reordering")
        << "homeAddBtn" << QByteArray(SIGNAL(addActionsMenuRequested())) << true;
    QTest::newRow("template while reordering")
        << "homeTemplateBtn" << QByteArray(SIGNAL(templateActionsMenuRequested())) << true;
}

void TstHomeView::headerButtonsAskTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signal);
    QFETCH(bool, reordering);

    auto view = makeView(fixture());
    view->show();
    // Found by object name, so renaming a button in the view breaks this lookup.
    auto *button = view->findChild<QPushButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(32, 32));
    QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!button->accessibleName().isEmpty());
    const QByteArray before = storedBytes();
    if (reordering)
        QVERIFY(reorderWithAMove(view.get(), false));
    // Created after the reorder has begun, so it counts only what the click itself sends.
    QSignalSpy spy(view.get(), signal.constData());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!view->isReorderMode());
    QCOMPARE(storedBytes(), before);
}

void TstHomeView::selectsItemById()
{
    auto view = makeView(fixture());
    QVERIFY(view->selectItemById(QStringLiteral("w2")));
    QCOMPARE(view->listWidget()->currentRow(), 2);
    // "f0" exists, but in a section that is not current, so it cannot be selected; the selection
    // must then stay where it was, as it must for an empty id.
    QVERIFY(!view->selectItemById(QStringLiteral("f0")));
    QVERIFY(!view->selectItemById(QString()));
    QCOMPARE(view->listWidget()->currentRow(), 2);
}

void TstHomeView::returnOnGridAsksForExecution()
{
    auto view = makeView(fixture());
    QSignalSpy execute(view.get(), &HomeView::itemExecutionRequested);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QVERIFY(view->handleKeyPress(view->listWidget(), &enter));
    QCOMPARE(execute.count(), 1);
    // The request names no item, so whoever answers it has to find out which row is meant.
    QCOMPARE(execute.at(0).at(0).value<QListWidgetItem *>(), nullptr);
    // From the search field the current match launches as well.
    QVERIFY(view->handleKeyPress(view->searchInput(), &enter));
    QCOMPARE(execute.count(), 2);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Other keys are left unhandled, so the list can still move its selection with the arrow keys.
    QVERIFY(!view->handleKeyPress(view->listWidget(), &other));
    QCOMPARE(execute.count(), 2);
}

void TstHomeView::handlesWatchedEvents()
{
    // Narrow, so the pills overflow the strip.
    auto view = makeView(fixture(), QSize(220, 616));
    view->show();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));

    QScrollBar *bar = view->catScroll()->horizontalScrollBar();
    // Without overflow the bar could not move and the wheel check below would pass at 0.
    QVERIFY(bar->maximum() > 0);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -30), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QVERIFY(view->handleEvent(view->catContainer(), &wheel));
    // A vertical wheel step of -30 scrolls the strip 30 px to the right, or to its end if less is
    // left.
    QCOMPARE(bar->value(), qMin(30, bar->maximum()));

    view->listWidget()->setFocus();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // A press on the frame around the field counts as a press on the field: the view takes the
    // event and moves the focus from the grid.
    QVERIFY(view->handleEvent(view->searchFrame(), &press));
    QVERIFY(view->searchInput()->hasFocus());

    // Focusing the search field closes what the card shows.
    view->actionsPanel()->openDeleteConfirm(QStringLiteral("Work"), QStringLiteral("w0"));
    view->previewStack()->setCurrentIndex(HomeView::PagePreviewActions);
    QVERIFY(view->overlayCard()->isVisible());
    QSignalSpy closeActions(view.get(), &HomeView::itemActionsPanelCloseRequested);
    QFocusEvent in(QEvent::FocusIn);
    // False again, so the field still handles its own focus event after the card has been closed.
    QVERIFY(!view->handleEvent(view->searchInput(), &in));
    QCOMPARE(closeActions.count(), 1);
    QCOMPARE(view->previewStack()->currentIndex(), int(HomeView::PagePreviewEmpty));
    QTRY_VERIFY(view->overlayCard()->isHidden());
}

void TstHomeView::showsHoverPreviewAfterDelay()
{
    auto view = makeView(fixture());
    // Away from the screen's corner, so only a preview placed in screen coordinates sits right.
    view->move(120, 60);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTimer *delay = view->hoverPreviewTimer();
    // Read before the restart below, since start(0) also replaces the stored interval.
    QCOMPARE(delay->interval(), 900);

    view->listWidget()->setCurrentRow(1);
    QVERIFY(delay->isActive());
    // Makes the running timer fire on the next pass of the event loop, which QTRY_VERIFY then
    // runs, so the test does not wait 900 ms.
    delay->start(0);
    PreviewTooltip *tip = view->hoverPreview();
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(tip->titleLabel()->text(), QStringLiteral("Terminal"));
    QCOMPARE(tip->valueLabel()->text(), QStringLiteral("https://w1"));
    // Beside the tile's badge, its bottom 8 px above the badge's top.
    QListWidget *grid = view->listWidget();
    // Uses the grid's own delegate, so the badge is computed with the same gap the view uses for
    // painting.
    QRect badge = qobject_cast<GridTileDelegate *>(grid->itemDelegate())
                      ->layoutFor(grid->visualItemRect(grid->item(1)), grid->item(1)->text(),
                          GridTileDelegate::tileFont(grid->font()))
                      .iconRect;
    // visualItemRect() is relative to the viewport, and so is the badge; the tooltip is a window
    // of its own placed in screen coordinates.
    badge.moveTopLeft(grid->viewport()->mapToGlobal(badge.topLeft()));
    // right() is the last column inside the badge: for a badge at x = 100 and 60 px wide it is
    // 159, so the tooltip starts at 167.
    QCOMPARE(tip->pos(), QPoint(badge.right() + 8, badge.top() - 8 - tip->height()));

    // A change of the card's page puts it away.
    view->previewStack()->setCurrentIndex(HomeView::PagePreviewActions);
    QVERIFY(!tip->isVisible());
    QVERIFY(!delay->isActive());
    // Fires the timer even though the view had stopped it, to show that the preview also stays
    // away while the card is open. The wait gives the event loop time to deliver it.
    delay->start(0);
    QTest::qWait(20);
    QVERIFY(!tip->isVisible());
}

QTEST_MAIN(TstHomeView)
#include "tst_homeview.moc"
