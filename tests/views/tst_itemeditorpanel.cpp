/*
 * Drives an item editor panel with simulated keys and clicks and compares what it shows, emits and
 * writes to disk. Each test starts with a fresh temporary directory, a JSON file saved from a
 * fixture, a model loaded from that file and a panel on that model; a test that needs other data
 * rebuilds the last three through openModel(). The usual path is openEditor() or openForElement(),
 * then show(), then input, then the save button, after which signal spies and a fresh load of the
 * file are checked. Menus and dialogs block the key or click that opens them, so their handler has
 * to be scheduled with whenModal() beforehand.
 */
#include "core/storagemanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "oddfiles.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "views/itemeditorpanel.h"
#include "widgets/autoquitblocker.h"
#include "widgets/filedialogs.h"
#include "widgets/numberedplaintextedit.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

using Keys = QList<int>;

namespace {

// Waits, from the event loop, for the next modal dialog or popup menu and
// hands it to `act`; whatever `act` leaves open is closed so a failing
// test cannot hang.
void whenModal(QObject *context, std::function<void(QWidget *)> act, int triesLeft = 200)
{
    // The first look comes at 0 ms and later ones 10 ms apart, so with the default count it gives
    // up after about 2 s. The captures are copies because the lambda runs after this function has
    // returned. With `context` as receiver, a pending look is dropped if that object is destroyed.
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, context, [=] {
        // A popup is asked for first because an open menu is not a modal widget, and one opened
        // over a dialog is the one that takes the keys.
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w) {
            // Running out of tries is silent: `act` is not called, and it is left to the checks
            // after the triggering input to notice.
            if (triesLeft > 0)
                whenModal(context, act, triesLeft - 1);
            return;
        }
        act(w);
        if (w->isVisible())
            w->close();
    });
}

// Chooses the menu row at `row`; -1 leaves the menu with Escape.
void chooseMenuRow(QObject *context, int row)
{
    // Rows index the menu's whole action list, so a separator takes up a number too. Call this
    // before the key that opens the menu.
    whenModal(context, [row](QWidget *w) {
        auto *menu = qobject_cast<QMenu *>(w);
        // A failed check returns from this lambda only; whenModal() then still closes the widget,
        // and the test body goes on.
        QVERIFY(menu);
        if (row < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        // Making the action active first lets Return trigger it without depending on the menu's
        // geometry or its initial selection.
        menu->setActiveAction(menu->actions().at(row));
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// Notes the title and text of the next message box and closes it.
void noteMessage(QObject *context, QString *title, QString *text)
{
    // The strings are written later, while the message box is open, so they must outlive the call
    // that opens it. A label that isn't found leaves its string untouched, which shows up as a
    // mismatch in the caller.
    whenModal(context, [title, text](QWidget *w) {
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("messageTitle")))
            *title = label->text();
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("messageText")))
            *text = label->text();
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
    });
}

// The default value is not blank, so an item built without one still passes the panel's check for
// an empty value when it is saved. The icon path is left empty; tests that need one set it
// afterwards.
LauncherElement item(const QString &id, const QString &name, const QString &type,
    const QString &value = QStringLiteral("v"))
{
    return LauncherElement {id, name, type, value, QString()};
}

// A file that cannot be opened gives the same result as an empty one. It is used to compare the
// raw bytes before and after an action, which catches any rewrite that changes the content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The focus inside the panel's window: closing a popup hands the activation
// back later than the focus is set.
QWidget *focused(QWidget *panel)
{
    return panel->window()->focusWidget();
}

QString focusName(QWidget *panel)
{
    // Having no focus gets a name of its own, so a failed comparison prints "none" instead of
    // crashing on a null widget.
    QWidget *w = focused(panel);
    return w ? w->objectName() : QStringLiteral("none");
}

} // namespace

// QtTest runs init() and cleanup() around every data row, so rows don't share a panel or a file. A
// slot ending in _data fills the table for the slot of the same name.
class TestItemEditorPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsAndKeepsEachType_data();
    void showsAndKeepsEachType();
    void typeMenuSetsTheType_data();
    void typeMenuSetsTheType();
    void refusesIncompleteForms_data();
    void refusesIncompleteForms();
    void savesNewItemWithFreshIdentifier();
    void storesEditedItem_data();
    void storesEditedItem();
    void templateModeHandsBackTheElement();
    void browseFillsTheValue_data();
    void browseFillsTheValue();
    void iconButtonFollowsTheIconPath_data();
    void iconButtonFollowsTheIconPath();
    void iconThatIsNoFileIsNeverRead_data();
    void iconThatIsNoFileIsNeverRead();
    void pickedIconIsStored();
    void arrowKeysMoveAlongTheForm_data();
    void arrowKeysMoveAlongTheForm();
    void pillsLightUpInTheAccent_data();
    void pillsLightUpInTheAccent();

private:
    void openModel(const LauncherData &data);
    void show();
    void type(QWidget *target, const QString &text);
    LauncherData storedData() const;

    // Declared before the model and the panel so that it is destroyed after them; the data file
    // lives inside this directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<LauncherModel> m_model;
    // Gets a raw pointer to m_model, so it has to be destroyed before the model is destroyed or
    // replaced.
    std::unique_ptr<ItemEditorPanel> m_panel;
};

// Sections Work (two items) and Home (one item).
static LauncherData fixture()
{
    // Tests address these items by position as well as by id: w1 is index 0 and w2 index 1 in
    // Work, h1 is index 0 in Home. Reordering them breaks the expected indexes. Only Work has a
    // section icon.
    LauncherData data;
    data.categories = {QStringLiteral("Work"), QStringLiteral("Home")};
    data.defaultCategory = QStringLiteral("Work");
    data.categoryIcons = {{QStringLiteral("Work"), 0xE943}};
    data.sectionElements.insert(QStringLiteral("Work"),
        {item("w1", "Mail", "URL", "https://mail.example"), item("w2", "Notes", "File")});
    data.sectionElements.insert(QStringLiteral("Home"), {item("h1", "Music", "Application")});
    return data;
}

void TestItemEditorPanel::init()
{
    // Some tests compare against English literals such as "Validation Failed" and "Select File",
    // so the language is pinned before any panel is built.
    Tr::currentLang = Lang::En;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("data.json"));
    openModel(fixture());
}

void TestItemEditorPanel::cleanup()
{
    // browseFillsTheValue() installs an answer that captures its locals by reference; it must not
    // stay installed once that test has returned.
    FileDialogs::setAnswer({});
    // The order goes from user to used: the panel points to the model, and the model was loaded
    // from a file in the directory.
    m_panel.reset();
    m_model.reset();
    m_dir.reset();
}

void TestItemEditorPanel::openModel(const LauncherData &data)
{
    // The old panel goes first because assigning m_model below destroys the model it points to.
    // The file is written before the model is built, since the model takes its path in the
    // constructor.
    m_panel.reset();
    StorageManager::saveData(m_path, data);
    m_model = std::make_unique<LauncherModel>(m_path);
    m_panel = std::make_unique<ItemEditorPanel>(m_model.get());
    m_panel->resize(420, 560);
}

void TestItemEditorPanel::show()
{
    m_panel->show();
    // Focus checks depend on an active window. A timeout here marks the test as failed but returns
    // only from show(), so the caller carries on.
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
}

void TestItemEditorPanel::type(QWidget *target, const QString &text)
{
    for (const QChar ch : text) {
        // A line break is sent as a Return key press, as a user would make it, so the text also
        // exercises the editor's own handling of Return.
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClicks(target, QString(ch));
    }
}

LauncherData TestItemEditorPanel::storedData() const
{
    // Loads the file anew and does not ask m_model, so a change that reached only memory would be
    // noticed.
    return StorageManager::loadData(m_path);
}

void TestItemEditorPanel::showsAndKeepsEachType_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pill");
    QTest::addColumn<uint>("glyph");
    QTest::addColumn<QString>("valueLabel");
    QTest::addColumn<bool>("browse");
    QTest::addColumn<bool>("lineNumbers");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("hints");
    // The placeholder keys end in the last column's word.
    const auto row = [](const char *name, const QString &stored, const QString &pill, uint glyph,
                         const QString &valueLabel, bool browse, bool lines, const QString &saved,
                         const QString &hints) {
        // The values are streamed in the order of the addColumn() calls above; changing one order
        // means changing the other.
        QTest::newRow(name) << stored << pill << glyph << valueLabel << browse << lines << saved
                            << hints;
    };
    // An item without a type is edited as a URL, and saving writes "URL" in place of the empty
    // type.
    row("empty", "", "URL", 0xE250, "editor.lbl_url", false, false, "URL", "url");
    row("url", "URL", "URL", 0xE250, "editor.lbl_url", false, false, "URL", "url");
    // "App" and "Application" look the same in the form, but each is saved under its own spelling,
    // so opening and saving an old item doesn't convert it.
    row("legacy-app", "App", "App", 0xE30C, "editor.lbl_file", true, false, "App", "app");
    row("application", "Application", "App", 0xE30C, "editor.lbl_file", true, false, "Application",
        "app");
    row("file", "File", "File", 0xE873, "editor.lbl_file", true, false, "File", "file");
    row("bulk", "Bulk", "Bulk", 0xEBBD, "editor.lbl_bulk", true, true, "Bulk", "bulk");
    row("snippet", "Snippet", "Text", 0xF1C6, "editor.lbl_snippet", false, false, "Snippet",
        "snippet");
    // A type the panel doesn't know is shown like a snippet yet keeps its own name when saved, so
    // editing such an item doesn't lose its type.
    row("unknown", "ShellItem", "Text", 0xF1C6, "editor.lbl_snippet", false, false, "ShellItem",
        "snippet");
}

void TestItemEditorPanel::showsAndKeepsEachType()
{
    QFETCH(QString, stored);
    QFETCH(QString, pill);
    QFETCH(uint, glyph);
    QFETCH(QString, valueLabel);
    QFETCH(bool, browse);
    QFETCH(bool, lineNumbers);
    QFETCH(QString, saved);
    QFETCH(QString, hints);
    LauncherData data = fixture();
    // Index 1 is w2, the item opened below. The type has to be in the stored data before the model
    // and panel are rebuilt.
    data.sectionElements[QStringLiteral("Work")][1].shortcutType = stored;
    openModel(data);
    // Both spies are attached before openEditor() because opening itself announces the type once,
    // which is checked below.
    QSignalSpy typeChanges(m_panel.get(), &ItemEditorPanel::editorTypeChanged);
    QSignalSpy closes(m_panel.get(), &ItemEditorPanel::closeRequested);

    m_panel->openEditor(QStringLiteral("Work"), QStringLiteral("w2"));
    show();
    QCOMPARE(typeChanges.size(), 1);
    // The signal carries the stored type and not the pill's text: "Application" is announced in
    // full although the pill says "App". Only an empty type is replaced, by "URL".
    QCOMPARE(typeChanges.at(0).at(0).toString(), stored.isEmpty() ? QStringLiteral("URL") : stored);
    QCOMPARE(m_panel->typeButton()->text(), pill);
    QCOMPARE(m_panel->typeButton()->property("glyph").toUInt(), glyph);
    QCOMPARE(m_panel->valueInput()->lineNumbersVisible(), lineNumbers);
    // isVisible() is true only once the window itself is shown, so this check has to follow
    // show().
    QCOMPARE(m_panel->browseButton()->isVisible(), browse);
    QCOMPARE(m_panel->nameInput()->text(), QStringLiteral("Notes"));
    QCOMPARE(focusName(m_panel.get()), QStringLiteral("editorNameInput"));
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("editorValueLabel"))->text(),
        Tr::t(valueLabel));
    QCOMPARE(m_panel->nameInput()->placeholderText(), Tr::t("editor.ph_name_" + hints));
    QCOMPARE(m_panel->valueInput()->placeholderText(), Tr::t("editor.ph_val_" + hints));

    QTest::keyClick(m_panel->saveButton(), Qt::Key_Return);
    QCOMPARE(closes.size(), 1);
    // closeRequested() reports the saved item's index in its section; w2 stays at 1.
    QCOMPARE(closes.at(0).at(0).toInt(), 1);
    QCOMPARE(storedData().sectionElements.value(QStringLiteral("Work")).at(1).shortcutType, saved);
}

void TestItemEditorPanel::typeMenuSetsTheType_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("pill");
    // Rows are positions in the menu. Row 6 and Escape are two ways to leave it without a choice,
    // so both expect the new item's initial URL type.
    QTest::newRow("app") << 1 << "Application"
                         << "App";
    QTest::newRow("bulk") << 3 << "Bulk"
                          << "Bulk";
    QTest::newRow("text") << 4 << "Snippet"
                          << "Text";
    QTest::newRow("cancel-row") << 6 << "URL"
                                << "URL";
    QTest::newRow("escape") << -1 << "URL"
                            << "URL";
}

void TestItemEditorPanel::typeMenuSetsTheType()
{
    QFETCH(int, row);
    QFETCH(QString, type);
    QFETCH(QString, pill);
    // An empty id opens the form for a new item.
    m_panel->openEditor(QStringLiteral("Work"), QString());
    show();
    // Attached after openEditor(), so the announcement made on opening is not counted and only the
    // menu can add to it.
    QSignalSpy typeChanges(m_panel.get(), &ItemEditorPanel::editorTypeChanged);
    QTest::keyClick(m_panel->nameInput(), Qt::Key_Return);
    QCOMPARE(focusName(m_panel.get()), QStringLiteral("editorTypeBtn"));

    // Must be scheduled before the next line: that key press does not return until the menu has
    // closed.
    chooseMenuRow(m_panel.get(), row);
    QTest::keyClick(m_panel->typeButton(), Qt::Key_Return);
    QCOMPARE(m_panel->typeButton()->text(), pill);
    // Leaving the menu must not announce a change. This shortcut works because no row picks URL as
    // an actual choice.
    QCOMPARE(typeChanges.size(), type == QLatin1String("URL") ? 0 : 1);
    QCOMPARE(focusName(m_panel.get()), QStringLiteral("editorTypeBtn"));

    // Name and value are needed for the save to be accepted; their content doesn't matter. A new
    // item is appended, so it is read back as the last one in Work.
    m_panel->nameInput()->setText(QStringLiteral("Thing"));
    m_panel->valueInput()->setPlainText(QStringLiteral("x"));
    QTest::keyClick(m_panel->saveButton(), Qt::Key_Return);
    QCOMPARE(storedData().sectionElements.value(QStringLiteral("Work")).last().shortcutType, type);
}

void TestItemEditorPanel::refusesIncompleteForms_data()
{
    QTest::addColumn<bool>("sections");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no-section") << false << "Mail"
                                << "https://x"
                                << "editor.err_no_section";
    // Fixes the order of the checks when several fail at once: the missing section is reported
    // before the blank name, and "both-blank" shows that the name comes before the value.
    QTest::newRow("no-section-before-blanks") << false << ""
                                              << ""
                                              << "editor.err_no_section";
    QTest::newRow("blank-name") << true << "   "
                                << "https://x"
                                << "editor.err_name_empty";
    // Spaces and line breaks alone count as an empty value.
    QTest::newRow("blank-value") << true << "Mail"
                                 << " \n\n "
                                 << "editor.err_val_empty";
    QTest::newRow("both-blank") << true << ""
                                << ""
                                << "editor.err_name_empty";
}

void TestItemEditorPanel::refusesIncompleteForms()
{
    QFETCH(bool, sections);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, message);
    if (!sections) {
        // Walks the names of a fresh fixture and not the model's own list, which shrinks with each
        // deletion.
        for (const QString &section : fixture().categories)
            m_model->deleteCategory(section);
        QVERIFY(m_model->data().categories.isEmpty());
    }
    // Read after the deletions, so that the comparison below covers only what the refused save
    // does to the file.
    const QByteArray before = readFile(m_path);
    QSignalSpy closes(m_panel.get(), &ItemEditorPanel::closeRequested);
    // Work is requested even in the rows where it has just been deleted; the form must still open,
    // with its section pill hidden.
    m_panel->openEditor(QStringLiteral("Work"), QString());
    show();
    QCOMPARE(
        m_panel->findChild<QWidget *>(QStringLiteral("editorSectionBtn"))->isVisible(), sections);
    type(m_panel->nameInput(), name);
    m_panel->valueInput()->setFocus();
    type(m_panel->valueInput(), value);

    QString title;
    QString text;
    // Scheduled before the click, which returns only after the message box has been closed and
    // both strings have been filled.
    noteMessage(m_panel.get(), &title, &text);
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Validation Failed"));
    QCOMPARE(text, Tr::t(message));
    // A refusal keeps the form open, leaves the file alone and returns the typed text untouched: "
    // " is still three spaces, so trimming for the check must not write back into the input.
    QCOMPARE(closes.size(), 0);
    QCOMPARE(readFile(m_path), before);
    QCOMPARE(m_panel->nameInput()->text(), name);
    QCOMPARE(m_panel->valueInput()->toPlainText(), value);
}

void TestItemEditorPanel::savesNewItemWithFreshIdentifier()
{
    QSignalSpy closes(m_panel.get(), &ItemEditorPanel::closeRequested);
    // Home is not the default section, so this also shows that the requested section is used.
    m_panel->openEditor(QStringLiteral("Home"), QString());
    show();
    QCOMPARE(m_panel->findChild<QPushButton *>(QStringLiteral("editorSectionBtn"))->text(),
        QStringLiteral("Home"));
    // The same glyph that iconButtonFollowsTheIconPath() expects for an empty icon path.
    QCOMPARE(m_panel->findChild<QPushButton *>(QStringLiteral("editorIconBtn"))
                 ->property("glyph")
                 .toUInt(),
        0xE43Eu);
    // The name is trimmed on saving, in contrast to the value below, which has to come back
    // character for character.
    type(m_panel->nameInput(), QStringLiteral("  Radio  "));
    m_panel->valueInput()->setFocus();
    // Surrounding blanks and line breaks of the value are the user's own.
    const QString value = QStringLiteral("  https://radio.example \n");
    type(m_panel->valueInput(), value);
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);

    QCOMPARE(closes.size(), 1);
    // The new item goes behind h1, which holds index 0.
    QCOMPARE(closes.at(0).at(0).toInt(), 1);
    QCOMPARE(m_panel->editingCategory(), QStringLiteral("Home"));
    const QList<LauncherElement> home = storedData().sectionElements.value(QStringLiteral("Home"));
    QCOMPARE(home.size(), 2);
    QCOMPARE(home.at(0).id, QStringLiteral("h1"));
    const LauncherElement &added = home.at(1);
    QCOMPARE(added.name, QStringLiteral("Radio"));
    QCOMPARE(added.value, value);
    QCOMPARE(added.shortcutType, QStringLiteral("URL"));
    QCOMPARE(added.iconPath, QString());
    // The id must be a UUID in lower case without braces. The pattern alone would accept one made
    // only of zeros, so the null check below is needed as well.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"))
                .match(added.id)
                .hasMatch());
    QVERIFY(!QUuid::fromString(added.id).isNull());
}

void TestItemEditorPanel::storesEditedItem_data()
{
    QTest::addColumn<int>("sectionRow");
    QTest::addColumn<bool>("vanished");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("sameId");
    QTest::addColumn<QStringList>("work");
    QTest::addColumn<QStringList>("home");
    const QString edited = QStringLiteral("Mail box");
    // Section menu rows: Work, Home; -1 keeps the section.
    QTest::newRow("in-place") << -1 << false << "Work" << 0 << true << QStringList {edited, "Notes"}
                              << QStringList {"Music"};
    QTest::newRow("same-section-picked") << 0 << false << "Work" << 0 << true
                                         << QStringList {edited, "Notes"} << QStringList {"Music"};
    // A move appends: Mail leaves Work and lands behind Music, at index 1 of Home, with its id
    // kept.
    QTest::newRow("moved") << 1 << false << "Home" << 1 << true << QStringList {"Notes"}
                           << QStringList {"Music", edited};
    // The item is deleted while its form is open. Saving must not lose the edit: Work then holds
    // only Notes, so the item is added at index 1 under a new id.
    QTest::newRow("vanished") << -1 << true << "Work" << 1 << false << QStringList {"Notes", edited}
                              << QStringList {"Music"};
    QTest::newRow("vanished-moved") << 1 << true << "Home" << 1 << false << QStringList {"Notes"}
                                    << QStringList {"Music", edited};
}

void TestItemEditorPanel::storesEditedItem()
{
    QFETCH(int, sectionRow);
    QFETCH(bool, vanished);
    QFETCH(QString, section);
    QFETCH(int, index);
    QFETCH(bool, sameId);
    QFETCH(QStringList, work);
    QFETCH(QStringList, home);
    QSignalSpy closes(m_panel.get(), &ItemEditorPanel::closeRequested);
    m_panel->openEditor(QStringLiteral("Work"), QStringLiteral("w1"));
    show();
    QCOMPARE(m_panel->nameInput()->text(), QStringLiteral("Mail"));
    // Puts the cursor behind "Mail", whatever the selection was on opening, so that typing appends
    // and gives "Mail box".
    QTest::keyClick(m_panel->nameInput(), Qt::Key_End);
    type(m_panel->nameInput(), QStringLiteral(" box"));
    if (sectionRow >= 0) {
        QWidget *pill = m_panel->findChild<QWidget *>(QStringLiteral("editorSectionBtn"));
        // The section pill is reached by keyboard: Return moves from the name to the type pill,
        // and Right moves on to the section pill.
        QTest::keyClick(m_panel->nameInput(), Qt::Key_Return);
        QTest::keyClick(m_panel->typeButton(), Qt::Key_Right);
        QCOMPARE(focused(m_panel.get()), pill);
        chooseMenuRow(m_panel.get(), sectionRow);
        QTest::keyClick(pill, Qt::Key_Return);
        QCOMPARE(static_cast<QPushButton *>(pill)->text(), section);
    }
    // Done through the model after the form was filled, so the id the panel is editing no longer
    // exists when it saves.
    if (vanished)
        m_model->deleteItem(QStringLiteral("Work"), QStringLiteral("w1"));
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);

    QCOMPARE(closes.size(), 1);
    QCOMPARE(closes.at(0).at(0).toInt(), index);
    QCOMPARE(m_panel->editingCategory(), section);
    const LauncherData data = storedData();
    const auto names = [&data](const QString &section) {
        QStringList list;
        for (const LauncherElement &el : data.sectionElements.value(section))
            list << el.name;
        return list;
    };
    QCOMPARE(names(QStringLiteral("Work")), work);
    QCOMPARE(names(QStringLiteral("Home")), home);
    const LauncherElement stored = data.sectionElements.value(section).at(index);
    QCOMPARE(stored.name, QStringLiteral("Mail box"));
    QCOMPARE(stored.value, QStringLiteral("https://mail.example"));
    // Compares two truth values: "w1" has to be kept in the first three rows and has to be gone in
    // the two vanished ones.
    QCOMPARE(stored.id == QLatin1String("w1"), sameId);
    QVERIFY(!stored.id.isEmpty());
}

void TestItemEditorPanel::templateModeHandsBackTheElement()
{
    const QByteArray before = readFile(m_path);
    QSignalSpy ready(m_panel.get(), &ItemEditorPanel::elementReady);
    QSignalSpy closes(m_panel.get(), &ItemEditorPanel::closeRequested);
    // The empty id must come back empty: in this mode the panel makes no identifier, and the
    // receiver of elementReady() gets the element as it was apart from the edits.
    LauncherElement el = item(
        QString(), QStringLiteral("Git"), QStringLiteral("Application"), QStringLiteral("git gui"));
    el.iconPath = IconHelper::glyphToken(0xE86F);
    m_panel->openForElement(el);
    show();
    QVERIFY(!m_panel->findChild<QWidget *>(QStringLiteral("editorSectionBtn"))->isVisible());
    // Right on the type pill has no section pill to go to.
    QTest::keyClick(m_panel->nameInput(), Qt::Key_Return);
    QTest::keyClick(m_panel->typeButton(), Qt::Key_Right);
    QCOMPARE(focusName(m_panel.get()), QStringLiteral("editorTypeBtn"));
    m_panel->nameInput()->setText(QStringLiteral(" Git GUI "));
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);

    QCOMPARE(ready.size(), 1);
    const LauncherElement got = ready.at(0).at(0).value<LauncherElement>();
    QCOMPARE(got.id, QString());
    QCOMPARE(got.name, QStringLiteral("Git GUI"));
    QCOMPARE(got.shortcutType, QStringLiteral("Application"));
    QCOMPARE(got.value, QStringLiteral("git gui"));
    QCOMPARE(got.iconPath, el.iconPath);
    // Saving here only emits elementReady(). It neither asks to close nor touches the file.
    QCOMPARE(closes.size(), 0);
    QCOMPARE(readFile(m_path), before);

    // Escape is sent to the value input, so a multi-line editor must not swallow it. An index of
    // -1 says that nothing was saved.
    QTest::keyClick(m_panel->valueInput(), Qt::Key_Escape);
    QCOMPARE(closes.size(), 1);
    QCOMPARE(closes.at(0).at(0).toInt(), -1);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(readFile(m_path), before);
}

void TestItemEditorPanel::browseFillsTheValue_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("after");
    QTest::newRow("bulk-empty") << "Bulk"
                                << ""
                                << "/usr/bin/top"
                                << "/usr/bin/top";
    // For Bulk the chosen path becomes a new last line and the existing lines stay. It is not
    // quoted despite its blank, unlike an application path.
    QTest::newRow("bulk-appends") << "Bulk"
                                  << "https://a\n/b"
                                  << "/c d/e"
                                  << "https://a\n/b\n/c d/e";
    QTest::newRow("file-replaces") << "File"
                                   << "/old"
                                   << "/home/u/My Notes.txt"
                                   << "/home/u/My Notes.txt";
    QTest::newRow("application-replaces") << "Application"
                                          << "old"
                                          << "/opt/tool/run"
                                          << "/opt/tool/run";
    // An application value is a command line, so a path with a blank needs quotes to remain one
    // word. File paths are taken as they are.
    QTest::newRow("application-quotes-blanks") << "Application"
                                               << ""
                                               << "/opt/My Tool/run"
                                               << "\"/opt/My Tool/run\"";
    // A quote inside the path is written as three, which Qt's command splitting reads as one
    // literal quote; the whole path is then wrapped in a further pair.
    QTest::newRow("application-quotes-quotes") << "Application"
                                               << ""
                                               << "/opt/a\"b/run"
                                               << "\"/opt/a\"\"\"b/run\"";
    QTest::newRow("legacy-app-quotes") << "App"
                                       << ""
                                       << "/opt/My Tool/run"
                                       << "\"/opt/My Tool/run\"";
    // The dialog answers a cancel with an empty path, which must leave the value as it was.
    QTest::newRow("cancelled") << "File"
                               << "/old"
                               << ""
                               << "/old";
}

void TestItemEditorPanel::browseFillsTheValue()
{
    QFETCH(QString, type);
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QString, after);
    QStringList asked;
    int guards = 0;
    // Takes the place of the real file dialog, recording what was asked for and returning the
    // row's choice. It captures locals by reference, so it may only run while this test does.
    FileDialogs::setAnswer([&](FileDialogs::Kind kind, QWidget *parent, const QString &caption,
                               const QString &start, const QString &filter) {
        asked << caption << start << filter;
        // The check macros leave the enclosing function with a plain return, which would not
        // compile in a lambda returning a string; hence the inner one returning nothing.
        [&] {
            QCOMPARE(kind, FileDialogs::Kind::Open);
            QCOMPARE(parent, m_panel.get());
            QVERIFY(g_autoQuitBlockCount > guards);
        }();
        return chosen;
    });
    LauncherData data = fixture();
    data.sectionElements[QStringLiteral("Work")][1] = item("w2", "Thing", type, before);
    openModel(data);
    m_panel->openEditor(QStringLiteral("Work"), QStringLiteral("w2"));
    show();
    // Return moves to the type pill, and Down from there reaches the browse button, which is shown
    // for each type in this table.
    QTest::keyClick(m_panel->nameInput(), Qt::Key_Return);
    QTest::keyClick(m_panel->typeButton(), Qt::Key_Down);
    QCOMPARE(focusName(m_panel.get()), QStringLiteral("editorBrowseValueBtn"));
    // Held by the caller itself, not left over from an earlier one.
    guards = g_autoQuitBlockCount;
    QTest::keyClick(m_panel->browseButton(), Qt::Key_Return);
    // The list grows by three entries per dialog, so comparing all of it also proves that exactly
    // one was opened.
    QCOMPARE(asked, (QStringList {"Select File", QString(), "All Files (*)"}));
    QCOMPARE(m_panel->valueInput()->toPlainText(), after);

    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    QCOMPARE(storedData().sectionElements.value(QStringLiteral("Work")).at(1).value, after);
}

void TestItemEditorPanel::iconButtonFollowsTheIconPath_data()
{
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<bool>("image");
    QTest::addColumn<uint>("glyph");
    QTest::newRow("empty") << "" << false << 0xE43Eu;
    QTest::newRow("glyph-token") << IconHelper::glyphToken(0xE86F) << false << 0xE86Fu;
    // A token that cannot be parsed shows a different glyph from an empty path, while a missing
    // image file falls back to the same one.
    QTest::newRow("unparsable-token") << "glyph:zz" << false << 0xE250u;
    QTest::newRow("missing-image") << "/nowhere/icon.png" << false << 0xE43Eu;
    // A marker that the test swaps for a real path. The table is filled before init() runs, so
    // there is no temporary directory yet to name a file in.
    QTest::newRow("image") << "IMAGE" << true << 0u;
}

void TestItemEditorPanel::iconButtonFollowsTheIconPath()
{
    QFETCH(QString, iconPath);
    QFETCH(bool, image);
    QFETCH(uint, glyph);
    if (iconPath == QLatin1String("IMAGE")) {
        iconPath = m_dir->filePath(QStringLiteral("logo.png"));
        // Only a file that loads as an image is needed; its pixels are not looked at.
        QImage(8, 8, QImage::Format_ARGB32).save(iconPath);
    }
    LauncherElement el = item(QString(), QStringLiteral("X"), QStringLiteral("URL"));
    el.iconPath = iconPath;
    m_panel->openForElement(el);
    show();
    auto *btn = m_panel->findChild<QPushButton *>(QStringLiteral("editorIconBtn"));
    QCOMPARE(btn->size(), QSize(40, 40));
    // The button shows either an image or a glyph. With an image the glyph property reads as 0,
    // and with a glyph the icon stays null.
    QCOMPARE(!btn->icon().isNull(), image);
    QCOMPARE(btn->property("glyph").toUInt(), glyph);
}

void TestItemEditorPanel::iconThatIsNoFileIsNeverRead_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("fifo") << false;
    // The link has an ordinary image name and is not itself a FIFO, so this row catches a check
    // that looks at the link and not at its target.
    QTest::newRow("link to a fifo") << true;
}

// Reading a FIFO would wait for a writer: the editor would freeze as it opens.
void TestItemEditorPanel::iconThatIsNoFileIsNeverRead()
{
    QFETCH(bool, link);
    const QString fifo = m_dir->filePath(QStringLiteral("icon.png"));
    QVERIFY(OddFiles::makeFifo(fifo));
    QString iconPath = fifo;
    if (link) {
        iconPath = m_dir->filePath(QStringLiteral("link.png"));
        QVERIFY(QFile::link(fifo, iconPath));
    }
    LauncherData data = fixture();
    data.sectionElements[QStringLiteral("Work")][0].iconPath = iconPath;
    openModel(data);
    // The watch has to be in place before the editor opens; a read made earlier would not be seen.
    const OddFiles::FifoWatch watch(fifo);

    m_panel->openEditor(QStringLiteral("Work"), QStringLiteral("w1"));
    show();
    auto *btn = m_panel->findChild<QPushButton *>(QStringLiteral("editorIconBtn"));
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    // Forces the button to paint, so an icon that is loaded only when drawn would be caught by the
    // checks below.
    btn->grab();
    QVERIFY(btn->icon().isNull());
    QVERIFY(!watch.wasRead());
    QCOMPARE(OddFiles::describe(fifo), QStringLiteral("fifo"));
    // The path is kept: the user chose it.
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    QCOMPARE(storedData().sectionElements.value(QStringLiteral("Work")).at(0).iconPath, iconPath);
}

void TestItemEditorPanel::pickedIconIsStored()
{
    m_panel->openEditor(QStringLiteral("Work"), QStringLiteral("w1"));
    show();
    // Left moves to the icon button only from the start of the name, so the cursor is sent there
    // first.
    QTest::keyClick(m_panel->nameInput(), Qt::Key_Home);
    QTest::keyClick(m_panel->nameInput(), Qt::Key_Left);
    QCOMPARE(focusName(m_panel.get()), QStringLiteral("editorIconBtn"));
    // The picker starts on its first glyph; Return chooses it.
    whenModal(m_panel.get(), [](QWidget *w) {
        QVERIFY(w->focusWidget());
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    // Opens the picker and blocks until the handler scheduled above has chosen a glyph.
    QTest::keyClick(focused(m_panel.get()), Qt::Key_Return);
    auto *btn = m_panel->findChild<QPushButton *>(QStringLiteral("editorIconBtn"));
    QCOMPARE(btn->property("glyph").toUInt(), 0xE2C7u);
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    // The choice is stored as a text token with the code in lower-case hex: 0xE2C7 becomes
    // "glyph:e2c7".
    QCOMPARE(storedData().sectionElements.value(QStringLiteral("Work")).at(0).iconPath,
        QStringLiteral("glyph:e2c7"));
}

void TestItemEditorPanel::arrowKeysMoveAlongTheForm_data()
{
    using K = Qt::Key;
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("start");
    // The keys are pressed in turn, each on the widget that has the focus by then, so a row can
    // cross several widgets.
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("focus");
    const QString name = QStringLiteral("editorNameInput");
    const QString icon = QStringLiteral("editorIconBtn");
    const QString typePill = QStringLiteral("editorTypeBtn");
    const QString sectionPill = QStringLiteral("editorSectionBtn");
    const QString browse = QStringLiteral("editorBrowseValueBtn");
    const QString value = QStringLiteral("editorValueInput");
    const QString save = QStringLiteral("editorSaveBtn");
    const QString cancel = QStringLiteral("editorCancelBtn");
    QTest::newRow("return-in-name") << "URL"
                                    << "" << name << Keys {K::Key_Return} << typePill;
    QTest::newRow("down-from-name") << "URL"
                                    << "" << name << Keys {K::Key_Down} << typePill;
    QTest::newRow("down-from-icon") << "URL"
                                    << "" << icon << Keys {K::Key_Down} << typePill;
    QTest::newRow("left-at-start-of-name") << "URL"
                                           << "" << name << Keys {K::Key_Left} << icon;
    // The cursor starts at 0, Right puts it at 1 and Left brings it back to 0 without leaving the
    // field. Only a Left pressed at 0 moves to the icon.
    QTest::newRow("left-inside-name") << "URL"
                                      << "" << name << Keys {K::Key_Right, K::Key_Left} << name;
    QTest::newRow("right-from-icon") << "URL"
                                     << "" << icon << Keys {K::Key_Right} << name;
    QTest::newRow("up-from-pill") << "URL"
                                  << "" << sectionPill << Keys {K::Key_Up} << name;
    // The first Right reaches the section pill and the second has nowhere to go, so the row
    // doesn't wrap around. The next row shows the same for Left.
    QTest::newRow("along-the-pills")
        << "URL"
        << "" << typePill << Keys {K::Key_Right, K::Key_Right} << sectionPill;
    QTest::newRow("back-along-the-pills")
        << "URL"
        << "" << sectionPill << Keys {K::Key_Left, K::Key_Left} << typePill;
    // URL has no browse button, so Down skips straight to the value; the File row below stops at
    // the button.
    QTest::newRow("pill-down-without-browse") << "URL"
                                              << "" << sectionPill << Keys {K::Key_Down} << value;
    QTest::newRow("pill-down-to-browse") << "File"
                                         << "" << typePill << Keys {K::Key_Down} << browse;
    QTest::newRow("browse-keeps-sideways")
        << "File"
        << "" << browse << Keys {K::Key_Left, K::Key_Right} << browse;
    QTest::newRow("browse-up") << "Bulk"
                               << "" << browse << Keys {K::Key_Up} << typePill;
    QTest::newRow("browse-down") << "Bulk"
                                 << "" << browse << Keys {K::Key_Down} << value;
    QTest::newRow("value-up-to-browse") << "File"
                                        << "a" << value << Keys {K::Key_Up} << browse;
    QTest::newRow("value-up-to-pill") << "Snippet"
                                      << "a" << value << Keys {K::Key_Up} << typePill;
    QTest::newRow("value-up-inside")
        << "Bulk"
        << "a\nb\nc" << value << Keys {K::Key_Down, K::Key_Down, K::Key_Up} << value;
    QTest::newRow("value-down-to-cancel")
        << "Bulk"
        << "a\nb" << value << Keys {K::Key_Down, K::Key_Down} << cancel;
    // In the value Return adds a line, whereas in the name it moves on.
    QTest::newRow("value-return-stays") << "Bulk"
                                        << "a" << value << Keys {K::Key_Return} << value;
    QTest::newRow("save-to-cancel") << "URL"
                                    << "" << save << Keys {K::Key_Left} << cancel;
    QTest::newRow("cancel-to-save") << "URL"
                                    << "" << cancel << Keys {K::Key_Right} << save;
    QTest::newRow("buttons-up") << "URL"
                                << "" << save << Keys {K::Key_Up} << value;
}

void TestItemEditorPanel::arrowKeysMoveAlongTheForm()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, start);
    QFETCH(Keys, keys);
    QFETCH(QString, focus);
    LauncherData data = fixture();
    data.sectionElements[QStringLiteral("Work")][1] = item("w2", "Thing", type, value);
    openModel(data);
    m_panel->openEditor(QStringLiteral("Work"), QStringLiteral("w2"));
    show();
    auto *startWidget = m_panel->findChild<QWidget *>(start);
    QVERIFY(startWidget);
    startWidget->setFocus();
    // The Left rows count from the start of the name, so the position left by opening the form is
    // overridden.
    if (start == QLatin1String("editorNameInput"))
        m_panel->nameInput()->setCursorPosition(0);
    // Likewise, the Up and Down rows count lines from the top of the value.
    if (start == QLatin1String("editorValueInput"))
        m_panel->valueInput()->moveCursor(QTextCursor::Start);
    for (int key : keys)
        QTest::keyClick(focused(m_panel.get()), Qt::Key(key));
    QCOMPARE(focusName(m_panel.get()), focus);
    // No key in the table may close the form as a side effect.
    QVERIFY(m_panel->isVisible());
}

void TestItemEditorPanel::pillsLightUpInTheAccent_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("light") << 1;
    QTest::newRow("dark") << 2;
}

void TestItemEditorPanel::pillsLightUpInTheAccent()
{
    QFETCH(int, mode);
    const int before = Theme::forceTheme;
    Theme::forceTheme = mode;
    // The forced theme is global, and a failed check returns early. The guard puts the old mode
    // back on every way out, so later tests are not affected.
    const auto restore = qScopeGuard([before] { Theme::forceTheme = before; });
    // The panel from init() was built under the previous mode, so a new one is made after the
    // switch. The colours below are read after it for the same reason.
    openModel(fixture());
    const ColorTokens c = Theme::colors();
    QString hover = c.primaryContainer;
    if (mode == 2) {
        // The accent's hue and saturation at a fixed dark lightness.
        const QColor key(Theme::tonesFor(QColor(Theme::seedColorHex)).key);
        // In dark mode the pills don't use the container colour but one derived from the accent's
        // key tone: hue and saturation are kept and the lightness is set to 89 on a scale of 0 to
        // 255.
        hover = QColor::fromHsl(key.hslHue(), key.hslSaturation(), 89).name();
    }
    const QString text = Theme::onColorFor(QColor(hover), 4.5);
    // Searched for as a literal piece of the style sheet, so the spacing and the lower-case colour
    // names have to match exactly.
    const QString rule
        = QStringLiteral("QPushButton:hover { background-color: %1; color: %2; }").arg(hover, text);
    for (const char *name : {"editorTypeBtn", "editorSectionBtn"}) {
        auto *pill = m_panel->findChild<QPushButton *>(name);
        QVERIFY(pill->styleSheet().contains(rule));
        QVERIFY(pill->styleSheet().contains(QStringLiteral("padding: 6px 14px 6px 34px;")));
        QCOMPARE(pill->height(), 36);
    }
}

// Supplies a main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestItemEditorPanel)
#include "tst_itemeditorpanel.moc"
