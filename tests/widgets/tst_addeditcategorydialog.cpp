/*
 * Exercises the dialog for a section's name and glyph mostly through the keyboard: refusing a
 * blank name, saving, moving between the field, the glyph grid and the buttons, and leaving with
 * Backspace or Escape. The cases open the dialog, send a list of keys through press(), which
 * follows the focus from key to key, and then read the focus, the result or the stored values.
 * Where a modal loop would block the case, the steps that must run inside it are queued with a
 * timer beforehand.
 */
#include "widgets/addeditcategorydialog.h"
#include "i18n/localization.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Keys = QList<int>;
using K = Qt::Key;

class TestAddEditCategoryDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesBlankNameAndStaysOpen_data();
    void refusesBlankNameAndStaysOpen();
    void savesTrimmedNameAndSelectedGlyph();
    void arrowsMoveBetweenFieldGridAndButtons_data();
    void arrowsMoveBetweenFieldGridAndButtons();
    void backspaceEditsNameButRejectsElsewhere_data();
    void backspaceEditsNameButRejectsElsewhere();
    void keepsUnlistedGlyphUntilCellChosen();

private:
    // Waits until the window is active, not merely exposed, because press() and focusName() ask
    // for the application's focus widget, which exists only in an active window.
    static void open(AddEditCategoryDialog &dialog);
    static void press(const Keys &keys);
    static QString focusName();
};

void TestAddEditCategoryDialog::open(AddEditCategoryDialog &dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

void TestAddEditCategoryDialog::press(const Keys &keys)
{
    for (int key : keys) {
        // Looked up anew for each key, since the key before it may have moved the focus.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key));
    }
}

QString TestAddEditCategoryDialog::focusName()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("none");
    // Has to come before the push button test: the grid cells are push buttons too and would be
    // reported by their text. The number is the glyph's index in sectionGlyphs(), counted from 0.
    if (w->property("glyph").isValid())
        return QStringLiteral("cell %1").arg(
            AddEditCategoryDialog::sectionGlyphs().indexOf(w->property("glyph").toUInt()));
    if (qobject_cast<QLineEdit *>(w))
        return QStringLiteral("name");
    if (auto *btn = qobject_cast<QPushButton *>(w))
        return btn->text();
    return QString::fromLatin1(w->metaObject()->className());
}

void TestAddEditCategoryDialog::refusesBlankNameAndStaysOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("errKey");
    QTest::addColumn<Keys>("keys");
    const QString section = QStringLiteral("dialog.err_section_empty");
    const QString templ = QStringLiteral("template.err_name_empty");
    // The three rows submit in different ways: Return and Enter in the name field, and Return on
    // the Save button. The last one goes down through both grid rows to Cancel, then right to
    // Save.
    QTest::newRow("empty-return") << QString() << section << Keys {K::Key_Return};
    QTest::newRow("blanks-enter") << QStringLiteral("   ") << section << Keys {K::Key_Enter};
    QTest::newRow("template-key-save-button")
        << QString() << templ
        << Keys {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Right, K::Key_Return};
}

void TestAddEditCategoryDialog::refusesBlankNameAndStaysOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, errKey);
    QFETCH(Keys, keys);
    AddEditCategoryDialog dialog(nullptr, QStringLiteral("Title"), name, 0xE2C7,
        QStringLiteral("template.lbl_name"), QStringLiteral("template.name_placeholder"), errKey);
    open(dialog);

    QStringList warningTexts;
    QString warningTitle;
    // The warning blocks press() in a modal loop of its own, so its texts are gathered from inside
    // that loop. Escape then closes it, and press() can return.
    QTimer::singleShot(0, &dialog, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box && box != &dialog);
        for (QLabel *label : box->findChildren<QLabel *>())
            warningTexts << label->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    press(keys);

    QVERIFY(warningTexts.contains(QStringLiteral("Validation")));
    QVERIFY(warningTexts.contains(Tr::t(errKey)));
    QVERIFY(dialog.isVisible());
    // The refused text is left as typed: three blanks stay three blanks.
    QCOMPARE(dialog.findChild<QLineEdit *>()->text(), name);
}

void TestAddEditCategoryDialog::savesTrimmedNameAndSelectedGlyph()
{
    AddEditCategoryDialog dialog(nullptr, QString(), QStringLiteral("  Work  "));
    QCOMPARE(dialog.size(), QSize(320, 386));
    int returned = -1;
    QString focusAfterReturn;
    bool openAfterSpace = false;
    // exec() does not return until the dialog is closed, so the whole key sequence runs from
    // inside it and ends with the Return that accepts.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(focusName(), QStringLiteral("name"));
        // Space selects the folder's neighbour without closing; Return on a
        // cell selects too; Up twice climbs back to the name field.
        press({K::Key_Down, K::Key_Right, K::Key_Space});
        openAfterSpace = dialog.isVisible();
        QCOMPARE(dialog.getIcon(), 0xE40Au);
        // The grid has five cells in a row, so Down leads from cell 1 to cell 6. Return there only
        // selects; on the name field, after the two Ups, it saves.
        press({K::Key_Down, K::Key_Return});
        focusAfterReturn = focusName();
        press({K::Key_Up, K::Key_Up, K::Key_Return});
    });
    returned = dialog.exec();
    QVERIFY(openAfterSpace);
    QCOMPARE(focusAfterReturn, QStringLiteral("cell 6"));
    QCOMPARE(returned, int(QDialog::Accepted));
    QCOMPARE(dialog.getName(), QStringLiteral("Work"));
    QCOMPARE(dialog.getIcon(), 0xE86Fu);
}

// The first Down goes from the name field to the cell of the current glyph, so the icon column
// sets where a path starts. With rows of five, 0xE2C7 is cell 0, 0xE86F cell 6 and 0xF09A cell 9.
void TestAddEditCategoryDialog::arrowsMoveBetweenFieldGridAndButtons_data()
{
    const QString cancel = Tr::t(QStringLiteral("dialog.btn_cancel"));
    const QString save = Tr::t(QStringLiteral("dialog.btn_save"));
    QTest::addColumn<uint>("icon");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("focus");
    QTest::newRow("down-to-selected-cell") << 0xE86Fu << Keys {K::Key_Down} << "cell 6";
    // A glyph that is not in the grid has no cell to return to, so the focus falls on the first
    // one.
    QTest::newRow("down-to-first-when-unlisted") << 0xE000u << Keys {K::Key_Down} << "cell 0";
    QTest::newRow("up-from-top-row-to-name")
        << 0xE2C7u << Keys {K::Key_Down, K::Key_Right, K::Key_Up} << "name";
    // The ends of the grid do not wrap around.
    QTest::newRow("left-on-first-stays") << 0xE2C7u << Keys {K::Key_Down, K::Key_Left} << "cell 0";
    QTest::newRow("right-on-last-stays") << 0xF09Au << Keys {K::Key_Down, K::Key_Right} << "cell 9";
    QTest::newRow("down-from-bottom-to-cancel")
        << 0xE2C7u << Keys {K::Key_Down, K::Key_Down, K::Key_Down} << cancel;
    QTest::newRow("right-on-cancel-to-save")
        << 0xF09Au << Keys {K::Key_Down, K::Key_Down, K::Key_Right} << save;
    QTest::newRow("left-on-save-to-cancel")
        << 0xF09Au << Keys {K::Key_Down, K::Key_Down, K::Key_Right, K::Key_Left} << cancel;
    // Going back up from Save lands on the last cell, not on cell 5, from which this path left the
    // grid.
    QTest::newRow("up-from-save-to-last-cell")
        << 0xE2C7u << Keys {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Right, K::Key_Up}
        << "cell 9";
}

void TestAddEditCategoryDialog::arrowsMoveBetweenFieldGridAndButtons()
{
    QFETCH(uint, icon);
    QFETCH(Keys, keys);
    QFETCH(QString, focus);
    AddEditCategoryDialog dialog(nullptr, QString(), QStringLiteral("Games"), icon);
    open(dialog);
    press(keys);
    QCOMPARE(focusName(), focus);
    QVERIFY(dialog.isVisible());
}

void TestAddEditCategoryDialog::backspaceEditsNameButRejectsElsewhere_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("name");
    // End puts the cursor behind the last letter and drops any selection, so Backspace removes
    // just one character.
    QTest::newRow("in-name-field") << Keys {K::Key_End, K::Key_Backspace} << true << "Game";
    QTest::newRow("on-cell") << Keys {K::Key_Down, K::Key_Backspace} << false << "Games";
    QTest::newRow("on-button") << Keys {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Backspace}
                               << false << "Games";
    QTest::newRow("escape-in-name-field") << Keys {K::Key_Escape} << false << "Games";
}

void TestAddEditCategoryDialog::backspaceEditsNameButRejectsElsewhere()
{
    QFETCH(Keys, keys);
    QFETCH(bool, open);
    QFETCH(QString, name);
    AddEditCategoryDialog dialog(nullptr, QString(), QStringLiteral("Games"));
    // Qualified because the fetched bool named open hides the helper.
    TestAddEditCategoryDialog::open(dialog);
    press(keys);
    QCOMPARE(dialog.isVisible(), open);
    // Rejected is 0, which is also the result of a dialog that has not finished, so this holds for
    // the row that stays open too. The visibility check above tells the two apart.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.getName(), name);
}

void TestAddEditCategoryDialog::keepsUnlistedGlyphUntilCellChosen()
{
    AddEditCategoryDialog dialog(nullptr, QString(), QStringLiteral("Tools"), 0xE000);
    const ColorTokens c = Theme::colors();
    for (QPushButton *btn : dialog.findChildren<QPushButton *>()) {
        // Only grid cells carry the glyph property, which keeps Cancel and Save out of the loop.
        // With an unlisted glyph no cell may look chosen.
        if (btn->property("glyph").isValid())
            QCOMPARE(btn->styleSheet(), Theme::iconChoiceStyle(c, false));
    }
    QCOMPARE(dialog.getIcon(), 0xE000u);
    // Called directly, without showing the dialog: saving must hand back the unlisted glyph and
    // not swap it for a listed one.
    dialog.doSave();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getIcon(), 0xE000u);
}

QTEST_MAIN(TestAddEditCategoryDialog)
#include "tst_addeditcategorydialog.moc"
