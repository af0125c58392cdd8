/*
 * Reserves a left viewport margin for a gutter widget and paints block numbers there from the
 * editor's own block geometry. The margin is recomputed when the block count changes or the whole
 * viewport is updated, and the editor's update requests are passed on so that gutter and text
 * scroll together. Line separators are turned into paragraph breaks on their way in, which keeps
 * numbers and lines in step.
 */
#include "widgets/numberedplaintextedit.h"

#include "widgets/linenumberarea.h"
#include "theme/theme.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>

NumberedPlainTextEdit::NumberedPlainTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , lineNumberArea(new LineNumberArea(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this,
        &NumberedPlainTextEdit::updateLineNumberAreaWidth);
    connect(
        this, &QPlainTextEdit::updateRequest, this, &NumberedPlainTextEdit::updateLineNumberArea);
    // Sets the first margin by hand, as no signal has done it yet.
    updateLineNumberAreaWidth(0);
}

void NumberedPlainTextEdit::setLineNumbersVisible(bool on)
{
    if (on == m_lineNumbersVisible)
        return;
    m_lineNumbersVisible = on;
    lineNumberArea->setVisible(on);
    updateLineNumberAreaWidth(0);
}

int NumberedPlainTextEdit::lineNumberAreaWidth() const
{
    if (!m_lineNumbersVisible)
        return 0;
    int digits = 1;
    // Counts the decimal digits: 100 goes to 10 and then 1, giving 3 digits and a width of three
    // nines plus 16. An empty document counts as one block.
    for (int n = qMax(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    return digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 16;
}

void NumberedPlainTextEdit::updateLineNumberAreaWidth(int)
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void NumberedPlainTextEdit::updateLineNumberArea(const QRect &rect, int dy)
{
    // Scrolling moves the pixels already painted, so just the uncovered strip needs painting.
    if (dy != 0)
        lineNumberArea->scroll(0, dy);
    else
        lineNumberArea->update(0, rect.y(), lineNumberArea->width(), rect.height());
    // The width also depends on the font, which can change while the block count stays the same.
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void NumberedPlainTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    // The gutter is a child of the editor and in no layout, so it is laid over the reserved margin
    // by hand.
    lineNumberArea->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

void NumberedPlainTextEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    lineNumberArea->update();
}

void NumberedPlainTextEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    lineNumberArea->update();
}

// A line separator breaks the line inside its paragraph: it shows as two
// lines and is read back as two, but the gutter numbers it as one. Shift+Enter
// and pasted separators therefore start a new paragraph, as Enter does.
void NumberedPlainTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
            event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&enter);
        // The caller sees the original event, so it must carry the outcome of the substitute.
        event->setAccepted(enter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NumberedPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText() && source->text().contains(QChar::LineSeparator)) {
        QMimeData paragraphs;
        paragraphs.setText(source->text().replace(QChar::LineSeparator, QLatin1Char('\n')));
        QPlainTextEdit::insertFromMimeData(&paragraphs);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void NumberedPlainTextEdit::lineNumberAreaPaintEvent(QPaintEvent *event)
{
    const ColorTokens c = Theme::colors();
    QPainter painter(lineNumberArea);
    // The gutter follows the field's own background in both focus states.
    painter.fillRect(
        event->rect(), QColor(hasFocus() ? Theme::fieldFocusBg(c) : Theme::fieldIdleBg(c)));

    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    // The gutter starts at the same height as the viewport, so viewport coordinates serve for
    // both.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int width = lineNumberAreaWidth();
    const int lineHeight = fontMetrics().height();

    painter.setPen(QColor(c.onSurfaceVariant));
    painter.setFont(font());
    // A block wrapped over two lines of 17 pixels gets one number in its first 17, and the next
    // number is drawn 34 pixels further down. Hidden blocks are not drawn but still count.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.drawText(0, top, width - 8, lineHeight, Qt::AlignRight | Qt::AlignVCenter,
                QString::number(number + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}
