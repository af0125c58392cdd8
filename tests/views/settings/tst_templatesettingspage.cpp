/*
 * Drives the template page on a real model that saves to a file in a temporary directory, and
 * checks both the rows shown and the data stored. A test builds the page, queues its answers to
 * the coming dialogs in a ModalScript and only then triggers the action, because the dialogs run
 * before that call returns. Afterwards the script must be used up, and the file is read back, so a
 * change kept only in memory does not pass. The page rebuilds its rows later from the event loop,
 * so checks of changed rows have to poll.
 */
#include "core/storagemanager.h"
#include "i18n/localization.h"
#include "modalscript.h"
#include "model/launchermodel.h"
#include "views/itemeditorpanel.h"
#include "views/settings/templatesettingspage.h"
#include "views/templateeditordialog.h"
#include "widgets/addeditcategorydialog.h"
#include "widgets/numberedplaintextedit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class TstTemplateSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsTheModelsTemplatesUnderTheCreateRow();
    void showsOnlyTheCreateRowAndTextWithoutTemplates();
    void createsATemplateOnlyWithItsItems_data();
    void createsATemplateOnlyWithItsItems();
    void renamesFromTheRowMenu_data();
    void renamesFromTheRowMenu();
    void editsContentsFromTheRowMenu_data();
    void editsContentsFromTheRowMenu();
    void deletesOnlyAfterConfirmation_data();
    void deletesOnlyAfterConfirmation();
    void followsChangesMadeElsewhereOnePassLater();

private:
    static SectionTemplate tpl(const QString &name, uint icon, const QStringList &items);
    void makePage(const QList<SectionTemplate> &templates);
    QStringList rowNames() const;
    QPushButton *menuButton(const QString &name) const;
    // The templates as a fresh start would read them from the data file.
    QList<SectionTemplate> storedTemplates() const;
    static ModalScript::Step addItemAndSave(const QString &name, const QString &value);
    static ModalScript::Step cancelEditor();

    // The page uses the model, and the model the file in this directory, so teardown has to go
    // from page to model to directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataPath;
    std::unique_ptr<LauncherModel> m_model;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host; usable from makePage until cleanup.
    TemplateSettingsPage *m_page = nullptr;
};

SectionTemplate TstTemplateSettingsPage::tpl(
    const QString &name, uint icon, const QStringList &items)
{
    SectionTemplate t;
    t.name = name;
    t.icon = icon;
    for (const QString &item : items) {
        LauncherElement el;
        el.name = item;
        el.shortcutType = QStringLiteral("URL");
        el.value = QStringLiteral("https://") + item;
        t.items << el;
    }
    return t;
}

void TstTemplateSettingsPage::init()
{
    // A new directory for each data row means that no templates carry over from the one before.
    m_dir = std::make_unique<QTemporaryDir>();
    m_dataPath = m_dir->filePath(QStringLiteral("data.json"));
    m_model = std::make_unique<LauncherModel>(m_dataPath);
}

void TstTemplateSettingsPage::cleanup()
{
    // Deletes the page along with its host while the model it was given still exists. The
    // directory goes last, and its files with it.
    m_host.reset();
    m_page = nullptr;
    m_model.reset();
    m_dir.reset();
}

// Saves the templates before the page exists, so the first set of rows already lists them and no
// rebuild is pending when the test starts.
void TstTemplateSettingsPage::makePage(const QList<SectionTemplate> &templates)
{
    for (const SectionTemplate &t : templates)
        m_model->saveTemplate(t);
    m_host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_host.get());
    m_page = new TemplateSettingsPage(m_model.get(), m_host.get());
    layout->addWidget(m_page);
    m_host->resize(600, 500);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

// Reads the rows in layout order, which is the order on screen: a card gives its title, and a bare
// label gives a fixed marker for the empty state.
QStringList TstTemplateSettingsPage::rowNames() const
{
    // Removes rows already marked for deletion, which could otherwise still be counted. Only
    // deferred deletions are sent, so a rebuild waiting in the event queue stays pending; the test
    // of changes made elsewhere relies on that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    auto *layout = qobject_cast<QVBoxLayout *>(m_page->layout());
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        // A QLabel is a QFrame too, so the cast alone does not tell them apart. The strong focus
        // policy marks the cards and sends plain labels to the branch below.
        if (auto *card = qobject_cast<QFrame *>(w); card && card->focusPolicy() == Qt::StrongFocus)
            names << card->findChild<QLabel *>(QStringLiteral("titleStatic"))->text();
        else if (auto *label = qobject_cast<QLabel *>(w))
            names << QStringLiteral("(empty text)");
    }
    return names;
}

// Finds the button by the template's name, which is part of its object name; null if there is no
// such row. A rebuild replaces the buttons, so look it up again after a change.
QPushButton *TstTemplateSettingsPage::menuButton(const QString &name) const
{
    return m_page->findChild<QPushButton *>(QStringLiteral("tplMenuBtn_") + name);
}

QList<SectionTemplate> TstTemplateSettingsPage::storedTemplates() const
{
    LauncherData data;
    // A file that cannot be loaded, such as one never written, counts as having no templates.
    if (StorageManager::readData(m_dataPath, data) != StorageManager::ReadResult::Loaded)
        return {};
    return data.templates;
}

// Returns a step that adds one item in the contents editor and saves. The texts are captured by
// value because the step runs later, when the dialog is open and the arguments may be gone.
ModalScript::Step TstTemplateSettingsPage::addItemAndSave(const QString &name, const QString &value)
{
    return [name, value](QWidget *w) {
        auto *dialog = qobject_cast<TemplateEditorDialog *>(w);
        QVERIFY(dialog);
        // The first label found is the dialog's heading; it confirms that the editor was opened
        // for contents.
        QCOMPARE(dialog->findChild<QLabel *>()->text(), Tr::t("template.edit_contents_title"));
        dialog->findChild<QPushButton *>(QStringLiteral("tplEditorAddBtn"))->click();
        auto *panel = dialog->findChild<ItemEditorPanel *>();
        panel->nameInput()->setText(name);
        panel->valueInput()->setPlainText(value);
        // There are two saves: this one puts the item into the dialog's list, and the dialog's own
        // button then saves the template.
        panel->saveButton()->click();
        dialog->findChild<QPushButton *>(QStringLiteral("tplEditorSaveBtn"))->click();
    };
}

ModalScript::Step TstTemplateSettingsPage::cancelEditor()
{
    return [](QWidget *w) {
        QVERIFY(qobject_cast<TemplateEditorDialog *>(w));
        w->findChild<QPushButton *>(QStringLiteral("tplEditorCancelBtn"))->click();
    };
}

void TstTemplateSettingsPage::listsTheModelsTemplatesUnderTheCreateRow()
{
    makePage({tpl("Work", 0xE30C, {"Mail", "Chat"}), tpl("Home", 0xE88A, {"News"})});
    QCOMPARE(rowNames(), QStringList({Tr::t("template.create_row_title"), "Work", "Home"}));

    auto *create = m_page->findChild<QPushButton *>(QStringLiteral("tplCreateBtn"));
    QVERIFY(create);
    QCOMPARE(create->text(), Tr::t("template.btn_create"));
    QCOMPARE(create->height(), 36);

    QPushButton *work = menuButton(QStringLiteral("Work"));
    QVERIFY(work);
    QCOMPARE(work->size(), QSize(36, 36));
    QCOMPARE(work->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(work->accessibleName(), QStringLiteral("Work"));
    QStringList labels;
    // The count label is searched by its text among all labels of the row; "Work" was made with
    // two items.
    for (QLabel *label : work->parentWidget()->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY(labels.contains(Tr::t("template.item_count").arg(2)));
    QVERIFY(menuButton(QStringLiteral("Home")));
}

void TstTemplateSettingsPage::showsOnlyTheCreateRowAndTextWithoutTemplates()
{
    makePage({});
    // The create row stays even without templates, followed by the empty text.
    QCOMPARE(rowNames(), QStringList({Tr::t("template.create_row_title"), "(empty text)"}));
    auto *text = m_page->findChild<QLabel *>(QStringLiteral("tplEmptyState"));
    QVERIFY(text);
    QCOMPARE(text->text(), Tr::t("template.page_empty"));
}

void TstTemplateSettingsPage::createsATemplateOnlyWithItsItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("editor"); // "save", "cancel", or "" when it must not open
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("saved with its first item")
        << "Trip"
        << "save" << QStringList() << QStringList({"Work", "Trip"});
    // The name was already accepted when the editor opens, yet cancelling there must leave no
    // template without items behind.
    QTest::newRow("editor cancelled") << "Trip"
                                      << "cancel" << QStringList() << QStringList({"Work"});
    // The clash is reported before the editor opens, so the script has no editor step for this
    // row.
    QTest::newRow("name taken") << "Work"
                                << ""
                                << QStringList {QStringLiteral("Validation | ")
                                       + Tr::t("template.err_name_exists")}
                                << QStringList({"Work"});
    QTest::newRow("name dialog cancelled") << ""
                                           << "" << QStringList() << QStringList({"Work"});
}

void TstTemplateSettingsPage::createsATemplateOnlyWithItsItems()
{
    QFETCH(QString, name);
    QFETCH(QString, editor);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, stored);
    makePage({tpl("Work", 0xE30C, {"Mail"})});

    QStringList seen;
    ModalScript script;
    const QList<uint> &glyphs = AddEditCategoryDialog::sectionGlyphs();
    // Steps are queued in the order the dialogs appear: name dialog, then the editor, then a
    // message box. An empty name stands for cancelling the first.
    if (name.isEmpty())
        script.then(ModalScript::press(Tr::t("dialog.btn_cancel")));
    else
        script.then(ModalScript::nameDialog(name, Tr::t("dialog.btn_save"), 2));
    if (editor == "save")
        script.then(addItemAndSave(QStringLiteral("Flights"), QStringLiteral("https://fly")));
    else if (editor == "cancel")
        script.then(cancelEditor());
    for (int i = 0; i < boxes.size(); ++i)
        script.then(ModalScript::note(&seen, Tr::t("dialog.btn_ok")));
    m_page->findChild<QPushButton *>(QStringLiteral("tplCreateBtn"))->click();

    // Nothing pending means each expected dialog did appear, and nothing unexpected means no other
    // one did.
    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(seen, boxes);
    QStringList names;
    for (const SectionTemplate &t : storedTemplates())
        names << t.name;
    QCOMPARE(names, stored);
    // The model in memory must agree with the file, so a cancelled template may not linger in
    // either.
    QCOMPARE(m_model->templates().size(), stored.size());
    if (editor == "save") {
        // A new template is added at the end.
        const SectionTemplate made = storedTemplates().last();
        // The name dialog step chose grid index 2, so the stored icon has to be the glyph at that
        // index.
        QCOMPARE(made.icon, glyphs.at(2));
        QCOMPARE(made.items.size(), 1);
        QCOMPARE(made.items.at(0).name, QStringLiteral("Flights"));
        QCOMPARE(made.items.at(0).value, QStringLiteral("https://fly"));
        QTRY_COMPARE(rowNames(), QStringList({Tr::t("template.create_row_title"), "Work", "Trip"}));
    }
}

void TstTemplateSettingsPage::renamesFromTheRowMenu_data()
{
    QTest::addColumn<QString>("newName"); // empty: the dialog is cancelled
    QTest::addColumn<int>("glyph"); // index in the grid, -1 keeps the icon
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("warned");

    QTest::newRow("new name and icon") << "Office" << 3 << QStringList({"Office", "Home"}) << false;
    // Keeping its own name must not count as a clash with an existing template.
    QTest::newRow("own name, other icon") << "Work" << 3 << QStringList({"Work", "Home"}) << false;
    QTest::newRow("name of another template")
        << "Home" << -1 << QStringList({"Work", "Home"}) << true;
    QTest::newRow("cancelled") << "" << -1 << QStringList({"Work", "Home"}) << false;
}

void TstTemplateSettingsPage::renamesFromTheRowMenu()
{
    QFETCH(QString, newName);
    QFETCH(int, glyph);
    QFETCH(QStringList, stored);
    QFETCH(bool, warned);
    makePage({tpl("Work", 0xE30C, {"Mail"}), tpl("Home", 0xE88A, {"News"})});
    QPushButton *button = menuButton(QStringLiteral("Work"));

    QStringList seen;
    ModalScript script;
    // The row menu is addressed by position: 0 renames, 1 edits the contents, 2 deletes.
    script.then(ModalScript::menuRow(0));
    if (newName.isEmpty())
        script.then(ModalScript::press(Tr::t("dialog.btn_cancel")));
    else
        script.then(ModalScript::nameDialog(newName, Tr::t("dialog.btn_save"), glyph));
    if (warned)
        script.then(ModalScript::note(&seen, Tr::t("dialog.btn_ok")));
    // Opened by keyboard with the button focused, so there is a definite place for the focus to
    // return to.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);

    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(seen.size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(seen.at(0), QStringLiteral("Validation | ") + Tr::t("template.err_name_exists"));
    const QList<SectionTemplate> templates = storedTemplates();
    QStringList names;
    for (const SectionTemplate &t : templates)
        names << t.name;
    QCOMPARE(names, stored);
    // Grid index 3 gives the glyph at 3; with -1 the icon "Work" was created with has to remain.
    const uint expectedIcon
        = glyph >= 0 ? AddEditCategoryDialog::sectionGlyphs().at(glyph) : 0xE30C;
    QCOMPARE(templates.at(0).icon, expectedIcon);
    // Renaming keeps the template's place in the list and its items.
    QCOMPARE(templates.at(0).items.size(), 1);
    // In this table the rows that change something are exactly those that pick a glyph, so the
    // index also tells whether a rebuild is due.
    const bool changed = glyph >= 0;
    if (!changed) {
        // Nothing changed: the keyboard is back on the same menu button.
        QTRY_COMPARE(m_host->focusWidget(), button);
    } else {
        // After a change the rows are rebuilt, so a different button has to appear under the
        // stored name.
        QTRY_VERIFY(menuButton(stored.at(0)) && menuButton(stored.at(0)) != button);
    }
}

void TstTemplateSettingsPage::editsContentsFromTheRowMenu_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TstTemplateSettingsPage::editsContentsFromTheRowMenu()
{
    QFETCH(bool, save);
    makePage({tpl("Work", 0xE30C, {"Mail"}), tpl("Home", 0xE88A, {"News"})});
    ModalScript script;
    script.then(ModalScript::menuRow(1));
    // Both choices start from the same menu row; only the saving one may alter the file.
    script.then(save ? addItemAndSave(QStringLiteral("Docs"), QStringLiteral("https://docs"))
                     : cancelEditor());
    menuButton(QStringLiteral("Work"))->click();

    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    const QList<SectionTemplate> templates = storedTemplates();
    QCOMPARE(templates.size(), 2);
    QCOMPARE(templates.at(0).name, QStringLiteral("Work"));
    // "Work" starts with one item, so saving gives two and cancelling leaves one.
    QCOMPARE(templates.at(0).items.size(), save ? 2 : 1);
    if (save)
        QCOMPARE(templates.at(0).items.at(1).name, QStringLiteral("Docs"));
    // The other template must come through untouched.
    QCOMPARE(templates.at(1).items.size(), 1);
    if (save) {
        // The button is looked up again on each try, because the rebuild replaces it. The last
        // label in its row is the item count.
        QTRY_VERIFY(menuButton(QStringLiteral("Work"))
                        ->parentWidget()
                        ->findChildren<QLabel *>()
                        .last()
                        ->text()
            == Tr::t("template.item_count").arg(2));
    }
}

void TstTemplateSettingsPage::deletesOnlyAfterConfirmation_data()
{
    // One column serves both kinds of answer: 0 and 1 select a button, and the Qt key codes used
    // here are far larger, so they cannot be mistaken for one.
    QTest::addColumn<int>("answer"); // a key, 0 for Delete, 1 for Cancel
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("delete") << 0 << QStringList {"Home"};
    QTest::newRow("cancel") << 1 << QStringList({"Work", "Home"});
    QTest::newRow("escape") << int(Qt::Key_Escape) << QStringList({"Work", "Home"});
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << QStringList({"Work", "Home"});
}

void TstTemplateSettingsPage::deletesOnlyAfterConfirmation()
{
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    makePage({tpl("Work", 0xE30C, {"Mail"}), tpl("Home", 0xE88A, {"News"})});
    QStringList seen;
    ModalScript script;
    script.then(ModalScript::menuRow(2));
    if (answer == 0)
        script.then(ModalScript::note(&seen, Tr::t("dialog.btn_delete")));
    else if (answer == 1)
        script.then(ModalScript::note(&seen, Tr::t("dialog.btn_cancel")));
    else
        script.then(ModalScript::key(Qt::Key(answer), &seen));
    menuButton(QStringLiteral("Work"))->click();

    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    // The message names the template about to be deleted, whichever answer follows.
    QCOMPARE(seen,
        QStringList {Tr::t("template.confirm_delete_title") + " | "
            + Tr::t("template.confirm_delete_msg").arg("Work")});
    QStringList names;
    for (const SectionTemplate &t : storedTemplates())
        names << t.name;
    QCOMPARE(names, stored);
    // mid(1) drops the create row. "Home" stays in every case, so the empty text never appears in
    // the comparison.
    QTRY_COMPARE(rowNames().mid(1), stored);
}

void TstTemplateSettingsPage::followsChangesMadeElsewhereOnePassLater()
{
    makePage({tpl("Work", 0xE30C, {"Mail"})});
    QPushButton *before = menuButton(QStringLiteral("Work"));
    before->setFocus();
    // Saved straight into the model, without any action on the page, so the page has to notice it
    // by itself.
    m_model->saveTemplate(tpl("Travel", 0xE539, {"Maps"}));
    // The rows stay as they are until the event loop comes round.
    QCOMPARE(rowNames(), QStringList({Tr::t("template.create_row_title"), "Work"}));
    QTRY_COMPARE(rowNames(), QStringList({Tr::t("template.create_row_title"), "Work", "Travel"}));
    // The keyboard stays on the same control of the new rows.
    QVERIFY(menuButton(QStringLiteral("Work")) != before);
    // Asks the host and not the application for its focus widget, because makePage waits only
    // until the window is exposed, not until it is active.
    QCOMPARE(m_host->focusWidget(), menuButton(QStringLiteral("Work")));

    // Both deletions happen before the event loop runs again. The row that had the focus
    // disappears with them, so the focus has to move to the create button, the only one left.
    m_model->deleteTemplate(QStringLiteral("Work"));
    m_model->deleteTemplate(QStringLiteral("Travel"));
    QTRY_COMPARE(rowNames(), QStringList({Tr::t("template.create_row_title"), "(empty text)"}));
    QCOMPARE(
        m_host->focusWidget(), m_page->findChild<QPushButton *>(QStringLiteral("tplCreateBtn")));
}

QTEST_MAIN(TstTemplateSettingsPage)
#include "tst_templatesettingspage.moc"
