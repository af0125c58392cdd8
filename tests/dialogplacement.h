#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QWidget>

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
