/*
 * Passes the gutter's size hint and paint events on to the editor that owns it, which computes the
 * width and draws the numbers.
 */
#include "widgets/linenumberarea.h"

#include "widgets/numberedplaintextedit.h"

LineNumberArea::LineNumberArea(NumberedPlainTextEdit *editor)
    : QWidget(editor)
    , codeEditor(editor)
{
}

QSize LineNumberArea::sizeHint() const
{
    return QSize(codeEditor->lineNumberAreaWidth(), 0);
}

void LineNumberArea::paintEvent(QPaintEvent *event)
{
    codeEditor->lineNumberAreaPaintEvent(event);
}
