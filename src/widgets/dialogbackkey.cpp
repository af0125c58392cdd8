/*
 * Rejects a dialog on its back keys; a null dialog or event counts as unhandled.
 */
#include "widgets/dialogbackkey.h"

#include <QDialog>
#include <QKeyEvent>

bool handleDialogBackKey(QDialog *dialog, QKeyEvent *event)
{
    if (!dialog || !event)
        return false;
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Backspace)
        return false;
    dialog->reject();
    return true;
}
