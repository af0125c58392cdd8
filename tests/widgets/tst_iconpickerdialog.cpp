/*
 * Tests the icon picker by keyboard: where the focus starts for a given icon path, how arrows walk
 * the glyph grid and the button row, and which keys accept or reject. The data tables list key
 * sequences, press() sends them to whatever has the focus, and focusName() turns the focused
 * widget into a string to compare. Choosing tests run the dialog modally, the others just show it.
 * The last tests cover the image file dialog and the placement over a parent.
 */
#include "dialogplacement.h"

#include "widgets/autoquitblocker.h"
#include "theme/iconhelper.h"
#include "widgets/filedialogs.h"
#include "widgets/iconpickerdialog.h"
#include "i18n/localization.h"
#include "theme/theme.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

using Keys = QList<int>;

class TestIconPickerDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnPreselectedGlyph_data();
    void startsOnPreselectedGlyph();
    void arrowsMoveBetweenGridAndButtons_data();
    void arrowsMoveBetweenGridAndButtons();
    void keysChooseOrReject_data();
    void keysChooseOrReject();
    void browsesForImageUnderItsOwnGuard();
    void placedOverItsParentBeforeItsFirstShow();

private:
    // Waits until the window is active and not merely visible, because QApplication::focusWidget()
    // is null as long as no window of the application is active.
    static void open(IconPickerDialog &dialog);
    static void press(const Keys &keys);
    static QString focusName();
};

void TestIconPickerDialog::open(IconPickerDialog &dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

void TestIconPickerDialog::press(const Keys &keys)
{
    for (int key : keys) {
        // Asked again for each key, since the previous one may have moved the focus. Sending all
        // keys to the first widget would test only that widget's reaction.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key));
    }
}

// "cell N" for the N-th glyph, else the focused button's text.
QString TestIconPickerDialog::focusName()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("none");
    // Only grid cells carry this property. A glyph outside the pickable list would read "cell -1"
    // and match no expected value.
    if (w->property("glyph").isValid())
        return QStringLiteral("cell %1").arg(
            IconHelper::pickableGlyphs().indexOf(w->property("glyph").toUInt()));
    if (auto *btn = qobject_cast<QPushButton *>(w))
        return btn->text();
    // Any other widget is named by its class, so a failed comparison tells where the focus went.
    return QString::fromLatin1(w->metaObject()->className());
}

void TestIconPickerDialog::startsOnPreselectedGlyph_data()
{
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<int>("focused");
    // Focus and selection are separate: with no usable icon the focus still starts on cell 0, but
    // -1 means that no cell is drawn as chosen.
    QTest::addColumn<int>("selected");
    QTest::newRow("empty-path") << QString() << 0 << -1;
    QTest::newRow("image-path") << QStringLiteral("/tmp/icon.png") << 0 << -1;
    QTest::newRow("pickable-token") << IconHelper::glyphToken(0xE86F) << 6 << 6;
    QTest::newRow("type-glyph-token") << IconHelper::glyphToken(0xF1C6) << 14 << 14;
    // A token that does not parse falls back to the link glyph.
    QTest::newRow("unparsable-token") << QStringLiteral("glyph:zz") << 10 << 10;
    QTest::newRow("zero-token") << QStringLiteral("glyph:0") << 10 << 10;
    // This token parses, unlike the two above, but its glyph is not in the grid, so there is no
    // fallback to cell 10 and nothing is marked.
    QTest::newRow("unlisted-token") << IconHelper::glyphToken(0xE000) << 0 << -1;
}

void TestIconPickerDialog::startsOnPreselectedGlyph()
{
    QFETCH(QString, iconPath);
    QFETCH(int, focused);
    QFETCH(int, selected);
    IconPickerDialog dialog(nullptr, iconPath);
    QCOMPARE(dialog.size(), QSize(340, 314));
    open(dialog);
    QCOMPARE(focusName(), QStringLiteral("cell %1").arg(focused));

    const ColorTokens c = Theme::colors();
    const QList<uint> glyphs = IconHelper::pickableGlyphs();
    QList<int> shownSelected;
    // Collects each cell that wears the selected style instead of stopping at the first, so two
    // marked cells fail the comparison as well.
    for (QPushButton *btn : dialog.findChildren<QPushButton *>()) {
        if (btn->property("glyph").isValid()
            && btn->styleSheet() == Theme::iconChoiceStyle(c, true))
            shownSelected << glyphs.indexOf(btn->property("glyph").toUInt());
    }
    QCOMPARE(shownSelected, selected < 0 ? QList<int>() : QList<int> {selected});
}

// The expected cells follow from a grid of fifteen glyphs in rows of five: down adds 5, up takes 5
// away, and left or right moves by one. Cell 1 plus Down is therefore cell 6, and Up from the last
// cell, 14, gives cell 9.
void TestIconPickerDialog::arrowsMoveBetweenGridAndButtons_data()
{
    const QString cancel = Tr::t(QStringLiteral("dialog.btn_cancel"));
    const QString deflt = Tr::t(QStringLiteral("dialog.btn_default_icon"));
    const QString upload = Tr::t(QStringLiteral("editor.btn_upload"));
    const QString last = IconHelper::glyphToken(0xF1C6);
    using K = Qt::Key;
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("focus");
    QTest::newRow("left-on-first-stays") << QString() << Keys {K::Key_Left} << "cell 0";
    QTest::newRow("right-twice") << QString() << Keys {K::Key_Right, K::Key_Right} << "cell 2";
    QTest::newRow("up-on-top-row-stays") << QString() << Keys {K::Key_Right, K::Key_Up} << "cell 1";
    QTest::newRow("down-a-row") << QString() << Keys {K::Key_Right, K::Key_Down} << "cell 6";
    QTest::newRow("up-a-row") << last << Keys {K::Key_Up} << "cell 9";
    QTest::newRow("right-on-last-stays") << last << Keys {K::Key_Right} << "cell 14";
    // Starts on cell 4, the end of the first row; Right runs on into the next row instead of
    // stopping.
    QTest::newRow("right-crosses-row-end")
        << IconHelper::glyphToken(0xE943) << Keys {K::Key_Right} << "cell 5";
    // Goes through cells 0, 5 and 10; the third Down leaves the grid and lands on the first
    // button, whatever the column.
    QTest::newRow("down-from-bottom-to-cancel")
        << QString() << Keys {K::Key_Down, K::Key_Down, K::Key_Down} << cancel;
    QTest::newRow("along-buttons") << last << Keys {K::Key_Down, K::Key_Right} << deflt;
    // The buttons stand in the order Cancel, default, upload. The third Right has nowhere to go
    // and must not wrap round.
    QTest::newRow("right-on-upload-stays")
        << last << Keys {K::Key_Down, K::Key_Right, K::Key_Right, K::Key_Right} << upload;
    QTest::newRow("left-back") << last
                               << Keys {K::Key_Down, K::Key_Right, K::Key_Right, K::Key_Left}
                               << deflt;
    QTest::newRow("left-on-cancel-stays") << last << Keys {K::Key_Down, K::Key_Left} << cancel;
    // Leaves the grid from cell 10 but returns to cell 14: Up from a button goes to the last cell
    // and does not remember the column.
    QTest::newRow("up-from-button-to-last-cell")
        << QString() << Keys {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Right, K::Key_Up}
        << "cell 14";
}

void TestIconPickerDialog::arrowsMoveBetweenGridAndButtons()
{
    QFETCH(QString, iconPath);
    QFETCH(Keys, keys);
    QFETCH(QString, focus);
    IconPickerDialog dialog(nullptr, iconPath);
    open(dialog);
    press(keys);
    QCOMPARE(focusName(), focus);
    // Arrow keys only move the focus; none of them may close the dialog.
    QVERIFY(dialog.isVisible());
}

void TestIconPickerDialog::keysChooseOrReject_data()
{
    using K = Qt::Key;
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("result");
    // An empty path is expected both for the default button and for a rejected dialog, so only the
    // result code tells "use the default icon" from "change nothing".
    QTest::addColumn<QString>("chosen");
    const int ok = QDialog::Accepted;
    const int no = QDialog::Rejected;
    QTest::newRow("return-on-first") << Keys {K::Key_Return} << ok << "glyph:e2c7";
    QTest::newRow("enter-after-move") << Keys {K::Key_Right, K::Key_Enter} << ok << "glyph:e40a";
    // Down moves from cell 0 to cell 5, so this also pins which glyph opens the second row.
    QTest::newRow("space-on-cell") << Keys {K::Key_Down, K::Key_Space} << ok << "glyph:ea28";
    QTest::newRow("default-button")
        << Keys {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Right, K::Key_Return} << ok << "";
    QTest::newRow("cancel-button")
        << Keys {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Return} << no << "";
    QTest::newRow("escape") << Keys {K::Key_Right, K::Key_Escape} << no << "";
    QTest::newRow("backspace-on-cell") << Keys {K::Key_Backspace} << no << "";
    QTest::newRow("backspace-on-button")
        << Keys {K::Key_Down, K::Key_Down, K::Key_Down, K::Key_Backspace} << no << "";
}

void TestIconPickerDialog::keysChooseOrReject()
{
    QFETCH(Keys, keys);
    QFETCH(int, result);
    QFETCH(QString, chosen);
    IconPickerDialog dialog(nullptr, QString());
    // exec() blocks, so the keys are queued first and sent from inside its event loop. The zero
    // timer cannot fire before that loop runs.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QApplication::activeModalWidget() == &dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        press(keys);
        // If the keys did not close the dialog, exec() would never return. The code 99 is neither
        // Accepted nor Rejected, so the comparison below fails instead of the test hanging.
        if (dialog.isVisible())
            dialog.done(99);
    });
    const int returned = dialog.exec();
    QCOMPARE(returned, result);
    QCOMPARE(dialog.chosenIconPath(), chosen);
}

void TestIconPickerDialog::browsesForImageUnderItsOwnGuard()
{
    IconPickerDialog dialog(nullptr, IconHelper::glyphToken(0xE86F));
    open(dialog);
    QPushButton *upload = nullptr;
    for (QPushButton *btn : dialog.findChildren<QPushButton *>()) {
        if (btn->text() == Tr::t(QStringLiteral("editor.btn_upload")))
            upload = btn;
    }
    QVERIFY(upload);

    QStringList asked;
    int guards = 0;
    // Captured by reference, so the same callback can answer differently later. While it is null
    // the file dialog counts as cancelled.
    QString answer;
    FileDialogs::setAnswer([&](FileDialogs::Kind kind, QWidget *parent, const QString &caption,
                               const QString &start, const QString &filter) {
        asked << caption << start << filter;
        // Nested because a failing QtTest macro returns without a value, which the outer lambda,
        // returning a string, could not do.
        [&] {
            QCOMPARE(kind, FileDialogs::Kind::Open);
            QCOMPARE(parent, &dialog);
            QVERIFY(g_autoQuitBlockCount > guards);
            QVERIFY(g_blockAutoQuit);
        }();
        return answer;
    });
    // Declared after the variables that the callback refers to, so it runs before they are
    // destroyed, also when a check below returns early.
    const auto cleanup = qScopeGuard([] { FileDialogs::setAnswer({}); });

    // Held by the caller itself, not left over from an earlier one.
    guards = g_autoQuitBlockCount;
    // First the file dialog is cancelled: the picker stays open and unchanged.
    upload->click();
    QCOMPARE(asked,
        QStringList({Tr::t(QStringLiteral("dialog.pick_icon_title")), QString(),
            QStringLiteral("Images (*.png *.jpg *.jpeg *.ico)")}));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.chosenIconPath(), QString());

    // The path is taken as it comes back.
    answer = QStringLiteral("/pictures/logo.png");
    upload->click();
    // Each request adds caption, start and filter, so two clicks make six entries and prove that
    // the second click asked again.
    QCOMPARE(asked.size(), 6);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenIconPath(), answer);
}

void TestIconPickerDialog::placedOverItsParentBeforeItsFirstShow()
{
    // Moved only after its native window is made, a window manager may take
    // it in at its frame's corner, and Qt then opens the image dialog over
    // (0, 0).
    QWidget editor;
    editor.setGeometry(580, 230, 420, 560);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    IconPickerDialog dialog(&editor, QString());
    // The expected position uses the dialog's own size, which is already fixed by its constructor,
    // before any show.
    checkPlacedBeforeFirstShow(&dialog, plainDialogPosition(&editor, dialog.size()));
}

QTEST_MAIN(TestIconPickerDialog)
#include "tst_iconpickerdialog.moc"
