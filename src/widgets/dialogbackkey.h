#pragma once

class QDialog;
class QKeyEvent;

// The back key of every dialog: Escape or Backspace rejects `dialog`.
// Returns true when it handled the key; other keys are left alone.
bool handleDialogBackKey(QDialog *dialog, QKeyEvent *event);
