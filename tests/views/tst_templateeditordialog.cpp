/*
 * Drives the template editor dialog through its real widgets and checks both what the user sees
 * and the template it would hand back. Each test gets a fresh model on a temporary directory,
 * calls open() with a template, and then acts on the list page (index 0) or the item panel (index
 * 1) of one stacked widget. Menus and message boxes block their caller, so their answers are
 * queued in a ModalScript before the key or click that opens them. File dialogs are answered by a
 * callback that cleanup() takes out again.
 */
#include "dialogplacement.h"
#include "i18n/localization.h"
#include "imageprobe.h"
#include "modalscript.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/itemeditorpanel.h"
#include "views/templateeditordialog.h"
#include "views/templateitemdelegate.h"
#include "widgets/autoquitblocker.h"
#include "widgets/filedialogs.h"
#include "widgets/numberedplaintextedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstTemplateEditorDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyTemplateShowsItsTextUntilTheFirstItem();
    void opensARowForEditing_data();
    void opensARowForEditing();
    void deletesFromTheItemMenuWithoutAsking_data();
    void deletesFromTheItemMenuWithoutAsking();
    void savingNeedsAnItem();
    void leavesTheEditorWithoutTakingIt_data();
    void leavesTheEditorWithoutTakingIt();
    void backKeysOnTheListCloseTheDialog_data();
    void backKeysOnTheListCloseTheDialog();
    void paintsTheSelectedRowOnTheContainerColour();
    void browsesForAFileOverTheDialog();
    void placedOverItsParentBeforeItsFirstShow();

private:
    static SectionTemplate threeItems();
    void open(const SectionTemplate &tpl);
    QListWidget *list() const;
    QStackedWidget *stack() const;
    ItemEditorPanel *panel() const;
    QPushButton *button(const char *name) const;
    QStringList rowNames() const;
    void fillPanel(const QString &name, const QString &value);

    // Members are destroyed in reverse order of declaration, so the dialog goes before the model
    // whose raw pointer it was given, and the model before the directory that holds its file. Keep
    // this order when adding members.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LauncherModel> m_model;
    std::unique_ptr<TemplateEditorDialog> m_dialog;
};

SectionTemplate TstTemplateEditorDialog::threeItems()
{
    SectionTemplate tpl;
    tpl.name = QStringLiteral("Dev");
    tpl.icon = 0xE30C;
    for (const char *name : {"Git", "Docs", "Chat"}) {
        LauncherElement el;
        el.name = QString::fromLatin1(name);
        el.shortcutType = QStringLiteral("URL");
        el.value = QStringLiteral("https://") + el.name.toLower();
        tpl.items << el;
    }
    return tpl;
}

void TstTemplateEditorDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The path lies inside the temporary directory, so no test reads or writes the user's own
    // data, and none sees what an earlier one left.
    m_model = std::make_unique<LauncherModel>(m_dir->filePath(QStringLiteral("data.json")));
}

void TstTemplateEditorDialog::cleanup()
{
    // The browse test installs a callback that captures its local variables by reference. Clearing
    // it here also covers a test that returned early on a failed check, so no later test can call
    // into a dead stack frame.
    FileDialogs::setAnswer({});
    // Spelled out although the members would be replaced by the next init(): the dialog must be
    // gone before the model, and the model before its directory.
    m_dialog.reset();
    m_model.reset();
    m_dir.reset();
}

// Shows the dialog without exec(), so the test body keeps control and can send events itself. A
// failing check here returns only from this helper; the test is marked as failed, but its body
// goes on.
void TstTemplateEditorDialog::open(const SectionTemplate &tpl)
{
    m_dialog = std::make_unique<TemplateEditorDialog>(
        m_model.get(), tpl, Tr::t("template.edit_contents_title"));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QCOMPARE(m_dialog->size(),
        QSize(TemplateEditorDialog::DialogWidth, TemplateEditorDialog::DialogHeight));
    // Page 0 is the item list and page 1 the editor panel. Each test starts from the list, also
    // when the template has no items.
    QCOMPARE(stack()->currentIndex(), 0);
}

QListWidget *TstTemplateEditorDialog::list() const
{
    // Looked up by type on each call, which works as long as the wanted list is the first
    // QListWidget below the dialog. The same holds for the stack and the panel.
    return m_dialog->findChild<QListWidget *>();
}

QStackedWidget *TstTemplateEditorDialog::stack() const
{
    return m_dialog->findChild<QStackedWidget *>();
}

ItemEditorPanel *TstTemplateEditorDialog::panel() const
{
    return m_dialog->findChild<ItemEditorPanel *>();
}

QPushButton *TstTemplateEditorDialog::button(const char *name) const
{
    // Finds the button by object name, not by its text, so the tests do not depend on the
    // language. An unknown name gives null, which callers use unchecked.
    return m_dialog->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Reads the names twice, from the dialog's result and from the visible rows, and returns them only
// if both agree. If the result held Git and Chat while the list still showed three rows, the
// caller would get the single entry "list out of step", and the comparison would fail with a
// readable reason.
QStringList TstTemplateEditorDialog::rowNames() const
{
    QStringList names;
    for (const LauncherElement &el : m_dialog->result().items)
        names << el.name;
    QStringList shown;
    for (int i = 0; i < list()->count(); ++i)
        shown << list()->item(i)->text();
    return names == shown ? names : QStringList {QStringLiteral("list out of step")};
}

void TstTemplateEditorDialog::fillPanel(const QString &name, const QString &value)
{
    // Guards against filling a panel that is not on screen: the setters below would work on a
    // hidden page too and hide a failed page change.
    QCOMPARE(stack()->currentWidget(), panel());
    panel()->nameInput()->setText(name);
    panel()->valueInput()->setPlainText(value);
}

void TstTemplateEditorDialog::emptyTemplateShowsItsTextUntilTheFirstItem()
{
    SectionTemplate tpl;
    tpl.name = QStringLiteral("Empty");
    tpl.icon = 0xE2C7;
    open(tpl);
    QLabel *text = nullptr;
    for (QLabel *label : m_dialog->findChildren<QLabel *>()) {
        // The label is found by its translated text and kept for later, because the test must see
        // the same label disappear once an item exists.
        if (label->text() == Tr::t("template.editor_empty"))
            text = label;
    }
    QVERIFY(text);
    QVERIFY(text->isVisible());
    QVERIFY(!list()->isVisible());

    button("tplEditorAddBtn")->click();
    // The blanks and the line break are there on purpose: the name is expected back trimmed to
    // "Wiki", while the value must come back exactly as entered.
    fillPanel(QStringLiteral("  Wiki  "), QStringLiteral(" https://wiki\n"));
    panel()->saveButton()->click();

    QCOMPARE(stack()->currentIndex(), 0);
    QVERIFY(!text->isVisible());
    QVERIFY(list()->isVisible());
    QCOMPARE(rowNames(), QStringList {"Wiki"});
    // The new item becomes the current row and the list takes the focus, so the user can go on by
    // keyboard.
    QCOMPARE(list()->currentRow(), 0);
    QVERIFY(list()->hasFocus());
    const SectionTemplate result = m_dialog->result();
    QCOMPARE(result.name, tpl.name);
    QCOMPARE(result.icon, tpl.icon);
    QCOMPARE(result.items.at(0).value, QStringLiteral(" https://wiki\n"));
    // An item added here carries no id in the result.
    QVERIFY(result.items.at(0).id.isEmpty());
    // The delegate reads the item type from this role, so the row must carry the same type as the
    // stored item.
    QCOMPARE(list()->item(0)->data(TemplateItemDelegate::TypeRole).toString(),
        result.items.at(0).shortcutType);
    // Nothing reaches the model from here.
    QVERIFY(m_model->templates().isEmpty());
}

void TstTemplateEditorDialog::opensARowForEditing_data()
{
    QTest::addColumn<QString>("how");
    // The four ways must lead to the same editor page; the fallback branch of the test handles
    // "menu".
    QTest::newRow("return") << "return";
    QTest::newRow("enter") << "enter";
    QTest::newRow("double click") << "double click";
    QTest::newRow("item menu") << "menu";
}

void TstTemplateEditorDialog::opensARowForEditing()
{
    QFETCH(QString, how);
    open(threeItems());
    list()->setFocus();
    // The middle row is used so that an editor that opened or saved the first or last item would
    // be noticed.
    list()->setCurrentRow(1);
    ModalScript script;
    if (how == "return") {
        QTest::keyClick(list(), Qt::Key_Return);
    } else if (how == "enter") {
        QTest::keyClick(list(), Qt::Key_Enter);
    } else if (how == "double click") {
        const QPoint at = list()->visualItemRect(list()->item(1)).center();
        // The view takes a double click only on the row the press was on.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    } else {
        // Queued before the key press, since the menu opened by Space needs its answer waiting.
        // Row 0 of the menu is the edit entry; the page change is polled for because it may come
        // after the menu has closed.
        script.then(ModalScript::menuRow(0));
        QTest::keyClick(list(), Qt::Key_Space);
        QTRY_COMPARE(script.pending(), 0);
        QTRY_COMPARE(stack()->currentIndex(), 1);
    }
    QCOMPARE(stack()->currentIndex(), 1);
    // The panel must be loaded with the row's own data before it is overwritten below, or saving
    // could pass with an editor that opened blank.
    QCOMPARE(panel()->nameInput()->text(), QStringLiteral("Docs"));
    QCOMPARE(panel()->valueInput()->toPlainText(), QStringLiteral("https://docs"));

    fillPanel(QStringLiteral("Manual"), QStringLiteral("https://manual"));
    panel()->saveButton()->click();
    QCOMPARE(stack()->currentIndex(), 0);
    // Saving replaces the item in place: the order stays and no fourth row appears.
    QCOMPARE(rowNames(), QStringList({"Git", "Manual", "Chat"}));
    QCOMPARE(m_dialog->result().items.at(1).value, QStringLiteral("https://manual"));
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(script.unexpected(), QStringList());
}

void TstTemplateEditorDialog::deletesFromTheItemMenuWithoutAsking_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("current");
    // The current row keeps its number, so the next item moves up under it. Only the last row has
    // no successor: deleting row 2 of three leaves rows 0 and 1, and 1 becomes current.
    QTest::newRow("first") << 0 << QStringList {"Docs", "Chat"} << 0;
    QTest::newRow("middle") << 1 << QStringList {"Git", "Chat"} << 1;
    QTest::newRow("last goes to the row above") << 2 << QStringList {"Git", "Docs"} << 1;
}

void TstTemplateEditorDialog::deletesFromTheItemMenuWithoutAsking()
{
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, current);
    open(threeItems());
    list()->setFocus();
    list()->setCurrentRow(row);
    // Taken before the menu opens, because after the deletion this row may be gone or hold another
    // item. Global coordinates are needed to compare it with the place where the menu opened.
    const QPoint rowCentre
        = list()->viewport()->mapToGlobal(list()->visualItemRect(list()->item(row)).center());

    // Space opens the menu at the row; a dismissed menu changes nothing.
    QPoint openedAt;
    ModalScript script;
    // Two steps for two menus: the first is dismissed with Escape, the second picks row 1, the
    // delete entry, and stores where it opened. A confirmation box would be a modal with no step
    // left for it.
    script.then(ModalScript::key(Qt::Key_Escape)).then(ModalScript::menuRow(1, &openedAt));
    QTest::keyClick(list(), Qt::Key_Space);
    QCOMPARE(rowNames().size(), 3);
    // Focus may return only after the closed menu's events have run, so it is waited for before
    // Space is sent again.
    QTRY_VERIFY(list()->hasFocus());
    QTest::keyClick(list(), Qt::Key_Space);

    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(openedAt, rowCentre);
    QCOMPARE(rowNames(), left);
    QCOMPARE(list()->currentRow(), current);
    QVERIFY(list()->hasFocus());
    QVERIFY(m_dialog->isVisible());
}

void TstTemplateEditorDialog::savingNeedsAnItem()
{
    SectionTemplate tpl = threeItems();
    // Keeps only Git, so a single deletion empties the template.
    tpl.items.resize(1);
    open(tpl);
    list()->setFocus();
    list()->setCurrentRow(0);
    QStringList boxes;
    ModalScript script;
    // The first step deletes the item through the menu. The second waits for the message box of
    // the save attempt, records its title and text in boxes and presses OK.
    script.then(ModalScript::menuRow(1)).then(ModalScript::note(&boxes, Tr::t("dialog.btn_ok")));
    QTest::keyClick(list(), Qt::Key_Space);
    // An empty list proves that both the result and the visible rows are empty, since a mismatch
    // would return one entry.
    QCOMPARE(rowNames(), QStringList());
    QLabel *text = nullptr;
    for (QLabel *label : m_dialog->findChildren<QLabel *>()) {
        if (label->text() == Tr::t("template.editor_empty"))
            text = label;
    }
    QVERIFY(text && text->isVisible());
    // The keyboard is not left on the hidden list.
    QVERIFY(button("tplEditorAddBtn")->hasFocus());

    button("tplEditorSaveBtn")->click();
    QCOMPARE(boxes,
        QStringList {
            Tr::t("template.edit_contents_title") + " | " + Tr::t("template.err_no_items")});
    QVERIFY(m_dialog->isVisible());
    // The qualified call is needed because the dialog has its own result(), which returns the
    // template and hides the one of QDialog. A dialog that was never closed reports 0, the same as
    // Rejected, so the visibility check above is what shows that it stayed open.
    QCOMPARE(m_dialog->QDialog::result(), 0);

    button("tplEditorAddBtn")->click();
    fillPanel(QStringLiteral("Home"), QStringLiteral("https://home"));
    // Once an item exists again the same Save button accepts the dialog, so the refusal leaves no
    // lasting state behind.
    panel()->saveButton()->click();
    button("tplEditorSaveBtn")->click();
    QCOMPARE(m_dialog->QDialog::result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->result().items.size(), 1);
    QCOMPARE(script.unexpected(), QStringList());
}

void TstTemplateEditorDialog::leavesTheEditorWithoutTakingIt_data()
{
    QTest::addColumn<QString>("how");
    // Adding and editing are told apart because a cancelled add must not leave a new row, while a
    // cancelled edit must not change the old one.
    QTest::addColumn<bool>("adding");
    QTest::newRow("panel cancel after add") << "cancel" << true;
    QTest::newRow("panel escape after add") << "escape in field" << true;
    QTest::newRow("panel cancel after edit") << "cancel" << false;
    QTest::newRow("escape reaching the dialog") << "escape on dialog" << false;
    QTest::newRow("backspace reaching the dialog") << "backspace on dialog" << false;
}

void TstTemplateEditorDialog::leavesTheEditorWithoutTakingIt()
{
    QFETCH(QString, how);
    QFETCH(bool, adding);
    open(threeItems());
    // Chat is current; in the edit cases it is the item that would wrongly become "Changed".
    list()->setCurrentRow(2);
    if (adding) {
        button("tplEditorAddBtn")->click();
    } else {
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Return);
    }
    // Both fields are changed first, so leaving the panel has something to drop.
    fillPanel(QStringLiteral("Changed"), QStringLiteral("https://changed"));
    if (how == "cancel")
        ModalScript::clickButton(panel(), Tr::t("dialog.btn_cancel"));
    else if (how == "escape in field")
        QTest::keyClick(panel()->nameInput(), Qt::Key_Escape);
    else
        QTest::keyClick(
            m_dialog.get(), how == "escape on dialog" ? Qt::Key_Escape : Qt::Key_Backspace);

    QCOMPARE(stack()->currentIndex(), 0);
    // Names alone are compared, which is enough to catch a kept edit, since fillPanel() changes
    // the name as well.
    QCOMPARE(rowNames(), QStringList({"Git", "Docs", "Chat"}));
    QVERIFY(m_dialog->isVisible());
    QVERIFY(list()->hasFocus());
}

// On the list page the back keys reject the whole dialog, whereas on the editor page they only
// return to the list.
void TstTemplateEditorDialog::backKeysOnTheListCloseTheDialog_data()
{
    QTest::addColumn<int>("key"); // 0: the Cancel button
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("backspace") << int(Qt::Key_Backspace);
    QTest::newRow("cancel button") << 0;
}

void TstTemplateEditorDialog::backKeysOnTheListCloseTheDialog()
{
    QFETCH(int, key);
    open(threeItems());
    list()->setFocus();
    list()->setCurrentRow(0);
    // No Qt key has the value 0, so it can stand for the button.
    if (key)
        QTest::keyClick(list(), Qt::Key(key));
    else
        button("tplEditorCancelBtn")->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->QDialog::result(), int(QDialog::Rejected));
}

void TstTemplateEditorDialog::paintsTheSelectedRowOnTheContainerColour()
{
    open(threeItems());
    list()->setCurrentRow(1);
    const ColorTokens c = Theme::colors();
    QStyleOptionViewItem option;
    // The height of 10 is deliberately unlike a row: the hint must take its width from the option
    // but its height from RowHeight.
    option.rect = QRect(0, 0, 300, 10);
    QCOMPARE(list()->itemDelegate()->sizeHint(option, QModelIndex()),
        QSize(300, TemplateItemDelegate::RowHeight));

    // The viewport is grabbed, not the list, because visualItemRect() uses viewport coordinates; a
    // frame around the list would shift each probe.
    const QImage image = list()->viewport()->grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    // Turns a row and an offset from its left edge into an image pixel. The grab is in device
    // pixels, so at a ratio of 2 the offset 3 in a row starting at 0 is read at pixel 6.
    const auto colourAt = [&](int row, int x) {
        const QRect r = list()->visualItemRect(list()->item(row));
        return QColor(image.pixel(int((r.left() + x) * dpr), int(r.center().y() * dpr)));
    };
    // Left of the badge: the selection on the selected row only.
    QVERIFY(ImageProbe::near(colourAt(1, 3), QColor(c.primaryContainer)));
    QVERIFY(!ImageProbe::near(colourAt(0, 3), QColor(c.primaryContainer)));
    // The badge sits PadH in and is IconSize wide.
    const QColor badge = colourAt(1, TemplateItemDelegate::PadH + 2);
    // Two pixels into the badge the row colour must be covered, so the badge stays visible on a
    // selected row.
    QVERIFY(!ImageProbe::near(badge, QColor(c.primaryContainer)));
}

void TstTemplateEditorDialog::browsesForAFileOverTheDialog()
{
    SectionTemplate tpl = threeItems();
    // Only the middle item becomes a file, which makes the panel offer its Browse button. The old
    // path lets the test see that the chosen one replaces it.
    tpl.items[1].shortcutType = QStringLiteral("File");
    tpl.items[1].value = QStringLiteral("/old");
    open(tpl);
    list()->setFocus();
    list()->setCurrentRow(1);
    QTest::keyClick(list(), Qt::Key_Return);
    QCOMPARE(stack()->currentIndex(), 1);
    QVERIFY(panel()->browseButton()->isVisible());

    QStringList asked;
    int guards = 0;
    FileDialogs::setAnswer([&](FileDialogs::Kind kind, QWidget *parent, const QString &caption,
                               const QString &start, const QString &filter) {
        asked << caption << start << filter;
        // The checks sit in a lambda of their own because the QtTest macros leave a function with
        // a plain return, which does not compile where a string must be returned.
        [&] {
            QCOMPARE(kind, FileDialogs::Kind::Open);
            QCOMPARE(parent, panel());
            // The dialog's owner is the template editor's own window.
            QCOMPARE(parent->window(), m_dialog.get());
            // guards is captured by reference and gets its value only after this callback is
            // installed, just before the key press. The count must be higher while the file dialog
            // is open.
            QVERIFY(g_autoQuitBlockCount > guards);
        }();
        // A real dialog takes the keyboard away, and once it has closed the
        // window system hands it back only some time later.
        QWidget fileDialog;
        fileDialog.show();
        QApplication::setActiveWindow(&fileDialog);
        fileDialog.hide();
        QApplication::setActiveWindow(nullptr);
        return QStringLiteral("/srv/notes.txt");
    });
    // Held by the caller itself, not left over from an earlier one.
    guards = g_autoQuitBlockCount;
    QTest::keyClick(panel()->browseButton(), Qt::Key_Return);
    // The start directory is empty even though the item already held "/old".
    QCOMPARE(asked, QStringList({"Select File", QString(), "All Files (*)"}));
    QCOMPARE(panel()->valueInput()->toPlainText(), QStringLiteral("/srv/notes.txt"));
    QCOMPARE(stack()->currentIndex(), 1);
    // At once back on Browse, so the next key is not lost.
    QCOMPARE(QApplication::activeWindow(), m_dialog.get());
    // Checked without waiting: the caller must have restored the window and the focus itself by
    // the time the key press returns.
    QCOMPARE(QApplication::focusWidget(), panel()->browseButton());

    panel()->saveButton()->click();
    QCOMPARE(m_dialog->result().items.at(1).value, QStringLiteral("/srv/notes.txt"));
}

void TstTemplateEditorDialog::placedOverItsParentBeforeItsFirstShow()
{
    // Moved only after its native window is made, a window manager may take
    // it in at its frame's corner, and Qt then believes it sits at (0, 0).
    QWidget settings;
    settings.setGeometry(300, 200, 820, 580);
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    // Worked out from the parent's geometry and the fixed dialog size before the dialog exists, so
    // it does not depend on where the dialog ends up.
    const QPoint centred = plainDialogPosition(
        &settings, QSize(TemplateEditorDialog::DialogWidth, TemplateEditorDialog::DialogHeight));

    // Declared after its parent and so destroyed first; the parent therefore never tries to delete
    // a child that lives on the stack.
    TemplateEditorDialog dialog(m_model.get(), threeItems(), QStringLiteral("Edit"), &settings);
    checkPlacedBeforeFirstShow(&dialog, centred);
}

QTEST_MAIN(TstTemplateEditorDialog)
#include "tst_templateeditordialog.moc"
