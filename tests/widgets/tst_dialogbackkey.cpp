/*
 * Passes handmade key events to handleDialogBackKey() for a visible dialog and checks that the
 * return value, the rejected signal and the visibility agree.
 */
#include "widgets/dialogbackkey.h"

#include <QDialog>
#include <QKeyEvent>
#include <QtTest>

class TstDialogBackKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rejectsOnlyOnEscapeOrBackspace_data();
    void rejectsOnlyOnEscapeOrBackspace();
};

void TstDialogBackKey::rejectsOnlyOnEscapeOrBackspace_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("handled");

    QTest::newRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << true;
    // A held Ctrl does not stop Backspace from rejecting.
    QTest::newRow("ctrl-backspace")
        << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << false;
    QTest::newRow("left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << false;
    QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
}

void TstDialogBackKey::rejectsOnlyOnEscapeOrBackspace()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, handled);

    QDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The spy must exist before the call, as it records only signals sent after its creation.
    QSignalSpy rejected(&dialog, &QDialog::rejected);

    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    // The function is called directly, without sending the event to the dialog, because QDialog
    // rejects on Escape by itself and would hide a missing reaction.
    QCOMPARE(handleDialogBackKey(&dialog, &event), handled);
    QCOMPARE(rejected.size(), handled ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !handled);
}

QTEST_MAIN(TstDialogBackKey)
#include "tst_dialogbackkey.moc"
