/*
 * Lets the base class paint the field first and then draws the hint over it. The hint is never
 * part of text(), so it cannot be edited, selected or read back as input.
 */
#include "quicksearch/ghostlineedit.h"

#include <QPainter>

GhostLineEdit::GhostLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void GhostLineEdit::setGhostText(const QString &text)
{
    if (text == m_ghost)
        return;
    m_ghost = text;
    update();
}

void GhostLineEdit::setGhostColor(const QColor &color)
{
    if (color == m_ghostColor)
        return;
    m_ghostColor = color;
    update();
}

void GhostLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // With the caret inside the text, the hint would be drawn over the characters that follow it.
    if (m_ghost.isEmpty() || cursorPosition() != text().size())
        return;
    const QRect caret = cursorRect();
    const int x = caret.right() + GhostGap;
    // Space left up to the right edge; zero or less once the typed text fills the field.
    const int available = rect().right() - x;
    if (available <= 0)
        return;
    QColor color = m_ghostColor.isValid() ? m_ghostColor : palette().color(QPalette::Text);
    color.setAlphaF(GhostAlpha);
    QPainter p(this);
    p.setFont(font());
    p.setPen(color);
    const QString shown = fontMetrics().elidedText(m_ghost, Qt::ElideRight, available);
    p.drawText(
        QRect(x, caret.top(), available, caret.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
