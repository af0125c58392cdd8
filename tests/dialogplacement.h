#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Where Qt shows a plain dialog of `size` over `parent`, as every dialog of
// the program opens.
inline QPoint plainDialogPosition(QWidget *parent, const QSize &size)
{
    QDialog plain(parent);
    plain.setFixedSize(size);
    plain.show();
    const QPoint pos = plain.pos();
    plain.hide();
    return pos;
}

// `dialog`, not shown yet, stands at `centred` before its first show, and
// both it and its window stay there once shown: a window manager that
// places the window late cannot leave the toolkit believing it is at (0, 0).
inline void checkPlacedBeforeFirstShow(QWidget *dialog, const QPoint &centred)
{
    QVERIFY(centred != QPoint(0, 0));
    QVERIFY(!dialog->testAttribute(Qt::WA_WState_Created));
    QCOMPARE(dialog->pos(), centred);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->pos(), centred);
    QCOMPARE(dialog->windowHandle()->position(), centred);
}
