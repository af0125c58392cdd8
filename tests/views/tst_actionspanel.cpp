/*
 * Drives an ActionsPanel through its two steps, the list of edit and delete and the delete
 * confirmation, on top of a LauncherModel built from a temporary data file. A test opens a step by
 * category and item id, sends keys or clicks to the panel's list widget, then reads back the step,
 * the rows, the emitted signals and, for deletions, the stored file. Slots ending in _data supply
 * the rows for the test of the same name. The two stored items, w1 and w2 in Work, are the state
 * that the expected values are built on.
 */
#include "core/storagemanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/actionspanel.h"
#include "views/cardlistdelegate.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Keys = QList<int>;

// Qt Test runs init and cleanup around each data row, not just around each test function, so a row
// that deletes an item leaves nothing behind for the next one.
class TestActionsPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void confirmationQuotesTheItem_data();
    void confirmationQuotesTheItem();
    void listStepOffersEditAndDelete();
    void keysInEachStep_data();
    void keysInEachStep();
    void returnWithoutCurrentRowDoesNothing();
    void editAsksForTheEditor();
    void deletesThroughTheConfirmation_data();
    void deletesThroughTheConfirmation();

private:
    QListWidget *rows() const;
    QStringList rowTexts() const;
    void activate(int row, bool byKey);

    // Declared in order of dependence: the file lies in the directory, the model is built from the
    // file's path, and the panel holds a raw pointer to the model. Destruction runs in reverse,
    // which is also the order cleanup uses.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<LauncherModel> m_model;
    std::unique_ptr<ActionsPanel> m_panel;
};

void TestActionsPanel::init()
{
    // The tests compare English texts, so the language is set before the panel exists.
    Tr::currentLang = Lang::En;
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("data.json"));
    LauncherData data;
    data.categories = {QStringLiteral("Work")};
    data.defaultCategory = QStringLiteral("Work");
    data.sectionElements.insert(QStringLiteral("Work"),
        {LauncherElement {"w1", "Mail", "URL", "https://mail.example", ""},
            LauncherElement {"w2", "Notes", "File", "/notes", ""}});
    // Saved before the model is constructed, since the path is all the model gets to find its
    // items.
    StorageManager::saveData(m_path, data);
    m_model = std::make_unique<LauncherModel>(m_path);
    m_panel = std::make_unique<ActionsPanel>(m_model.get());
    m_panel->resize(360, 240);
    m_panel->show();
    // A widget has focus only while its window is active, so the hasFocus checks in the tests
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    QCOMPARE(m_panel->currentStep(), ActionsNone);
}

void TestActionsPanel::cleanup()
{
    // The panel goes first because it was given a bare pointer to the model. The directory goes
    // last and takes the data file with it.
    m_panel.reset();
    m_model.reset();
    m_dir.reset();
}

QListWidget *TestActionsPanel::rows() const
{
    // Found by type, so the panel must exist and its list must be the first QListWidget among its
    // children. The lookup is repeated on each call and no pointer is kept between steps.
    return m_panel->findChild<QListWidget *>();
}

QStringList TestActionsPanel::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < rows()->count(); ++i)
        texts << rows()->item(i)->text();
    return texts;
}

// Chooses a row the way a user would, by Return or by double click, so that the tests pass through
// the panel's own input handling.
void TestActionsPanel::activate(int row, bool byKey)
{
    QListWidget *list = rows();
    if (byKey) {
        // Return acts on the current row, so the row is made current before the key is sent.
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Return);
        return;
    }
    // Item rectangles are in viewport coordinates, which is why the mouse events go to the
    // viewport and not to the list.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A view acts on a double click only over the row its press chose.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void TestActionsPanel::confirmationQuotesTheItem_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("question");
    QTest::newRow("known") << "w1"
                           << "Delete \"Mail\"?";
    // No item has this id. The question then falls back to the word Shortcut in place of a name,
    // and the step opens all the same.
    QTest::newRow("vanished") << "gone"
                              << "Delete \"Shortcut\"?";
}

void TestActionsPanel::confirmationQuotesTheItem()
{
    QFETCH(QString, itemId);
    QFETCH(QString, question);
    // The spy is created before the step is opened, so it counts the one change that opening
    // emits.
    QSignalSpy steps(m_panel.get(), &ActionsPanel::stepChanged);
    m_panel->openDeleteConfirm(QStringLiteral("Work"), itemId);

    QCOMPARE(m_panel->currentStep(), ActionsConfirmDelete);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps.at(0).at(0).value<ItemActionsStep>(), ActionsConfirmDelete);
    auto *label = m_panel->findChild<QLabel *>();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), question);
    QCOMPARE(rowTexts(), QStringList {"Yes"});
    QListWidgetItem *yes = rows()->item(0);
    QCOMPARE(yes->data(Qt::UserRole).toString(), QStringLiteral("confirm_delete"));
    QCOMPARE(yes->foreground().color(), QColor(Theme::colors().errorColor));
    // The only row is current and focused at once, so the keyboard works without a click first.
    QCOMPARE(rows()->currentRow(), 0);
    QVERIFY(rows()->hasFocus());
}

void TestActionsPanel::listStepOffersEditAndDelete()
{
    QSignalSpy steps(m_panel.get(), &ActionsPanel::stepChanged);
    m_panel->openItemMenu(QStringLiteral("Work"), QStringLiteral("w1"), true);
    QCOMPARE(m_panel->currentStep(), ActionsList);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps.at(0).at(0).value<ItemActionsStep>(), ActionsList);
    QVERIFY(!m_panel->findChild<QLabel *>()->isVisible());
    QCOMPARE(rowTexts(), (QStringList {"Edit Shortcut", "Delete Shortcut"}));
    // One entry per row, in row order: the values expected under Qt::UserRole, Qt::UserRole + 1
    // and Qt::UserRole + 2.
    const QList<QVariantList> roles {
        {"edit", "Change name, icon, or target", 1},
        {"delete", "Remove this shortcut", 2},
    };
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(rows()->item(i)->data(Qt::UserRole), roles.at(i).at(0));
        QCOMPARE(rows()->item(i)->data(Qt::UserRole + 1), roles.at(i).at(1));
        QCOMPARE(rows()->item(i)->data(Qt::UserRole + 2).toInt(), roles.at(i).at(2).toInt());
    }
    QCOMPARE(rows()->currentRow(), 0);
    QVERIFY(rows()->hasFocus());

    // Resetting empties the list and returns to ActionsNone without emitting stepChanged, so the
    // spy still holds only the signal from opening.
    m_panel->reset();
    QCOMPARE(m_panel->currentStep(), ActionsNone);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(rows()->count(), 0);
    QVERIFY(!m_panel->findChild<QLabel *>()->isVisible());
}

void TestActionsPanel::keysInEachStep_data()
{
    using K = Qt::Key;
    // The first column picks the step to open. The last three hold what is expected after the
    // keys: the step, the number of close requests and the current row.
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("closes");
    QTest::addColumn<int>("row");
    QTest::newRow("escape-in-confirm-goes-back")
        << true << Keys {K::Key_Escape} << int(ActionsList) << 0 << 0;
    // The first Escape leads from the confirmation to the list and requests nothing. The second
    // one requests the close once, and the step stays ActionsList because a request alone does not
    // reset the panel.
    QTest::newRow("second-escape-closes")
        << true << Keys {K::Key_Escape, K::Key_Escape} << int(ActionsList) << 1 << 0;
    QTest::newRow("escape-in-list") << false << Keys {K::Key_Escape} << int(ActionsList) << 1 << 0;
    // Unlike Escape, Backspace asks to close straight from the confirmation, without passing
    // through the list.
    QTest::newRow("backspace-in-confirm")
        << true << Keys {K::Key_Backspace} << int(ActionsConfirmDelete) << 1 << 0;
    QTest::newRow("left-in-list") << false << Keys {K::Key_Left} << int(ActionsList) << 1 << 0;
    QTest::newRow("up-on-first-row") << false << Keys {K::Key_Up} << int(ActionsList) << 0 << 0;
    QTest::newRow("down-moves") << false << Keys {K::Key_Down} << int(ActionsList) << 0 << 1;
    // The selection does not wrap: the first Down moves from row 0 to row 1 and the second leaves
    // it there.
    QTest::newRow("down-on-last-row")
        << false << Keys {K::Key_Down, K::Key_Down} << int(ActionsList) << 0 << 1;
    QTest::newRow("up-moves-back")
        << false << Keys {K::Key_Down, K::Key_Up} << int(ActionsList) << 0 << 0;
    QTest::newRow("down-in-confirm")
        << true << Keys {K::Key_Down} << int(ActionsConfirmDelete) << 0 << 0;
}

void TestActionsPanel::keysInEachStep()
{
    QFETCH(bool, confirm);
    QFETCH(Keys, keys);
    QFETCH(int, step);
    QFETCH(int, closes);
    QFETCH(int, row);
    if (confirm)
        m_panel->openDeleteConfirm(QStringLiteral("Work"), QStringLiteral("w1"));
    else
        m_panel->openItemMenu(QStringLiteral("Work"), QStringLiteral("w1"), true);
    // Created after the step is opened, so only what the keys cause is counted.
    QSignalSpy closeSpy(m_panel.get(), &ActionsPanel::closeRequested);
    for (int key : keys)
        QTest::keyClick(rows(), Qt::Key(key));
    QCOMPARE(int(m_panel->currentStep()), step);
    QCOMPARE(closeSpy.size(), closes);
    QCOMPARE(rows()->currentRow(), row);
    QVERIFY(rows()->hasFocus());
    if (step == ActionsList)
        QCOMPARE(rows()->currentItem()->text(), row == 0 ? "Edit Shortcut" : "Delete Shortcut");
    // None of these keys may delete anything, not even those pressed in the confirmation.
    QCOMPARE(m_model->getItems(QStringLiteral("Work")).size(), 2);
}

void TestActionsPanel::returnWithoutCurrentRowDoesNothing()
{
    m_panel->openItemMenu(QStringLiteral("Work"), QStringLiteral("w1"), true);
    // Row -1 means no current row, so Return has nothing to act on and must neither edit, close
    // nor change the step.
    rows()->setCurrentRow(-1);
    QSignalSpy closes(m_panel.get(), &ActionsPanel::closeRequested);
    QSignalSpy edits(m_panel.get(), &ActionsPanel::editItemRequested);
    QTest::keyClick(rows(), Qt::Key_Return);
    QCOMPARE(closes.size(), 0);
    QCOMPARE(edits.size(), 0);
    QCOMPARE(m_panel->currentStep(), ActionsList);
}

void TestActionsPanel::editAsksForTheEditor()
{
    m_panel->openItemMenu(QStringLiteral("Work"), QStringLiteral("w2"), true);
    QSignalSpy edits(m_panel.get(), &ActionsPanel::editItemRequested);
    activate(0, true);
    QCOMPARE(edits.size(), 1);
    // The signal's first argument is the id of the item the menu was opened for.
    QCOMPARE(edits.at(0).at(0).toString(), QStringLiteral("w2"));
    // The list stays for when the editor is cancelled.
    QCOMPARE(m_panel->currentStep(), ActionsList);
    QCOMPARE(rows()->count(), 2);
}

void TestActionsPanel::deletesThroughTheConfirmation_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("double-click") << false << "w1" << QStringList {"w2"};
    QTest::newRow("return") << true << "w2" << QStringList {"w1"};
    // Confirming for an id that is not there removes nothing, yet the panel still has to report
    // the change once, request the close once and end up reset.
    QTest::newRow("vanished-item") << true << "gone" << QStringList {"w1", "w2"};
}

void TestActionsPanel::deletesThroughTheConfirmation()
{
    QFETCH(bool, byKey);
    QFETCH(QString, itemId);
    QFETCH(QStringList, left);
    // As in the home view: the model's change resets the panel while the
    // deletion is still running, and so does the request to close.
    connect(
        m_model.get(), &LauncherModel::itemsChanged, m_panel.get(), [this] { m_panel->reset(); });
    connect(
        m_panel.get(), &ActionsPanel::closeRequested, m_panel.get(), [this] { m_panel->reset(); });
    QSignalSpy events(m_panel.get(), &ActionsPanel::dataChanged);
    QSignalSpy closes(m_panel.get(), &ActionsPanel::closeRequested);
    QSignalSpy steps(m_panel.get(), &ActionsPanel::stepChanged);
    // Makes sure that file and model agree at the start, so a difference found in the file later
    // comes from the deletion.
    const QByteArray before
        = StorageManager::loadData(m_path) == m_model->data() ? QByteArray("same") : QByteArray();
    QCOMPARE(before, QByteArray("same"));

    m_panel->openItemMenu(QStringLiteral("Work"), itemId, true);
    activate(1, byKey);
    // Choosing delete only moves on to the question. The close spy below is still empty here, so
    // the list step has not ended the dialogue.
    QCOMPARE(m_panel->currentStep(), ActionsConfirmDelete);
    QCOMPARE(rowTexts(), QStringList {"Yes"});
    QCOMPARE(closes.size(), 0);
    activate(0, byKey);

    QCOMPARE(events.size(), 1);
    QCOMPARE(closes.size(), 1);
    // One change for the list and one for the confirmation. The resets made by the two connected
    // handlers add none.
    QCOMPARE(steps.size(), 2);
    QCOMPARE(m_panel->currentStep(), ActionsNone);
    QCOMPARE(rows()->count(), 0);
    QStringList ids;
    // Read from disk again and not from the model, which shows that the deletion was saved.
    for (const LauncherElement &el :
        StorageManager::loadData(m_path).sectionElements.value(QStringLiteral("Work")))
        ids << el.id;
    QCOMPARE(ids, left);
}

QTEST_MAIN(TestActionsPanel)
#include "tst_actionspanel.moc"
