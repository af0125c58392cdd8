// Pictures of the home page at the main window's size, in every language,
// with a populated section and with the empty state of a search.

#include "pictures.h"

#include "core/storagemanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/iconhelper.h"
#include "views/homeview.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

// Asks for a new id on each call, so ids must not be relied on to be the same from one picture to
// the next.
LauncherElement item(
    const QString &name, const QString &type, const QString &value, const QString &icon = QString())
{
    return LauncherElement {LauncherElement::newId(), name, type, value, icon};
}

LauncherData homeData()
{
    LauncherData data;
    data.categories = {QStringLiteral("Work"), QStringLiteral("Media & Fun"),
        QStringLiteral("Tools"), QStringLiteral("Reading")};
    data.defaultCategory = QStringLiteral("Work");
    data.categoryIcons = {{QStringLiteral("Work"), 0xE8F9}, {QStringLiteral("Tools"), 0xE869}};
    // The entries vary on purpose: a name too long to be short on a tile, a value of two lines,
    // and a name with markup characters that also has an empty type and an icon of its own.
    data.sectionElements.insert(QStringLiteral("Work"),
        {item(
             QStringLiteral("Mail"), QStringLiteral("URL"), QStringLiteral("https://mail.example")),
            item(
                QStringLiteral("Terminal"), QStringLiteral("Application"), QStringLiteral("xterm")),
            item(QStringLiteral("Quarterly report draft for the whole team"),
                QStringLiteral("File"), QStringLiteral("/tmp/report.odt")),
            item(QStringLiteral("Morning tabs"), QStringLiteral("Bulk"),
                QStringLiteral("https://a.example\nhttps://b.example")),
            item(QStringLiteral("Signature"), QStringLiteral("Snippet"), QStringLiteral("Regards")),
            item(QStringLiteral("<b>x</b>"), QString(), QStringLiteral("https://x.example"),
                IconHelper::glyphToken(0xE87C)),
            item(
                QStringLiteral("Calendar"), QStringLiteral("URL"), QStringLiteral("https://cal"))});
    // The other three sections exist but hold nothing; only Work, which both render functions
    // select, has tiles to show.
    data.sectionElements.insert(QStringLiteral("Media & Fun"), {});
    data.sectionElements.insert(QStringLiteral("Tools"), {});
    data.sectionElements.insert(QStringLiteral("Reading"), {});
    return data;
}

// Writes the sample data to a temporary file, loads a model from it, shows the view and grabs it
// after the requested changes. The search text, the grid focus and the card are independent steps,
// each skipped unless asked for.
QImage renderHome(Lang lang, const QString &search, bool focusGrid, bool card = false)
{
    // The language is global state, so the old value is put back at the end; otherwise later
    // pictures would be drawn in this one's language.
    const Lang before = Tr::currentLang;
    Tr::currentLang = lang;
    // Declared before the model so that it is destroyed after it: the folder, and the file in it,
    // are removed only once the model is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.json"));
    // The model is given only the path, so the file has to be written first.
    StorageManager::saveData(path, homeData());
    LauncherModel model(path);
    model.setCurrentCategory(QStringLiteral("Work"));
    QImage image;
    {
        // The inner block destroys the view before the language is restored, so the view spends
        // its whole life in one language.
        HomeView view(&model, nullptr);
        view.setFixedSize(617, 616);
        view.refreshCategories(-1, false);
        view.show();
        // Lets the show and layout events run before the view is changed. This is a fixed number
        // of passes, not a wait, so a timer that is not yet due will not fire here.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        if (!search.isEmpty())
            view.searchInput()->setText(search);
        if (focusGrid) {
            // A widget gets keyboard focus only in the active window, so activation comes before
            // setFocus. Row 1 is the second tile.
            view.activateWindow();
            view.listWidget()->setFocus();
            view.listWidget()->setCurrentRow(1);
        }
        if (card) {
            view.setPreviewCardTitle(Tr::t(QStringLiteral("actions.title_shortcut")));
            view.previewStack()->setCurrentIndex(HomeView::PagePreviewActions);
        }
        // A second round delivers the events caused by the changes above, so that the grab shows
        // their result.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        image = view.grab().toImage();
    }
    Tr::currentLang = before;
    return image;
}

// Reorder mode with the current tile lifted and moved one slot on; `settleMs`
// of the glide have run when the picture is taken.
QImage renderReorder(bool sections, int settleMs)
{
    // Takes the same route from file to model to view as renderHome, but leaves the language as it
    // finds it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.json"));
    StorageManager::saveData(path, homeData());
    LauncherModel model(path);
    model.setCurrentCategory(QStringLiteral("Work"));
    HomeView view(&model, nullptr);
    view.setFixedSize(617, 616);
    view.refreshCategories(-1, false);
    view.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    view.listWidget()->setCurrentRow(1);
    if (sections)
        view.enterSectionReorderMode();
    else
        view.enterReorderMode();
    QElapsedTimer clock;
    clock.start();
    // Keeps events running for 300 ms after the mode is entered, so that its start does not mix
    // with the move that is to be pictured.
    while (clock.elapsed() < 300)
        QApplication::processEvents();
    // Space lifts the tile and Right moves it, so the order matters. The events go straight to the
    // handler and do not depend on which window has the focus.
    for (const int key : {Qt::Key_Space, Qt::Key_Right}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        view.handleKeyPress(view.listWidget(), &press);
    }
    // Restarted after the keys, so settleMs counts from the move and not from entering the mode.
    // With 0 the loop would handle no events at all.
    clock.restart();
    while (clock.elapsed() < settleMs)
        QApplication::processEvents();
    QImage image = view.grab().toImage();
    // The mode is left only after the grab, so leaving it cannot show in the picture.
    view.exitReorderMode(false);
    return image;
}

const Pictures::Registration reorderItems(
    QStringLiteral("home-reorder-items"), [] { return renderReorder(false, 400); });
// 60 ms catches the tiles on their way, while the 400 ms of the entry above shows them further on
// in the same move.
const Pictures::Registration reorderItemsGliding(
    QStringLiteral("home-reorder-items-gliding"), [] { return renderReorder(false, 60); });
const Pictures::Registration reorderSections(
    QStringLiteral("home-reorder-sections"), [] { return renderReorder(true, 400); });

const Pictures::Registration grid(
    QStringLiteral("home-grid"), [] { return renderHome(Lang::En, QString(), true); });
// The card is drawn with an empty search and without moving the focus to the grid.
const Pictures::Registration card(
    QStringLiteral("home-card-ja"), [] { return renderHome(Lang::Ja, QString(), false, true); });
const Pictures::Registration gridId(
    QStringLiteral("home-grid-id"), [] { return renderHome(Lang::Id, QString(), false); });
const Pictures::Registration emptyEs(QStringLiteral("home-search-es"),
    [] { return renderHome(Lang::Es, QStringLiteral("yt cats"), false); });
const Pictures::Registration emptyJa(QStringLiteral("home-search-ja"),
    [] { return renderHome(Lang::Ja, QStringLiteral("nothing here"), false); });
// The query ends in a blank, which is put into the search field as it stands.
const Pictures::Registration emptyEn(QStringLiteral("home-search-en"),
    [] { return renderHome(Lang::En, QStringLiteral("example.com "), false); });

} // namespace
